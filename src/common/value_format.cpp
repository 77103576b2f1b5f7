/*
 * Turns values into the fixed-width text cells of reports and offers the text, array and rounding
 * helpers around them. FORMAT_COLUMN tries a value as a number, then as a date, then as plain
 * text; numbers pass through number_text to fixed_decimal_text, which does the decimal rounding on
 * a string of digits. Several functions also change their arguments: FORMAT_COLUMN and PAD_FIELD
 * hand back the width they settled on, and ALIGN_TEXT, REPLACE_CHARS and PROPER_CASE alter the
 * caller's text.
 */
#include "common/value_format.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "db/recordset.h"
#include "common/texts.h"

#include <QRegularExpression>

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Halves of widths are rounded to the even neighbour (2.5 gives 2, 3.5 gives 4), which keeps the
// columns of the stored report layouts where they were designed.
int half_even(double x)
{
  // std::nearbyint follows the current floating-point rounding mode; halves go to the even
  // neighbour under the default one.
  return static_cast<int>(std::nearbyint(x));
}

QString blanks(int count)
{
  // A negative count gives no blanks, which zero_cell relies on when its mark is wider than half
  // the cell.
  return QString(std::max(count, 0), u' ');
}

bool is_blank(const Value& value)
{
  return value.isNull() || trim_blanks(value.toString()).isEmpty();
}

// The digits of a number written out in full, whole and fraction, in one buffer that holds the
// common amounts without taking memory.
using Digits = QVarLengthArray<char, 64>;

// Adds one to the last digit of a digit string, carrying leftwards; may grow it by one digit.
void increment_digits(Digits& digits)
{
  // "1299" becomes "1300" and stops at the 2; "999" runs off the left end as "000" and gets a 1 in
  // front.
  for (qsizetype i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The significant digits a number keeps exactly.
constexpr qsizetype kDigitsANumberKeeps = 15;

bool has_nonzero_digit(const char* first, const char* last)
{
  return std::any_of(first, last, [](char c) { return c >= '1' && c <= '9'; });
}

} // namespace

QString trim_blanks(const QString& text)
{
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == u' ')
    ++first;
  while (last > first && text[last - 1] == u' ')
    --last;
  return text.mid(first, last - first);
}

QString fixed_decimal_text(double value, int decimals, Rounding rule)
{
  if (!std::isfinite(value))
    return number_text(value);
  decimals = std::max(decimals, 0);
  // Fifteen significant digits, the number as the user sees it, then decimal rounding. Report
  // writers format every amount of every row here, so the digits are worked in one buffer.
  char sci[40];
  // For 1234.5 this writes "1.23450000000000e+03": one digit, the point, fourteen more digits and
  // the exponent. The sign is left out here and put back at the end.
  const char* const sci_end = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 14).ptr;
  const char* const e = std::find(static_cast<const char*>(sci), sci_end, 'e');
  char mantissa[15];
  mantissa[0] = sci[0];
  std::copy(static_cast<const char*>(sci) + 2, e, mantissa + 1); // after the decimal point
  const int mantissa_size = static_cast<int>(e - sci) - 1;
  int exponent = 0;
  // std::from_chars accepts a minus sign but no plus sign, so the plus is stepped over.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), sci_end, exponent);
  const int point = exponent + 1; // digits before the decimal point
  // The whole digits, then the fraction's.
  Digits digits;
  qsizetype whole_size = 0;
  if (value == 0) {
    digits.append('0');
    whole_size = 1;
  } else if (point <= 0) {
    // 0.05 has exponent -2 and point -1, so two zeros go before the mantissa: "005...", read as
    // 0.05 with one whole digit.
    digits.resize(1 - point);
    std::fill(digits.begin(), digits.end(), '0');
    digits.append(mantissa, mantissa_size);
    whole_size = 1;
  } else if (point >= mantissa_size) {
    digits.append(mantissa, mantissa_size);
    // 1e20 has 21 whole digits but a mantissa of 15, so six zeros fill the rest.
    digits.resize(point);
    std::fill(digits.begin() + mantissa_size, digits.end(), '0');
    whole_size = point;
  } else {
    digits.append(mantissa, mantissa_size);
    whole_size = point;
  }
  const qsizetype places = decimals;
  const qsizetype kept = whole_size + places;
  if (digits.size() < kept) {
    const qsizetype had = digits.size();
    digits.resize(kept);
    std::fill(digits.begin() + had, digits.end(), '0');
  }
  bool up = false;
  if (digits.size() > kept) {
    // The first dropped digit settles it. 2.675 is stored slightly below its written value, but
    // its fifteen digits read 2.67500000000000, so two places give 2.68.
    const char next = digits[kept];
    if (rule == Rounding::HalfAwayFromZero) {
      up = next >= '5';
    } else {
      // An exact half goes to the even digit: at two places 0.125 becomes 0.12 and 0.375 becomes
      // 0.38. Any nonzero digit after the 5 makes it more than half and rounds up.
      const bool rest_nonzero = has_nonzero_digit(digits.begin() + kept + 1, digits.end());
      const bool last_odd = (digits[kept - 1] - '0') % 2 == 1;
      up = next > '5' || (next == '5' && (rest_nonzero || last_odd));
    }
  }
  digits.resize(kept);
  if (up)
    increment_digits(digits);
  // Tested after rounding, so -0.004 at two places is written "0.00" without a sign.
  const bool negative = value < 0 && has_nonzero_digit(digits.begin(), digits.end());
  // Counted from the right because a carry may have added a digit: 9.99 at one place goes from
  // "99" to "100", and the point falls after the second digit, giving "10.0".
  const qsizetype whole = digits.size() - places;
  // The text starts uninitialized, so this size has to equal exactly what the loop below writes:
  // the digits, the sign and the point.
  QString text(digits.size() + (negative ? 1 : 0) + (places > 0 ? 1 : 0), Qt::Uninitialized);
  QChar* out = text.data();
  if (negative)
    *out++ = u'-';
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i == whole)
      *out++ = u'.';
    *out++ = QLatin1Char(digits[i]);
  }
  return text;
}

