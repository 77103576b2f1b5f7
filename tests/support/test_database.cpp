#include "support/test_database.h"

#include "common/program_version.h"
#include "schema/base_ddl.h"
#include "schema/company_databases.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <unistd.h>

QString TestDatabase::login()
{
  return getuid() == 0 ? QStringLiteral("postgres") : qEnvironmentVariable("USER");
}

db::DataSource TestDatabase::server_source(const QString& dbname)
{
  const QString dir = qEnvironmentVariable("BRIM_PGDIR");
  db::DataSource s;
  s.insert(QStringLiteral("host"), dir + QStringLiteral("/sock"));
  s.insert(QStringLiteral("port"), QStringLiteral("5432"));
  s.insert(QStringLiteral("dbname"), dbname);
  s.insert(QStringLiteral("user"), login());
  return s;
}

namespace {

// Every test database with the base tables is a copy of one template, built once per cluster by
// whichever test process comes first: copying is several times faster than building each anew.
const QString kTemplate = QStringLiteral("brim_test_template");

void ensure_template(db::Connection& admin)
{
  admin.exec(QStringLiteral("SELECT pg_advisory_lock(715001)"));
  try {
    const bool exists = admin.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1 AND datistemplate"),
                                   {Value(kTemplate)}).rows() > 0;
    if (!exists) {
      admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + kTemplate + QStringLiteral(" WITH (FORCE)"));
      admin.exec(QStringLiteral("CREATE DATABASE ") + kTemplate);
      {
        db::Connection conn;
        conn.open(kTemplate, TestDatabase::server_source(kTemplate), {}, {});
        schema::create_base_tables(conn);
      }
      admin.exec(QStringLiteral("ALTER DATABASE ") + kTemplate + QStringLiteral(" WITH IS_TEMPLATE true"));
    }
  } catch (...) {
    admin.exec(QStringLiteral("SELECT pg_advisory_unlock(715001)"));
    throw;
  }
  admin.exec(QStringLiteral("SELECT pg_advisory_unlock(715001)"));
}

// One connection to the maintenance database makes and drops every database of the process:
// starting a server connection costs more than most statements a test runs. A test that ends
// every connection of the cluster costs it only one new start.
template <typename Work>
void on_maintenance(Work work)
{
  static db::Connection admin;
  for (int attempt = 0;; ++attempt) {
    try {
      if (!admin.is_open())
        admin.open(QStringLiteral("postgres"), TestDatabase::server_source(), {}, {});
      work(admin);
      return;
    } catch (const db::Error& e) {
      if (!e.connection_lost() || attempt > 0)
        throw;
      admin.close();
    }
  }
}

// The first company of an installation, made as the installation's set-up makes it.
void create_example_company(const QString& name)
{
  const schema::ServerLogin server{TestDatabase::server_source(), TestDatabase::login(), {}};
  const schema::NewCompany company = schema::example_company(TestDatabase::kExampleCompanyDay, QStringLiteral("PAY-L"));
  const schema::UpgradeReport report = schema::create_company_database(server, name, company, program_version_text());
  if (report.failures.isEmpty())
    return;
  const schema::UpgradeFailure& f = report.failures.first();
  throw db::Error(f.sqlstate, QStringLiteral("the example company was not made whole: step %1 %2: %3")
                                .arg(f.step)
                                .arg(f.what, f.message));
}

} // namespace

TestDatabase::TestDatabase(Content content)
{
  static QAtomicInt counter;
  name_ = QStringLiteral("t_%1_%2_%3")
            .arg(QCoreApplication::applicationPid())
            .arg(counter.fetchAndAddRelaxed(1))
            .arg(QRandomGenerator::global()->bounded(1000000));
  if (content == Content::ExampleCompany) {
    create_example_company(name_);
    return;
  }
  on_maintenance([&](db::Connection& admin) {
    QString from = QStringLiteral("template1");
    if (content == Content::BaseTables) {
      ensure_template(admin);
      from = kTemplate;
    }
    // Copied file by file: on the test cluster, which does not wait for the disk, that is about
    // twice as fast as the server's default of writing every block to its log.
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name_, from));
  });
}

TestDatabase::~TestDatabase()
{
  try {
    on_maintenance([this](db::Connection& admin) {
      admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name_ + QStringLiteral(" WITH (FORCE)"));
    });
  } catch (const db::Error&) {
    // The cluster is thrown away after the run anyway.
  }
}

db::DataSource TestDatabase::source() const
{
  return server_source(name_);
}

db::Connection TestDatabase::connect() const
{
  db::Connection conn;
  conn.open(name_, source(), {}, {});
  return conn;
}
