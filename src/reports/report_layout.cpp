/*
 * Lays out the lines of a report as sheets of styled cells. The lines are read twice: prescan
 * collects the header block and looks for commands, then run writes rows, starting a new sheet at
 * a command or when a sheet is full. With a sink, finished rows leave the book in batches and only
 * a window of recent rows is held; commands that may reach back switch this off. The order is
 * therefore prescan, stream_to, run, finish. row_ is the row last written, and each writer
 * advances it before putting cells.
 */
#include "reports/report_layout.h"

#include "reports/report_layout_engine.h"
#include "reports/report_row_styles.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kFontColumns = 256; // a row's font is set over columns A to IV

} // namespace

ReportFileSource::ReportFileSource(const QString& path, QString separator)
  : reader_(path), separator_(std::move(separator))
{
  reader_.open(); // a missing file reads as an empty one
}

std::optional<ReportLine> ReportFileSource::next()
{
  const auto text = reader_.next();
  if (!text)
    return std::nullopt;
  return parse_report_line(*text, separator_);
}

// Works on raw bytes to spare decoding the other lines. A line returned need not be a command;
// survey checks its kind.
std::optional<ReportLine> ReportFileSource::next_command_candidate()
{
  // A command begins the line, or follows a font set before it.
  while (const auto bytes = reader_.next_bytes())
    if (bytes->startsWith('<') || bytes->contains("[FN:"))
      return parse_report_line(from_ansi(*bytes), separator_);
  return std::nullopt;
}

ReportTextSource::ReportTextSource(QStringList lines, QString separator)
  : lines_(std::move(lines)), separator_(std::move(separator))
{
}

std::optional<ReportLine> ReportTextSource::next()
{
  if (next_ >= lines_.size())
    return std::nullopt;
  return parse_report_line(lines_[next_++], separator_);
}

QString valid_sheet_name(const QString& name)
{
  QString valid = name;
  for (const QChar c : {u':', u'\\', u'/', u'?', u'*', u'[', u']'})
    valid.replace(c, u'-');
  // Leading apostrophes go before the cut to 31 characters and trailing ones after it, since the
  // cut can leave an apostrophe at the end. A blank result comes back empty, and the callers then
  // choose another name.
  while (valid.startsWith(u'\''))
    valid.remove(0, 1);
  valid = valid.left(31);
  while (valid.endsWith(u'\''))
    valid.chop(1);
  return valid.trimmed().isEmpty() ? QString() : valid;
}

ReportLayoutEngine::ReportLayoutEngine(const QString& title, const LayoutOptions& options)
  : options_(options), sheet_name_(title)
{
  // Each row style is a pair of interned ids; put takes the second for numbers below zero. Header,
  // total and remark rows use the same style for both.
  auto row_style = [this](const CellStyle& normal, const CellStyle& negative) {
    return RowStyle{book_.styles.intern(normal), book_.styles.intern(negative)};
  };
  plain_ = row_style(CellStyle{}, negative_data_style());
  header_ = row_style(header_style(), header_style());
  total_ = row_style(total_style(), total_style());
  sub_total_ = row_style(total_style(), with_white_font(total_style()));
  remark_ = row_style(remark_style(), remark_style());

  bool is_count = false;
  // The first option is a sheet count only if it is wholly a number. A column rule such as
  // "A:op:C" fails the conversion, and no sheets are made ahead.
  int count = options_.options.isEmpty() ? 0 : options_.options.first().trimmed().toInt(&is_count);
  if (is_count && count > kMostStartingSheets) {
    note(QStringLiteral("The report asks for %1 sheets; the workbook starts with %2.").arg(count).arg(kMostStartingSheets));
    count = kMostStartingSheets;
  }
  for (int i = 0; is_count && i < count; ++i) {
    Sheet sheet;
    sheet.name = QStringLiteral("Sheet%1").arg(i + 1);
    book_.sheets << sheet;
  }
}

// Consumes its source, so run needs another one that starts at the top. What it gathers must be
// known before the first row is written: the header block, the banner width and which commands lie
// ahead.
void ReportLayoutEngine::prescan(ReportLineSource& source)
{
  // Surveys each line as it is read, so that commands standing before or right after the header
  // block are counted too.
  auto read = [&] {
    std::optional<ReportLine> line = source.next();
    if (line)
      survey(*line);
    return line;
  };
  std::optional<ReportLine> first = read();
  std::optional<ReportLine> line = first;
  while (line && line->kind != ReportLineKind::Header)
    line = read();
  if (!line) {
    // No header lines: the file's first line, tag and all, stands for the header block.
    if (first) {
      header_block_ << parse_header_cells(first->text, source.separator());
      last_header_text_ = first->text;
    }
    return;
  }
  while (line && line->kind == ReportLineKind::Header) {
    std::optional<ReportLine> following = read();
    if (!following)
      break; // a header line that ends the file is not part of the block
    add_to_header_block(*line);
    line = std::move(following);
  }
  // The rest of the source is only looked through for commands.
  while (const auto candidate = source.next_command_candidate())
    survey(*candidate);
}