bool reads_as_number(const Value& value, double* number)
{
  if (value.isNumeric()) {
    if (number)
      *number = value.toDouble();
    return true;
  }
  if (value.type() != Value::Type::Text)
    return false;
  // Written as the number would be written, and no longer than a number keeps: a text with a
  // leading zero, an exponent letter or a plus sign ("0417", "04E002", "+91...") is a code.
  static const QRegularExpression numeric(QStringLiteral(R"(^\s*-?((0|[1-9]\d*)(\.\d*)?|\.\d+)\s*$)"));
  const QString text = value.toString();
  if (!numeric.match(text).hasMatch())
    return false;
  static const QRegularExpression significant(QStringLiteral(R"([1-9](\.?\d)*)"));
  // Counted from the first nonzero digit without the point: "0.00123" has three, while a 1
  // followed by fifteen zeros has sixteen and stays a text. A zero such as "0.00" has no match,
  // counts none and passes as a number.
  if (QString(significant.match(text).captured()).remove(u'.').size() > kDigitsANumberKeeps)
    return false;
  if (number)
    *number = leading_number(text);
  return true;
}

Value NVL_VALUE(const Value& value, const Value& default_value, bool zero_as_blank)
{
  // With a default the result is the value or its substitute. Without one the call is a test for
  // blankness: true for a blank value, an empty Value for any other.
  const bool has_default = !default_value.isEmpty() && !default_value.isNull();
  Value result;
  if (is_blank(value))
    result = has_default ? default_value : Value(true);
  else
    result = has_default ? value : Value::empty();
  if (zero_as_blank) {
    // Only a zero of a number type is replaced; the text "0" stays as it is.
    const bool numeric_zero = (result.type() == Value::Type::Integer || result.type() == Value::Type::Double)
                              && result.toDouble() == 0;
    if (numeric_zero || is_blank(result))
      result = default_value;
  }
  return result;
}

