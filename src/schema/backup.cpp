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

#include <utility>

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

// The backup file reserved, removed when it goes unless the backup was made: a backup refused,
// cancelled or failed, or one whose work throws (a check that asks a session the server ended),
// leaves no file named like a good one.
class UnfinishedFile {
public:
  explicit UnfinishedFile(QString file) : file_(std::move(file)) {}
  ~UnfinishedFile()
  {
    if (!kept_)
      QFile::remove(file_);
  }
  UnfinishedFile(const UnfinishedFile&) = delete;
  UnfinishedFile& operator=(const UnfinishedFile&) = delete;

  const QString& name() const { return file_; }
  void keep() { kept_ = true; }

private:
  QString file_;
  bool kept_ = false;
};

BackupResult failed(const QString& reason)
{
  qCWarning(lcSchema).noquote() << "backup failed:" << reason;
  return {false, QString(), QStringLiteral("The database could not be backed up.\n") + reason};
}

// The session's lock wait in milliseconds; 0 when it has none.
qint64 session_lock_wait_ms(db::Connection& conn)
{
  return conn
    .exec(QStringLiteral("SELECT (EXTRACT(epoch FROM current_setting('lock_timeout')::interval) * 1000)::bigint"))
    .value(0, 0)
    .toInt();
}

// The table pg_dump was kept out of, when that is why it failed: its last query, which its error
// names ("Query was: LOCK TABLE public.parameter IN ACCESS SHARE MODE"), was the lock of a table,
// and it ran out of time there (the server's words, when they are English) or another session
// holds the table whole still. Empty for any other failure (that table's read refused, say).
QString table_kept_out(db::Connection& conn, const QString& errors)
{
  static const QRegularExpression lock(QStringLiteral("LOCK TABLE (?:ONLY )?(\\S+) IN ACCESS SHARE MODE"));
  const QRegularExpressionMatch m = lock.match(errors);
  if (!m.hasMatch())
    return {};
  const QString table = m.captured(1);
  const bool held = conn
                      .exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks WHERE relation = to_regclass($1) "
                                           "AND mode = 'AccessExclusiveLock' AND granted AND pid <> pg_backend_pid())"),
                            {Value(table)})
                      .value(0, 0)
                      .toBool();
  if (!held && !errors.contains(QLatin1String("timeout")))
    return {};
  return table.section(u'.', -1).remove(u'"');
}

// How often pg_dump, while it runs, is looked at for the user's Cancel; how long it is given to
// stop once asked to.
constexpr int kCancelCheckMs = 100;
constexpr int kStopMs = 10000;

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

BackupResult backup_database(db::Connection& conn, const QString& folder, const QDateTime& now,
                             const std::function<bool()>& cancelled)
{
  const QString database = conn.exec(QStringLiteral("SELECT current_database()")).text(0, 0);
  const QString program = server_client_program(conn, QStringLiteral("pg_dump"));
  if (program.isEmpty())
    return failed(QStringLiteral("The program pg_dump is not installed."));
  if (!QDir().mkpath(folder))
    return failed(QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
  UnfinishedFile file(reserve_file(folder, file_stem(database, now)));
  if (file.name().isEmpty())
    return failed(QStringLiteral("No backup file can be made in %1.").arg(QDir::toNativeSeparators(folder)));

  db::DataSource params = conn.login_parameters();
  params.insert(QStringLiteral("dbname"), database);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("PGPASSWORD"));
  QTemporaryFile password_file(QDir(QDir::tempPath()).filePath(QStringLiteral("brimvaletta-pass-XXXXXX")));
  if (params.contains(QStringLiteral("password"))) {
    if (!write_password_file(password_file, params.value(QStringLiteral("password"))))
      return failed(QStringLiteral("The login's password cannot be handed to pg_dump."));
    env.insert(QStringLiteral("PGPASSFILE"), password_file.fileName());
  }

  QStringList arguments{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                        QStringLiteral("--file=") + file.name(),
                        QStringLiteral("--dbname=") + connection_string(params)};
  // A table another workstation holds is waited for as the program waits for any lock.
  if (const qint64 wait = session_lock_wait_ms(conn); wait > 0)
    arguments << QStringLiteral("--lock-wait-timeout=%1").arg(wait);
  QProcess dump;
  dump.setProcessEnvironment(env);
  dump.start(program, arguments);
  if (!dump.waitForStarted())
    return failed(QStringLiteral("pg_dump could not be started: ") + dump.errorString());
  while (!dump.waitForFinished(kCancelCheckMs) && dump.state() != QProcess::NotRunning) {
    if (cancelled && cancelled()) {
      // Asked to end, pg_dump has the server give up its query before it stops.
      dump.terminate();
      if (!dump.waitForFinished(kStopMs))
        dump.kill();
      dump.waitForFinished(-1);
      return {false, QString(), QStringLiteral("The backup was cancelled: no backup file was written.")};
    }
  }
  if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
    const QString errors = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    if (const QString table = table_kept_out(conn, errors); !table.isEmpty()) {
      qCWarning(lcSchema).noquote() << "backup kept out of" << table << ":" << errors;
      return {false, QString(),
              QStringLiteral("The database was not backed up: another workstation is using the table %1 (changing its "
                             "layout, or holding it whole). No backup file was written: try again when it has finished.")
                .arg(table)};
    }
    return failed(errors);
  }
  file.keep();
  return {true, file.name(), QStringLiteral("Database backed up to\n") + QDir::toNativeSeparators(file.name())};
}

BackupResult backup_database(AppContext& ctx, const std::function<bool()>& cancelled)
{
  return backup_database(ctx.CS_BRIMVALETTA, install_path(QStringLiteral("BACKUP")), ctx.clock->now(), cancelled);
}

} // namespace schema