// Feeds the two facts that steer streaming: how many sheet breaks are still to come, and whether
// another command occurs, in which case stream_to keeps the sheets whole.
void ReportLayoutEngine::survey(const ReportLine& line)
{
  if (line.kind != ReportLineKind::Command)
    return;
  if (line.command.kind == SheetCommandKind::NewSheet)
    ++new_sheets_ahead_;
  else
    reaching_commands_ = true;
}

void ReportLayoutEngine::add_to_header_block(const ReportLine& line)
{
  header_block_ << line.cells;
  last_header_text_ = line.text.mid(4);
  // The width only grows here, so a narrower header block that replaces a wider one does not
  // shrink the banners.
  banner_width_ = std::max(banner_width_, line.width);
}

// Call it after prescan, as reaching_commands_ is read here, and before run. A window of 0 stops
// hand_on_rows from passing rows on early.
void ReportLayoutEngine::stream_to(WorkbookSink* sink, int window)
{
  sink_ = sink;
  // A command may reach any row of its sheet: the sheet is then held whole.
  window_ = reaching_commands_ ? 0 : window;
}

// line always holds the next line not yet laid out. write_header_block uses up the line it is
// given, so a fresh one is read after each call. hand_on_rows stands in the loop header so that it
// also runs after continue.
void ReportLayoutEngine::run(ReportLineSource& source)
{
  std::optional<ReportLine> line = source.next();
  for (; line; hand_on_rows()) {
    // Header lines after a <NEW SHEET> line replace the stored block; elsewhere the stored block
    // is repeated instead.
    if (line->kind == ReportLineKind::Header && break_mark_) {
      header_block_.clear();
      while (line && line->kind == ReportLineKind::Header) {
        add_to_header_block(*line);
        line = source.next();
      }
      write_header_block(std::move(line), source);
      line = source.next();
      continue;
    }
    const bool new_sheet = line->kind == ReportLineKind::Command && line->command.kind == SheetCommandKind::NewSheet;
    // Tested before the line is laid out. With a limit of 10, a line that finds row_ at 11 goes to
    // the next sheet.
    if (new_sheet || current_ < 0 || row_ > options_.row_limit) {
      const bool overflow = current_ >= 0 && !new_sheet;
      start_sheet(new_sheet ? &*line : nullptr);
      if (new_sheet) {
        --new_sheets_ahead_;
        line = source.next();
        continue;
      }
      // A sheet begun because the last one was full repeats the header block first, and the line
      // in hand follows below it.
      if (overflow) {
        write_header_block(std::move(line), source);
        line = source.next();
        continue;
      }
    }
    process_row(std::move(*line), source);
    line = source.next();
  }
}

QString ReportLayoutEngine::free_default_name(int index) const
{
  // Starts at the sheet's own position: index 2 tries Sheet3, then Sheet4 if that is taken. The
  // loop ends because the sheets are finite in number.
  for (int n = index + 1;; ++n) {
    const QString name = QStringLiteral("Sheet%1").arg(n);
    bool taken = false;
    for (int i = 0; i < book_.sheets.size(); ++i)
      taken = taken || (i != index && book_.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0);
    if (!taken)
      return name;
  }
}

void ReportLayoutEngine::start_sheet(const ReportLine* new_sheet_line)
{
  // Fitting has to come before hand_on_sheet, which takes the rows out of the sheet when there is
  // a sink. A sheet left because it is full is not fitted here.
  if (new_sheet_line && current_ >= 0) {
    if (!columns_hidden_)
      fit_columns(sheet(), book_.styles);
    if (!rows_hidden_)
      fit_rows(sheet());
  }
  if (current_ >= 0)
    hand_on_sheet(current_);
  if (new_sheet_line) {
    columns_hidden_ = rows_hidden_ = false;
    break_mark_ = true;
  }
  // Moves into a sheet prepared by the constructor while there is one; only past those is a sheet
  // added.
  ++current_;
  if (current_ >= book_.sheets.size()) {
    book_.sheets << Sheet{};
    book_.sheets.last().name = free_default_name(current_);
  }
  row_ = 0;
  if (new_sheet_line) {
    const SheetCommand& c = new_sheet_line->command;
    if (c.banner_columns)
      banner_width_ = static_cast<int>(std::min<qint64>(qint64(*c.banner_columns) + 1, std::numeric_limits<int>::max()));
    // Remembered for the sheets that follow: one begun by overflow tries the same name, finds it
    // taken and keeps its default name.
    sheet_name_ = c.name;
  }
  // A name the spreadsheet refuses, or one another sheet has, leaves the sheet its own name.
  const QString name = valid_sheet_name(sheet_name_);
  bool taken = false;
  for (int i = 0; i < book_.sheets.size(); ++i)
    taken = taken || (i != current_ && book_.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0);
  if (!name.isEmpty() && !taken)
    sheet().name = name;
}

