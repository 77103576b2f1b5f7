#include "engine_fixture.h"

#include "payroll/arrear_transfer.h"
#include "payroll/arrear_work.h"
#include "payroll/month_run.h"
#include "support/result_rows.h"

namespace {

// A company whose April 2024 has been paid: basic 10000 (prorated for loss of pay), house rent 40 %
// of basic, a medical allowance paid in full, a conveyance reimbursement not paid in arrears, and a
// provident fund of 12 % of basic capped at 1800. Arrears are worked in June.
class Arrears : public EngineFixture {
protected:
  static inline const QDate kMarch{2024, 3, 1};
  static inline const QDate kMay{2024, 5, 1};
  static inline const QDate kJune{2024, 6, 1};

  Arrears()
  {
    auto payable = [](SalaryHead& h) { h.arrear_payable = true; };
    head(QStringLiteral("BASIC"), QStringLiteral("A"), [&](SalaryHead& h) {
      h.fix = h.ded_lop = true;
      payable(h);
    });
    head(QStringLiteral("MEDICAL"), QStringLiteral("B"), [&](SalaryHead& h) {
      h.fix = true;
      payable(h);
    });
    head(QStringLiteral("HRA"), QStringLiteral("B"), [&](SalaryHead& h) {
      h.variable = true;
      h.calcmethod = QStringLiteral("BASIC * 0.4");
      payable(h);
    });
    fixed(QStringLiteral("CONV"), QStringLiteral("C"), false);
    head(QStringLiteral("PF"), QStringLiteral("D"), [&](SalaryHead& h) {
      h.variable = true;
      h.calcmethod = QStringLiteral("BASIC * 0.12");
      h.maxvalue = 1800;
      payable(h);
    });
    employee(QStringLiteral("E1"), QDate(2020, 1, 1));
    revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 10000}, {"MEDICAL", 500}, {"CONV", 800}});
    c.ctx.DTP_WRKDT = kJune;
  }

  // The employee's month prepared and computed, its leave days as keyed, and paid.
  void pay_month(const QDate& month, const QString& days = {}, const QString& code = QStringLiteral("E1"))
  {
    ASSERT_TRUE(SET_EMPLOYEE_SALARY_RECORD(c.ctx, code, LOAD_SALARY_STRUCTURE(conn(), 1, month, {"A", "B", "C"}), month));
    if (!days.isEmpty())
      conn().exec(QStringLiteral("UPDATE employee_salary SET %1 WHERE mth = $1 AND ecode = $2").arg(days),
                  {Value(month), Value(code)});
    const Employee e = *load_employee(conn(), 1, code);
    auto heads = [&](const char* tp) { return LOAD_SALARY_STRUCTURE(conn(), 1, month, {QString::fromLatin1(tp)}); };
    ASSERT_EQ(CALCULATE_SALARY(c.ctx, e, month, heads("A"), heads("B"), heads("D"), heads("X")).status,
              ComputeResult::Status::Computed);
    conn().exec(QStringLiteral("UPDATE employee_salary SET spaid = '20240705', spaidac = 'BANK' WHERE mth = $1 "
                               "AND ecode = $2"),
                {Value(month), Value(code)});
  }

  ArrearPeriod period(ArrearKind kind, const QDate& from, const QDate& to) { return {kind, kJune, from, to}; }

  bool calculate(ArrearWorkTable& work, const ArrearPeriod& p, const QString& code = QStringLiteral("E1"))
  {
    return CALCULATE_ARREAR(c.ctx, work, *load_employee(conn(), 1, code), p);
  }

  // Columns of the work rows, one text per row ("" for Null).
  QStringList work_cells(ArrearWorkTable& work, const QString& columns)
  {
    const db::Result r = conn().exec(QStringLiteral("SELECT concat_ws(' ', %1) FROM %2 ORDER BY salmth")
                                       .arg(columns, work.name()));
    QStringList rows;
    for (int i = 0; i < r.rows(); ++i)
      rows << r.text(i, 0);
    return rows;
  }
  // Columns of the arrear rows paid in June, one text per row.
  QStringList arrear_cells(const QString& columns)
  {
    const db::Result r = conn().exec(
      QStringLiteral("SELECT concat_ws(' ', %1) FROM employee_salary WHERE mth = '20240601' ORDER BY salmth, salfrm")
        .arg(columns));
    QStringList rows;
    for (int i = 0; i < r.rows(); ++i)
      rows << r.text(i, 0);
    return rows;
  }
};

