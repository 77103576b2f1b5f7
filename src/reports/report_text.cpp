/*
 * Converts report lines between their tagged text form and the typed model, in both directions.
 * Reading takes out the font command, then tries command tags, banner tags, tagged rows and
 * heading tags in turn; whatever matches none of them becomes a data row. Writing switches on the
 * line's kind, joins tag and cells, and replaces characters in cell text that would split the line
 * or pass for a font command. A Markup value picks which marks are read or written in cells, so
 * both directions must treat it alike. The only shared data are constant tables, so calls do not
 * affect one another.
 */
#include "reports/report_text.h"

#include "common/value_format.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace {

using namespace Qt::StringLiterals;

constexpr QStringView kFormulaMark = u"=FORMULA";
constexpr QStringView kHyperlink = u"=HYPERLINK";
// Takes the place of a separator inside cell text when a line is written. Reading does not turn it
// back.
constexpr QChar kBrokenBar = QChar(0x00A6);

struct CommandTag {
  QStringView tag;
  SheetCommandKind kind;
};
// The array size must equal the number of entries: a spare entry would hold an empty tag, which
// every line starts with, and parse_report_line would then take ordinary rows for commands. Tags
// match in this exact case.
constexpr std::array<CommandTag, 12> kCommandTags = {{
  {u"<NEW SHEET>", SheetCommandKind::NewSheet}, {u"<GRID>", SheetCommandKind::Grid},
  {u"<PROTECT>", SheetCommandKind::Protect},    {u"<LOCK>", SheetCommandKind::Lock},
  {u"<UNLOCK>", SheetCommandKind::Unlock},      {u"<IMAGE>", SheetCommandKind::Image},
  {u"<HIDECOL>", SheetCommandKind::HideColumns}, {u"<HIDEROW>", SheetCommandKind::HideRows},
  {u"<BORDER>", SheetCommandKind::Border},      {u"<LINEV>", SheetCommandKind::LineV},
  {u"<LINEH>", SheetCommandKind::LineH},        {u"<MERGE>", SheetCommandKind::Merge},
}};

QStringView command_tag(SheetCommandKind kind)
{
  for (const CommandTag& c : kCommandTags)
    if (c.kind == kind)
      return c.tag;
  return {};
}

// The position in this array is the BannerKind value, which both reading and writing cast to and
// from, so the order must follow that enum. Each tag has four characters, because the banner text
// is taken from position 4.
constexpr std::array<QStringView, 4> kBannerTags = {u"<CS>", u"<CH>", u"<CA>", u"<RI>"};

bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }

// The text of a range as the commands write it: "B4..D9".
QString range_text(const CellRange& r)
{
  return cell_address_text(r.first) + u".."_s + cell_address_text(r.last);
}

// The leading whole number of a text, the rest ignored (0 when there is none).
// Digits as a whole number; a number past the largest int counts as the largest, so that a
// typed count too long to hold is still a large count rather than none.
int digits_value(QStringView digits)
{
  if (digits.isEmpty())
    return 0;
  // Callers pass digits only, so a failed conversion means the number is too long even for 64
  // bits. "3000000000" converts, but does not fit an int and gives 2147483647 as well.
  bool ok = false;
  const qlonglong n = digits.toLongLong(&ok);
  return ok && n < std::numeric_limits<int>::max() ? static_cast<int>(n) : std::numeric_limits<int>::max();
}

int leading_int(QStringView text)
{
  text = text.trimmed();
  // A sign is not a digit: "3 x" gives 3, while "-3" gives 0.
  qsizetype i = 0;
  while (i < text.size() && is_digit(text[i]))
    ++i;
  return digits_value(text.left(i));
}

// "B4..D9" up to an optional ":": the range of a command.
std::optional<CellRange> command_range(QStringView argument)
{
  // The part after the colon has to go first, because parse_cell_address accepts nothing behind
  // the row digits. "B4..D9:BOX" is read as "B4..D9".
  const qsizetype colon = argument.indexOf(u':');
  return parse_cell_range(colon >= 0 ? argument.left(colon) : argument);
}

