#pragma once

#include "reports/report_text.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

// A workbook while a report is laid out: values, one style per cell, merged areas, column
// widths, hidden columns and rows, protection, pictures and conditional formats. The layout
// formats cells after they are written (borders over a range, locking, fitting), so a row is
// held until nothing later can change it; then it may be handed on to the writer (xlsx_writer.h,
// which makes one cell format per distinct style) and let go, the sheet keeping only what later
// steps need of it (the widest text of each column, for fitting).

inline constexpr quint32 kAutomaticColor = 0xFFFFFFFF; // the viewer's own colour (black text)
inline constexpr int kLastColumn = 16384;               // XFD, the last column of a sheet
inline constexpr double kDefaultColumnWidth = 8.43;     // in widths of a digit
inline constexpr double kDefaultRowHeight = 15;         // in points

enum class HAlign : quint8 { General, Left, Center, Right };
enum class VAlign : quint8 { Bottom, Center };
enum class LineStyle : quint8 { None, Thin, Double };

struct BorderLine {
  LineStyle style = LineStyle::None;
  quint32 color = kAutomaticColor;
  bool operator==(const BorderLine&) const = default;
};

struct CellStyle {
  QString font_name = QStringLiteral("Arial");
  double font_size = 10;
  bool bold = false;
  quint32 font_color = kAutomaticColor;
  std::optional<quint32> fill; // solid fill, 0xRRGGBB
  HAlign h_align = HAlign::General;
  VAlign v_align = VAlign::Bottom;
  bool wrap = false;
  bool locked = true;
  BorderLine top, bottom, left, right;
  int decimals = -1; // number format with this many decimals; -1 the general format
  bool operator==(const CellStyle&) const = default;
};
size_t qHash(const CellStyle& style, size_t seed = 0);

// The distinct styles of a workbook; style 0 is the plain cell.
class StyleTable {
public:
  StyleTable();
  quint32 intern(const CellStyle& style);
  const CellStyle& at(quint32 id) const { return styles_[id]; }
  qsizetype size() const { return styles_.size(); }

private:
  QList<CellStyle> styles_;
  QHash<CellStyle, quint32> index_;
};

struct Formula {
  QString text;
  bool operator==(const Formula&) const = default;
};
using CellContent = std::variant<std::monostate, double, QString, Formula>;

struct SheetCell {
  CellContent content;
  quint32 style = 0;
};

struct SheetRow {
  QList<SheetCell> cells; // column 1 at index 0
  double height = 0;      // points; 0 lets the viewer fit the row
};

struct ConditionalRule {
  CellRange range;
  int op = 0;             // 1 between ... 8 less or equal, as the spreadsheet numbers them
  QString formula;        // "=$F7": each cell compared with column F of its own row
};

// A merged area, with the style of its first cell once its value is settled (the writer formats
// the whole area with it).
struct MergedArea {
  CellRange area;
  quint32 style = 0;
};

struct SheetImage {
  QString file;
  CellRange range;        // the picture is stretched over the range
};

class Sheet {
public:
  QString name;
  bool is_protected = false;
  QString password;
  QMap<int, double> column_widths;        // columns fitted so far
  QList<std::pair<int, int>> hidden_columns;
  int hide_rows_from = 0;                 // rows from here to the sheet's end hidden; 0 none
  QList<SheetImage> images;
  QList<ConditionalRule> rules;

  // Rows written so far, those handed on included.
  int row_count() const { return first_held_ - 1 + static_cast<int>(rows_.size()); }
  // The first row still held: the rows above it were handed on and can no longer be reached.
  int first_held_row() const { return first_held_; }
  SheetCell& cell(int row, int column);
  const SheetCell* find(int row, int column) const;
  SheetRow& row(int row);
  const SheetRow* find_row(int row) const;