void ReportLayoutEngine::process_row(ReportLine line, ReportLineSource& source)
{
  // Runs before the writers below advance row_, so the font goes to the row already written, not
  // to this line's own.
  if (line.font)
    SET_ROW_FONT(*line.font);
  switch (line.kind) {
  case ReportLineKind::Command: run_command(line.command); return;
  case ReportLineKind::Banner: write_banner(line); return;
  case ReportLineKind::Remark: write_remark(line); return;
  case ReportLineKind::Header: write_header_block(std::move(line), source); return;
  case ReportLineKind::Heading: write_heading(line); return;
  case ReportLineKind::SubTotal: write_cells_row(line, sub_total_); return;
  case ReportLineKind::GrandTotal: write_cells_row(line, total_); return;
  case ReportLineKind::Data:
    if (!line.tagged && row_ == 1)
      write_header_block(std::move(line), source); // a single row above the table: the header comes next
    else
      write_data(line);
    return;
  }
}

// in_hand is the line the caller has already read, and it is used up here. With a stored block of
// two rows and two header lines in the file, both are skipped and the line after them is written
// below the block. Header lines beyond the block's length are not written one for one: the line
// then in hand is passed to write_in_place, which ignores headers.
void ReportLayoutEngine::write_header_block(std::optional<ReportLine> in_hand, ReportLineSource& source)
{
  // The stored block is written in place of the file's own header lines, one for one.
  for (const QList<ReportCell>& cells : std::as_const(header_block_)) {
    ++row_;
    write_header_row(cells);
    if (in_hand && in_hand->kind == ReportLineKind::Header)
      in_hand = source.next();
  }
  // The first header block after a <NEW SHEET> line fits the sheet once; clearing the mark lets
  // later header lines repeat the stored block again.
  if (break_mark_) {
    fit_rows(sheet());
    fit_columns(sheet(), book_.styles);
    break_mark_ = false;
  }
  if (in_hand)
    write_in_place(*in_hand);
}

void ReportLayoutEngine::write_in_place(const ReportLine& line)
{
  switch (line.kind) {
  case ReportLineKind::Banner: write_banner(line); return;
  case ReportLineKind::Heading:
    // Other headings are dropped when they follow a header block directly.
    if (line.family == HeadingFamily::MainTitle || (line.family == HeadingFamily::Green && line.level < 10))
      write_heading(line);
    return;
  case ReportLineKind::SubTotal: write_cells_row(line, sub_total_); return;
  case ReportLineKind::GrandTotal: write_cells_row(line, total_); return;
  case ReportLineKind::Data: write_data(line); return;
  default: return; // commands and remarks have no effect here
  }
}

quint32 ReportLayoutEngine::with_decimals(quint32 style, int decimals)
{
  if (decimals <= 0)
    return style;
  // The low 8 bits hold the decimals and the rest the style: style 3 with 2 decimals gives 770.
  // The cap at 255 keeps the decimals out of the style's bits.
  const quint64 key = (quint64(style) << 8) | quint64(std::min(decimals, 255));
  const auto it = decimal_styles_.constFind(key);
  if (it != decimal_styles_.cend())
    return it.value();
  CellStyle s = book_.styles.at(style);
  s.decimals = decimals;
  return decimal_styles_.insert(key, book_.styles.intern(s)).value();
}

void ReportLayoutEngine::note(const QString& text)
{
  // Cells of a long report can raise the same text thousands of times; it is kept once.
  if (!book_.notes.contains(text))
    book_.notes << text;
}

int ReportLayoutEngine::span_end(int first, int span)
{
  // Worked out in 64 bits so that a huge span cannot overflow. A span below 1 counts as 1: column
  // 3 with span 4 ends at 6.
  const qint64 last = qint64(first) + std::max(span, 1) - 1;
  if (last <= kLastColumn)
    return static_cast<int>(last);
  note(QStringLiteral("A cell spanning %1 columns from column %2 ends at the sheet's last column, %3.")
         .arg(span)
         .arg(first)
         .arg(kLastColumn));
  return kLastColumn;
}

