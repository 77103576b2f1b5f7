// The pieces every posting plan is made of: amounts in cents and the side of a line.
#include "bottling/posting_plan.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

TEST(PostingPlan, CentsRoundHalfToEven)
{
  const struct {
    double amount;
    qint64 cents;
  } cases[] = {{0.125, 12}, {0.135, 14}, {2.675, 268}, {-2.665, -266}, {1234567.895, 123456790}, {0.1 + 0.2, 30}};
  for (const auto& c : cases)
    EXPECT_EQ(cents_of(c.amount), c.cents) << c.amount;
}

TEST(PostingPlan, SidedLinesAndTheBalance)
{
  const LedgerHead head;
  PostingPlan plan;
  plan.lines << sided_line(head, QStringLiteral("A"), {}, 10.005, true)   // debit 10.00
             << sided_line(head, QStringLiteral("B"), {}, -4, true)       // credit 4
             << sided_line(head, QStringLiteral("C"), {}, 6, false)       // credit 6
             << sided_line(head, QStringLiteral("D"), {}, 0, true);       // nothing either side
  EXPECT_EQ(plan.lines[0].debit, 1000);
  EXPECT_EQ(plan.lines[1].credit, 400);
  EXPECT_EQ(plan.lines[2].credit, 600);
  EXPECT_EQ(plan.lines[3].debit + plan.lines[3].credit, 0);
  EXPECT_EQ(plan.debits(), plan.credits());
}

} // namespace
} // namespace bottling
