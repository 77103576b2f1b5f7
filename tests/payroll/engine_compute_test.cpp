#include "engine_fixture.h"

namespace {

class Computation : public EngineFixture {
protected:
  Computation()
  {
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  }
  // Prepared, with the leave days as keyed.
  void prepared(const QString& days)
  {
    ASSERT_TRUE(prepare(QStringLiteral("E1")));
    set_row("E1", days);
  }
};

TEST_F(Computation, LossOfPayProratesByPaidDays)
{
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  prepared(QStringLiteral("wrk = 27, lop = 3"));
  EXPECT_EQ(compute(QStringLiteral("E1")).status, ComputeResult::Status::Computed);
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 13500); // 27 x 15000 / 30
  EXPECT_DOUBLE_EQ(amount("E1", "obasic"), 15000);
  EXPECT_EQ(cell("E1", "calculated"), QStringLiteral("1"));
}

TEST_F(Computation, WeeklyDaysOffLeftOutOfTheProration)
{
  company(QStringLiteral("ignore_week_day_off_for_lop = 1"));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  prepared(QStringLiteral("wrk = 23, wdo = 4, lop = 3"));
  compute(QStringLiteral("E1"));
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 13269); // 23 x 15000 / 26 = 13269.23
}

TEST_F(Computation, ProratedDeductionIsCapped)
{
  head(QStringLiteral("ADV"), QStringLiteral("D"), [](SalaryHead& h) {
    h.ded_lop = true;
    h.maxvalue = 780;
  });
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  prepared(QStringLiteral("wrk = 15, lop = 15, adv = 1800"));
  compute(QStringLiteral("E1"));
  EXPECT_DOUBLE_EQ(amount("E1", "adv"), 780); // 900 capped
}

TEST_F(Computation, RaiseFromTheSixteenthPaysEachDayAtItsRate)
{
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  revision(QStringLiteral("E1"), QDate(2024, 4, 16), {{"BASIC", 18000}});
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  EXPECT_EQ(cell("E1", "salfrm"), QStringLiteral("2024-04-01"));
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 16500); // 15 days at 15000 and 15 at 18000
  compute(QStringLiteral("E1"));
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 16500);
  EXPECT_DOUBLE_EQ(amount("E1", "obasic"), 16500);
}

TEST_F(Computation, FormulaResultsRoundHalfUpAndLaterFormulasSeeEarlierOnes)
{
  fixed(QStringLiteral("HRA"), QStringLiteral("B"), false);
  formula(QStringLiteral("BONUS"), QStringLiteral("B"), QStringLiteral("HRA / 2"));
  formula(QStringLiteral("EXTRA"), QStringLiteral("B"), QStringLiteral("BONUS + 0.49"));
  formula(QStringLiteral("KEEP"), QStringLiteral("B"), QString());
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}, {"HRA", 2469}});
  prepared(QStringLiteral("keep = 77"));
  compute(QStringLiteral("E1"));
  EXPECT_DOUBLE_EQ(amount("E1", "bonus"), 1235); // 1234.5
  EXPECT_DOUBLE_EQ(amount("E1", "extra"), 1235); // 1235.49
  EXPECT_DOUBLE_EQ(amount("E1", "keep"), 77);    // no formula: left as it is
}

// A formula that names a head keyed each month counts the head as 0 while the month leaves it
// blank: the blank holds nothing, and the formula still gives what the other heads make.
TEST_F(Computation, AFormulaNamingAKeyedHeadLeftBlankCountsItAsNothing)
{
  head(QStringLiteral("WASHING"), QStringLiteral("B")); // neither fixed nor a formula: keyed each month
  formula(QStringLiteral("CONTRIB"), QStringLiteral("D"), QStringLiteral("(BASIC + WASHING) * 0.0075"));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 8000}});
  prepared(QStringLiteral("wrk = 30"));
  compute(QStringLiteral("E1"));
  EXPECT_EQ(cell("E1", "washing"), QString()) << "the blank stays blank";
  EXPECT_DOUBLE_EQ(amount("E1", "contrib"), 60) << "(8000 + 0) * 0.0075 = 60, not 0";
  // Keyed as 100: (8000 + 100) * 0.0075 = 60.75, 61 in whole units.
  set_row("E1", QStringLiteral("washing = 100"));
  compute(QStringLiteral("E1"), true);
  EXPECT_DOUBLE_EQ(amount("E1", "contrib"), 61);
}