void ReportLayoutEngine::put(int row, int column, const ReportCell& source, const RowStyle& style)
{
  if (column > kLastColumn) {
    note(QStringLiteral("Cells past the sheet's last column, %1, are left out.").arg(kLastColumn));
    return;
  }
  const CellValue v = cell_value(source);
  // Creates the cell even when the value is empty, so that it can carry the row's style.
  SheetCell& cell = sheet().cell(row, column);
  quint32 id = style.normal;
  switch (v.type) {
  case CellValue::Type::Empty: cell.content = std::monostate{}; break;
  case CellValue::Type::Text: cell.content = v.text; break;
  case CellValue::Type::Formula: cell.content = Formula{v.text}; break;
  case CellValue::Type::Number:
    cell.content = v.number;
    id = with_decimals(v.number < 0 ? style.negative : style.normal, v.decimals);
    break;
  }
  cell.style = id;
}

// Gives the style to every cell of the span, the first included, whatever put had set there.
// Covered cells are created if need be.
void ReportLayoutEngine::style_span(int row, int first, int last, quint32 style)
{
  for (int c = first; c <= last; ++c)
    sheet().cell(row, c).style = style;
}

void ReportLayoutEngine::write_banner(const ReportLine& line)
{
  ++row_;
  const quint32 style = book_.styles.intern(banner_style(line.banner));
  put(row_, 1, line.cells.value(0), {style, style});
  const int last = span_end(1, banner_width_);
  style_span(row_, 1, last, style);
  sheet().merge({{row_, 1}, {row_, last}});
}

void ReportLayoutEngine::write_header_row(const QList<ReportCell>& cells)
{
  int column = 1;
  for (const ReportCell& cell : cells) {
    put(row_, column, cell, header_);
    // Tested after put, so that the note about cells left out is made before the row is cut off.
    if (column > kLastColumn)
      break;
    const int last = cell.merge_up ? column : span_end(column, cell.span);
    style_span(row_, column, last, header_.normal);
    // A cell merged upwards takes one column whatever its span. In row 1 there is nothing above
    // it, and as last equals column the second branch does not merge either.
    if (cell.merge_up && row_ > 1)
      sheet().merge({{row_ - 1, column}, {row_, column}});
    else if (last > column)
      sheet().merge({{row_, column}, {row_, last}});
    last_header_column_ = last;
    column = last + 1;
  }
}

void ReportLayoutEngine::write_heading(const ReportLine& line)
{
  ++row_;
  for (int i = 0; i < line.cells.size(); ++i) {
    // The last cell of a heading line has a level of its own, which may differ from that of the
    // others.
    const int level = i == line.cells.size() - 1 ? line.last_cell_level : line.level;
    const CellStyle base = heading_style(line.family, level);
    put(row_, i + 1, line.cells[i], {book_.styles.intern(base), book_.styles.intern(with_white_font(base))});
  }
}

void ReportLayoutEngine::write_cells_row(const ReportLine& line, const RowStyle& style)
{
  ++row_;
  sheet().row(row_).cells.reserve(line.cells.size());
  for (int i = 0; i < line.cells.size(); ++i)
    put(row_, i + 1, line.cells[i], style);
}

void ReportLayoutEngine::write_data(const ReportLine& line)
{
  ++row_;
  if (first_data_row_ == 0)
    first_data_row_ = row_;
  // Room for the line's cells at once: a long report lays out millions of them.
  sheet().row(row_).cells.reserve(line.cells.size());
  // Empty cells are not stored, but a formula cell is put even when its text is empty.
  for (int i = 0; i < line.cells.size(); ++i)
    if (!line.cells[i].text.isEmpty() || line.cells[i].formula)
      put(row_, i + 1, line.cells[i], plain_);
}

void ReportLayoutEngine::write_remark(const ReportLine& line)
{
  ++row_;
  int column = 1;
  for (const ReportCell& cell : line.cells) {
    put(row_, column, cell, remark_);
    if (column > kLastColumn)
      break;
    const int last = span_end(column, cell.span);
    style_span(row_, column, last, remark_.normal);
    if (last > column)
      sheet().merge({{row_, column}, {row_, last}});
    last_header_column_ = last;
    column = last + 1;
  }
}

