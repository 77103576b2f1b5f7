#include "payroll/engine_overtime.h"
#include "payroll/engine_sql.h"
#include "payroll/month_run.h"
#include "schema/derived_objects.h"

#include "engine_fixture.h"
#include "support/result_rows.h"

namespace {

class Preparation : public EngineFixture {
protected:
  Preparation()
  {
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    fixed(QStringLiteral("HRA"), QStringLiteral("B"));
  }
  int day_rows(const QString& code, const QString& lcode, int from, int to)
  {
    return conn()
      .exec(QStringLiteral("SELECT count(*) FROM employee_leave WHERE ecode = $1 AND lcode = $2 AND mth BETWEEN $3 AND $4"),
            {Value(code), Value(lcode), Value(QDate(2024, 4, from)), Value(QDate(2024, 4, to))})
      .text(0, 0)
      .toInt();
  }
};

TEST_F(Preparation, JoinerOnTheTenthIsPaidFromTheTenth)
{
  employee(QStringLiteral("E1"), QDate(2024, 4, 10));
  revision(QStringLiteral("E1"), QDate(2024, 4, 10), {{"BASIC", 3000}, {"HRA", 1500}});
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_EQ(cell("E1", "salfrm"), QStringLiteral("2024-04-10"));
  EXPECT_EQ(cell("E1", "salto"), QStringLiteral("2024-04-30"));
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 2100); // 3000 x 21 / 30
  EXPECT_DOUBLE_EQ(amount("E1", "obasic"), 2100);
  EXPECT_DOUBLE_EQ(amount("E1", "hra"), 1050);
  // The days before joining are loss of pay, not days worked.
  EXPECT_DOUBLE_EQ(amount("E1", "wrk"), 21);
  EXPECT_DOUBLE_EQ(amount("E1", "lop"), 9);
  // Born in 1990: the age is taken at the salary month, whatever today is.
  EXPECT_EQ(cell("E1", "age"), QStringLiteral("33"));
  EXPECT_EQ(cell("E1", "dependents"), QStringLiteral("2"));
}

TEST_F(Preparation, WithDayDetailDaysBeforeJoiningAreLossOfPay)
{
  company(QStringLiteral("leave_detail = 1"));
  employee(QStringLiteral("E1"), QDate(2024, 4, 10));
  revision(QStringLiteral("E1"), QDate(2024, 4, 10), {{"BASIC", 3000}});
  // A stray row before the joining date goes; a half-day leave stays and counts half.
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES "
                             "(1, 'E1', '20240405', 'CL', 0), (1, 'E1', '20240415', 'CL', 1)"));
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_EQ(day_rows("E1", "LOP", 1, 9), 9);
  EXPECT_EQ(day_rows("E1", "CL", 1, 9), 0);
  EXPECT_EQ(day_rows("E1", "WDO", 1, 30), 3); // Sundays 14, 21, 28
  EXPECT_DOUBLE_EQ(amount("E1", "lop"), 9 + 17);
  EXPECT_DOUBLE_EQ(amount("E1", "cl"), 0.5);
  EXPECT_DOUBLE_EQ(amount("E1", "wdo"), 3);
  EXPECT_DOUBLE_EQ(amount("E1", "wrk"), 0.5);
  // Preparing again counts the same, rather than adding to the earlier counts.
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_DOUBLE_EQ(amount("E1", "lop"), 26);
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_leave")).text(0, 0), QStringLiteral("30"));
}