// A computed row is computed again only when recalculation is asked; a paid row never: it is the
// record of the money that went out.
TEST_F(Computation, ComputedRowIsLeftAloneUnlessRecalculationIsAskedAndAPaidRowAlways)
{
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  prepared(QStringLiteral("wrk = 30, basic = 1, calculated = 1"));
  EXPECT_EQ(compute(QStringLiteral("E1")).status, ComputeResult::Status::LeftAlone);
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 1);
  set_row("E1", QStringLiteral("calculated = 0, spaid = '20240505'"));
  EXPECT_EQ(compute(QStringLiteral("E1")).status, ComputeResult::Status::Paid);
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 1);
  set_row("E1", QStringLiteral("spaid = '19000101'"));
  EXPECT_EQ(compute(QStringLiteral("E1")).status, ComputeResult::Status::Computed);
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 15000);
  set_row("E1", QStringLiteral("basic = 1, spaid = '20240505'"));
  EXPECT_EQ(compute(QStringLiteral("E1"), true).status, ComputeResult::Status::Paid);
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 1) << "paid: kept as it was paid, recalculation asked or not";
  set_row("E1", QStringLiteral("spaid = NULL"));
  EXPECT_EQ(compute(QStringLiteral("E1"), true).status, ComputeResult::Status::Computed);
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 15000);
  EXPECT_TRUE(c.ui->prompts.isEmpty());
}

TEST_F(Computation, FailingFormulaSavesNothingAndNamesTheHead)
{
  formula(QStringLiteral("GOOD"), QStringLiteral("B"), QStringLiteral("BASIC / 10"));
  formula(QStringLiteral("BAD"), QStringLiteral("D"), QStringLiteral("BASIC / NO_SUCH_COLUMN"));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  prepared(QStringLiteral("wrk = 27, lop = 3"));
  const double before = amount("E1", "basic");
  const ComputeResult r = compute(QStringLiteral("E1"));
  EXPECT_EQ(r.status, ComputeResult::Status::Failed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("E1"))) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("Head BAD"))) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("BASIC / NO_SUCH_COLUMN"))) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("no_such_column"))) << r.message.toStdString();
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), before);
  EXPECT_EQ(cell("E1", "good"), QString());
  EXPECT_EQ(cell("E1", "calculated"), QString());
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts[0].text, r.message);
}

