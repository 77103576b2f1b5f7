// Batches of statements sent in one round trip through statements prepared on the connection.
#include "db/db_connection.h"

#include "db/bound_parameters.h"
#include "db/lock_waits.h"

#include <libpq-fe.h>

#include <QDebug>
#include <QStringList>

#include <poll.h>

#include <cerrno>
#include <exception>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

namespace db {
namespace {

// A session keeps at most about this many prepared statements; past it they are all let go the
// next time the connection is idle, so that a long session editing ever new column sets does not
// hold a plan for each for ever.
constexpr qsizetype kPreparedLimit = 256;

// Statements a stream queues before it hands them to the server.
constexpr int kSentBetweenPushes = 16;

// The savepoint a batch or stream of its own takes inside the caller's transaction.
const QString kBatchSavepoint = QStringLiteral("brim_batch");

bool succeeded(ExecStatusType status)
{
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

// The statement's parameter types, 0 (the server decides) where none is given.
std::vector<Oid> parameter_types(const Statement& s)
{
  std::vector<Oid> types(s.types.begin(), s.types.end());
  types.resize(static_cast<size_t>(s.values.size()), 0);
  return types;
}

// What was sent for a statement: the preparation of its text (with the name it gets), its run, or
// a setting around its run (whose result nobody asks for).
struct Sent {
  int statement;
  QByteArray prepared;
  bool setting = false;
  // The sync that ends the statements before it, behind which a following batch begins.
  bool boundary = false;
};

// Around a statement planned for any values: the server's choice of plan is a setting of the
// transaction, set for the statement's run and then given back the value it had.
const char* const kPlanForAnyValues =
  "SELECT set_config('brim.plan_cache_mode', current_setting('plan_cache_mode'), true), "
  "set_config('plan_cache_mode', 'force_generic_plan', true)";
const char* const kPlanAsBefore = "SELECT set_config('plan_cache_mode', current_setting('brim.plan_cache_mode'), true)";

// Pipeline mode for the life of a batch. However the batch ends, the connection leaves it and
// blocks again, so that the next statement finds it as before; a batch given up before its end
// changes nothing, as a batch that failed on the server. A session lost with statements still
// queued cannot leave it (libpq refuses while their results are outstanding): it is closed, so that
// what the connection is asked next is told that it is not open, not refused for pipeline mode.
class Pipeline {
public:
  Pipeline(PGconn* conn, Connection& owner) : conn_(conn), owner_(owner), entered_(PQenterPipelineMode(conn) == 1) {}
  ~Pipeline()
  {
    if (entered_ && PQpipelineStatus(conn_) != PQ_PIPELINE_OFF)
      give_up();
    PQsetnonblocking(conn_, 0);
    if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF)
      owner_.close();
  }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  bool entered() const { return entered_; }
  // Ends what was sent so far with a sync.
  bool sync()
  {
    synced_ = PQpipelineSync(conn_) == 1;
    return synced_;
  }
  bool synced() const { return synced_; }
  // Something is sent again after the last sync.
  void unsynced() { synced_ = false; }

private:
  void give_up()
  {
    PQsetnonblocking(conn_, 0);
    if (!synced_) {
      // Outside a transaction the statements sent so far would be committed at the sync: a
      // failing statement rolls them back (and inside one leaves it failed, for its rollback).
      PQsendQueryParams(conn_, "DO $$BEGIN RAISE EXCEPTION 'batch given up'; END$$", 0, nullptr, nullptr, nullptr,
                        nullptr, 0);
      sync();
    }
    // What is still to come is read and dropped, up to the sync's own result (each statement's
    // results end with an empty one; two in a row mean nothing more is queued).
    for (int empty = 0; empty < 2 && synced_ && PQstatus(conn_) == CONNECTION_OK;) {
      PGresult* res = PQgetResult(conn_);
      if (!res) {
        ++empty;
        continue;
      }
      empty = 0;
      const bool end = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
      PQclear(res);
      if (end)
        break;
    }
    PQexitPipelineMode(conn_);
  }

  PGconn* conn_;
  Connection& owner_;
  bool entered_;
  bool synced_ = false;
};

} // namespace

void Connection::forget_prepared()
{
  QStringList deallocate;
  for (const QByteArray& name : std::as_const(prepared_))
    deallocate << QStringLiteral("DEALLOCATE ") + QString::fromLatin1(name);
  prepared_.clear();
  exec_script(deallocate.join(u';'));
}

void Connection::wait_for_server(const QString& sql)
{
  // Sending without reading could leave both sides waiting for the other to read: the server
  // stops reading while its results are not taken. So the wait ends as soon as something arrives.
  const int left = PQflush(conn_);
  if (left < 0 || PQsocket(conn_) < 0)
    throw error_of(nullptr, sql);
  pollfd socket{PQsocket(conn_), static_cast<short>(left > 0 ? POLLIN | POLLOUT : POLLIN), 0};
  if (poll(&socket, 1, -1) < 0 && errno != EINTR)
    throw error_of(nullptr, sql);
}

// Statements sent in pipeline mode, each through a statement prepared on the connection (or planned
// for its values), and their results taken in their order as they come: the one way a batch, a
// stream and a queue of transactions reach the server. The statements go in units, each ended by a
// sync: outside a transaction block the server runs a unit as a transaction of its own, committed
// at its end when every statement succeeded, and a failure in one unit leaves the next to run as
// usual. Statements are numbered as sent, and a unit's results and failure carry their numbers
// within the unit; a setting sent around a statement carries its number and gives no result.
class PipelinedStatements {
public:
  using Each = std::function<void(size_t, const Result&)>;
  // Told once the unit's end has been read: its first failure, or what its `each` threw.
  using Ended = std::function<void(std::optional<Error>, std::exception_ptr)>;