  // Merges an area; an area that overlaps merged areas joins them into one.
  void merge(const CellRange& area);
  const QList<CellRange> merges() const;
  std::optional<CellRange> merge_at(int row, int column) const;
  // A merged area shows one value in its first cell: that cell's own, or else the first value
  // found in the area (reading row by row). The other cells of the area are emptied. Areas
  // settled already are left as they are.
  void settle_merged_values(int before_row = std::numeric_limits<int>::max());
  // The merged areas whose last row is between `first` and `last`.
  QList<MergedArea> merged_areas_ending(int first, int last) const;

  // The widest text of each column (in digit widths) among the rows counted so far; rows are
  // counted once no later line can change them, before any value moves into a merged area's first
  // cell, so that the rows may be let go. See fit_columns.
  void count_widths(const StyleTable& styles, int through_row);
  int counted_through() const { return counted_through_; }
  const QMap<int, double>& counted_widths() const { return counted_widths_; }
  // Takes the rows before `row` out of the sheet (counted and settled), first one first.
  std::vector<SheetRow> take_rows_before(int row);
  // A row's height in points, of a row handed on too; 0 lets the viewer fit it.
  double row_height(int row) const;
  // The widest text of each column of the held rows `first` to `last`, into `widest`.
  void widest_texts(const StyleTable& styles, int first, int last, QMap<int, double>& widest) const;

private:
  struct Merge {
    MergedArea merged;
    bool settled = false;
  };

  std::vector<SheetRow> rows_; // from first_held_ on
  int first_held_ = 1;
  int counted_through_ = 0;
  QMap<int, double> counted_widths_;
  QMap<int, double> heights_handed_on_; // of rows handed on with a height set
  QList<std::optional<Merge>> merges_;
  QHash<quint64, int> merged_cells_; // cell key -> index in merges_
};

struct Workbook {
  QList<Sheet> sheets;
  StyleTable styles;
  bool read_only_recommended = false;
  // What had to be cut to fit the workbook (a cell spanning past the last column, too many sheets
  // asked for), for the user to be told.
  QStringList notes;
};

// Where a workbook goes while it is laid out, so that it need not be held whole: the rows of each
// sheet in order, once nothing later in the report can change them, and then all the rest.
class WorkbookSink {
public:
  virtual ~WorkbookSink() = default;
  // Rows from `first_row` on of sheet `index`, with the merged areas that end on them. Sheets
  // come in order; a sheet's rows are complete once a later sheet's come.
  virtual void rows(const Workbook& book, int index, int first_row, std::vector<SheetRow> rows,
                    const QList<MergedArea>& merges) = 0;
  // Everything but the rows, once every sheet's rows came; false when the workbook could not be
  // written.
  virtual bool finish(const Workbook& book) = 0;
};

// A conditional format on `first` and the cells below it in its column down to `last_row`,
// comparing each with `formula` (relative to `first`'s row) by the spreadsheet's comparison `op`
// (3 equal ... 8 less or equal); false for "between" (1) and "not between" (2), which need two
// limits, and for other numbers.
bool ADD_COLUMN_RULE(Sheet& sheet, int op, const CellAddress& first, int last_row, const QString& formula);

// Restyles every cell of a range (creating empty cells where there are none), sharing the work
// between cells that had the same style.
void restyle_range(Workbook& book, Sheet& sheet, const CellRange& range, const std::function<void(CellStyle&)>& change);
void restyle_cell(Workbook& book, Sheet& sheet, int row, int column, const std::function<void(CellStyle&)>& change);

// The text a cell shows, for fitting.
QString shown_text(const SheetCell& cell, const StyleTable& styles);

// Column widths estimated from the longest text of each column between `first` and `last` (cells
// merged across columns do not count, as a spreadsheet's fitting leaves them out), over the rows
// counted and the rows held since.
void fit_columns(Sheet& sheet, const StyleTable& styles, int first = 1, int last = kLastColumn);
// Row heights back to fitting by the viewer (which fits wrapped text and large fonts itself).
void fit_rows(Sheet& sheet);
// An estimated height for rows whose merged area holds wrapped text the viewer will not fit.
void fit_merged_rows(Sheet& sheet, const StyleTable& styles, const CellRange& area);

// Width of a column in the sheet (fitted or default), in digit widths.
double column_width(const Sheet& sheet, int column);
