#include "payroll/month_run.h"

#include "engine_fixture.h"
#include "payroll/engine_sql.h"
#include "payroll/salary_columns.h"
#include "support/result_rows.h"
#include "support/poll_until.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <utility>

namespace {

using MonthRun = EngineFixture;

// Every employee falls in one batch, in roster order; no batch passes the size asked for nor the
// run's share of memory for its workers; with several workers the batches shrink towards the end,
// to no fewer than 25 employees but the very last, and no sooner than they must: each batch has
// its fixed costs (its reads of the month, its round trips, its commits), so a run of a few
// thousand employees takes few batches more than it would without shrinking.
TEST(MonthBatches, CoverTheRosterWithinTheRunsMemoryAndShrinkTowardsTheEnd)
{
  struct Case {
    qsizetype employees;
    int most, workers;
    qsizetype largest;
    QList<qsizetype> exactly; // when the whole list is known
    qsizetype most_batches = 0; // when bounded
  };
  const Case cases[] = {
    {0, 250, 4, 250, {}},     {5, 2, 1, 2, {2, 2, 1}},     {600, 250, 1, 250, {250, 250, 100}},
    {10, 250, 4, 10, {10}},   {4975, 250, 4, 187, {}, 34}, // 26 batches of 187, then shrinking
    {100000, 250, 8, 93, {}}, {1000, 10, 4, 10, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << t.employees << " employees, " << t.workers << " workers");
    const QList<qsizetype> sizes = month_batch_sizes(t.employees, t.most, t.workers);
    if (t.employees == 0 || !t.exactly.isEmpty()) {
      EXPECT_EQ(sizes, t.exactly);
    }
    if (t.most_batches > 0) {
      EXPECT_LE(sizes.size(), t.most_batches) << "batches";
    }
    if (sizes.isEmpty())
      continue;
    EXPECT_EQ(std::accumulate(sizes.cbegin(), sizes.cend(), qsizetype(0)), t.employees);
    EXPECT_EQ(*std::max_element(sizes.cbegin(), sizes.cend()), t.largest) << "largest batch";
    for (qsizetype i = 1; i < sizes.size(); ++i) {
      EXPECT_LE(sizes[i], sizes[i - 1]) << "batch " << i;
      if (i + 1 < sizes.size()) {
        EXPECT_GE(sizes[i], std::min<qsizetype>(25, t.largest)) << "batch " << i;
      }
    }
    // A shared run's last batch for each worker is smaller than the first, so that none is left
    // with a large one when the others are done.
    if (t.workers > 1 && t.largest > 25 && t.employees > 4 * t.largest * t.workers) {
      for (qsizetype i = sizes.size() - t.workers; i < sizes.size(); ++i)
        EXPECT_LT(sizes[i], t.largest) << "batch " << i << " of the last";
    }
  }
}

TEST_F(MonthRun, PreparesAndComputesEveryActiveEmployeeAndGoesOnPastAFailure)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("BASIC * 12 / 100"), {}, 1500);
  formula(QStringLiteral("HALF"), QStringLiteral("B"), QStringLiteral("BASIC / CASE WHEN ECODE = 'E2' THEN 0 ELSE 2 END"));
  for (const char* code : {"E1", "E2", "E3"}) {
    employee(QString::fromLatin1(code), QDate(2020, 1, 1));
    revision(QString::fromLatin1(code), QDate(2020, 1, 1), {{"BASIC", 20000}});
  }
  employee(QStringLiteral("GONE"), QDate(2020, 1, 1), QDate(2024, 3, 31));
  employee(QStringLiteral("NOREV"), QDate(2020, 1, 1));

  const MonthRunReport r = run_salary_month(c.ctx, kApril, false);
  EXPECT_EQ(r.employees, 4);
  EXPECT_EQ(r.prepared, (QStringList{"E1", "E2", "E3"}));
  EXPECT_EQ(r.computed, (QStringList{"E1", "E3"}));
  // One line for each employee that went wrong, and one message for the whole run.
  ASSERT_EQ(r.problems.size(), 2) << r.problems.join(u'\n').toStdString();
  EXPECT_TRUE(r.problems[0].endsWith(QStringLiteral("Salary not defined for Employee NOREV"))) << r.problems[0].toStdString();
  EXPECT_TRUE(r.problems[1].contains(QStringLiteral("Head HALF"))) << r.problems[1].toStdString();
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts[0].text.count(QStringLiteral("NOREV")), 1);
  EXPECT_DOUBLE_EQ(amount("E1", "pf"), 1500);
  EXPECT_DOUBLE_EQ(amount("E3", "half"), 10000);
  EXPECT_EQ(cell("E2", "calculated"), QString());
  EXPECT_EQ(cell("GONE", "mth"), QStringLiteral("<no row>"));

  // A second run leaves the computed months alone.
  c.ui->prompts.clear();
  const MonthRunReport again = run_salary_month(c.ctx, kApril, false);
  EXPECT_EQ(again.left_alone, 2);
}