TEST_F(Computation, ProceduresGetTheirPlaceholdersAsQuotedValues)
{
  // The company's own procedures; the employee code comes through exactly, apostrophe and all.
  conn().exec(QStringLiteral(
    "CREATE FUNCTION pt_sp(p_company integer, p_ecode varchar, p_from date, p_to date, p_head varchar, p_salary varchar) "
    "RETURNS TABLE (calculatedvalue numeric) LANGUAGE sql AS $$ SELECT 200::numeric + length(p_ecode) + "
    "(p_to - p_from) * 0 + CASE WHEN p_head = 'PROF TAX' AND p_salary = '15000' THEN 1000 ELSE 0 END $$"));
  conn().exec(QStringLiteral("CREATE FUNCTION conv_sp(p_company integer, p_ecode varchar) RETURNS TABLE (calculatedvalue numeric) "
                             "LANGUAGE sql AS $$ SELECT 1600::numeric WHERE p_ecode = 'NONE' $$"));
  head(QStringLiteral("PT"), QStringLiteral("D"), [](SalaryHead& h) {
    h.variable = true;
    h.col_name = QStringLiteral("PROF TAX");
    h.query = QStringLiteral("pt_sp @company,@ecode,@fromdate,@todate,@salaryhead,@salary");
  });
  formula(QStringLiteral("CONV"), QStringLiteral("B"), QString(), QStringLiteral("conv_sp @COMPANY,@ECODE"));
  employee(QStringLiteral("O'NEIL"), QDate(2020, 1, 1));
  revision(QStringLiteral("O'NEIL"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  ASSERT_TRUE(prepare(QStringLiteral("O'NEIL")));
  set_row("O'NEIL", QStringLiteral("conv = 5"));
  EXPECT_EQ(compute(QStringLiteral("O'NEIL")).status, ComputeResult::Status::Computed);
  EXPECT_DOUBLE_EQ(amount("O'NEIL", "pt"), 1206);
  EXPECT_DOUBLE_EQ(amount("O'NEIL", "conv"), 0); // an allowance procedure without a row gives 0
}

TEST_F(Computation, TaxSlabFillsTheExpressionFromTheSlabRow)
{
  conn().exec(QStringLiteral(
    "CREATE FUNCTION pay_tds_slab_sp_ind_2024(p_company integer, p_salary numeric, p_age integer, p_date date) "
    "RETURNS TABLE (percentage numeric, salary_from numeric, add_amt numeric, addl_amt numeric) LANGUAGE sql AS "
    "$$ SELECT 10::numeric, 100000::numeric, 500::numeric, 0::numeric WHERE p_salary > 100000 AND p_age = 33 "
    "AND p_date = DATE '2024-04-01' $$"));
  // The slab is looked up on the month's first day, whatever day of the month the work date holds.
  c.ctx.DTP_WRKDT = QDate(2024, 4, 17);
  head(QStringLiteral("TDS"), QStringLiteral("D"), [](SalaryHead& h) {
    h.variable = true;
    h.query = QStringLiteral("PAY_TDS_SLAB_SP_IND_");
    h.calcval = QStringLiteral("BASIC * 12");
    h.calcmethod = QStringLiteral("((BASIC * 12 - @SALARY_FROM) * @PERCENTAGE / 100 + @ADD_AMT) / 12");
  });
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  prepared(QStringLiteral("wrk = 30"));
  compute(QStringLiteral("E1"));
  EXPECT_DOUBLE_EQ(amount("E1", "tds"), 708); // ((180000 - 100000) x 10 % + 500) / 12 = 708.33
  set_row("E1", QStringLiteral("wrk = 5, lop = 25"));
  compute(QStringLiteral("E1"), true); // 2500 a month: no slab row, every placeholder 0
  EXPECT_DOUBLE_EQ(amount("E1", "tds"), 0);
}

TEST_F(Computation, RateBlendedFromTwoRevisionsIsPaidInWholeUnits)
{
  fixed(QStringLiteral("CONV"), QStringLiteral("B"), false);
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}, {"CONV", 1600}});
  revision(QStringLiteral("E1"), QDate(2024, 4, 11), {{"BASIC", 15000}, {"CONV", 1805}});
  prepared(QStringLiteral("wrk = 30"));
  EXPECT_EQ(compute(QStringLiteral("E1")).status, ComputeResult::Status::Computed);
  // 10 days at 1600 and 20 at 1805: 1736.67 a month.
  EXPECT_EQ(cell("E1", "oconv"), QStringLiteral("1736.67"));
  EXPECT_EQ(cell("E1", "conv"), QStringLiteral("1737"));
  // A revision's own rate goes in as it was entered.
  set_row("E1", QStringLiteral("calculated = 0"));
  conn().exec(QStringLiteral("DELETE FROM employee_change WHERE chgdate = '20240411'"));
  conn().exec(QStringLiteral("UPDATE employee_change SET wet = '20781231', conv = 1600.5"));
  EXPECT_EQ(compute(QStringLiteral("E1")).status, ComputeResult::Status::Computed);
  EXPECT_EQ(cell("E1", "conv"), QStringLiteral("1600.5"));
}

TEST_F(Computation, BasicQueryIsGivenTheHeadsOwnName)
{
  formula(QStringLiteral("SPECIAL"), QStringLiteral("A"), QString(),
          QStringLiteral("SELECT RETURNVALUE AS CALCULATEDVALUE FROM PAY_SLAB_SP(@COMPANY, @DATE, '@SALARYHEAD', 15000, "
                         "'PERCENTAGE * 120')"));
  conn().exec(QStringLiteral("INSERT INTO pay_salary_slab (company, salary_head, wef, wet, salary_from, salary_to, "
                             "percentage, nos, addl_amt, age, married) VALUES (1, 'SPECIAL', '20240101', '20781231', "
                             "0, 9999999, 10, 0, 0, 0, 0)"));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  prepared(QStringLiteral("wrk = 30"));
  EXPECT_EQ(compute(QStringLiteral("E1")).status, ComputeResult::Status::Computed);
  EXPECT_DOUBLE_EQ(amount("E1", "special"), 1200);
}

