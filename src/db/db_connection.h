#pragma once

#include "db/value.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

// Failures that the client side raises itself, numbered as the data provider that the windows were
// written against numbered them, so that the texts shown to the user keep those numbers.
enum class ProviderError {
  None = 0,
  BadArguments = 3001,     // a criterion or sort order that cannot be read
  NoCurrentRecord = 3021,  // before the first or after the last row, or on a deleted row
  RowNotLocated = 3197,    // the row to write was changed or removed by someone else
  NotUpdatable = 3251,     // the recordset is read-only, or its rows come from no one table
  ItemNotFound = 3265,     // no field of that name
  ObjectClosed = 3704,     // the recordset is not open
};

// A failed database request: the server's SQLSTATE (or the provider's number for failures found on
// the client side) and message, and the statement, never a password.
class Error : public std::runtime_error {
public:
  Error(QString sqlstate, QString message, QString statement = {}, bool connection_lost = false);
  Error(ProviderError number, QString message, QString statement = {});
  // Empty for a provider error.
  const QString& sqlstate() const { return sqlstate_; }
  ProviderError provider_error() const { return provider_error_; }
  // The number the user is shown: the provider's number, else the SQLSTATE.
  QString number() const;
  const QString& message() const { return message_; }
  const QString& statement() const { return statement_; }
  // True when the request failed because the connection to the server was lost.
  bool connection_lost() const { return connection_lost_; }
  // In a batch (Connection::exec_batch), the number of the statement that failed; -1 otherwise.
  int statement_index() const { return statement_index_; }
  void set_statement_index(int index) { statement_index_ = index; }

private:
  QString sqlstate_;
  ProviderError provider_error_ = ProviderError::None;
  QString message_;
  QString statement_;
  bool connection_lost_ = false;
  int statement_index_ = -1;
};

// One statement of a batch: its text with $1, $2... and their values; the types of the first
// parameters may be given (type numbers, 0 to let the server decide), for a parameter the text
// does not use in a way that decides its type.
struct Statement {
  QString text;
  QList<Value> values;
  std::vector<unsigned> types = {};
  // Planned for its values each time it runs instead of through the connection's prepared
  // statement, for a statement whose best plan changes as the table it searches grows: a plan kept
  // from when the table was small (or its statistics said so) would go on reading the whole table.
  bool planned_each_run = false;
  // Planned once for any values and the plan kept with the statement, for a question over so many
  // tables that planning it costs more than answering it: the server would otherwise plan it for
  // each run's values, and go on doing so while a plan for the values looks the cheaper.
  bool planned_for_any_values = false;
};

class PipelinedStatements;
class WaitCancel;

// Connection parameters of one data source: a section of the service file (host, port, dbname...).
using DataSource = QMap<QString, QString>;

// PostgreSQL type numbers the layer converts.
namespace oid {
enum : unsigned {
  Bool = 16, Bytea = 17, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Oid = 26, Float4 = 700,
  Float8 = 701, BpChar = 1042, VarChar = 1043, Date = 1082, Time = 1083, Timestamp = 1114,
  TimestampTz = 1184, Numeric = 1700,
};
}

// Converts one text-format field of the server into a Value by its type.
Value value_from_text(const char* text, int length, unsigned type_oid);

// The rows of one statement. Cheap to copy (the rows are shared).
class Result {
  struct Data;

public:
  Result() = default;
  explicit Result(pg_result* res);

  int rows() const;
  int columns() const;
  QString column_name(int column) const;
  // Without regard to case (the first of equal names); -1 when absent. The names are indexed
  // once per result, as callers look fields up by name for every row.
  int column_index(const QString& name) const;
  // True when the column's name is exactly `name` (a plain ASCII name, as a select list gives it).
  bool column_is(int column, const QString& name) const;
  unsigned column_type(int column) const;
  unsigned column_table(int column) const;     // table the column comes from, 0 when computed
  int column_table_column(int column) const;   // its number in that table, 0 when computed
  bool is_null(int row, int column) const;
  Value value(int row, int column) const;
  QString text(int row, int column) const;
  long long affected_rows() const;

private:
  pg_result* res() const;
  std::shared_ptr<const Data> data_;
};

