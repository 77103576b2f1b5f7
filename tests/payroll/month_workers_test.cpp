/*
 * Runs April's salaries for twelve employees with one worker or two, and checks that sharing the
 * batches out changes neither what is stored nor what is reported. The fixture fills company 1,
 * copy_company repeats it as company 2 before the first run, and run computes whichever company it
 * is given. month_of then reads a company's result without its company number, so that two
 * companies can be compared as equal rows. The tests compare the two worker counts, let single
 * employees fail in the middle of shared batches, and hold a month with a refused formula against
 * one whose formula divides by zero.
 */
#include "payroll/month_run.h"

#include "db/catalog.h"
#include "support/result_rows.h"

#include <QRegularExpression>

#include "engine_fixture.h"

namespace {

// A month with day attendance, overtime, a loan, a raise, a joiner and a leaver, formulas and a
// procedure, for twelve employees.
class MonthWorkers : public EngineFixture {
protected:
  MonthWorkers()
  {
    // With this setting the run counts the employee_leave rows below into the month; without it
    // the days marked one by one would not affect the pay.
    company(QStringLiteral("leave_detail = 1"));
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    fixed(QStringLiteral("HRA"), QStringLiteral("B"));
    head(QStringLiteral("OT"), QStringLiteral("B"), [](SalaryHead& h) { h.nature = QStringLiteral("Over Time"); });
    formula(QStringLiteral("DA"), QStringLiteral("B"), QStringLiteral("BASIC * 0.1"));
    // The cap is reached by some employees only: for a full month E01's 11000 gives (11000 + 1100)
    // * 0.12 = 1452, while E12's 22000 gives 2904 and is held to 1800.
    formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("(BASIC + DA) * 0.12"), {}, 1800);
    head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
    // The result depends on the code's length alone, 203 for a code such as E01, so a copied
    // company gets the same amount.
    conn().exec(QStringLiteral("CREATE FUNCTION pt_sp(p_company integer, p_ecode varchar) RETURNS TABLE (calculatedvalue numeric) "
                               "LANGUAGE sql AS $$ SELECT 200::numeric + length(p_ecode) $$"));
    formula(QStringLiteral("PT"), QStringLiteral("D"), QString(), QStringLiteral("PT_SP @COMPANY,@ECODE"));
    for (int i = 1; i <= 12; ++i) {
      const QString code = QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'));
      employee(code, i == 4 ? QDate(2024, 4, 10) : QDate(2020, 1, 1), i == 9 ? std::optional(QDate(2024, 4, 20)) : std::nullopt);
      revision(code, i == 4 ? QDate(2024, 4, 10) : QDate(2020, 1, 1), {{"BASIC", 10000.0 + 1000 * i}, {"HRA", 4000}});
      // Employee i has CL on each day divisible by i + 2: E01 on eight days (3, 6, up to 24), E12
      // on the 14th only. Rows cover 1 to 25 April for everyone, so E04 has some from before
      // joining on the 10th and E09 some from after leaving on the 20th.
      conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                                 "SELECT 1, $1, d, CASE WHEN EXTRACT(DAY FROM d)::int % $2 = 0 THEN 'CL' ELSE 'WRK' END, 0, "
                                 "'09:00', CASE WHEN EXTRACT(DAY FROM d)::int % 3 = 0 THEN '19:30' ELSE '17:00' END "
                                 "FROM generate_series(DATE '2024-04-01', DATE '2024-04-25', INTERVAL '1 day') AS d"),
                  {Value(code), Value(i + 2)});
    }
    // E06 had 16000 until now, so two revisions apply within the one month.
    revision(QStringLiteral("E06"), QDate(2024, 4, 16), {{"BASIC", 19999}, {"HRA", 4500}});
    conn().exec(QStringLiteral(
      "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, approval_date, total_loan_amount, "
      "loan_sanctioned, interest_pcnt, recovery_months) VALUES (1, 'E05', 7, 'LOAN', 'Approved', '20240301', 1000, 1000, 0, 3)"));
  }

  // Batches of two cut the roster into six, enough for two workers to share. The company number
  // stays set in the context afterwards; a call without one goes back to company 1.
  MonthRunReport run(int workers, int company_number = 1)
  {
    c.ctx.mCOMPANY_NUMBER = company_number;
    return run_salary_month(c.ctx, kApril, false, MonthRunOptions{workers, 2});
  }

  // The same company again as company 2, for a second run to compare with the first.
  void copy_company()
  {
    // Salary rows and accruals are not copied, but day rows and loans are, and a run writes to
    // both: copying after a run would give company 2 a different start.
    for (const char* table : {"brimvaletta", "pay_leave_master", "pay_salary_structure", "employee_master", "employee_change",
                              "employee_leave", "employee_loan"}) {
      QStringList columns = db::catalog::column_names(conn(), QString::fromLatin1(table));
      columns.removeAll(QStringLiteral("rowpos"));
      QStringList values = columns;
      // The pattern is anchored so that only the column named exactly company becomes the literal
      // 2; the others keep their places and line up with the insert list.
      values.replaceInStrings(QRegularExpression(QStringLiteral("^company$")), QStringLiteral("2"));
      conn().exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE company = 1")
                    .arg(QString::fromLatin1(table), columns.join(u','), values.join(u',')));
    }
  }

  // What a run left for one company: every column of the salary rows but their number, the day
  // rows, the accruals and the loans.
  Rows month_of(int company_number)
  {
    QStringList columns = db::catalog::column_names(conn(), QStringLiteral("employee_salary"));
    columns.removeAll(QStringLiteral("rowpos"));
    columns.removeAll(QStringLiteral("company"));
    // The salary row comes from a plain subquery, which fails on a second row, so only one month
    // may have been run. Days are ordered by date, as workers may insert them in another order. A
    // missing in time becomes '-', since a null would drop the whole day from string_agg.
    return rows_of(conn(), QStringLiteral(
      "SELECT ecode, (SELECT concat_ws('|', %1) FROM employee_salary s WHERE s.company = m.company AND s.ecode = m.ecode), "
      "(SELECT string_agg(mth || lcode || half || COALESCE(intime, '-'), ',' ORDER BY mth) FROM employee_leave d "
      "WHERE d.company = m.company AND d.ecode = m.ecode), (SELECT string_agg(edays::text, ',') FROM employee_leave_master a "
      "WHERE a.company = m.company AND a.ecode = m.ecode), (SELECT string_agg(recovered_amount::text, ',') FROM employee_loan l "
      "WHERE l.company = m.company AND l.ecode = m.ecode) FROM employee_master m WHERE m.company = $1 ORDER BY ecode")
                               .arg(columns.join(u',')),
                   {Value(company_number)});
  }
};

