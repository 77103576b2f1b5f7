// Batches of statements sent in one round trip through statements prepared on the connection.
#include "db/db_connection.h"

#include "db/bound_parameters.h"
#include "db/lock_waits.h"

#include <libpq-fe.h>

#include <QStringList>

#include <poll.h>

#include <cerrno>
#include <exception>
#include <iterator>
#include <optional>
#include <utility>

namespace db {
namespace {

// A session keeps at most about this many prepared statements; past it they are all let go the
// next time the connection is idle, so that a long session editing ever new column sets does not
// hold a plan for each for ever.
constexpr qsizetype kPreparedLimit = 256;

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
  if (!conn_)
    throw Error(QStringLiteral("08003"), QStringLiteral("The connection is not open"), first, true);
  // A lost session is told as lost before pipeline mode is entered on it.
  if (!is_open())
    throw error_of(nullptr, first);
  for (const Statement& s : statements)
    refuse_if_lock_wait(s.text);
  if (fault_hook_)
    for (size_t i = 0; i < statements.size(); ++i) {
      try {
        fault_hook_(statements[i].text);
      } catch (Error& e) {
        e.set_statement_index(static_cast<int>(i));
        throw;
      }
    }
  if (prepared_.size() > kPreparedLimit && !in_transaction())
    forget_prepared();
  ++round_trips_;

  std::vector<Sent> sent;
  sent.reserve(statements.size() + 8);
  QHash<QString, QByteArray> preparing;
  // Statements of a batch mostly repeat the text before them, often as the very same string.
  QString last_text;
  QByteArray last_name;
  BoundParameters bound;
  Pipeline pipeline(conn_, *this);
  if (!pipeline.entered())
    throw error_of(nullptr, first);
  PQsetnonblocking(conn_, 1);