// A batch larger than the share of employees whose rows go to the server together: a row refused
// in a later share, and a formula failing late in the batch, are each reported for their employee,
// and every other month is written once, whole.
TEST_F(MonthRun, AFailureLateInALargeBatchCostsTheOthersNothing)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  formula(QStringLiteral("HALF"), QStringLiteral("B"),
          QStringLiteral("BASIC / CASE WHEN ECODE = 'E75' THEN 0 ELSE 2 END"));
  QStringList all;
  for (int i = 1; i <= 80; ++i) {
    all << QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'));
    employee(all.last(), QDate(2020, 1, 1));
    revision(all.last(), QDate(2020, 1, 1), {{"BASIC", 20000}});
  }
  conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD CONSTRAINT not_e61 CHECK (ecode <> 'E61')"));
  MonthRunOptions one_batch;
  one_batch.workers = 1;
  one_batch.show_problems = false;
  const MonthRunReport r = run_salary_month(c.ctx, kApril, false, one_batch);
  const auto sorted = [](QStringList list) {
    list.sort();
    return list;
  };
  QStringList prepared = all;
  prepared.removeAll(QStringLiteral("E61"));
  EXPECT_EQ(sorted(r.prepared), prepared);
  QStringList computed = prepared;
  computed.removeAll(QStringLiteral("E75"));
  EXPECT_EQ(sorted(r.computed), computed);
  ASSERT_EQ(r.problems.size(), 2) << r.problems.join(u'\n').toStdString();
  EXPECT_TRUE(r.problems[0].startsWith(QStringLiteral("Salary of E61 not prepared"))) << r.problems[0].toStdString();
  EXPECT_TRUE(r.problems[1].startsWith(QStringLiteral("Salary of E75 not computed. Head HALF")))
    << r.problems[1].toStdString();
  // One row an employee prepared, each computed one with its half of the basic.
  EXPECT_EQ(conn()
              .exec(QStringLiteral("SELECT count(*) || '/' || count(DISTINCT ecode) || '/' || "
                                   "sum(CASE WHEN calculated = 1 THEN half END) FROM employee_salary"))
              .text(0, 0),
            QStringLiteral("79/79/780000"));
  EXPECT_EQ(cell("E75", "calculated"), QString());
}