TEST_F(Arrears, RaiseEnteredAfterItsMonthWasPaidIsPaidOnceAsTheDifference)
{
  pay_month(kApril);
  // The raise from 16 April is entered in May, before May is computed: May pays it already.
  revision(QStringLiteral("E1"), QDate(2024, 4, 16), {{"BASIC", 12000}, {"MEDICAL", 500}, {"CONV", 800}});
  pay_month(kMay);
  ASSERT_EQ(cell("E1", "basic"), QStringLiteral("10000"));

  ArrearWorkTable work(c.ctx);
  ASSERT_TRUE(calculate(work, period(ArrearKind::Salary, kMarch, kMay)));
  // March had no salary and is passed over; April pays 15 days at 2000 more, May nothing again.
  EXPECT_EQ(work_cells(work, QStringLiteral("salmth, salfrm, salto, salarytype, basic, obasic, hra, medical, conv, pf, mth")),
            (QStringList{QStringLiteral("2024-04-01 2024-04-01 2024-04-30 S 1000 11000 400 0 0 120 2024-06-01"),
                         QStringLiteral("2024-05-01 2024-05-01 2024-05-31 S 0 12000 0 0 0 0 2024-06-01")}));

  EXPECT_EQ(transfer_arrear(c.ctx, work), 2);
  EXPECT_EQ(arrear_cells(QStringLiteral("salmth, salarytype, basic, pf, calculated, lop, spaid, spaidac, euser")),
            (QStringList{QStringLiteral("2024-04-01 S 1000 120 1 0 SUPERVISOR"), QStringLiteral("2024-05-01 S 0 0 1 0 SUPERVISOR")}));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT string_agg(concat_ws(' ', arreartype, wef, wet, mth), ',' ORDER BY wef) "
                                       "FROM employee_arrear")).text(0, 0),
            QStringLiteral("Salary Arrear 2024-04-01 2024-04-30 2024-06-01,Salary Arrear 2024-05-01 2024-05-31 2024-06-01"));
  EXPECT_TRUE(work.rows().isEmpty());

  // Worked out again, the month has nothing more to pay, and it is not paid a second time.
  ASSERT_TRUE(calculate(work, period(ArrearKind::Salary, kApril, kApril)));
  EXPECT_EQ(work_cells(work, QStringLiteral("basic, hra, pf")), QStringList{QStringLiteral("0 0 0")});
  EXPECT_EQ(transfer_arrear(c.ctx, work), 0);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Arrear for this period Already Paid in the Month of 01-Jun-2024\nArrear not Allowed"));
  EXPECT_EQ(arrear_cells(QStringLiteral("salmth")).size(), 2);
}

