#include "common/company_connection.h"

#include "common/worker_context.h"

#include <QLoggingCategory>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcConnection, "brim.connection", QtWarningMsg)

const QString kCompanyList = QStringLiteral("BRIMVALETTA");
const QString kOdbcKey = QStringLiteral("SOFTWARE\\ODBC\\ODBC.INI");
constexpr int kAttemptsPerPass = 3;

// Asks which of several similar data sources to use; keeps the given one on a number out of range.
QString choose_data_source(AppContext& ctx, const QString& given)
{
  const QStringList names = LIST_REGISTRY_SUBKEYS(ctx, kOdbcKey, given);
  if (names.size() < 2)
    return given;
  QString prompt;
  for (int i = 0; i < names.size(); ++i)
    prompt += QStringLiteral("%1-%2\r").arg(i).arg(names[i]);
  const QString answer = ctx.ui->input_box(prompt, QStringLiteral("Select Connection Number"), QStringLiteral("0"));
  bool ok = false;
  int chosen = answer.trimmed().toInt(&ok);
  if (!ok)
    chosen = 0;
  if (chosen < 0 || chosen >= names.size())
    return given;
  return names[chosen].toUpper();
}

// Waits while the network is down, unless the user chooses to go on without it (in a worker, until
// `deadline` or the run's Cancel: false then).
bool wait_for_network(AppContext& ctx, QDeadlineTimer deadline)
{
  if (ctx.run)
    return worker_waits_for_network(ctx, deadline);
  while (!NETWORK_CONNECTED(ctx)) {
    const int answer = ctx.ui->message_box(
      QStringLiteral("Lan / Internet Permenentaly Disconnected\r\rPlease Check Connection.\r\r"
                     "Continue Without Checking for Internet ?"),
      msgbox::YesNo | msgbox::Critical | msgbox::DefaultButton2, QString());
    if (answer == msgbox::Yes)
      return true;
  }
  return true;
}

bool try_open(AppContext& ctx, db::Connection& conn, const QString& data_source, const LoginPair& login)
{
  const std::optional<db::DataSource> source = ctx.data_sources.find(data_source);
  if (!source)
    return false;
  try {
    conn.open(data_source, *source, login.login, login.password);
    return true;
  } catch (const db::Error& e) {
    // The passes try again and in the end ask the user; the reason goes to the log.
    qCWarning(lcConnection).noquote() << "cannot open" << data_source << "as" << login.login << ":" << e.message();
    return false;
  }
}

// Opens again with the data source and login, password included, that the connection last had.
bool try_reopen(db::Connection& conn)
{
  try {
    conn.reopen();
    return true;
  } catch (const db::Error& e) {
    qCWarning(lcConnection).noquote() << "cannot open" << conn.description() << "again:" << e.message();
    return false;
  }
}

} // namespace

int login_index_for(const QString& data_source)
{
  const QString suffix = data_source.right(2).toUpper();
  if (suffix == QLatin1String("-O"))
    return 2;
  if (suffix == QLatin1String("-L"))
    return 1;
  return 0;
}

ConnectionLamp lamp_for(const QString& data_source, const QString& place, bool open, const ConnectionLamp& before)
{
  if (!open)
    return {before.tool_tip, 205};
  if (data_source.endsWith(QLatin1String("-L")) || place == QLatin1String("LOCAL"))
    return {QStringLiteral("Connected to Local Server"), 204};
  if (data_source.endsWith(QLatin1String("-O")) || place == QLatin1String("OFFICE"))
    return {QStringLiteral("Connected to Office Server"), 203};
  if (data_source.endsWith(QLatin1String("-N")) || place == QLatin1String("LAN"))
    return {QStringLiteral("Connected to LAN Server"), 202};
  if (place == QLatin1String("CLOUD"))
    return {QStringLiteral("Connected to Cloud Server"), 201};
  return {QStringLiteral("No Connecton to Server"), 0};
}

QString server_place(const ConnectionLamp& lamp)
{
  const QString prefix = QStringLiteral("Connected to ");
  const qsizetype at = lamp.tool_tip.indexOf(prefix);
  QString place = at < 0 ? QString() : lamp.tool_tip.mid(at + prefix.size());
  const qsizetype end = place.indexOf(QLatin1String(" Server"));
  if (end >= 0)
    place = place.left(end);
  return place;
}

