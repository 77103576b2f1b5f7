#pragma once

// Rounding of amounts as the books round them, on the number as printed with fifteen significant
// digits (so that 2.675 held as 2.67499... rounds as the 2.675 the user sees), worked out on those digits directly instead of through the
// printed text: payroll rounds several amounts of every employee of a month.

// Where an amount lies halfway between its two roundings (2.665 to two places), which it takes.
// Each caller names the rule it keeps: the books' figures keep one or the other, and a figure that
// changed its rule would no longer match what was printed or posted before.
enum class Rounding {
  HalfEven,         // the neighbour whose last digit is even: 2.665 -> 2.66, 2.675 -> 2.68
  HalfAwayFromZero, // the neighbour farther from zero: 2.665 -> 2.67, -2.665 -> -2.67
};

// The number fixed_decimal_text(value, decimals, rule) prints, as a double.
double decimal_round(double value, int decimals, Rounding rule);

// The two rules by name.
inline double round_half_even(double value, int decimals = 0)
{
  return decimal_round(value, decimals, Rounding::HalfEven);
}
inline double round_half_away(double value, int decimals = 0)
{
  return decimal_round(value, decimals, Rounding::HalfAwayFromZero);
}

// The whole units ROUND_OFF gives: half up on the first decimal, negative amounts as the mirror
// of the positive ones.
double round_off_digits(double amount);