// A raise from 16 April (BASIC 30000 to 36000, MEDICAL 6000 to 7200: 1000 and 1200, 200 and 240
// a day of a 30-day month) entered in June, once April was paid. April's arrear pays each head the
// days in service at the rates in force on them, less what April paid, the days a head pays decided
// as April's own computation decides them: BASIC by the days paid, MEDICAL, which does not deduct
// loss of pay, by the days in service. (HRA and PF follow BASIC.)
// - J1 joined on 10 April: 21 days in service. April paid BASIC 30000 x 21 / 30 = 21000 and MEDICAL
//   6000 x 21 / 30 = 4200; due 6 x 1000 + 15 x 1200 = 24000 and 6 x 200 + 15 x 240 = 4800: the
//   arrear is 3000 and 600.
// - L1 left on 20 April: 20 days. Paid 20000 and 4000; due 15 x 1000 + 5 x 1200 = 21000 and
//   15 x 200 + 5 x 240 = 4200: 1000 and 200.
// - A1 in service all month: paid 30000 and 6000; due 15 x 1000 + 15 x 1200 = 33000 and
//   15 x 200 + 15 x 240 = 6600: 3000 and 600.
TEST_F(Arrears, AnArrearPaysEachHeadTheDaysTheMonthPaysIt)
{
  const struct {
    const char* code;
    QDate joined;
    std::optional<QDate> left;
    const char* arrear; // BASIC and MEDICAL
  } cases[] = {
    {"J1", QDate(2024, 4, 10), std::nullopt, "3000 600"},
    {"L1", QDate(2020, 1, 1), QDate(2024, 4, 20), "1000 200"},
    {"A1", QDate(2020, 1, 1), std::nullopt, "3000 600"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code);
    const QString code = QString::fromLatin1(k.code);
    employee(code, k.joined, k.left);
    revision(code, k.joined, {{"BASIC", 30000}, {"MEDICAL", 6000}});
    pay_month(kApril, {}, code);
    revision(code, QDate(2024, 4, 16), {{"BASIC", 36000}, {"MEDICAL", 7200}});
    ArrearWorkTable work(c.ctx);
    ASSERT_TRUE(calculate(work, period(ArrearKind::Salary, kApril, kApril), code))
      << c.ui->texts().join(u'|').toStdString();
    EXPECT_EQ(work_cells(work, QStringLiteral("basic, medical")), QStringList{QString::fromLatin1(k.arrear)});
  }
}

// April paid, May computed but not yet paid, when a raise from 16 April (BASIC 10000 to 12000) is
// entered: May is due for computing again, and that computation pays May at 12000. The arrear pays
// April's 15 days at 2000 more (1000, house rent 400, fund 120) and leaves May out, saying so:
// worked out against May's old figures it would pay May's 2000 twice.
TEST_F(Arrears, AMonthDueForComputingIsLeftOutOfTheArrearAndSaid)
{
  pay_month(kApril);
  pay_month(kMay);
  conn().exec(QStringLiteral("UPDATE employee_salary SET spaid = NULL, spaidac = NULL WHERE mth = $1"), {Value(kMay)});
  revision(QStringLiteral("E1"), QDate(2024, 4, 16), {{"BASIC", 12000}, {"MEDICAL", 500}, {"CONV", 800}});

  ArrearWorkTable work(c.ctx);
  ASSERT_TRUE(calculate(work, period(ArrearKind::Salary, kApril, kMay)));
  EXPECT_EQ(work_cells(work, QStringLiteral("salmth, basic, hra, pf")),
            QStringList{QStringLiteral("2024-04-01 1000 400 120")});
  EXPECT_EQ(c.ui->texts().last(),
            QStringLiteral("The salary of E1 for May 2024 is not computed since its data last "
                           "changed: it is left out of the arrear. The Salary Slip run computes it."));
}

TEST_F(Arrears, LowerRevisedAllowanceGivesANegativeArrear)
{
  pay_month(kApril);
  revision(QStringLiteral("E1"), QDate(2024, 4, 1), {{"BASIC", 10000}, {"MEDICAL", 200}, {"CONV", 800}});
  ArrearWorkTable work(c.ctx);
  ASSERT_TRUE(calculate(work, period(ArrearKind::Salary, kApril, kApril)));
  EXPECT_EQ(work_cells(work, QStringLiteral("basic, medical")), QStringList{QStringLiteral("0 -300")});
}

