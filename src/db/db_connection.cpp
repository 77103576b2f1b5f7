#include "db/db_connection.h"

#include "db/bound_parameters.h"
#include "db/lock_waits.h"
#include "db/program_thread.h"
#include "db/wait_cancel.h"

#include <libpq-fe.h>

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <mutex>
#include <vector>

namespace db {

Q_LOGGING_CATEGORY(lcDb, "brim.db", QtWarningMsg)

namespace {
// The server's notices ("... already exists, skipping") go to the debug log, not to the terminal.
void log_notice(void*, const char* message)
{
  qCDebug(lcDb).noquote() << QString::fromUtf8(message).trimmed();
}
} // namespace

Error::Error(QString sqlstate, QString message, QString statement, bool connection_lost)
  : std::runtime_error((message + QStringLiteral(" [") + sqlstate + QStringLiteral("]")).toStdString()),
    sqlstate_(std::move(sqlstate)), message_(std::move(message)), statement_(std::move(statement)),
    connection_lost_(connection_lost)
{
}

Error::Error(ProviderError number, QString message, QString statement)
  : std::runtime_error((message + QStringLiteral(" [%1]").arg(static_cast<int>(number))).toStdString()),
    provider_error_(number), message_(std::move(message)), statement_(std::move(statement))
{
}

QString Error::number() const
{
  return provider_error_ == ProviderError::None ? sqlstate_ : QString::number(static_cast<int>(provider_error_));
}

// ---------------------------------------------------------------------------------------------
// Values

Value value_from_text(const char* text, int length, unsigned type_oid)
{
  switch (type_oid) {
  case oid::Bool:
    return Value(text[0] == 't');
  case oid::Int2:
  case oid::Int4:
  case oid::Int8:
  case oid::Oid:
    return Value(static_cast<long long>(std::strtoll(text, nullptr, 10)));
  case oid::Float4:
  case oid::Float8:
  case oid::Numeric:
    return Value(std::strtod(text, nullptr));
  case oid::Date:
    // The server sends ISO dates ("2024-03-05"); years beyond four digits or BC take the slow path.
    if (length == 10 && text[4] == '-' && text[7] == '-')
      return Value(QDate(std::atoi(text), std::atoi(text + 5), std::atoi(text + 8)));
    return Value(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
  case oid::Timestamp:
    // "2024-03-05 10:11:12.5", a wall-clock time: made without the machine's zone, as Value holds it.
    if (length >= 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ')
      return Value(QDateTime(QDate(std::atoi(text), std::atoi(text + 5), std::atoi(text + 8)),
                             QTime::fromString(QString::fromLatin1(text + 11, length - 11), Qt::ISODateWithMs), Qt::UTC));
    [[fallthrough]];
  case oid::TimestampTz: {
    QString t = QString::fromLatin1(text, length);
    t.replace(u' ', u'T');
    return Value(QDateTime::fromString(t, Qt::ISODateWithMs));
  }
  case oid::Bytea: {
    size_t out_len = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &out_len);
    QByteArray bytes(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(out_len));
    PQfreemem(raw);
    return Value(bytes);
  }
  default:
    return Value(QString::fromUtf8(text, length));
  }
}

// ---------------------------------------------------------------------------------------------
// Result

struct Result::Data {
  explicit Data(pg_result* r) : res(r) {}
  ~Data() { PQclear(res); }
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
  pg_result* res;
  // Case-folded name -> first column of that name, made when a name is first looked up: most
  // results of a batch are never asked by name.
  mutable std::once_flag indexed;
  mutable QHash<QString, int> columns;
};

Result::Result(pg_result* res) : data_(std::make_shared<Data>(res)) {}

pg_result* Result::res() const { return data_ ? data_->res : nullptr; }

int Result::rows() const { return data_ ? PQntuples(res()) : 0; }
int Result::columns() const { return data_ ? PQnfields(res()) : 0; }
QString Result::column_name(int column) const
{
  return QString::fromUtf8(PQfname(res(), column));
}

int Result::column_index(const QString& name) const
{
  if (!data_)
    return -1;
  std::call_once(data_->indexed, [this] {
    const int n = PQnfields(res());
    data_->columns.reserve(n);
    for (int i = 0; i < n; ++i) {
      const QString folded = QString::fromUtf8(PQfname(res(), i)).toCaseFolded();
      if (!data_->columns.contains(folded))
        data_->columns.insert(folded, i);
    }
  });
  // Names are mostly asked for as the server gives them back (lower case): no folding then.
  const auto exact = data_->columns.constFind(name);
  return exact != data_->columns.cend() ? *exact : data_->columns.value(name.toCaseFolded(), -1);
}

bool Result::column_is(int column, const QString& name) const
{
  return name == QLatin1String(PQfname(res(), column));
}

unsigned Result::column_type(int column) const { return PQftype(res(), column); }
unsigned Result::column_table(int column) const { return PQftable(res(), column); }
int Result::column_table_column(int column) const { return PQftablecol(res(), column); }
bool Result::is_null(int row, int column) const { return PQgetisnull(res(), row, column); }

Value Result::value(int row, int column) const
{
  if (PQgetisnull(res(), row, column))
    return Value();
  return value_from_text(PQgetvalue(res(), row, column), PQgetlength(res(), row, column), PQftype(res(), column));
}

QString Result::text(int row, int column) const
{
  return QString::fromUtf8(PQgetvalue(res(), row, column), PQgetlength(res(), row, column));
}

long long Result::affected_rows() const
{
  return data_ ? std::atoll(PQcmdTuples(res())) : 0;
}

// ---------------------------------------------------------------------------------------------
// Connection

Connection::Connection(Connection&& other) noexcept { *this = std::move(other); }

Connection& Connection::operator=(Connection&& other) noexcept
{
  if (this != &other) {
    close();
    conn_ = std::exchange(other.conn_, nullptr);
    data_source_name_ = std::move(other.data_source_name_);
    source_ = std::move(other.source_);
    user_ = std::move(other.user_);
    password_ = std::move(other.password_);
    round_trips_ = other.round_trips_;
    fault_hook_ = std::move(other.fault_hook_);
    wait_cancel_ = std::move(other.wait_cancel_);
    prepared_ = std::move(other.prepared_);
    statements_prepared_ = other.statements_prepared_;
    begin_pending_ = std::exchange(other.begin_pending_, false);
    session_lost_ = std::exchange(other.session_lost_, false);
    began_delivering_ = std::exchange(other.began_delivering_, false);
    if (std::exchange(other.used_on_program_thread_, false)) {
      forget_used_on_program_thread(other);
      note_used_on_program_thread(*this);
      used_on_program_thread_ = true;
    }
  }
  return *this;
}

Connection::~Connection() { close(); }

namespace {

// Client-side settings of every connection, unless the data source gives its own: a server that
// does not answer the connect is given up after ten seconds, and one that goes silent later is
// found dead by the keep-alives (about a minute) or by unacknowledged data (a minute), which ends
// the request as a lost connection.
const std::pair<const char*, const char*> kClientDefaults[] = {
  {"connect_timeout", "10"}, {"keepalives", "1"},          {"keepalives_idle", "30"},
  {"keepalives_interval", "10"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "60000"},
};

// Session settings sent with the connection. A statement may run for a quarter of an hour (a
// month's preparation over thousands of employees) and wait a minute for a row another
// workstation holds; the server, too, probes a silent workstation so that its locks go with it.
// The data source's own "options" come after these and so win.
const char* const kSessionDefaults = "-c statement_timeout=15min -c lock_timeout=1min -c tcp_keepalives_idle=30 "
                                     "-c tcp_keepalives_interval=10 -c tcp_keepalives_count=6";
// Sent last, so no data source can change them: literals are quoted the standard way and dates
// read day first.
const char* const kSessionRules = "-c standard_conforming_strings=on -c datestyle=ISO,\\ DMY";

} // namespace

void Connection::open(const QString& data_source_name, const DataSource& source, const QString& user,
                      const QString& password)
{
  close();
  std::vector<std::pair<QByteArray, QByteArray>> params;
  for (auto it = source.begin(); it != source.end(); ++it) {
    if ((it.key() == QLatin1String("user") && !user.isEmpty())
        || (it.key() == QLatin1String("password") && !password.isEmpty()) || it.key() == QLatin1String("options"))
      continue;
    params.emplace_back(it.key().toUtf8(), it.value().toUtf8());
  }
  if (!user.isEmpty())
    params.emplace_back("user", user.toUtf8());
  if (!password.isEmpty())
    params.emplace_back("password", password.toUtf8());
  for (const auto& [key, value] : kClientDefaults)
    if (!source.contains(QString::fromLatin1(key)))
      params.emplace_back(key, value);
  params.emplace_back("options", QByteArray(kSessionDefaults) + ' ' + source.value(QStringLiteral("options")).toUtf8()
                                   + ' ' + kSessionRules);
  params.emplace_back("application_name", "brimvaletta");
  std::vector<const char*> k;
  std::vector<const char*> v;
  for (const auto& [key, value] : params) {
    k.push_back(key.constData());
    v.push_back(value.constData());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);

  PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
  if (PQstatus(conn) != CONNECTION_OK) {
    const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    PQfinish(conn);
    throw Error(QStringLiteral("08001"), message, {}, true);
  }
  // A server that ignored the setting would read a backslash in a literal as an escape.
  const char* conforming = PQparameterStatus(conn, "standard_conforming_strings");
  if (!conforming || qstrcmp(conforming, "on") != 0) {
    PQfinish(conn);
    throw Error(QStringLiteral("08004"), QStringLiteral("The server does not keep standard_conforming_strings on"));
  }
  PQsetClientEncoding(conn, "UTF8");
  PQsetNoticeProcessor(conn, log_notice, nullptr);
  conn_ = conn;
  if (wait_cancel_)
    wait_cancel_->opened(conn_);
  data_source_name_ = data_source_name;
  source_ = source;
  user_ = user;
  password_ = password;
}

void Connection::reopen()
{
  const QString name = data_source_name_;
  const DataSource source = source_;
  const QString user = user_;
  const QString password = password_;
  open(name, source, user, password);
}

Connection Connection::another() const
{
  Connection other = unopened_copy();
  other.reopen();
  return other;
}

Connection Connection::unopened_copy() const
{
  Connection other;
  other.data_source_name_ = data_source_name_;
  other.source_ = source_;
  other.user_ = user_;
  other.password_ = password_;
  return other;
}

bool Connection::same_login(const Connection& other) const
{
  return data_source_name_ == other.data_source_name_ && source_ == other.source_ && user_ == other.user_
         && password_ == other.password_;
}

std::shared_ptr<WaitCancel> Connection::wait_cancel()
{
  if (!wait_cancel_) {
    wait_cancel_ = std::make_shared<WaitCancel>();
    if (conn_)
      wait_cancel_->opened(conn_);
  }
  return wait_cancel_;
}

void Connection::close()
{
  if (conn_) {
    if (wait_cancel_)
      wait_cancel_->closed();
    PQfinish(conn_);
    conn_ = nullptr;
  }
  if (std::exchange(used_on_program_thread_, false))
    forget_used_on_program_thread(*this);
  // Prepared statements live and die with their session, as does a transaction.
  prepared_.clear();
  begin_pending_ = false;
  session_lost_ = false;
}

bool Connection::is_open() const
{
  return conn_ && !session_lost_ && PQstatus(conn_) == CONNECTION_OK;
}

bool Connection::in_transaction() const
{
  if (!is_open())
    return false;
  if (begin_pending_)
    return true;
  const PGTransactionStatusType status = PQtransactionStatus(conn_);
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool Connection::transaction_failed() const
{
  return conn_ && PQtransactionStatus(conn_) == PQTRANS_INERROR;
}

void Connection::raise(pg_result* res, const QString& sql)
{
  throw error_of(res, sql);
}

bool Connection::session_ended(pg_result* res, const QString& sqlstate)
{
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
    return true;
  if (sqlstate.startsWith(QLatin1String("08")) || sqlstate == QLatin1String("57P01")
      || sqlstate == QLatin1String("57P02") || sqlstate == QLatin1String("57P03"))
    return true;
  // The server ends the session after any error of these severities.
  const char* severity = res ? PQresultErrorField(res, PG_DIAG_SEVERITY_NONLOCALIZED) : nullptr;
  if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
    return true;
  if (!sqlstate.isEmpty())
    return false;
  // A failure of the client library's own. When sending to a server that went away without a word
  // (stopped at once, or its machine restarted) fails, libpq reports the failure without having read
  // the socket, and still calls the session open: reading it now finds its end, if it has ended.
  return !PQconsumeInput(conn_) || PQstatus(conn_) != CONNECTION_OK;
}

Error Connection::error_of(pg_result* res, const QString& sql)
{
  QString sqlstate;
  QString message;
  if (res) {
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    sqlstate = state ? QString::fromLatin1(state) : QString();
    const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    message = primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
  }
  if (message.isEmpty())
    message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
  const bool lost = session_ended(res, sqlstate);
  PQclear(res);
  if (sqlstate == QLatin1String("25006") && reads_only_here())
    program_thread_fault(QStringLiteral("a statement that writes or changes the layout was sent on the program's "
                                        "thread while it delivered an event (it goes through run_tool): ")
                         + sql.left(300));
  // Known lost, it stays so until it is opened again, whatever libpq still says of it.
  session_lost_ = session_lost_ || lost;
  if (sqlstate.isEmpty())
    sqlstate = lost ? QStringLiteral("08006") : QStringLiteral("XX000");
  // A wait for another session's lock that the user ended is told as a lock not available.
  if (sqlstate == QLatin1String("57014") && wait_cancel_ && wait_cancel_->take_ended())
    return Error(QStringLiteral("55P03"), QStringLiteral("the wait for a lock another session holds was cancelled"),
                 sql);
  return Error(sqlstate, message, sql, lost);
}

Result Connection::exec(const QString& sql, const QList<Value>& params)
{
  if (!conn_)
    throw Error(QStringLiteral("08003"), QStringLiteral("The connection is not open"), sql, true);
  refuse_if_pipelined(sql);
  refuse_if_lock_wait(sql);
  suit_session_to_thread();
  if (begin_pending_) {
    begin_pending_ = false;
    exec(QStringLiteral("BEGIN"));
  }
  before_sending(sql);
  ++round_trips_;
  const QByteArray text = sql.toUtf8();
  PGresult* res = nullptr;
  if (params.isEmpty()) {
    res = PQexec(conn_, text.constData());
  } else {
    const BoundParameters bound(params);
    res = PQexecParams(conn_, text.constData(), bound.count(), nullptr, bound.values(), bound.lengths(), bound.formats(), 0);
  }
  const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
    raise(res, sql);
  return Result(res);
}

void Connection::exec_script(const QString& sql)
{
  exec(sql);
}

void Connection::before_sending(const QString& sql)
{
  if (wait_cancel_)
    wait_cancel_->admit(sql);
  if (fault_hook_)
    fault_hook_(sql);
}

void Connection::set_fault_hook(std::function<void(const QString& sql)> hook)
{
  if (!hook) {
    fault_hook_ = nullptr;
    return;
  }
  fault_hook_ = [hook = std::move(hook)](const QString& sql) {
    const OutsideTheProgram outside;
    hook(sql);
  };
}

namespace {

// The session's settings on the program's thread while it delivers an event, and as they were
// before (the lock wait the data source gave, or one a caller set since).
const char* const kProgramThreadMode = "SELECT set_config('brim.usual_lock_timeout', current_setting('lock_timeout'), "
                                       "false); SET default_transaction_read_only = on";
const char* const kUsualMode = "SELECT set_config('lock_timeout', coalesce(current_setting('brim.usual_lock_timeout', "
                               "true), current_setting('lock_timeout')), false); "
                               "SET default_transaction_read_only = off";

} // namespace

void Connection::suit_session_to_thread()
{
  const bool delivering = delivering_on_program_thread();
  if (delivering && !used_on_program_thread_) {
    note_used_on_program_thread(*this);
    used_on_program_thread_ = true;
  }
  if (PQtransactionStatus(conn_) == PQTRANS_IDLE && !begin_pending_)
    began_delivering_ = delivering;
  const bool wanted = delivering && reads_only_here();
  const char* mode = PQparameterStatus(conn_, "default_transaction_read_only");
  const bool read_only = mode && qstrcmp(mode, "on") == 0;
  if (read_only == wanted)
    return;
  switch (PQtransactionStatus(conn_)) {
  case PQTRANS_IDLE:
    set_session(
      wanted ? (QByteArray(kProgramThreadMode) + "; SET lock_timeout = '" + kProgramThreadLockWait.toLatin1() + '\'')
                 .constData()
             : kUsualMode);
    break;
  case PQTRANS_INTRANS:
    // A transaction begun outside the event (by a test's own steps) is made read-only for the rest
    // of it; one begun there stays read-only to its end.
    if (wanted)
      set_session(
        ("SET transaction_read_only = on; SET LOCAL lock_timeout = '" + kProgramThreadLockWait.toLatin1() + '\'')
          .constData());
    break;
  default:
    break;
  }
}

void Connection::set_session(const char* settings)
{
  ++round_trips_;
  PGresult* res = PQexec(conn_, settings);
  const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    raise(res, QString::fromLatin1(settings));
  PQclear(res);
}

QString Connection::server_version() const
{
  if (!conn_)
    return {};
  const char* v = PQparameterStatus(conn_, "server_version");
  return v ? QString::fromLatin1(v).section(u' ', 0, 0) : QString();
}

QString Connection::description() const
{
  QString d = QStringLiteral("service=") + data_source_name_;
  if (!user_.isEmpty())
    d += QStringLiteral(" user=") + user_;
  return d;
}

DataSource Connection::login_parameters() const
{
  DataSource params = source_;
  params.remove(QStringLiteral("options"));
  if (!user_.isEmpty())
    params.insert(QStringLiteral("user"), user_);
  if (!password_.isEmpty())
    params.insert(QStringLiteral("password"), password_);
  return params;
}

QString Connection::password_verifier(const QString& role, const QString& password) const
{
  if (!conn_)
    throw Error(QStringLiteral("08003"), QStringLiteral("The connection is not open"), {}, true);
  char* verifier = PQencryptPasswordConn(conn_, password.toUtf8().constData(), role.toUtf8().constData(),
                                         "scram-sha-256");
  if (!verifier)
    throw Error(QStringLiteral("XX000"), QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
  const QString text = QString::fromLatin1(verifier);
  PQfreemem(verifier);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Transactions

namespace {
// Savepoints of nested transactions share one name: the server finds the innermost one.
const QString kSavepoint = QStringLiteral("brim_nested");

std::uint64_t next_transaction_serial()
{
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
} // namespace

Transaction::Transaction(Connection& conn, Begin begin)
  : conn_(conn),
    nested_(conn.in_transaction()),
    serial_(next_transaction_serial())
{
  if (!nested_)
    conn_.began_delivering_ = delivering_on_program_thread();
  if (nested_)
    conn_.exec(QStringLiteral("SAVEPOINT ") + kSavepoint);
  else if (begin == Begin::at_once)
    conn_.exec(QStringLiteral("BEGIN"));
  else
    conn_.begin_pending_ = true;
}

Transaction::~Transaction()
{
  if (!open_ || !conn_.is_open())
    return;
  if (!nested_ && std::exchange(conn_.begin_pending_, false))
    return; // nothing of it reached the server
  try {
    if (nested_) {
      conn_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
      conn_.exec(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
    } else {
      conn_.exec(QStringLiteral("ROLLBACK"));
    }
  } catch (const Error& e) {
    // The failure being unwound is the one to report; this one is only logged.
    qCWarning(lcDb).noquote() << "rollback failed:" << e.message();
  }
}

void Transaction::refuse_if_failed() const
{
  // The server would answer a COMMIT of such a transaction by rolling it back, without an error.
  if (conn_.transaction_failed())
    throw Error(QStringLiteral("25P02"),
                QStringLiteral("A statement of the transaction had failed, so nothing of it can be committed"),
                ending().text);
}

void Transaction::commit()
{
  if (!open_) {
    // Committed once is committed; ended otherwise, it has nothing left to commit.
    if (committed_)
      return;
    throw Error(QStringLiteral("25P02"), QStringLiteral("The transaction had ended without being committed"),
                ending().text);
  }
  // One that sent nothing has nothing to commit.
  if (!nested_ && std::exchange(conn_.begin_pending_, false)) {
    ended(true);
    return;
  }
  refuse_if_failed();
  try {
    conn_.exec(ending().text);
  } catch (const Error&) {
    // A commit the server refused ended the transaction all the same; a savepoint stays to be
    // rolled back with it, and so does a transaction whose commit was refused before it was sent.
    open_ = conn_.in_transaction();
    throw;
  }
  ended(true);
}

Statement Transaction::ending() const
{
  return {nested_ ? QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint : QStringLiteral("COMMIT"), {}};
}

bool exec_in_savepoint(Connection& conn, const QString& sql, QString* error, const QList<Value>& params)
{
  Transaction step(conn);
  try {
    conn.exec(sql, params);
  } catch (const Error& e) {
    if (e.connection_lost())
      throw;
    if (error)
      *error = e.message();
    return false;
  }
  step.commit();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Names and literals

QString array_literal(const QStringList& texts)
{
  QStringList quoted;
  quoted.reserve(texts.size());
  for (QString t : texts) {
    t.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    quoted << u'"' + t + u'"';
  }
  return u'{' + quoted.join(u',') + u'}';
}

QString quote_literal(const QString& text)
{
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
}

QString quote_identifier(const QString& text)
{
  return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool is_reserved_word(const QString& name)
{
  // PostgreSQL's reserved key words, including those that may only name functions or types.
  static const QSet<QString> reserved = [] {
    const char* words =
      "ALL ANALYSE ANALYZE AND ANY ARRAY AS ASC ASYMMETRIC AUTHORIZATION BINARY BOTH CASE CAST CHECK "
      "COLLATE COLLATION COLUMN CONCURRENTLY CONSTRAINT CREATE CROSS CURRENT_CATALOG CURRENT_DATE "
      "CURRENT_ROLE CURRENT_SCHEMA CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER DEFAULT DEFERRABLE DESC "
      "DISTINCT DO ELSE END EXCEPT FALSE FETCH FOR FOREIGN FREEZE FROM FULL GRANT GROUP HAVING ILIKE IN "
      "INITIALLY INNER INTERSECT INTO IS ISNULL JOIN LATERAL LEADING LEFT LIKE LIMIT LOCALTIME "
      "LOCALTIMESTAMP NATURAL NOT NOTNULL NULL OFFSET ON ONLY OR ORDER OUTER OVERLAPS PLACING PRIMARY "
      "REFERENCES RETURNING RIGHT SELECT SESSION_USER SIMILAR SOME SYMMETRIC TABLE TABLESAMPLE THEN TO "
      "TRAILING TRUE UNION UNIQUE USER USING VARIADIC VERBOSE WHEN WHERE WINDOW WITH";
    QSet<QString> set;
    for (const QString& w : QString::fromLatin1(words).split(u' '))
      set.insert(w);
    return set;
  }();
  return reserved.contains(name.toUpper());
}

bool is_safe_identifier(const QString& name)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return name.toUtf8().size() <= 63 && pattern.match(name).hasMatch() && !is_reserved_word(name);
}

} // namespace db