double ROUND_OFF(const QString& amount_text)
{
  const QString text = amount_text.trimmed();
  const double amount = leading_number(text);
  // Exponent forms are either whole numbers or far below one half.
  if (text.contains(u'E', Qt::CaseInsensitive))
    return std::trunc(amount);
  const qsizetype point = text.indexOf(u'.');
  if (point < 0)
    return amount;
  const double whole = std::trunc(amount);
  // The first digit after the point decides, and the step goes away from zero: "2.49" gives 2,
  // "2.5" gives 3 and "-2.5" gives -3.
  const bool up = point + 1 < text.size() && text[point + 1] >= u'5' && text[point + 1] <= u'9';
  if (!up)
    return whole;
  return amount < 0 ? whole - 1 : whole + 1;
}

double ROUND_OFF(double amount)
{
  return round_off_digits(amount);
}

QString number_text(const AppContext& ctx, double number, int decimals)
{
  QString text = fixed_decimal_text(number, decimals);
  return text.replace(u'.', user_locale(ctx).decimalPoint());
}

namespace {

QString zero_cell(int width, const QString& mark)
{
  // The two halves round in opposite directions for odd widths, so the cell keeps its width: with
  // the mark "-", width 7 gives 4 + 1 + 2 and width 5 gives 2 + 1 + 2.
  return blanks(half_even(width / 2.0)) + mark + blanks(half_even(width / 2.0 - mark.size()));
}

QString number_cell(const AppContext& ctx, double number, int width, int decimals)
{
  const QString text = number_text(ctx, number, decimals);
  // A number that does not fit is shown as asterisks, since cutting digits off would leave a
  // different amount.
  if (text.size() > width)
    return QString(std::max(width, 0), u'*');
  return text.rightJustified(width, u' ');
}

// Date-times whose text carries a morning designator ("AM") are written as text, since the test
// for a date cell looks for a capital A in the value's text: the workbooks users keep were made so.
bool counts_as_text(const Value& value)
{
  if (value.type() == Value::Type::DateTime) {
    const QTime t = value.toDateTime().time();
    // Times from 00:01 to 11:59 count as text; midnight and everything from noon on stay dates.
    return t != QTime(0, 0) && t.hour() < 12;
  }
  // The capital A may stand anywhere, so a text date holding "Apr" or "Aug" is not turned into a
  // date cell.
  return value.toString().contains(u'A');
}

} // namespace

QString FORMAT_COLUMN(const AppContext& ctx, const Value& value_in, int& width, const ColumnOptions& options)
{
  const QString zero_mark = options.zero_mark.isEmpty() ? QStringLiteral("-") : options.zero_mark;
  Value value = value_in.isNull() ? Value(QStringLiteral(" ")) : value_in;
  if (width == 0)
    width = options.field_size;
  // The start counts from 1. The cut piece is a text and is judged afresh: "AB12" from position 3
  // is "12" and becomes a number cell.
  if (options.start > 0)
    value = Value(value.toString().mid(options.start - 1));

  double number = 0;
  if (reads_as_number(value, &number)) {
    if (number == 0)
      return zero_cell(width, zero_mark);
    return number_cell(ctx, number, width, options.decimals);
  }
  if (const auto date = date_of(value); date && !counts_as_text(value)) {
    if (ctx.APP_NAME.isEmpty())
      return {};
    // "05-Mar-24 " takes ten characters with its closing blank; the caller's width is raised to
    // match.
    width = std::max(width, 10);
    const QDate day = date->date();
    return QStringLiteral("%1-%2-%3 ")
      .arg(day.day(), 2, 10, QChar(u'0'))
      .arg(MONTH_NAMES(ctx).local.value(day.month() - 1))
      .arg(day.year() % 100, 2, 10, QChar(u'0'));
  }
  return value.toString().left(width).leftJustified(width, u' ');
}

QString NUMBER_COLUMN(const AppContext& ctx, const Value& value, int width, int decimals)
{
  // The test for codes in reads_as_number is not applied, so every text is taken as a number here,
  // and null counts as zero.
  const double number = value.isNull() ? 0 : leading_number(value.toString());
  if (number == 0)
    return zero_cell(width, QStringLiteral("-"));
  return number_cell(ctx, number, width, decimals);
}

QString PAD_FIELD(const Value& value, int& size, int field_size)
{
  if (size == 0)
    size = field_size;
  const QString text = value.toString();
  if (reads_as_number(value)) {
    const QString digits = text.trimmed();
    // A number longer than the field widens the caller's size: "12345" in a size of 3 sets it to
    // 5. A longer text is returned uncut and leaves the size alone.
    size = std::max<int>(size, digits.size());
    return digits.rightJustified(size, u' ');
  }
  return text.leftJustified(size, u' ');
}