TEST_F(Arrears, LeaveArrearPaysTheDaysOfItsPeriodOnly)
{
  pay_month(kMarch, QStringLiteral("wrk = 19, lop = 12"));
  ArrearWorkTable work(c.ctx);
  ASSERT_TRUE(calculate(work, period(ArrearKind::Leave, QDate(2024, 3, 25), QDate(2024, 4, 5))));
  // 12 days of March's basic; the medical allowance and the conveyance the month paid in full are
  // not paid again; the fund is worked out on the arrear's basic.
  EXPECT_EQ(work_cells(work, QStringLiteral("salmth, salfrm, salto, wrk, lop, cl, basic, hra, medical, conv, pf")),
            QStringList{QStringLiteral("2024-03-01 2024-03-25 2024-04-05 12 19 0 3871 1548 0 0 465")});
  ASSERT_EQ(transfer_arrear(c.ctx, work), 1);
  EXPECT_EQ(arrear_cells(QStringLiteral("salarytype, wrk, lop, wdo, basic")), QStringList{QStringLiteral("L 12 0 0 3871")});

  // A period enclosing the first one shares its days: refused. The days left in March were paid back.
  ASSERT_FALSE(calculate(work, period(ArrearKind::Leave, QDate(2024, 3, 20), QDate(2024, 4, 10))));
  EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("Arrear Already paid for this Period.\n\n"
                                                              "Refer Arrear Paid in the Month of Jun-2024\n"
                                                              "          Period Between 25-Mar-2024 AND 05-Apr-2024")))
    << c.ui->texts().last().toStdString();
  ASSERT_FALSE(calculate(work, period(ArrearKind::Leave, QDate(2024, 3, 1), QDate(2024, 3, 3))));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Leaves Availed during this preiod 0\nArrear Days Requested 3\n"
                                                  "Can not pay Arrear for this Preiod"));
  EXPECT_TRUE(work.rows().isEmpty());
}

TEST_F(Arrears, LeaveArrearChecksBeforeAnyRow)
{
  pay_month(kMarch, QStringLiteral("wrk = 25, lop = 6"));
  struct Case {
    const char* label;
    QDate from, to;
    QString day_codes; // day rows from `from` on
    QString refusal;
    bool asks;
  } cases[] = {
    {"end before start", QDate(2024, 3, 10), QDate(2024, 3, 9), {}, QStringLiteral("Invalid Date"), false},
    {"more days than were lost", QDate(2024, 3, 1), QDate(2024, 3, 10), {},
     QStringLiteral("Leaves Availed during this preiod 6\nArrear Days Requested 10\nCan not pay Arrear for this Preiod"), false},
    {"no salary row in the months", QDate(2024, 1, 1), QDate(2024, 1, 2), {},
     QStringLiteral("Leave Record Un-available for this Employee.\nCan not pay Arrear"), false},
    {"lost days as the day record has them", QDate(2024, 3, 4), QDate(2024, 3, 5), QStringLiteral("LOP,LOP"), {}, false},
    {"a worked day among them", QDate(2024, 3, 4), QDate(2024, 3, 5), QStringLiteral("LOP,WRK"), {}, true},
  };
  for (const Case& k : cases) {
    conn().exec(QStringLiteral("DELETE FROM employee_leave"));
    QDate day = k.from;
    for (const QString& code : k.day_codes.split(u',', Qt::SkipEmptyParts)) {
      conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES (1, 'E1', $1, $2, 0)"),
                  {Value(day), Value(code)});
      day = day.addDays(1);
    }
    const ArrearCheck check = check_arrear(c.ctx, QStringLiteral("E1"), period(ArrearKind::Leave, k.from, k.to));
    EXPECT_EQ(check.refusal, k.refusal) << k.label;
    EXPECT_EQ(check.question.endsWith(QStringLiteral("Calculate Arrear for Given Dates ?")), k.asks) << k.label;
  }
}

