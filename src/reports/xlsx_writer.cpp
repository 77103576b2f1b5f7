/*
 * Turns laid-out sheets into an .xlsx file through libxlsxwriter, on two threads. The caller's
 * rows() makes cells ready as a Step and queues it; write_steps(), on the stream's own thread,
 * takes the steps in order and passes them to the Writer. The queue and the stop flag are shared
 * under mutex_, while the Writer belongs to the writing thread until stop_writing() has joined it.
 * Only then does finish() add what is not row data, close the workbook and commit the document.
 * write_xlsx() drives the same path for a workbook that is already whole, and the picture and
 * pixel functions supply the scale of images.
 */
#include "reports/xlsx_writer.h"

#include "common/document_file.h"

#include <QFile>
#include <QHash>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMostTextLength = 32767; // the longest text a cell holds

// The library's black constant carries a bit above the 24 colour bits, which tells it apart from a
// colour never set.
lxw_color_t lxw_color(quint32 rgb)
{
  return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb; // 0 means "unset" to the library
}

uint8_t border_style(LineStyle line)
{
  switch (line) {
  case LineStyle::None: return LXW_BORDER_NONE;
  case LineStyle::Thin: return LXW_BORDER_THIN;
  case LineStyle::Double: return LXW_BORDER_DOUBLE;
  }
  return LXW_BORDER_NONE;
}

// 2 decimals give "0.00" and 0 give "0". A negative count, which stands for no number format, is
// held back by add_xlsx_format().
QByteArray number_format(int decimals)
{
  return decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
}

// A cell as the writing thread hands it to the library, made ready on the layout's thread: a text
// is already in the library's encoding, in its step's buffer. A cell without content or style is
// left out.
struct ReadyCell {
  enum class Kind : quint8 { Number, Text, Formula, Blank };
  int column = 1;
  Kind kind = Kind::Blank;
  quint32 style = 0;
  double number = 0;
  // An offset and not a pointer, because the buffer may move each time a further text is added.
  qsizetype text = 0; // offset in the step's buffer of a text ending in a zero byte
};

struct ReadyRow {
  double height = 0;
  int width = 0;       // the cells of the row, those left out counted
  qsizetype first = 0; // its cells in the step, from `first` up to `end`
  qsizetype end = 0;
};

} // namespace

// A step of rows for the thread that writes them, with what they need of the workbook, which the
// layout goes on changing meanwhile: the sheets begun and the styles added since the step before.
// The layout's thread makes the rows ready and lets go of the layout's own, so that the writing
// thread, which bounds how fast a long report is written, does only the library's work.
struct XlsxStream::Step {
  // The sheet's place in the workbook, from 0, whereas rows and columns count from 1.
  int index = 0;
  int first_row = 1;
  // The first hidden row; 0 when the sheet hides none.
  int hide_rows_from = 0;
  std::vector<ReadyRow> rows;
  std::vector<ReadyCell> cells;
  // The texts one after another, each with its zero byte: "ab" and "c" take five bytes and have
  // the offsets 0 and 3.
  QByteArray text;
  QList<MergedArea> merges;
  QStringList new_sheets;
  // Runs parallel to new_sheets: entry i belongs to the sheet named by entry i there.
  QList<int> new_sheets_hiding_rows;
  QList<CellStyle> new_styles;

  void add(const std::vector<SheetRow>& sheet_rows);

private:
  void add(int column, const SheetCell& cell, QStringEncoder& utf8);
  qsizetype add_text(const QString& text, QStringEncoder& utf8);
};

void XlsxStream::Step::add(const std::vector<SheetRow>& sheet_rows)
{
  // One encoder serves all the texts of the step; being stateless, it carries no half of a
  // surrogate pair from one text into the next.
  QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  rows.reserve(sheet_rows.size());
  for (const SheetRow& row : sheet_rows) {
    // The row's range opens at the present end of `cells` and is closed after its cells are added,
    // so a row whose cells are all left out has `first` equal to `end`.
    ReadyRow ready{row.height, static_cast<int>(row.cells.size()), static_cast<qsizetype>(cells.size()), 0};
    for (int c = 1; c <= row.cells.size(); ++c)
      add(c, row.cells[c - 1], utf8);
    ready.end = static_cast<qsizetype>(cells.size());
    rows.push_back(ready);
  }
}

