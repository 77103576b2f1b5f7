#include "payroll/month_run.h"
#include "db/catalog.h"

#include "engine_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A company keeping day-by-day attendance: each employee has booked the 1st to the 20th of April;
// preparation adds the 21st to the 30th (two Sundays off, eight days without pay), so a prepared
// and computed month has 30 day rows, one leave accrual and a basic of 22 paid days of 30.
class TwoWorkstations : public EngineFixture {
protected:
  TwoWorkstations()
  {
    company(QStringLiteral("leave_detail = 1"));
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    fixed(QStringLiteral("HRA"), QStringLiteral("B"), false);
  }

  void employees(int count)
  {
    for (int i = 1; i <= count; ++i) {
      const QString code = QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0'));
      employee(code, QDate(2020, 1, 1));
      revision(code, QDate(2020, 1, 1), {{"BASIC", 30000}, {"HRA", 5000}});
      conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) "
                                 "SELECT 1, $1, d, 'WRK', 0 FROM generate_series(DATE '2024-04-01', DATE '2024-04-20', "
                                 "INTERVAL '1 day') AS d"),
                  {Value(code)});
    }
  }

  // Per employee: day rows, accrual rows, salary rows, basic, computed mark; the ones that differ
  // from what one run alone leaves.
  QStringList wrong_months()
  {
    const db::Result r = conn().exec(QStringLiteral(
      "SELECT m.ecode, (SELECT count(*) FROM employee_leave d WHERE d.ecode = m.ecode) || '/' || "
      "(SELECT count(*) FROM employee_leave_master a WHERE a.ecode = m.ecode AND a.opval = 0) || '/' || "
      "(SELECT count(*) FROM employee_salary s WHERE s.ecode = m.ecode) || '/' || "
      "(SELECT string_agg(s.basic::text || '/' || s.calculated, ',') FROM employee_salary s WHERE s.ecode = m.ecode) "
      "FROM employee_master m ORDER BY m.ecode"));
    QStringList wrong;
    for (int row = 0; row < r.rows(); ++row)
      if (r.text(row, 1) != QLatin1String("30/1/1/22000/1"))
        wrong << r.text(row, 0) + u'=' + r.text(row, 1);
    return wrong;
  }

  // Both workstations run the month with the options at once; together they must leave the
  // months one run alone leaves.
  void two_runs_at_once(const MonthRunOptions& options)
  {
    employees(60);
    Workstation other(c);
    // Both runs have read the month before either writes a thing.
    std::atomic<int> ready = 0;
    auto meeting = [&ready] {
      return [&ready, met = false](const QString& sql) mutable {
        if (met || !sql.contains(QLatin1String("pg_advisory_xact_lock")))
          return;
        met = true;
        ++ready;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ready < 2 && std::chrono::steady_clock::now() < give_up)
          std::this_thread::yield();
      };
    };
    conn().set_fault_hook(meeting());
    other.ctx.CS_BRIMVALETTA.set_fault_hook(meeting());
    MonthRunReport first;
    MonthRunReport second;
    std::thread there([&] { second = run_salary_month(other.ctx, kApril, false, options); });
    first = run_salary_month(c.ctx, kApril, false, options);
    there.join();
    conn().set_fault_hook({});
    EXPECT_EQ(ready, 2);
    EXPECT_TRUE(first.problems.isEmpty()) << first.problems.join(u'\n').toStdString();
    EXPECT_TRUE(second.problems.isEmpty()) << second.problems.join(u'\n').toStdString();
    EXPECT_EQ(first.prepared.size(), 60);
    EXPECT_EQ(second.prepared.size(), 60);
    EXPECT_EQ(wrong_months(), QStringList());
  }
};

TEST_F(TwoWorkstations, SecondRunAfterTheFirstHasReadTheMonthChangesNothingTwice)
{
  employees(3);
  // The first employee's month was prepared earlier and not yet computed.
  ASSERT_TRUE(prepare(QStringLiteral("E001")));
  Workstation other(c);
  bool done = false;
  // The other workstation runs the whole month after this one has begun its run, just before this
  // one takes the locks of its first batch (and reads their months).
  conn().set_fault_hook([&](const QString& sql) {
    if (!done && sql.contains(QLatin1String("pg_advisory_xact_lock"))) {
      done = true;
      const MonthRunReport r = run_salary_month(other.ctx, kApril, false);
      EXPECT_EQ(r.computed.size(), 3) << r.problems.join(u'\n').toStdString();
    }
  });
  const MonthRunReport r = run_salary_month(c.ctx, kApril, false);
  conn().set_fault_hook({});
  ASSERT_TRUE(done);
  EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  EXPECT_EQ(wrong_months(), QStringList());
}

TEST_F(TwoWorkstations, TwoRunsOfTheMonthAtOnce)
{
  two_runs_at_once({1, 250});
}

// Each on three connections, in batches of seven.
TEST_F(TwoWorkstations, TwoRunsOfTheMonthAtOnceOnWorkers)
{
  two_runs_at_once({3, 7});
}

TEST_F(TwoWorkstations, HeadsKeepTheirColumnsWhileAMonthIsWorkedOn)
{
  employees(3);
  Workstation other(c);
  std::optional<SalaryHead> hra = head_by_rowpos(conn(), conn().exec(QStringLiteral(
    "SELECT rowpos FROM pay_salary_structure WHERE description = 'HRA'")).value(0, 0).toInt());
  ASSERT_TRUE(hra);
  SalaryHead renamed = *hra;
  renamed.description = QStringLiteral("HOUSE");
  std::optional<Outcome> during;
  int scripts = 0;
  conn().set_fault_hook([&](const QString& sql) {
    if (begins_step(sql) && ++scripts == 2)
      during = change_head(other.ctx, renamed);
  });
  const MonthRunReport r = run_salary_month(c.ctx, kApril, false);
  conn().set_fault_hook({});
  ASSERT_TRUE(during);
  EXPECT_FALSE(during->ok);
  EXPECT_EQ(during->message, kLayoutInUse);
  EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  EXPECT_EQ(r.computed.size(), 3);
  EXPECT_EQ(wrong_months(), QStringList());
  // Once the month is done the head can be renamed.
  EXPECT_TRUE(change_head(other.ctx, renamed).ok);
  EXPECT_TRUE(db::catalog::has_column(conn(), QStringLiteral("employee_salary"), QStringLiteral("house")));
}

} // namespace