TEST_F(Arrears, ProvidentFundTheMonthPaidInFullIsNotDeductedAgain)
{
  struct Case {
    const char* label;
    ArrearKind kind;
    double paid_pf;
    double maxvalue;
    const char* pf;
  } cases[] = {
    // Neither deducted again nor given back.
    {"salary arrear, 1300 paid", ArrearKind::Salary, 1300, 1800, "0"},
    {"salary arrear, 1200 paid", ArrearKind::Salary, 1200, 1800, "19"}, // 1219 on the raised basic
    {"leave arrear, 1300 paid", ArrearKind::Leave, 1300, 1800, "0"},
    {"leave arrear up to the cap", ArrearKind::Leave, 1200, 1800, "600"},
    {"leave arrear without a cap", ArrearKind::Leave, 1200, 0, "770"}, // 18.08 % of 12 days' basic
  };
  conn().exec(QStringLiteral("UPDATE pay_salary_structure SET calcmethod = 'BASIC * 0.1808' WHERE description = 'PF'"));
  pay_month(kMarch, QStringLiteral("wrk = 19, lop = 12"));
  conn().exec(QStringLiteral("UPDATE employee_change SET basic = 11000 WHERE ecode = 'E1'"));
  for (const Case& k : cases) {
    conn().exec(QStringLiteral("UPDATE employee_salary SET pf = $1 WHERE salarytype = 'A'"), {Value(k.paid_pf)});
    conn().exec(QStringLiteral("UPDATE pay_salary_structure SET maxvalue = $1 WHERE description = 'PF'"), {Value(k.maxvalue)});
    ArrearWorkTable work(c.ctx);
    const ArrearPeriod p = k.kind == ArrearKind::Salary ? period(k.kind, kMarch, kMarch)
                                                        : period(k.kind, QDate(2024, 3, 20), QDate(2024, 3, 31));
    ASSERT_TRUE(calculate(work, p)) << k.label << c.ui->texts().join(u'|').toStdString();
    EXPECT_EQ(work_cells(work, QStringLiteral("pf")), QStringList{QString::fromLatin1(k.pf)}) << k.label;
  }
}

TEST_F(Arrears, TransferIsAllOrNothing)
{
  pay_month(kApril);
  pay_month(kMay);
  revision(QStringLiteral("E1"), QDate(2024, 4, 1), {{"BASIC", 11000}, {"MEDICAL", 500}, {"CONV", 800}});
  ArrearWorkTable work(c.ctx);
  ASSERT_TRUE(calculate(work, period(ArrearKind::Salary, kMay, kMay)));
  ASSERT_EQ(transfer_arrear(c.ctx, work), 1);
  // April and May together: May has been paid as an arrear, so April is not transferred either.
  ASSERT_TRUE(calculate(work, period(ArrearKind::Salary, kApril, kMay)));
  EXPECT_EQ(transfer_arrear(c.ctx, work), 0);
  EXPECT_EQ(arrear_cells(QStringLiteral("salmth")), QStringList{QStringLiteral("2024-05-01")});
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_arrear")).value(0, 0).toInt(), 1);
}

TEST_F(Arrears, UnpaidArrearIsDeletedAfterAskingAndAPaidOneIsKept)
{
  pay_month(kApril);
  revision(QStringLiteral("E1"), QDate(2024, 4, 1), {{"BASIC", 11000}, {"MEDICAL", 500}, {"CONV", 800}});
  ArrearWorkTable work(c.ctx);
  ASSERT_TRUE(calculate(work, period(ArrearKind::Salary, kApril, kApril)));
  ASSERT_EQ(transfer_arrear(c.ctx, work), 1);
  const ArrearRecord a = recorded_arrears(conn(), 1, QStringLiteral("e1")).first();

  // June's regular salary paid: the arrear paid with it stays.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salmth, salarytype, spaid) "
                             "VALUES (1, 'E1', '20240601', '20240601', 'A', '20240705')"));
  EXPECT_FALSE(delete_arrear(c.ctx, a));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Arrear Already Paid. Can not Delete."));
  conn().exec(QStringLiteral("UPDATE employee_salary SET spaid = '19000101' WHERE mth = '20240601' AND salarytype = 'A'"));
  c.ui->answer(7);
  EXPECT_FALSE(delete_arrear(c.ctx, a));
  EXPECT_EQ(arrear_cells(QStringLiteral("salarytype")), (QStringList{QStringLiteral("S"), QStringLiteral("A")}));
  c.ui->answer(6);
  EXPECT_TRUE(delete_arrear(c.ctx, a));
  EXPECT_EQ(arrear_cells(QStringLiteral("salarytype")), QStringList{QStringLiteral("A")});
  EXPECT_TRUE(recorded_arrears(conn(), 1, QStringLiteral("E1")).isEmpty());
  EXPECT_EQ(c.ui->prompts.last().style, 308);
  EXPECT_GE(conn().exec(QStringLiteral("SELECT count(*) FROM work_log WHERE action_log LIKE '%DELETE FROM EMPLOYEE_SALARY%'"))
              .value(0, 0).toInt(), 1);
}