// A cell with neither content nor style is dropped here; one with a style only stays as Blank, so
// that its fill and borders are still drawn.
void XlsxStream::Step::add(int column, const SheetCell& cell, QStringEncoder& utf8)
{
  ReadyCell ready{column, ReadyCell::Kind::Blank, cell.style, 0, 0};
  if (const auto* number = std::get_if<double>(&cell.content)) {
    ready.kind = ReadyCell::Kind::Number;
    ready.number = *number;
  } else if (const auto* t = std::get_if<QString>(&cell.content)) {
    ready.kind = ReadyCell::Kind::Text;
    ready.text = add_text(*t, utf8);
  } else if (const auto* formula = std::get_if<Formula>(&cell.content)) {
    ready.kind = ReadyCell::Kind::Formula;
    ready.text = add_text(formula->text, utf8);
  } else if (cell.style == 0) {
    return;
  }
  cells.push_back(ready);
}

qsizetype XlsxStream::Step::add_text(const QString& t, QStringEncoder& utf8)
{
  // The limit counts UTF-16 units, so the cut comes before the encoding. The library refuses a
  // longer string, and the cell would then stay without its text.
  const QStringView shown = QStringView(t).left(kMostTextLength);
  const qsizetype at = text.size();
  // requiredSpace() is an upper bound: the buffer is first grown by that much and then cut back to
  // what was used. With 10 bytes held, "abc" goes to 10 to 12, the zero byte to 13, the size
  // becomes 14 and 10 is returned.
  text.resize(at + utf8.requiredSpace(shown.size()) + 1);
  char* const end = utf8.appendToBuffer(text.data() + at, shown);
  *end = '\0';
  text.resize(end + 1 - text.constData());
  return at;
}

// The workbook being written: rows as they come (on the writing thread), the rest of each sheet at
// the end.
class XlsxStream::Writer {
public:
  Writer(lxw_workbook* wb) : wb_(wb) {}
  lxw_workbook* workbook() const { return wb_; }
  void write(const Step& step);
  void finish(const Workbook& book);

private:
  void add_sheet(const QString& name, int hide_rows_from);
  lxw_format* format(quint32 style);
  void write_columns(lxw_worksheet* ws, const Sheet& sheet);
  void write_cell(lxw_worksheet* ws, int row, const ReadyCell& cell, const QByteArray& text);
  void write_rules(lxw_worksheet* ws, const Sheet& sheet);
  void write_images(lxw_worksheet* ws, const Sheet& sheet);

  lxw_workbook* wb_;
  // In the workbook's order, so that a step's index finds its sheet.
  QList<lxw_worksheet*> sheets_;
  // Grows in the order of the workbook's own styles, so a cell's style number is the index here
  // too.
  QList<CellStyle> styles_;
  std::vector<lxw_format*> formats_; // by style, made on first use
  lxw_format* rule_format_ = nullptr;
};

// Sets only what departs from the library's defaults. Each call adds another format to the
// workbook, so Writer::format() keeps the result for each style.
lxw_format* add_xlsx_format(lxw_workbook* wb, const CellStyle& s)
{
  lxw_format* f = workbook_add_format(wb);
  format_set_font_name(f, s.font_name.toUtf8().constData());
  format_set_font_size(f, s.font_size);
  if (s.bold)
    format_set_bold(f);
  if (s.font_color != kAutomaticColor)
    format_set_font_color(f, lxw_color(s.font_color));
  if (s.fill) {
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, lxw_color(*s.fill));
  }
  switch (s.h_align) {
  case HAlign::General: break;
  case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
  case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
  case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
  }
  if (s.v_align == VAlign::Center)
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  if (s.wrap)
    format_set_text_wrap(f);
  // Cells are locked unless told otherwise, which takes effect only once the sheet is protected.
  if (!s.locked)
    format_set_unlocked(f);
  // Pairs each side's line with its two setters, so that one loop treats the four sides alike.
  const struct {
    const BorderLine& line;
    void (*set)(lxw_format*, uint8_t);
    void (*color)(lxw_format*, lxw_color_t);
  } sides[] = {{s.top, format_set_top, format_set_top_color},
               {s.bottom, format_set_bottom, format_set_bottom_color},
               {s.left, format_set_left, format_set_left_color},
               {s.right, format_set_right, format_set_right_color}};
  for (const auto& side : sides) {
    if (side.line.style == LineStyle::None)
      continue;
    side.set(f, border_style(side.line.style));
    if (side.line.color != kAutomaticColor)
      side.color(f, lxw_color(side.line.color));
  }
  if (s.decimals >= 0)
    format_set_num_format(f, number_format(s.decimals).constData());
  return f;
}