TEST_F(Preparation, LeaverOnTheTwentiethKeepsNoDaysAfterLeaving)
{
  company(QStringLiteral("leave_detail = 1"));
  employee(QStringLiteral("E2"), QDate(2020, 1, 1), QDate(2024, 4, 20));
  revision(QStringLiteral("E2"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES (1, 'E2', '20240425', 'WRK', 0)"));
  ASSERT_TRUE(prepare(QStringLiteral("E2")));
  EXPECT_EQ(cell("E2", "salto"), QStringLiteral("2024-04-20"));
  EXPECT_DOUBLE_EQ(amount("E2", "basic"), 2000);
  EXPECT_EQ(day_rows("E2", "WRK", 21, 30), 0);
  EXPECT_EQ(day_rows("E2", "LOP", 21, 30), 10);
}

TEST_F(Preparation, WithoutRevisionWarnsAndStillAccruesLeave)
{
  employee(QStringLiteral("E3"), QDate(2020, 1, 1));
  conn().exec(QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
                             "VALUES (1, 'E3', '20240430', 'EL', 12, 1)"));
  EXPECT_FALSE(prepare(QStringLiteral("E3")));
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_TRUE(c.ui->prompts[0].text.endsWith(QStringLiteral("Salary not defined for Employee E3")));
  EXPECT_EQ(cell("E3", "mth"), QStringLiteral("<no row>"));
  // The month's accrual of 18 days a year sits next to the opening entered for the same month.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT string_agg(edays::text || '/' || opval, ',' ORDER BY opval) "
                                       "FROM employee_leave_master")).text(0, 0),
            QStringLiteral("1.5/0,12/1"));
}

TEST_F(Preparation, ComputedRowKeepsItsAmountsAndFullMonthAmountsUntilItIsComputedAgain)
{
  // A joiner of 16 April: the computation wrote the full-month basic, 3000, beside the 1500 paid.
  employee(QStringLiteral("E1"), QDate(2024, 4, 16));
  revision(QStringLiteral("E1"), QDate(2024, 4, 16), {{"BASIC", 3000}});
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_DOUBLE_EQ(amount("E1", "obasic"), 1500) << "the period's share until the month is computed";
  // A raise from the 20th, entered as the month stood computed (the raise itself marks the month
  // for computing: the row is set back as computed to see what the preparation does with it).
  revision(QStringLiteral("E1"), QDate(2024, 4, 20), {{"BASIC", 6000}});
  set_row("E1", QStringLiteral("basic = 1500, obasic = 3000, calculated = 1"));
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 1500);
  EXPECT_DOUBLE_EQ(amount("E1", "obasic"), 3000) << "as computed: every slip of the row shows the same";
  set_row("E1", QStringLiteral("calculated = 0")); // marked for recalculation
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_DOUBLE_EQ(amount("E1", "obasic"), 2600) << "16 to 19 April at 3000, 20 to 30 at 6000";
}

TEST_F(Preparation, RowWithoutTypeIsAdoptedAndASecondRegularRowCannotBeAdded)
{
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth) VALUES (1, 'E1', '20240401')"));
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*), min(salarytype) FROM employee_salary")).text(0, 0), QStringLiteral("1"));
  EXPECT_EQ(cell("E1", "salarytype"), QStringLiteral("A"));
  EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype) VALUES (1, 'E1', '20240401', 'A')")),
               db::Error);
}

TEST_F(Preparation, OvertimeAndLoanHeadsAreFilled)
{
  head(QStringLiteral("OT"), QStringLiteral("B"), [](SalaryHead& h) { h.nature = QStringLiteral("Over Time"); });
  head(QStringLiteral("DBLOT"), QStringLiteral("B"), [](SalaryHead& h) { h.nature = QStringLiteral("Double OT"); });
  head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 30000}});
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) VALUES "
                             "(1, 'E1', '20240401', 'WRK', 0, '09:00', '19:30'), (1, 'E1', '20240407', 'WRK', 0, '22:00', '06:00')"));
  conn().exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, approval_date, total_loan_amount, "
    "loan_sanctioned, interest_pcnt, recovery_months) VALUES (1, 'E1', 7, 'LOAN', 'Approved', '20240301', 1000, 1000, 0, 3)"));
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_DOUBLE_EQ(amount("E1", "ot"), 625); // 2 x (30000 / 30) / 8 x 2.5
  EXPECT_EQ(cell("E1", "oot"), QStringLiteral("2.5"));
  EXPECT_DOUBLE_EQ(amount("E1", "dblot"), 2000); // 2 x 1000 / 8 x 8
  EXPECT_EQ(cell("E1", "odblot"), QStringLiteral("8"));
  EXPECT_DOUBLE_EQ(amount("E1", "loan"), 333);
  EXPECT_EQ(cell("E1", "oloan"), QStringLiteral("(7)"));
}