// The company's settings and the salary rows' layout hold for the whole run: a run in many
// batches reads them no more often than a run in one, and comes to the same month.
TEST_F(MonthRun, ReadsTheSettingsAndTheLayoutOnceARunHoweverManyBatches)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("BASIC * 12 / 100"));
  for (int i = 1; i <= 4; ++i) {
    const QString code = QStringLiteral("E%1").arg(i);
    employee(code, QDate(2020, 1, 1));
    revision(code, QDate(2020, 1, 1), {{"BASIC", 10000 * i}});
  }
  struct Reads {
    int layout = 0, settings = 0;
  };
  const auto run = [this](int batch) {
    Reads reads;
    conn().set_fault_hook([&reads](const QString& sql) {
      reads.layout += sql.contains(QLatin1String("FROM pg_attribute")) ? 1 : 0;
      reads.settings += sql.contains(QLatin1String("FROM brimvaletta")) ? 1 : 0;
    });
    const MonthRunReport r = run_salary_month(c.ctx, kApril, true, MonthRunOptions{1, batch});
    conn().set_fault_hook({});
    EXPECT_EQ(r.computed, (QStringList{"E1", "E2", "E3", "E4"}));
    EXPECT_EQ(conn().exec(QStringLiteral("SELECT sum(pf) FROM employee_salary WHERE calculated = 1")).text(0, 0),
              QStringLiteral("12000"));
    return reads;
  };
  const Reads one = run(4);
  const Reads four = run(1);
  EXPECT_GT(one.layout, 0);
  EXPECT_EQ(four.layout, one.layout);
  EXPECT_EQ(four.settings, one.settings);
}

// The employees and their revisions, which the run does not write, are read through plans the
// connection keeps, not planned again for every batch.
TEST_F(MonthRun, KeepsThePlansOfItsReadsOfEmployeesAndRevisions)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  for (const char* code : {"E1", "E2", "E3"}) {
    employee(QString::fromLatin1(code), QDate(2020, 1, 1));
    revision(QString::fromLatin1(code), QDate(2020, 1, 1), {{"BASIC", 20000}});
  }
  const MonthRunReport r = run_salary_month(c.ctx, kApril, false, MonthRunOptions{1, 1});
  EXPECT_EQ(r.computed, (QStringList{"E1", "E2", "E3"}));
  for (const char* table : {"employee_master", "employee_change"})
    EXPECT_EQ(conn()
                .exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE $1"),
                      {Value(QStringLiteral("SELECT * FROM %1 %").arg(QString::fromLatin1(table)))})
                .text(0, 0),
              QStringLiteral("1"))
      << table;
}

// The statement that adds a batch's days to the calendars names as many days as the batch adds,
// so that hardly any text comes twice: none stays prepared on the connection, which would
// otherwise keep one for every batch of the month for the session's life. Batches of the same size
// that add other numbers of days leave the connection with no more statements prepared than the
// first batch of that size left it (a text of as many salary rows, which the next batch of that
// size sends again, is kept).
TEST_F(MonthRun, KeepsNoStatementOfTheDaysABatchAddsPrepared)
{
  company(QStringLiteral("leave_detail = 1"));
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("BASIC * 12 / 100"));
  for (int i = 1; i <= 9; ++i) {
    const QString code = QStringLiteral("E%1").arg(i);
    employee(code, QDate(2020, 1, 1));
    revision(code, QDate(2020, 1, 1), {{"BASIC", 10000}});
    // Each employee has as many days of April marked as their number: each batch adds other days.
    conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) "
                               "SELECT 1, $1, d::date, 'WRK', 0 FROM generate_series('20240401'::date, $2::date, "
                               "'1 day') AS d"),
                {Value(code), Value(kApril.addDays(i - 1))});
  }
  const auto prepared = [this] {
    return conn().exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).value(0, 0).toInt();
  };
  struct Run {
    QStringList roster;
    int batch;
    bool size_met_before; // a batch of this size has run on the connection
  };
  const Run runs[] = {{{"E1"}, 1, false},
                      {{"E2", "E3"}, 1, true},
                      {{"E4", "E5"}, 2, false},
                      {{"E6", "E7", "E8", "E9"}, 2, true}};
  int before = 0;
  for (const Run& run : runs) {
    SCOPED_TRACE(testing::Message() << run.roster.join(u' ').toStdString() << " in batches of " << run.batch);
    MonthRunOptions options{1, run.batch};
    options.employees = run.roster;
    EXPECT_EQ(run_salary_month(c.ctx, kApril, false, options).computed, run.roster);
    if (run.size_met_before) {
      EXPECT_EQ(prepared(), before);
    }
    before = prepared();
  }
}

