// The payroll month benchmark's check of the months its runs leave, shown refusing months that a
// wrong run could leave: the month of the benchmark's own generated company, run once, then altered
// in a transaction of each case's own and checked against the month as it was run.
#include "generated_month.h"
#include "month_digest.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MonthCheck : public ::testing::Test {
protected:
  static void SetUpTestSuite() { month = std::make_unique<Month>(); }
  static void TearDownTestSuite() { month.reset(); }

  struct Month {
    Month()
    {
      AppContext& ctx = c.ctx;
      head = run_generated_month(ctx, kEmployees).first().description;
      ecode = ctx.CS_BRIMVALETTA
                .exec(
                  QStringLiteral("SELECT min(ecode) FROM employee_salary WHERE mth = '20240401' AND salarytype = 'A'"))
                .text(0, 0);
      as_run = bench::digest_month(ctx.CS_BRIMVALETTA);
    }
    static constexpr int kEmployees = 40;
    ConnectedContext c;
    QString head;  // a salary head's column
    QString ecode; // an employee with a month's row
    bench::MonthDigest as_run;
  };
  static inline std::unique_ptr<Month> month;

  static db::Connection& conn() { return month->c.ctx.CS_BRIMVALETTA; }
};

// A change to the month's rows, in SQL: %1 is the employee's code, %2 a salary head's column.
struct WrongMonth {
  const char* what;
  const char* sql;
};

const WrongMonth kWrongMonths[] = {
  {"an amount of the salary row", "UPDATE employee_salary SET %2 = COALESCE(%2, 0) + 1 WHERE ecode = '%1' "
                                  "AND mth = '20240401' AND salarytype = 'A'"},
  {"the salary row missing", "DELETE FROM employee_salary WHERE ecode = '%1' AND mth = '20240401'"},
  {"a day row missing", "DELETE FROM employee_leave WHERE ecode = '%1' AND rowpos = (SELECT min(rowpos) FROM "
                        "employee_leave WHERE ecode = '%1' AND mth BETWEEN '20240401' AND '20240430')"},
  {"the leave accrual missing", "DELETE FROM employee_leave_master WHERE ecode = '%1' AND mth = '20240430'"},
  {"the employee missing", "DELETE FROM employee_master WHERE ecode = '%1'"},
};

TEST_F(MonthCheck, TheMonthAsRunPasses)
{
  EXPECT_EQ(bench::compare_months(conn(), bench::digest_month(conn()), conn(), month->as_run), QStringList());
}

// Each wrong month is refused whichever side of the comparison it stands on, naming the employee.
TEST_F(MonthCheck, WrongMonthsAreRefused)
{
  for (const WrongMonth& w : kWrongMonths) {
    db::Transaction tx(conn());
    const QString sql =
      QString::fromUtf8(w.sql).replace(QStringLiteral("%1"), month->ecode).replace(QStringLiteral("%2"), month->head);
    ASSERT_GT(conn().exec(sql).affected_rows(), 0) << w.what << " changed nothing";
    const bench::MonthDigest wrong = bench::digest_month(conn());
    for (const QStringList& problems : {bench::compare_months(conn(), wrong, conn(), month->as_run),
                                        bench::compare_months(conn(), month->as_run, conn(), wrong)}) {
      ASSERT_EQ(problems.size(), 1) << w.what << ": " << problems.join(QStringLiteral("; ")).toStdString();
      EXPECT_TRUE(problems.first().startsWith(month->ecode + u':')) << w.what << ": " << problems.first().toStdString();
    }
  }
}

} // namespace
