#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// The loading slips of the portable barcode terminal: files LS*.TXT in the install folder's PT,
// one crate a line as "anything,barcode". Checking a slip compares each crate with the crate
// table: a barcode the table lacks is reported, a deleted crate may be taken back into stock, and
// a crate still in stock may be marked as despatched on the despatch day.

namespace bottling {

// The folder the terminal leaves its slips in.
QString loading_slip_folder();

// The slip files of the folder, by name: LS*.TXT in any letter case, as the terminal's own system
// did not tell the cases apart.
QStringList loading_slip_files(const QString& folder);

// The crate barcode of a slip line: the trimmed text after the first comma. Nothing for a blank
// line, a line without a comma or a line whose barcode is blank.
std::optional<QString> loading_slip_barcode(const QString& line);

struct SlipCheck {
  bool read = false;   // false when the file could not be opened
  int barcodes = 0;    // lines that named a crate
  int skipped = 0;     // non-blank lines that named none
};

// Checks every crate of the slip, asking the user about each deleted crate and each crate still in
// stock; a crate the user answers for is saved at once. Ends with "Checked".
SlipCheck CHECK_PT_LOADING_SLIP(AppContext& ctx, const QString& path, const QDate& despatch);

} // namespace bottling