// The run's own writes leave the month it computes computed: the preparation adds E1's days (none
// were marked), writes the month's leave accrual and the loan's recovered amount, and the
// computation takes the figure found in the keyed head as keyed. The month stays computed, and
// the next run without recalculation leaves it alone.
TEST_F(MonthRun, TheRunsOwnWritesLeaveTheMonthItComputesComputed)
{
  company(QStringLiteral("leave_detail = 1"));
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  head(QStringLiteral("ADVANCE"), QStringLiteral("D"), [](SalaryHead& h) { h.ded_lop = true; });
  head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 30000}});
  conn().exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, loan_type, status, approval_date, start_date, "
    "total_loan_amount, loan_sanctioned, interest_pcnt, recovery_months) VALUES "
    "(1, 'E1', 1, 'LOAN', 'HL', 'Approved', '20240320', '20240401', 12000, 12000, 0, 10)"));
  ASSERT_TRUE(prepare(QStringLiteral("E1")));
  set_row(QStringLiteral("E1"), QStringLiteral("advance = 500"));

  EXPECT_EQ(run_salary_month(c.ctx, kApril, false).computed, QStringList{QStringLiteral("E1")});
  EXPECT_EQ(cell(QStringLiteral("E1"), QStringLiteral("calculated")), QStringLiteral("1"));
  EXPECT_EQ(cell(QStringLiteral("E1"), QStringLiteral("keyed_amounts")), QStringLiteral("{\"advance\": 500}"));
  EXPECT_EQ(cell(QStringLiteral("E1"), QStringLiteral("loan")), QStringLiteral("1200"));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_leave WHERE ecode = 'E1'")).text(0, 0),
            QStringLiteral("30"));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_leave_master WHERE opval = 0")).text(0, 0),
            QStringLiteral("1"));
  const MonthRunReport again = run_salary_month(c.ctx, kApril, false);
  EXPECT_TRUE(again.computed.isEmpty());
  EXPECT_EQ(again.left_alone, 1);
}

// E1's April is computed from the days keyed as totals (30 worked: BASIC 30000), while its days
// are also marked one by one: 25 worked, 4 Sundays off, 10 April loss of pay. The company then
// keeps its attendance day by day. The next run counts the marked days into the month: no longer
// what its pay was worked out from, the month is computed again, 29 of 30 days paid: BASIC 30000 x
// 29 / 30 = 29000.
TEST_F(MonthRun, AComputedMonthWhoseDaysTheRunCountsAnewIsComputedAgain)
{
  fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 30000}});
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) SELECT 1, 'E1', d, "
                             "CASE WHEN extract(dow FROM d) = 0 THEN 'WDO' WHEN d = '20240410' THEN 'LOP' ELSE 'WRK' END, "
                             "0 FROM generate_series(DATE '2024-04-01', DATE '2024-04-30', INTERVAL '1 day') AS d"));
  run_salary_month(c.ctx, kApril, false);
  const auto month = [this] {
    QStringList cells;
    for (const char* column : {"wrk", "wdo", "lop", "basic", "calculated"})
      cells << cell(QStringLiteral("E1"), QString::fromLatin1(column));
    return cells.join(u' ');
  };
  ASSERT_EQ(month(), QStringLiteral("30   30000 1"));

  company(QStringLiteral("leave_detail = 1"));
  EXPECT_EQ(run_salary_month(c.ctx, kApril, false).computed, QStringList{QStringLiteral("E1")});
  EXPECT_EQ(month(), QStringLiteral("25 4 1 29000 1"));
}

} // namespace

