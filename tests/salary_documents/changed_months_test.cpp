// A month whose inputs change after it was computed is computed again by the next salary slip run,
// "Recalculate Paid Salary" ticked or not, and the month's salary-payable journal follows it; a
// paid month keeps what was paid, whatever the tick.
#include "slip_run_fixture.h"

#include "attendance/attendance_marking.h"
#include "salary_documents/salary_paid.h"
#include "support/result_rows.h"

namespace {

using slip_run_fixture::EventLog;
using slip_run_fixture::part;
using slip_run_fixture::save_leaving_date;

// A company keeping its attendance day by day, April 2024 (30 days, the Sundays 7, 14, 21 and 28
// the weekly days off). BASIC is fixed and deducts loss of pay, HRA is fixed and does not, EPF is
// 12 % of BASIC deducted. Each employee joined in 2020 at BASIC 30000 and HRA 6000.
class ChangedMonths : public EngineFixture {
protected:
  ChangedMonths()
  {
    auto log = std::make_unique<EventLog>();
    events = log.get();
    c.ctx.ui = std::move(log);
    company(QStringLiteral("company_name = 'Test Company', currency = 'INR', leave_detail = 1"));
    conn().exec(QStringLiteral("INSERT INTO bottle_control (company, journal_book_ac) VALUES (1, 'JOURNAL')"));
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    fixed(QStringLiteral("HRA"), QStringLiteral("B"), false);
    formula(QStringLiteral("EPF"), QStringLiteral("D"), QStringLiteral("BASIC * 0.12"));
    add_accounts(conn(), {"JOURNAL", "BANK01"});
  }

  // An employee of 2020, leaving on `left`, whose days up to then are marked worked, the Sundays
  // weekly days off.
  void worker(const QString& code, const QDate& last_day = QDate(2024, 4, 30), std::optional<QDate> left = {})
  {
    employee(code, QDate(2020, 1, 1), left);
    revision(code, QDate(2020, 1, 1), {{"BASIC", 30000}, {"HRA", 6000}});
    conn().exec(QStringLiteral("UPDATE employee_master SET salaryac = 'L0401' || ecode WHERE ecode = $1"),
                {Value(code)});
    add_accounts(conn(), {QStringLiteral("L0401") + code});
    conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) SELECT 1, $1, d, "
                               "CASE WHEN extract(dow FROM d) = 0 THEN 'WDO' ELSE 'WRK' END, 0 "
                               "FROM generate_series(DATE '2024-04-01', $2::date, INTERVAL '1 day') AS d"),
                {Value(code), Value(last_day)});
  }

  SlipRunReport run(bool recalculate, const QString& chosen = {})
  {
    SlipRunRequest r;
    r.output = SlipRunRequest::Output::PrinterText;
    r.recalculate = recalculate;
    r.chosen_ecode = chosen;
    r.view = false;
    events->events.clear();
    return PRINT_SALARY_SLIPS(c.ctx, r);
  }

  // The days and heads of the employee's April, and whether it is computed.
  QString month(const QString& code)
  {
    QStringList cells;
    for (const char* column : {"wrk", "wdo", "lop", "basic", "hra", "epf", "calculated"})
      cells << cell(code, QString::fromLatin1(column));
    return cells.join(u' ');
  }

  // What the salary-payable journal credits to the employee's salary account.
  Rows credited(const QString& code)
  {
    return rows_of(conn(), QStringLiteral("SELECT credit FROM ledger WHERE vctp = 'JVSAL' AND mcode = 'L0401' || $1"),
                   {Value(code)});
  }

  QString slip_of(const QString& code) const
  {
    QFile f(slip_text_path(1));
    return f.open(QIODevice::ReadOnly) ? part(QString::fromLatin1(f.readAll()), code) : QString();
  }

  QString box() const { return events->boxes().join(u'\n'); }

  InstallFolder home;
  EventLog* events = nullptr;
};