// A joiner on the 10th whose days before joining were booked as worked, 2.5 hours over the normal
// 8 on each of three days, and 2.5 hours over on each of four days after joining. With day detail
// the rows before joining go in the first preparation, so neither preparation counts them; without
// it they stay, and both count them.
TEST_F(Preparation, OvertimeOfAJoinerIsTheSameWhenTheMonthIsPreparedAgain)
{
  head(QStringLiteral("OT"), QStringLiteral("B"), [](SalaryHead& h) { h.nature = QStringLiteral("Over Time"); });
  struct Case {
    int leave_detail;
    const char* hours;
    double amount; // 2 x (21000 / 30) / 8 x the hours; the basic is 30000 x 21 / 30
  };
  for (const Case& k : {Case{1, "10", 1750}, Case{0, "17.5", 3062.5}}) {
    SCOPED_TRACE(k.leave_detail);
    conn().exec(QStringLiteral("DELETE FROM employee_leave"));
    conn().exec(QStringLiteral("DELETE FROM employee_salary"));
    company(QStringLiteral("leave_detail = %1").arg(k.leave_detail));
    const QString code = QStringLiteral("J%1").arg(k.leave_detail);
    employee(code, QDate(2024, 4, 10));
    revision(code, QDate(2024, 4, 10), {{"BASIC", 30000}});
    for (int day : {1, 2, 3, 10, 11, 12, 15})
      conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                                 "VALUES (1, $1, $2, 'WRK', 0, '09:00', '19:30')"),
                  {Value(code), Value(QDate(2024, 4, day))});
    for (int time = 1; time <= 2; ++time) {
      SCOPED_TRACE(time);
      ASSERT_TRUE(prepare(code));
      EXPECT_EQ(cell(code, "oot"), QString::fromLatin1(k.hours));
      EXPECT_DOUBLE_EQ(amount(code, "ot"), k.amount);
    }
  }
}

} // namespace

namespace {

using DayCalendar = EngineFixture;

TEST_F(DayCalendar, CompletingAMonthKeepsExistingRowsAndMarksWeeklyDaysOff)
{
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES "
                             "(1, 'E9', '20240402', 'CL', 1), (1, 'E9', '20240403', 'CL', 1), (1, 'E9', '20240406', 'CL', 1)"));
  SET_EMPLOYEE_LEAVE(c.ctx, QStringLiteral("e9"), QDate(2024, 4, 17), QStringLiteral("0+6"));
  // Saturdays 13, 20, 27 and Sundays 7, 14, 21, 28 are days off; the 6th (a Saturday) keeps its leave.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT string_agg(lcode || half, ',' ORDER BY lcode DESC) FILTER (WHERE lcode <> 'LOP'), "
                                           "count(*), count(*) FILTER (WHERE lcode = 'WDO' AND intime = '__:__' "
                                           "AND outtime = '__:__') FROM employee_leave")),
            (Rows{{QStringLiteral("WDO0,WDO0,WDO0,WDO0,WDO0,WDO0,WDO0,CL1,CL1,CL1"), QStringLiteral("30"), QStringLiteral("7")}}));
}

TEST_F(DayCalendar, OvertimeOfTheEmployeesBookedDays)
{
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) VALUES "
                             "(1, 'E1', '20240401', 'WRK', 0, '09:00', '19:30'), (1, 'E1', '20240402', 'WRK', 0, '09:00', NULL), "
                             "(1, 'E2', '20240401', 'WRK', 0, '09:00', '23:00')"));
  QString hours;
  EXPECT_DOUBLE_EQ(OVER_TIME_AMOUNT(c.ctx, QStringLiteral("E1"), kApril, QDate(2024, 4, 30), 30000, 2, QStringLiteral("W"), hours), 625);
  EXPECT_EQ(hours, QStringLiteral("2.5"));
}

} // namespace