lxw_format* XlsxStream::Writer::format(quint32 style)
{
  // The resize comes before the reference is taken, since it may move the elements.
  if (style >= formats_.size())
    formats_.resize(style + 1, nullptr);
  lxw_format*& f = formats_[style];
  if (!f)
    f = add_xlsx_format(wb_, styles_.at(style));
  return f;
}

void XlsxStream::Writer::write_columns(lxw_worksheet* ws, const Sheet& sheet)
{
  // One call per run of columns alike, as overlapping column ranges make an invalid file.
  struct Column {
    double width;
    bool hidden;
    bool set;
    bool operator==(const Column&) const = default;
  };
  auto column = [&](int c) {
    bool hidden = false;
    for (const auto& [first, last] : sheet.hidden_columns)
      hidden = hidden || (c >= first && c <= last);
    // A hidden column counts as set even without a width of its own, as it must be declared to be
    // hidden.
    return Column{column_width(sheet, c), hidden, hidden || sheet.column_widths.contains(c)};
  };
  int start = 1;
  Column run = column(1);
  for (int c = 2; c <= kLastColumn + 1; ++c) {
    // The column past the last is a sentinel that is not set, so it differs from any run that is
    // set and closes it.
    const Column next = c <= kLastColumn ? column(c) : Column{0, false, false};
    if (next == run)
      continue;
    if (run.set) {
      lxw_row_col_options options{};
      options.hidden = run.hidden;
      // The run covers `start` to c - 1, counted from 1, and the library counts from 0. If columns
      // 1 to 3 are alike and 4 differs, the call at c = 4 names 0 to 2.
      worksheet_set_column_opt(ws, start - 1, c - 2, run.width, nullptr, &options);
    }
    start = c;
    run = next;
  }
}

void XlsxStream::Writer::write_cell(lxw_worksheet* ws, int row, const ReadyCell& cell, const QByteArray& text)
{
  const lxw_row_t r = row - 1;
  const lxw_col_t c = cell.column - 1;
  lxw_format* f = format(cell.style);
  switch (cell.kind) {
  case ReadyCell::Kind::Number: worksheet_write_number(ws, r, c, cell.number, f); break;
  case ReadyCell::Kind::Text: worksheet_write_string(ws, r, c, text.constData() + cell.text, f); break;
  case ReadyCell::Kind::Formula: worksheet_write_formula(ws, r, c, text.constData() + cell.text, f); break;
  case ReadyCell::Kind::Blank: worksheet_write_blank(ws, r, c, f); break;
  }
}

void XlsxStream::Writer::add_sheet(const QString& sheet_name, int hide_rows_from)
{
  const QByteArray name = sheet_name.toUtf8();
  // The library's check also turns down names that are too long, hold forbidden characters or are
  // already taken. Such a sheet gets the library's default name rather than being lost, which
  // would shift the index of every later sheet.
  const bool valid = workbook_validate_sheet_name(wb_, name.constData()) == LXW_NO_ERROR;
  lxw_worksheet* ws = workbook_add_worksheet(wb_, valid ? name.constData() : nullptr);
  if (hide_rows_from > 0)
    worksheet_set_default_row(ws, kDefaultRowHeight, LXW_TRUE); // rows never written are hidden
  sheets_ << ws;
}

