/*
 * Builds one database and one context when the first suite starts and keeps them in static
 * pointers until the whole run ends. A case works between the BEGIN of SetUp and the ROLLBACK of
 * TearDown on the shared connection, so its seeded rows stay invisible to other connections. The
 * race helper works on connections of its own, so the rows it needs must be committed first, and
 * CommittedRows removes such rows afterwards.
 */
#include "stores_fixture.h"

#include "schema/derived_objects.h"
#include "schema/financial_year.h"
#include "schema/stock_table.h"
#include "support/poll_until.h"

#include <atomic>
#include <thread>

std::unique_ptr<TestDatabase> StoresRoutines::db_;
std::unique_ptr<TestContext> StoresRoutines::context_;

namespace {

const char* const kCompany = R"SQL(
INSERT INTO brimvaletta (company, company_name, year_from, year_to) VALUES (1, 'Brim & Co', '20240401', '20250331');
INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20230401', '20240331'), (1, '20240401', '20250331');
INSERT INTO parameter (type, code, description, abvr, line1, line4) VALUES
  ('F', 1, 'Main store', 'MAIN', 'A,B', '.'), ('F', 2, 'Depot', 'DEPO', 'C,', 'X,Y');
INSERT INTO stname (icode, item, unit, batchissue, wh) VALUES
  ('I1', 'Item One', 'PCS', 0, '''MAIN'','), ('B1', 'Batch Item', 'PCS', 1, '''MAIN'',''DEPO'',');
)SQL";

} // namespace

namespace {

// The database goes with the program's run, not with a suite of cases: every suite shares it.
class StoresDatabaseRelease final : public ::testing::Environment {
public:
  void TearDown() override { StoresRoutines::release(); }
};

// Registered while statics are initialised, before the tests run; GoogleTest owns the environment
// and deletes it.
const auto* const kRelease = ::testing::AddGlobalTestEnvironment(new StoresDatabaseRelease);

} // namespace

void StoresRoutines::SetUpTestSuite()
{
  if (db_)
    return;
  db_ = std::make_unique<TestDatabase>();
  context_ = std::make_unique<TestContext>();
  AppContext& c = context_->ctx;
  c.CS_BRIMVALETTA = db_->connect();
  c.mCOMPANY_NUMBER = 1;
  c.mCOMPANY_NAME = QStringLiteral("Brim & Co");
  c.YEAR_FROM = QDate(2024, 4, 1);
  c.YEAR_TO = QDate(2025, 3, 31);
  c.DCMB_USERNAME = QStringLiteral("CLERK");
  c.CS_BRIMVALETTA.exec_script(QString::fromLatin1(kCompany));
  for (int first : {2023, 2024})
    schema::add_year_group_columns(c.CS_BRIMVALETTA, {QDate(first, 4, 1), QDate(first + 1, 3, 31)});
  ASSERT_TRUE(schema::create_stock_tables(c.CS_BRIMVALETTA, 1).isEmpty());
  ASSERT_TRUE(schema::run_derived_objects(c.CS_BRIMVALETTA, 1).isEmpty());
}

void StoresRoutines::release()
{
  // The context holds a connection to the database, so it goes first.
  context_.reset();
  db_.reset();
}

void StoresRoutines::SetUp()
{
  conn().exec(QStringLiteral("BEGIN"));
  // Prompts live in the shared context, which the rollback does not clear.
  ui().prompts.clear();
}

void StoresRoutines::TearDown()
{
  conn().exec(QStringLiteral("ROLLBACK"));
}

void StoresRoutines::seed(const char* sql)
{
  if (*sql)
    conn().exec_script(QString::fromUtf8(sql));
}

QString StoresRoutines::text(const QString& sql)
{
  const Rows r = rows(sql);
  return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
}

std::array<QString, 2> StoresRoutines::race(const char* held, const std::function<void(AppContext&, int)>& work)
{
  db::Connection watcher = another_connection();
  db::Connection holder = another_connection();
  holder.exec(QStringLiteral("BEGIN"));
  holder.exec(QString::fromLatin1(held));
  TestContext workstations[2];
  for (TestContext& w : workstations) {
    w.ctx.CS_BRIMVALETTA = another_connection();
    w.ctx.mCOMPANY_NUMBER = 1;
  }
  // Each thread writes its own element, so no lock is needed; they are read after the joins.
  std::array<QString, 2> errors;
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w) {
    threads.emplace_back([&, w] {
      try {
        work(workstations[w].ctx, w);
      } catch (const db::Error& e) {
        errors[w] = e.message();
      }
      ++done;
    });
    // The second thread starts once the first is waiting, which fixes their order: one waiting
    // lock is expected after the first start, two after the second. A thread that finishes early
    // ends the polling too.
    EXPECT_TRUE(poll_until([&] { return done > 0 || waiting_locks(watcher) == w + 1; }));
  }
  EXPECT_EQ(done, 0) << "a workstation did not wait";
  holder.exec(QStringLiteral("ROLLBACK"));
  for (std::thread& t : threads)
    t.join();
  return errors;
}

CommittedRows::~CommittedRows()
{
  // An exception leaving a destructor would end the program, so a failed clean-up is recorded as a
  // test failure.
  try {
    conn_.exec_script(QString::fromLatin1(sql_));
  } catch (const db::Error& e) {
    ADD_FAILURE() << e.message().toStdString();
  }
}
