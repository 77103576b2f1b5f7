#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The tagged report text file: the one form in which every report hands a table to the workbook
// export. One report row per line; a leading tag gives the line's kind (banner, header line,
// heading, total, remark, data) or makes it a command acting on the worksheet; cells are
// separated by a separator (every report uses "|"). This file holds the typed model of a line
// and its reading and writing; the workbook is built from the model (report_layout.h).

// A spreadsheet cell address: column 1 is A, row 1 the first row.
struct CellAddress {
  int row = 0;
  int column = 0;
  bool operator==(const CellAddress&) const = default;
};

// Two addresses joined by ".." ("B4..D9"), in the order written.
struct CellRange {
  CellAddress first;
  CellAddress last;
  bool operator==(const CellRange&) const = default;
};

// 1 is "A", 26 "Z", 27 "AA", 52 "AZ", 53 "BA"; empty below 1.
QString column_name(int column);
// "AZ" is 52 (letters of either case); 0 when the text is not column letters.
int column_number(QStringView letters);
// "D3"; "$D$3" is read the same. nullopt when the text is not an address.
std::optional<CellAddress> parse_cell_address(QStringView text);
std::optional<CellRange> parse_cell_range(QStringView text); // "B4..D9"
QString cell_address_text(const CellAddress& address);        // "D3"

enum class ReportLineKind { Banner, Header, Heading, SubTotal, GrandTotal, Remark, Data, Command };
enum class BannerKind { Stamp, CompanyName, CompanyAddress, ReportInfo }; // <CS> <CH> <CA> <RI>
enum class HeadingFamily { MainTitle, Green, YellowGreen };             // <MT> <Hn> <Mn>

// One cell of a line after its mark-up is read. `text` is the text as typed into the sheet: a
// number reads as a number, a leading apostrophe keeps the rest as text (and is not shown). Text
// beginning with "=" stays text; only a cell the program marks as a formula is one.
struct ReportCell {
  QString text;
  int span = 1;          // columns spanned ("^n" in header lines and remark rows)
  bool merge_up = false; // merged with the cell above ("!n" in header lines)
  bool formula = false;  // `text` is a formula ("=FORMULA" cells, a last "=HYPERLINK" cell)
  bool operator==(const ReportCell&) const = default;

  // Cells as report writers make them. A user's text can never become a formula, a tag or
  // mark-up: it is kept as text by a leading apostrophe where it would be read otherwise.
  // `value` lets the sheet read a number as a number ("12.50" is 12.5); `text_of` keeps even a
  // number as text ("00123" stays "00123").
  static ReportCell value(const QString& typed);
  static ReportCell text_of(const QString& text);
  static ReportCell number(double value, int decimals);
  static ReportCell formula_of(const QString& formula); // "=SUM(C7:C20)"
  ReportCell spanning(int columns) const;
  ReportCell merged_up() const;
};

// What a cell holds once typed into the sheet.
struct CellValue {
  enum class Type { Empty, Number, Text, Formula };
  Type type = Type::Empty;
  double number = 0;
  int decimals = 0; // decimals written after "." (the sheet shows as many)
  QString text;     // the text or the formula
};
CellValue cell_value(const ReportCell& cell);
// A number as the sheet reads typed text: optional sign, digits with "." as the decimal point
// (whatever the machine's locale), an optional exponent; blanks around it allowed.
bool reads_as_report_number(QStringView text, double* number = nullptr, int* decimals = nullptr);
// A cell whose trimmed text is a number below zero.
bool is_negative_number(QStringView text);

// A font set for the row written before the line: "[FN:Arial;8]".
struct FontSpec {
  QString name;
  double size = 10; // 10 when the written size is missing or not above 0
  bool operator==(const FontSpec&) const = default;
};

enum class SheetCommandKind {
  NewSheet, Grid, Protect, Lock, Unlock, Image, HideColumns, HideRows, Border, LineV, LineH, Merge
};
enum class BorderMode { None, Box, All }; // ":NONE" white lines, ":BOX" an outline, else all lines

// A sheet command with its argument read. Fields that a command does not use stay empty.
struct SheetCommand {
  SheetCommandKind kind = SheetCommandKind::Protect;
  bool valid = true;                  // false when the argument cannot be read (no effect)
  QString name;                       // NewSheet: the sheet name, blanks removed
  std::optional<int> banner_columns;  // NewSheet: n of "<NEW SHEET>n,NAME" (banner width n + 1)
  CellRange range;                    // Grid, Lock, Unlock, Image, Border, Merge
  bool white = false;                 // Grid with "FALSE": white lines
  QString file;                       // Image: the picture file
  int first_column = 0;               // HideColumns, LineH, Merge (one-row form)
  int last_column = 0;                // HideColumns with ":" (0: to the sheet's last column), LineH
  int merge_columns = 0;              // Merge one-row form: further columns merged
  int first_row = 0;                  // HideRows
  BorderMode border = BorderMode::All;
  QList<int> columns;                 // LineV
  bool operator==(const SheetCommand&) const = default;
};

// One line of the file, read.
struct ReportLine {
  ReportLineKind kind = ReportLineKind::Data;
  QString text;               // the line as written, without its font command
  bool tagged = false;        // a Data line written with <DA> (an untagged one may start a header)
  BannerKind banner = BannerKind::Stamp;
  HeadingFamily family = HeadingFamily::MainTitle;
  int level = 0;              // heading level (0 for <MT>)
  int last_cell_level = 0;    // a two-digit level colours the row's last cell by its first digit
  QList<ReportCell> cells;
  int width = 0;              // cells counted as a header line's width (a trailing separator adds one)
  SheetCommand command;
  std::optional<FontSpec> font;
};

// Reads one line. Only the tags of the format are tags: a line that begins with any other text
// in angle brackets is a data row, not silently passed over.
ReportLine parse_report_line(QStringView line, QStringView separator);
// The cells of a header line's text (the text after its tag), with "!" and "^" read.
QList<ReportCell> parse_header_cells(QStringView body, QStringView separator);
// The line as written to the file. Separators and line breaks inside a cell's text would
// break the line: they are written as "¦" and a blank.
QString format_report_line(const ReportLine& line, QStringView separator);

// Lines built for writing.
namespace report_line {
ReportLine banner(BannerKind kind, const QString& text);
ReportLine header(const QList<ReportCell>& cells);
ReportLine heading(HeadingFamily family, int level, const QList<ReportCell>& cells);
ReportLine data(const QList<ReportCell>& cells);
ReportLine sub_total(const QList<ReportCell>& cells);
ReportLine grand_total(const QList<ReportCell>& cells);
ReportLine remark(const QList<ReportCell>& cells);
ReportLine command(const SheetCommand& command);
} // namespace report_line
