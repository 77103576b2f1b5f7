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
  bool sync()
  {
    synced_ = PQpipelineSync(conn_) == 1;
    return synced_;
  }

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

void Connection::flush_batch(const QString& sql)
{
  // Sending without reading could leave both sides waiting for the other to read: the server
  // stops reading while its results are not taken. So whatever arrives meanwhile is taken in.
  for (;;) {
    const int left = PQflush(conn_);
    if (left == 0)
      return;
    if (left < 0)
      throw error_of(nullptr, sql);
    pollfd socket{PQsocket(conn_), POLLIN | POLLOUT, 0};
    if (poll(&socket, 1, -1) < 0 && errno != EINTR)
      throw error_of(nullptr, sql);
    if ((socket.revents & POLLIN) && !PQconsumeInput(conn_))
      throw error_of(nullptr, sql);
  }
}

// Statements sent in pipeline mode, each through a statement prepared on the connection (or planned
// for its values), and their results taken in their order as they come: the one way a batch and a
// stream reach the server. Statements are numbered as sent; a setting sent around one carries its
// number and gives no result.
class PipelinedStatements {
public:
  using Each = std::function<void(size_t, const Result&)>;

  // Enters pipeline mode, sending the BEGIN of a transaction begun on this side first.
  PipelinedStatements(Connection& conn, const QString& first, Each each)
    : c_(conn),
      each_(std::move(each)),
      pipeline_(conn.conn_, conn)
  {
    if (!pipeline_.entered())
      throw c_.error_of(nullptr, first);
    PQsetnonblocking(c_.conn_, 1);
    c_.pipelined_ = this;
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

  // True when `next` may go behind the end of a transaction: it has statements, and neither the
  // test hook nor the binding of a value refuses any of them, which would fail the round trip after
  // the end had gone (a refused one is met again when it runs on its own, and named there).
  static bool may_follow(Connection& c, const FollowingBatch& next)
  {
    if (next.statements_.empty() || next.begun())
      return false;
    for (const Statement& s : next.statements_)
      refuse_if_lock_wait(s.text);
    try {
      BoundParameters bound;
      for (const Statement& s : next.statements_) {
        if (c.fault_hook_)
          c.fault_hook_(s.text);
        bound.bind(s.values);
      }
    } catch (const Error&) {
      return false;
    }
    return true;
  }

  // Counts the round trip, letting go of the connection's prepared statements when too many.
  static void start(Connection& c)
  {
    if (c.prepared_.size() > kPreparedLimit && !c.in_transaction())
      c.forget_prepared();
    ++c.round_trips_;
  }

  void send(const Statement& s)
  {
    const size_t i = texts_.size();
    texts_.push_back(s.text);
    if (std::exchange(c_.begin_pending_, false))
      send_setting("BEGIN", i);
    // The results that have come back are taken now and then: the server goes on answering
    // instead of waiting for room to send, and the program reads the answers while the server
    // works on the statements after them.
    if (i % kSentBetweenReads == kSentBetweenReads - 1)
      take_what_came(s.text);
    // Planned for its values each run wins over a plan for any values.
    const bool for_any_values = s.planned_for_any_values && !s.planned_each_run;
    if (for_any_values)
      send_setting(kPlanForAnyValues, i);
    if (s.planned_each_run) {
      // The unnamed statement: parsed and planned for these values.
      bind(s, i);
      const std::vector<Oid> types = parameter_types(s);
      if (!PQsendQueryParams(c_.conn_, s.text.toUtf8().constData(), bound_.count(), types.data(), bound_.values(),
                             bound_.lengths(), bound_.formats(), 0))
        throw c_.error_of(nullptr, s.text);
      sent_.push_back({static_cast<int>(i), {}});
      return;
    }
    const bool same = s.text.constData() == last_text_.constData() || s.text == last_text_;
    QByteArray name = same ? last_name_ : c_.prepared_.value(s.text);
    if (name.isEmpty())
      name = preparing_.value(s.text);
    if (name.isEmpty()) {
      name = "brim_" + QByteArray::number(++c_.statements_prepared_);
      const std::vector<Oid> types = parameter_types(s);
      if (!PQsendPrepare(c_.conn_, name.constData(), s.text.toUtf8().constData(), static_cast<int>(s.values.size()),
                         types.data()))
        throw c_.error_of(nullptr, s.text);
      preparing_.insert(s.text, name);
      sent_.push_back({static_cast<int>(i), name});
    }
    last_text_ = s.text;
    last_name_ = name;
    bind(s, i);
    if (!PQsendQueryPrepared(c_.conn_, name.constData(), bound_.count(), bound_.values(), bound_.lengths(),
                             bound_.formats(), 0))
      throw c_.error_of(nullptr, s.text);
    sent_.push_back({static_cast<int>(i), {}});
    if (for_any_values)
      send_setting(kPlanAsBefore, i);
  }

  // Hands what is queued to the server as far as it takes it now, without waiting: it starts on the
  // statements while the next are made.
  void push(const QString& text)
  {
    if (PQflush(c_.conn_) < 0)
      throw c_.error_of(nullptr, text);
  }

  // Ends what was sent so far with a sync and sends `next` behind it as a transaction of its own:
  // its results and failure go to it, not to `each` nor to finish().
  void follow(FollowingBatch& next)
  {
    if (!PQpipelineSync(c_.conn_))
      throw c_.error_of(nullptr, next.statements_.front().text);
    sent_.push_back({static_cast<int>(texts_.size()) - 1, {}, false, true});
    next.results_.assign(next.statements_.size(), Result());
    following_ = &next;
    following_from_ = texts_.size();
    following_begin_ = sent_.size();
    send_setting("BEGIN", following_from_);
    for (const Statement& s : next.statements_)
      send(s);
  }

  // Ends the pipeline and takes every result; the first failure is thrown, then what `each` threw.
  void finish()
  {
    const QString first = texts_.empty() ? QString() : texts_.front();
    if (!pipeline_.sync())
      throw c_.error_of(nullptr, first);
    c_.flush_batch(first);
    PQsetnonblocking(c_.conn_, 0);
    take_results(true);
    PGresult* sync = PQgetResult(c_.conn_);
    const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    if (!synced || !PQexitPipelineMode(c_.conn_))
      throw c_.error_of(nullptr, first);
    c_.pipelined_ = nullptr;
    settle_following();
    if (failure_)
      throw *failure_;
    if (refused_)
      std::rethrow_exception(refused_);
  }

private:
  static constexpr size_t kSentBetweenReads = 64;

  // Takes the results of the commands sent, in their order: those that have come whole, or with
  // `waiting` all of them. Each command's results end with an empty one.
  void take_results(bool waiting)
  {
    while (taken_ < sent_.size()) {
      if (!waiting && PQisBusy(c_.conn_))
        return;
      PGresult* res = PQgetResult(c_.conn_);
      if (ending_) {
        if (res) {
          PQclear(res);
        } else {
          ending_ = false;
          ++taken_;
        }
        continue;
      }
      const Sent& sent = sent_[taken_];
      const QString& text = texts_[static_cast<size_t>(sent.statement)];
      if (!res || PQstatus(c_.conn_) != CONNECTION_OK)
        throw c_.error_of(res, text);
      const ExecStatusType status = PQresultStatus(res);
      if (sent.boundary) {
        // A sync's result stands alone, without the empty one that ends a statement's.
        PQclear(res);
        if (status != PGRES_PIPELINE_SYNC)
          throw c_.error_of(nullptr, text);
        ++taken_;
        continue;
      }
      ending_ = true;
      const bool following = following_ && static_cast<size_t>(sent.statement) >= following_from_;
      std::optional<Error>& failure = following ? following_failure_ : failure_;
      if (status == PGRES_PIPELINE_ABORTED) {
        PQclear(res);
      } else if (!succeeded(status)) {
        if (failure) {
          PQclear(res);
        } else {
          failure = c_.error_of(res, text);
          failure->set_statement_index(sent.statement - (following ? static_cast<int>(following_from_) : 0));
        }
      } else if (following && taken_ == following_begin_) {
        // Its BEGIN ran: the transaction before had ended, and the following batch is under way.
        following_begun_ = true;
        PQclear(res);
      } else if (!sent.prepared.isEmpty()) {
        c_.prepared_.insert(text, sent.prepared);
        PQclear(res);
      } else if (sent.setting || refused_) {
        PQclear(res);
      } else if (following) {
        following_->results_[static_cast<size_t>(sent.statement) - following_from_] = Result(res);
      } else {
        try {
          each_(static_cast<size_t>(sent.statement), Result(res));
        } catch (...) {
          refused_ = std::current_exception();
        }
      }
    }
  }

  void take_what_came(const QString& text)
  {
    if (!PQconsumeInput(c_.conn_))
      throw c_.error_of(nullptr, text);
    take_results(false);
  }

  void send_setting(const char* text, size_t i)
  {
    if (!PQsendQueryParams(c_.conn_, text, 0, nullptr, nullptr, nullptr, nullptr, 0))
      throw c_.error_of(nullptr, QString::fromLatin1(text));
    sent_.push_back({static_cast<int>(i), {}, true});
  }

  // A value refused as it is bound names its statement, as a failure on the server does.
  void bind(const Statement& s, size_t i)
  {
    try {
      bound_.bind(s.values);
    } catch (Error& e) {
      e.set_statement_index(static_cast<int>(i));
      throw;
    }
  }

  Connection& c_;
  Each each_;
  Pipeline pipeline_;
  std::vector<QString> texts_; // of the statements sent, by number
  std::vector<Sent> sent_;
  QHash<QString, QByteArray> preparing_;
  // Statements of a batch mostly repeat the text before them, often as the very same string.
  QString last_text_;
  QByteArray last_name_;
  BoundParameters bound_;
  std::optional<Error> failure_;
  std::exception_ptr refused_; // by `each`, thrown once everything is read
  size_t taken_ = 0;           // of `sent_`, the commands whose results are all taken
  bool ending_ = false;        // the result of command `taken_` is taken, its end not yet
  // The batch sent behind a sync (follow()), from statement `following_from_` on.
  FollowingBatch* following_ = nullptr;
  size_t following_from_ = 0;
  size_t following_begin_ = 0; // its BEGIN, in `sent_`
  bool following_begun_ = false;
  std::optional<Error> following_failure_;

  // Hands the following batch what became of it once the whole round trip has been read: begun,
  // with its results or its failure, or not begun (its BEGIN refused in the failed transaction
  // before it), and then without results.
  void settle_following()
  {
    if (!following_)
      return;
    if (!following_begun_) {
      following_->results_.clear();
      return;
    }
    following_->begun_on_ = &c_;
    following_->failure_ = following_failure_;
  }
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

void Connection::exec_batch(const std::vector<Statement>& statements,
                            const std::function<void(size_t, const Result&)>& each)
{
  if (statements.empty())
    return;
  const QString& first = statements.front().text;
  PipelinedStatements::check_open(*this, first);
  for (const Statement& s : statements)
    refuse_if_lock_wait(s.text);
  // Nothing is sent when the hook refuses a statement.
  if (fault_hook_)
    for (size_t i = 0; i < statements.size(); ++i) {
      try {
        fault_hook_(statements[i].text);
      } catch (Error& e) {
        e.set_statement_index(static_cast<int>(i));
        throw;
      }
    }
  PipelinedStatements::start(*this);
  PipelinedStatements pipe(*this, first, each);
  for (const Statement& s : statements)
    pipe.send(s);
  pipe.finish();
}

void Connection::end_then(const QString& ending, FollowingBatch& next)
{
  PipelinedStatements::check_open(*this, ending);
  if (fault_hook_)
    fault_hook_(ending);
  if (!PipelinedStatements::may_follow(*this, next)) {
    exec(ending);
    return;
  }
  PipelinedStatements::start(*this);
  PipelinedStatements pipe(*this, ending, [](size_t, const Result&) {});
  pipe.send({ending, {}});
  pipe.follow(next);
  pipe.finish();
}

FollowingBatch::~FollowingBatch()
{
  if (!begun_on_ || taken_over_ || !begun_on_->is_open())
    return;
  try {
    begun_on_->exec(QStringLiteral("ROLLBACK"));
  } catch (const Error& e) {
    qWarning().noquote() << "a following batch nobody took over could not be rolled back:" << e.message();
  }
}

std::vector<Result> FollowingBatch::run(Connection& conn)
{
  if (!begun_on_)
    return conn.exec_batch(statements_);
  if (failure_)
    throw *failure_;
  return std::move(results_);
}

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
      PipelinedStatements::start(conn_);
      own_savepoint_ = conn_.in_transaction();
      pipe_ = std::make_unique<PipelinedStatements>(conn_, statement.text, [this](size_t i, const Result& r) {
        if (own_savepoint_ && i == 0)
          return;
        const size_t at = i - (own_savepoint_ ? 1 : 0);
        if (at >= results_.size())
          results_.resize(at + 1);
        results_[at] = r;
      });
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
      put(ending_->ending());
      if (FollowingBatch* next = ending_->next(); next && PipelinedStatements::may_follow(conn_, *next))
        pipe_->follow(*next);
    }
    pipe_->finish();
    pipe_.reset();
  } catch (Error& e) {
    pipe_.reset();
    const int index = e.statement_index() - (own_savepoint_ ? 1 : 0);
    e.set_statement_index(index >= 0 && index < sent_ ? index : -1);
    undo(e.connection_lost());
    throw;
  }
  results_.resize(static_cast<size_t>(sent_));
  if (ending_)
    ending_->ended();
  return std::move(results_);
}

void StatementStream::put(const Statement& statement)
{
  refuse_if_lock_wait(statement.text);
  if (const auto& hook = conn_.fault_hook())
    hook(statement.text);
  pipe_->send(statement);
}

void StatementStream::undo(bool connection_lost)
{
  // The next transaction began behind the commit: the server had ended this one, the commit failing.
  if (ending_ && ending_->next() && ending_->next()->begun()) {
    ending_->ended();
    return;
  }
  // A stream that failed on the server took its savepoint with it into the failure; one refused
  // before anything was sent has none to undo.
  if (!connection_lost && own_savepoint_ && conn_.transaction_failed())
    conn_.exec_script(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(kBatchSavepoint));
  else if (ending_ && !conn_.in_transaction())
    ending_->ended(); // a commit that failed ended the transaction all the same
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
