/*
 * Pins down how numbers and texts are turned into the bytes of a PDF. The number tests cover fixed
 * decimals, up to fifteen significant digits and rounding to whole numbers, each with its own rule
 * for halves or limits. The string tests cover escaping, the Windows code page and the UTF-16
 * form. The functions are called directly, without a document, so a failure here points at the
 * conversion itself.
 */
#include "pdf/pdf_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PdfNumbers, FixedDecimalsRoundHalvesAwayFromZero)
{
  // 2.675 is stored as a double slightly below that value, yet 2.68 is expected, so the rounding
  // must go by the decimal digits. A negative value that rounds to zero loses its sign: -0.001
  // gives "0.00".
  struct Case {
    double value;
    int decimals;
    const char* expected;
  } cases[] = {
    {56.69291338582677, 2, "56.69"}, {756.8503937007874, 2, "756.85"}, {0, 2, "0.00"},
    {-28.346456692913385, 2, "-28.35"}, {0.005, 2, "0.01"}, {2.675, 2, "2.68"}, {-0.001, 2, "0.00"},
    {1.5, 0, "2"}, {0.7529411764705882, 3, "0.753"}, {0.5, 5, "0.50000"}, {-0.8660254, 5, "-0.86603"},
    {1234567.891, 2, "1234567.89"}, {0.03, 2, "0.03"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pdf::fixed(c.value, c.decimals), QByteArray(c.expected)) << c.value << " with " << c.decimals;
}

TEST(PdfNumbers, SignificantKeepsFifteenDigitsWithoutExponent)
{
  EXPECT_EQ(pdf::significant(595.28), "595.28");
  EXPECT_EQ(pdf::significant(842), "842");
  // 72 / 2.54 is 28.34645669291338..., cut to fifteen digits by rounding the last one up to 4.
  EXPECT_EQ(pdf::significant(72 / 2.54), "28.3464566929134");
  EXPECT_EQ(pdf::significant(0.00001234), "0.00001234");
  EXPECT_EQ(pdf::significant(-0.0), "0");
}

TEST(PdfStrings, EscapesBackslashBeforeParentheses)
{
  // Escaping the backslash last would double the ones just put before the parentheses.
  EXPECT_EQ(pdf::escape_string("a\\b (c)"), "a\\\\b \\(c\\)");
}

TEST(PdfStrings, InformationTextIsEscapedOnlyWhenItWouldBreakTheString)
{
  EXPECT_EQ(pdf::string_safe("Slip (March)"), "Slip (March)");
  EXPECT_EQ(pdf::string_safe("Slip (March"), "Slip \\(March");
  // The counts match here, but the closing parenthesis comes first, so it would end the string
  // early.
  EXPECT_EQ(pdf::string_safe("a) (b"), "a\\) \\(b");
  EXPECT_EQ(pdf::string_safe("C:\\x"), "C:\\\\x");
}

TEST(PdfStrings, TextIsWrittenInTheWindowsAnsiCodePage)
{
  // The euro sign is byte 0x80 and the en dash 0x96 in this code page; the a with macron has no
  // place in it and becomes a question mark.
  EXPECT_EQ(pdf::to_ansi(u"A\u00e9\u20ac\u2013\u0101"), QByteArray("A\xe9\x80\x96?"));
}

TEST(PdfNumbers, RoundsHalfToEven)
{
  EXPECT_EQ(pdf::round_even_int(2.5), 2);
  EXPECT_EQ(pdf::round_even_int(3.5), 4);
  EXPECT_EQ(pdf::round_even_int(0.01), 0);
  EXPECT_EQ(pdf::round_even_int(841.89), 842);
}

TEST(PdfNumbers, RoundingToleratesWhatIsNoNumber)
{
  EXPECT_EQ(pdf::round_even_int(std::nan("")), 0);
  EXPECT_EQ(pdf::round_even_int(INFINITY), 0);
  EXPECT_EQ(pdf::round_even_int(1e300), std::numeric_limits<int>::max());
  // The lower limit is the negated maximum, -2147483647, one above the smallest int.
  EXPECT_EQ(pdf::round_even_int(-1e300), -std::numeric_limits<int>::max());
}

TEST(PdfStrings, TextStringsArePlainAsciiOrMarkedUtf16)
{
  EXPECT_EQ(pdf::text_string(u"Slip (March)"), "Slip (March)");
  // The length 10 is given because the zero bytes would otherwise end the text. The literal is
  // split so that "c" and "a" are not read as further hex digits.
  EXPECT_EQ(pdf::text_string(u"caf\u00e9"), QByteArray("\xFE\xFF\x00" "c\x00" "a\x00" "f\x00\xE9", 10));
  // U+0128 and U+0A0D carry the bytes of "(" and of a line feed: both are escaped.
  EXPECT_EQ(pdf::text_string(u"\u0128\u0a0d"), QByteArray("\xFE\xFF\x01\\(\\n\\r", 9));
}
