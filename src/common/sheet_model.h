#pragma once

#include "common/report_text.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// A workbook held in memory while a report is laid out: values, one style per cell, merged
// areas, column widths, hidden columns and rows, protection, pictures and conditional formats.
// The layout formats cells after they are written (borders over a range, locking, fitting), so
// the workbook is complete before anything is written to disk; the writer (xlsx_writer.h) then
// makes one cell format per distinct style.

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

  int row_count() const { return static_cast<int>(rows_.size()); }
  SheetCell& cell(int row, int column);
  const SheetCell* find(int row, int column) const;
  SheetRow& row(int row);
  const SheetRow* find_row(int row) const;

  // Merges an area; an area that overlaps merged areas joins them into one.
  void merge(const CellRange& area);
  const QList<CellRange> merges() const;
  std::optional<CellRange> merge_at(int row, int column) const;
  // A merged area shows one value in its first cell: that cell's own, or else the first value
  // found in the area (reading row by row). The other cells of the area are emptied.
  void settle_merged_values();

private:
  std::vector<SheetRow> rows_;
  QList<std::optional<CellRange>> merges_;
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
// merged across columns do not count, as a spreadsheet's fitting leaves them out).
void fit_columns(Sheet& sheet, const StyleTable& styles, int first = 1, int last = kLastColumn);
// Row heights back to fitting by the viewer (which fits wrapped text and large fonts itself).
void fit_rows(Sheet& sheet);
// An estimated height for rows whose merged area holds wrapped text the viewer will not fit.
void fit_merged_rows(Sheet& sheet, const StyleTable& styles, const CellRange& area);

// Width of a column in the sheet (fitted or default), in digit widths.
double column_width(const Sheet& sheet, int column);
