#pragma once

#include "bottling/text_files.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// The loading slips of the portable barcode terminal: files LS*.TXT in the install folder's PT,
// one crate a line as "anything,barcode". Checking a slip compares each crate with the crate
// table: a barcode the table lacks is reported, a deleted crate may be taken back into stock, and
// a crate still in stock may be marked as despatched on the despatch day. What the check found
// and did about every line is listed in a report.

namespace bottling {

// The folder the terminal leaves its slips in.
QString loading_slip_folder();

// The slip files of the folder, by name: LS*.TXT in any letter case, as the terminal's own system
// did not tell the cases apart.
QStringList loading_slip_files(const QString& folder);

// The crate barcode of a slip line: the trimmed text after the first comma. Nothing for a blank
// line, a line without a comma or a line whose barcode is blank.
std::optional<QString> loading_slip_barcode(const QString& line);

// The longest slip line read: a crate barcode has at most 50 characters, and what a terminal puts
// before it is short. The rest of a longer line is read past, never held.
inline constexpr qsizetype kMaxSlipLine = 256;

// Reads a slip line by line in the encoding its byte-order mark names (code page 1252 without
// one). A line ends at LF, a CR before it belonging to the line end; a last line without one is
// read too.
class SlipLineReader {
public:
  explicit SlipLineReader(const QString& path) : file_(path) {}
  bool open();
  struct Line {
    QString text; // at most kMaxSlipLine characters
    bool cut = false; // the line was longer
  };
  std::optional<Line> next();

private:
  bool read_more();
  // Reads on to the end of a line too long to keep.
  void read_past_line_end();

  QFile file_;
  std::optional<TextDecoder> decoder_;
  QString buffer_; // decoded, from pos_ on not yet taken
  qsizetype pos_ = 0;
  bool at_end_ = false;
};

// What the check found and did about one line of a slip.
struct SlipFinding {
  long long line = 0;
  QString barcode; // blank for a line that names no crate
  QString outcome;
  QString text() const;
};

struct SlipCheck {
  bool read = false; // false when the file could not be opened
  int barcodes = 0;  // lines that named a crate
  int skipped = 0;   // non-blank lines that named none, or too long to read
  int marked = 0;    // crates marked as despatched
  int recovered = 0; // deleted crates taken back into stock
  int unknown = 0;   // barcodes the crate table lacks
  int changed = 0;   // crates another workstation changed between their question and the answer
  QList<SlipFinding> findings; // one for each line that was not blank, in the slip's order
  QString report;       // the report written: the findings, one a line
  QString report_error; // why it could not be written
};

// The report of the user's last check, REPORTS/<user>/PTCheck.TXT.
QString loading_slip_report_path(const AppContext& ctx);

// Checks every crate of the slip, asking the user about each deleted crate and each crate still in
// stock. A crate the user answers for is saved at once, only while it is as it was read (its code,
// deleted mark, reference and state): one that another workstation changed meanwhile, or holds past
// the lock wait, is left as that workstation left it, and the user is told.
// Writes the report and ends with "Checked" and a summary short enough for any screen.
SlipCheck CHECK_PT_LOADING_SLIP(AppContext& ctx, const QString& path, const QDate& despatch);

} // namespace bottling