SheetCommand parse_command(SheetCommandKind kind, QStringView line, QStringView argument)
{
  SheetCommand c;
  c.kind = kind;
  // A range that cannot be read leaves the zero addresses in place and marks the command invalid.
  auto take_range = [&](QStringView text) {
    if (const auto r = command_range(text))
      c.range = *r;
    else
      c.valid = false;
  };
  switch (kind) {
  case SheetCommandKind::NewSheet: {
    // "<NEW SHEET>3,North East" gives banner_columns 3 and the name "NorthEast". With nothing
    // before the comma banner_columns stays unset, which is not the same as 0.
    const qsizetype comma = argument.indexOf(u',');
    if (comma < 0) {
      c.name = line.toString(); // no comma: the whole line names the sheet
    } else {
      if (comma > 0)
        c.banner_columns = leading_int(argument.left(comma));
      c.name = argument.mid(comma + 1).toString();
    }
    c.name.remove(u' ');
    break;
  }
  case SheetCommandKind::Grid:
    take_range(argument);
    c.white = line.contains(u"FALSE");
    break;
  case SheetCommandKind::Protect:
    break;
  case SheetCommandKind::Lock:
  case SheetCommandKind::Unlock:
    take_range(argument);
    break;
  case SheetCommandKind::Image: {
    // "logo.png>>B2..D5" splits at the first ">>" into the file and the range; without the arrows
    // there is no telling where the file name ends.
    const qsizetype arrows = argument.indexOf(u">>");
    if (arrows < 0) {
      c.valid = false;
      break;
    }
    c.file = argument.left(arrows).trimmed().toString();
    take_range(argument.mid(arrows + 2));
    break;
  }
  case SheetCommandKind::HideColumns: {
    const qsizetype colon = argument.indexOf(u':');
    c.first_column = column_number(colon >= 0 ? argument.left(colon) : argument);
    if (colon >= 0)
      c.last_column = column_number(argument.mid(colon + 1));
    // "C:F" gives 3 and 6, and "C" alone gives 3 and 0. With a colon the second column must be
    // readable and not left of the first, so "C:" and "F:C" are invalid.
    c.valid = c.first_column > 0 && (colon < 0 || c.last_column >= c.first_column);
    break;
  }
  case SheetCommandKind::HideRows:
    // Only the row is kept, but the column letters must be there for the address to parse: "A5"
    // gives row 5, "5" is invalid.
    if (const auto a = parse_cell_address(argument))
      c.first_row = a->row;
    else
      c.valid = false;
    break;
  case SheetCommandKind::Border: {
    take_range(argument);
    // Searching the whole line finds the colon of the argument, since the tag itself has none. A
    // missing or unknown mode means all lines.
    const qsizetype colon = line.indexOf(u':');
    const QStringView mode = colon >= 0 ? line.mid(colon + 1).trimmed() : QStringView();
    c.border = mode == u"NONE" ? BorderMode::None : mode == u"BOX" ? BorderMode::Box : BorderMode::All;
    break;
  }
  case SheetCommandKind::LineV:
    // Entries that are not column letters are skipped: "B,?,D" gives columns 2 and 4. The command
    // is invalid only when no column remains.
    for (const QStringView letters : argument.split(u',')) {
      const int column = column_number(letters);
      if (column > 0)
        c.columns << column;
    }
    c.valid = !c.columns.isEmpty();
    break;
  case SheetCommandKind::LineH: {
    const qsizetype dots = argument.indexOf(u"..");
    c.first_column = dots >= 0 ? column_number(argument.left(dots)) : 0;
    c.last_column = dots >= 0 ? column_number(argument.mid(dots + 2)) : 0;
    c.valid = c.first_column > 0 && c.last_column > 0;
    break;
  }
  case SheetCommandKind::Merge: {
    // The comma tells the two forms apart. "B,3" sets first_column 2 and merge_columns 3 and
    // leaves the range empty; "B4..D9" sets only the range.
    const qsizetype comma = argument.indexOf(u',');
    if (comma >= 0) {
      c.first_column = column_number(argument.left(comma));
      c.merge_columns = leading_int(argument.mid(comma + 1));
      c.valid = c.first_column > 0;
    } else {
      take_range(argument);
    }
    break;
  }
  }
  return c;
}

