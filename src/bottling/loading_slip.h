#pragma once

#include "bottling/text_files.h"
#include "db/db_connection.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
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

// Why the barcode of a slip line cannot be a crate's, or nothing when it can: a control character
// in it (a NUL byte a terminal left, say) is no character of a barcode, nor one the database keeps.
std::optional<QString> not_a_barcode(const QString& barcode);

// The longest slip line read: a crate barcode has at most 50 characters, and what a terminal puts
// before it is short. The rest of a longer line is read past, never held.
inline constexpr qsizetype kMaxSlipLine = 256;

// Reads a slip line by line in the encoding of its text (text_encoding_of: its byte-order mark, or
// the zero bytes of UTF-16 without one; else code page 1252). A line ends at LF, a CR before it
// belonging to the line end; a last line without one is read too.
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
  int held = 0;      // crates another workstation held past the lock wait when the answer was written
  // The line the check stopped at, an answer not saved (the lines after it not checked); 0 when none.
  long long stopped_at = 0;
  QList<SlipFinding> findings; // one for each line that was not blank, in the slip's order
  QString report;       // the report written: the findings, one a line
  QString report_error; // why it could not be written
};

// The report of the user's last check, REPORTS/<user>/PTCheck.TXT.
QString loading_slip_report_path(const AppContext& ctx);

// The first crate row of a barcode as the check read it: its key, its code, whether it is deleted,
// the document that moved it out (blank while in stock) and its state (INOUT).
struct CrateRow {
  qlonglong rowpos = 0;
  QString icode;
  int delrec = 0;
  QString refdoc;
  QString inout;

  bool deleted() const { return delrec == 1; }
  bool in_stock() const { return refdoc.trimmed().isEmpty(); }
};

// The user's answer about a crate: take it back into stock, or mark it despatched on a day.
enum class CrateChange { Recover, Despatch };
struct CrateAnswer {
  CrateRow read;
  CrateChange change = CrateChange::Recover;
  QDate despatch;
};

// What became of an answer written: written, or not, the crate being left as another workstation
// left it (changed since it was read, or held past the lock wait).
enum class CrateWrite { Written, ChangedMeanwhile, Held };
struct CrateWritten {
  CrateWrite write = CrateWrite::Written;
  std::optional<CrateRow> now; // the crate as it is now, when it changed meanwhile (none: removed)
};

// Writes the answer in a statement of its own, only while the crate is as it was read (its code,
// deleted mark, reference and state). A statement that waits for another workstation: a tool's
// work (run_tool).
CrateWritten write_crate_answer(db::Connection& conn, const CrateAnswer& answer);

// How a check has each answer written; nothing when it was not (the user has been told why, a
// lost connection say), which ends the check there.
using CrateAnswerWriter = std::function<std::optional<CrateWritten>(const CrateAnswer&)>;

// Checks every crate of the slip, asking the user about each deleted crate and each crate still in
// stock. The slip and the crates are read on the calling thread, which asks the questions; each
// answer is saved at once through `write`. A crate another workstation changed meanwhile, or held
// past the lock wait, is left as that workstation left it, and the user is told which. A line that
// names no crate (no barcode, too long, a barcode no crate can have) is passed over and listed, and
// the lines after it are checked. Writes the report and ends with "Checked" and a summary short
// enough for any screen.
SlipCheck CHECK_PT_LOADING_SLIP(AppContext& ctx, const QString& path, const QDate& despatch,
                                const CrateAnswerWriter& write);

} // namespace bottling