TEST_F(Arrears, AFormulaCarryingAStatementFailsTheArrearAndRunsNothingElse)
{
  pay_month(kApril);
  revision(QStringLiteral("E1"), QDate(2024, 4, 16), {{"BASIC", 12000}, {"MEDICAL", 500}, {"CONV", 800}});
  const QString salary_rows = QStringLiteral("SELECT * FROM employee_salary ORDER BY rowpos");
  const Rows paid = rows_of(conn(), salary_rows);
  for (const QString& f : kFormulasCarryingAStatement) {
    conn().exec(QStringLiteral("UPDATE pay_salary_structure SET calcmethod = $1 WHERE description = 'HRA'"), {Value(f)});
    ArrearWorkTable work(c.ctx);
    ASSERT_FALSE(calculate(work, period(ArrearKind::Salary, kApril, kApril))) << f.toStdString();
    EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("Salary of E1 not computed. Head HRA, formula ")))
      << c.ui->texts().last().toStdString();
    EXPECT_TRUE(work.rows().isEmpty()) << f.toStdString();
    EXPECT_EQ(rows_of(conn(), salary_rows), paid) << f.toStdString();
  }
}

// A company procedure whose parameters are a number, a text and a date, given the placeholders as
// the head's author wrote them: each takes the type its parameter asks for, as a quoted literal
// would, on every road that computes a month.
TEST_F(Arrears, ProcedureParametersTakeThePlaceholdersAsQuotedLiteralsWould)
{
  conn().exec(QStringLiteral(
    "CREATE FUNCTION welfare(p_company integer, p_ecode text, p_date date, p_salary numeric) "
    "RETURNS TABLE (calculatedvalue numeric) LANGUAGE sql AS "
    "$$ SELECT p_salary / 100 + length(p_ecode) + extract(day FROM p_date)::numeric - 1 WHERE p_company = 1 $$"));
  head(QStringLiteral("WELFARE"), QStringLiteral("D"), [](SalaryHead& h) {
    h.variable = true;
    h.arrear_payable = true;
    h.query = QStringLiteral("WELFARE @COMPANY,@ECODE,@SALARYDATE,@SALARY");
  });
  auto welfare = [&](const QDate& month) {
    return conn().exec(QStringLiteral("SELECT welfare::text FROM employee_salary WHERE mth = $1 AND salarytype = 'A'"),
                       {Value(month)}).text(0, 0);
  };
  // The one employee's recalculation: 1 % of a basic of 10000, and the code's two letters.
  pay_month(kApril);
  EXPECT_EQ(welfare(kApril), QStringLiteral("102"));
  // The month's run.
  const MonthRunReport run = run_salary_month(c.ctx, kMay, false);
  EXPECT_TRUE(run.problems.isEmpty()) << run.problems.join(u'\n').toStdString();
  EXPECT_EQ(welfare(kMay), QStringLiteral("102"));
  // The arrear of a raise to 12000: 1 % of it more.
  revision(QStringLiteral("E1"), QDate(2024, 4, 1), {{"BASIC", 12000}, {"MEDICAL", 500}, {"CONV", 800}});
  ArrearWorkTable work(c.ctx);
  ASSERT_TRUE(calculate(work, period(ArrearKind::Salary, kApril, kApril))) << c.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(work_cells(work, QStringLiteral("basic, welfare")), QStringList{QStringLiteral("2000 20")});
}

} // namespace
