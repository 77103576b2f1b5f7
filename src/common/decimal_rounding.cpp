#include "common/decimal_rounding.h"

#include "common/value_format.h"
#include "db/value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// |value| as fifteen significant digits d0 d1 ... d14 and the power of ten of d0, rounded as
// printf rounds them; false for zero and for what is not a finite number.
struct Digits {
  char d[15];
  int exponent = 0;
};

bool digits_of(double value, Digits& out)
{
  if (value == 0 || !std::isfinite(value))
    return false;
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14).ptr;
  // "d.dddddddddddddde+XX"
  out.d[0] = text[0];
  std::memcpy(out.d + 1, text + 2, 14);
  const char* e = text + 17;
  if (*e == '+')
    ++e;
  std::from_chars(e, end, out.exponent);
  return true;
}

// The whole number of the first `count` digits (zeros past the fifteenth).
std::uint64_t leading(const Digits& digits, int count)
{
  std::uint64_t n = 0;
  for (int i = 0; i < count; ++i)
    n = n * 10 + (i < 15 ? static_cast<std::uint64_t>(digits.d[i] - '0') : 0);
  return n;
}

constexpr std::uint64_t kExact = std::uint64_t(1) << 53; // whole numbers a double holds exactly

double power_of_ten(int n)
{
  double p = 1;
  for (int i = 0; i < n; ++i)
    p *= 10;
  return p;
}

} // namespace

double decimal_round(double value, int decimals, Rounding rule)
{
  Digits digits;
  if (value == 0)
    return 0;
  const int kept = decimals >= 0 && decimals <= 22 && digits_of(value, digits) ? digits.exponent + 1 + decimals : 99;
  if (kept > 17)
    return fixed_decimal_text(value, decimals, rule).toDouble();
  std::uint64_t whole = kept > 0 ? leading(digits, kept) : 0;
  const char next = kept >= 0 && kept < 15 ? digits.d[kept] : '0';
  bool rest = kept < 0;
  for (int i = kept + 1; i < 15 && !rest; ++i)
    rest = i >= 0 && digits.d[i] != '0';
  const bool up = rule == Rounding::HalfEven ? next > '5' || (next == '5' && (rest || whole % 2 == 1)) : next >= '5';
  whole += up ? 1 : 0;
  if (whole >= kExact)
    return fixed_decimal_text(value, decimals, rule).toDouble();
  // Two exact numbers divided: the double nearest the decimal, as reading the printed text gives.
  const double magnitude = static_cast<double>(whole) / power_of_ten(decimals);
  return value < 0 && whole != 0 ? -magnitude : magnitude;
}

double round_off_digits(double amount)
{
  Digits digits;
  if (!digits_of(amount, digits))
    return std::isfinite(amount) ? 0 : ROUND_OFF(number_text(amount));
  const int e = digits.exponent;
  // Printed in exponent form: far below one half, or a whole number of more than fifteen digits.
  if (e < -4)
    return std::copysign(0.0, amount);
  if (e >= 15)
    return e - 14 <= 22 ? std::copysign(static_cast<double>(leading(digits, 15)) * power_of_ten(e - 14), amount)
                        : ROUND_OFF(number_text(amount));
  const int point = e + 1; // digits before the decimal point
  const double whole = point > 0 ? static_cast<double>(leading(digits, point)) : 0;
  const char first_decimal = point >= 0 && point < 15 ? digits.d[point] : '0';
  const double rounded = whole + (first_decimal >= '5' ? 1 : 0);
  return amount < 0 ? -rounded : rounded;
}
