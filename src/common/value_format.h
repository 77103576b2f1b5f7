#pragma once

#include "common/decimal_rounding.h"
#include "db/value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

struct AppContext;
class Recordset;

// Field values turned into the fixed-width cells of the printer reports, Null replaced by
// defaults, amounts rounded to whole units, names tidied, values looked up in recordsets and
// arrays. The cell widths are exact: every report lines up on them.

// Printer control characters that switch double-width printing on and off.
inline constexpr QChar kDoubleWidthOn = QChar(14);
inline constexpr QChar kDoubleWidthOff = QChar(20);

// Decimal text of a number rounded to `decimals` places, read first as printed with 15
// significant digits, so that 2.675 computed as 2.67499999... rounds like
// 2.675, a half by `rule`. No grouping; '.' as decimal point.
QString fixed_decimal_text(double value, int decimals, Rounding rule = Rounding::HalfAwayFromZero);

// A value that reads as a number (numbers, Booleans and texts written as a number is written) and
// that number. A text with a leading zero, an exponent letter, a plus sign or more than fifteen
// significant digits is a code, and stays text ("0417", "04E002").
bool reads_as_number(const Value& value, double* number = nullptr);

// The default when the value is blank (Null or blank text); without a default (Empty or Null)
// True when blank and Empty otherwise, which callers use as a test. With zero_as_blank a blank
// or zero result becomes the default too.
Value NVL_VALUE(const Value& value, const Value& default_value = Value::empty(), bool zero_as_blank = false);

// Whole units, half up on the first decimal of the number as printed (15 digits). Negative
// amounts round as the mirror of the positive ones.
double ROUND_OFF(double amount);
double ROUND_OFF(const QString& amount_text);

// One report cell of exactly `width` characters: numbers right-aligned with `decimals` places
// (asterisks when too wide), zero as `zero_mark` centred, dates as "dd-MMM-yy " (width raised to
// 10), text cut and padded. A width of 0 takes `field_size`; `start` above 0 keeps the value's
// text from that character on.
struct ColumnOptions {
  int decimals = 0;
  int field_size = 0;
  int start = 0;
  QString zero_mark = QStringLiteral("-");
};
QString FORMAT_COLUMN(const AppContext& ctx, const Value& value, int& width, const ColumnOptions& options = {});
inline QString FORMAT_COLUMN(const AppContext& ctx, const Value& value, int&& width, const ColumnOptions& options = {})
{
  return FORMAT_COLUMN(ctx, value, width, options);
}
inline QString FORMAT_COLUMN(const AppContext& ctx, const Value& value, int& width, int decimals)
{
  return FORMAT_COLUMN(ctx, value, width, ColumnOptions{decimals});
}
inline QString FORMAT_COLUMN(const AppContext& ctx, const Value& value, int&& width, int decimals)
{
  return FORMAT_COLUMN(ctx, value, width, ColumnOptions{decimals});
}

// A number as FORMAT_COLUMN writes it before fitting it to a width: the decimals given, the user's
// decimal point.
QString number_text(const AppContext& ctx, double number, int decimals);

// The FORMAT_COLUMN cell of the number a value begins with (Null as 0).
QString NUMBER_COLUMN(const AppContext& ctx, const Value& value, int width, int decimals);

// A field value padded to `size` (0 takes the field's size): numbers right-aligned, the size
// raised when the number is longer; text left-aligned (a longer text is kept whole).
QString PAD_FIELD(const Value& value, int& size, int field_size);

// One printer cell of `width`: code "L", "R", "C" or "CR"; with double_width above 0 the text
// takes half the width and is framed by the double-width control characters. A text longer than
// the working width is cut, and the caller's text with it.
QString ALIGN_TEXT(QString& text, int width, const QString& code, int double_width = 0);
inline QString ALIGN_TEXT(QString&& text, int width, const QString& code, int double_width = 0)
{
  return ALIGN_TEXT(text, width, code, double_width);
}

QString REPLICATE(const QString& text, int count);

// Line `line_number` (from 1) of the text wrapped to `width`, padded with blanks to the width.
QString WRAP_LINE(const Value& text, int line_number, int width);

// True when a part of the text between separators is longer than the width.
bool LINE_TOO_LONG(const QString& text, int width, const QString& separator);

// Replaces (or removes) each listed character; the caller's text changes as well.
QString REPLACE_CHARS(QString& text, const QString& characters, const QString& replacement);
inline QString REPLACE_CHARS(QString&& text, const QString& characters, const QString& replacement)
{
  return REPLACE_CHARS(text, characters, replacement);
}

// The text without the blanks at its ends; tabs and line breaks stay, as in stored text they are
// part of the value.
QString trim_blanks(const QString& text);

// Trimmed, with a capital first letter and after every blank, apostrophe, comma and full stop.
QString PROPER_CASE(QString& text);
inline QString PROPER_CASE(QString&& text)
{
  return PROPER_CASE(text);
}

// The field's text at the first row meeting the criterion, searched from the first row; empty
// (with a message unless quiet and no message given) when none does.
QString FIND_VALUE(AppContext& ctx, Recordset& rs, const QString& criterion, const QString& field,
                   bool quiet = false, const QString& message = {});

// True at the first position where the second text's character code is below the first's.
bool STRING_AFTER(const QString& first, const QString& second);

// What SEARCH_ARRAY looks for in each element: `length` characters (all of `text` when 0) from
// `start`, which is a position or a marker text (the position after its first occurrence), and
// optionally `second_text` from `second_start`.
struct ArraySearch {
  QString text{};
  std::variant<int, QString> start = 1;
  int length = 0;
  QString second_text{};
  int second_start = 1;
  int second_length = 0;
};
// The index of the first matching element as text, "-1" when none.
QString SEARCH_ARRAY(const QStringList& array, const ArraySearch& search);
// Two-dimensional: rows[i][j] is element (i, j); dimension 1 searches (i, column) for every i,
// dimension 2 searches (column, j) for every j.
QString SEARCH_ARRAY(const QList<QStringList>& rows, const ArraySearch& search, int dimension, int column);

// Ascending, exact comparison, by exchanging.
void SORT_ARRAY(QStringList& array);
// Rows by the key column; columns 0 to last_column move together.
void SORT_ARRAY(QList<QStringList>& rows, int last_column, int key_column);

double BALANCE(double opening, double in, double out);