void XlsxStream::Writer::write(const Step& step)
{
  // Sheets and styles come before the rows, which refer to both by index.
  for (qsizetype i = 0; i < step.new_sheets.size(); ++i)
    add_sheet(step.new_sheets[i], step.new_sheets_hiding_rows[i]);
  styles_ << step.new_styles;
  lxw_worksheet* ws = sheets_[step.index];
  const int hide_rows_from = step.hide_rows_from;
  QHash<int, QList<CellRange>> merges_ending;
  for (const MergedArea& m : step.merges)
    merges_ending[m.area.last.row] << m.area;
  for (int i = 0; i < static_cast<int>(step.rows.size()); ++i) {
    const int r = step.first_row + i;
    const ReadyRow& row = step.rows[static_cast<size_t>(i)];
    const bool hidden = hide_rows_from > 0 && r >= hide_rows_from;
    // Where rows are hidden from some row on, the sheet's default is hidden, so the visible rows
    // must be declared too. With hide_rows_from 10, row 9 is set as not hidden and row 10 as
    // hidden.
    if (hidden || row.height > 0 || hide_rows_from > 0) {
      lxw_row_col_options options{};
      options.hidden = hidden;
      worksheet_set_row_opt(ws, r - 1, row.height > 0 ? row.height : kDefaultRowHeight, nullptr, &options);
    }
    for (qsizetype k = row.first; k < row.end; ++k)
      write_cell(ws, r, step.cells[static_cast<size_t>(k)], step.text);
    // Rows are streamed in order, and declaring a merged area blanks its cells: it is declared
    // on its last row once that row has begun (so rows above are out of reach), and the cells it
    // blanked on this row are written again. Its value stands in its first cell.
    const auto ending = merges_ending.constFind(r);
    if (ending == merges_ending.cend())
      continue;
    if (row.width == 0)
      worksheet_write_blank(ws, r - 1, ending->first().first.column - 1, format(0));
    for (const MergedArea& m : step.merges) {
      if (m.area.last.row != r)
        continue;
      worksheet_merge_range(ws, m.area.first.row - 1, m.area.first.column - 1, m.area.last.row - 1,
                            m.area.last.column - 1, "", format(m.style));
      // For A1:C3 this happens on row 3: the cells A3 to C3 are written again, while A1 keeps the
      // value that was written with row 1.
      for (qsizetype k = row.first; k < row.end; ++k) {
        const ReadyCell& cell = step.cells[static_cast<size_t>(k)];
        if (cell.column >= m.area.first.column && cell.column <= m.area.last.column)
          write_cell(ws, r, cell, step.text);
      }
    }
  }
}

void XlsxStream::Writer::write_rules(lxw_worksheet* ws, const Sheet& sheet)
{
  static const QHash<int, uint8_t> criteria = {
    {3, LXW_CONDITIONAL_CRITERIA_EQUAL_TO},     {4, LXW_CONDITIONAL_CRITERIA_NOT_EQUAL_TO},
    {5, LXW_CONDITIONAL_CRITERIA_GREATER_THAN}, {6, LXW_CONDITIONAL_CRITERIA_LESS_THAN},
    {7, LXW_CONDITIONAL_CRITERIA_GREATER_THAN_OR_EQUAL_TO},
    {8, LXW_CONDITIONAL_CRITERIA_LESS_THAN_OR_EQUAL_TO},
  };
  for (const ConditionalRule& rule : sheet.rules) {
    // A rule whose operator has no counterpart in the table is passed over.
    if (!criteria.contains(rule.op))
      continue;
    // One format, made at the first rule, serves the rules of all sheets.
    if (!rule_format_) {
      rule_format_ = workbook_add_format(wb_);
      format_set_bold(rule_format_);
      format_set_border(rule_format_, LXW_BORDER_THIN);
      format_set_bg_color(rule_format_, 0xFF0000);
    }
    // Held in a variable because the library is given only a pointer to its bytes, which must last
    // until the call below.
    QByteArray formula = rule.formula.toUtf8();
    lxw_conditional_format cf{};
    cf.type = LXW_CONDITIONAL_TYPE_CELL;
    cf.criteria = criteria.value(rule.op);
    cf.value_string = formula.data();
    cf.format = rule_format_;
    worksheet_conditional_format_range(ws, rule.range.first.row - 1, rule.range.first.column - 1,
                                       rule.range.last.row - 1, rule.range.last.column - 1, &cf);
  }
}

