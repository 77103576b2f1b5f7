/*
 * Keeps one database context for the whole suite and returns it to a known state before each test.
 * The race helpers build on it: they hold a row lock, start two runs on threads, and let go only
 * once both are seen waiting or finished.
 */
#include "accounting_database.h"

#include "support/poll_until.h"
#include "support/result_rows.h"

std::unique_ptr<ConnectedContext> AccountingDatabase::context_;

void AccountingDatabase::SetUpTestSuite()
{
  context_ = std::make_unique<ConnectedContext>(TestDatabase::Content::ExampleCompany);
  ctx().YEAR_FROM = QDate(2024, 4, 1);
  ctx().YEAR_TO = QDate(2025, 3, 31);
}

void AccountingDatabase::TearDownTestSuite()
{
  context_.reset();
}

// The context outlives each test, so whatever a test may change, such as the user name or
// corporate_ageing, is set back here.
void AccountingDatabase::SetUp()
{
  qputenv("BRIMVALETTA_HOME", home_.path().toUtf8());
  ctx().mCOMPANY_NUMBER = 1;
  ctx().AC_APPROVAL = false;
  ctx().DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  shared().translator->is_enabled = true;
  exec(QStringLiteral("DELETE FROM ledger; DELETE FROM bill; DELETE FROM ac_day_opbal; DELETE FROM expense; "
                      "DELETE FROM cheque_details; DELETE FROM parameter WHERE type = 'BOOK'; "
                      "DELETE FROM acname WHERE mcode LIKE 'T%' OR control IN ('L040301') OR mcode ~ '^(A0304|L0401)'; "
                      "UPDATE brimvaletta SET aclkdt = NULL, corporate_ageing = 0, local_language = NULL"));
}

void AccountingDatabase::TearDown()
{
  qunsetenv("BRIMVALETTA_HOME");
}

QStringList AccountingDatabase::joined_rows(const QString& sql)
{
  QStringList rows;
  for (const QStringList& row : rows_of(db(), sql))
    rows << row.join(u'|');
  return rows;
}

// `done` is held by reference, so it must outlive the returned thread, which the caller has to
// join.
std::thread AccountingDatabase::start_until_waiting(std::function<void()> work, std::atomic<bool>& done, int waiting_before)
{
  std::thread run([work = std::move(work), &done] {
    work();
    done = true;
  });
  db::Connection watcher = context_->database.connect();
  // A failed expectation doesn't stop the helper, so the caller still gets the thread to join.
  EXPECT_TRUE(poll_until([&] { return done || waiting_locks(watcher) > waiting_before; }))
    << "the workstation neither waited nor finished";
  return run;
}

void AccountingDatabase::race(const QString& pin, std::function<void()> first, std::function<void()> second)
{
  db::Connection holder = context_->database.connect();
  db::Transaction held(holder);
  holder.exec(pin);
  std::atomic<bool> first_done{false}, second_done{false};
  std::thread first_run = start_until_waiting(std::move(first), first_done);
  // With the first run already waiting, the count is 1; only a second waiter, making 2, shows that
  // this run is blocked too.
  std::thread second_run = start_until_waiting(std::move(second), second_done, 1);
  // Must come before the joins, as the runs may be waiting for this lock.
  held.commit();
  first_run.join();
  second_run.join();
}

Workstation::Workstation(ConnectedContext& first)
{
  ctx.CS_BRIMVALETTA = first.database.connect();
  ctx.mCOMPANY_NUMBER = first.ctx.mCOMPANY_NUMBER;
  ctx.DCMB_USERNAME = first.ctx.DCMB_USERNAME;
  ctx.YEAR_FROM = first.ctx.YEAR_FROM;
  ctx.YEAR_TO = first.ctx.YEAR_TO;
  ctx.AC_APPROVAL = first.ctx.AC_APPROVAL;
}
