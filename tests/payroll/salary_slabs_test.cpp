/*
 * Checks the salary slabs, first the rules for a single slab and then the search among stored
 * ones. slab_problem returns an empty string for a slab it accepts, and may also adjust that slab.
 * The second test stores bands with insert_slab and queries them with find_slabs, first with a
 * formula and then with one condition at a time.
 */
#include "payroll/salary_slabs.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

TEST(SalarySlabRules, RefuseInTheWindowsOrder)
{
  auto slab = [](double from, double to, int age, double pct, double add) {
    SalarySlab s;
    s.salary_head = QStringLiteral("TDS");
    s.wef = QDate(2024, 4, 1);
    s.wet = QDate(2025, 3, 31);
    s.salary_from = from;
    s.salary_to = to;
    // The age given to the helper goes into nos, and that is the member the message about the age
    // depends on.
    s.nos = age;
    s.percentage = pct;
    s.addl_amt = add;
    return s;
  };
  struct Case {
    const char* label;
    SalarySlab slab;
    QString message;
  } cases[] = {
    {"band with amount", slab(0, 250000, 0, 10, 12500), {}},
    {"amount beyond the band", slab(0, 250000, 0, 10, -300000), QStringLiteral("Amount should be Between From Salary and To Salary")},
    {"negative", slab(-1, 10, 0, 0, 0), QStringLiteral("Value can not be Negative")},
    {"upside down", slab(500, 100, 0, 0, 0), QStringLiteral("To Salary Can not be less than From Salary")},
    {"age 101", slab(0, 10, 101, 0, 0), QStringLiteral("Age Value should be Between 0 and 100")},
    {"percentage 100.5", slab(0, 10, 0, 100.5, 0), QStringLiteral("Percentage Value should be Between 0 and 100")},
    {"percentage 100", slab(0, 10, 100, 100, 0), {}},
  };
  // The loop variable is not const because slab_problem takes the slab by reference and may write
  // to it.
  for (Case& k : cases)
    EXPECT_EQ(slab_problem(k.slab), k.message) << k.label;
  // An upper end of 0 is not taken as lower than 5000 but as no upper end, and the check replaces
  // it by kNoUpperBound.
  SalarySlab open = slab(5000, 0, 0, 5, 0);
  EXPECT_EQ(slab_problem(open), QString());
  EXPECT_DOUBLE_EQ(open.salary_to, kNoUpperBound);
}

TEST(SalarySlabLookup, FindsTheBandThroughTheDatabaseRoutine)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  auto add = [&](double from, double to, double pct, double add, int nos, int age, bool married,
                 const QString& head = QStringLiteral("TDS")) {
    SalarySlab s;
    s.company = 1;
    s.salary_head = head;
    s.wef = QDate(2024, 4, 1);
    s.wet = QDate(2025, 3, 31);
    s.salary_from = from;
    s.salary_to = to;
    s.percentage = pct;
    s.addl_amt = add;
    s.nos = nos;
    s.age = age;
    s.married = married;
    ASSERT_EQ(insert_slab(conn, s), QString());
  };
  add(0, 250000, 0, 0, 0, 0, false);
  add(250001, 500000, 5, 0, 0, 0, false);
  // The one band with an open end also carries the limits: 3 in nos, 60 in age, and married. The
  // narrowing cases below all aim at it with a salary of 900000.
  add(500001, 0, 20, 12500, 3, 60, true);
  // Same band and period under another head: if the head were ignored, the search for 300000 would
  // find two slabs.
  add(250001, 500000, 50, 0, 0, 0, false, QStringLiteral("OTHER"));

  SlabQuery q;
  q.company = 1;
  q.date = QDate(2024, 6, 1);
  q.salary_head = QStringLiteral("TDS");
  q.salary = 300000;
  // The formula can use the columns of the slab that was found: (300000 - 250001) * 5 / 100 + 0 =
  // 2499.95.
  q.formula = QStringLiteral("(300000 - salary_from) * percentage / 100 + addl_amt");
  QList<SlabMatch> found = find_slabs(conn, q);
  ASSERT_EQ(found.size(), 1);
  EXPECT_DOUBLE_EQ(found[0].slab.percentage, 5);
  ASSERT_TRUE(found[0].return_value);
  EXPECT_NEAR(*found[0].return_value, 2499.95, 1e-9);

  struct Case {
    const char* label;
    double salary;
    QDate date;
    // -1 for age or dependants and an empty married leave that condition out. The age of the slab
    // must be greater than the one asked for, so 60 passes for 59 and fails for 60. Its nos may
    // equal the number asked for, so 3 passes for 3 and fails for 2.
    int age;
    int deps;
    QString married;
    int rows;
  } cases[] = {
    {"top band, no narrowing", 900000, QDate(2024, 6, 1), -1, -1, {}, 1},
    {"outside the period", 300000, QDate(2025, 4, 1), -1, -1, {}, 0},
    {"age above the limit", 900000, QDate(2024, 6, 1), 59, -1, {}, 1},
    {"age not above", 900000, QDate(2024, 6, 1), 60, -1, {}, 0},
    {"dependants within", 900000, QDate(2024, 6, 1), -1, 3, {}, 1},
    {"too few dependants allowed", 900000, QDate(2024, 6, 1), -1, 2, {}, 0},
    {"married", 900000, QDate(2024, 6, 1), -1, -1, QStringLiteral("Y"), 1},
    {"not married", 900000, QDate(2024, 6, 1), -1, -1, QStringLiteral("N"), 0},
  };
  for (const Case& k : cases) {
    SlabQuery n;
    n.company = 1;
    n.date = k.date;
    n.salary_head = QStringLiteral("TDS");
    n.salary = k.salary;
    n.age_more_than = k.age;
    n.dependents_at_most = k.deps;
    n.married = k.married;
    found = find_slabs(conn, n);
    EXPECT_EQ(found.size(), k.rows) << k.label;
    if (!found.isEmpty()) {
      // No formula was given, so there is no computed value, which is different from a value of 0.
      EXPECT_FALSE(found[0].return_value) << k.label;
    }
  }
}

} // namespace
