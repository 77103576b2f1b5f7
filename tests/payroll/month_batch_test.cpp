#include "payroll/month_run.h"

#include "engine_fixture.h"
#include "support/result_rows.h"

namespace {

// What a month's run asks of the server, batch by batch: each salary row written once, a batch's
// formulas worked out by one statement, its day rows sent as a row an employee and kind.
class MonthBatchWork : public EngineFixture {
protected:
  MonthBatchWork()
  {
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("BASIC * 12 / 100"));
    for (const QString& code : kCodes) {
      employee(code, QDate(2020, 1, 1));
      revision(code, QDate(2020, 1, 1), {{"BASIC", 10000}});
    }
  }

  // The statements the run sends, by what they begin with, counted while it runs in one batch.
  struct Sent {
    int inserts = 0; // of salary rows
    int updates = 0;
    int formulas = 0; // statements working out PF
    QString days;     // the read of the batch's day rows
  };
  Sent run(bool recalc = false)
  {
    Sent sent;
    conn().set_fault_hook([&sent](const QString& sql) {
      sent.inserts += sql.startsWith(QLatin1String("INSERT INTO employee_salary"));
      sent.updates += sql.startsWith(QLatin1String("UPDATE employee_salary"));
      sent.formulas += sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String(" AS pf"));
      if (sql.contains(QLatin1String("FROM employee_leave")) && sql.contains(QLatin1String("ecode = ANY($4")))
        sent.days = sql;
    });
    const MonthRunReport r = run_salary_month(c.ctx, kApril, recalc, MonthRunOptions{1, 250});
    conn().set_fault_hook({});
    EXPECT_EQ(r.computed, kCodes) << r.problems.join(u'\n').toStdString();
    return sent;
  }

  static inline const QStringList kCodes{QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"),
                                         QStringLiteral("E4")};
};

// A new month's rows are added once, as computed; a month prepared before has its rows changed
// once. Either way the four employees' formulas are worked out by one statement.
TEST_F(MonthBatchWork, EachRowIsWrittenOnceAndTheBatchsFormulasGoInOneStatement)
{
  struct Case {
    const char* label;
    bool prepared_before;
    int inserts, updates;
  };
  for (const Case& k : {Case{"a new month", false, 1, 0}, Case{"a month prepared before", true, 0, 1}}) {
    SCOPED_TRACE(k.label);
    conn().exec(QStringLiteral("DELETE FROM employee_salary"));
    if (k.prepared_before) {
      for (const QString& code : kCodes)
        ASSERT_TRUE(prepare(code));
    }
    const Sent sent = run();
    EXPECT_EQ(sent.inserts, k.inserts);
    EXPECT_EQ(sent.updates, k.updates);
    EXPECT_EQ(sent.formulas, 1);
    for (const QString& code : kCodes)
      EXPECT_EQ(cell(code, "concat_ws(' ', basic, pf, calculated)"), QStringLiteral("10000 1200 1"))
        << code.toStdString();
  }
}

// Thirty day rows an employee, of three kinds: worked (09:00 to 17:00) on weekdays, the weekly day
// off on Sundays, and casual leave on the 10th. The run's read of them sends the server's answer
// as a row an employee and kind: six rows for the two employees, not sixty.
TEST_F(MonthBatchWork, TheServerSendsTheDayRowsAsARowAnEmployeeAndKind)
{
  company(QStringLiteral("leave_detail = 1"));
  for (const QString& code : {QStringLiteral("E1"), QStringLiteral("E2")})
    conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                               "SELECT 1, $1, d, CASE WHEN extract(dow FROM d) = 0 THEN 'WDO' WHEN d = '20240410' "
                               "THEN 'CL' ELSE 'WRK' END, 0, CASE WHEN extract(dow FROM d) <> 0 AND d <> '20240410' "
                               "THEN '09:00' END, CASE WHEN extract(dow FROM d) <> 0 AND d <> '20240410' THEN '17:00' "
                               "END FROM generate_series(DATE '2024-04-01', DATE '2024-04-30', INTERVAL '1 day') AS d"),
                {Value(code)});
  const Sent sent = run();
  ASSERT_FALSE(sent.days.isEmpty());
  const db::Result read = conn().exec(sent.days,
                                      {Value(1), Value(kApril), Value(QDate(2024, 4, 30)),
                                       Value(db::array_literal({QStringLiteral("E1"), QStringLiteral("E2")}))});
  EXPECT_EQ(read.rows(), 6);
  // 25 days worked, 4 Sundays off, one day of casual leave, all paid.
  EXPECT_EQ(cell(QStringLiteral("E1"), "concat_ws(' ', wrk, wdo, cl, lop, basic)"), QStringLiteral("25 4 1 0 10000"));
}