TEST_F(MonthWorkers, TwoWorkersLeaveTheMonthOneWorkerLeaves)
{
  copy_company();
  const MonthRunReport one = run(1, 1);
  const MonthRunReport two = run(2, 2);
  EXPECT_EQ(one.workers, 1);
  EXPECT_EQ(two.workers, 2);
  EXPECT_TRUE(two.problems.isEmpty()) << two.problems.join(u'\n').toStdString();
  // Lists are compared in order, so the report must not depend on which worker finishes first.
  EXPECT_EQ(two.prepared, one.prepared);
  EXPECT_EQ(two.computed, one.computed);
  // Without this count, two runs that computed nobody would also agree.
  EXPECT_EQ(two.computed.size(), 12);
  const Rows first = month_of(1);
  EXPECT_EQ(month_of(2), first);
  // The months are whole: the leaver's days after leaving are gone, the loan was recovered.
  EXPECT_EQ(amount("E09", "lop"), 10);
  // E09 loses 21 to 30 April, ten days; E05 repays 1000 over 3 months without interest, 333 a
  // month.
  EXPECT_DOUBLE_EQ(amount("E05", "loan"), 333);
}

TEST_F(MonthWorkers, AFailureInAWorkersBatchIsReportedWithItsEmployeeAndCostsTheOthersNothing)
{
  // Only E07 divides by zero. E07 shares a batch with E08, as E02, refused below, does with E01,
  // so each failure has a neighbour it could harm.
  formula(QStringLiteral("HALF"), QStringLiteral("X"), QStringLiteral("BASIC / CASE WHEN ECODE = 'E07' THEN 0 ELSE 2 END"));
  conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD CONSTRAINT not_e02 CHECK (ecode <> 'E02')"));
  const MonthRunReport r = run(2);
  EXPECT_EQ(r.workers, 2);
  ASSERT_EQ(r.problems.size(), 2) << r.problems.join(u'\n').toStdString();
  EXPECT_TRUE(r.problems[0].startsWith(QStringLiteral("Salary of E02 not prepared: new row for relation"))) << r.problems[0].toStdString();
  EXPECT_TRUE(r.problems[1].startsWith(QStringLiteral("Salary of E07 not computed. Head HALF"))) << r.problems[1].toStdString();
  QStringList others;
  for (int i = 1; i <= 12; ++i)
    if (i != 2)
      others << QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(r.prepared, others);
  others.removeAll(QStringLiteral("E07"));
  EXPECT_EQ(r.computed, others);
  // E07's row was prepared and stays, without the computed mark.
  EXPECT_EQ(cell("E07", "calculated"), QString());
  EXPECT_DOUBLE_EQ(amount("E08", "half"), 7800); // 18000 for 26 paid days of 30, halved
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_salary WHERE calculated = 1")).text(0, 0), QStringLiteral("10"));
}

TEST_F(MonthWorkers, AFormulaCarryingAStatementFailsItsHeadAndRunsNothingElse)
{
  copy_company();
  // Company 2 is the yardstick: its DA fails for every employee by plain arithmetic.
  conn().exec(QStringLiteral("UPDATE pay_salary_structure SET calcmethod = 'BASIC / 0' WHERE description = 'DA' AND company = 2"));
  for (const QString& f : kFormulasCarryingAStatement) {
    // What a formula the database refuses leaves: company 2's month with DA failing, run as often.
    ASSERT_EQ(run(2, 2).problems.size(), 12);
    const Rows refused = month_of(2);
    conn().exec(QStringLiteral("UPDATE pay_salary_structure SET calcmethod = $1 WHERE description = 'DA' AND company = 1"),
                {Value(f)});
    const MonthRunReport r = run(2);
    EXPECT_EQ(r.prepared.size(), 12) << f.toStdString();
    EXPECT_EQ(r.computed, QStringList()) << f.toStdString();
    ASSERT_EQ(r.problems.size(), 12) << r.problems.join(u'\n').toStdString();
    for (const QString& p : r.problems)
      EXPECT_TRUE(p.contains(QStringLiteral(" not computed. Head DA, formula "))) << p.toStdString();
    EXPECT_EQ(month_of(1), refused) << f.toStdString();
    // Company 2 was not run since it was read, so any difference would come from company 1's
    // formula reaching beyond its own head.
    EXPECT_EQ(month_of(2), refused) << f.toStdString();
  }
}

} // namespace
