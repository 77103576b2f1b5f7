/*
 * Carries out parsed sheet commands on the current sheet and turns the caller's column rules into
 * conditional formats on every sheet. Commands act either on an address of their own or on the row
 * written last, row_, so they have to run at their place among the rows. The column rules read
 * row_, first_data_row_ and the last header line, and so need the rows laid out first.
 */
#include "reports/report_layout_engine.h"
#include "reports/report_row_styles.h"

#include <algorithm>

namespace {

constexpr int kLastRow = 1048576;
// Formatting a range touches every cell of it; a range far past what the report wrote is cut
// to the rows written, so that a mistyped address cannot exhaust memory.
constexpr qint64 kMostFormattedCells = 4'000'000;

bool is_positive_number(const QString& text)
{
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && v > 0;
}

} // namespace

// Puts the corners in order, cuts the range at the sheet's edges and, if it is still too large, at
// row_. With row_ at 200, A1:Z1048576 (about 27 million cells) becomes A1:Z200; a large range that
// starts below row_ keeps its first row.
CellRange ReportLayoutEngine::clipped(const CellRange& range) const
{
  CellRange r{{std::min(range.first.row, range.last.row), std::min(range.first.column, range.last.column)},
              {std::max(range.first.row, range.last.row), std::max(range.first.column, range.last.column)}};
  r.last.row = std::min(r.last.row, kLastRow);
  r.last.column = std::min(r.last.column, kLastColumn);
  // Counted in 64 bits because 1048576 rows by 2048 columns already overflow an int.
  const qint64 cells = qint64(r.last.row - r.first.row + 1) * (r.last.column - r.first.column + 1);
  if (cells > kMostFormattedCells)
    r.last.row = std::max(r.first.row, std::min(r.last.row, row_));
  return r;
}

void ReportLayoutEngine::all_borders(const CellRange& range, quint32 color)
{
  restyle_range(book_, sheet(), clipped(range), [color](CellStyle& s) {
    s.top = s.bottom = s.left = s.right = BorderLine{LineStyle::Thin, color};
  });
}

// Restyles one edge at a time and sets only that edge's side, so borders inside the range survive
// and a corner cell collects two sides.
void ReportLayoutEngine::outline(const CellRange& range, quint32 color)
{
  const CellRange r = clipped(range);
  const BorderLine line{LineStyle::Thin, color};
  restyle_range(book_, sheet(), {r.first, {r.first.row, r.last.column}}, [&](CellStyle& s) { s.top = line; });
  restyle_range(book_, sheet(), {{r.last.row, r.first.column}, r.last}, [&](CellStyle& s) { s.bottom = line; });
  restyle_range(book_, sheet(), {r.first, {r.last.row, r.first.column}}, [&](CellStyle& s) { s.left = line; });
  restyle_range(book_, sheet(), {{r.first.row, r.last.column}, r.last}, [&](CellStyle& s) { s.right = line; });
}