QString ALIGN_TEXT(QString& text, int width, const QString& code, int double_width)
{
  // Double-width characters take two columns each, so only half as many fit. The cut below also
  // shortens the caller's text, even when the code is unknown and the result empty.
  const int w = double_width > 0 ? half_even(width / 2.0) : width;
  if (text.size() > w)
    text = text.left(w);
  const int side = half_even((w - text.size()) / 2.0);
  QString cell;
  if (code == u"L")
    cell = text.leftJustified(w, u' ');
  else if (code == u"R")
    cell = text.rightJustified(w, u' ');
  else if (code == u"C")
    cell = blanks(side) + text;
  else if (code == u"CR")
    cell = blanks(side) + text + blanks(side);
  else
    return {};
  // Rounding the side can overshoot with "CR": 7 characters in 10 get 2 blanks on both sides, 11
  // in all, and lose the last one.
  cell = cell.left(w);
  // Measured before the double-width codes are added, so that they do not count as printed
  // characters.
  const qsizetype printed = cell.size();
  if (double_width > 0)
    cell = kDoubleWidthOn + cell + kDoubleWidthOff;
  return cell + blanks(w - printed);
}

QString REPLICATE(const QString& text, int count)
{
  return count > 0 ? text.repeated(count) : QString();
}

QString WRAP_LINE(const Value& value, int line_number, int width)
{
  if (width <= 0)
    return {};
  QString rest = value.toString();
  // Each pass halves a run of blanks, so three passes bring runs of up to eight down to one.
  for (int pass = 0; pass < 3; ++pass)
    rest.replace(QStringLiteral("  "), QStringLiteral(" "));
  static const QString breaks = QStringLiteral(" .,;-");
  // Every call wraps from the start of the text and stops at the line asked for; lines beyond the
  // end come back blank.
  for (int line = 1;; ++line) {
    rest = trim_blanks(rest);
    if (rest.isEmpty())
      return blanks(width);
    qsizetype cut = width; // characters taken into this line
    qsizetype resume = width; // where the rest starts
    if (rest.size() > width && !breaks.contains(rest[width - 1])) {
      // Searches back for a break character and cuts in front of it: "alpha beta" at width 8 gives
      // "alpha", and the next line drops the leading blank. Stopping at 2 means at least one
      // character is taken, so the loop advances. A word without a break is cut at the width.
      for (qsizetype pos = width; pos >= 2; --pos) {
        if (breaks.contains(rest[pos - 1])) {
          cut = pos - 1;
          resume = pos - 1;
          break;
        }
      }
    }
    if (line == line_number)
      return rest.left(cut).leftJustified(width, u' ');
    rest = rest.mid(resume);
  }
}

bool LINE_TOO_LONG(const QString& text, int width, const QString& separator)
{
  if (text.isEmpty())
    return false;
  QString rest = text;
  while (true) {
    const qsizetype pos = separator.isEmpty() ? -1 : rest.indexOf(separator);
    if (pos < 0)
      return rest.size() > width;
    // A part is measured as the separator's position less the separator's length, so that the
    // stored layouts break their lines where they were designed to.
    if ((pos + 1) - separator.size() > width)
      return true;
    rest = rest.mid(pos + separator.size());
  }
}

QString REPLACE_CHARS(QString& text, const QString& characters, const QString& replacement)
{
  // The characters are replaced one after another, so a replacement is itself open to later ones:
  // "ab" replaced by "xb" turns "a" into "xb" and then "xxb".
  for (const QChar c : characters)
    text.replace(c, replacement);
  return text;
}

QString PROPER_CASE(QString& text)
{
  text = trim_blanks(text);
  static const QString word_starts = QStringLiteral(" ',.");
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "o'brien" becomes "O'Brien", but a hyphen starts no word, so "mary-ann" becomes "Mary-ann".
    const bool starts_word = i == 0 || word_starts.contains(text[i - 1]);
    text[i] = starts_word ? text[i].toUpper() : text[i].toLower();
  }
  return text;
}