  // Enters pipeline mode and opens the first unit, whose results go to `each`.
  PipelinedStatements(Connection& conn, const QString& first, Each each, Ended ended = {})
    : c_(conn),
      pipeline_(conn.conn_, conn)
  {
    if (!pipeline_.entered())
      throw c_.error_of(nullptr, first);
    PQsetnonblocking(c_.conn_, 1);
    c_.pipelined_ = this;
    begin_unit(std::move(each), std::move(ended));
  }
  ~PipelinedStatements()
  {
    if (c_.pipelined_ == this)
      c_.pipelined_ = nullptr;
  }
  PipelinedStatements(const PipelinedStatements&) = delete;
  PipelinedStatements& operator=(const PipelinedStatements&) = delete;

  // Refuses a connection that is not open, telling a lost session as lost before pipeline mode
  // is entered on it, and puts the session in the mode of the calling thread.
  static void check_open(Connection& c, const QString& first)
  {
    if (!c.conn_)
      throw Error(QStringLiteral("08003"), QStringLiteral("The connection is not open"), first, true);
    if (!c.is_open())
      throw c.error_of(nullptr, first);
    c.refuse_if_pipelined(first);
    c.suit_session_to_thread();
  }

  // Counts the round trip (unless `counted` is left to the caller), letting go of the connection's
  // prepared statements when too many.
  static void start(Connection& c, bool counted = true)
  {
    if (c.prepared_.size() > kPreparedLimit && !c.in_transaction())
      c.forget_prepared();
    if (counted)
      ++c.round_trips_;
  }

  // Opens the next unit (the one before having ended), whose results go to `each`.
  void begin_unit(Each each, Ended ended = {})
  {
    units_.push_back({numbered_, std::move(each), std::move(ended)});
    pipeline_.unsynced();
    last_text_.clear();
    last_name_.clear();
  }

  // Ends the open unit with a sync; returns its number (from 0, in the order opened).
  size_t end_unit()
  {
    if (!pipeline_.sync())
      throw c_.error_of(nullptr, sent_.empty() ? QString() : sent_.back().text);
    const size_t unit = units_base_ + units_.size() - 1;
    sent_.push_back({sent_.empty() ? QString() : sent_.back().text, 0, unit, {}, false, true});
    return unit;
  }