namespace {

// A month of five employees run in batches of two on the workstation's connection alone, which
// the server drops when the step numbered `drop_at` begins (each batch is read under its locks and
// prepared, then computed and written, in one transaction): by default the
// preparation of the second batch (E3 and E4); and again, for good, at the step numbered
// `gone_at` when it is given.
class LostConnection : public EngineFixture {
protected:
  LostConnection()
  {
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("BASIC * 12 / 100"));
    for (int i = 1; i <= 5; ++i) {
      const QString code = QStringLiteral("E%1").arg(i);
      employee(code, QDate(2020, 1, 1));
      revision(code, QDate(2020, 1, 1), {{"BASIC", 20000}});
    }
    conn().set_fault_hook([this](const QString& sql) {
      if (!begins_step(sql))
        return;
      ++batches;
      if (batches == gone_at)
        server_gone();
      else if (dropped || batches != drop_at)
        return;
      dropped = true;
      // The workstation's connection, whichever backend serves it now: the test database has no other.
      db::Connection server = c.database.connect();
      server.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                 "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    });
  }
  ~LostConnection() override { conn().set_fault_hook({}); }

  MonthRunReport run(std::chrono::milliseconds reconnect_for = std::chrono::minutes(2))
  {
    return run_salary_month(c.ctx, kApril, false, MonthRunOptions{1, 2, reconnect_for});
  }
  // The server is gone for good: the company's data source names no database.
  void server_gone()
  {
    db::DataSource gone = c.source_without_login();
    gone.insert(QStringLiteral("dbname"), QStringLiteral("no_such_database"));
    c.ctx.data_sources.add(QStringLiteral("PAY-L"), gone);
  }
  static inline const QString kStopped = QStringLiteral(
    "The connection to the server was lost while preparing the salaries of E3 to E4 and could not be restored. "
    "Prepared 2 and computed 2 of 5 employees. Run the month again when the server is back.");

  int drop_at = 3;
  int gone_at = 0;
  int batches = 0;
  bool dropped = false;
};

TEST_F(LostConnection, TheRunReconnectsAndGoesOnWhereItWas)
{
  const MonthRunReport r = run();
  ASSERT_TRUE(dropped);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.prepared, (QStringList{"E1", "E2", "E3", "E4", "E5"}));
  EXPECT_EQ(r.computed, (QStringList{"E1", "E2", "E3", "E4", "E5"}));
  EXPECT_EQ(r.problems, QStringList{QStringLiteral("The connection to the server was lost while working on the salaries of "
                                                   "E3 to E4; it was restored and the run went on")});
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) || '/' || sum(pf) FROM employee_salary WHERE calculated = 1")).text(0, 0),
            QStringLiteral("5/12000"));
}

TEST_F(LostConnection, StatementsPreparedOnTheLostConnectionAreMadeAgain)
{
  drop_at = 4; // the computation of the second batch: its statements were prepared by the first
  const MonthRunReport r = run();
  ASSERT_TRUE(dropped);
  EXPECT_EQ(r.computed, (QStringList{"E1", "E2", "E3", "E4", "E5"}));
  EXPECT_EQ(r.problems.size(), 1) << r.problems.join(u'\n').toStdString();
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) || '/' || sum(pf) FROM employee_salary WHERE calculated = 1")).text(0, 0),
            QStringLiteral("5/12000"));
}

TEST_F(LostConnection, ARunThatCannotReconnectStopsAndSaysHowFarItGot)
{
  server_gone();
  c.ui->answer(msgbox::Cancel); // "Multiple Connection Retry Failed": the user gives up
  const MonthRunReport r = run();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.prepared, (QStringList{"E1", "E2"}));
  EXPECT_EQ(r.computed, (QStringList{"E1", "E2"}));
  EXPECT_EQ(r.problems, QStringList{kStopped});
  EXPECT_EQ(c.ui->prompts.last().text, r.problems.first());
}

