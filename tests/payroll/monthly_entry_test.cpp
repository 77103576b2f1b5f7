/*
 * Checks the monthly entry of leave days and keyed salary heads, from the day arithmetic up to the
 * stored rows. The first test calls loss_of_pay_rule by itself, with no database. The others write
 * with save_employee_month and read the outcome back by plain SQL, through the grid query of
 * monthly_entry_source, or through employee_month. They share the two heads and two employees set
 * up by the fixture, and April 2024 as the month.
 */
#include "engine_fixture.h"

#include "payroll/monthly_entry.h"

namespace {

TEST(LossOfPayRule, FillsTheMonthInExactHalfDays)
{
  // lop is the value the rule wants in the loss-of-pay field: with 27 worked days in a month of
  // 30, the 5 becomes 30 - 27 = 3. It is empty when the days already add up, as 24.5 + 0.5 + 5 =
  // 30 do, and when the total is refused. The refusal weighs the other days alone, so 31 worked
  // days are too many whatever stands under loss of pay; without such a field it weighs the whole
  // sum, 29 + 2 = 31.
  struct Case {
    const char* label;
    QList<double> days; // the last is LOP unless lop is -1
    int days_in_month;
    std::optional<double> lop;
    QString refusal;
    // -2 is turned into the last index before the call, while -1 reaches the rule as it is and
    // says that there is no loss-of-pay field to adjust.
    int lop_index = -2; // -2: the last field
  } cases[] = {
    {"half days add up to the month", {24.5, 0.5, 5}, 30, std::nullopt, {}},
    {"more worked days, less loss of pay", {27, 5}, 30, 3, {}},
    {"fewer worked days, more loss of pay", {20, 5}, 30, 10, {}},
    {"a half day left", {24.5, 0, 0}, 30, 5.5, {}},
    {"more than the month", {31, 5}, 30, std::nullopt, QStringLiteral("Total Days can not be more than 30")},
    {"February of a leap year", {30, 0}, 29, std::nullopt, QStringLiteral("Total Days can not be more than 29")},
    {"no loss-of-pay code, within the month", {20, 2}, 30, std::nullopt, {}, -1},
    {"no loss-of-pay code, beyond the month", {29, 2}, 30, std::nullopt, QStringLiteral("Total Days can not be more than 30"), -1},
  };
  for (const Case& k : cases) {
    const int index = k.lop_index == -2 ? static_cast<int>(k.days.size()) - 1 : k.lop_index;
    const LossOfPay r = loss_of_pay_rule(k.days, index, k.days_in_month);
    EXPECT_EQ(r.refusal, k.refusal) << k.label;
    // Comparing doubles exactly is sound here, since half days have an exact binary form: 30 -
    // 24.5 gives 5.5 without rounding.
    EXPECT_EQ(r.lop, k.lop) << k.label;
  }
}

class MonthlyEntry : public EngineFixture {
protected:
  MonthlyEntry()
  {
    head(QStringLiteral("BONUS"), QStringLiteral("B"));
    head(QStringLiteral("CANTEEN"), QStringLiteral("D"));
    employee(QStringLiteral("E1"), QDate(2020, 1, 1));
    employee(QStringLiteral("E2"), QDate(2020, 1, 1));
  }
  QList<LeaveDefinition> leave() { return LOAD_LEAVE_DEFINITIONS(conn(), 1, kApril); }
  QList<SalaryHead> keyed() { return list({"B", "C", "D"}); }
};

TEST_F(MonthlyEntry, SaveWritesTheNamedEmployeesWholeMonthForComputingAgain)
{
  // E1 starts with a computed row for part of the month, so that the save for E2 can be seen to
  // leave it alone and the later save for E1 has something to overwrite.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salmth, salfrm, salto, salarytype, "
                             "calculated, bonus) VALUES (1, 'E1', '20240401', '20240401', '20240410', '20240430', 'A', 1, 7)"));
  // The code is passed in lower case, yet the row has to turn up under E2. A head given as nullopt
  // is stored as NULL, not as 0.
  save_employee_month(c.ctx, QStringLiteral("e2"), kApril, {{"WRK", 27.5}, {"LOP", 2.5}},
                      {{"BONUS", 300.0}, {"CANTEEN", std::nullopt}});
  EXPECT_EQ(cell("E1", "bonus"), QStringLiteral("7"));
  EXPECT_EQ(cell("E1", "calculated"), QStringLiteral("1"));
  const db::Result r = conn().exec(QStringLiteral(
    "SELECT concat_ws(' ', salfrm, salto, salmth, calculated, wrk, lop, bonus, canteen IS NULL, euser, esystem) "
    "FROM employee_salary WHERE ecode = 'E2'"));
  ASSERT_EQ(r.rows(), 1);
  EXPECT_EQ(r.text(0, 0), QStringLiteral("2024-04-01 2024-04-30 2024-04-01 0 27.5 2.5 300 t SUPERVISOR TESTPC"));

  // Saving again rewrites the same row, and a joiner's month becomes the whole month.
  save_employee_month(c.ctx, QStringLiteral("E1"), kApril, {}, {{"BONUS", 50.0}, {"CANTEEN", 20.0}});
  // A count of 1 shows that the row was updated; an added row would also bring the old 7 into the
  // sum.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT concat_ws(' ', count(*), min(salfrm), sum(bonus)) FROM employee_salary "
                                       "WHERE ecode = 'E1'")).text(0, 0),
            QStringLiteral("1 2024-04-01 50"));
  EXPECT_EQ(cell("E1", "calculated"), QStringLiteral("0"));
}

