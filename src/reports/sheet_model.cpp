/*
 * Holds a sheet's cells, styles and merged areas while they are written and formatted, and
 * measures texts to estimate column widths and row heights. Cells carry only a style number;
 * StyleTable turns it into a CellStyle, and restyling interns a changed copy and swaps the number.
 * Rows leave from the top: count_widths records their widest texts, settle_merged_values moves
 * merged values into place, and take_rows_before then hands them over, in that order. Afterwards
 * rows_ starts at first_held_, so a row number has to be shifted by it to give an index.
 */
#include "reports/sheet_model.h"

#include "common/value_format.h"
#include "db/value.h"

#include <algorithm>
#include <cmath>

namespace {

// Packs a position into one hash key: the column takes the low 16 bits, enough for column 16384,
// and the row the bits above, so row 2, column 3 gives 2 * 65536 + 3 = 131075.
quint64 cell_key(int row, int column) { return (quint64(quint32(row)) << 16) | quint32(column); }

CellRange normalised(const CellRange& r)
{
  return {{std::min(r.first.row, r.last.row), std::min(r.first.column, r.last.column)},
          {std::max(r.first.row, r.last.row), std::max(r.first.column, r.last.column)}};
}

CellRange joined(const CellRange& a, const CellRange& b)
{
  return {{std::min(a.first.row, b.first.row), std::min(a.first.column, b.first.column)},
          {std::max(a.last.row, b.last.row), std::max(a.last.column, b.last.column)}};
}

bool has_content(const SheetCell& cell) { return !std::holds_alternative<std::monostate>(cell.content); }

// Widths of characters relative to a digit of the sheet's normal font.
double text_width(const QString& text, const CellStyle& style)
{
  return text.size() * (style.font_size / 10.0) * (style.bold ? 1.1 : 1.0);
}

} // namespace

size_t qHash(const CellStyle& s, size_t seed)
{
  auto border = [](const BorderLine& b) { return size_t(b.style) * 31 + b.color; };
  // Covers the fields operator== compares, so equal styles hash alike; a missing fill counts as
  // 0x1000000, one above the largest 0xRRGGBB value, and so differs from white.
  return qHashMulti(seed, s.font_name, s.font_size, s.bold, s.font_color, s.fill.value_or(0x1000000), int(s.h_align),
                    int(s.v_align), s.wrap, s.locked, border(s.top), border(s.bottom), border(s.left),
                    border(s.right), s.decimals);
}

StyleTable::StyleTable()
{
  intern(CellStyle{});
}

quint32 StyleTable::intern(const CellStyle& style)
{
  const auto it = index_.constFind(style);
  if (it != index_.cend())
    return it.value();
  // The number is the style's position in styles_, where entries are only appended, so numbers
  // given out earlier stay valid.
  const auto id = static_cast<quint32>(styles_.size());
  styles_.append(style);
  index_.insert(style, id);
  return id;
}

SheetRow& Sheet::row(int row)
{
  // A row handed on is out of reach: the layout holds every row a later line may change.
  Q_ASSERT(row >= first_held_);
  // With first_held_ at 11, row 13 is index 2; rows missing up to it are added empty. Growing may
  // move the rows, so a SheetRow reference must not be kept across calls that add one.
  const auto index = static_cast<size_t>(row - first_held_);
  if (index >= rows_.size())
    rows_.resize(index + 1);
  return rows_[index];
}

const SheetRow* Sheet::find_row(int row) const
{
  return row >= first_held_ && row <= row_count() ? &rows_[static_cast<size_t>(row - first_held_)] : nullptr;
}

SheetCell& Sheet::cell(int row, int column)
{
  SheetRow& r = this->row(row);
  if (column > r.cells.size()) {
    // Rows are written cell by cell: room for more at a time, not for one each time.
    if (column > r.cells.capacity())
      r.cells.reserve(std::max<qsizetype>(column, 2 * r.cells.capacity()));
    r.cells.resize(column);
  }
  return r.cells[column - 1];
}

const SheetCell* Sheet::find(int row, int column) const
{
  const SheetRow* r = find_row(row);
  return r && column >= 1 && column <= r->cells.size() ? &r->cells[column - 1] : nullptr;
}