TEST_F(LostConnection, ARunStoppedKeepsNothingOfTheBatchItWasOn)
{
  // The computation of the first batch is lost, and with it the batch's preparation, which is the
  // same transaction; the batch is done again, and lost for good while it is prepared.
  drop_at = 2;
  gone_at = 3;
  c.ui->answer(msgbox::Cancel); // "Multiple Connection Retry Failed": the user gives up
  const MonthRunReport r = run();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.prepared, QStringList());
  EXPECT_EQ(r.computed, QStringList());
  EXPECT_EQ(r.problems.last(),
            QStringLiteral(
              "The connection to the server was lost while preparing the salaries of E1 to E2 and could not "
              "be restored. Prepared 0 and computed 0 of 5 employees. Run the month again when the server is "
              "back."));
  EXPECT_EQ(c.database.connect().exec(QStringLiteral("SELECT count(*) FROM employee_salary")).text(0, 0),
            QStringLiteral("0"));
}

TEST_F(LostConnection, ReconnectionPausesMoreAndMoreAndGivesUpInTime)
{
  server_gone();
  // Whoever is asked says to go on trying, again and again.
  for (int i = 0; i < 200; ++i)
    c.ui->answer(msgbox::Ok);
  c.ui->answer(msgbox::Cancel);
  const MonthRunReport r = run(std::chrono::milliseconds(1500));
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.problems, QStringList{kStopped});
  // Three attempts a pass, the user asked after the third pass and every second one after it;
  // pauses of 0.1, 0.2, 0.4 and 0.8 seconds fill the time: five passes, two questions.
  qsizetype asked = 0;
  for (const auto& p : c.ui->prompts)
    asked += p.text.startsWith(QLatin1String("Multiple Connection Retry Failed")) ? 1 : 0;
  EXPECT_GE(asked, 1);
  EXPECT_LE(asked, 3);
  EXPECT_FALSE(c.ui->script_used_up());
}

// Twelve employees run in batches of two on three workers. A third connection holds the
// employee-month locks of all but the first batch, which the workstation takes: the other workers
// wait on them.
class WorkersWaitBehindTheFirstBatch : public EngineFixture {
protected:
  WorkersWaitBehindTheFirstBatch()
  {
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    for (int i = 1; i <= 12; ++i) {
      const QString code = QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'));
      employee(code, QDate(2020, 1, 1));
      revision(code, QDate(2020, 1, 1), {{"BASIC", 20000}});
      if (i > 2)
        held << code;
    }
    holder_pid = holder.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
    holder.exec(QStringLiteral("BEGIN"));
    const Statement locks = employee_month_locks_statement(1, held, kApril);
    holder.exec(locks.text, locks.values);
  }
  ~WorkersWaitBehindTheFirstBatch() override
  {
    conn().set_fault_hook({});
    maintenance().exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(c.database.name()));
  }
  static db::Connection maintenance()
  {
    db::Connection server;
    server.open(QStringLiteral("postgres"), TestDatabase::server_source(), {}, {});
    return server;
  }
  // Once the other two workers wait on the held locks, the server takes no more connections and
  // drops every one it has, the waiting workers before the connection whose locks they wait on.
  void end_every_session()
  {
    EXPECT_TRUE(poll_until([this] { return waiting_locks(watcher, QStringLiteral("advisory")) >= 2; }));
    db::Connection server = maintenance();
    server.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(c.database.name()));
    const QString drop = QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                        "WHERE datname = $1 AND (pid = $2) = $3");
    server.exec(drop, {Value(c.database.name()), holder_pid, Value(false)});
    server.exec(drop, {Value(c.database.name()), holder_pid, Value(true)});
  }

  QStringList held;
  db::Connection holder = c.database.connect();
  db::Connection watcher = c.database.connect();
  Value holder_pid;
};

// As the workstation computes its batch, the server drops every connection, and the user gives up
// at "Multiple Connection Retry Failed".
class LostServerWithWorkers : public WorkersWaitBehindTheFirstBatch {
protected:
  LostServerWithWorkers()
  {
    conn().set_fault_hook([this](const QString& sql) {
      if (begins_step(sql) && ++steps == 2)
        end_every_session();
    });
  }

  int steps = 0;
};

