/*
 * Formats numbers and texts as the bytes of a PDF. Numbers go through write_fixed, which works on
 * a scaled integer, or through significant. Texts are first mapped to one byte per UTF-16 unit or
 * to UTF-16BE, then escaped where a parenthesis or backslash would break the string.
 */
#include "pdf/pdf_format.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <cstdio>

namespace pdf {

// decimals must be 0 to 6, the range of the scale table. The sign comes from the rounded integer,
// so -0.001 with 2 decimals gives "0.00".
char* write_fixed(char* out, double value, int decimals)
{
  static constexpr std::array<double, 7> scale = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  double scaled = value * scale[decimals];
  // Beyond this size the scaled value may not fit a long long; snprintf takes over, and infinities
  // and NaN print as 0.
  if (!std::isfinite(scaled) || std::fabs(scaled) > 9e17)
    return out + std::snprintf(out, kFixedMost, "%.*f", decimals, std::isfinite(value) ? value : 0.0);
  // A value such as 2.675 is stored a hair below its half; nudge it so that halves written in
  // decimal round the way a reader of the decimal text expects.
  scaled += std::copysign(std::fabs(scaled) * 1e-14, scaled);
  long long whole = std::llround(scaled);
  if (whole < 0) {
    *out++ = '-';
    whole = -whole;
  }
  char digits[32];
  int len = 0;
  // Produces at least decimals + 1 digits, lowest first, so that a zero stands before the point:
  // 0.05 with 2 decimals scales to 5 and yields 5, 0, 0.
  do {
    digits[len++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0 || len <= decimals);
  for (int i = len - 1; i >= 0; --i) {
    *out++ = digits[i];
    if (i == decimals && decimals > 0)
      *out++ = '.';
  }
  return out;
}

void append_fixed(QByteArray& out, double value, int decimals)
{
  char buf[kFixedMost];
  out.append(buf, write_fixed(buf, value, decimals) - buf);
}

QByteArray fixed(double value, int decimals)
{
  QByteArray out;
  append_fixed(out, value, decimals);
  return out;
}

QByteArray significant(double value)
{
  if (!std::isfinite(value) || value == 0)
    return QByteArrayLiteral("0");
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%.15g", value);
  QByteArray text(buf, n);
  if (text.contains('e')) {
    // Keeps 15 significant digits without an exponent: for 1.5e-5 the floor is -5, giving 19
    // decimals, which are trimmed to 0.000015.
    const int decimals = std::max(0, 14 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    n = std::snprintf(buf, sizeof buf, "%.*f", std::min(decimals, 340), value);
    text = QByteArray(buf, n);
    // Without a point the trailing zeros belong to the number and must stay.
    if (text.contains('.')) {
      while (text.endsWith('0'))
        text.chop(1);
      if (text.endsWith('.'))
        text.chop(1);
    }
  }
  if (text == "-0")
    text = "0";
  return text;
}

unsigned char ansi_code(QChar c)
{
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
    return static_cast<unsigned char>(u);
  // The code page's own characters in 0x80..0x9F; 0 marks the codes it leaves undefined.
  static constexpr std::array<char16_t, 32> high = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  for (size_t i = 0; i < high.size(); ++i)
    if (high[i] == u && u != 0)
      return static_cast<unsigned char>(0x80 + i);
  return '?';
}

void to_ansi(QStringView text, QByteArray& out)
{
  out.resize(text.size());
  char* p = out.data();
  for (QChar c : text)
    *p++ = static_cast<char>(ansi_byte(c));
}

QByteArray to_ansi(QStringView text)
{
  QByteArray out;
  to_ansi(text, out);
  return out;
}

QByteArray escape_string(const QByteArray& ansi)
{
  QByteArray out;
  // The temporary sink ends with this statement and cuts out to the bytes written before it is
  // returned.
  ByteSink(out, 2 * ansi.size()).escaped(ansi);
  return out;
}

QByteArray string_safe(const QByteArray& ansi)
{
  int depth = 0;
  bool safe = true;
  // The order counts, not just the totals: "a(b)" passes, while ")(" drops below zero and is
  // escaped.
  for (char c : ansi) {
    if (c == '\\') {
      safe = false;
      break;
    }
    if (c == '(')
      ++depth;
    else if (c == ')' && --depth < 0) {
      safe = false;
      break;
    }
  }
  return safe && depth == 0 ? ansi : escape_string(ansi);
}

QByteArray text_string(QStringView text)
{
  bool ascii = true;
  for (QChar c : text)
    ascii = ascii && c.unicode() < 0x80;
  if (ascii)
    return string_safe(text.toLatin1());
  QByteArray out("\xFE\xFF");
  for (QChar c : text) {
    // Escaping works on the split bytes: U+0128 has the low byte 0x28, which is "(".
    for (const char byte : {static_cast<char>(c.unicode() >> 8), static_cast<char>(c.unicode() & 0xFF)}) {
      // A bare CR or LF inside a string would be read back as a line end, not as the byte.
      if (byte == '\r')
        out += "\\r";
      else if (byte == '\n')
        out += "\\n";
      else if (byte == '\\' || byte == '(' || byte == ')')
        out.append('\\').append(byte);
      else
        out.append(byte);
    }
  }
  return out;
}

int round_even_int(double value)
{
  if (!std::isfinite(value))
    return 0;
  const double limit = std::numeric_limits<int>::max();
  // The range is symmetric, so the lowest result is -2147483647.
  return static_cast<int>(std::clamp(std::nearbyint(value), -limit, limit));
}

} // namespace pdf
