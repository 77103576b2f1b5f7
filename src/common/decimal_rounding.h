#pragma once

// Rounding of amounts as the books round them, on the number as printed with fifteen significant
// digits (so that 2.675 held as 2.67499... rounds as the 2.675 the user sees), worked out on those digits directly instead of through the
// printed text: payroll rounds several amounts of every employee of a month.

// The number fixed_decimal_text(value, decimals, half_even) prints, as a double.
double decimal_round(double value, int decimals, bool half_even);

// The whole units ROUND_OFF gives: half up on the first decimal, negative amounts as the mirror
// of the positive ones.
double round_off_digits(double amount);