  std::optional<Error> failure;
  std::exception_ptr refused; // by `each`, thrown once the batch is read
  size_t taken = 0;           // of `sent`, the commands whose results are all taken
  bool ending = false;        // the result of command `taken` is taken, its end not yet
  // Takes the results of the commands sent, in their order: those that have come whole, or with
  // `waiting` all of them. Each command's results end with an empty one.
  const auto take_results = [&](bool waiting) {
    while (taken < sent.size()) {
      if (!waiting && PQisBusy(conn_))
        return;
      PGresult* res = PQgetResult(conn_);
      if (ending) {
        if (res) {
          PQclear(res);
        } else {
          ending = false;
          ++taken;
        }
        continue;
      }
      const Sent& c = sent[taken];
      const QString& text = statements[c.statement].text;
      if (!res || PQstatus(conn_) != CONNECTION_OK)
        throw error_of(res, text);
      ending = true;
      const ExecStatusType status = PQresultStatus(res);
      if (status == PGRES_PIPELINE_ABORTED) {
        PQclear(res);
      } else if (!succeeded(status)) {
        if (failure) {
          PQclear(res);
        } else {
          failure = error_of(res, text);
          failure->set_statement_index(c.statement);
        }
      } else if (!c.prepared.isEmpty()) {
        prepared_.insert(text, c.prepared);
        PQclear(res);
      } else if (c.setting || refused) {
        PQclear(res);
      } else {
        try {
          each(static_cast<size_t>(c.statement), Result(res));
        } catch (...) {
          refused = std::current_exception();
        }
      }
    }
  };
  // While the statements go out, the results that have come back are taken now and then: the
  // server goes on answering instead of waiting for room to send, and the program reads the
  // answers while the server works on the statements after them.
  constexpr size_t kSentBetweenReads = 64;
  const auto take_what_came = [&](const QString& text) {
    if (!PQconsumeInput(conn_))
      throw error_of(nullptr, text);
    take_results(false);
  };
  const auto send_setting = [&](const char* text, size_t i) {
    if (!PQsendQueryParams(conn_, text, 0, nullptr, nullptr, nullptr, nullptr, 0))
      throw error_of(nullptr, QString::fromLatin1(text));
    sent.push_back({static_cast<int>(i), {}, true});
  };
  // A value refused as it is bound names its statement, as a failure on the server does.
  const auto bind = [&](size_t i) {
    try {
      bound.bind(statements[i].values);
    } catch (Error& e) {
      e.set_statement_index(static_cast<int>(i));
      throw;
    }
  };
  if (std::exchange(begin_pending_, false))
    send_setting("BEGIN", 0);
  for (size_t i = 0; i < statements.size(); ++i) {
    const Statement& s = statements[i];
    if (i % kSentBetweenReads == kSentBetweenReads - 1)
      take_what_came(s.text);
    // Planned for its values each run wins over a plan for any values.
    const bool for_any_values = s.planned_for_any_values && !s.planned_each_run;
    if (for_any_values)
      send_setting(kPlanForAnyValues, i);
    if (s.planned_each_run) {
      // The unnamed statement: parsed and planned for these values.
      bind(i);
      const std::vector<Oid> types = parameter_types(s);
      if (!PQsendQueryParams(conn_, s.text.toUtf8().constData(), bound.count(), types.data(), bound.values(),
                             bound.lengths(), bound.formats(), 0))
        throw error_of(nullptr, s.text);
      sent.push_back({static_cast<int>(i), {}});
      continue;
    }
    const bool same = s.text.constData() == last_text.constData() || s.text == last_text;
    QByteArray name = same ? last_name : prepared_.value(s.text);
    if (name.isEmpty())
      name = preparing.value(s.text);
    if (name.isEmpty()) {
      name = "brim_" + QByteArray::number(++statements_prepared_);
      const std::vector<Oid> types = parameter_types(s);
      if (!PQsendPrepare(conn_, name.constData(), s.text.toUtf8().constData(), static_cast<int>(s.values.size()),
                         types.data()))
        throw error_of(nullptr, s.text);
      preparing.insert(s.text, name);
      sent.push_back({static_cast<int>(i), name});
    }
    last_text = s.text;
    last_name = name;
    bind(i);
    if (!PQsendQueryPrepared(conn_, name.constData(), bound.count(), bound.values(), bound.lengths(), bound.formats(), 0))
      throw error_of(nullptr, s.text);
    sent.push_back({static_cast<int>(i), {}});
    if (for_any_values)
      send_setting(kPlanAsBefore, i);
  }
  if (!pipeline.sync())
    throw error_of(nullptr, first);
  flush_batch(first);
  PQsetnonblocking(conn_, 0);
  take_results(true);
  PGresult* sync = PQgetResult(conn_);
  const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  PQclear(sync);
  if (!synced || !PQexitPipelineMode(conn_))
    throw error_of(nullptr, first);
  if (failure)
    throw *failure;
  if (refused)
    std::rethrow_exception(refused);
}

std::vector<Result> exec_batch_in_savepoint(Connection& conn, const std::vector<Statement>& statements,
                                            Transaction* ending)
{
  if (!conn.in_transaction() || statements.empty())
    return conn.exec_batch(statements);
  static const QString savepoint = QStringLiteral("brim_batch");
  std::vector<Statement> wrapped;
  wrapped.reserve(statements.size() + 3);
  wrapped.push_back({QStringLiteral("SAVEPOINT ") + savepoint, {}});
  wrapped.insert(wrapped.end(), statements.begin(), statements.end());
  wrapped.push_back({QStringLiteral("RELEASE SAVEPOINT ") + savepoint, {}});
  if (ending)
    wrapped.push_back(ending->ending());
  try {
    std::vector<Result> results = conn.exec_batch(wrapped);
    if (ending)
      ending->ended();
    const auto end = results.begin() + 1 + static_cast<std::ptrdiff_t>(statements.size());
    return {std::make_move_iterator(results.begin() + 1), std::make_move_iterator(end)};
  } catch (Error& e) {
    // A batch that failed on the server took its savepoint with it into the failure; one refused
    // before anything was sent has none to undo.
    if (!e.connection_lost() && conn.transaction_failed())
      conn.exec_script(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(savepoint));
    else if (ending && !conn.in_transaction())
      ending->ended(); // a commit that failed ended the transaction all the same
    const int index = e.statement_index() - 1;
    e.set_statement_index(index >= 0 && index < static_cast<int>(statements.size()) ? index : -1);
    throw;
  }
}

} // namespace db