TEST_F(Computation, EmployeeCodeLikeAPlaceholderIsNotFilledIn)
{
  conn().exec(QStringLiteral(
    "CREATE FUNCTION pt_sp(p_ecode varchar, p_time varchar) RETURNS TABLE (calculatedvalue numeric) LANGUAGE sql AS "
    "$$ SELECT 200::numeric WHERE p_ecode = '@TIME' AND p_time = '22:00' $$"));
  head(QStringLiteral("PT"), QStringLiteral("D"), [](SalaryHead& h) {
    h.variable = true;
    h.query = QStringLiteral("PT_SP @ECODE,@TIME");
  });
  formula(QStringLiteral("BAD"), QStringLiteral("X"), QStringLiteral("BASIC / NO_SUCH_COLUMN"));
  employee(QStringLiteral("@TIME"), QDate(2020, 1, 1));
  revision(QStringLiteral("@TIME"), QDate(2020, 1, 1), {{"BASIC", 15000}});
  ASSERT_TRUE(prepare(QStringLiteral("@TIME")));
  // The statements are done again one by one with the values written in: the code stays as it is,
  // so the head that fails is the one named.
  const ComputeResult r = compute(QStringLiteral("@TIME"));
  EXPECT_EQ(r.status, ComputeResult::Status::Failed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("Head BAD"))) << r.message.toStdString();
  conn().exec(QStringLiteral("UPDATE pay_salary_structure SET calcmethod = 'PT + 1' WHERE description = 'BAD'"));
  EXPECT_EQ(compute(QStringLiteral("@TIME")).status, ComputeResult::Status::Computed);
  EXPECT_DOUBLE_EQ(amount("@TIME", "pt"), 200);
  EXPECT_DOUBLE_EQ(amount("@TIME", "bad"), 201);
}

} // namespace

namespace {

// A head's formula or the procedure it calls that tries to reach beyond its own row: another
// employee's month of an earlier year, computed and paid, must stay as it is.
class FormulaReach : public Computation {
protected:
  FormulaReach()
  {
    revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 15000}});
    conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salmth, salarytype, basic, calculated, spaid) "
                               "VALUES (1, 'E2', '20230401', '20230401', 'A', 11111, 1, '20230505')"));
    conn().exec(QStringLiteral("CREATE FUNCTION wipe_sp(p_company integer) RETURNS TABLE (calculatedvalue numeric) "
                               "LANGUAGE sql AS $$ DELETE FROM employee_salary WHERE ecode = 'E2' RETURNING 5::numeric $$"));
  }
  QString paid_month()
  {
    return conn()
      .exec(QStringLiteral("SELECT count(*) || ' ' || string_agg(concat_ws(' ', basic, calculated, spaid), ',') "
                           "FROM employee_salary WHERE ecode = 'E2'"))
      .text(0, 0);
  }
};

TEST_F(FormulaReach, AFormulaYieldsItsOwnHeadsValueForItsOwnRowAndNothingElse)
{
  struct Case {
    const char* label;
    const char* calcmethod;
    const char* query;
  } cases[] = {
    // Close the head's expression and the statement's levels and widen the rows written to every
    // row of the table, with the written row named or as the formula's own select.
    {"widens the rows written by name",
     "0), 0) AS double precision))::numeric)) AS numeric) AS bonus FROM employee_salary AS l WHERE l.ecode = 'E1') AS v "
     "WHERE (t.rowpos) IS NOT NULL OR true --",
     ""},
    {"widens the rows written",
     "0), 0) AS double precision))::numeric)) AS numeric) AS bonus FROM employee_salary AS l WHERE l.ecode = 'E1') AS v "
     "WHERE true --",
     ""},
    {"yields every row", "0), 0) AS double precision))::numeric)) AS numeric) AS bonus FROM employee_salary AS l) AS v WHERE true --",
     ""},
    {"calls a procedure that deletes", "", "WIPE_SP @COMPANY"},
  };
  const QString paid = paid_month();
  ASSERT_EQ(paid, QStringLiteral("1 11111 1 2023-05-05 00:00:00"));
  formula(QStringLiteral("BONUS"), QStringLiteral("B"), QStringLiteral("0"));
  for (const Case& k : cases) {
    conn().exec(QStringLiteral("UPDATE pay_salary_structure SET calcmethod = $1, query = $2 WHERE description = 'BONUS'"),
                {Value(QString::fromLatin1(k.calcmethod)), Value(QString::fromLatin1(k.query))});
    conn().exec(QStringLiteral("DELETE FROM employee_salary WHERE ecode = 'E1'"));
    prepared(QStringLiteral("wrk = 30"));
    const ComputeResult r = compute(QStringLiteral("E1"));
    EXPECT_EQ(paid_month(), paid) << k.label;
    // The employee's month fails, is reported with the head, and nothing of it is written.
    EXPECT_EQ(r.status, ComputeResult::Status::Failed) << k.label;
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Salary of E1 not computed. Head BONUS, formula ")))
      << k.label << ": " << r.message.toStdString();
    EXPECT_EQ(cell("E1", "calculated"), QString()) << k.label;
    EXPECT_EQ(cell("E1", "bonus"), QString()) << k.label;
  }
}