void ReportLayoutEngine::SET_ROW_FONT(const FontSpec& font)
{
  if (current_ < 0 || row_ < 1)
    return;
  SheetRow& row = sheet().row(row_);
  // Limited to the cells the row already has, so that setting a font adds none.
  const int end = std::min<int>(kFontColumns, static_cast<int>(row.cells.size()));
  if (end < 1)
    return;
  restyle_range(book_, sheet(), {{row_, 1}, {row_, end}}, [&](CellStyle& s) {
    s.font_name = font.name;
    s.font_size = font.size;
  });
}

void ReportLayoutEngine::hand_on_rows()
{
  if (!sink_ || window_ <= 0 || current_ < 0)
    return;
  // In steps of a window, so that each step hands on many rows. The widths of the rows are
  // counted only when the sheet is to be fitted: at a <NEW SHEET> line or for column rules.
  if (row_ - sheet().first_held_row() >= 2 * window_)
    hand_on(current_, row_ - window_, new_sheets_ahead_ > 0 || has_column_rules() ? row_ - 1 : 0);
}

void ReportLayoutEngine::hand_on(int index, int before, int counted_row)
{
  Sheet& s = book_.sheets[index];
  const int first = s.first_held_row();
  // Widths, merged values and merged areas are all taken while the rows are still held;
  // take_rows_before then removes them. A counted_row of 0 is passed when no widths are wanted.
  s.count_widths(book_.styles, counted_row);
  s.settle_merged_values(before);
  const QList<MergedArea> merges = s.merged_areas_ending(first, before - 1);
  sink_->rows(book_, index, first, s.take_rows_before(before), merges);
}

void ReportLayoutEngine::hand_on_sheet(int index)
{
  if (!sink_)
    return;
  // Rows up to the last merged area and up to the rows hidden are written, even empty.
  Sheet& s = book_.sheets[index];
  int last_row = s.row_count();
  for (const CellRange& m : s.merges())
    last_row = std::max(last_row, m.last.row);
  // With rows hidden from 50 on, the sheet is written down to row 49.
  if (s.hide_rows_from > 0)
    last_row = std::max(last_row, s.hide_rows_from - 1);
  // Touching the last row makes it exist; the test leaves out rows that were handed on before.
  if (last_row >= s.first_held_row())
    s.row(last_row);
  // A sheet ended by <NEW SHEET> was fitted already; only column rules fit it again.
  hand_on(index, last_row + 1, has_column_rules() ? last_row : 0);
}

Workbook ReportLayoutEngine::finish()
{
  // Comes first, because the loop below hands the remaining rows to the sink.
  apply_column_rules();
  if (book_.sheets.isEmpty()) {
    book_.sheets << Sheet{};
    book_.sheets.last().name = valid_sheet_name(sheet_name_).isEmpty() ? QStringLiteral("Sheet1")
                                                                       : valid_sheet_name(sheet_name_);
  }
  // Earlier sheets were handed on by start_sheet. This covers the current one and any prepared
  // sheets never reached, from the first if no line was laid out.
  for (int i = std::max(current_, 0); sink_ && i < book_.sheets.size(); ++i)
    hand_on_sheet(i);
  for (Sheet& s : book_.sheets)
    s.settle_merged_values();
  // The book is moved out, so the engine cannot be used again.
  return std::move(book_);
}

Workbook lay_out_report(ReportLineSource& prescan, ReportLineSource& lines, const QString& title,
                        const LayoutOptions& options)
{
  ReportLayoutEngine engine(title, options);
  engine.prescan(prescan);
  engine.run(lines);
  return engine.finish();
}

Workbook stream_report(ReportLineSource& prescan, ReportLineSource& lines, const QString& title,
                       const LayoutOptions& options, WorkbookSink& sink)
{
  ReportLayoutEngine engine(title, options);
  engine.prescan(prescan);
  // At least 2, since a window of 0 would mean holding the sheets whole.
  engine.stream_to(&sink, std::max(options.stream_window, 2));
  engine.run(lines);
  return engine.finish();
}

Workbook stream_report_file(const QString& path, const QString& separator, const QString& title,
                            const LayoutOptions& options, WorkbookSink& sink)
{
  // Two readers on the same file, because prescan runs through its source to the end before the
  // layout starts.
  ReportFileSource prescan(path, separator);
  ReportFileSource lines(path, separator);
  return stream_report(prescan, lines, title, options, sink);
}

Workbook lay_out_report_text(const QStringList& lines, const QString& separator, const QString& title,
                             const LayoutOptions& options)
{
  ReportTextSource prescan(lines, separator);
  ReportTextSource main(lines, separator);
  return lay_out_report(prescan, main, title, options);
}