// Scales each picture to fill its cell range, whatever its own proportions: 200 pixels wide over
// columns of 100 pixels in all gives an x_scale of 0.5.
void XlsxStream::Writer::write_images(lxw_worksheet* ws, const Sheet& sheet)
{
  for (const SheetImage& image : sheet.images) {
    const auto size = picture_size(image.file);
    // A size of zero would also make the divisions below meaningless.
    if (!size || size->width <= 0 || size->height <= 0)
      continue; // a picture that cannot be read leaves no picture
    double width = 0;
    double height = 0;
    for (int c = image.range.first.column; c <= image.range.last.column; ++c)
      width += column_pixels(column_width(sheet, c));
    for (int r = image.range.first.row; r <= image.range.last.row; ++r) {
      const double row_height = sheet.row_height(r);
      // A row without a height of its own counts with the default height, the same one write()
      // falls back on.
      height += row_pixels(row_height > 0 ? row_height : kDefaultRowHeight);
    }
    lxw_image_options options{};
    options.x_scale = width / size->width;
    options.y_scale = height / size->height;
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    worksheet_insert_image_opt(ws, image.range.first.row - 1, image.range.first.column - 1,
                               image.file.toUtf8().constData(), &options);
  }
}

// Must run after the writing thread has been joined, as it uses the same sheets and the same
// library workbook without a lock.
void XlsxStream::Writer::finish(const Workbook& book)
{
  // Sheets that never received rows are still unknown to the library; they are added now, in
  // order, so that sheets_[i] matches book.sheets[i].
  while (sheets_.size() < book.sheets.size())
    add_sheet(book.sheets[sheets_.size()].name, book.sheets[sheets_.size()].hide_rows_from);
  for (int i = 0; i < book.sheets.size(); ++i) {
    const Sheet& sheet = book.sheets[i];
    lxw_worksheet* ws = sheets_[i];
    write_columns(ws, sheet);
    write_rules(ws, sheet);
    write_images(ws, sheet);
    if (sheet.is_protected)
      worksheet_protect(ws, sheet.password.isEmpty() ? nullptr : sheet.password.toUtf8().constData(), nullptr);
  }
}

