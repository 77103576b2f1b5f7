// What an employee's month rests on, saved on another workstation while this one runs the month:
// the month's keyed data and the salary revisions (the day rows, leave openings, loans and loan
// receipts are tried with their own writers' tests).
#include "month_race.h"

#include "employees/salary_revision.h"
#include "payroll/monthly_entry.h"

namespace {

// A company keeping the month's days as totals: each employee has worked there since 2020 at a
// basic of 30000, and was keyed 27 days worked and 3 of loss of pay in April. A save that comes
// after the run marks the month to be computed again, which the next run does.
class MonthInputs : public EngineFixture {
protected:
  MonthInputs() { fixed(QStringLiteral("BASIC"), QStringLiteral("A")); }

  void employee_keyed(const QString& code)
  {
    employee(code, QDate(2020, 1, 1));
    revision(code, QDate(2020, 1, 1), {{"BASIC", 30000}});
    ASSERT_EQ(save_employee_month(c.ctx, code, kApril, {{"WRK", 27}, {"LOP", 3}}, {}), QString());
  }
};

TEST_F(MonthInputs, KeyedDataAndRevisionsSavedMeanwhileAreReadOrWaitForTheMonth)
{
  const auto keyed = [this](const QString& code) { employee_keyed(code); };
  race_in_both_orders(
    c, kApril,
    {{"Monthly Data keys 28 days worked and 2 of loss of pay", keyed,
      [](AppContext& ctx, const QString& code) {
        EXPECT_EQ(save_employee_month(ctx, code, kApril, {{"WRK", 28}, {"LOP", 2}}, {}), QString());
      },
      "28000/1", "27000/0", "28000/1"},
     {"a raise to 36000 from April, which marks the month for computing", keyed,
      [](AppContext& ctx, const QString& code) {
        SalaryRevision raise;
        raise.company = 1;
        raise.ecode = code;
        raise.chgdate = kApril;
        raise.amounts = {{QStringLiteral("basic"), 36000}};
        const Outcome o = add_revision(ctx.CS_BRIMVALETTA, raise,
                                       AuditStamp{QDateTime::currentDateTime(), "T", "T", "1"});
        EXPECT_TRUE(o.ok) << o.message.toStdString();
      },
      "32400/1", "27000/0", "32400/1"}},
    // The basic paid and the computed mark.
    [this](const QString& code) { return cell(code, "basic") + u'/' + cell(code, "calculated"); }, false);
}

} // namespace
