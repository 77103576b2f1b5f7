// The heads keyed in Monthly Data, as the month's computation treats them: a keyed figure is
// prorated from as keyed, and stays as keyed, however often the month is computed.
#include "engine_fixture.h"

#include "payroll/month_run.h"
#include "payroll/monthly_entry.h"
#include "support/result_rows.h"

namespace {

// BASIC 3000 a month (fixed, deducting loss of pay); keyed heads: INCENT and CANTEEN deduct loss of
// pay, INCENTIVE does not, OT is the overtime (the company records no in and out times); PF is
// (BASIC + INCENTIVE) * 12 %.
class KeyedHeads : public EngineFixture {
protected:
  KeyedHeads()
  {
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    head(QStringLiteral("INCENT"), QStringLiteral("B"), [](SalaryHead& h) { h.ded_lop = true; });
    head(QStringLiteral("INCENTIVE"), QStringLiteral("B"));
    head(QStringLiteral("OT"), QStringLiteral("B"), [](SalaryHead& h) { h.nature = QStringLiteral("Over Time"); });
    head(QStringLiteral("CANTEEN"), QStringLiteral("D"), [](SalaryHead& h) { h.ded_lop = true; });
    formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("(BASIC + INCENTIVE) * 0.12"));
    for (const char* code : {"E1", "E2", "E3", "E4"}) {
      employee(QString::fromLatin1(code), QDate(2020, 1, 1));
      revision(QString::fromLatin1(code), QDate(2020, 1, 1), {{"BASIC", 3000}});
    }
  }

  void key(const QString& code, double worked, const QMap<QString, std::optional<double>>& heads)
  {
    ASSERT_EQ(save_employee_month(c.ctx, code, kApril,
                                  {{"WRK", worked}, {"WDO", 0}, {"LOP", 30 - worked}, {"CL", 0}, {"EL", 0}}, heads),
              QString());
  }

  // What Monthly Data shows of the employee's head: its field and its column in the list.
  QPair<double, double> shown(const QString& code, const QString& head)
  {
    HeadFilter keyed_only;
    keyed_only.variable = false;
    keyed_only.fix = false;
    const QList<SalaryHead> keyed = LOAD_SALARY_STRUCTURE(conn(), 1, kApril, {"B", "C", "D"}, keyed_only);
    const std::optional<EmployeeMonth> month = employee_month(c.ctx, code, kApril, {}, keyed);
    const MonthlyEntrySource source = monthly_entry_source(1, kApril, {}, keyed);
    const db::Result list = conn().exec(source.sql, source.params);
    double listed = -1;
    for (int row = 0; row < list.rows(); ++row)
      if (list.text(row, list.column_index(QStringLiteral("code"))) == code)
        listed = list.value(row, list.column_index(head.toLower())).toDouble();
    return {month ? month->heads.value(head) : -1, listed};
  }
};

// Each of the month's three computations (with recalculation) gives the same amounts, and a head
// left blank stays blank:
// - E1 keys INCENT 1000 and works 24 of 30 days: 24 x 1000 / 30 = 800 paid, and Monthly Data still
//   shows the 1000 keyed; BASIC 24 x 3000 / 30 = 2400, PF (2400 + nothing keyed) x 12 % = 288;
// - E2 keys CANTEEN 300 and works 15 of 30 days: 15 x 300 / 30 = 150 deducted, every time (not
//   150, then 75, then 38);
// - E3 keys 500 of overtime: with no in and out times recorded, the preparation keeps it (the
//   others' overtime, never keyed, is worked out from the times: 0);
// - E4 leaves INCENTIVE blank and works the whole month: PF (3000 + 0) x 12 % = 360, not 0.
TEST_F(KeyedHeads, AKeyedFigureIsProratedOnceFromAsKeyedAndStaysAsKeyed)
{
  key(QStringLiteral("E1"), 24, {{"INCENT", 1000.0}, {"INCENTIVE", std::nullopt}});
  key(QStringLiteral("E2"), 15, {{"CANTEEN", 300.0}});
  key(QStringLiteral("E3"), 30, {{"OT", 500.0}});
  key(QStringLiteral("E4"), 30, {{"INCENTIVE", std::nullopt}});
  for (int computed = 1; computed <= 3; ++computed) {
    const MonthRunReport r = run_salary_month(c.ctx, kApril, true);
    ASSERT_EQ(r.computed.size(), 4) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, basic, incent, incentive, ot, canteen, pf FROM "
                                             "employee_salary ORDER BY ecode")),
              (Rows{{"E1", "2400", "800", "<null>", "0", "<null>", "288"},
                    {"E2", "1500", "<null>", "<null>", "0", "150", "180"},
                    {"E3", "3000", "<null>", "<null>", "500", "<null>", "360"},
                    {"E4", "3000", "<null>", "<null>", "0", "<null>", "360"}}))
      << "computation " << computed;
    EXPECT_EQ(shown(QStringLiteral("E1"), QStringLiteral("INCENT")), qMakePair(1000.0, 1000.0)) << computed;
    EXPECT_EQ(shown(QStringLiteral("E2"), QStringLiteral("CANTEEN")), qMakePair(300.0, 300.0)) << computed;
  }
}

} // namespace