  // Gives up the open unit after `failure` (a statement refused on its way): what was sent of it
  // is made to fail on the server, so that nothing of it is kept, and the unit ends with `failure`.
  size_t give_up_unit(const Error& failure)
  {
    UnitState& unit = units_.back();
    if (!unit.failure)
      unit.failure = failure;
    if (!PQsendQueryParams(c_.conn_, kGiveUp, 0, nullptr, nullptr, nullptr, nullptr, 0))
      throw c_.error_of(nullptr, failure.statement());
    sent_.push_back({failure.statement(), static_cast<int>(numbered_), units_base_ + units_.size() - 1, {}, true});
    return end_unit();
  }

  void send(const Statement& s)
  {
    const size_t i = numbered_++;
    const size_t unit = units_base_ + units_.size() - 1;
    const int number = static_cast<int>(i - units_.back().first);
    if (std::exchange(c_.begin_pending_, false))
      send_setting("BEGIN", s.text, number);
    // The results that have come back are taken now and then: the server goes on answering
    // instead of waiting for room to send, and the program reads the answers while the server
    // works on the statements after them.
    if (i % kSentBetweenReads == kSentBetweenReads - 1)
      take_what_came(s.text);
    // Planned for its values each run wins over a plan for any values.
    const bool for_any_values = s.planned_for_any_values && !s.planned_each_run;
    if (for_any_values)
      send_setting(kPlanForAnyValues, s.text, number);
    QByteArray name;
    if (!s.planned_each_run) {
      const bool same = !last_name_.isEmpty() && (s.text.constData() == last_text_.constData() || s.text == last_text_);
      name = same ? last_name_ : c_.prepared_.value(s.text);
      if (name.isEmpty()) {
        const auto preparing = preparing_.constFind(s.text);
        if (preparing == preparing_.cend()) {
          name = "brim_" + QByteArray::number(++c_.statements_prepared_);
          const std::vector<Oid> types = parameter_types(s);
          if (!PQsendPrepare(c_.conn_, name.constData(), s.text.toUtf8().constData(), static_cast<int>(s.values.size()),
                             types.data()))
            throw c_.error_of(nullptr, s.text);
          preparing_.insert(s.text, {name, unit});
          sent_.push_back({s.text, number, unit, name});
        } else if (preparing->unit == unit) {
          name = preparing->name;
        }
        // Else its preparation goes with a unit before this one, which may yet fail before it: the
        // statement is planned for its values here.
      }
    }
    bind(s, number);
    if (name.isEmpty()) {
      // The unnamed statement: parsed and planned for these values.
      const std::vector<Oid> types = parameter_types(s);
      if (!PQsendQueryParams(c_.conn_, s.text.toUtf8().constData(), bound_.count(), types.data(), bound_.values(),
                             bound_.lengths(), bound_.formats(), 0))
        throw c_.error_of(nullptr, s.text);
    } else {
      last_text_ = s.text;
      last_name_ = name;
      if (!PQsendQueryPrepared(c_.conn_, name.constData(), bound_.count(), bound_.values(), bound_.lengths(),
                               bound_.formats(), 0))
        throw c_.error_of(nullptr, s.text);
    }
    sent_.push_back({s.text, number, unit});
    if (for_any_values)
      send_setting(kPlanAsBefore, s.text, number);
  }

  // Hands what is queued to the server as far as it takes it now, without waiting: it starts on the
  // statements while the next are made.
  void push(const QString& text)
  {
    if (PQflush(c_.conn_) < 0)
      throw c_.error_of(nullptr, text);
  }

  // True once the end of `unit` has been read.
  bool ended(size_t unit) const { return unit < units_base_; }

  // Reads until the end of `unit` (ended already) has come, or the session was lost: every unit
  // whose end had not come back is then ended with the loss. Each answer is taken as it comes,
  // whatever is still being sent behind it: a unit is not kept waiting for the units after it
  // (one waiting for a lock, say), and one the server ended is known ended even when the server
  // goes while the units after it are still being sent.
  void read_through(size_t unit)
  {
    const QString text = sent_.empty() ? QString() : sent_.front().text;
    try {
      for (take_what_came(text); !ended(unit); take_what_came(text))
        c_.wait_for_server(text);
    } catch (const Error& e) {
      if (!e.connection_lost())
        throw;
      lose(e);
    }
  }

