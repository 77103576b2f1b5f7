#include "schema/backup.h"

#include "common/app_context.h"
#include "common/settings_files.h"
#include "schema/schema_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace schema {

namespace {

QString quoted_value(QString value)
{
  value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
  return u'\'' + value + u'\'';
}

// A file name from the database name: characters a file name cannot hold become "_".
QString file_stem(const QString& database, const QDateTime& now)
{
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
  return QString(database).replace(unsafe, QStringLiteral("_")) + now.toString(QStringLiteral(" yyyy-MM-dd HH.mm.ss"));
}

// Creates the backup file under a name no other file has, so that two backups never share one.
// The whole company is in it, password hashes included: only its owner may read it (pg_dump
// writes into the file as it stands).
QString reserve_file(const QString& folder, const QString& stem)
{
  for (int n = 1; n < 1000; ++n) {
    const QString name = stem + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + QStringLiteral(".bak");
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      return file.fileName();
  }
  return {};
}

// The password file of the login (host, port, database and user matched by "*").
bool write_password_file(QTemporaryFile& file, QString password)
{
  password.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
  if (!file.open())
    return false;
  file.write(QStringLiteral("*:*:*:*:%1\n").arg(password).toUtf8());
  file.close();
  return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

BackupResult failed(const QString& file, const QString& reason)
{
  if (!file.isEmpty())
    QFile::remove(file);
  qCWarning(lcSchema).noquote() << "backup failed:" << reason;
  return {false, QString(), QStringLiteral("The database could not be backed up.\n") + reason};
}

} // namespace

QString connection_string(const db::DataSource& params)
{
  QStringList parts;
  for (auto it = params.begin(); it != params.end(); ++it)
    if (it.key() != QLatin1String("password"))
      parts << it.key() + u'=' + quoted_value(it.value());
  return parts.join(u' ');
}

QString server_client_program(db::Connection& conn, const QString& program)
{
  const int major = conn.exec(QStringLiteral("SHOW server_version_num")).text(0, 0).toInt() / 10000;
  const QString own = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(major).arg(program);
  if (QFileInfo(own).isExecutable())
    return own;
  return QStandardPaths::findExecutable(program);
}

BackupResult backup_database(db::Connection& conn, const QString& folder, const QDateTime& now)
{
  const QString database = conn.exec(QStringLiteral("SELECT current_database()")).text(0, 0);
  const QString program = server_client_program(conn, QStringLiteral("pg_dump"));
  if (program.isEmpty())
    return failed({}, QStringLiteral("The program pg_dump is not installed."));
  if (!QDir().mkpath(folder))
    return failed({}, QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
  const QString file = reserve_file(folder, file_stem(database, now));
  if (file.isEmpty())
    return failed({}, QStringLiteral("No backup file can be made in %1.").arg(QDir::toNativeSeparators(folder)));

  db::DataSource params = conn.login_parameters();
  params.insert(QStringLiteral("dbname"), database);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("PGPASSWORD"));
  QTemporaryFile password_file(QDir(QDir::tempPath()).filePath(QStringLiteral("brimvaletta-pass-XXXXXX")));
  if (params.contains(QStringLiteral("password"))) {
    if (!write_password_file(password_file, params.value(QStringLiteral("password"))))
      return failed(file, QStringLiteral("The login's password cannot be handed to pg_dump."));
    env.insert(QStringLiteral("PGPASSFILE"), password_file.fileName());
  }

  QProcess dump;
  dump.setProcessEnvironment(env);
  dump.start(program, {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                       QStringLiteral("--file=") + file, QStringLiteral("--dbname=") + connection_string(params)});
  if (!dump.waitForStarted())
    return failed(file, QStringLiteral("pg_dump could not be started: ") + dump.errorString());
  dump.waitForFinished(-1);
  if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
    return failed(file, QString::fromLocal8Bit(dump.readAllStandardError()).trimmed());
  return {true, file, QStringLiteral("Database backed up to\n") + QDir::toNativeSeparators(file)};
}

BackupResult backup_database(AppContext& ctx)
{
  return backup_database(ctx.CS_BRIMVALETTA, install_path(QStringLiteral("BACKUP")), ctx.clock->now());
}

} // namespace schema