void Sheet::merge(const CellRange& requested)
{
  CellRange area = normalised(requested);
  // Each pass looks for a cell that already belongs to a merged area, dissolves that area and
  // widens the new one to cover it, then scans again, since the wider rectangle may reach further
  // areas. With B2:C3 and D3:E4 merged, merging C3:D3 grows to B2:D3, then to B2:E4.
  for (bool grew = true; grew;) {
    grew = false;
    for (int row = area.first.row; row <= area.last.row && !grew; ++row) {
      for (int column = area.first.column; column <= area.last.column && !grew; ++column) {
        const auto it = merged_cells_.constFind(cell_key(row, column));
        if (it == merged_cells_.cend())
          continue;
        const int index = it.value();
        const CellRange old = merges_[index]->merged.area;
        for (int r = old.first.row; r <= old.last.row; ++r)
          for (int c = old.first.column; c <= old.last.column; ++c)
            merged_cells_.remove(cell_key(r, c));
        // The slot is emptied, not removed, because merged_cells_ refers to merges_ by index.
        merges_[index].reset();
        area = joined(area, old);
        grew = true;
      }
    }
  }
  if (area.first == area.last)
    return;
  const int index = static_cast<int>(merges_.size());
  merges_.append(Merge{{area, 0}, false});
  for (int r = area.first.row; r <= area.last.row; ++r)
    for (int c = area.first.column; c <= area.last.column; ++c)
      merged_cells_.insert(cell_key(r, c), index);
}

const QList<CellRange> Sheet::merges() const
{
  QList<CellRange> list;
  for (const auto& m : merges_)
    if (m)
      list << m->merged.area;
  return list;
}

std::optional<CellRange> Sheet::merge_at(int row, int column) const
{
  const auto it = merged_cells_.constFind(cell_key(row, column));
  if (it == merged_cells_.cend())
    return std::nullopt;
  return merges_[it.value()]->merged.area;
}

void Sheet::settle_merged_values(int before_row)
{
  for (auto& m : merges_) {
    if (!m || m->settled || m->merged.area.first.row >= before_row)
      continue;
    const CellRange& area = m->merged.area;
    SheetCell& first = cell(area.first.row, area.first.column);
    for (int r = area.first.row; r <= area.last.row; ++r) {
      for (int c = area.first.column; c <= area.last.column; ++c) {
        if (r == area.first.row && c == area.first.column)
          continue;
        // Looked up without creating anything, so the rows do not grow while `first` is in use.
        SheetRow* row = r <= row_count() ? &rows_[static_cast<size_t>(r - first_held_)] : nullptr;
        if (!row || c > row->cells.size())
          continue;
        SheetCell& other = row->cells[c - 1];
        // In A1:B2 with A1 empty, "x" in B1 and 5 in A2, A1 takes "x" and the other two are
        // emptied.
        if (has_content(other) && !has_content(first))
          first.content = other.content;
        other.content = std::monostate{};
      }
    }
    m->merged.style = first.style;
    m->settled = true;
  }
}

QList<MergedArea> Sheet::merged_areas_ending(int first, int last) const
{
  QList<MergedArea> list;
  for (const auto& m : merges_) {
    if (!m || m->merged.area.last.row < first || m->merged.area.last.row > last)
      continue;
    MergedArea area = m->merged;
    if (!m->settled) {
      const SheetCell* cell = find(area.area.first.row, area.area.first.column);
      area.style = cell ? cell->style : 0;
    }
    list << area;
  }
  return list;
}

void Sheet::widest_texts(const StyleTable& styles, int first, int last, QMap<int, double>& widest) const
{
  for (int r = std::max(first, first_held_); r <= std::min(last, row_count()); ++r) {
    const SheetRow& row = rows_[static_cast<size_t>(r - first_held_)];
    for (int c = 1; c <= row.cells.size(); ++c) {
      const SheetCell& cell = row.cells[c - 1];
      if (!has_content(cell) || std::holds_alternative<Formula>(cell.content))
        continue;
      // Only areas spanning several columns are left out; a merge down one column still counts.
      if (!merged_cells_.isEmpty())
        if (const auto m = merge_at(r, c); m && m->first.column != m->last.column)
          continue;
      const double w = text_width(shown_text(cell, styles), styles.at(cell.style));
      auto it = widest.find(c);
      if (it == widest.end())
        widest.insert(c, w);
      else if (w > it.value())
        it.value() = w;
    }
  }
}

void Sheet::count_widths(const StyleTable& styles, int through_row)
{
  // Each row is measured once: what changes later in a row up to counted_through_ no longer
  // reaches the tally.
  if (through_row <= counted_through_)
    return;
  widest_texts(styles, counted_through_ + 1, through_row, counted_widths_);
  counted_through_ = through_row;
}