  // Ends the open unit, reads every unit's end and leaves pipeline mode.
  void close()
  {
    if (!units_.empty() && !pipeline_.synced())
      end_unit();
    if (!units_.empty())
      read_through(units_base_ + units_.size() - 1);
    if (!c_.is_open())
      return; // lost: the pipeline closes the connection as it goes
    if (!PQexitPipelineMode(c_.conn_))
      throw c_.error_of(nullptr, QString());
    c_.pipelined_ = nullptr;
  }

private:
  static constexpr size_t kSentBetweenReads = 64;
  // A statement that fails, so that what was sent of a unit given up is not kept.
  static constexpr const char* kGiveUp = "DO $$BEGIN RAISE EXCEPTION 'batch given up'; END$$";

  // What was sent: the preparation of a statement's text (with the name it gets), its run, a
  // setting around its run (whose result nobody asks for), or the sync that ends a unit.
  struct Sent {
    QString text;  // of the statement, for naming it in a failure
    int statement; // its number within its unit
    size_t unit;
    QByteArray prepared = {};
    bool setting = false;
    bool boundary = false;
  };
  struct UnitState {
    size_t first; // the number of its first statement among all those sent
    Each each;
    Ended ended;
    std::optional<Error> failure = {};
    std::exception_ptr refused = {}; // by `each`, told once everything is read
  };
  struct Preparing {
    QByteArray name;
    size_t unit; // that prepares it
  };

  UnitState& unit_of(const Sent& sent) { return units_[sent.unit - units_base_]; }

  // Takes the result of the first command whose results are not all taken. Each command's results
  // end with an empty one; a sync's stands alone.
  void take_one()
  {
    PGresult* res = PQgetResult(c_.conn_);
    if (ending_) {
      if (res) {
        PQclear(res);
      } else {
        ending_ = false;
        sent_.pop_front();
      }
      return;
    }
    const Sent& sent = sent_.front();
    if (!res && sent.boundary && PQstatus(c_.conn_) == CONNECTION_OK)
      return; // the end of a failure at the unit's end: its sync follows
    if (!res || PQstatus(c_.conn_) != CONNECTION_OK)
      throw c_.error_of(res, sent.text);
    UnitState& unit = unit_of(sent);
    const ExecStatusType status = PQresultStatus(res);
    if (sent.boundary) {
      if (status != PGRES_PIPELINE_SYNC) {
        // The unit's own end failed (a deferred check at its commit): the sync follows.
        if (!unit.failure)
          unit.failure = c_.error_of(res, sent.text);
        else
          PQclear(res);
        return;
      }
      PQclear(res);
      sent_.pop_front();
      end_front_unit();
      return;
    }
    ending_ = true;
    if (!sent.prepared.isEmpty()) {
      // A text prepared is kept on the connection; one whose preparation failed or never ran is
      // prepared again by whoever next sends it.
      if (status == PGRES_COMMAND_OK)
        c_.prepared_.insert(sent.text, sent.prepared);
      preparing_.remove(sent.text);
    }
    if (status == PGRES_PIPELINE_ABORTED) {
      PQclear(res);
    } else if (!succeeded(status)) {
      if (unit.failure || sent.setting) {
        PQclear(res);
      } else {
        unit.failure = c_.error_of(res, sent.text);
        unit.failure->set_statement_index(sent.statement);
      }
    } else if (sent.setting || !sent.prepared.isEmpty() || unit.refused || !unit.each) {
      PQclear(res);
    } else {
      try {
        unit.each(static_cast<size_t>(sent.statement), Result(res));
      } catch (...) {
        unit.refused = std::current_exception();
      }
    }
  }

  // Takes the results that have come whole, without waiting.
  void take_what_came(const QString& text)
  {
    if (!PQconsumeInput(c_.conn_))
      throw c_.error_of(nullptr, text);
    while (!sent_.empty() && !PQisBusy(c_.conn_))
      take_one();
  }