QString format_command(const SheetCommand& c)
{
  // The fields must be filled in for the command's kind: `valid` is not looked at here.
  QString text = command_tag(c.kind).toString();
  switch (c.kind) {
  case SheetCommandKind::NewSheet:
    if (c.banner_columns)
      text += QString::number(*c.banner_columns);
    return text + u',' + QString(c.name).remove(u' ');
  case SheetCommandKind::Grid:
    return text + range_text(c.range) + (c.white ? u":FALSE"_s : QString());
  case SheetCommandKind::Protect:
    return text;
  case SheetCommandKind::Lock:
  case SheetCommandKind::Unlock:
    return text + range_text(c.range);
  case SheetCommandKind::Image:
    return text + c.file + u">>"_s + range_text(c.range);
  case SheetCommandKind::HideColumns:
    return text + column_name(c.first_column) + (c.last_column > 0 ? u':' + column_name(c.last_column) : QString());
  case SheetCommandKind::HideRows:
    // The row needs some column letter to be read back as an address, so column 1 is used: row 5
    // becomes "A5".
    return text + cell_address_text({c.first_row, 1});
  case SheetCommandKind::Border: {
    const QString mode = c.border == BorderMode::None ? u"NONE"_s : c.border == BorderMode::Box ? u"BOX"_s : u"ALL"_s;
    return text + range_text(c.range) + u':' + mode;
  }
  case SheetCommandKind::LineV: {
    QStringList letters;
    for (const int column : c.columns)
      letters << column_name(column);
    return text + letters.join(u',');
  }
  case SheetCommandKind::LineH:
    return text + column_name(c.first_column) + u".."_s + column_name(c.last_column);
  case SheetCommandKind::Merge:
    // first_column chooses the form, so a merge over a range must leave it at 0.
    if (c.first_column > 0)
      return text + column_name(c.first_column) + u',' + QString::number(c.merge_columns);
    return text + range_text(c.range);
  }
  return text;
}

// The cells of a line's body: a separator after the last cell only ends it, but counts as one
// more cell in `width`.
QList<QStringView> split_cells(QStringView body, QStringView separator, int* width = nullptr)
{
  // The width is taken before the empty end is dropped: "A|B|" gives two cells and width 3.
  QList<QStringView> parts = body.split(separator);
  if (width)
    *width = static_cast<int>(parts.size());
  // One empty cell at most is dropped, so "A||" keeps "A" and an empty cell. An empty body still
  // gives one empty cell, so the list is never empty.
  if (parts.size() > 1 && parts.last().trimmed().isEmpty())
    parts.removeLast();
  for (QStringView& p : parts)
    p = p.trimmed();
  return parts;
}

// "Text^3": the text before "^" and the columns it spans; nullopt without such a mark.
std::optional<std::pair<QStringView, int>> span_mark(QStringView cell)
{
  // The last "^" counts, so "a^b^3" gives the text "a^b" and span 3. A "^" with nothing or a
  // non-digit behind it is plain text.
  const qsizetype caret = cell.lastIndexOf(u'^');
  if (caret < 0 || caret + 1 >= cell.size())
    return std::nullopt;
  for (const QChar c : cell.mid(caret + 1))
    if (!is_digit(c))
      return std::nullopt;
  return std::pair{cell.left(caret), std::max(1, digits_value(cell.mid(caret + 1)))};
}

// "Code!2": for every cell but the last a "!" anywhere marks it; the last cell only when it ends
// in a digit 1 to 9, so that a trailing "!" of a caption is shown as typed.
qsizetype merge_mark(QStringView cell, bool last)
{
  const qsizetype bang = cell.indexOf(u'!');
  if (bang < 0)
    return -1;
  if (last && !(cell.size() > 0 && cell.back() >= u'1' && cell.back() <= u'9'))
    return -1;
  return bang;
}

// Selects the marks that are read: Header knows "!", "^" and a last "=HYPERLINK"; Remark knows
// these and "=FORMULA"; Totals knows "=FORMULA" alone; Plain takes the text as it is.
enum class Markup { Header, Remark, Totals, Plain };

// Rows whose tag is followed by cells with the mark-up of their kind.
struct TaggedRow {
  QStringView tag;
  ReportLineKind kind;
  Markup markup;
};
// Each tag must have four characters, because parse_report_line takes the cells from position 4. A
// kind may appear once only, as format_report_line finds its tag by kind.
constexpr std::array<TaggedRow, 5> kTaggedRows = {{
  {u"<RH>", ReportLineKind::Header, Markup::Header},
  {u"<RP>", ReportLineKind::Remark, Markup::Remark},
  {u"<ST>", ReportLineKind::SubTotal, Markup::Totals},
  {u"<GT>", ReportLineKind::GrandTotal, Markup::Totals},
  {u"<DA>", ReportLineKind::Data, Markup::Totals},
}};