namespace {

// A batch's day rows and salary rows go to the server together: the days added to the calendars in
// one statement, the new salary rows in one and the rows kept in another, not a statement an
// employee, each row holding what it held when written alone; a row the server refuses (here a
// check on E3's basic) fails the batch's writes, and each employee is then prepared on their own:
// the refusal is reported for E3 alone, whose row stays as it was, and the others are prepared all
// the same.
TEST_F(Preparation, ABatchWritesItsRowsTogetherAndARowRefusedFailsItsEmployeeAlone)
{
  company(QStringLiteral("leave_detail = 1"));
  const QStringList codes{QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("E4")};
  for (const QString& code : codes) {
    employee(code, QDate(2020, 1, 1));
    revision(code, QDate(2020, 1, 1), {{"BASIC", 3000}, {"HRA", 1200}});
  }
  int days = 0, inserts = 0, updates = 0;
  const auto prepare_all = [&] {
    days = inserts = updates = 0;
    conn().set_fault_hook([&](const QString& sql) {
      days += sql.startsWith(QLatin1String("INSERT INTO employee_leave "));
      inserts += sql.startsWith(QLatin1String("INSERT INTO employee_salary"));
      updates += sql.startsWith(QLatin1String("UPDATE employee_salary"));
    });
    const QList<PrepareResult> results = prepare_together(codes, list({"A", "B", "C"}, {"Loan"}));
    conn().set_fault_hook({});
    return results;
  };
  for (const PrepareResult& r : prepare_all())
    EXPECT_TRUE(r.prepared) << r.ecode.toStdString() << ": " << r.problem.toStdString();
  EXPECT_EQ(days, 1) << "the four calendars' days in one statement";
  EXPECT_EQ(inserts, 1) << "the four new rows in one statement";
  EXPECT_EQ(updates, 0);
  // April 2024 has four Sundays, the weekly day off: 4 WDO, and 26 LOP for the days without a mark.
  for (const QString& code : codes) {
    EXPECT_EQ(day_rows(code, QStringLiteral("WDO"), 1, 30), 4) << code.toStdString();
    EXPECT_EQ(day_rows(code, QStringLiteral("LOP"), 1, 30), 26) << code.toStdString();
    EXPECT_EQ(cell(code,
                   "concat_ws(' ', salfrm::date, salto::date, salarytype, wrk, wdo, lop, basic, obasic, hra, ohra)"),
              QStringLiteral("2024-04-01 2024-04-30 A 0 4 26 3000 3000 1200 1200"))
      << code.toStdString();
  }

  // Prepared again, the rows are kept: their days counted again from the calendar, their heads
  // written again; the calendars are complete.
  for (const QString& code : codes)
    set_row(code, QStringLiteral("wrk = 28, lop = 2, basic = NULL, hra = 5"));
  for (const PrepareResult& r : prepare_all())
    EXPECT_TRUE(r.prepared) << r.ecode.toStdString() << ": " << r.problem.toStdString();
  EXPECT_EQ(days, 0);
  EXPECT_EQ(inserts, 0);
  EXPECT_EQ(updates, 1) << "the four rows kept in one statement";
  for (const QString& code : codes)
    EXPECT_EQ(cell(code, "concat_ws(' ', wrk, lop, basic, hra)"), QStringLiteral("0 26 3000 1200"))
      << code.toStdString();

  for (const QString& code : codes)
    set_row(code, QStringLiteral("basic = NULL"));
  conn().exec(
    QStringLiteral("ALTER TABLE employee_salary ADD CONSTRAINT e3_basic CHECK (ecode <> 'E3' OR basic IS NULL)"));
  const QList<PrepareResult> results = prepare_all();
  ASSERT_EQ(results.size(), codes.size());
  for (qsizetype i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i].toStdString());
    EXPECT_EQ(results[i].ecode, codes[i]);
    if (codes[i] == QLatin1String("E3")) {
      EXPECT_FALSE(results[i].prepared);
      EXPECT_TRUE(results[i].problem.contains(QStringLiteral("e3_basic"))) << results[i].problem.toStdString();
      EXPECT_EQ(cell(codes[i], "basic"), QString()) << "kept as it was";
    } else {
      EXPECT_TRUE(results[i].prepared) << results[i].problem.toStdString();
      EXPECT_DOUBLE_EQ(amount(codes[i], "basic"), 3000);
    }
  }
}