  void end_front_unit()
  {
    UnitState unit = std::move(units_.front());
    units_.pop_front();
    ++units_base_;
    if (unit.ended)
      unit.ended(std::move(unit.failure), unit.refused);
  }

  // The session was lost: every unit whose end had not come back ends with the loss, unless a
  // statement of it had failed already (then it was not committed, whatever followed).
  void lose(const Error& lost)
  {
    sent_.clear();
    ending_ = false;
    while (!units_.empty()) {
      if (!units_.front().failure)
        units_.front().failure = lost;
      end_front_unit();
    }
  }

  void send_setting(const char* text, const QString& statement, int number)
  {
    if (!PQsendQueryParams(c_.conn_, text, 0, nullptr, nullptr, nullptr, nullptr, 0))
      throw c_.error_of(nullptr, QString::fromLatin1(text));
    sent_.push_back({statement, number, units_base_ + units_.size() - 1, {}, true});
  }

  // A value refused as it is bound names its statement, as a failure on the server does.
  void bind(const Statement& s, int number)
  {
    try {
      bound_.bind(s.values);
    } catch (Error& e) {
      e.set_statement_index(number);
      throw;
    }
  }

  Connection& c_;
  Pipeline pipeline_;
  std::deque<Sent> sent_;       // whose results are not all taken yet, in their order
  std::deque<UnitState> units_; // not ended yet, from unit `units_base_` on
  size_t units_base_ = 0;
  size_t numbered_ = 0; // statements sent
  QHash<QString, Preparing> preparing_;
  // Statements of a unit mostly repeat the text before them, often as the very same string.
  QString last_text_;
  QByteArray last_name_;
  BoundParameters bound_;
  bool ending_ = false; // the result of the front command is taken, its end not yet
};

void Connection::refuse_if_pipelined(const QString& sql) const
{
  if (pipelined_)
    throw std::logic_error(
      QStringLiteral("a statement sent while a stream's statements are still out: %1").arg(sql).toStdString());
}

std::vector<Result> Connection::exec_batch(const std::vector<Statement>& statements)
{
  std::vector<Result> results(statements.size());
  exec_batch(statements, [&results](size_t i, const Result& result) { results[i] = result; });
  return results;
}

namespace {

// The first failure of a batch or stream that has read its end, then what its reader threw.
struct Outcome {
  std::optional<Error> failure;
  std::exception_ptr refused;