QString FIND_VALUE(AppContext& ctx, Recordset& rs, const QString& criterion, const QString& field, bool quiet,
                   const QString& message)
{
  if (rs.RecordCount() <= 0)
    return {};
  rs.MoveFirst();
  if (rs.Find(criterion))
    return rs.Fields(field).toString();
  // Quiet silences only the standard message; a message supplied by the caller is shown
  // regardless. An empty recordset returns earlier without any message.
  if (!(message.isEmpty() && quiet))
    ctx.ui->message_box(message.isEmpty() ? QStringLiteral("No matching data found for ") + criterion : message, 0, {});
  return {};
}

bool STRING_AFTER(const QString& first, const QString& second)
{
  const qsizetype n = std::min(first.size(), second.size());
  for (qsizetype i = 0; i < n; ++i) {
    if (second[i].unicode() < first[i].unicode())
      return true;
    if (first[i].unicode() < second[i].unicode())
      return false;
  }
  // When one text begins with the other, neither counts as after: "ABC" against "AB" is false too.
  return false;
}

namespace {

// From a 1-based position (as the stored layouts count), `length` characters (all when negative).
QString mid1(const QString& text, int start, int length = -1)
{
  if (start < 1)
    start = 1;
  return text.mid(start - 1, length);
}

bool element_matches(const QString& element, const ArraySearch& s, int n)
{
  int start = 1;
  if (const int* position = std::get_if<int>(&s.start))
    start = *position;
  else if (const QString* marker = std::get_if<QString>(&s.start))
    start = static_cast<int>(element.indexOf(*marker) + 1 + marker->size());
  if (mid1(element, start, n) != s.text.left(n))
    return false;
  if (s.second_text.isEmpty())
    return true;
  // Without a second length the rest of the element has to equal the second text, not merely begin
  // with it.
  return mid1(element, s.second_start, s.second_length > 0 ? s.second_length : -1) == s.second_text;
}

int comparison_length(const ArraySearch& s)
{
  const int whole = static_cast<int>(s.text.size());
  // Limited to the text's own length, so this is a prefix match: the text "12" finds an element
  // "1234".
  return s.length > 0 ? std::min(s.length, whole) : whole;
}

} // namespace

QString SEARCH_ARRAY(const QStringList& array, const ArraySearch& search)
{
  if (search.text.isEmpty())
    return QStringLiteral("-1");
  const int n = comparison_length(search);
  for (qsizetype i = 0; i < array.size(); ++i)
    if (element_matches(array[i], search, n))
      return QString::number(i);
  return QStringLiteral("-1");
}

QString SEARCH_ARRAY(const QList<QStringList>& rows, const ArraySearch& search, int dimension, int column)
{
  if (dimension == 0 || search.text.isEmpty())
    return QStringLiteral("-1");
  QStringList elements;
  if (dimension == 1) {
    // Rows too short for the column add an empty element, so the index found is still the row's
    // index.
    for (const QStringList& row : rows)
      elements << row.value(column);
  } else if (column >= 0 && column < rows.size()) {
    elements = rows[column];
  }
  return SEARCH_ARRAY(elements, search);
}

void SORT_ARRAY(QStringList& array)
{
  for (qsizetype i = 0; i < array.size(); ++i)
    for (qsizetype j = i + 1; j < array.size(); ++j)
      if (array[j] < array[i])
        array.swapItemsAt(i, j);
}

// Rows with equal keys may change their relative order. Only columns 0 to last_column trade places
// and later ones stay where they are, so key_column has to lie within that range for the keys to
// move along.
void SORT_ARRAY(QList<QStringList>& rows, int last_column, int key_column)
{
  for (qsizetype i = 0; i < rows.size(); ++i) {
    for (qsizetype j = i + 1; j < rows.size(); ++j) {
      if (rows[j].value(key_column) < rows[i].value(key_column)) {
        for (int c = 0; c <= last_column; ++c) {
          if (c < rows[i].size() && c < rows[j].size())
            std::swap(rows[i][c], rows[j][c]);
        }
      }
    }
  }
}

double BALANCE(double opening, double in, double out)
{
  return opening + in - out;
}
