/*
 * Readies a test context for code that expects a signed-in company: the data source is registered
 * first, the connection opened through it, and then the company, user and time fields are filled.
 * Teardown writes out the log, and the connection can be opened again with a shorter lock wait.
 */
#include "support/connected_context.h"

#include "common/company_connection.h"
#include "common/system_log_writer.h"

ConnectedContext::ConnectedContext(TestDatabase::Content content) : database(content)
{
  ctx.data_sources.add(QStringLiteral("PAY-L"), source_without_login());
  const QString login = TestDatabase::login();
  QString data_source = QStringLiteral("PAY-L");
  OPEN_CONNECTION(ctx, ctx.CS_BRIMVALETTA, data_source, {login, login, login}, {{}, {}, {}},
                  {QStringLiteral("CLOUD"), QStringLiteral("LOCAL"), QStringLiteral("OFFICE")});
  ctx.COMPANY_DSN = data_source;
  ctx.mCOMPANY_NUMBER = 1;
  ctx.mCOMPANY_NAME = QStringLiteral("Test Company");
  // The example company is signed in to by the name the set-up gave it.
  if (content == TestDatabase::Content::ExampleCompany)
    ctx.mCOMPANY_NAME =
      ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT company_name FROM brimvaletta WHERE company = 1")).text(0, 0);
  ctx.DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  ctx.mLITM = QStringLiteral("15/03/2024 10:30:00");
}

ConnectedContext::~ConnectedContext()
{
  // A destructor's body runs before the members go, so the database still exists here; the
  // inherited ctx outlives it.
  close_system_log(ctx);
}

db::DataSource ConnectedContext::source_without_login() const
{
  db::DataSource s = database.source();
  s.remove(QStringLiteral("user"));
  return s;
}

void ConnectedContext::shorten_lock_wait(const QString& wait)
{
  db::DataSource source = source_without_login();
  // A wait of "1s" gives "-c lock_timeout=1s", which PostgreSQL applies as the session starts.
  source.insert(QStringLiteral("options"), QStringLiteral("-c lock_timeout=") + wait);
  ctx.CS_BRIMVALETTA.open(QStringLiteral("PAY-L"), source, TestDatabase::login(), QString());
}