QList<ReportCell> read_cells(QStringView body, QStringView separator, Markup markup, int* width = nullptr)
{
  const QList<QStringView> parts = split_cells(body, separator, width);
  QList<ReportCell> cells;
  cells.reserve(parts.size());
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QStringView part = parts[i];
    const bool last = i == parts.size() - 1;
    ReportCell cell;
    if (markup == Markup::Plain) {
      cell.text = part.toString();
    } else if (markup != Markup::Header && part.startsWith(kFormulaMark)) {
      // Formulas are taken out before the other marks are looked for, so a "^" or "!" inside one,
      // as in "=FORMULA=B2^2", stays part of it.
      cell.text = part.mid(kFormulaMark.size()).toString();
      cell.formula = true;
    } else if (markup == Markup::Totals) {
      cell.text = part.toString();
    } else if (last && part.startsWith(kHyperlink)) {
      // Here the mark is itself the start of the formula, so nothing is cut off.
      cell.text = part.toString();
      cell.formula = true;
    } else if (const qsizetype bang = merge_mark(part, last); bang >= 0) {
      cell.text = part.left(bang).toString();
      cell.merge_up = markup == Markup::Header;
    } else if (const auto span = span_mark(part)) {
      cell.text = span->first.toString();
      cell.span = span->second;
    } else {
      cell.text = part.toString();
    }
    cells << std::move(cell);
  }
  return cells;
}

std::optional<FontSpec> take_font_spec(QString& line)
{
  const qsizetype start = line.indexOf(u"[FN:");
  if (start < 0)
    return std::nullopt;
  // Without a closing bracket the text stays in the line and is shown as typed.
  const qsizetype close = line.indexOf(u']', start);
  if (close < 0)
    return std::nullopt;
  const QString font_text = line.mid(start + 4, close - start - 4);
  // Removed before the size is checked, so that a font command without a size does not end up in a
  // cell. "A|B[FN:Arial;8]" leaves "A|B" with Arial and 8.
  line.remove(start, close - start + 1);
  const qsizetype semicolon = font_text.indexOf(u';');
  if (semicolon < 0)
    return std::nullopt; // a font without a size changes nothing
  FontSpec font;
  font.name = font_text.left(semicolon).trimmed();
  bool ok = false;
  // The C locale keeps "8.5" readable on machines that write a decimal comma.
  const double size = QLocale::c().toDouble(font_text.mid(semicolon + 1).trimmed(), &ok);
  font.size = ok && size > 0 ? size : 10;
  return font;
}

// "<H1>", "<m12>", "<MT>": a heading tag of `length` characters, with its family and level.
bool read_heading_tag(QStringView line, ReportLine& out, qsizetype* length)
{
  if (line.size() < 4 || line[0] != u'<')
    return false;
  const QChar family = line[1].toUpper();
  if (family != u'H' && family != u'M')
    return false;
  if (family == u'M' && line[2].toUpper() == u'T' && line[3] == u'>') {
    out.family = HeadingFamily::MainTitle;
    out.level = out.last_cell_level = 0;
    *length = 4;
    return true;
  }
  // One or two digits are allowed, so "<H123>" is no heading. "<M12>" gives level 12 and
  // last_cell_level 1; "<H5>" gives 5 for both. `out` is changed only once the whole tag has
  // matched.
  qsizetype end = 2;
  while (end < line.size() && end < 4 && is_digit(line[end]))
    ++end;
  if (end == 2 || end >= line.size() || line[end] != u'>')
    return false;
  out.family = family == u'H' ? HeadingFamily::Green : HeadingFamily::YellowGreen;
  out.level = line.mid(2, end - 2).toInt();
  out.last_cell_level = line.mid(2, 1).toInt();
  *length = end + 1;
  return true;
}

