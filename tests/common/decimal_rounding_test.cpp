#include "common/decimal_rounding.h"
#include "common/value_format.h"

#include "db/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Values where the fifteen-digit reading decides: binary neighbours of halves, nines that carry,
// tiny and huge magnitudes, negatives, the edges of the fixed and the exponent forms.
const double kEdges[] = {0.5, 1.5, 2.5, -2.5, 0.125, 0.135, 2.675, 1.005, 1234.49, 1234.5, 99.995, 0.005, 0.015,
                         0.0049999999999999, 28.999999999999996, 2.9999999999999996, 0.1 + 0.2, 1e-5, 0.00012,
                         -0.3, -0.00001, 123456789012345.5, 999999999999999.4, 1e15, 1.5e15, 9.99999999999999e14,
                         4503599627370495.5, 1e16, 12345.678901234567, 16533.333333333332, 13269.23076923077,
                         7.005, -7.005, 1e22, 3e-320, 0.0, -0.0};

// The printed-text routines the fast ones must agree with.
double printed_decimals(double v, int decimals, Rounding rule)
{
  return fixed_decimal_text(v, decimals, rule).toDouble();
}
double printed_round_off(double v) { return ROUND_OFF(number_text(v)); }

bool same(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

// A reproducible spread of amounts: whole units, cents, and arbitrary quotients of the sizes a
// payroll works out.
double amount(std::uint64_t& seed)
{
  seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  const double mantissa = static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
  switch ((seed >> 3) % 4) {
  case 0: return std::floor(mantissa * 2e6) / 100;            // cents
  case 1: return std::floor(mantissa * 4e6) / 4 - 5e5;        // quarters, some negative
  case 2: return mantissa * std::pow(10.0, static_cast<int>(seed % 20) - 6);
  default: return (std::floor(mantissa * 1e5) * 31) / 30;     // a month's days
  }
}

} // namespace

TEST(DecimalRounding, AgreesWithTheRoundingOfThePrintedNumber)
{
  for (double v : kEdges)
    for (int decimals : {0, 1, 2, 4}) {
      EXPECT_TRUE(same(decimal_round(v, decimals, Rounding::HalfEven), printed_decimals(v, decimals, Rounding::HalfEven)))
        << v << " " << decimals;
      EXPECT_TRUE(same(decimal_round(v, decimals, Rounding::HalfAwayFromZero),
                       printed_decimals(v, decimals, Rounding::HalfAwayFromZero)))
        << v << " " << decimals;
    }
  for (double v : kEdges) {
    EXPECT_TRUE(same(round_off_digits(v), printed_round_off(v))) << v;
    EXPECT_TRUE(same(round_off_digits(-v), printed_round_off(-v))) << -v;
  }
  std::uint64_t seed = 2024;
  int disagreements = 0;
  for (int i = 0; i < 200000; ++i) {
    const double v = amount(seed);
    if (!same(decimal_round(v, 2, Rounding::HalfEven), printed_decimals(v, 2, Rounding::HalfEven))
        || !same(round_off_digits(v), printed_round_off(v))
        || !same(decimal_round(v, 0, Rounding::HalfEven), printed_decimals(v, 0, Rounding::HalfEven)))
      ADD_FAILURE() << "disagree on " << v << (++disagreements > 10 ? " (stopping)" : "");
    if (disagreements > 10)
      break;
  }
}

// At a tie the two rules part: half to even takes the neighbour with the even last digit, half away
// from zero the one farther from zero. A number that only prints as a tie (1.005, held as
// 1.00499...) is one; any digit after the five (2.6651), or a four (2.6649), is no tie.
TEST(DecimalRounding, EachRuleRoundsATieItsOwnWay)
{
  const struct {
    double value;
    int decimals;
    double half_even;
    double half_away;
  } cases[] = {
    {0.5, 0, 0, 1},        {1.5, 0, 2, 2},          {2.5, 0, 2, 3},          {-2.5, 0, -2, -3},
    {-0.5, 0, 0, -1},      {2.665, 2, 2.66, 2.67},  {2.675, 2, 2.68, 2.68},  {-2.665, 2, -2.66, -2.67},
    {1.005, 2, 1.0, 1.01}, {0.125, 2, 0.12, 0.13},  {0.0005, 3, 0, 0.001},   {1234.5, 0, 1234, 1235},
    {99.995, 2, 100, 100}, {2.6651, 2, 2.67, 2.67}, {2.6649, 2, 2.66, 2.66}, {7.00005, 4, 7.0, 7.0001},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(same(decimal_round(c.value, c.decimals, Rounding::HalfEven), c.half_even))
      << c.value << " " << c.decimals;
    EXPECT_TRUE(same(decimal_round(c.value, c.decimals, Rounding::HalfAwayFromZero), c.half_away))
      << c.value << " " << c.decimals;
    EXPECT_TRUE(same(round_half_even(c.value, c.decimals), c.half_even)) << c.value << " " << c.decimals;
    EXPECT_TRUE(same(round_half_away(c.value, c.decimals), c.half_away)) << c.value << " " << c.decimals;
  }
}
