/*
 * Gives the schema tests databases to work on and reads back what an upgrade left in them. A
 * scratch database starts as a name alone: the routine under test must create it before connect()
 * can open it, and the destructor drops it. The fixture instead lays the base tables in SetUp(),
 * after which each upgrade() runs the steps over the same connection. The catalog and row readers
 * return plain strings, so states before and after a run compare directly.
 */
#include "schema_fixture.h"

#include "schema/base_ddl.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>

ScratchDatabase::ScratchDatabase()
{
  // Process id, counter and random number together keep names apart between test processes and
  // within one.
  static QAtomicInt counter;
  name_ = QStringLiteral("s_%1_%2_%3")
            .arg(QCoreApplication::applicationPid())
            .arg(counter.fetchAndAddRelaxed(1))
            .arg(QRandomGenerator::global()->bounded(1000000));
}

ScratchDatabase::~ScratchDatabase()
{
  // PostgreSQL refuses to drop the database a session is connected to, hence the detour through
  // postgres; FORCE ends sessions still open on the scratch one. Errors stop here because one
  // leaving a destructor ends the program.
  try {
    db::Connection admin;
    admin.open(QStringLiteral("postgres"), TestDatabase::server_source(), {}, {});
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name_ + QStringLiteral(" WITH (FORCE)"));
  } catch (const db::Error&) {
    // The cluster is thrown away after the run anyway.
  }
}

db::Connection ScratchDatabase::connect() const
{
  db::Connection conn;
  conn.open(name_, source(), {}, {});
  return conn;
}

schema::ServerLogin test_server()
{
  return {TestDatabase::server_source(), TestDatabase::login(), QString()};
}

schema::NewCompany test_company(int number, const QString& dsn)
{
  schema::NewCompany c;
  c.number = number;
  c.name = QStringLiteral("Example Company %1").arg(number);
  c.data_source = dsn;
  c.year_from = QDate(2023, 4, 1);
  c.year_to = QDate(2024, 3, 31);
  return c;
}

namespace {

QString short_type(QString type)
{
  type.replace(QStringLiteral("character varying"), QStringLiteral("varchar"));
  type.replace(QStringLiteral(" without time zone"), QString());
  return type;
}

} // namespace

QMap<QString, QString> column_types(db::Connection& conn, const QString& table, QStringList* order)
{
  // to_regclass gives null for an unknown table, so the map comes back empty instead of the query
  // failing.
  const db::Result rows = conn.exec(
    QStringLiteral("SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute "
                   "WHERE attrelid = to_regclass($1) AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
    {Value(table)});
  QMap<QString, QString> types;
  for (int row = 0; row < rows.rows(); ++row) {
    types.insert(rows.text(row, 0), short_type(rows.text(row, 1)));
    if (order)
      *order << rows.text(row, 0);
  }
  return types;
}

QStringList layout_lines(db::Connection& conn)
{
  const db::Result rows = conn.exec(QStringLiteral(
    "SELECT c.relkind::text || ' ' || c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) "
    "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
    "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r','v') AND a.attnum > 0 "
    "AND NOT a.attisdropped ORDER BY c.relname, a.attnum"));
  QStringList lines;
  for (int row = 0; row < rows.rows(); ++row)
    lines << rows.text(row, 0);
  return lines;
}

QStringList table_rows(db::Connection& conn, const QString& table)
{
  // Sorting by the whole row's text makes two readings comparable even when updates have moved
  // rows within the table.
  const db::Result rows =
    conn.exec(QStringLiteral("SELECT t::text FROM %1 t ORDER BY t::text").arg(table));
  QStringList lines;
  for (int row = 0; row < rows.rows(); ++row)
    lines << rows.text(row, 0);
  return lines;
}

void BaseTablesBeforeUpgrade::SetUp()
{
  conn = db.connect();
  schema::run_base_ddl(conn);
}

schema::UpgradeReport BaseTablesBeforeUpgrade::upgrade(int company, const QString& currency)
{
  return schema::upgrade_company_database(conn, schema::StepValues{company, currency, QStringLiteral(" 3. 1. -")},
                                          QDate(2024, 3, 15));
}