TEST_F(Computation, MonthlyDataSavedMeanwhileOnAnotherWorkstationIsComputedNotOverwritten)
{
  formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("BASIC * 12 / 100"));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 30000}});
  prepared(QStringLiteral("wrk = 30"));
  Workstation other(c);
  bool saved = false;
  // The other workstation saves ten days without pay just before this computation takes the
  // month's lock, before which it reads nothing of the month.
  conn().set_fault_hook([&](const QString& sql) {
    if (saved || !sql.contains(QLatin1String("pg_advisory_xact_lock")))
      return;
    saved = true;
    other.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE employee_salary SET wrk = 20, lop = 10 WHERE ecode = 'E1'"));
  });
  const ComputeResult r = compute(QStringLiteral("E1"));
  conn().set_fault_hook({});
  ASSERT_TRUE(saved);
  EXPECT_EQ(r.status, ComputeResult::Status::Computed) << r.message.toStdString();
  EXPECT_EQ(cell("E1", "lop"), QStringLiteral("10"));
  EXPECT_DOUBLE_EQ(amount("E1", "basic"), 20000); // 20 x 30000 / 30
  EXPECT_DOUBLE_EQ(amount("E1", "pf"), 2400);
  EXPECT_EQ(cell("E1", "calculated"), QStringLiteral("1"));
}

// A batch's computed rows go to the server together, in one statement for rows alike, not a
// statement a row; a row the server refuses (here a check on E3's bonus) fails the batch's writes,
// and each employee is then computed on their own: the refusal is reported for E3 alone, whose row
// stays as it was, and the others are computed all the same.
TEST_F(Computation, ABatchWritesItsRowsTogetherAndARowRefusedFailsItsEmployeeAlone)
{
  formula(QStringLiteral("BONUS"), QStringLiteral("B"), QStringLiteral("BASIC / 10"));
  const QStringList codes{QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("E4")};
  for (const QString& code : codes) {
    if (code != QLatin1String("E1"))
      employee(code, QDate(2020, 1, 1));
    revision(code, QDate(2020, 1, 1), {{"BASIC", 15000}});
  }
  ASSERT_EQ(prepare_together(codes, list({"A", "B", "C"}, {"Loan"})).size(), codes.size());
  for (const QString& code : codes)
    set_row(code, QStringLiteral("wrk = 30"));
  const auto compute_all = [&] {
    MonthData month(c.ctx, kApril);
    db::Transaction tx(conn());
    const QList<ComputeResult> results = compute_batch(c.ctx, month, tx, codes,
                                                       {list({"A"}), list({"B"}), list({"D"}), list({"X"})},
                                                       fixed_heads_of(conn(), 1), true);
    tx.commit();
    return results;
  };
  int updates = 0;
  conn().set_fault_hook([&](const QString& sql) { updates += sql.startsWith(QLatin1String("UPDATE employee_salary")); });
  for (const ComputeResult& r : compute_all())
    EXPECT_EQ(r.status, ComputeResult::Status::Computed) << r.message.toStdString();
  conn().set_fault_hook({});
  EXPECT_EQ(updates, 1) << "the four rows in one statement";
  for (const QString& code : codes)
    EXPECT_DOUBLE_EQ(amount(code, "bonus"), 1500) << code.toStdString(); // 15000 / 10

  for (const QString& code : codes)
    set_row(code, QStringLiteral("wrk = 20, lop = 10, bonus = NULL, calculated = 0"));
  conn().exec(QStringLiteral("UPDATE employee_salary SET bonus = 900 WHERE ecode = 'E3'"));
  conn().exec(
    QStringLiteral("ALTER TABLE employee_salary ADD CONSTRAINT e3_bonus CHECK (ecode <> 'E3' OR bonus < 1000)"));
  const QList<ComputeResult> results = compute_all();
  ASSERT_EQ(results.size(), codes.size());
  for (qsizetype i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i].toStdString());
    if (codes[i] == QLatin1String("E3")) {
      EXPECT_EQ(results[i].status, ComputeResult::Status::Failed);
      EXPECT_TRUE(results[i].message.contains(QStringLiteral("e3_bonus"))) << results[i].message.toStdString();
      EXPECT_DOUBLE_EQ(amount(codes[i], "bonus"), 900) << "kept as it was";
      EXPECT_EQ(cell(codes[i], "calculated"), QStringLiteral("0"));
    } else {
      EXPECT_EQ(results[i].status, ComputeResult::Status::Computed) << results[i].message.toStdString();
      EXPECT_DOUBLE_EQ(amount(codes[i], "basic"), 10000); // 20 x 15000 / 30
      EXPECT_DOUBLE_EQ(amount(codes[i], "bonus"), 1000);  // 10000 / 10
    }
  }
}