// One libpq connection. Move-only; closes itself.
class Connection {
public:
  Connection() = default;
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Opens the data source with the login given (an empty user keeps the data source's own). Every
  // session quotes literals the standard way (a backslash is an ordinary character) and has
  // time-outs for statements and lock waits and keep-alives on both ends, so that a server or
  // workstation that goes silent ends in a lost connection instead of a wait without end; a
  // data source may set its own statement_timeout or lock_timeout through "options" and its own
  // keepalives_* values.
  void open(const QString& data_source_name, const DataSource& source, const QString& user,
            const QString& password);
  // Opens again with the parameters of the last successful open.
  void reopen();
  // A new connection with the parameters of this one's last successful open (its test hook stays
  // with this one).
  Connection another() const;
  // The same, not open yet: its reopen() opens it, on whatever thread, while this one goes on.
  Connection unopened_copy() const;
  // True when `other` opens (or would open) the same data source with the same login and options.
  bool same_login(const Connection& other) const;
  void close();
  bool is_open() const;
  // True from a successful open until close(), also when the session has been lost meanwhile: the
  // connection its user means to go on with.
  bool opened() const { return conn_ != nullptr; }
  // True inside a transaction block (also one that has failed and waits for its rollback, and
  // one whose BEGIN waits to go with the next statement).
  bool in_transaction() const;
  // True inside a transaction block that has failed and waits for its rollback.
  bool transaction_failed() const;
  // True inside a transaction begun on the program's thread while it delivered an event
  // (db/program_thread.h).
  bool in_program_thread_transaction() const { return began_delivering_ && in_transaction(); }

  // Runs one statement, with $1... parameters when given. Throws Error.
  Result exec(const QString& sql, const QList<Value>& params = {});
  // Runs a script of several statements without parameters.
  void exec_script(const QString& sql);
  // Runs the statements in order in one round trip (libpq's pipeline mode), each through a
  // statement prepared on this connection: a text is parsed and planned once, when first met, and
  // kept until the connection closes. Outside a transaction the batch is one transaction of its
  // own, committed only when every statement succeeded; inside one it joins it. The first failure
  // is thrown with its statement's number (Error::statement_index); what follows it in the batch
  // is not run. Returns one result per statement.
  std::vector<Result> exec_batch(const std::vector<Statement>& statements);
  // The same, each statement's result handed to `each` with the statement's number as it arrives
  // and let go after it: a batch of many statements never holds all their results at once. What
  // `each` throws is thrown once the whole batch has been read, after a failure of the batch's own.
  void exec_batch(const std::vector<Statement>& statements, const std::function<void(size_t, const Result&)>& each);

  QString data_source_name() const { return data_source_name_; }
  QString user() const { return user_; }
  QString server_version() const;
  // The connection described without its password: "service=NAME user=LOGIN".
  QString description() const;
  // The parameters of the last successful open as libpq keywords (host, port, dbname, user ...),
  // the login's password under "password" when it was given; for a client program (pg_dump) that
  // must reach the same database as the same login. Never to be shown or logged.
  DataSource login_parameters() const;
  // The password as the server keeps it for the role (its SCRAM-SHA-256 verifier), made on this
  // side, so that a statement setting a role's password never carries the password itself.
  QString password_verifier(const QString& role, const QString& password) const;
  // Round trips since the connection was made: one a statement or batch, and one each time a queue
  // of transactions waits for the server.
  long long round_trips() const { return round_trips_; }

  // What ends this connection's wait for another session's lock from another thread (a run's
  // Cancel, db/wait_cancel.h); it follows the connection through every reopen.
  std::shared_ptr<WaitCancel> wait_cancel();

  // For tests: a hook run before every statement, which may throw to simulate a failure. It stands
  // for the world around the program (another workstation changing a row meanwhile, say): what it
  // does is not the program's (db::OutsideTheProgram).
  void set_fault_hook(std::function<void(const QString& sql)> hook);
  const std::function<void(const QString& sql)>& fault_hook() const { return fault_hook_; }

private:
  [[noreturn]] void raise(pg_result* res, const QString& sql);
  // Before a statement is sent, whatever the road: refused once the run it works for stopped at once
  // (WaitCancel::refuse_from_now), and shown to the test's hook.
  void before_sending(const QString& sql);
  // The failure a result (or, without one, the connection) reports; clears the result. A failure
  // that ended the session is a lost connection (SQLSTATE class 08), and the connection is no
  // longer open from then on.
  Error error_of(pg_result* res, const QString& sql);
  // True when the failure (the result, if any, and its SQLSTATE) shows the session gone.
  bool session_ended(pg_result* res, const QString& sqlstate);
  // Sends what the server takes of what is queued for it, and waits until it sends something (or,
  // while something is left to send, takes more).
  void wait_for_server(const QString& sql);
  void forget_prepared();

  pg_conn* conn_ = nullptr;
  QHash<QString, QByteArray> prepared_; // statement text -> name, on this connection
  int statements_prepared_ = 0;
  QString data_source_name_;
  DataSource source_;
  QString user_;
  QString password_;
  long long round_trips_ = 0;
  std::function<void(const QString& sql)> fault_hook_;
  std::shared_ptr<WaitCancel> wait_cancel_;
  // A transaction has begun on this side; its BEGIN goes to the server ahead of the next statement.
  bool begin_pending_ = false;
  // A failure showed the session gone (see error_of).
  bool session_lost_ = false;
  // Statements sent and not yet read (a batch or a stream under way): nothing else may run.
  const PipelinedStatements* pipelined_ = nullptr;
  // Refuses a statement while a stream's are still out: its answer would be read as theirs.
  void refuse_if_pipelined(const QString& sql) const;
  // Puts the session in the mode of the thread that sends its next statement (db/program_thread.h):
  // read-only with the short lock wait on the program's thread while it delivers an event, as
  // opened elsewhere. Called before a statement is sent, outside a pipeline.
  void suit_session_to_thread();
  // Runs settings of the session, in a round trip of their own.
  void set_session(const char* settings);
  // Noted among the connections the program's thread used (db/program_thread.h).
  bool used_on_program_thread_ = false;
  // The transaction open, or the next one begun, began while the program's thread delivered an event.
  bool began_delivering_ = false;
  friend class Transaction;
  friend class PipelinedStatements;
  friend class TransactionQueue;
  friend class StatementStream;
};

// Begins a transaction, or inside an open one a savepoint, so that an inner commit never commits
// the caller's work; rolls back (to the savepoint) unless committed. Its statements go through the
// connection; it ends by commit(), by the last round trip of a batch or stream given it as
// `ending` (exec_batch_in_savepoint, StatementStream), or by its rollback when it is let go.
class Transaction {
public:
  // When the server hears of it: at once, or ahead of the first statement sent in it, in that
  // statement's round trip (a unit of work of a few batches pays for no round trip of its own).
  enum class Begin { at_once, with_first_statement };

