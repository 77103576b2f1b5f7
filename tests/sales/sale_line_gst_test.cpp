// The line arithmetic of the sale entry, against lines worked by hand.
#include "sales/company_rules.h"
#include "sales/sale_line_gst.h"

#include "support/test_doubles.h"

#include <gtest/gtest.h>

namespace {

// Tables of hand-worked figures drive the GST calculation of a sale line and the split of a
// tax-inclusive amount, and a third test pins the company and date rule that puts GST before the
// discount. The table tests loop over their rows, pass the inputs in and compare the results with
// the row's figures. One context serves the whole loop over the sale lines, so each row sets its
// own company before the call.
struct LineCase {
  const char* label;
  int company;
  QDate date;
  // At least one of the two discount inputs is 0 in each row: 10 % of 1000 comes back as a
  // discount of 100, while an entered 18 stays 18.
  double amount, discount_percent, discount_in, gst_rate;
  bool inclusive;
  // Counts together with the GST rate when tax is taken out of an inclusive amount: 1280 x 100 /
  // 128 = 1000, of which 10 % is a cess of 100.
  double cess_rate;
  // Worked by hand.
  double discount, taxable, gst, cess, total;
};

// clang-format off
const LineCase kLines[] = {
  // 10 % of 1000; GST 18 % of the 1000 before discount: 180.00005 rounds to the even 180.0000.
  {"8001 before 2019 takes GST before discount", 8001, QDate(2018, 12, 31), 1000, 10, 0, 18, false, 0,
   100, 900, 180, 0, 1080},
  {"8001 from 2019 takes GST on the taxable value", 8001, QDate(2019, 1, 1), 1000, 10, 0, 18, false, 0,
   100, 900, 162, 0, 1062},
  {"below 8001 always on the taxable value", 100, QDate(2018, 12, 31), 1000, 10, 0, 18, false, 0,
   100, 900, 162, 0, 1062},
  // (1180 - 18) x 100 / 118 = 984.745762... + 0.00005 -> 984.7458; GST on 1180 x 100 / 118 = 1000.
  {"8001 inclusive before 2019, discount kept as entered", 8001, QDate(2018, 6, 1), 1180, 0, 18, 18, true, 0,
   18, 984.7458, 180, 0, 1164.7458},
  // 984.7458 x 0.18 = 177.254244 + 0.00005 -> 177.2543.
  {"8001 inclusive from 2019", 8001, QDate(2019, 6, 1), 1180, 0, 18, 18, true, 0,
   18, 984.7458, 177.2543, 0, 1162.0001},
  {"zero rates with the flag set: total is the taxable value to 4 places", 100, QDate(2019, 6, 1), 10.123456, 0, 0.1, 0,
   true, 0, 0.1, 10.023456, 0, 0, 10.0235},
  // 100.03 x 5 % = 5.0015; the added half of the fifth place makes it 5.00155, odd fourth place up.
  {"half of the fifth place added before rounding the GST", 100, QDate(2019, 6, 1), 100.03, 0, 0, 5, false, 0,
   0, 100.03, 5.0016, 0, 105.0316},
  {"cess rounded without the added half", 100, QDate(2019, 6, 1), 100.03, 0, 0, 0, false, 5,
   0, 100.03, 0, 5.0015, 105.0315},
  {"inclusive with cess", 100, QDate(2019, 6, 1), 1280, 0, 0, 18, true, 10,
   0, 1000, 180, 100, 1280},
};
// clang-format on

TEST(CalcSaleLineGst, WorkedLines)
{
  TestContext t;
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.label);
    t.ctx.mCOMPANY_NUMBER = c.company;
    // The results start at -1, which no row expects, so one that the call leaves unset fails the
    // comparison.
    double amount = c.amount, discount = c.discount_in, gst = -1, total = -1, taxable = -1, cess_rate = c.cess_rate,
           cess = -1;
    bool inclusive = c.inclusive;
    CALC_SALE_LINE_GST(t.ctx, amount, c.discount_percent, discount, c.gst_rate, inclusive, gst, total, taxable, cess_rate,
                       cess, c.date);
    EXPECT_DOUBLE_EQ(discount, c.discount);
    EXPECT_DOUBLE_EQ(taxable, c.taxable);
    EXPECT_DOUBLE_EQ(gst, c.gst);
    EXPECT_DOUBLE_EQ(cess, c.cess);
    EXPECT_DOUBLE_EQ(total, c.total);
  }
}

struct SplitCase {
  const char* label;
  // The share is taken on the base but the deduction on the full amount, and only the deduction
  // lowers the net: for 1180 the share is 10 % of 1000 = 100 and the net is 1000 - 5 % of 1180 =
  // 941.
  double amount, share_rate, deduction_rate, tax_rate;
  double base, tax, share, net;
};

// clang-format off
const SplitCase kSplits[] = {
  {"18 % tax", 1180, 10, 5, 18, 1000, 180, 100, 941},
  // 100 / 1.12 = 89.2857142...; 89.28571 x 0.12 = 10.7142852.
  {"five places", 100, 0, 0, 12, 89.28571, 10.71429, 0, 89.28571},
  // Beyond the 16-bit range of the entry screens' whole numbers.
  {"no tax, an amount above 32767", 50000, 2, 4, 0, 50000, 0, 1000, 48000},
};
// clang-format on

TEST(SplitInclusiveAmount, WorkedAmounts)
{
  for (const SplitCase& c : kSplits) {
    SCOPED_TRACE(c.label);
    double base = -1, tax = -1, share = -1, net = -1;
    SPLIT_INCLUSIVE_AMOUNT(c.amount, c.share_rate, c.deduction_rate, c.tax_rate, base, tax, share, net);
    EXPECT_DOUBLE_EQ(base, c.base);
    EXPECT_DOUBLE_EQ(tax, c.tax);
    EXPECT_DOUBLE_EQ(share, c.share);
    EXPECT_DOUBLE_EQ(net, c.net);
  }
}

TEST(SalesCompanyRules, GstBeforeDiscountEndsWith2018FromCompany8001)
{
  // The two days on either side of the change, tried with 8000 and 8001, fix both limits exactly;
  // 9500 shows that 8001 is a lower bound and not a single company.
  const QDate last_old(2018, 12, 31), first_new(2019, 1, 1);
  EXPECT_FALSE(sales::gst_before_discount(8000, last_old));
  EXPECT_TRUE(sales::gst_before_discount(8001, last_old));
  EXPECT_TRUE(sales::gst_before_discount(9500, last_old));
  EXPECT_FALSE(sales::gst_before_discount(8001, first_new));
}

} // namespace