TEST_F(Preparation, RefusedStatementIsPassedOverAndTheRestIsSaved)
{
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  conn().set_fault_hook([](const QString& sql) {
    if (sql.contains(QLatin1String("INSERT INTO employee_leave_master")))
      throw db::Error(QStringLiteral("42501"), QStringLiteral("permission denied for table employee_leave_master"), sql);
  });
  const PrepareResult r = prepare_together({QStringLiteral("E1")}, list({"A", "B", "C"}, {"Loan"})).front();
  conn().set_fault_hook({});
  EXPECT_TRUE(r.prepared);
  ASSERT_EQ(r.skipped.size(), 1);
  EXPECT_TRUE(r.skipped.first().contains(QStringLiteral("permission denied"))) << r.skipped.first().toStdString();
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 3000);
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_leave_master")).text(0, 0), QStringLiteral("0"));
}

} // namespace

namespace {

using PreparationFaults = EngineFixture;

TEST_F(PreparationFaults, NormalHoursOfZeroGiveNoOvertimeAndEveryRowIsSaved)
{
  company(QStringLiteral("man_hours = 0"));
  head(QStringLiteral("OT"), QStringLiteral("B"), [](SalaryHead& h) { h.nature = QStringLiteral("Over Time"); });
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  for (const char* code : {"E1", "E2"}) {
    employee(QString::fromLatin1(code), QDate(2020, 1, 1));
    revision(QString::fromLatin1(code), QDate(2020, 1, 1), {{"BASIC", 24800}});
    conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                               "VALUES (1, $1, '20240402', 'WRK', 0, '09:00', '19:30')"),
                {Value(QString::fromLatin1(code))});
  }
  // E2's row was keyed before the run.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, wrk, lop) "
                             "VALUES (1, 'E2', '20240401', 'A', 24, 6)"));
  const MonthRunReport r = run_salary_month(c.ctx, kApril, false);
  EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  EXPECT_EQ(r.computed, (QStringList{"E1", "E2"}));
  EXPECT_EQ(cell("E1", "ot"), QStringLiteral("0"));
  EXPECT_EQ(cell("E1", "oot"), QStringLiteral("0"));
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 24800);
  EXPECT_DOUBLE_EQ(amount("E2", "basic"), 19840); // 24 x 24800 / 30
}

TEST_F(PreparationFaults, AnAmountThatIsNoNumberIsPassedOverAndTheRowIsStillSaved)
{
  // The overtime head comes before the basic one, so it reads the full-month basic as stored.
  head(QStringLiteral("OT"), QStringLiteral("B"), [](SalaryHead& h) { h.nature = QStringLiteral("Over Time"); });
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, wrk, obasic) "
                             "VALUES (1, 'E1', '20240401', 'A', 30, 'Infinity')"));
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                             "VALUES (1, 'E1', '20240402', 'WRK', 0, '09:00', '19:30')"));
  const PrepareResult r = prepare_together({QStringLiteral("E1")}, list({"A", "B", "C"}, {"Loan"})).front();
  EXPECT_TRUE(r.prepared) << r.problem.toStdString();
  ASSERT_EQ(r.skipped.size(), 1);
  EXPECT_EQ(r.skipped.first(), QStringLiteral("E1 OT: the amount worked out is not a number"));
  EXPECT_EQ(cell("E1", "ot"), QString());
  EXPECT_EQ(cell("E1", "oot"), QStringLiteral("2.5"));
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 3000);
  EXPECT_DOUBLE_EQ(amount("E1", "obasic"), 3000);
}

TEST_F(PreparationFaults, ARowThatCannotBeSavedIsNotCountedAsPrepared)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  for (const char* code : {"E1", "E2"}) {
    employee(QString::fromLatin1(code), QDate(2020, 1, 1));
    revision(QString::fromLatin1(code), QDate(2020, 1, 1), {{"BASIC", 3000}});
  }
  conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD CONSTRAINT not_e1 CHECK (ecode <> 'E1')"));
  const MonthRunReport r = run_salary_month(c.ctx, kApril, false);
  EXPECT_FALSE(prepare(QStringLiteral("E1")));
  EXPECT_EQ(r.prepared, QStringList{"E2"});
  EXPECT_EQ(r.computed, QStringList{"E2"});
  const QString why = QStringLiteral("Salary of E1 not prepared: new row for relation \"employee_salary\" violates check "
                                     "constraint \"not_e1\"");
  EXPECT_EQ(r.problems, QStringList{why});
  ASSERT_EQ(c.ui->prompts.size(), 2);
  EXPECT_EQ(c.ui->prompts[1].text, QStringLiteral("!! Warning !!\n") + why);
  EXPECT_EQ(cell("E1", "mth"), QStringLiteral("<no row>"));
}

