#include "db/db_connection.h"

#include <libpq-fe.h>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <charconv>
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

Result::Result(pg_result* res) : res_(res, PQclear) {}

int Result::rows() const { return res_ ? PQntuples(res_.get()) : 0; }
int Result::columns() const { return res_ ? PQnfields(res_.get()) : 0; }
QString Result::column_name(int column) const
{
  return QString::fromUtf8(PQfname(res_.get(), column));
}

int Result::column_index(const QString& name) const
{
  const int n = columns();
  for (int i = 0; i < n; ++i)
    if (column_name(i).compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

unsigned Result::column_type(int column) const { return PQftype(res_.get(), column); }
unsigned Result::column_table(int column) const { return PQftable(res_.get(), column); }
int Result::column_table_column(int column) const { return PQftablecol(res_.get(), column); }
bool Result::is_null(int row, int column) const { return PQgetisnull(res_.get(), row, column); }

Value Result::value(int row, int column) const
{
  if (PQgetisnull(res_.get(), row, column))
    return Value();
  return value_from_text(PQgetvalue(res_.get(), row, column), PQgetlength(res_.get(), row, column),
                         PQftype(res_.get(), column));
}

QString Result::text(int row, int column) const
{
  return QString::fromUtf8(PQgetvalue(res_.get(), row, column), PQgetlength(res_.get(), row, column));
}

long long Result::affected_rows() const
{
  return res_ ? std::atoll(PQcmdTuples(res_.get())) : 0;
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
  }
  return *this;
}

Connection::~Connection() { close(); }

void Connection::open(const QString& data_source_name, const DataSource& source, const QString& user,
                      const QString& password)
{
  close();
  std::vector<QByteArray> keys;
  std::vector<QByteArray> values;
  for (auto it = source.begin(); it != source.end(); ++it) {
    if (it.key() == QLatin1String("user") && !user.isEmpty())
      continue;
    if (it.key() == QLatin1String("password") && !password.isEmpty())
      continue;
    keys.push_back(it.key().toUtf8());
    values.push_back(it.value().toUtf8());
  }
  if (!user.isEmpty()) {
    keys.emplace_back("user");
    values.push_back(user.toUtf8());
  }
  if (!password.isEmpty()) {
    keys.emplace_back("password");
    values.push_back(password.toUtf8());
  }
  if (!source.contains(QStringLiteral("connect_timeout"))) {
    keys.emplace_back("connect_timeout");
    values.emplace_back("10");
  }
  keys.emplace_back("application_name");
  values.emplace_back("brimvaletta");
  std::vector<const char*> k;
  std::vector<const char*> v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].constData());
    v.push_back(values[i].constData());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);

  PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
  if (PQstatus(conn) != CONNECTION_OK) {
    const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    PQfinish(conn);
    throw Error(QStringLiteral("08001"), message, {}, true);
  }
  PQsetClientEncoding(conn, "UTF8");
  PQsetNoticeProcessor(conn, log_notice, nullptr);
  conn_ = conn;
  data_source_name_ = data_source_name;
  source_ = source;
  user_ = user;
  password_ = password;
  exec(QStringLiteral("SET datestyle = 'ISO, DMY'"));
}

void Connection::reopen()
{
  const QString name = data_source_name_;
  const DataSource source = source_;
  const QString user = user_;
  const QString password = password_;
  open(name, source, user, password);
}

void Connection::close()
{
  if (conn_) {
    PQfinish(conn_);
    conn_ = nullptr;
  }
}

bool Connection::is_open() const
{
  return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

void Connection::raise(pg_result* res, const QString& sql)
{
  QString sqlstate;
  QString message;
  if (res) {
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    sqlstate = state ? QString::fromLatin1(state) : QString();
    const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    message = primary ? QString::fromUtf8(primary) : QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    PQclear(res);
  }
  if (message.isEmpty())
    message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
  const bool lost = !conn_ || PQstatus(conn_) != CONNECTION_OK || sqlstate.startsWith(QLatin1String("08"))
                    || sqlstate == QLatin1String("57P01") || sqlstate == QLatin1String("57P02")
                    || sqlstate == QLatin1String("57P03");
  if (sqlstate.isEmpty())
    sqlstate = lost ? QStringLiteral("08006") : QStringLiteral("XX000");
  throw Error(sqlstate, message, sql, lost);
}

Result Connection::exec(const QString& sql, const QList<Value>& params)
{
  if (!conn_)
    throw Error(QStringLiteral("08003"), QStringLiteral("The connection is not open"), sql, true);
  if (fault_hook_)
    fault_hook_(sql);
  ++round_trips_;
  const QByteArray text = sql.toUtf8();
  PGresult* res = nullptr;
  if (params.isEmpty()) {
    res = PQexec(conn_, text.constData());
  } else {
    std::vector<QByteArray> storage(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size());
    std::vector<int> formats(params.size());
    for (qsizetype i = 0; i < params.size(); ++i) {
      const Value& p = params[i];
      switch (p.type()) {
      case Value::Type::Null:
        values[i] = nullptr;
        continue;
      case Value::Type::Boolean:
        storage[i] = p.toBool() ? "1" : "0";
        break;
      case Value::Type::Double: {
        // Shortest text that reads back as the same double, so 0.1 reaches a numeric column as 0.1.
        char buf[40];
        const auto end = std::to_chars(buf, buf + sizeof buf, p.toDouble()).ptr;
        storage[i] = QByteArray(buf, static_cast<qsizetype>(end - buf));
        break;
      }
      case Value::Type::DateTime:
        storage[i] = p.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        break;
      case Value::Type::Bytes:
        storage[i] = p.toBytes();
        formats[i] = 1;
        break;
      default:
        storage[i] = p.toString().toUtf8();
      }
      values[i] = storage[i].constData();
      lengths[i] = static_cast<int>(storage[i].size());
    }
    res = PQexecParams(conn_, text.constData(), static_cast<int>(params.size()), nullptr, values.data(),
                       lengths.data(), formats.data(), 0);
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


// ---------------------------------------------------------------------------------------------
// Transactions

Transaction::Transaction(Connection& conn) : conn_(conn) { conn_.exec(QStringLiteral("BEGIN")); }

Transaction::~Transaction()
{
  if (open_ && conn_.is_open()) {
    try {
      conn_.exec(QStringLiteral("ROLLBACK"));
    } catch (const Error&) {
      // The connection is gone; the server rolled back already.
    }
  }
}

void Transaction::commit()
{
  conn_.exec(QStringLiteral("COMMIT"));
  open_ = false;
}

bool exec_in_savepoint(Connection& conn, const QString& sql, QString* error, const QList<Value>& params)
{
  conn.exec(QStringLiteral("SAVEPOINT brim_step"));
  try {
    conn.exec(sql, params);
    conn.exec(QStringLiteral("RELEASE SAVEPOINT brim_step"));
    return true;
  } catch (const Error& e) {
    if (error)
      *error = e.message();
    if (e.connection_lost())
      throw;
    conn.exec(QStringLiteral("ROLLBACK TO SAVEPOINT brim_step"));
    conn.exec(QStringLiteral("RELEASE SAVEPOINT brim_step"));
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Names and literals

QString quote_literal(const QString& text)
{
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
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