void ReportLayoutEngine::run_command(const SheetCommand& c)
{
  if (!c.valid)
    return; // a command whose address cannot be read has no effect
  Sheet& s = sheet();
  switch (c.kind) {
  case SheetCommandKind::NewSheet:
    return; // handled as the line arrives
  case SheetCommandKind::Grid:
    all_borders(c.range, c.white ? kPaletteWhite : kPaletteBlack);
    return;
  case SheetCommandKind::Protect:
    s.is_protected = true;
    s.password = options_.sheet_password;
    return;
  case SheetCommandKind::Lock:
    restyle_range(book_, s, clipped(c.range), [](CellStyle& st) { st.locked = true; });
    return;
  case SheetCommandKind::Unlock:
    // Unprotecting without the password fails on a sheet protected with one; so does unlocking.
    if (s.is_protected && !s.password.isEmpty())
      return;
    s.is_protected = false;
    restyle_range(book_, s, clipped(c.range), [](CellStyle& st) { st.locked = false; });
    return;
  case SheetCommandKind::Image:
    s.images << SheetImage{c.file, clipped(c.range)};
    // Rows go on below a picture at the top; rows already written are never written over.
    row_ = std::max(row_, 5);
    return;
  case SheetCommandKind::HideColumns:
    fit_columns(s, book_.styles);
    columns_hidden_ = true;
    // A last column of 0 hides everything from the first column to the sheet's end. Further
    // commands add to this list, whereas a later HideRows replaces the earlier start row.
    s.hidden_columns << std::pair{c.first_column, c.last_column > 0 ? c.last_column : kLastColumn};
    return;
  case SheetCommandKind::HideRows:
    fit_rows(s);
    fit_columns(s, book_.styles);
    rows_hidden_ = true;
    s.hide_rows_from = c.first_row;
    return;
  case SheetCommandKind::Border:
    if (c.border == BorderMode::Box)
      outline(c.range, kAutomaticColor);
    else
      all_borders(c.range, c.border == BorderMode::None ? kPaletteWhite : kAutomaticColor);
    return;
  case SheetCommandKind::LineV: {
    // With first_data_row_ 3 and two header lines the lines start at row 5 and run down to row_;
    // nothing is drawn while row_ is still above that.
    const int start = first_data_row_ + static_cast<int>(header_block_.size());
    if (start < 1 || row_ < start)
      return;
    for (const int column : c.columns)
      outline({{start, column}, {row_, column}}, kAutomaticColor);
    return;
  }
  case SheetCommandKind::LineH:
    if (row_ < 1)
      return;
    restyle_range(book_, s, clipped({{row_, c.first_column}, {row_, c.last_column}}),
                  [](CellStyle& st) { st.bottom = BorderLine{LineStyle::Thin, kAutomaticColor}; });
    return;
  case SheetCommandKind::Merge: {
    CellRange area = c.range;
    // A first column selects the form relative to the row written last: first column 2 with
    // merge_columns 3 merges columns 2 to 5 of that row. The sum is taken in 64 bits so that a
    // huge count is cut at the last column instead of overflowing.
    if (c.first_column > 0) {
      if (row_ < 1)
        return;
      area = {{row_, c.first_column},
              {row_, static_cast<int>(std::min<qint64>(qint64(c.first_column) + c.merge_columns, kLastColumn))}};
    }
    area = clipped(area);
    s.merge(area);
    // A merged area shows its top left cell, so that one gets the wrap, before the row heights are
    // fitted.
    restyle_cell(book_, s, area.first.row, area.first.column, [](CellStyle& st) { st.wrap = true; });
    fit_merged_rows(s, book_.styles, area);
    return;
  }
  }
}

// Column rules: "A:op:C" compares each cell of column A, from the first data row down, with
// column C of its own row (op as the spreadsheet numbers comparisons); A and C may be named by
// a caption of the last header line.
bool ReportLayoutEngine::has_column_rules() const
{
  const QStringList& options = options_.options;
  if (options.isEmpty())
    return false;
  bool leading_number = false;
  options.first().trimmed().toDouble(&leading_number);
  // A leading number is the sheet count, so a rule can only follow it: "2" alone gives false, "2"
  // with "A:1:C" true.
  return leading_number ? options.size() >= 2 : !options.first().trimmed().isEmpty();
}

void ReportLayoutEngine::apply_column_rules()
{
  if (!has_column_rules())
    return;
  const QStringList& options = options_.options;
  QStringList captions;
  // Blank captions stay in the list because a caption's position gives its column; the text from
  // the first ! or ^ on is dropped.
  for (const QString& cell : last_header_text_.split(u'|')) {
    QString caption = cell;
    for (const QChar mark : {u'!', u'^'})
      if (const qsizetype at = caption.indexOf(mark); at >= 0)
        caption.truncate(at);
    captions << caption.trimmed();
  }
  auto address_of = [&](const QString& element, int row) {
    for (qsizetype i = 0; i < captions.size(); ++i)
      if (!captions[i].isEmpty() && captions[i].compare(element.trimmed(), Qt::CaseInsensitive) == 0)
        return column_name(static_cast<int>(i) + 1) + QString::number(row);
    return element.trimmed();
  };
  for (const QString& rule : options) {
    if (is_positive_number(rule))
      continue;
    const QStringList parts = rule.split(u':');
    if (parts.size() != 3)
      continue;
    const auto first = parse_cell_address(address_of(parts[0], first_data_row_));
    // Only the column of this address is used, so row 1 merely completes it.
    const auto other = parse_cell_address(address_of(parts[2], 1));
    if (!first || !other)
      continue;
    // The column is fixed and the row relative, so the comparison moves down with each cell: under
    // the header "Name|Amount|Limit" with first data row 4, "Amount:5:Limit" starts at B4 and
    // compares with "=$C4".
    const QString formula = QStringLiteral("=$%1%2").arg(column_name(other->column)).arg(first->row);
    for (Sheet& sheet : book_.sheets)
      ADD_COLUMN_RULE(sheet, parts[1].trimmed().toInt(), *first, row_, formula);
  }
  for (Sheet& sheet : book_.sheets)
    fit_columns(sheet, book_.styles, 1, std::max(1, last_header_column_));
}