// E010 is marked 26 days worked and the 4 Sundays off, and April is computed: every day paid, BASIC
// 30000, HRA 6000, EPF 12 % of 30000 = 3600, net 30000 + 6000 - 3600 = 32400, and the journal posted.
// Then 15 to 17 April are marked loss of pay in Employee Attendance, which marks April for
// computing, and the slips are printed again without "Recalculate Paid Salary": 23 days worked, 4
// off and 3 of loss of pay, so 27 of 30 days paid; BASIC 30000 x 27 / 30 = 27000, HRA 6000 (it does
// not deduct loss of pay), EPF 12 % of 27000 = 3240, net 27000 + 6000 - 3240 = 29760, on the slip
// and in the journal posted again.
TEST_F(ChangedMonths, DaysMarkedAfterTheRunArePaidByTheNextRunWithoutTheTick)
{
  worker(QStringLiteral("E010"));
  ASSERT_EQ(run(true).computed, 1);
  EXPECT_EQ(month(QStringLiteral("E010")), QStringLiteral("26 4 0 30000 6000 3600 1"));
  EXPECT_EQ(credited(QStringLiteral("E010")), (Rows{{"32400.00"}}));

  RangeMarking loss;
  loss.ecode = QStringLiteral("E010");
  loss.wdoff = QStringLiteral("0");
  loss.choice = LeaveChoice{QStringLiteral("LOP")};
  loss.from = QDate(2024, 4, 15);
  loss.to = QDate(2024, 4, 17);
  ASSERT_TRUE(mark_range(c.ctx, loss));
  EXPECT_EQ(cell(QStringLiteral("E010"), QStringLiteral("calculated")), QStringLiteral("0"));

  const SlipRunReport r = run(false);
  EXPECT_EQ(r.computed, 1);
  EXPECT_EQ(month(QStringLiteral("E010")), QStringLiteral("23 4 3 27000 6000 3240 1"));
  EXPECT_TRUE(slip_of(QStringLiteral("E010")).contains(QStringLiteral("29760.00")))
    << slip_of(QStringLiteral("E010")).toStdString();
  ASSERT_TRUE(r.journal && r.journal->ok) << box().toStdString();
  EXPECT_EQ(credited(QStringLiteral("E010")), (Rows{{"29760.00"}}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
}

// E011 leaves on 20 April, worked 1 to 20 April but the Sundays 7 and 14: 20 days paid, BASIC
// 30000 x 20 / 30 = 20000, HRA 6000 x 20 / 30 = 4000 (the days in service), EPF 2400, net 21600.
// The leaving date moved to the 25th: the 21st to the 25th are in service, loss of pay as marked
// (the run left them so), 20 days paid still: BASIC 20000, HRA 6000 x 25 / 30 = 5000, EPF 2400, net
// 22600, computed by a run without the tick and posted again in the journal. Moved to the 23rd and
// run for E011 alone (HRA 4600, net 22200), the journal, which such a run does not post, is said
// not to agree, and how to post it.
TEST_F(ChangedMonths, ALeavingDateMovedIsComputedAgainAndTheJournalFollowsOrIsSaidNotTo)
{
  worker(QStringLiteral("E010"));
  worker(QStringLiteral("E011"), QDate(2024, 4, 20), QDate(2024, 4, 20));
  ASSERT_EQ(run(true).computed, 2);
  EXPECT_EQ(month(QStringLiteral("E011")), QStringLiteral("18 2 10 20000 4000 2400 1"));
  EXPECT_EQ(credited(QStringLiteral("E011")), (Rows{{"21600.00"}}));

  save_leaving_date(conn(), QStringLiteral("E011"), QDate(2024, 4, 25));
  const SlipRunReport again = run(false);
  EXPECT_EQ(again.computed, 1) << "E010 stays as computed";
  EXPECT_EQ(month(QStringLiteral("E011")), QStringLiteral("18 2 10 20000 5000 2400 1"));
  ASSERT_TRUE(again.journal && again.journal->ok) << box().toStdString();
  EXPECT_EQ(credited(QStringLiteral("E011")), (Rows{{"22600.00"}}));
  EXPECT_EQ(credited(QStringLiteral("E010")), (Rows{{"32400.00"}}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());

  save_leaving_date(conn(), QStringLiteral("E011"), QDate(2024, 4, 23));
  const SlipRunReport alone = run(false, QStringLiteral("E011"));
  EXPECT_EQ(alone.computed, 1);
  EXPECT_EQ(month(QStringLiteral("E011")), QStringLiteral("18 2 10 20000 4600 2400 1"));
  EXPECT_FALSE(alone.journal.has_value());
  EXPECT_TRUE(box().contains(QStringLiteral(
    "The salary of E011 was computed again: the Salary Payable journal for Apr-2024, posted before, no longer agrees "
    "with the month's salaries. Run the salary slips for every employee with \"Recalculate Paid Salary\" ticked to "
    "post it again.")))
    << box().toStdString();
  EXPECT_EQ(credited(QStringLiteral("E011")), (Rows{{"22600.00"}}));
}

// E020's April is computed (BASIC 30000, HRA 6000, EPF 3600, net 32400) and marked paid on 5 May
// from BANK01. A revision back-dated to 1 April (BASIC 36000, HRA 7200) and a full run with
// "Recalculate Paid Salary": April stays as it was paid, the run says so and that the difference is
// paid through the arrears, the payable journal credits 32400, and the paid journal then posts the
// 32400 that went out from BANK01.
TEST_F(ChangedMonths, APaidMonthKeepsWhatWasPaidWhateverTheTick)
{
  worker(QStringLiteral("E020"));
  ASSERT_EQ(run(true).computed, 1);
  const int rowpos = static_cast<int>(
    conn().exec(QStringLiteral("SELECT rowpos FROM employee_salary WHERE ecode = 'E020'")).value(0, 0).toInt());
  ASSERT_TRUE(MARK_SALARY_PAID(c.ctx, rowpos, PaidMark{QDate(2024, 5, 5), QStringLiteral("BANK01")}).ok);
  revision(QStringLiteral("E020"), kApril, {{"BASIC", 36000}, {"HRA", 7200}});

  const SlipRunReport r = run(true);
  EXPECT_EQ(r.computed, 0);
  EXPECT_EQ(month(QStringLiteral("E020")), QStringLiteral("26 4 0 30000 6000 3600 1"));
  EXPECT_EQ(cell(QStringLiteral("E020"), QStringLiteral("spaid::date")), QStringLiteral("2024-05-05"));
  EXPECT_TRUE(box().contains(QStringLiteral("The salary of E020 is paid: it was left as it was paid, not "
                                            "recalculated. A change to it is paid through Arrear Payable.")))
    << box().toStdString();
  ASSERT_TRUE(r.journal && r.journal->ok);
  EXPECT_EQ(credited(QStringLiteral("E020")), (Rows{{"32400.00"}}));
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, kApril).ok);
  EXPECT_EQ(rows_of(conn(),
                    QStringLiteral("SELECT mcode, debit, credit FROM ledger WHERE vctp = 'JVSPD' ORDER BY mcode")),
            (Rows{{"BANK01", "0.00", "32400.00"}, {"L0401E020", "32400.00", "0.00"}}));
}

} // namespace