bool worker_waits_for_network(AppContext& ctx, QDeadlineTimer deadline)
{
  if (NETWORK_CONNECTED(ctx))
    return true;
  ctx.ui->message_box(QStringLiteral("Lan / Internet Permenentaly Disconnected\r\rPlease Check Connection."),
                      msgbox::OkOnly | msgbox::Critical, QString());
  struct Waiting {
    explicit Waiting(UserInterface& ui) : ui_(ui) { ui_.wait_begins(QStringLiteral("Waiting for the network")); }
    ~Waiting() { ui_.wait_ends(); }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    UserInterface& ui_;
  } const waiting(*ctx.ui);
  RetryPause pause(deadline, ctx.run ? ctx.run->cancelled_word() : nullptr);
  while (!NETWORK_CONNECTED(ctx))
    if (!pause.wait())
      return false;
  return true;
}

bool RetryPause::wait()
{
  constexpr std::chrono::milliseconds kLongest{5000};
  // A pause is slept in short steps, so that a word to give up is heard within one of them.
  constexpr std::chrono::milliseconds kStep{50};
  if (deadline_.hasExpired() || given_up())
    return false;
  std::chrono::milliseconds pause = pause_;
  if (!deadline_.isForever())
    pause = std::min(pause, std::chrono::milliseconds(deadline_.remainingTime()));
  for (QDeadlineTimer slept(pause); !slept.hasExpired();) {
    if (given_up())
      return false;
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(kStep.count(), slept.remainingTime())));
  }
  pause_ = std::min(pause_ * 2, kLongest);
  return !given_up();
}

bool OPEN_CONNECTION(AppContext& ctx, db::Connection& conn, QString& data_source, const QStringList& login_names,
                     const QStringList& passwords, const QStringList& places, QDeadlineTimer give_up)
{
  if (!wait_for_network(ctx, give_up))
    return false;
  ConnInfo& info = ctx.CONN_INFO;
  const bool reconnecting = data_source.isEmpty() && login_names.isEmpty();
  const bool company_list = data_source.toUpper() == kCompanyList;

  // Which data source and login: a reconnection reopens what the connection had (the company's
  // remembered data source and login when it never had any) and asks nothing; a new company uses
  // its own data source with the login its lists give.
  QString target;
  LoginPair login;
  QString place;
  // A reconnection of a connection that has a data source of its own (the company list) opens
  // it again as it was, password included.
  bool own = false;
  if (reconnecting) {
    target = conn.data_source_name().isEmpty() ? info.data_source : conn.data_source_name();
    own = !conn.data_source_name().isEmpty() && target != info.data_source;
    if (own && conn.is_open())
      return true;
    login = {info.login_name, info.password};
    place = info.place;
  } else {
    target = data_source;
    if (!info.remembered && !company_list && login_names.size() > 1)
      target = choose_data_source(ctx, data_source);
    // A single entry serves whatever the data source's name says.
    const int index = login_names.size() == 1 ? 0 : login_index_for(target);
    if (index < login_names.size())
      login = {login_names[index], index < passwords.size() ? passwords[index] : QString()};
    if (index < places.size())
      place = places[index];
  }
  if (target.isEmpty())
    return false;
  // Choosing another company moves the connection to that company's data source.
  if (!reconnecting && conn.is_open() && conn.data_source_name().compare(target, Qt::CaseInsensitive) != 0)
    conn.close();

  RetryPause pause(give_up, ctx.run ? ctx.run->cancelled_word() : nullptr);
  for (int pass = 1;; ++pass) {
    for (int attempt = 0; attempt < kAttemptsPerPass && !conn.is_open(); ++attempt)
      own ? try_reopen(conn) : try_open(ctx, conn, target, login);
    if (conn.is_open())
      break;
    // In a worker, where nobody can be asked, the passes go on until the run's Cancel or the
    // deadline, said once.
    if (ctx.run && pass == 3)
      ctx.ui->message_box(QStringLiteral(
                            "Multiple Connection Retry Failed\r\rUnable to Access your Server\r\rTrying Again"),
                          msgbox::OkOnly, QString());
    // After the third pass, and every two passes after it, the user may give up.
    if (!ctx.run && pass >= 3 && (pass - 3) % 2 == 0) {
      const int answer = ctx.ui->message_box(
        QStringLiteral("Multiple Connection Retry Failed\r\rUnable to Access your Server\r\rTrying Again"),
        msgbox::OkCancel, QString());
      if (answer == msgbox::Cancel)
        break;
    }
    if (!pause.wait())
      break;
  }

  if (conn.is_open() && !company_list && !reconnecting) {
    info.data_source = target;
    info.login_name = login.login;
    info.password = login.password;
    info.place = place;
    info.remembered = true;
  }
  if (!reconnecting)
    data_source = target;
  if (info.remembered)
    ctx.IMG_LAN = lamp_for(target, place, conn.is_open(), ctx.IMG_LAN);
  return conn.is_open();
}