// E1's April is paid on 5 May (its payment not posted yet): the month is the record of the money
// that went out, so a save is refused, saying why, and writes nothing. Marked unpaid, it is saved.
TEST_F(MonthlyEntry, APaidMonthIsNotChanged)
{
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salmth, salarytype, calculated, spaid, "
                             "bonus) VALUES (1, 'E1', '20240401', '20240401', 'A', 1, '20240505', 7)"));
  EXPECT_EQ(save_employee_month(c.ctx, QStringLiteral("e1"), kApril, {}, {{"BONUS", 500.0}}),
            QStringLiteral("The salary of E1 for April 2024 is paid: its month cannot be changed. Mark it unpaid in "
                           "the Salary Disbursement Sheet to change it."));
  EXPECT_EQ(cell("E1", "bonus"), QStringLiteral("7"));
  EXPECT_EQ(cell("E1", "calculated"), QStringLiteral("1"));
  // 1 January 1900 in spaid counts as not paid, so the same save now goes through and returns an
  // empty string.
  set_row(QStringLiteral("E1"), QStringLiteral("spaid = '19000101'"));
  EXPECT_EQ(save_employee_month(c.ctx, QStringLiteral("E1"), kApril, {}, {{"BONUS", 500.0}}), QString());
  EXPECT_EQ(cell("E1", "bonus"), QStringLiteral("500"));
}

TEST_F(MonthlyEntry, GridListsTheMonthsEmployeesWithTheirKeyedValues)
{
  // Both edges of the month: whoever leaves on 31 March is not in April, whoever leaves on 1 April
  // still is, and whoever joins on 1 May is not yet.
  employee(QStringLiteral("LEFT_MARCH"), QDate(2020, 1, 1), QDate(2024, 3, 31));
  employee(QStringLiteral("LEFT_FIRST"), QDate(2020, 1, 1), QDate(2024, 4, 1));
  employee(QStringLiteral("JOINS_MAY"), QDate(2024, 5, 1));
  conn().exec(QStringLiteral("UPDATE employee_master SET casual = 1 WHERE ecode = 'LEFT_FIRST'"));
  save_employee_month(c.ctx, QStringLiteral("E2"), kApril, {{"WRK", 30}}, {{"BONUS", 300.0}});
  const MonthlyEntrySource source = monthly_entry_source(1, kApril, leave(), keyed());
  const db::Result r = conn().exec(source.sql, source.params);
  QStringList rows;
  // The value columns are looked up by name, as they follow from the leave types and heads passed
  // in. An employee without a saved row still gets a line, with blank values.
  for (int i = 0; i < r.rows(); ++i)
    rows << QStringLiteral("%1 %2 %3").arg(r.text(i, 0), r.text(i, r.column_index(QStringLiteral("WRK"))),
                                           r.text(i, r.column_index(QStringLiteral("BONUS"))));
  EXPECT_EQ(rows, (QStringList{QStringLiteral("E1  "), QStringLiteral("E2 30 300"), QStringLiteral("LEFT_FIRST  ")}));
}

TEST_F(MonthlyEntry, FieldsShowTheRowAndTheWholeMonthWhereNoLeaveIsRecorded)
{
  EXPECT_FALSE(employee_month(c.ctx, QStringLiteral("E1"), kApril, leave(), keyed()));
  save_employee_month(c.ctx, QStringLiteral("E1"), kApril, {}, {{"BONUS", 12.345}});
  std::optional<EmployeeMonth> shown = employee_month(c.ctx, QStringLiteral("E1"), kApril, leave(), keyed());
  ASSERT_TRUE(shown);
  // The save recorded no leave, so all 30 days of April are shown as worked and the other types as
  // 0.
  EXPECT_EQ(shown->leave.value(QStringLiteral("WRK")), 30);
  EXPECT_EQ(shown->leave.value(QStringLiteral("CL")), 0);
  EXPECT_EQ(shown->heads.value(QStringLiteral("BONUS")), 12.34);
  save_employee_month(c.ctx, QStringLiteral("E1"), kApril, {{"WRK", 0}, {"CL", 2}, {"LOP", 28}}, {});
  shown = employee_month(c.ctx, QStringLiteral("E1"), kApril, leave(), keyed());
  // A recorded 0 has to stay 0: the days 0 + 2 + 28 fill the month already, and falling back to 30
  // here would make them 60.
  EXPECT_EQ(shown->leave.value(QStringLiteral("WRK")), 0);
  EXPECT_EQ(shown->leave.value(QStringLiteral("LOP")), 28);
}

} // namespace