  explicit Transaction(Connection& conn, Begin begin = Begin::at_once);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Commits it (lets go of the savepoint), returning once the server has. A transaction the
  // server has failed (one of its statements refused, and the caller went on) cannot be
  // committed: that is refused with SQLSTATE 25P02 and nothing sent, and the transaction stays
  // open for its rollback. A commit the server refuses (a deferred check) has ended the
  // transaction all the same, and is thrown; so is a commit of one that ended without being
  // committed. Committing one committed already does nothing.
  void commit();
  bool open() const { return open_; }
  // Tells this transaction (or savepoint) from every other of the process, ended ones included:
  // what was read under its locks holds while it is open.
  std::uint64_t serial() const { return serial_; }

private:
  friend class StatementStream;
  // The statement that commits it (or lets go of the savepoint), for a stream that sends it last.
  Statement ending() const;
  // Refuses to end a transaction the server has failed (see commit()).
  void refuse_if_failed() const;
  // The server's answer to its ending has been read: committed, or ended all the same by a
  // commit that failed.
  void ended(bool committed)
  {
    open_ = false;
    committed_ = committed;
  }

  Connection& conn_;
  bool nested_;
  bool open_ = true;
  bool committed_ = false;
  const std::uint64_t serial_;
};

// Transactions sent one behind another on a connection without waiting for each to end, so that
// the program works on the next while the server works on those sent: each a unit of statements
// that the server runs as one transaction of its own, from its first statement to the unit's end,
// where it is committed when every statement succeeded and rolled back at the first that failed.
// Whatever becomes of a unit, the units sent after it run as if it had been the only one: none is
// ever begun inside another's failure. The queue alone sends the units, ends them and reads what
// came of them, in their order, each kept until it is taken. While units are in flight the
// connection runs nothing else (settle() first); once every unit sent is taken it is free again.
// Outside a transaction only.
class TransactionQueue {
public:
  explicit TransactionQueue(Connection& conn);
  // Reads what is still to come and lets it go.
  ~TransactionQueue();
  TransactionQueue(const TransactionQueue&) = delete;
  TransactionQueue& operator=(const TransactionQueue&) = delete;

  // Sends the unit and hands it to the server without waiting; returns its number (0, 1, ... in
  // the order sent). A statement that may not be sent (the lock layer's refusal to wait on the
  // program's thread, the test hook, a value that cannot be bound) fails its unit alone, as a
  // statement refused by the server would: nothing of the unit is kept.
  size_t send(const std::vector<Statement>& unit);
  // What came of the unit, once the server has ended it: its results, one per statement, when it
  // was committed. Its first failure is thrown with its statement's number (the units before it
  // are read first and kept). A lost connection is thrown as lost for every unit whose end had not
  // come back: whether the server committed such a unit is not known. Each unit is taken once.
  std::vector<Result> take(size_t unit);
  // True once the server's answer to the unit's end has been read (take() then does not wait).
  bool ended(size_t unit) const;
  // True when the unit went out to the server: refused before it was sent (a lost connection
  // known already included), nothing of it can have been committed.
  bool sent(size_t unit) const;
  // Reads what came of every unit sent, each kept for take(), and leaves the connection free for
  // other statements until the next send().
  void settle();
  // Units sent and not yet taken.
  size_t in_flight() const { return in_flight_; }

private:
  struct Unit {
    bool sent = false;
    bool ended = false;
    bool taken = false;
    std::vector<Result> results;
    std::optional<Error> failure;
  };
  // Reads until the end of `unit` has come (or the session was lost).
  void read_through(size_t unit);