TEST_F(PreparationFaults, StatementsDoneOneByOneCarryTheirValuesApart)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  // On a server that reads backslashes in literals, this code would end its literal early.
  const QString code = QStringLiteral("X\\';DROP TABLE PAY_SALARY_SLAB;--");
  employee(code, QDate(2020, 1, 1));
  revision(code, QDate(2020, 1, 1), {{"BASIC", 3000}});
  conn().exec(QStringLiteral("SET standard_conforming_strings = off"));
  // The one-script attempt fails, so every statement is done again on its own.
  bool first = true;
  conn().set_fault_hook([&](const QString& sql) {
    if (first && sql.contains(QLatin1String("INSERT INTO employee_leave_master"))) {
      first = false;
      throw db::Error(QStringLiteral("40001"), QStringLiteral("could not serialize access"), sql);
    }
  });
  const PrepareResult r = prepare_together({code}, list({"A", "B", "C"}, {"Loan"})).front();
  conn().set_fault_hook({});
  conn().exec(QStringLiteral("SET standard_conforming_strings = on"));
  EXPECT_TRUE(r.prepared) << r.problem.toStdString();
  EXPECT_TRUE(r.skipped.isEmpty()) << r.skipped.join(u'\n').toStdString();
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT to_regclass('pay_salary_slab') IS NOT NULL")).text(0, 0), QStringLiteral("t"));
  EXPECT_DOUBLE_EQ(amount(code, "basic"), 3000);
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_leave_master WHERE ecode = $1"), {Value(code)}).text(0, 0),
            QStringLiteral("1"));
}

TEST_F(PreparationFaults, TheMonthsAccrualIsOneRowPerTypeRewrittenWhenPreparedAgain)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  auto accruals = [&] {
    return conn().exec(QStringLiteral("SELECT string_agg(mth || '=' || edays::text, ',' ORDER BY mth) FROM employee_leave_master "
                                      "WHERE opval = 0")).text(0, 0);
  };
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_EQ(accruals(), QStringLiteral("2024-04-30=1.5"));
  conn().exec(QStringLiteral("UPDATE pay_leave_master SET lvperyr = 24 WHERE lcode = 'EL'"));
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  ASSERT_TRUE(SET_EMPLOYEE_SALARY_RECORD(c.ctx, QStringLiteral("E1"), list({"A"}), QDate(2024, 5, 9)));
  EXPECT_EQ(accruals(), QStringLiteral("2024-04-30=2,2024-05-31=2"));
}

// A batch writes its employees' accruals together: each employee gets one row per statutory type
// of the month, an opening entered for the month end stays, and an employee outside the batch
// keeps the accrual they have.
TEST_F(PreparationFaults, ABatchAccruesEachTypeForEachOfItsEmployeesAndKeepsTheOpenings)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  conn().exec(QStringLiteral("UPDATE pay_leave_master SET statutory = 1, lvperyr = 6 WHERE lcode = 'CL'"));
  for (const char* code : {"E1", "E2", "E3"}) {
    employee(QString::fromLatin1(code), QDate(2020, 1, 1));
    revision(QString::fromLatin1(code), QDate(2020, 1, 1), {{"BASIC", 3000}});
  }
  conn().exec(QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) VALUES "
                             "(1, 'E1', '20240430', 'EL', 9, 0), (1, 'E2', '20240430', 'EL', 12, 1), "
                             "(1, 'E3', '20240430', 'CL', 7, 0)"));
  for (const PrepareResult& r : prepare_together({QStringLiteral("E1"), QStringLiteral("E2")}, list({"A"})))
    EXPECT_TRUE(r.prepared) << r.problem.toStdString();
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT string_agg(ecode || ' ' || lcode || '=' || edays::text || '/' || opval, ', ' "
                                       "ORDER BY ecode, lcode, opval) FROM employee_leave_master"))
              .text(0, 0),
            QStringLiteral("E1 CL=0.5/0, E1 EL=1.5/0, E2 CL=0.5/0, E2 EL=1.5/0, E2 EL=12/1, E3 CL=7/0"));
}

} // namespace