QString sanitized(const QString& text, QStringView separator)
{
  // Most cells hold nothing to replace and go as they are.
  const QChar first = separator.isEmpty() ? QChar(u'\n') : separator.front();
  if (std::none_of(text.cbegin(), text.cend(),
                   [first](QChar c) { return c == first || c == u'\r' || c == u'\n' || c == u'['; }))
    return text;
  QString t = text;
  if (!separator.isEmpty())
    t.replace(separator.toString(), QString(kBrokenBar));
  // CR LF goes first so that it becomes one blank instead of two.
  t.replace(u"\r\n"_s, u" "_s);
  t.replace(u'\r', u' ');
  t.replace(u'\n', u' ');
  // take_font_spec searches the whole line, so this text inside a cell would otherwise be cut out
  // and read as a font.
  t.replace(u"[FN:"_s, u"(FN:"_s);
  return t;
}

QString format_cell(const ReportCell& cell, QStringView separator, Markup markup)
{
  QString text = sanitized(cell.text, separator);
  // Header lines are read without "=FORMULA", so the mark would show up there as text.
  if (cell.formula)
    return markup == Markup::Header ? text : kFormulaMark.toString() + text;
  // A cell can carry one mark, and merging upwards wins over a span. The digit is needed because
  // merge_mark ignores a "!" in the last cell unless the cell ends in 1 to 9.
  if (markup == Markup::Header && cell.merge_up)
    return text + u"!2"_s;
  if ((markup == Markup::Header || markup == Markup::Remark) && cell.span > 1)
    return text + u'^' + QString::number(cell.span);
  return text;
}

QString format_cells(const QList<ReportCell>& cells, QStringView separator, Markup markup)
{
  QString text;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (i > 0)
      text += separator;
    text += format_cell(cells[i], separator, markup);
  }
  return text;
}

QString heading_tag(const ReportLine& line)
{
  if (line.family == HeadingFamily::MainTitle)
    return u"<MT>"_s;
  return (line.family == HeadingFamily::Green ? u"<H"_s : u"<M"_s) + QString::number(line.level) + u'>';
}

ReportLine with_cells(ReportLineKind kind, const QList<ReportCell>& cells)
{
  ReportLine line;
  line.kind = kind;
  line.cells = cells;
  // The same count split_cells reports for the written line, where an empty last cell becomes a
  // trailing separator.
  line.width = static_cast<int>(cells.size());
  return line;
}

// A leading "=" could be read as a formula and "<" as a tag. A leading apostrophe needs a second
// one because cell_value strips one.
bool needs_apostrophe(const QString& text)
{
  return text.startsWith(u'=') || text.startsWith(u'\'') || text.startsWith(u'<');
}

} // namespace

QString column_name(int column)
{
  QString name;
  while (column > 0) {
    // Letters run from 1 to 26 with no zero, hence the minus 1. For 28 the first pass gives "B"
    // and leaves 1, the second puts "A" in front: "AB".
    const int rest = (column - 1) % 26;
    name.prepend(QChar(u'A' + rest));
    column = (column - 1) / 26;
  }
  return name;
}

int column_number(QStringView letters)
{
  letters = letters.trimmed();
  if (letters.startsWith(u'$'))
    letters = letters.mid(1);
  // Three letters at most, so the result cannot exceed 18278 ("ZZZ").
  if (letters.isEmpty() || letters.size() > 3)
    return 0;
  int number = 0;
  for (const QChar c : letters) {
    const QChar u = c.toUpper();
    if (u < u'A' || u > u'Z')
      return 0;
    number = number * 26 + (u.unicode() - u'A' + 1);
  }
  return number;
}

std::optional<CellAddress> parse_cell_address(QStringView text)
{
  text = text.trimmed();
  qsizetype i = 0;
  if (i < text.size() && text[i] == u'$')
    ++i;
  const qsizetype letters_start = i;
  while (i < text.size() && text[i].isLetter())
    ++i;
  const int column = column_number(text.mid(letters_start, i - letters_start));
  if (i < text.size() && text[i] == u'$')
    ++i;
  // Everything after the column must be digits, and seven at most, which keeps toInt from
  // overflowing. "A0" is refused further down because rows start at 1.
  const QStringView digits = text.mid(i);
  if (column == 0 || digits.isEmpty() || digits.size() > 7)
    return std::nullopt;
  for (const QChar c : digits)
    if (!is_digit(c))
      return std::nullopt;
  const int row = digits.toInt();
  if (row < 1)
    return std::nullopt;
  return CellAddress{row, column};
}

std::optional<CellRange> parse_cell_range(QStringView text)
{
  const qsizetype dots = text.indexOf(u"..");
  if (dots < 0)
    return std::nullopt;
  const auto first = parse_cell_address(text.left(dots));
  const auto last = parse_cell_address(text.mid(dots + 2));
  if (!first || !last)
    return std::nullopt;
  return CellRange{*first, *last};
}

