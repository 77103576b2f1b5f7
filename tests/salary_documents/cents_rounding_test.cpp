// Two ways into LEDGER's cents keep two rules for half a cent: the salary journals read an amount
// as the figure the database holds, a half away from zero; the posting plan of the other
// documents rounds a half to the even cent. A tie is where the two part, so a routine that took
// the other's rule changes posted figures only there.
#include "ledger/posting_plan.h"
#include "salary_documents/ledger_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(CentsRounding, EachWayIntoTheBooksKeepsItsRuleForHalfACent)
{
  const struct {
    double amount;
    qint64 journal; // to_cents: half away from zero
    qint64 plan;    // cents_of: half to even
  } cases[] = {
    {0.125, 13, 12},   {0.135, 14, 14}, {-0.125, -13, -12},   {2.665, 267, 266},
    {1.005, 101, 100}, {0.124, 12, 12}, {0.1251, 13, 13},     {1234567.985, 123456799, 123456798},
    {0.0, 0, 0},       {-0.004, 0, 0},  {19.995, 2000, 2000}, {-19.985, -1999, -1998},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_cents(c.amount), c.journal) << c.amount;
    EXPECT_EQ(cents_of(c.amount), c.plan) << c.amount;
  }
}

} // namespace