namespace {

// A company's first month: the accrual table was empty when its statistics were taken and fills
// as the month is prepared, batch after batch on one connection.
TEST_F(PreparationFaults, TheMonthsAccrualIsFoundThroughTheIndexWhateverTheStatistics)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  QStringList first, second;
  for (int i = 1; i <= 9; ++i) {
    const QString code = QStringLiteral("E%1").arg(i);
    employee(code, QDate(2020, 1, 1));
    revision(code, QDate(2020, 1, 1), {{"BASIC", 3000}});
    (i <= 6 ? first : second) << code;
  }
  // The payroll indexes, as every company database gets them.
  schema::DerivedContext dc{conn(), 1};
  for (const schema::DerivedObject& o : schema::payroll_index_objects())
    for (const QString& statement : o.create(dc))
      conn().exec(statement);
  conn().exec(QStringLiteral("ALTER TABLE employee_leave_master SET (autovacuum_enabled = off)"));
  conn().exec(QStringLiteral("ANALYZE employee_leave_master"));
  auto prepare_all = [&](const QStringList& codes) {
    for (const PrepareResult& r : prepare_together(codes, list({"A", "B", "C"}, {"Loan"})))
      EXPECT_TRUE(r.prepared) << r.problem.toStdString();
  };
  prepare_all(first);
  // The accruals of the rest of a large month.
  conn().exec(QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
                             "SELECT 1, 'X' || g, '20240430', 'EL', 1.5, 0 FROM generate_series(1, 20000) g"));
  // This connection's scans of the table, those not yet reported to the statistics included; read
  // inside one transaction, during which none are reported.
  auto scans = [&] {
    const db::Result r = conn().exec(QStringLiteral("SELECT seq_scan, idx_scan FROM pg_stat_xact_user_tables "
                                                    "WHERE relname = 'employee_leave_master'"));
    return std::make_pair(r.value(0, 0).toInt(), r.value(0, 1).toInt());
  };
  db::Transaction tx(conn());
  const auto before = scans();
  prepare_all(second);
  const auto after = scans();
  // The batch's accruals found through the index in one scan, none by reading the whole table.
  EXPECT_EQ(after.first - before.first, 0);
  EXPECT_EQ(after.second - before.second, 1);
  tx.commit();
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_leave_master WHERE ecode LIKE 'E%'")).text(0, 0),
            QStringLiteral("9"));
}

// Statements made one per employee with the same text hold one copy of it between them, however
// each text was made; a different text keeps its own.
TEST(EngineStatements, AlikeTextsOfABatchAreHeldOnce)
{
  // One column's value; a map made by insert, which the compiler follows through the value's kinds.
  const auto one = [](const QString& column, double value) {
    QMap<QString, Value> values;
    values.insert(column, Value(value));
    return values;
  };
  QSet<QString> seen;
  QList<Statement> batch;
  for (int i = 0; i < 3; ++i) {
    batch << update_row(QStringLiteral("employee_salary"), i + 1, one(QStringLiteral("basic"), 100.0 * i));
    share_text(seen, batch.last());
  }
  batch << update_row(QStringLiteral("employee_salary"), 9, one(QStringLiteral("hra"), 1.0));
  share_text(seen, batch.last());
  EXPECT_TRUE(batch[1].text.isSharedWith(batch[0].text));
  EXPECT_TRUE(batch[2].text.isSharedWith(batch[0].text));
  EXPECT_FALSE(batch[3].text.isSharedWith(batch[0].text));
  EXPECT_EQ(batch[2].values, (QList<Value>{Value(200.0), Value(3)}));
}

} // namespace
