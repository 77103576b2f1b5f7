// The arrear window's lists of salary rows show only the rows that reach a document.
#include "engine_fixture.h"

#include "payroll/arrear_lists.h"

namespace {

// E1 at BASIC 10000 (payable in arrears): April computed; May prepared and not computed since.
class ArrearLists : public EngineFixture {
protected:
  static inline const QDate kMay{2024, 5, 1};

  ArrearLists()
  {
    head(QStringLiteral("BASIC"), QStringLiteral("A"),
         [](SalaryHead& h) { h.fix = h.ded_lop = h.arrear_payable = true; });
    employee(QStringLiteral("E1"), QDate(2020, 1, 1));
    revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 10000}});
    for (const QDate& month : {kApril, kMay})
      EXPECT_TRUE(SET_EMPLOYEE_SALARY_RECORD(c.ctx, QStringLiteral("E1"),
                                             LOAD_SALARY_STRUCTURE(conn(), 1, month, {"A", "B", "C"}), month));
    EXPECT_EQ(compute(QStringLiteral("E1")).status, ComputeResult::Status::Computed);
  }
};

TEST_F(ArrearLists, TheSalaryPaidListLeavesOutAMonthNotComputed)
{
  int shown = 0;
  Recordset rows = arrear_salary_rows(conn(), arrear_grid_heads(conn(), 1, kMay),
                                      QStringLiteral("company = $1 AND ecode = $2 AND salarytype = 'A'"),
                                      {Value(1), Value(QStringLiteral("E1"))}, &shown);
  ASSERT_EQ(rows.RecordCount(), 1);
  rows.MoveFirst();
  EXPECT_EQ(rows.Fields(QStringLiteral("Pay Month")).toDate(), kApril);
  EXPECT_EQ(rows.Fields(QStringLiteral("BASIC")).toDouble(), 10000);
}

} // namespace