bool NETWORK_CONNECTED(AppContext& ctx)
{
  return ctx.machine->network_connected();
}

bool FIELD_EXISTS(const Recordset& rs, const QString& field_name)
{
  return rs.is_open() && rs.HasField(field_name);
}

long long LAST_IDENTITY(AppContext& ctx)
{
  try {
    const db::Result r = ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT lastval() AS idcol"));
    return r.rows() > 0 && !r.is_null(0, 0) ? r.value(0, 0).toInt() : 0;
  } catch (const db::Error& e) {
    // No identity generated yet on this connection is an error of the server, and 0 the answer.
    qCDebug(lcConnection).noquote() << "no last identity:" << e.message();
    return 0;
  }
}

void set_connection_globals(AppContext& ctx, const db::Connection& conn)
{
  ctx.CONNECTION_STRING = conn.description();
  ctx.DB_TYPE = db_type_for(conn);
}

QStringList LIST_REGISTRY_SUBKEYS(const AppContext& ctx, const QString& key_path, const QString& filter)
{
  QStringList names;
  if (key_path.compare(kOdbcKey, Qt::CaseInsensitive) == 0)
    names = ctx.data_sources.names_containing(filter);
  return names.isEmpty() ? QStringList{QString()} : names;
}

std::optional<RegistryKey> OPEN_REGISTRY_KEY(const AppContext& ctx, const QString& key_path)
{
  const QString prefix = kOdbcKey + u'\\';
  if (!key_path.startsWith(prefix, Qt::CaseInsensitive))
    return std::nullopt;
  const QString subkey = key_path.mid(prefix.size());
  if (!ctx.data_sources.find(subkey))
    return std::nullopt;
  return RegistryKey{key_path, subkey};
}

QString READ_REGISTRY_STRING(const AppContext& ctx, const std::optional<RegistryKey>& key, const QString& value_name)
{
  if (!key)
    return {};
  const std::optional<db::DataSource> source = ctx.data_sources.find(key->subkey);
  return source ? TRIM_AT_NUL(source->value(value_name)).left(260) : QString();
}

SubkeyRecord READ_SUBKEY_RECORD(const AppContext& ctx, const QString& key_path, const QString& subkey)
{
  const std::optional<RegistryKey> key = OPEN_REGISTRY_KEY(ctx, key_path + u'\\' + subkey);
  if (!key)
    return {};
  SubkeyRecord record;
  record.name = subkey;
  record.display_name = READ_REGISTRY_STRING(ctx, key, QStringLiteral("DisplayName"));
  record.display_version = READ_REGISTRY_STRING(ctx, key, QStringLiteral("DisplayVersion"));
  record.removal_command = READ_REGISTRY_STRING(ctx, key, QStringLiteral("UninstallString"));
  record.removable = !record.removal_command.isEmpty();
  return record;
}

QStringList SQL_SERVER_LIST(const AppContext& ctx)
{
  QStringList servers{QString()};
  QSet<QString> seen;
  for (const QString& name : ctx.data_sources.names()) {
    const QString host = ctx.data_sources.find(name)->value(QStringLiteral("host"));
    if (!host.isEmpty() && !seen.contains(host)) {
      seen.insert(host);
      servers << host;
    }
  }
  return servers;
}

QString TRIM_AT_NUL(const QString& text)
{
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

QString STRING_FROM_POINTER(const char16_t* text)
{
  return text ? QString::fromUtf16(text) : QString();
}
