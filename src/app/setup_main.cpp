// Sets up the databases of a local installation on a private PostgreSQL cluster:
//   BRIM_ADMIN_PASSWORD=... brimvaletta-setup local SOCKET_DIR PORT SUPERUSER
// gives the cluster's superuser its password, makes every login of DATA/logins.conf an ordinary
// role acting as the installation's owner role, creates the company list and a first, example
// company when there is none, hands every database of the installation over to the owner role,
// and writes DATA/pg_service.conf when it is missing. Safe to repeat; it also brings a cluster
// of an older set-up (logins as superusers, no passwords) to this form.
#include "app/local_cluster.h"
#include "common/company_connection.h"
#include "common/program_version.h"
#include "common/settings_files.h"
#include "schema/company_databases.h"
#include "signin/login_lists.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <stdexcept>

namespace {

const QString kListDatabase = QStringLiteral("brimvaletta");
const QString kCompanyDatabase = QStringLiteral("pay");

int fail(const QString& message)
{
  std::fprintf(stderr, "brimvaletta-setup: %s\n", qPrintable(message));
  return 1;
}

// The pair with which the example company opens its data source, as the sign-in chooses it.
int example_pair(const QString& data_source)
{
  const QList<PairChoice> pairs = company_login_pairs(1);
  const int index = pairs.size() == 1 ? 0 : login_index_for(data_source);
  return index < pairs.size() ? pairs[index].pair : 0;
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5 || args[1] != QLatin1String("local"))
    return fail(QStringLiteral("usage: BRIM_ADMIN_PASSWORD=... brimvaletta-setup local SOCKET_DIR PORT SUPERUSER"));
  const QString socket = args[2];
  const QString port = args[3];
  const QString superuser = args[4];
  const QString admin_password = qEnvironmentVariable("BRIM_ADMIN_PASSWORD");
  if (admin_password.isEmpty())
    return fail(QStringLiteral("BRIM_ADMIN_PASSWORD holds no password for the superuser"));
  const Logins logins = Logins::load_default();
  if (!logins.refusal().isEmpty())
    return fail(logins.refusal());

  auto source_for = [&](const QString& dbname) {
    db::DataSource s;
    s.insert(QStringLiteral("host"), socket);
    s.insert(QStringLiteral("port"), port);
    s.insert(QStringLiteral("dbname"), dbname);
    return s;
  };
  auto connect = [&](const QString& dbname) {
    db::Connection conn;
    conn.open(dbname, source_for(dbname), superuser, admin_password);
    return conn;
  };
  const schema::NewCompany company = schema::example_company(QDate::currentDate(), QStringLiteral("PAY-L"));
  const QString version = program_version_text();
  const schema::ServerLogin server{source_for(QStringLiteral("postgres")), superuser, admin_password};

  try {
    db::Connection admin = connect(QStringLiteral("postgres"));
    set_role_password(admin, superuser, admin_password);
    ensure_login_roles(admin, superuser, role_passwords(logins, example_pair(company.data_source)));
    const bool first_run =
      admin.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {Value(kListDatabase)}).rows() == 0;
    if (first_run) {
      schema::create_company_list_database(server, kListDatabase);
      db::Connection list = connect(kListDatabase);
      schema::add_company_to_list(list, company, version);
      const schema::UpgradeReport report = schema::create_company_database(server, kCompanyDatabase, company, version);
      for (const schema::UpgradeFailure& f : report.failures)
        std::fprintf(stderr, "step %d %s: %s\n", f.step, qPrintable(f.what), qPrintable(f.message));
      std::printf("Created the company list and company 1 (%s) in data source %s\n", qPrintable(company.name),
                  qPrintable(company.data_source));
    }
    hand_over_databases(admin, connect);
  } catch (const db::Error& e) {
    return fail(e.message());
  } catch (const std::invalid_argument& e) {
    return fail(QString::fromStdString(e.what()));
  }

  const QString service_file = install_path(QStringLiteral("DATA/pg_service.conf"));
  if (!QFile::exists(service_file)) {
    DataSources sources;
    sources.add(QStringLiteral("BRIMVALETTA"), source_for(kListDatabase));
    sources.add(company.data_source, source_for(kCompanyDatabase));
    QDir().mkpath(install_path(QStringLiteral("DATA")));
    if (!sources.save(service_file))
      return fail(QStringLiteral("cannot write %1").arg(service_file));
  }
  return 0;
}
