#include "payroll/month_run.h"

#include "engine_fixture.h"

namespace {

using MonthRun = EngineFixture;

TEST_F(MonthRun, PreparesAndComputesEveryActiveEmployeeAndGoesOnPastAFailure)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("BASIC * 12 / 100"), {}, 1500);
  formula(QStringLiteral("HALF"), QStringLiteral("B"), QStringLiteral("BASIC / CASE WHEN ECODE = 'E2' THEN 0 ELSE 2 END"));
  for (const char* code : {"E1", "E2", "E3"}) {
    employee(QString::fromLatin1(code), QDate(2020, 1, 1));
    revision(QString::fromLatin1(code), QDate(2020, 1, 1), {{"BASIC", 20000}});
  }
  employee(QStringLiteral("GONE"), QDate(2020, 1, 1), QDate(2024, 3, 31));
  employee(QStringLiteral("NOREV"), QDate(2020, 1, 1));

  const MonthRunReport r = run_salary_month(c.ctx, kApril, false);
  EXPECT_EQ(r.employees, 4);
  EXPECT_EQ(r.prepared, 3);
  EXPECT_EQ(r.computed, 2);
  ASSERT_EQ(r.problems.size(), 3) << r.problems.join(u'\n').toStdString();
  EXPECT_TRUE(r.problems.join(u'\n').contains(QStringLiteral("Head HALF"))) << r.problems.join(u'\n').toStdString();
  EXPECT_DOUBLE_EQ(amount("E1", "pf"), 1500);
  EXPECT_DOUBLE_EQ(amount("E3", "half"), 10000);
  EXPECT_EQ(cell("E2", "calculated"), QString());
  EXPECT_EQ(cell("GONE", "mth"), QStringLiteral("<no row>"));

  // A second run leaves the computed months alone.
  c.ui->prompts.clear();
  const MonthRunReport again = run_salary_month(c.ctx, kApril, false);
  EXPECT_EQ(again.left_alone, 2);
}

} // namespace
