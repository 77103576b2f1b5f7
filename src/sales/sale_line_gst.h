#pragma once

#include <QDate>

struct AppContext;

// The arithmetic of one line of a sale entry: its discount, taxable value, GST, cess and total, and
// the split of a tax-inclusive amount. Amounts are doubles rounded half to even at the places the
// sale entry keeps.

// Works out the line of the signed-in company. `discount` is computed from `discount_percent`
// when that is not 0, else kept as the caller entered it. With `inclusive` set, `amount` includes
// GST and cess. Outputs: gst, total, taxable, cess.
void CALC_SALE_LINE_GST(const AppContext& ctx, double& amount, double discount_percent, double& discount, double gst_rate,
                        bool& inclusive, double& gst, double& total, double& taxable, double& cess_rate, double& cess,
                        const QDate& date);

// Splits a tax-inclusive amount into its base and tax, the share on the base and the net after a
// deduction on the whole amount and the tax, each rounded to 5 places. The amount is a double:
// sale amounts beyond 32,767 are ordinary.
void SPLIT_INCLUSIVE_AMOUNT(double amount, double share_rate, double deduction_rate, double tax_rate, double& base,
                            double& tax, double& share, double& net);
