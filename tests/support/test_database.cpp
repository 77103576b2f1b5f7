#include "support/test_database.h"

#include "schema/base_ddl.h"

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

TestDatabase::TestDatabase(Content content)
{
  static QAtomicInt counter;
  name_ = QStringLiteral("t_%1_%2_%3")
            .arg(QCoreApplication::applicationPid())
            .arg(counter.fetchAndAddRelaxed(1))
            .arg(QRandomGenerator::global()->bounded(1000000));
  db::Connection admin;
  admin.open(QStringLiteral("postgres"), server_source(), {}, {});
  admin.exec(QStringLiteral("CREATE DATABASE ") + name_);
  if (content == Content::BaseTables) {
    db::Connection conn = connect();
    schema::create_base_tables(conn);
  }
}

TestDatabase::~TestDatabase()
{
  try {
    db::Connection admin;
    admin.open(QStringLiteral("postgres"), server_source(), {}, {});
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name_ + QStringLiteral(" WITH (FORCE)"));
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