// The code and the basic rate stand in a procedure's call where its author wrote quoted literals:
// here a number and a text. Computed together, each employee's call takes them as the number and
// the text the procedure asks for, as computed alone.
TEST_F(MonthBatchWork, ProceduresOfABatchGetTheirValuesAsTheyWouldAlone)
{
  conn().exec(QStringLiteral("CREATE FUNCTION pt_sp(p_company integer, p_salary numeric, p_ecode varchar) "
                             "RETURNS TABLE (calculatedvalue numeric) LANGUAGE sql AS "
                             "$$ SELECT p_salary / 100 + length(p_ecode) $$"));
  head(QStringLiteral("PT"), QStringLiteral("D"), [](SalaryHead& h) {
    h.variable = true;
    h.query = QStringLiteral("pt_sp @COMPANY,@SALARY,@ECODE");
  });
  int formulas = 0;
  conn().set_fault_hook([&formulas](const QString& sql) {
    formulas += sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String(" AS pt"));
  });
  const MonthRunReport r = run_salary_month(c.ctx, kApril, false, MonthRunOptions{1, 250});
  conn().set_fault_hook({});
  EXPECT_EQ(r.computed, kCodes) << r.problems.join(u'\n').toStdString();
  EXPECT_EQ(formulas, 1);
  for (const QString& code : kCodes)
    EXPECT_EQ(cell(code, "pt"), QStringLiteral("102")) << code.toStdString(); // 10000 / 100 + 2
}

// E1's April was computed from its days as counted then (20 worked, 2 Sundays off, 8 without pay),
// its basic written wrongly; its day rows of the 21st on are missing. The run adds them, which
// makes the month due for computing, and computes it: 22 of 30 days paid, 10000 x 22 / 30.
TEST_F(MonthBatchWork, AComputedMonthWhoseDayRowsTheRunAddsIsComputedAgain)
{
  company(QStringLiteral("leave_detail = 1"));
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) SELECT 1, 'E1', d, 'WRK', 0 "
                             "FROM generate_series(DATE '2024-04-01', DATE '2024-04-20', INTERVAL '1 day') AS d"));
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salmth, salfrm, salto, salarytype, wrk, "
                             "wdo, lop, basic, obasic, calculated) VALUES (1, 'E1', '20240401', '20240401', '20240401', "
                             "'20240430', 'A', 20, 2, 8, 1, 10000, 1)"));
  run();
  EXPECT_EQ(cell(QStringLiteral("E1"), "concat_ws(' ', wrk, wdo, lop, basic, calculated)"),
            QStringLiteral("20 2 8 7333 1"));
}

// The month's days counted and its overtime worked out from its rows however the server groups
// them: E2 has a row a day, E1 two rows on the 2nd (half a day worked, half of casual leave), each
// counted as a row of its own. Both worked weekdays 09:00 to 17:00 (the normal 8 hours, no
// overtime) but the 3rd, 09:00 to 19:30 (2.5 hours over), the 4th, "9:00" to 19:30 (read from 00:00:
// 11.5 hours over), and the 5th, 22:00 to 07:00 the next morning (1 hour over): 15 hours at
// 2 x 10000 / 30 / 8 an hour, 1250.
TEST_F(MonthBatchWork, DaysAndOvertimeAreCountedFromEveryRow)
{
  company(QStringLiteral("leave_detail = 1"));
  head(QStringLiteral("OT"), QStringLiteral("B"), [](SalaryHead& h) { h.nature = QStringLiteral("Over Time"); });
  for (const QString& code : {QStringLiteral("E1"), QStringLiteral("E2")})
    conn().exec(QStringLiteral(
                  "INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) SELECT 1, $1, "
                  "d, CASE WHEN extract(dow FROM d) = 0 THEN 'WDO' ELSE 'WRK' END, 0, CASE extract(day FROM d) "
                  "WHEN 4 THEN '9:00' WHEN 5 THEN '22:00' ELSE '09:00' END, CASE extract(day FROM d) WHEN 3 "
                  "THEN '19:30' WHEN 4 THEN '19:30' WHEN 5 THEN '07:00' ELSE '17:00' END FROM "
                  "generate_series(DATE '2024-04-01', DATE '2024-04-30', INTERVAL '1 day') AS d"),
                {Value(code)});
  conn().exec(
    QStringLiteral("UPDATE employee_leave SET half = 1, outtime = '13:00' WHERE ecode = 'E1' AND mth = '20240402'"));
  conn().exec(QStringLiteral(
    "INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES (1, 'E1', '20240402', 'CL', 1)"));
  struct Case {
    const char* code;
    const char* month; // wrk wdo cl basic ot oot
  };
  run();
  // E1's 2nd counts a day worked (the half day's half to WRK, and its half of a worked day) and
  // half a day of casual leave besides: 31 days paid.
  for (const Case& k : {Case{"E1", "26.5 4 0.5 10333 1250 15"}, Case{"E2", "26 4 0 10000 1250 15"}})
    EXPECT_EQ(cell(QString::fromLatin1(k.code), "concat_ws(' ', wrk, wdo, cl, basic, ot, oot)"),
              QString::fromLatin1(k.month))
      << k.code;
}

} // namespace