TEST_F(LostServerWithWorkers, GivingUpAtTheQuestionEndsEveryWorkersWait)
{
  c.ui->answer(msgbox::Cancel);
  // The workers would try to reconnect for an hour: the user's Cancel is what ends the run.
  const MonthRunReport r = run_salary_month(c.ctx, kApril, false, MonthRunOptions{3, 2, std::chrono::hours(1)});
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(r.workers, 3);
  EXPECT_TRUE(r.stopped);
  // The workstation's batch was lost as it was being computed, and its preparation with it.
  EXPECT_EQ(r.prepared, QStringList());
  EXPECT_EQ(r.computed, QStringList());
  EXPECT_TRUE(c.ui->script_used_up());
}

// As the workstation prepares its batch, the server ends its session alone, or every session of
// the database (connections refused until all have gone). Meanwhile another workstation tries to
// change the salary layout.
class LostWorkstationWithWorkers : public WorkersWaitBehindTheFirstBatch {
protected:
  // The run, the workstation's session (or every one) ended as its first batch is first read.
  MonthRunReport run(bool every_session)
  {
    const Value workstation = conn().exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
    conn().set_fault_hook([this, every_session, workstation](const QString& sql) {
      if (!begins_step(sql) || std::exchange(ended, true))
        return;
      if (every_session) {
        end_every_session();
        maintenance().exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(c.database.name()));
        return;
      }
      EXPECT_TRUE(poll_until([this] { return waiting_locks(watcher, QStringLiteral("advisory")) >= 2; }));
      maintenance().exec(QStringLiteral("SELECT pg_terminate_backend($1, 10000)"), {workstation});
      db::Connection other = c.database.connect();
      db::Transaction change(other);
      layout_changed = begin_layout_change(other);
      holder.exec(QStringLiteral("COMMIT"));
    });
    return run_salary_month(c.ctx, kApril, false, MonthRunOptions{3, 2, std::chrono::minutes(1)});
  }
  QStringList computed()
  {
    db::Connection reader = c.database.connect();
    return column_of(reader, QStringLiteral("SELECT ecode FROM employee_salary WHERE calculated = 1 ORDER BY ecode"));
  }

  bool ended = false;
  bool layout_changed = false;
};

// The other workers hold the layout for the run while the workstation's session is gone: no head
// changes meanwhile, and the workstation, its connection made again, goes on with the layout as the
// run read it.
TEST_F(LostWorkstationWithWorkers, TheOtherWorkersHoldTheLayoutUntilItIsBack)
{
  const MonthRunReport r = run(false);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(layout_changed) << "the layout was changed under the run";
  EXPECT_FALSE(r.stopped) << r.problems.join(u'\n').toStdString();
  EXPECT_EQ(r.workers, 3);
  EXPECT_EQ(r.computed.size(), 12);
  EXPECT_EQ(r.problems, QStringList{QStringLiteral("The connection to the server was lost while working on the salaries "
                                                   "of E01 to E02; it was restored and the run went on")});
  EXPECT_EQ(computed().size(), 12);
}

// Every session of the run is gone at once: nobody held the layout meanwhile, so it may have
// changed before the connections were made again, and the run stops there in words, keeping nothing
// of the batches it was on.
TEST_F(LostWorkstationWithWorkers, NoSessionHeldTheLayoutMeanwhileAndTheRunStops)
{
  const MonthRunReport r = run(true);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.computed, QStringList());
  ASSERT_FALSE(r.problems.isEmpty());
  EXPECT_TRUE(r.problems.last().startsWith(QLatin1String("The connection to the server was lost")))
    << r.problems.last().toStdString();
  EXPECT_TRUE(r.problems.last().endsWith(
    QLatin1String(". It was made again, but no connection of the run held the salary heads and leave types meanwhile, "
                  "so they may have changed: the run stopped there. Prepared 0 and computed 0 of 12 employees. Run "
                  "the month again when the server is back.")))
    << r.problems.last().toStdString();
  EXPECT_EQ(computed(), QStringList());
}

} // namespace

