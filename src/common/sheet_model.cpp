/*
 * Holds a sheet's cells, merged areas, shared styles and column rules in memory, and works out
 * widths and heights from the text the cells show. Rows and columns count from 1, and the storage
 * grows when a cell is asked for by cell() or row(), while find() and find_row() only look. A cell
 * carries just the id of its style in the workbook's StyleTable, so restyling gives it another id
 * and leaves the shared style alone. Merges sit in a list, with a map from each covered cell to
 * its merge.
 */
#include "common/sheet_model.h"

#include "common/value_format.h"
#include "db/value.h"

#include <algorithm>
#include <cmath>

namespace {

// The column takes the low 16 bits, so row 2, column 3 gives 131075; a column above 65535 would
// run into the row's bits.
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
  // Ten characters in bold 12 point count as 10 * 1.2 * 1.1 = 13.2 digits; the letters themselves
  // are not measured.
  return text.size() * (style.font_size / 10.0) * (style.bold ? 1.1 : 1.0);
}

} // namespace

size_t qHash(const CellStyle& s, size_t seed)
{
  // Styles that compare equal must hash equal, or intern() would store one style under two ids. A
  // missing fill hashes as 0x1000000, just above the 24-bit values, to keep it apart from black.
  auto border = [](const BorderLine& b) { return size_t(b.style) * 31 + b.color; };
  return qHashMulti(seed, s.font_name, s.font_size, s.bold, s.font_color, s.fill.value_or(0x1000000), int(s.h_align),
                    int(s.v_align), s.wrap, s.locked, border(s.top), border(s.bottom), border(s.left),
                    border(s.right), s.decimals);
}

StyleTable::StyleTable()
{
  // Gives the default style id 0, ahead of any other style.
  intern(CellStyle{});
}

quint32 StyleTable::intern(const CellStyle& style)
{
  const auto it = index_.constFind(style);
  if (it != index_.cend())
    return it.value();
  // The id is the style's position in the list, so it has to be taken before the append.
  const auto id = static_cast<quint32>(styles_.size());
  styles_.append(style);
  index_.insert(style, id);
  return id;
}

SheetRow& Sheet::row(int row)
{
  // Asking for row 10 of an empty sheet creates rows 1 to 10. The number must be at least 1;
  // find_row() is the one that accepts any number.
  if (row > static_cast<int>(rows_.size()))
    rows_.resize(row);
  return rows_[row - 1];
}

const SheetRow* Sheet::find_row(int row) const
{
  return row >= 1 && row <= static_cast<int>(rows_.size()) ? &rows_[row - 1] : nullptr;
}

SheetCell& Sheet::cell(int row, int column)
{
  SheetRow& r = this->row(row);
  if (column > r.cells.size())
    r.cells.resize(column);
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
  // A merge the area touches is dissolved and its rectangle joined in, then the scan starts
  // afresh, since the larger area may touch others. With rows 1-2, columns 1-2 merged, asking for
  // rows 2-3, columns 2-3 merges rows 1-3, columns 1-3. Each pass that grows removes one merge, so
  // the loop ends.
  for (bool grew = true; grew;) {
    grew = false;
    for (int row = area.first.row; row <= area.last.row && !grew; ++row) {
      for (int column = area.first.column; column <= area.last.column && !grew; ++column) {
        const auto it = merged_cells_.constFind(cell_key(row, column));
        if (it == merged_cells_.cend())
          continue;
        const int index = it.value();
        const CellRange old = *merges_[index];
        for (int r = old.first.row; r <= old.last.row; ++r)
          for (int c = old.first.column; c <= old.last.column; ++c)
            merged_cells_.remove(cell_key(r, c));
        // The slot is emptied but stays in the list, because merged_cells_ refers to merges by
        // position and removal would shift the later ones.
        merges_[index].reset();
        area = joined(area, old);
        grew = true;
      }
    }
  }
  // A single cell is no merge; one inside an old merge has already grown to that merge's area by
  // now.
  if (area.first == area.last)
    return;
  const int index = static_cast<int>(merges_.size());
  merges_.append(area);
  for (int r = area.first.row; r <= area.last.row; ++r)
    for (int c = area.first.column; c <= area.last.column; ++c)
      merged_cells_.insert(cell_key(r, c), index);
}

const QList<CellRange> Sheet::merges() const
{
  QList<CellRange> list;
  for (const auto& m : merges_)
    if (m)
      list << *m;
  return list;
}

std::optional<CellRange> Sheet::merge_at(int row, int column) const
{
  const auto it = merged_cells_.constFind(cell_key(row, column));
  if (it == merged_cells_.cend())
    return std::nullopt;
  // The slot found is filled, as merge() removes the cell keys of a merge before emptying its
  // slot.
  return merges_[it.value()];
}