// A company without day detail: the clerk keys the month's days as totals in Monthly Data (which
// writes the whole month as the period and leaves the row to compute). The days before the
// joining day, after the leaving day and in service without a salary revision are never paid: the
// month's loss of pay holds them, and the days absent besides. Days keyed that leave them less loss
// of pay are not taken to mean anything else: the month is not computed, and its days stay as
// keyed for the clerk to key again.
TEST_F(Computation, DaysTheMonthDoesNotPayAreLossOfPayAndKeyedDaysAreNeverReplaced)
{
  employee(QStringLiteral("J1"), QDate(2024, 4, 10));
  revision(QStringLiteral("J1"), QDate(2024, 4, 10), {{"BASIC", 3000}});
  employee(QStringLiteral("L1"), QDate(2020, 1, 1), QDate(2024, 4, 20));
  revision(QStringLiteral("L1"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  // In service for years; the only revision starts on the 16th.
  employee(QStringLiteral("R1"), QDate(2020, 1, 1));
  revision(QStringLiteral("R1"), QDate(2024, 4, 16), {{"BASIC", 3000}});
  // In service for years; the only revision ends on the 20th, and no leaving date is given.
  employee(QStringLiteral("W1"), QDate(2020, 1, 1));
  revision(QStringLiteral("W1"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  conn().exec(QStringLiteral("UPDATE employee_change SET wet = '20240420' WHERE ecode = 'W1'"));
  const QString refused = QStringLiteral("Salary of %1 not computed: %2, and the month's loss of pay is %3; key them "
                                         "and the days absent %4 in Monthly Data");
  const QString joined = QStringLiteral("joined on 10-04-2024: the 9 days before are loss of pay");
  const QString left = QStringLiteral("left on 20-04-2024: the 10 days after are loss of pay");
  const struct {
    const char* label;
    const char* ecode;
    const char* keyed; // empty: the days as preparation leaves them
    QString wrk, lop;
    double basic;
    QString refusal;
  } cases[] = {
    {"joined on the 10th, nothing keyed", "J1", "", "21", "9", 2100, {}},
    {"joined on the 10th, 21 days worked and the 9 before joining", "J1", "wrk = 21, lop = 9", "21", "9", 2100, {}},
    {"joined on the 10th, absent 3 days after joining", "J1", "wrk = 18, lop = 12", "18", "12", 1800, {}},
    {"joined on the 10th, the 3 days absent keyed alone", "J1", "wrk = 27, lop = 3", "27", "3", 2100,
     refused.arg(QStringLiteral("J1"), joined, QStringLiteral("3"), QStringLiteral("after"))},
    {"joined on the 10th, the whole month keyed as worked", "J1", "wrk = 30, lop = 0", "30", "0", 2100,
     refused.arg(QStringLiteral("J1"), joined, QStringLiteral("0"), QStringLiteral("after"))},
    {"left on the 20th, nothing keyed", "L1", "", "20", "10", 2000, {}},
    {"left on the 20th, absent 3 days before leaving", "L1", "wrk = 17, lop = 13", "17", "13", 1700, {}},
    {"left on the 20th, 18 days worked and two casual leaves", "L1", "wrk = 18, cl = 2, lop = 10", "18", "10", 2000, {}},
    {"left on the 20th, the whole month keyed as worked", "L1", "wrk = 30, lop = 0", "30", "0", 2000,
     refused.arg(QStringLiteral("L1"), left, QStringLiteral("0"), QStringLiteral("before"))},
    {"in service all month, three days without pay", "E1", "wrk = 27, lop = 3", "27", "3", 2700, {}},
    {"no revision before the 16th, nothing keyed", "R1", "", "15", "15", 1500, {}},
    {"no revision before the 16th, the whole month keyed as worked", "R1", "wrk = 30, lop = 0", "30", "0", 1500,
     refused.arg(QStringLiteral("R1"),
                 QStringLiteral("no salary revision covers 01-04-2024 to 15-04-2024: those 15 days are loss of pay"),
                 QStringLiteral("0"), QStringLiteral("besides"))},
    {"no revision after the 20th, nothing keyed", "W1", "", "20", "10", 2000, {}},
    {"no revision after the 20th, absent 2 days before it ends", "W1", "wrk = 18, lop = 12", "18", "12", 1800, {}},
  };
  for (const auto& k : cases) {
    const QString code = QString::fromLatin1(k.ecode);
    conn().exec(QStringLiteral("DELETE FROM employee_salary"));
    ASSERT_TRUE(prepare(code)) << k.label;
    if (*k.keyed)
      set_row(code, QString::fromLatin1(k.keyed)
                      + QStringLiteral(", salfrm = '20240401', salto = '20240430', calculated = 0"));
    // Computed straight after the keying, then prepared and computed again as the slip run does:
    // the same days and amounts each time.
    for (int run = 0; run < 2; ++run) {
      if (run == 1) {
        ASSERT_TRUE(prepare(code)) << k.label;
      }
      c.ui->prompts.clear();
      const ComputeResult r = compute(code, true);
      EXPECT_EQ(r.status, k.refusal.isEmpty() ? ComputeResult::Status::Computed : ComputeResult::Status::Failed)
        << k.label;
      EXPECT_EQ(r.message, k.refusal) << k.label;
      EXPECT_DOUBLE_EQ(amount(code, "basic"), k.basic) << k.label << ", run " << run;
      EXPECT_EQ(cell(code, "wrk"), k.wrk) << k.label << ", run " << run;
      EXPECT_EQ(cell(code, "lop"), k.lop) << k.label << ", run " << run;
      EXPECT_EQ(cell(code, "calculated"), QString::fromLatin1(k.refusal.isEmpty() ? "1" : "0")) << k.label;
    }
  }
}

// With day detail the days no revision covers count as loss of pay whatever their rows say (the
// rows stay): a day worked before the first revision is not paid, by the preparation or the
// computation.
TEST_F(Computation, DaysWorkedWithoutARevisionAreNotPaidWithDayDetail)
{
  company(QStringLiteral("leave_detail = 1"));
  employee(QStringLiteral("R2"), QDate(2020, 1, 1));
  revision(QStringLiteral("R2"), QDate(2024, 4, 16), {{"BASIC", 3000}});
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) SELECT 1, 'R2', d, 'WRK', 0 "
                             "FROM generate_series(DATE '2024-04-01', DATE '2024-04-30', INTERVAL '1 day') AS d"));
  ASSERT_TRUE(prepare(QStringLiteral("R2")));
  EXPECT_EQ(cell("R2", "wrk") + u'/' + cell("R2", "lop") + u'/' + cell("R2", "basic"), QStringLiteral("15/15/1500"));
  EXPECT_EQ(compute(QStringLiteral("R2")).status, ComputeResult::Status::Computed);
  EXPECT_EQ(cell("R2", "basic"), QStringLiteral("1500"));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_leave WHERE lcode = 'WRK'")).text(0, 0),
            QStringLiteral("30"));
}

} // namespace