QString cell_address_text(const CellAddress& address)
{
  return column_name(address.column) + QString::number(address.row);
}

ReportCell ReportCell::value(const QString& typed)
{
  return {needs_apostrophe(typed) ? u'\'' + typed : typed};
}

ReportCell ReportCell::text_of(const QString& text)
{
  // "00123" becomes "'00123"; without the apostrophe cell_value would make it the number 123.
  return {needs_apostrophe(text) || reads_as_report_number(text) ? u'\'' + text : text};
}

ReportCell ReportCell::number(double value, int decimals)
{
  return {fixed_decimal_text(value, decimals)};
}

ReportCell ReportCell::formula_of(const QString& formula)
{
  ReportCell cell{formula};
  cell.formula = true;
  return cell;
}

ReportCell ReportCell::spanning(int columns) const
{
  ReportCell cell = *this;
  cell.span = std::max(1, columns);
  return cell;
}

ReportCell ReportCell::merged_up() const
{
  ReportCell cell = *this;
  cell.merge_up = true;
  return cell;
}

bool reads_as_report_number(QStringView text, double* number, int* decimals)
{
  text = text.trimmed();
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && (text[i] == u'+' || text[i] == u'-'))
    ++i;
  // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." and "-" are
  // not.
  qsizetype digits = 0;
  while (i < n && is_digit(text[i]))
    ++i, ++digits;
  int after_point = 0;
  if (i < n && text[i] == u'.') {
    ++i;
    while (i < n && is_digit(text[i]))
      ++i, ++digits, ++after_point;
  }
  if (digits == 0)
    return false;
  const qsizetype mantissa_end = i;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
      ++i;
    qsizetype exponent_digits = 0;
    while (i < n && is_digit(text[i]))
      ++i, ++exponent_digits;
    if (exponent_digits == 0)
      return false;
    // With an exponent the written decimals no longer describe the value, so "1.25e3" reports 0.
    after_point = 0;
  }
  // Anything left over, as in "12 kg" or "1,5", makes the whole text no number.
  if (i != n)
    return false;
  if (number) {
    // The text is plain ASCII by now; from_chars reads it without regard to the locale.
    QVarLengthArray<char, 64> buffer;
    // from_chars does not accept a leading "+", so it is left out.
    for (qsizetype k = text[0] == u'+' ? 1 : 0; k < n; ++k)
      if (!(k == mantissa_end - 1 && text[k] == u'.')) // "12." reads as 12
        buffer.append(static_cast<char>(text[k].unicode()));
    *number = 0;
    std::from_chars(buffer.data(), buffer.data() + buffer.size(), *number);
  }
  if (decimals)
    *decimals = after_point;
  return true;
}

bool is_negative_number(QStringView text)
{
  double v = 0;
  return reads_as_report_number(text, &v) && v < 0;
}

CellValue cell_value(const ReportCell& cell)
{
  CellValue v;
  if (cell.formula) {
    v.type = CellValue::Type::Formula;
    v.text = cell.text;
    return v;
  }
  if (cell.text.isEmpty())
    return v;
  // The apostrophe is tested before the number, so "'00123" stays the text "00123". Only one is
  // removed: "''x" shows as "'x".
  if (cell.text.startsWith(u'\'')) {
    v.type = CellValue::Type::Text;
    v.text = cell.text.mid(1);
  } else if (reads_as_report_number(cell.text, &v.number, &v.decimals)) {
    v.type = CellValue::Type::Number;
  } else {
    v.type = CellValue::Type::Text;
    v.text = cell.text;
  }
  return v;
}

QList<ReportCell> parse_header_cells(QStringView body, QStringView separator)
{
  return read_cells(body, separator, Markup::Header);
}