void Sheet::settle_merged_values()
{
  // Leaves each merge with one value, in its top-left cell. If that cell is empty it takes the
  // first content met row by row: with "A" and "B" behind an empty first cell, "A" moves there and
  // "B" is dropped. Styles stay as they are.
  for (const auto& m : merges_) {
    if (!m)
      continue;
    SheetCell& first = cell(m->first.row, m->first.column);
    for (int r = m->first.row; r <= m->last.row; ++r) {
      for (int c = m->first.column; c <= m->last.column; ++c) {
        if (r == m->first.row && c == m->first.column)
          continue;
        // Goes to the stored rows directly, since cell() would create the covered cells that do
        // not exist yet.
        SheetRow* row = r <= row_count() ? &rows_[r - 1] : nullptr;
        if (!row || c > row->cells.size())
          continue;
        SheetCell& other = row->cells[c - 1];
        if (has_content(other) && !has_content(first))
          first.content = other.content;
        other.content = std::monostate{};
      }
    }
  }
}

bool ADD_COLUMN_RULE(Sheet& sheet, int op, const CellAddress& first, int last_row, const QString& formula)
{
  if (op < 3 || op > 8)
    return false;
  // A last row above the first one still gives a rule, for the first row alone.
  sheet.rules << ConditionalRule{{first, {std::max(first.row, last_row), first.column}}, op, formula};
  return true;
}

void restyle_range(Workbook& book, Sheet& sheet, const CellRange& requested, const std::function<void(CellStyle&)>& change)
{
  const CellRange range = normalised(requested);
  // Maps each old style id to its new one, so `change` runs once per distinct style and not once
  // per cell; it must depend on nothing but the style it is given.
  QHash<quint32, quint32> done;
  for (int row = range.first.row; row <= range.last.row; ++row) {
    for (int column = range.first.column; column <= range.last.column; ++column) {
      SheetCell& cell = sheet.cell(row, column);
      auto it = done.constFind(cell.style);
      if (it == done.cend()) {
        // Changes a copy, as cells outside the range may share the stored style.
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
    // A negative count of decimals means no fixed number of places. A formula falls through to the
    // empty text below, as no result is worked out here.
    return decimals >= 0 ? fixed_decimal_text(*number, decimals) : number_text(*number);
  }
  if (const auto* text = std::get_if<QString>(&cell.content))
    return *text;
  return {};
}

void fit_columns(Sheet& sheet, const StyleTable& styles, int first, int last)
{
  QMap<int, double> widest;
  for (int r = 1; r <= sheet.row_count(); ++r) {
    const SheetRow* row = sheet.find_row(r);
    const int end = std::min<int>(last, static_cast<int>(row->cells.size()));
    for (int c = first; c <= end; ++c) {
      const SheetCell& cell = row->cells[c - 1];
      if (!has_content(cell) || std::holds_alternative<Formula>(cell.content))
        continue;
      // Text merged across columns would widen its first column alone, so it is left out; a merge
      // within one column still counts.
      if (const auto m = sheet.merge_at(r, c); m && m->first.column != m->last.column)
        continue;
      const double w = text_width(shown_text(cell, styles), styles.at(cell.style));
      widest[c] = std::max(widest.value(c, 0.0), w);
    }
  }
  // One digit of margin is added before rounding up: 7.2 gives 9. Columns where nothing was
  // measured keep their width.
  for (auto it = widest.cbegin(); it != widest.cend(); ++it)
    sheet.column_widths[it.key()] = std::min(255.0, std::ceil(it.value() + 1.0));
}

void fit_rows(Sheet& sheet)
{
  // This also wipes heights given by fit_merged_rows(), which therefore has to run afterwards.
  for (int r = 1; r <= sheet.row_count(); ++r)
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
  // At least one line is counted, and a width below 1 is taken as 1 to avoid dividing by zero. A
  // text 100 wide over columns totalling 40 needs 3 lines.
  const double lines = std::max(1.0, std::ceil(text_width(shown_text(*first, styles), style) / std::max(1.0, width)));
  const double line_height = style.font_size * 1.275;
  const int rows = area.last.row - area.first.row + 1;
  // The height is shared evenly: 3 lines in 10 point take 38.25, so two rows get 19.125 each
  // unless the default height is larger. The area's first corner must be its top-left, or the row
  // count comes out wrong.
  const double height = std::max(kDefaultRowHeight, lines * line_height / rows);
  for (int r = area.first.row; r <= area.last.row; ++r)
    sheet.row(r).height = height;
}
