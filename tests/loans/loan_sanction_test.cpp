/*
 * Checks the loan arithmetic and the checks on entered figures and dates with plain values,
 * without a database. The tables pair an input with its expected result, and the label names the
 * failing row.
 */
#include "loans/loan_sanction.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(LoanSanction, FiguresOfASanction)
{
  // The input reads sanctioned amount, interest in percent, instalments, previous balance and
  // grant flag. In the merging case 10000 plus 12 % is 11200, plus 2000 is 13200, over 24 months
  // 550. Monthly amounts behave as if a half were added and halves then went to the even
  // neighbour: 333.33 gives 334, 100 stays 100, but an exact 117 gives 118.
  const struct {
    const char* label;
    SanctionInput in;
    double current, total, monthly, instalments;
  } cases[] = {
    {"fraction rounds up", {1000, 0, 3, 0, false}, 1000, 1000, 334, 3},
    {"exact even quotient", {1200, 0, 12, 0, false}, 1200, 1200, 100, 12},
    {"exact odd quotient to even", {1170, 0, 10, 0, false}, 1170, 1170, 118, 10},
    {"merging with interest", {10000, 12, 24, 2000, false}, 11200, 13200, 550, 24},
    {"interest 100 doubles", {5000, 100, 10, 0, false}, 10000, 10000, 1000, 10},
    {"no instalments count as one", {500, 0, 0, 0, false}, 500, 500, 500, 1},
    {"grant", {5000, 12, 10, 0, true}, 5000, 5000, 0, 0},
  };
  for (const auto& c : cases) {
    const SanctionFigures f = sanction_figures(c.in);
    EXPECT_DOUBLE_EQ(f.current_loan, c.current) << c.label;
    EXPECT_DOUBLE_EQ(f.total, c.total) << c.label;
    EXPECT_DOUBLE_EQ(f.monthly, c.monthly) << c.label;
    EXPECT_DOUBLE_EQ(f.instalments, c.instalments) << c.label;
  }
  // A grant drops the rate passed in, not just the interest amount.
  EXPECT_DOUBLE_EQ(sanction_figures({5000, 12, 10, 0, true}).interest, 0);
  // A half of the interest goes to the even neighbour: 1005 at 50 % is 1507.5.
  EXPECT_DOUBLE_EQ(sanction_figures({1005, 50, 1, 0, false}).current_loan, 1508);
  // 1003 at 50 % is 1504.5, which goes down to 1504; rounding halves up would give 1505.
  EXPECT_DOUBLE_EQ(sanction_figures({1003, 50, 1, 0, false}).current_loan, 1504);
}

TEST(LoanSanction, FieldChecks)
{
  // Acceptance, message and value are independent. A sanction above the request is accepted with a
  // message and cut to 5000, while an empty value means the entry stands as typed. A refusal may
  // offer the most that is possible: 10000 less 6000 paid leaves 4000, and an overpaid loan offers
  // 0 rather than -5.
  const struct {
    const char* label;
    FieldCheck check;
    bool accepted;
    const char* message;
    std::optional<double> value;
  } cases[] = {
    {"sanction above request", check_sanctioned(6000, 5000), true, "Cannot Sanction Amount more than Requested", 5000},
    {"empty sanction", check_sanctioned(0, 5000), true, "", 5000},
    {"sanction within request", check_sanctioned(4000, 5000), true, "", std::nullopt},
    {"interest 0", check_interest(0), true, "", std::nullopt},
    {"interest 100", check_interest(100), true, "", std::nullopt},
    {"interest 100.5", check_interest(100.5), false, "Invalid rate of Interest", std::nullopt},
    {"negative interest", check_interest(-1), false, "Invalid rate of Interest", std::nullopt},
    {"no instalments", check_instalments(0), false, "Invalid Installements", std::nullopt},
    {"payment within sanction", check_payment(4000, 6000, 10000), true, "", std::nullopt},
    {"payment beyond sanction", check_payment(5000, 6000, 10000), false, "Cannot pay more than Sanctioned Amount", 4000},
    {"first payment of the whole sanction", check_payment(10000, 0, 10000), true, "", std::nullopt},
    {"receipt of the balance", check_receipt(2500, 2500), true, "", std::nullopt},
    {"receipt beyond the balance", check_receipt(5000, 2500), false, "Cannot receive more than the Outstanding Amount", 2500},
    {"receipt on a repaid loan", check_receipt(10, -5), false, "Cannot receive more than the Outstanding Amount", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.check.accepted, c.accepted) << c.label;
    EXPECT_EQ(c.check.message, QString::fromLatin1(c.message)) << c.label;
    EXPECT_EQ(c.check.value, c.value) << c.label;
  }
}

TEST(LoanSanction, DateRules)
{
  const QDate approval(2024, 3, 15);
  const QDate today(2024, 5, 20);
  // Months are compared, not days: 1 March passes although the approval is dated 15 March.
  EXPECT_TRUE(check_deduct_from(QDate(2024, 3, 1), approval, today).accepted);
  const FieldCheck early = check_deduct_from(QDate(2024, 2, 28), approval, today);
  EXPECT_FALSE(early.accepted);
  // The date offered instead is the first of today's month, not of the approval's.
  EXPECT_EQ(early.date, QDate(2024, 5, 1));
  // Cash goes by the day, and the approval day itself is allowed.
  EXPECT_TRUE(check_cash_date(approval, approval).accepted);
  const FieldCheck before = check_cash_date(approval.addDays(-1), approval);
  EXPECT_FALSE(before.accepted);
  EXPECT_EQ(before.message, QStringLiteral("Cash Cannot be received before the Loan Approval Date"));
}

} // namespace