namespace {

// The bytes 01 2C give 300. The caller checks that they lie within `b`; the cast keeps bytes from
// 0x80 up from turning negative. At most four bytes fit the result.
quint32 big_endian(const QByteArray& b, int at, int bytes)
{
  quint32 v = 0;
  for (int i = 0; i < bytes; ++i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The same from the last byte down: 2C 01 gives 300.
quint32 little_endian(const QByteArray& b, int at, int bytes)
{
  quint32 v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::optional<PictureSize> png_size(const QByteArray& b)
{
  // The signature takes 8 bytes and the header chunk's length and type 8 more, so width and height
  // stand at 16 and 20, and 24 bytes are enough for both.
  if (b.size() < 24 || !b.startsWith("\x89PNG\r\n\x1a\n"))
    return std::nullopt;
  PictureSize size{double(big_endian(b, 16, 4)), double(big_endian(b, 20, 4))};
  // pHYs: pixels per metre; the picture is shown at its own resolution.
  const qsizetype phys = b.indexOf("pHYs");
  // After the four letters come x, y and a unit byte, where 1 means the metre; with another unit
  // only the ratio is known and the pixel size stands.
  if (phys >= 0 && phys + 13 <= b.size() && b[phys + 12] == 1) {
    // Metres per inch turn this into dots per inch. 11811 per metre is about 300, so a picture 600
    // pixels wide counts as 192.
    const double x = big_endian(b, int(phys) + 4, 4) * 0.0254;
    const double y = big_endian(b, int(phys) + 8, 4) * 0.0254;
    if (x > 0 && y > 0) {
      size.width *= 96 / x;
      size.height *= 96 / y;
    }
  }
  return size;
}

std::optional<PictureSize> jpeg_size(const QByteArray& b)
{
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
    return std::nullopt;
  // A file that states no density keeps its pixel size, as the factor 96 / 96 is 1.
  double x_dpi = 96;
  double y_dpi = 96;
  int at = 2;
  // Walks from segment to segment up to the frame header; the bound keeps its height and width, at
  // offsets 5 to 8, within the bytes read.
  while (at + 9 < b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF)
      return std::nullopt;
    const int marker = static_cast<unsigned char>(b[at + 1]);
    const int length = static_cast<int>(big_endian(b, at + 2, 2));
    // The zero byte after the letters is part of the identifier, hence the length of 5. Unit 1 is
    // dots per inch and 2 dots per centimetre, so 118 becomes about 300.
    if (marker == 0xE0 && at + 18 <= b.size() && b.mid(at + 4, 5) == QByteArray("JFIF", 5)) {
      const int units = static_cast<unsigned char>(b[at + 11]);
      const double x = big_endian(b, at + 12, 2);
      const double y = big_endian(b, at + 14, 2);
      if (units == 1 && x > 0 && y > 0)
        x_dpi = x, y_dpi = y;
      else if (units == 2 && x > 0 && y > 0)
        x_dpi = x * 2.54, y_dpi = y * 2.54;
    }
    // The frame headers lie in C0 to CF, but C4, C8 and CC in that range are not frames.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    // The height stands before the width.
    if (frame)
      return PictureSize{big_endian(b, at + 7, 2) * 96 / x_dpi, big_endian(b, at + 5, 2) * 96 / y_dpi};
    // The length counts its own two bytes but not the two of the marker: a segment at 2 with
    // length 16 is followed by one at 20.
    at += 2 + length;
  }
  return std::nullopt;
}

} // namespace

std::optional<PictureSize> picture_size(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  // The first 64 KiB are all the readers below get; a JPEG whose frame header is not among them
  // yields no size.
  const QByteArray head = file.read(1 << 16);
  if (const auto png = png_size(head))
    return png;
  if (const auto jpeg = jpeg_size(head))
    return jpeg;
  // A BMP stores its height as a negative number when its rows run from the top down, hence the
  // signed reading and qAbs.
  if (head.size() >= 26 && head.startsWith("BM"))
    return PictureSize{double(little_endian(head, 18, 4)), double(qAbs(qint32(little_endian(head, 22, 4))))};
  if (head.size() >= 10 && (head.startsWith("GIF87a") || head.startsWith("GIF89a")))
    return PictureSize{double(little_endian(head, 6, 2)), double(little_endian(head, 8, 2))};
  return std::nullopt;
}

// A width of 8.43 gives 64 pixels and one of 0.5 gives 6. The two formulas meet at width 1, where
// both give 12.
int column_pixels(double width)
{
  return width < 1 ? static_cast<int>(std::lround(width * 12)) : static_cast<int>(std::lround(width * 7 + 5));
}

// 96 pixels and 72 points to the inch make the factor 4/3: 15 points are 20 pixels.
int row_pixels(double height_points)
{
  return static_cast<int>(std::lround(height_points * 4.0 / 3.0));
}

XlsxStream::XlsxStream(const QString& path, bool read_only_recommended) : document_(std::make_unique<DocumentFile>(path))
{
  // The library writes the staging file of the document by its name.
  const QByteArray file = document_->staging_path().toUtf8();
  // On either failure writer_ stays null, which rows() and finish() take as the sign that there is
  // nothing to write to.
  if (file.isEmpty()) {
    error_ = document_->reason();
    return;
  }
  lxw_workbook_options options{};
  // The library then keeps only the current row in memory, so rows must come in ascending order
  // and cannot be changed once a later one has begun.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
  if (!wb) {
    error_ = QStringLiteral("cannot create the workbook");
    return;
  }
  if (read_only_recommended)
    workbook_read_only_recommended(wb);
  // Set before the thread starts, as write_steps() uses it without checking.
  writer_ = std::make_unique<Writer>(wb);
  // The rows are written on a thread of their own while the layout goes on with the next ones.
  thread_ = std::thread([this] { write_steps(); });
}

XlsxStream::~XlsxStream()
{
  // The thread must have ended before the workbook it writes to is closed.
  stop_writing();
  if (writer_) // never finished: the staging file goes with the document
    workbook_close(writer_->workbook());
}

void XlsxStream::write_steps()
{
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !steps_.empty() || stopping_; });
    // The wait ended with nothing queued, so stopping_ is set. Steps still queued at a stop are
    // written first.
    if (steps_.empty())
      return;
    const Step step = std::move(steps_.front());
    // The lock is not held during the slow work, so that rows() can queue further steps meanwhile.
    lock.unlock();
    writer_->write(step);
    lock.lock();
    steps_.pop_front(); // only now, so that the queue's length bounds the rows held
    changed_.notify_all();
  }
}

