// Sets up the databases of a local installation on a private PostgreSQL cluster:
//   brimvaletta-setup local SOCKET_DIR PORT SUPERUSER
// creates the company list and a first, example company, and writes DATA/pg_service.conf.
#include "common/program_version.h"
#include "common/settings_files.h"
#include "schema/company_databases.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

#include <cstdio>

namespace {

int fail(const QString& message)
{
  std::fprintf(stderr, "brimvaletta-setup: %s\n", qPrintable(message));
  return 1;
}

// The Indian financial year (April to March) that holds the day.
std::pair<QDate, QDate> financial_year(const QDate& day)
{
  const int first = day.month() >= 4 ? day.year() : day.year() - 1;
  return {QDate(first, 4, 1), QDate(first + 1, 3, 31)};
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5 || args[1] != QLatin1String("local"))
    return fail(QStringLiteral("usage: brimvaletta-setup local SOCKET_DIR PORT SUPERUSER"));
  const QString socket = args[2];
  const QString port = args[3];
  const QString superuser = args[4];

  auto source_for = [&](const QString& dbname) {
    db::DataSource s;
    s.insert(QStringLiteral("host"), socket);
    s.insert(QStringLiteral("port"), port);
    s.insert(QStringLiteral("dbname"), dbname);
    return s;
  };
  const QString list_db = QStringLiteral("brimvaletta");
  const QString company_db = QStringLiteral("pay");
  const QString version = program_version_text();
  const auto [year_from, year_to] = financial_year(QDate::currentDate());
  const schema::NewCompany company{1, QStringLiteral("Example Company (sample)"), QStringLiteral("PAY-L"), year_from, year_to};
  const schema::ServerLogin server{source_for(QStringLiteral("postgres")), superuser, {}};

  try {
    schema::create_company_list_database(server, list_db);
    db::Connection list;
    list.open(QStringLiteral("BRIMVALETTA"), source_for(list_db), superuser, {});
    schema::add_company_to_list(list, company, version);
    const schema::UpgradeReport report = schema::create_company_database(server, company_db, company, version);
    for (const schema::UpgradeFailure& f : report.failures)
      std::fprintf(stderr, "step %d %s: %s\n", f.step, qPrintable(f.what), qPrintable(f.message));
  } catch (const db::Error& e) {
    return fail(e.message());
  }

  DataSources sources;
  sources.add(QStringLiteral("BRIMVALETTA"), source_for(list_db));
  sources.add(company.data_source, source_for(company_db));
  QDir().mkpath(install_path(QStringLiteral("DATA")));
  if (!sources.save(install_path(QStringLiteral("DATA/pg_service.conf"))))
    return fail(QStringLiteral("cannot write %1").arg(install_path(QStringLiteral("DATA/pg_service.conf"))));
  std::printf("Created the company list and company 1 (%s) in data source %s\n", qPrintable(company.name),
              qPrintable(company.data_source));
  return 0;
}