std::vector<SheetRow> Sheet::take_rows_before(int row)
{
  // A `row` not beyond first_held_ takes nothing, and one past the end takes whatever is held.
  const auto count = static_cast<size_t>(std::clamp(row - first_held_, 0, static_cast<int>(rows_.size())));
  std::vector<SheetRow> taken(std::make_move_iterator(rows_.begin()),
                              std::make_move_iterator(rows_.begin() + static_cast<std::ptrdiff_t>(count)));
  rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(count));
  // Done before first_held_ moves, since taken[i] is still row first_held_ + i here.
  for (size_t i = 0; i < taken.size(); ++i)
    if (taken[i].height > 0)
      heights_handed_on_.insert(first_held_ + static_cast<int>(i), taken[i].height);
  first_held_ += static_cast<int>(count);
  return taken;
}

double Sheet::row_height(int row) const
{
  if (const SheetRow* held = find_row(row))
    return held->height;
  return heights_handed_on_.value(row, 0);
}

bool ADD_COLUMN_RULE(Sheet& sheet, int op, const CellAddress& first, int last_row, const QString& formula)
{
  if (op < 3 || op > 8)
    return false;
  sheet.rules << ConditionalRule{{first, {std::max(first.row, last_row), first.column}}, op, formula};
  return true;
}

void restyle_range(Workbook& book, Sheet& sheet, const CellRange& requested, const std::function<void(CellStyle&)>& change)
{
  const CellRange range = normalised(requested);
  // Maps old style numbers to new ones, so `change` runs once per distinct style and must depend
  // on the style alone, not on the cell. A thousand cells in two styles cost two calls.
  QHash<quint32, quint32> done;
  for (int row = range.first.row; row <= range.last.row; ++row) {
    for (int column = range.first.column; column <= range.last.column; ++column) {
      SheetCell& cell = sheet.cell(row, column);
      auto it = done.constFind(cell.style);
      if (it == done.cend()) {
        // A copy, since interning may grow the table that at() refers into.
        CellStyle style = book.styles.at(cell.style);
        change(style);
        it = done.insert(cell.style, book.styles.intern(style));
      }
      cell.style = it.value();
    }
  }
}

void restyle_cell(Workbook& book, Sheet& sheet, int row, int column, const std::function<void(CellStyle&)>& change)
{
  restyle_range(book, sheet, {{row, column}, {row, column}}, change);
}

QString shown_text(const SheetCell& cell, const StyleTable& styles)
{
  if (const auto* number = std::get_if<double>(&cell.content)) {
    const int decimals = styles.at(cell.style).decimals;
    return decimals >= 0 ? fixed_decimal_text(*number, decimals) : number_text(*number);
  }
  if (const auto* text = std::get_if<QString>(&cell.content))
    return *text;
  // Formulas end here too: no result is stored with them, so they have no text to measure.
  return {};
}

void fit_columns(Sheet& sheet, const StyleTable& styles, int first, int last)
{
  // Rows are let go uncounted only from sheets that are never fitted.
  Q_ASSERT(sheet.counted_through() >= sheet.first_held_row() - 1);
  // Works on a copy, so held rows, which may still change, do not enter the sheet's own tally.
  QMap<int, double> widest = sheet.counted_widths();
  sheet.widest_texts(styles, sheet.counted_through() + 1, sheet.row_count(), widest);
  // One digit of room is added and the sum rounded up, to at most 255: a widest text of 12.3 gives
  // 14. Columns without measured text keep their width.
  for (auto it = widest.cbegin(); it != widest.cend(); ++it)
    if (it.key() >= first && it.key() <= last)
      sheet.column_widths[it.key()] = std::min(255.0, std::ceil(it.value() + 1.0));
}

void fit_rows(Sheet& sheet)
{
  for (int r = sheet.first_held_row(); r <= sheet.row_count(); ++r)
    sheet.row(r).height = 0;
}

double column_width(const Sheet& sheet, int column)
{
  return sheet.column_widths.value(column, kDefaultColumnWidth);
}

void fit_merged_rows(Sheet& sheet, const StyleTable& styles, const CellRange& area)
{
  const SheetCell* first = sheet.find(area.first.row, area.first.column);
  if (!first)
    return;
  double width = 0;
  for (int c = area.first.column; c <= area.last.column; ++c)
    width += column_width(sheet, c);
  const CellStyle& style = styles.at(first->style);
  // The text is wrapped over the area's joined width and its height shared among the rows: 50
  // characters at size 10, not bold, over a width of 20 make 3 lines of 12.75 points, so two rows
  // get 19.125 each; a single line would leave them at 15.
  const double lines = std::max(1.0, std::ceil(text_width(shown_text(*first, styles), style) / std::max(1.0, width)));
  const double line_height = style.font_size * 1.275;
  const int rows = area.last.row - area.first.row + 1;
  const double height = std::max(kDefaultRowHeight, lines * line_height / rows);
  for (int r = area.first.row; r <= area.last.row; ++r)
    sheet.row(r).height = height;
}