  Unit& unit(size_t number) { return units_[number - base_]; }

  Connection& conn_;
  std::unique_ptr<PipelinedStatements> pipe_;
  std::deque<Unit> units_; // from unit `base_` on: those taken at the front are let go
  size_t base_ = 0;
  size_t first_in_pipe_ = 0; // the number of the first unit sent in the pipeline under way
  size_t in_flight_ = 0;
};

// Runs one statement in a transaction of its own (a savepoint inside the caller's), so that its
// failure leaves a surrounding transaction usable. Returns false (and fills `error`) when the
// statement failed; a lost connection is thrown.
bool exec_in_savepoint(Connection& conn, const QString& sql, QString* error = nullptr,
                       const QList<Value>& params = {});

// A batch whose statements go to the server one by one as they are made, while the program makes
// the next: the server runs each as it arrives, and the program reads their results at finish().
// All or nothing as exec_batch_in_savepoint: inside a transaction in a savepoint of its own, so that
// a failure leaves the caller's transaction usable and without any of the stream's work; outside
// one, a transaction of its own. A stream let go unfinished (an exception on its way) keeps nothing
// of what it sent. While it is open the connection runs nothing else.
class StatementStream {
public:
  // With `ending`, the transaction it is in ends in the stream's last round trip once every
  // statement has succeeded.
  explicit StatementStream(Connection& conn, Transaction* ending = nullptr);
  ~StatementStream();
  StatementStream(const StatementStream&) = delete;
  StatementStream& operator=(const StatementStream&) = delete;

  // Sends the statement (its values are copied at once) and takes in what has come back meanwhile.
  // A statement refused before it reaches the server (the test hook, a value that cannot be bound)
  // is thrown with its number, and nothing of the stream is kept.
  void send(const Statement& statement);
  // Reads every result, one per statement sent, in their order. The first failure is thrown with
  // its statement's number (Error::statement_index), nothing of the stream kept; a lost connection
  // is thrown as lost, unless the server had answered that it committed `ending`: that stays so.
  std::vector<Result> finish();

private:
  // Sends one statement of the stream's own or the caller's, as the connection's checks allow.
  void put(const Statement& statement);
  // Lets go of the stream's savepoint after a failure, or of the transaction `ending` ended all the same.
  void undo(bool connection_lost);

  Connection& conn_;
  Transaction* ending_;
  bool own_savepoint_ = false;
  int sent_ = 0; // of the caller's statements
  std::vector<Result> results_;
  std::optional<Error> failure_; // the first, once the end has been read
  // The statement that ends `ending_`, once sent, and whether the server answered that it had.
  size_t ending_at_ = static_cast<size_t>(-1);
  bool ending_confirmed_ = false;
  std::unique_ptr<PipelinedStatements> pipe_;
};

// Runs the batch as exec_batch does, all or nothing in one round trip: inside a transaction in a
// savepoint of its own, taken and let go within the batch, so that a failure leaves the caller's
// transaction usable and without any of the batch's work. Statement numbers of a failure and the
// results are the batch's own. With `ending`, the transaction it is in ends in the same round trip
// once the batch has succeeded.
std::vector<Result> exec_batch_in_savepoint(Connection& conn, const std::vector<Statement>& statements,
                                            Transaction* ending = nullptr);

// The texts as the value of a text-array parameter ({"a","b"}), each quoted, so that any text,
// commas and braces included, stays one element.
QString array_literal(const QStringList& texts);

// Quotes a text as a SQL literal ('O''Brien'). Right because every connection keeps
// standard_conforming_strings on, where a backslash has no meaning inside a literal.
QString quote_literal(const QString& text);

// Quotes a text as a column caption ("Leave ""Encashed"""), for headings a user typed.
QString quote_identifier(const QString& text);

// True when the name can be used unquoted as a table or column name built from data:
// letters, digits and underscores, a letter or underscore first, at most 63 bytes, not reserved.
bool is_safe_identifier(const QString& name);
bool is_reserved_word(const QString& name);

} // namespace db
