/*
 * Pins down the text helpers behind reports and grids: rounding, padding, cutting, wrapping,
 * searching and sorting, and a lookup in a recordset. Most tests run a table of cases through one
 * function and compare the exact text, blanks included, because printed columns line up by
 * character count. Several functions also change the variable passed to them, a width or a text,
 * and the tests check that as well as the result. Cells that hold dates depend on the context's
 * APP_NAME being set.
 */
#include "common/value_format.h"

#include "db/recordset.h"
#include "support/test_database.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

#include <cmath>

// The value is first read to fifteen significant digits, then rounded. 2.675 is stored slightly
// below its printed form, yet reads as 2.675 and gives 2.68. Half-even takes 0.125 to 0.12 and
// 0.135 to 0.14, the even digit each time. A result of zero carries no minus sign, so -0.001 gives
// "0.00".
TEST(FixedDecimalText, RoundsTheFifteenDigitReading)
{
  struct Case {
    double value;
    int decimals;
    bool half_even;
    const char* expected;
  } cases[] = {
    {1234.5, 2, false, "1234.50"}, {2.675, 2, false, "2.68"},  {0.125, 2, false, "0.13"},
    {0.125, 2, true, "0.12"},      {0.135, 2, true, "0.14"},   {-3.456, 2, false, "-3.46"},
    {-2.5, 0, false, "-3"},        {2.5, 0, true, "2"},        {0, 2, false, "0.00"},
    {99.995, 2, false, "100.00"},  {1e16, 0, false, "10000000000000000"}, {0.0001, 2, false, "0.00"},
    {-0.001, 2, false, "0.00"},    {0.1 + 0.2, 1, false, "0.3"}, {28.999999999999996, 2, true, "29.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fixed_decimal_text(c.value, c.decimals, c.half_even ? Rounding::HalfEven : Rounding::HalfAwayFromZero),
              QString::fromLatin1(c.expected))
      << c.value << " " << c.decimals;
}

// Null, Empty and text of blanks count as blank. Without a default the function turns into a test:
// true for a blank value, Empty for any other. zero_as_blank applies to numbers, so the text "0"
// is kept.
TEST(NvlValue, DefaultForBlankAndTestWithoutDefault)
{
  struct Case {
    const char* label;
    Value value;
    Value default_value;
    bool zero_as_blank;
    Value expected;
  } cases[] = {
    {"Null with 0", Value(), Value(0), false, Value(0)},
    {"blanks with N/A", Value("  "), Value("N/A"), false, Value("N/A")},
    {"value kept", Value("X"), Value("N/A"), false, Value("X")},
    {"zero as blank", Value(0), Value(""), true, Value("")},
    {"double zero as blank", Value(0.0), Value("-"), true, Value("-")},
    {"zero kept", Value(0), Value(""), false, Value(0)},
    {"text zero is not a number", Value("0"), Value("-"), true, Value("0")},
    {"X without default", Value("X"), Value::empty(), false, Value::empty()},
    {"Null without default", Value(), Value::empty(), false, Value(true)},
    {"Null default counts as none", Value(), Value(), false, Value(true)},
    {"Empty value is blank", Value::empty(), Value(5), false, Value(5)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NVL_VALUE(c.value, c.default_value, c.zero_as_blank), c.expected) << c.label;
}

// Rounding happens once: 12.45 gives 12, where going through 12.5 would give 13. Halves move away
// from zero, so -12.5 gives -13.
TEST(RoundOff, ReadsFifteenDigitsFirst)
{
  struct Case { double amount; double expected; } cases[] = {
    {12.5, 13},   {12.49, 12}, {12.45, 12},   {12.95, 13},   {1234.5, 1235}, {1234.49, 1234},
    {7, 7},       {0.5, 1},    {0.000015, 0}, {1e16, 1e16},  {0, 0},
    // Just below one half as a double, one half as printed: rounds up, as the user would.
    {std::nextafter(2.5, 0.0), 3},
    // Negative amounts mirror the positive ones.
    {-12.7, -13}, {-12.4, -12}, {-12.5, -13},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ROUND_OFF(c.amount), c.expected) << c.amount;
  // A number given as text is rounded by the same rule.
  EXPECT_EQ(ROUND_OFF(QStringLiteral("2.5")), 3);
  EXPECT_EQ(ROUND_OFF(QStringLiteral("1234.49")), 1234);
}

namespace {

struct ColumnCase {
  const char* label;
  Value value;
  int width;
  // Filled by position: the decimals, a field size used when the width is 0, the position to start
  // from counted from 1, and the mark printed for zero. So {0, 0, 3} takes "ABCDEF" from its third
  // character.
  ColumnOptions options;
  const char* expected;
  // The width the caller's variable must hold afterwards; it differs from width when the cell
  // needed another.
  int width_after;
};

} // namespace

// Numbers go right and text goes left. Text that does not fit is cut, but a number is replaced by
// asterisks, since a cut number would read as another amount: 1000000 with two decimals needs ten
// characters and has eight. A date sets a width below ten to ten.
TEST(FormatColumn, CellsOfExactWidth)
{
  TestContext t;
  // Needed for the date cases: with APP_NAME empty, dates come out as an empty text.
  t.ctx.APP_NAME = QStringLiteral("PAYROLL");
  const ColumnCase cases[] = {
    {"number", Value(1234.5), 10, {2}, "   1234.50", 10},
    {"too wide", Value(1000000), 8, {2}, "********", 8},
    {"zero centred", Value(0), 7, {}, "    -  ", 7},
    {"zero even width", Value(0.0), 10, {2}, "     -    ", 10},
    {"zero own mark", Value(0), 6, {0, 0, 0, QStringLiteral("NIL")}, "   NIL", 6},
    {"Null", Value(), 6, {}, "      ", 6},
    {"text cut", Value("ABCDEFGH"), 5, {}, "ABCDE", 5},
    {"text padded", Value("AB"), 5, {}, "AB   ", 5},
    {"numeric text", Value("12.5"), 6, {1}, "  12.5", 6},
    {"negative", Value(-3.456), 7, {2}, "  -3.46", 7},
    {"half away from zero", Value(2.675), 6, {2}, "  2.68", 6},
    {"no decimals", Value(1234.5), 6, {}, "  1235", 6},
    {"field size", Value("AB"), 0, {0, 4}, "AB  ", 4},
    {"start", Value("ABCDEF"), 4, {0, 0, 3}, "CDEF", 4},
    {"date", Value(QDate(2024, 3, 5)), 6, {}, "05-Mar-24 ", 10},
    {"September date", Value(QDate(2024, 9, 5)), 10, {}, "05-Sep-24 ", 10},
    {"date-time after noon is a date", Value(QDateTime(QDate(2024, 3, 5), QTime(15, 0))), 12, {}, "05-Mar-24 ", 12},
    {"date-time before noon is text", Value(QDateTime(QDate(2024, 3, 5), QTime(9, 0))), 10, {}, "05/03/2024", 10},
    {"date text with a capital A", Value("05-Apr-2024"), 12, {}, "05-Apr-2024 ", 12},
  };
  for (const ColumnCase& c : cases) {
    // A copy, because the function may write to its width and the cases are const.
    int width = c.width;
    EXPECT_EQ(FORMAT_COLUMN(t.ctx, c.value, width, c.options), QString::fromLatin1(c.expected)) << c.label;
    EXPECT_EQ(width, c.width_after) << c.label;
  }
}

// A text is formatted as a number only when it is written as the number would be written: a code
// (a leading zero, an exponent letter, a sign a number does not print, more digits than a number
// keeps) is a text, and stays as it was typed.
TEST(FormatColumn, ACodeStaysAsTyped)
{
  TestContext t;
  t.ctx.APP_NAME = QStringLiteral("PAYROLL");
  // The side of the padding shows how a text was read: "400" moves to the right as a number, while
  // "0417" stays on the left as a code.
  const ColumnCase cases[] = {
    {"a code with an exponent letter", Value("04E002"), 15, {}, "04E002         ", 15},
    {"a code of digits and a letter after them", Value("12E3"), 6, {}, "12E3  ", 6},
    {"a leading zero", Value("0417"), 6, {}, "0417  ", 6},
    {"a plus sign", Value("+919876543210"), 14, {}, "+919876543210 ", 14},
    {"more digits than a number keeps", Value("1234567890123456789"), 20, {}, "1234567890123456789 ", 20},
    {"a whole number", Value("400"), 6, {}, "   400", 6},
    {"a fraction", Value("0.5"), 6, {2}, "  0.50", 6},
    {"a negative number", Value("-3"), 4, {}, "  -3", 4},
    {"twelve digits", Value("100200300401"), 15, {}, "   100200300401", 15},
  };
  for (const ColumnCase& c : cases) {
    int width = c.width;
    EXPECT_EQ(FORMAT_COLUMN(t.ctx, c.value, width, c.options), QString::fromLatin1(c.expected)) << c.label;
  }
}

// A caller that goes on using its width for the next cell or a ruling gets the width really
// printed: 6 comes back as 10, the length of "05-Mar-24 ".
TEST(FormatColumn, DateRaisesTheCallersWidth)
{
  TestContext t;
  int width = 6;
  const QString cell = FORMAT_COLUMN(t.ctx, Value(QDate(2024, 3, 5)), width, 2);
  EXPECT_EQ(cell.size(), width);
  EXPECT_EQ(width, 10);
}

// The result is an empty string, not a cell of ten blanks, so the column takes up no room.
TEST(FormatColumn, DatesAreEmptyBeforeSignIn)
{
  TestContext t;
  t.ctx.APP_NAME.clear();
  EXPECT_EQ(FORMAT_COLUMN(t.ctx, Value(QDate(2024, 3, 5)), 10), QString());
}

// Null is read as zero and prints the dash. "12.5 kg" is read up to the first character that does
// not belong to the number.
TEST(NumberColumn, LeadingNumberOfAnyValue)
{
  TestContext t;
  EXPECT_EQ(NUMBER_COLUMN(t.ctx, Value(), 7, 2), QStringLiteral("    -  "));
  EXPECT_EQ(NUMBER_COLUMN(t.ctx, Value("12.5 kg"), 7, 2), QStringLiteral("  12.50"));
}

// size is both input and output. In these cases the cell is as wide as the largest of size, the
// third argument and the text: 0, 5 and two digits give 5, while 3, 5 and six digits give 6, so a
// number is not cut.
TEST(PadField, NumbersRightTextLeft)
{
  int size = 0;
  EXPECT_EQ(PAD_FIELD(Value(42), size, 5), QStringLiteral("   42"));
  EXPECT_EQ(size, 5);
  size = 3;
  EXPECT_EQ(PAD_FIELD(Value(123456), size, 5), QStringLiteral("123456"));
  EXPECT_EQ(size, 6);
  size = 4;
  EXPECT_EQ(PAD_FIELD(Value("AB"), size, 0), QStringLiteral("AB  "));
}

// When the free space is odd, the extra blank goes to the right: "ABC" in 8 leaves five, two
// before and three after. The double-width marks enclose the text alone, with the padding outside
// them. An unknown code gives an empty string.
TEST(AlignText, PrinterCellsWithDoubleWidth)
{
  const QString on = QString(kDoubleWidthOn);
  const QString off = QString(kDoubleWidthOff);
  struct Case {
    const char* text;
    int width;
    const char* code;
    int double_width;
    QString expected;
  } cases[] = {
    {"ABC", 8, "CR", 0, QStringLiteral("  ABC   ")},
    {"ABC", 8, "CR", 1, on + QStringLiteral("ABC") + off + QStringLiteral(" ")},
    {"ABC", 8, "L", 0, QStringLiteral("ABC     ")},
    {"ABC", 8, "R", 0, QStringLiteral("     ABC")},
    {"ABC", 8, "C", 0, QStringLiteral("  ABC   ")},
    {"ABC", 6, "C", 2, on + QStringLiteral("ABC") + off},
    {"AB", 7, "CR", 0, QStringLiteral("  AB   ")},
    {"ABC", 8, "X", 0, QString()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ALIGN_TEXT(QString::fromLatin1(c.text), c.width, QString::fromLatin1(c.code), c.double_width), c.expected)
      << c.text << " " << c.width << " " << c.code << " " << c.double_width;

  // With a variable instead of a temporary, the cut to four characters also reaches the caller's
  // text.
  QString text = QStringLiteral("ABCDEFGHIJ");
  EXPECT_EQ(ALIGN_TEXT(text, 4, QStringLiteral("L")), QStringLiteral("ABCD"));
  EXPECT_EQ(text, QStringLiteral("ABCD"));
}

// The whole pattern is repeated, so the result has count times its length. A count of zero or less
// gives an empty string.
TEST(Replicate, Rulings)
{
  EXPECT_EQ(REPLICATE(QStringLiteral("-="), 3), QStringLiteral("-=-=-="));
  EXPECT_EQ(REPLICATE(QStringLiteral("-"), 0), QString());
  EXPECT_EQ(REPLICATE(QStringLiteral("-"), -2), QString());
}

// Returns one line, counted from 1 and padded to the width; past the last line it is all blanks. A
// break falls at a blank, which is dropped, or before a comma, which starts the next line. A word
// longer than the width is cut at the width. Runs of blanks shrink to one, and leading blanks go.
TEST(WrapLine, LinesAtBreakCharacters)
{
  struct Case {
    Value text;
    int line;
    int width;
    const char* expected;
  } cases[] = {
    {Value("The quick brown fox"), 1, 10, "The quick "},
    {Value("The quick brown fox"), 2, 10, "brown fox "},
    {Value("The quick brown fox"), 3, 10, "          "},
    {Value("ABCDEFGHIJKLMNOPQRSTUVWXY"), 1, 10, "ABCDEFGHIJ"},
    {Value("ABCDEFGHIJKLMNOPQRSTUVWXY"), 2, 10, "KLMNOPQRST"},
    {Value("ABCDEFGHIJKLMNOPQRSTUVWXY"), 3, 10, "UVWXY     "},
    {Value("ABCDEFGHIJKLMNOPQRSTUVWXY"), 4, 10, "          "},
    {Value("ABCDEFGH,IJKLMN"), 1, 10, "ABCDEFGH  "},
    {Value("ABCDEFGH,IJKLMN"), 2, 10, ",IJKLMN   "},
    {Value("A      B"), 1, 5, "A B  "},
    {Value("  padded  words here"), 1, 6, "padded"},
    {Value("  padded  words here"), 2, 6, "words "},
    {Value(), 1, 4, "    "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WRAP_LINE(c.text, c.line, c.width), QString::fromLatin1(c.expected))
      << c.text.toString().toStdString() << " line " << c.line;
}

// One part longer than the width is enough, wherever it stands; a part of exactly that width still
// fits. The separator is matched as a whole, so "||" splits "abc||de" into two parts.
TEST(LineTooLong, PartsBetweenSeparators)
{
  struct Case {
    const char* text;
    int width;
    const char* separator;
    bool expected;
  } cases[] = {
    {"abc|defgh", 4, "|", true}, {"abc|defgh", 5, "|", false}, {"abcde|fg", 4, "|", true},
    {"", 0, "|", false},         {"abc||de", 2, "||", false},  {"abc||de", 1, "||", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LINE_TOO_LONG(QString::fromLatin1(c.text), c.width, QString::fromLatin1(c.separator)), c.expected)
      << c.text << " " << c.width;
}

// The second argument is a set of single characters, not a text to find: "-" and "/" are each
// replaced, and an empty replacement deletes them.
TEST(ReplaceChars, EveryListedCharacterInTheCallersText)
{
  QString text = QStringLiteral("a-b/c-d");
  EXPECT_EQ(REPLACE_CHARS(text, QStringLiteral("-/"), QString()), QStringLiteral("abcd"));
  EXPECT_EQ(text, QStringLiteral("abcd"));
  EXPECT_EQ(REPLACE_CHARS(QStringLiteral("a-b/c"), QStringLiteral("-/"), QStringLiteral("_")), QStringLiteral("a_b_c"));
}

// Letters that do not follow one of the four characters are made small, so "BLUE" becomes "Blue".
// Blanks at both ends are removed, and the caller's variable gets the new text too.
TEST(ProperCase, CapitalAfterBlankApostropheCommaAndFullStop)
{
  QString text = QStringLiteral(" rock'n roll,BLUE.sky");
  EXPECT_EQ(PROPER_CASE(text), QStringLiteral("Rock'N Roll,Blue.Sky"));
  EXPECT_EQ(text, QStringLiteral("Rock'N Roll,Blue.Sky"));
  EXPECT_EQ(PROPER_CASE(QStringLiteral("  aBc dEF.ghi  ")), QStringLiteral("Abc Def.Ghi"));
}

// Where one text is the start of the other no character differs, so "ABC" is not after "AB". Case
// counts: "a" comes after "B" by character code.
TEST(StringAfter, FirstDifferingCharacterDecides)
{
  EXPECT_TRUE(STRING_AFTER(QStringLiteral("B"), QStringLiteral("A")));
  EXPECT_FALSE(STRING_AFTER(QStringLiteral("A"), QStringLiteral("B")));
  EXPECT_FALSE(STRING_AFTER(QStringLiteral("AB"), QStringLiteral("AB")));
  EXPECT_FALSE(STRING_AFTER(QStringLiteral("ABC"), QStringLiteral("AB")));
  EXPECT_TRUE(STRING_AFTER(QStringLiteral("a"), QStringLiteral("B")));
}

// The answer is the index from 0 as text, or "-1". Positions inside an element count from 1, so
// "House" at 5 matches "B02 House Rent". A marker can replace the position, a length shortens what
// is compared ("C0X" with 2 looks for "C0"), and a second text must match as well.
TEST(SearchArray, FirstMatchingElement)
{
  const QStringList codes = {QStringLiteral("A01 Basic"), QStringLiteral("B02 House Rent"), QStringLiteral("C03:PF")};
  struct Case {
    const char* label;
    ArraySearch search;
    const char* expected;
  } cases[] = {
    {"by start", {QStringLiteral("B02")}, "1"},
    {"absent", {QStringLiteral("Z99")}, "-1"},
    {"empty text", {QString()}, "-1"},
    {"from position", {QStringLiteral("House"), 5}, "1"},
    {"shorter length", {QStringLiteral("C0X"), 1, 2}, "2"},
    {"after marker", {QStringLiteral("PF"), QStringLiteral(":")}, "2"},
    {"second text", {QStringLiteral("A"), 1, 0, QStringLiteral("Basic"), 5}, "0"},
    {"second text differs", {QStringLiteral("A"), 1, 0, QStringLiteral("Rent"), 5}, "-1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SEARCH_ARRAY(codes, c.search), QString::fromLatin1(c.expected)) << c.label;

  // HRA stands at row 1, column 1, so the searches called with 1 and with 2 both answer "1".
  const QList<QStringList> rows = {{QStringLiteral("1"), QStringLiteral("BASIC")},
                                   {QStringLiteral("2"), QStringLiteral("HRA")}};
  EXPECT_EQ(SEARCH_ARRAY(rows, {QStringLiteral("HRA")}, 1, 1), QStringLiteral("1"));
  EXPECT_EQ(SEARCH_ARRAY(rows, {QStringLiteral("HRA")}, 2, 1), QStringLiteral("1"));
  EXPECT_EQ(SEARCH_ARRAY(rows, {QStringLiteral("PF")}, 1, 1), QStringLiteral("-1"));
}

TEST(SortArray, AscendingByExactComparison)
{
  // Capitals sort before small letters, as their character codes do.
  QStringList list = {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("A")};
  SORT_ARRAY(list);
  EXPECT_EQ(list, QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));

  // Columns after the last one stay where they were.
  QList<QStringList> rows = {{QStringLiteral("2"), QStringLiteral("HRA"), QStringLiteral("x")},
                             {QStringLiteral("1"), QStringLiteral("BASIC"), QStringLiteral("y")}};
  // Only columns 0 and 1 trade places between the rows, so "1" and "BASIC" end up beside the "x"
  // that was in the first row from the start.
  SORT_ARRAY(rows, 1, 0);
  EXPECT_EQ(rows[0], QStringList({QStringLiteral("1"), QStringLiteral("BASIC"), QStringLiteral("x")}));
  EXPECT_EQ(rows[1], QStringList({QStringLiteral("2"), QStringLiteral("HRA"), QStringLiteral("y")}));
}

TEST(Balance, OpeningPlusInLessOut)
{
  // 100 + 50 - 30 = 120.
  EXPECT_EQ(BALANCE(100, 50, 30), 120);
}

// Gives each test its own small table, with one NULL name for the case of a match without a value.
// conn is declared after db, so it is destroyed before the database it came from.
class FindValue : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    conn.exec(QStringLiteral("CREATE TABLE heads (code integer, name varchar(20))"));
    conn.exec(QStringLiteral("INSERT INTO heads VALUES (11,'BASIC'),(12,'HRA'),(13,NULL)"));
  }
  TestDatabase db;
  db::Connection conn;
  TestContext t;
};

TEST_F(FindValue, FieldOfTheFirstMatchingRow)
{
  Recordset rs = Recordset::open(conn, QStringLiteral("SELECT * FROM heads ORDER BY code"));
  // Starting on the last row shows that the search does not just go forward from the current one:
  // code 12 lies before it.
  rs.MoveLast();
  EXPECT_EQ(FIND_VALUE(t.ctx, rs, QStringLiteral("CODE=12"), QStringLiteral("NAME")), QStringLiteral("HRA"));
  // The recordset is left on the row that was found, which callers see as a moved position.
  EXPECT_EQ(rs.Fields(QStringLiteral("CODE")).toInt(), 12);
  // A match whose field is NULL gives an empty text and no message, so an empty result alone does
  // not mean that nothing matched.
  EXPECT_EQ(FIND_VALUE(t.ctx, rs, QStringLiteral("CODE=13"), QStringLiteral("NAME")), QString());
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(FindValue, NoMatchIsSaidUnlessQuiet)
{
  Recordset rs = Recordset::open(conn, QStringLiteral("SELECT * FROM heads"));
  EXPECT_EQ(FIND_VALUE(t.ctx, rs, QStringLiteral("CODE=99"), QStringLiteral("NAME"), true), QString());
  EXPECT_TRUE(t.ui->prompts.isEmpty());
  EXPECT_EQ(FIND_VALUE(t.ctx, rs, QStringLiteral("CODE=99"), QStringLiteral("NAME")), QString());
  // A message of the caller's own is shown even though quiet is true.
  EXPECT_EQ(FIND_VALUE(t.ctx, rs, QStringLiteral("CODE=99"), QStringLiteral("NAME"), true, QStringLiteral("No head")),
            QString());
  ASSERT_EQ(t.ui->prompts.size(), 2);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("No matching data found for CODE=99"));
  EXPECT_EQ(t.ui->prompts[1].text, QStringLiteral("No head"));

  Recordset none = Recordset::open(conn, QStringLiteral("SELECT * FROM heads WHERE code < 0"));
  EXPECT_EQ(FIND_VALUE(t.ctx, none, QStringLiteral("CODE=11"), QStringLiteral("NAME")), QString());
  // An empty recordset gives an empty text without any message, so the count stays at 2.
  EXPECT_EQ(t.ui->prompts.size(), 2);
}