ReportLine parse_report_line(QStringView raw, QStringView separator)
{
  ReportLine line;
  line.text = raw.toString();
  // Must come before the view below is made, since it shortens the string the view points into. It
  // also lets a tag be recognised behind a leading font command.
  line.font = take_font_spec(line.text);
  const QStringView text = line.text;

  for (const CommandTag& c : kCommandTags) {
    if (text.startsWith(c.tag)) {
      line.kind = ReportLineKind::Command;
      line.command = parse_command(c.kind, text, text.mid(c.tag.size()));
      return line;
    }
  }
  for (size_t i = 0; i < kBannerTags.size(); ++i) {
    if (text.startsWith(kBannerTags[i])) {
      line.kind = ReportLineKind::Banner;
      line.banner = static_cast<BannerKind>(i);
      // A banner keeps its first cell only; text after a separator is dropped.
      line.cells = read_cells(text.mid(4), separator, Markup::Plain).mid(0, 1);
      line.width = 1;
      return line;
    }
  }
  for (const TaggedRow& s : kTaggedRows) {
    if (text.startsWith(s.tag)) {
      line.kind = s.kind;
      line.tagged = s.kind == ReportLineKind::Data;
      line.cells = read_cells(text.mid(4), separator, s.markup, &line.width);
      return line;
    }
  }
  // On success the heading's family and levels are already stored in the line, and `length` says
  // where its cells begin.
  if (qsizetype length = 0; read_heading_tag(text, line, &length)) {
    line.kind = ReportLineKind::Heading;
    line.cells = read_cells(text.mid(length), separator, Markup::Plain, &line.width);
    return line;
  }
  // Unknown tags end up here too, so "<XX>A|B" is a row whose first cell is "<XX>A".
  line.kind = ReportLineKind::Data;
  line.cells = read_cells(text, separator, Markup::Totals, &line.width);
  return line;
}

QString format_report_line(const ReportLine& line, QStringView separator)
{
  QString text;
  switch (line.kind) {
  case ReportLineKind::Command:
    text = format_command(line.command);
    break;
  case ReportLineKind::Banner:
    text = kBannerTags[static_cast<size_t>(line.banner)].toString()
           + (line.cells.isEmpty() ? QString() : sanitized(line.cells.first().text, separator));
    break;
  case ReportLineKind::Header:
  case ReportLineKind::Remark:
  case ReportLineKind::SubTotal:
  case ReportLineKind::GrandTotal:
    for (const TaggedRow& row : kTaggedRows)
      if (row.kind == line.kind)
        text = row.tag.toString() + format_cells(line.cells, separator, row.markup);
    break;
  case ReportLineKind::Heading:
    text = heading_tag(line) + format_cells(line.cells, separator, Markup::Plain);
    break;
  case ReportLineKind::Data: {
    text = format_cells(line.cells, separator, Markup::Totals);
    // Behind "<DA>" a first cell starting with "<" cannot be taken for a tag, so only untagged
    // rows need the apostrophe: "<b>x" is written as "'<b>x".
    if (line.tagged)
      text.prepend(u"<DA>"_s);
    else if (text.startsWith(u'<'))
      text.prepend(u'\''); // a first cell that could be read as a tag stays text
    break;
  }
  }
  if (line.font)
    text += u"[FN:"_s + line.font->name + u';' + QString::number(line.font->size) + u']';
  return text;
}

namespace report_line {

ReportLine banner(BannerKind kind, const QString& text)
{
  ReportLine line = with_cells(ReportLineKind::Banner, {ReportCell::value(text)});
  line.banner = kind;
  return line;
}

ReportLine header(const QList<ReportCell>& cells) { return with_cells(ReportLineKind::Header, cells); }

ReportLine heading(HeadingFamily family, int level, const QList<ReportCell>& cells)
{
  ReportLine line = with_cells(ReportLineKind::Heading, cells);
  line.family = family;
  line.level = family == HeadingFamily::MainTitle ? 0 : level;
  // Takes the first digit, as reading does: level 12 gives 1, level 5 gives 5.
  line.last_cell_level = line.level >= 10 ? line.level / 10 : line.level;
  return line;
}

ReportLine data(const QList<ReportCell>& cells) { return with_cells(ReportLineKind::Data, cells); }
ReportLine sub_total(const QList<ReportCell>& cells) { return with_cells(ReportLineKind::SubTotal, cells); }
ReportLine grand_total(const QList<ReportCell>& cells) { return with_cells(ReportLineKind::GrandTotal, cells); }
ReportLine remark(const QList<ReportCell>& cells) { return with_cells(ReportLineKind::Remark, cells); }

ReportLine command(const SheetCommand& command)
{
  ReportLine line;
  line.kind = ReportLineKind::Command;
  line.command = command;
  return line;
}

} // namespace report_line