  PipelinedStatements::Ended keeper()
  {
    return [this](std::optional<Error> f, std::exception_ptr r) {
      failure = std::move(f);
      refused = r;
    };
  }
  void raise() const
  {
    if (failure)
      throw *failure;
    if (refused)
      std::rethrow_exception(refused);
  }
};

} // namespace

void Connection::exec_batch(const std::vector<Statement>& statements,
                            const std::function<void(size_t, const Result&)>& each)
{
  if (statements.empty())
    return;
  const QString& first = statements.front().text;
  PipelinedStatements::check_open(*this, first);
  for (const Statement& s : statements)
    refuse_if_lock_wait(s.text);
  // Nothing is sent when a statement is refused before it is sent.
  for (size_t i = 0; i < statements.size(); ++i) {
    try {
      before_sending(statements[i].text);
    } catch (Error& e) {
      e.set_statement_index(static_cast<int>(i));
      throw;
    }
  }
  PipelinedStatements::start(*this);
  Outcome outcome;
  {
    PipelinedStatements pipe(*this, first, each, outcome.keeper());
    for (const Statement& s : statements)
      pipe.send(s);
    pipe.close();
  }
  outcome.raise();
}

// ---------------------------------------------------------------------------------------------
// A queue of transactions

TransactionQueue::TransactionQueue(Connection& conn) : conn_(conn) {}

TransactionQueue::~TransactionQueue()
{
  try {
    settle();
  } catch (const std::exception& e) {
    // What is being unwound, if anything, is the failure to report; this one is only logged.
    qWarning().noquote() << "a queue of transactions could not read its last units:" << e.what();
  }
}

size_t TransactionQueue::send(const std::vector<Statement>& statements)
{
  if (statements.empty())
    throw std::logic_error("a unit of a queue of transactions without statements");
  const size_t number = base_ + units_.size();
  for (const Statement& s : statements)
    refuse_if_lock_wait(s.text);
  if (!pipe_ && conn_.in_transaction())
    throw std::logic_error("a unit of a queue of transactions sent inside a transaction");
  units_.emplace_back();
  ++in_flight_;
  // Refused before anything of it is sent: the unit has failed, and nothing reaches the server.
  const auto refuse = [&](Error e) {
    Unit& u = unit(number);
    u.ended = true;
    u.failure = std::move(e);
    return number;
  };
  try {
    if (!pipe_)
      PipelinedStatements::check_open(conn_, statements.front().text);
    else if (!conn_.is_open())
      // A session known to be lost stays so, whatever the client library still says of it.
      throw Error(QStringLiteral("08006"), QStringLiteral("The connection to the server was lost"),
                  statements.front().text, true);
  } catch (const Error& e) {
    return refuse(e);
  }
  for (size_t i = 0; i < statements.size(); ++i) {
    try {
      conn_.before_sending(statements[i].text);
    } catch (Error& e) {
      e.set_statement_index(static_cast<int>(i));
      return refuse(e);
    }
  }
  const auto each = [this, number](size_t i, const Result& r) {
    std::vector<Result>& results = unit(number).results;
    if (results.size() <= i)
      results.resize(i + 1);
    results[i] = r;
  };
  const auto ended = [this, number](std::optional<Error> failure, std::exception_ptr) {
    Unit& u = unit(number);
    u.ended = true;
    u.failure = std::move(failure);
  };
  try {
    if (!pipe_) {
      // A queue's round trips are its waits for the server (read_through).
      PipelinedStatements::start(conn_, false);
      pipe_ = std::make_unique<PipelinedStatements>(conn_, statements.front().text, each, ended);
      first_in_pipe_ = number;
    } else {
      pipe_->begin_unit(each, ended);
    }
    unit(number).sent = true;
    try {
      for (const Statement& s : statements)
        pipe_->send(s);
      pipe_->end_unit();
    } catch (const Error& e) {
      if (e.connection_lost())
        throw;
      pipe_->give_up_unit(e);
    }
    pipe_->push(statements.front().text);
  } catch (const Error& e) {
    if (!e.connection_lost())
      throw;
    // Lost on its way: it and every unit before it whose end has not come back are lost.
    if (pipe_)
      pipe_->read_through(number - first_in_pipe_);
    Unit& u = unit(number);
    if (!u.ended) {
      u.ended = true;
      u.failure = e;
    }
  }
  unit(number).results.resize(statements.size());
  return number;
}

void TransactionQueue::read_through(size_t number)
{
  if (unit(number).ended || !pipe_)
    return;
  // The program waits for the server: a round trip, however many units it takes in.
  ++conn_.round_trips_;
  pipe_->read_through(number - first_in_pipe_);
}

bool TransactionQueue::ended(size_t number) const
{
  return number < base_ || units_[number - base_].ended;
}

bool TransactionQueue::sent(size_t number) const
{
  return number >= base_ && units_[number - base_].sent;
}

std::vector<Result> TransactionQueue::take(size_t number)
{
  if (number < base_ || number >= base_ + units_.size() || unit(number).taken)
    throw std::logic_error("a unit of a queue of transactions taken that is not waiting to be");
  read_through(number);
  Unit& u = unit(number);
  u.taken = true;
  --in_flight_;
  const std::optional<Error> failure = std::move(u.failure);
  std::vector<Result> results = std::move(u.results);
  while (!units_.empty() && units_.front().taken) {
    units_.pop_front();
    ++base_;
  }
  // Nothing left in flight: the connection is free again for other statements.
  if (in_flight_ == 0)
    settle();
  if (failure)
    throw *failure;
  return results;
}

void TransactionQueue::settle()
{
  if (!pipe_)
    return;
  try {
    pipe_->close();
  } catch (const Error& e) {
    pipe_.reset();
    throw;
  }
  pipe_.reset();
}

// ---------------------------------------------------------------------------------------------
// A stream

StatementStream::StatementStream(Connection& conn, Transaction* ending) : conn_(conn), ending_(ending) {}

StatementStream::~StatementStream()
{
  if (!pipe_)
    return;
  // Given up before its end: nothing of it is kept (the pipeline's own end sees to the server).
  pipe_.reset();
  if (own_savepoint_ && conn_.transaction_failed()) {
    try {
      undo(false);
    } catch (const Error& e) {
      // The failure being unwound is the one to report; this one is only logged.
      qWarning().noquote() << "a stream given up could not be undone:" << e.message();
    }
  }
}

void StatementStream::send(const Statement& statement)
{
  const int number = sent_;
  try {
    if (!pipe_) {
      PipelinedStatements::check_open(conn_, statement.text);
      // A transaction the server has failed runs nothing more, and one to be ended here cannot be.
      if (ending_)
        ending_->refuse_if_failed();
      else if (conn_.transaction_failed())
        throw Error(QStringLiteral("25P02"), QStringLiteral("The transaction had failed: it runs nothing more"),
                    statement.text);
      PipelinedStatements::start(conn_);
      own_savepoint_ = conn_.in_transaction();
      pipe_ = std::make_unique<PipelinedStatements>(
        conn_, statement.text,
        [this](size_t i, const Result& r) {
          if (i == ending_at_)
            ending_confirmed_ = true;
          if (own_savepoint_ && i == 0)
            return;
          const size_t at = i - (own_savepoint_ ? 1 : 0);
          if (at >= results_.size())
            results_.resize(at + 1);
          results_[at] = r;
        },
        [this](std::optional<Error> failure, std::exception_ptr) { failure_ = std::move(failure); });
      if (own_savepoint_)
        put({QStringLiteral("SAVEPOINT ") + kBatchSavepoint, {}});
    }
    put(statement);
    // Handed over a few at a time: the server is woken for a handful of statements, not each one.
    if (++sent_ % kSentBetweenPushes == 0)
      pipe_->push(statement.text);
  } catch (Error& e) {
    e.set_statement_index(number);
    pipe_.reset();
    undo(e.connection_lost());
    throw;
  }
}

std::vector<Result> StatementStream::finish()
{
  if (!pipe_)
    return {};
  try {
    if (own_savepoint_)
      put({QStringLiteral("RELEASE SAVEPOINT ") + kBatchSavepoint, {}});
    if (ending_) {
      ending_at_ = static_cast<size_t>(sent_) + (own_savepoint_ ? 2 : 0);
      put(ending_->ending());
    }
    pipe_->close();
    pipe_.reset();
    // The server's answer to the ending is what it did: a session lost after it had committed
    // leaves the work committed.
    if (failure_ && !(failure_->connection_lost() && ending_confirmed_))
      throw *failure_;
  } catch (Error& e) {
    pipe_.reset();
    const int index = e.statement_index() - (own_savepoint_ ? 1 : 0);
    e.set_statement_index(index >= 0 && index < sent_ ? index : -1);
    undo(e.connection_lost());
    throw;
  }
  results_.resize(static_cast<size_t>(sent_));
  if (ending_)
    ending_->ended(true);
  return std::move(results_);
}

void StatementStream::put(const Statement& statement)
{
  refuse_if_lock_wait(statement.text);
  conn_.before_sending(statement.text);
  pipe_->send(statement);
}

void StatementStream::undo(bool connection_lost)
{
  // A stream that failed on the server took its savepoint with it into the failure; one refused
  // before anything was sent has none to undo.
  if (!connection_lost && own_savepoint_ && conn_.transaction_failed())
    conn_.exec_script(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(kBatchSavepoint));
  else if (ending_ && !conn_.in_transaction())
    ending_->ended(false); // a commit that failed ended the transaction all the same
}

std::vector<Result> exec_batch_in_savepoint(Connection& conn, const std::vector<Statement>& statements,
                                            Transaction* ending)
{
  if (!conn.in_transaction() || statements.empty())
    return conn.exec_batch(statements);
  StatementStream stream(conn, ending);
  for (const Statement& s : statements)
    stream.send(s);
  return stream.finish();
}

} // namespace db