// Both finish() and the destructor call this; the second call finds the thread already joined and
// returns.
void XlsxStream::stop_writing()
{
  if (!thread_.joinable())
    return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that the change cannot slip in between the thread's check and its
    // sleep and leave the join waiting for ever.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void XlsxStream::rows(const Workbook& book, int index, int first_row, std::vector<SheetRow> rows,
                      const QList<MergedArea>& merges)
{
  if (!writer_)
    return;
  Step step;
  step.index = index;
  step.first_row = first_row;
  step.hide_rows_from = book.sheets[index].hide_rows_from;
  step.add(rows);
  step.merges = merges;
  // Also sends the sheets skipped on the way: with 1 sent and index 3, the sheets 1, 2 and 3 go
  // along.
  for (; sheets_sent_ <= index; ++sheets_sent_) {
    step.new_sheets << book.sheets[sheets_sent_].name;
    step.new_sheets_hiding_rows << book.sheets[sheets_sent_].hide_rows_from;
  }
  // Copied into the step because the layout may add styles to the book while the thread writes.
  for (; styles_sent_ < book.styles.size(); ++styles_sent_)
    step.new_styles << book.styles.at(static_cast<quint32>(styles_sent_));
  std::unique_lock lock(mutex_);
  // Holds the layout back while four steps, the one being written included, are in the queue.
  changed_.wait(lock, [this] { return steps_.size() < kMostStepsQueued; });
  steps_.push_back(std::move(step));
  changed_.notify_all();
}

bool XlsxStream::finish(const Workbook& book)
{
  stop_writing();
  if (!writer_)
    return false;
  writer_->finish(book);
  const lxw_error result = workbook_close(writer_->workbook());
  // Closing frees the library's workbook even when it fails, so the Writer goes at once and the
  // destructor does not close it again.
  writer_.reset();
  if (result != LXW_NO_ERROR) {
    error_ = QString::fromUtf8(lxw_strerror(result));
    return false;
  }
  // Reached only after a close without error, so a failed file never takes the document's name.
  if (!document_->commit()) {
    error_ = document_->reason();
    return false;
  }
  return true;
}

bool write_xlsx(const Workbook& book, const QString& path, QString* error)
{
  XlsxStream stream(path, book.read_only_recommended);
  for (int i = 0; i < book.sheets.size(); ++i) {
    const Sheet& sheet = book.sheets[i];
    const QList<MergedArea> merges = sheet.merged_areas_ending(1, std::numeric_limits<int>::max());
    int last_row = sheet.row_count();
    for (const MergedArea& m : merges)
      last_row = std::max(last_row, m.area.last.row);
    // The rows before the first hidden one must be written even when empty, or the sheet's default
    // would hide them. With 4 rows and hide_rows_from 10, nine rows are sent.
    if (sheet.hide_rows_from > 0)
      last_row = std::max(last_row, sheet.hide_rows_from - 1);
    std::vector<SheetRow> rows(static_cast<size_t>(last_row));
    for (int r = 1; r <= sheet.row_count(); ++r)
      rows[static_cast<size_t>(r - 1)] = *sheet.find_row(r);
    stream.rows(book, i, 1, std::move(rows), merges);
  }
  const bool written = stream.finish(book);
  if (!written && error)
    *error = stream.error();
  return written;
}
