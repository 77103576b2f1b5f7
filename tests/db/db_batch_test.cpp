#include "db/db_connection.h"

#include "support/poll_until.h"
#include "support/result_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace {

class Batch : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    conn.exec(QStringLiteral("CREATE TABLE t (code varchar(40) PRIMARY KEY, amount numeric)"));
  }
  // The rows as another session sees them: committed work only.
  QStringList rows()
  {
    db::Connection other = db.connect();
    return column_of(other, QStringLiteral("SELECT code || '=' || COALESCE(amount::text, '-') FROM t ORDER BY code"));
  }
  int prepared_statements()
  {
    return static_cast<int>(conn.exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).value(0, 0).toInt());
  }
  static db::Statement insert(const QString& code, const Value& amount)
  {
    return {QStringLiteral("INSERT INTO t (code, amount) VALUES ($1, $2) RETURNING amount * 2"), {Value(code), amount}};
  }

  TestDatabase db{TestDatabase::Content::Empty};
  db::Connection conn;
};

TEST_F(Batch, RunsInOrderInOneRoundTripWithEachTextPreparedOnce)
{
  const long long trips = conn.round_trips();
  const std::vector<db::Result> r = conn.exec_batch(
    {insert("A", Value(1.5)), insert("B", Value()), {QStringLiteral("UPDATE t SET amount = amount + $1"), {Value(1)}},
     {QStringLiteral("SELECT string_agg(code || amount, ',' ORDER BY code) FROM t"), {}}});
  EXPECT_EQ(conn.round_trips() - trips, 1);
  ASSERT_EQ(r.size(), 4U);
  EXPECT_EQ(r[0].text(0, 0), QStringLiteral("3.0"));
  EXPECT_TRUE(r[1].is_null(0, 0));
  EXPECT_EQ(r[2].affected_rows(), 2);
  EXPECT_EQ(r[3].text(0, 0), QStringLiteral("A2.5"));
  EXPECT_EQ(rows(), (QStringList{"A=2.5", "B=-"}));
  // The same texts again: planned already.
  const int prepared = prepared_statements();
  EXPECT_EQ(prepared, 3);
  conn.exec_batch({insert("C", Value(7)), insert("D", Value(8))});
  EXPECT_EQ(prepared_statements(), prepared);
}

// Each result reaches its reader as it comes, with its statement's number; what the reader throws
// comes out once the batch is read, the connection ready for the next one, and the batch's work as
// the server did it (committed here, as the batch was its own transaction).
TEST_F(Batch, EachResultIsHandedOverAsItComesAndWhatItsReaderThrowsComesOutAfterTheBatch)
{
  QStringList read;
  const auto reader = [&read](size_t i, const db::Result& r) {
    read << QStringLiteral("%1:%2").arg(i).arg(r.text(0, 0));
    if (i == 1)
      throw std::runtime_error("refused by the reader");
  };
  EXPECT_THROW(conn.exec_batch({insert("A", Value(1)), insert("B", Value(2)), insert("C", Value(3))}, reader),
               std::runtime_error);
  EXPECT_EQ(read, (QStringList{"0:2", "1:4"})) << "nothing is handed over after the reader refused";
  EXPECT_FALSE(conn.in_transaction());
  EXPECT_EQ(rows(), (QStringList{"A=1", "B=2", "C=3"}));
  read.clear();
  conn.exec_batch({insert("D", Value(4))}, reader);
  EXPECT_EQ(read, QStringList{"0:8"});
}

TEST_F(Batch, AFailureNamesItsStatementAndKeepsNothingOfTheBatch)
{
  try {
    conn.exec_batch({insert("A", Value(1)), insert("B", Value(2)), insert("A", Value(3)), insert("C", Value(4))});
    FAIL() << "a second A was accepted";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.sqlstate(), QStringLiteral("23505"));
    EXPECT_EQ(e.statement_index(), 2);
    EXPECT_FALSE(e.connection_lost());
  }
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_FALSE(conn.in_transaction());
  // The connection goes on, with the statements it had prepared.
  conn.exec_batch({insert("A", Value(1))});
  EXPECT_EQ(rows(), QStringList{"A=1"});
}

TEST_F(Batch, AStatementTheServerCannotReadIsReportedAndTheConnectionGoesOn)
{
  try {
    conn.exec_batch({insert("A", Value(1)), {QStringLiteral("INSERT INTO t VALUES ($1"), {Value(1)}}});
    FAIL() << "a broken text was accepted";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.sqlstate(), QStringLiteral("42601"));
    EXPECT_EQ(e.statement_index(), 1);
  }
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_EQ(conn.exec_batch({insert("B", Value(2))})[0].text(0, 0), QStringLiteral("4"));
}

TEST_F(Batch, InsideATransactionTheBatchIsTheCallers)
{
  {
    db::Transaction tx(conn);
    conn.exec_batch({insert("A", Value(1))});
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_THROW(conn.exec_batch({insert("B", Value(2)), insert("A", Value(1))}), db::Error);
  }
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_FALSE(conn.in_transaction());
}

// In a savepoint of its own: a failure undoes the batch alone and leaves the caller's transaction
// usable, in the same one round trip as a batch that succeeds; statement numbers are the batch's.
TEST_F(Batch, InASavepointAFailureUndoesTheBatchAloneInOneRoundTrip)
{
  {
    db::Transaction tx(conn);
    conn.exec_batch({insert("A", Value(1))});
    long long trips = conn.round_trips();
    const std::vector<db::Result> done = db::exec_batch_in_savepoint(conn, {insert("B", Value(2)), insert("C", Value(3))});
    EXPECT_EQ(conn.round_trips() - trips, 1);
    ASSERT_EQ(done.size(), 2U);
    EXPECT_EQ(done[1].text(0, 0), QStringLiteral("6"));
    trips = conn.round_trips();
    try {
      db::exec_batch_in_savepoint(conn, {insert("D", Value(4)), insert("A", Value(5)), insert("E", Value(6))});
      FAIL() << "a second A was accepted";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QStringLiteral("23505"));
      EXPECT_EQ(e.statement_index(), 1);
    }
    EXPECT_FALSE(conn.transaction_failed());
    conn.exec_batch({insert("F", Value(7))});
    tx.commit();
  }
  EXPECT_EQ(rows(), (QStringList{"A=1", "B=2", "C=3", "F=7"}));
  // Outside a transaction the batch is one of its own.
  EXPECT_THROW(db::exec_batch_in_savepoint(conn, {insert("G", Value(8)), insert("A", Value(1))}), db::Error);
  EXPECT_EQ(rows(), (QStringList{"A=1", "B=2", "C=3", "F=7"}));
}

// A unit of work of a batch of reads and one of writes: its BEGIN goes with the first and its
// COMMIT with the last, so that it costs the server two round trips and not four.
TEST_F(Batch, ATransactionCanBeginWithItsFirstBatchAndCommitWithItsLast)
{
  long long trips = conn.round_trips();
  {
    db::Transaction nothing(conn, db::Transaction::Begin::with_first_statement);
    EXPECT_TRUE(conn.in_transaction());
  }
  EXPECT_EQ(conn.round_trips(), trips) << "nothing of it reached the server";
  EXPECT_FALSE(conn.in_transaction());

  trips = conn.round_trips();
  {
    db::Transaction tx(conn, db::Transaction::Begin::with_first_statement);
    conn.exec_batch({insert("A", Value(1))});
    EXPECT_TRUE(rows().isEmpty()) << "the batch ran in the transaction, not as one of its own";
    const std::vector<db::Result> done = db::exec_batch_in_savepoint(conn, {insert("B", Value(2))}, &tx);
    ASSERT_EQ(done.size(), 1U);
    EXPECT_EQ(done[0].text(0, 0), QStringLiteral("4"));
    EXPECT_FALSE(tx.open());
  }
  EXPECT_EQ(conn.round_trips() - trips, 2);
  EXPECT_FALSE(conn.in_transaction());
  EXPECT_EQ(rows(), (QStringList{"A=1", "B=2"}));

  // A last batch that fails commits nothing and leaves the transaction to its owner.
  {
    db::Transaction tx(conn, db::Transaction::Begin::with_first_statement);
    {
      db::Transaction inner(conn); // a savepoint, in the transaction begun ahead of it
      conn.exec(QStringLiteral("INSERT INTO t VALUES ('C', 3)"));
      inner.commit();
    }
    EXPECT_THROW(db::exec_batch_in_savepoint(conn, {insert("D", Value(4)), insert("A", Value(5))}, &tx), db::Error);
    EXPECT_TRUE(tx.open());
    EXPECT_FALSE(conn.transaction_failed());
    EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM t")).value(0, 0).toInt(), 3);
  }
  EXPECT_EQ(rows(), (QStringList{"A=1", "B=2"}));

  // A commit that fails of itself ends the transaction all the same.
  conn.exec(QStringLiteral("CREATE TABLE u (code int UNIQUE DEFERRABLE INITIALLY DEFERRED)"));
  {
    db::Transaction tx(conn, db::Transaction::Begin::with_first_statement);
    try {
      db::exec_batch_in_savepoint(conn, {{QStringLiteral("INSERT INTO u VALUES (1), (1)"), {}}}, &tx);
      FAIL() << "a second 1 was committed";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QStringLiteral("23505"));
      EXPECT_EQ(e.statement_index(), -1) << "not one of the batch's statements";
    }
    EXPECT_FALSE(tx.open());
    EXPECT_FALSE(conn.in_transaction());
  }
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM u")).value(0, 0).toInt(), 0);
}

TEST_F(Batch, ABatchLargerThanTheSocketsBuffersDoesNotWaitForEver)
{
  // Many rows back while many more statements are still being sent.
  std::vector<db::Statement> statements;
  for (int i = 0; i < 20000; ++i)
    statements.push_back({QStringLiteral("SELECT repeat('x', 200) || $1"), {Value(i)}});
  const std::vector<db::Result> r = conn.exec_batch(statements);
  ASSERT_EQ(r.size(), statements.size());
  EXPECT_TRUE(r.back().text(0, 0).endsWith(QStringLiteral("x19999")));
}

TEST_F(Batch, StatementsAreMadeAgainOnANewSession)
{
  conn.exec_batch({insert("A", Value(1))});
  conn.reopen();
  EXPECT_EQ(prepared_statements(), 0);
  conn.exec_batch({insert("B", Value(2))});
  EXPECT_EQ(rows(), (QStringList{"A=1", "B=2"}));
}

// A statement that libpq refuses to send (more parameters than the protocol carries) fails the
// batch after earlier statements were sent: the connection still leaves pipeline mode and keeps
// nothing of the batch, inside a transaction or not.
TEST_F(Batch, AStatementThatCannotBeSentLeavesTheConnectionAsBefore)
{
  QList<Value> too_many;
  for (int i = 0; i < 70000; ++i)
    too_many << Value(i);
  const db::Statement unsendable{QStringLiteral("SELECT $1"), too_many};
  for (const bool in_transaction : {false, true}) {
    SCOPED_TRACE(in_transaction ? "inside a transaction" : "on its own");
    {
      std::optional<db::Transaction> tx;
      if (in_transaction)
        tx.emplace(conn);
      EXPECT_THROW(conn.exec_batch({insert("A", Value(1)), unsendable}), db::Error);
    }
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(conn.in_transaction());
    EXPECT_EQ(conn.exec(QStringLiteral("SELECT 41 + 1")).text(0, 0), QStringLiteral("42"));
    EXPECT_EQ(conn.exec_batch({insert("B", Value(2))})[0].text(0, 0), QStringLiteral("4"));
    conn.exec(QStringLiteral("DELETE FROM t"));
  }
}

// A statement planned for any values runs on one plan, made once, where a kept statement is
// planned for each run's values at first; the setting that asks for it is the caller's again after.
TEST_F(Batch, AStatementPlannedForAnyValuesRunsOnOnePlanAndGivesTheSettingBack)
{
  conn.exec_batch({insert("A", Value(1)), insert("B", Value(2))});
  const QString any = QStringLiteral("SELECT count(*) FROM t WHERE code <= $1");
  const QString each = QStringLiteral("SELECT count(*) FROM t WHERE code >= $1");
  const auto plans = [&](const QString& text) {
    const db::Result r = conn.exec(
      QStringLiteral("SELECT generic_plans || '/' || custom_plans FROM pg_prepared_statements WHERE statement = $1"),
      {Value(text)});
    return r.rows() == 1 ? r.text(0, 0) : QStringLiteral("not kept");
  };
  // Each turn adds a code after the one it asks about: the answers are the batch's own.
  const struct {
    const char* code;
    const char* added;
    int at_most, at_least;
  } turns[] = {{"A", "Ax", 1, 2}, {"B", "Bx", 3, 1}, {"C", "Cx", 4, 0}};
  for (const auto& turn : turns) {
    const std::vector<db::Result> r = conn.exec_batch(
      {{any, {Value(turn.code)}, {}, false, true}, {each, {Value(turn.code)}}, insert(turn.added, Value(0))});
    ASSERT_EQ(r.size(), 3U);
    EXPECT_EQ(r[0].value(0, 0).toInt(), turn.at_most) << turn.code;
    EXPECT_EQ(r[1].value(0, 0).toInt(), turn.at_least) << turn.code;
    EXPECT_EQ(r[2].text(0, 0), QStringLiteral("0")) << turn.code;
  }
  EXPECT_EQ(plans(any), QStringLiteral("3/0"));
  EXPECT_EQ(plans(each), QStringLiteral("0/3"));
  EXPECT_EQ(conn.exec(QStringLiteral("SHOW plan_cache_mode")).text(0, 0), QStringLiteral("auto"));
  {
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("SET LOCAL plan_cache_mode = force_custom_plan"));
    const std::vector<db::Result> r = conn.exec_batch({{any, {Value("B")}, {}, false, true}});
    EXPECT_EQ(r.front().value(0, 0).toInt(), 3); // A, Ax and B
    EXPECT_EQ(plans(any), QStringLiteral("4/0"));
    EXPECT_EQ(conn.exec(QStringLiteral("SHOW plan_cache_mode")).text(0, 0), QStringLiteral("force_custom_plan"));
  }
  // A failure names the statement itself, and the transaction's end takes the setting with it.
  try {
    conn.exec_batch({insert("D", Value(1)), {QStringLiteral("SELECT count(*) FROM missing WHERE code = $1"), {Value("A")}, {}, false, true}});
    FAIL() << "a missing table was read";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.statement_index(), 1);
    EXPECT_EQ(e.sqlstate(), QStringLiteral("42P01"));
  }
  EXPECT_EQ(conn.exec(QStringLiteral("SHOW plan_cache_mode")).text(0, 0), QStringLiteral("auto"));
  EXPECT_FALSE(rows().contains(QStringLiteral("D=1")));
}

// The server ends the session in the middle of a batch (as when it is stopped), with statements
// still queued behind the one it was running, inside a transaction or not: the batch fails as a lost
// connection, and every batch and statement the connection is asked for next is told the same,
// never refused for a pipeline a batch left behind; opened again, it works as before.
TEST_F(Batch, ASessionTheServerEndsMidBatchLeavesNoPipelineBehind)
{
  const db::Statement end_session{QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"), {}};
  for (const bool in_transaction : {false, true}) {
    SCOPED_TRACE(in_transaction ? "inside a transaction" : "on its own");
    {
      std::optional<db::Transaction> tx;
      if (in_transaction)
        tx.emplace(conn);
      try {
        conn.exec_batch({insert("A", Value(1)), end_session, insert("B", Value(2)), insert("C", Value(3))});
        FAIL() << "the batch outlived its session";
      } catch (const db::Error& e) {
        EXPECT_TRUE(e.connection_lost()) << e.message().toStdString();
      }
    }
    EXPECT_FALSE(conn.is_open());
    EXPECT_FALSE(conn.in_transaction());
    const std::function<void()> batch = [&] { conn.exec_batch({insert("D", Value(4))}); };
    const std::function<void()> statement = [&] { conn.exec(QStringLiteral("SELECT 1")); };
    for (const std::function<void()>& next : {batch, statement, batch, statement}) {
      try {
        next();
        FAIL() << "a lost connection answered";
      } catch (const db::Error& e) {
        EXPECT_TRUE(e.connection_lost()) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QLatin1String("pipeline"))) << e.message().toStdString();
      }
    }
    EXPECT_TRUE(rows().isEmpty());
    conn.reopen();
    EXPECT_EQ(conn.exec_batch({insert("E", Value(5))})[0].text(0, 0), QStringLiteral("10"));
    conn.exec(QStringLiteral("DELETE FROM t"));
  }
}

TEST_F(Batch, AFailureTheTestHookRaisesNamesItsStatementAndSendsNothing)
{
  conn.set_fault_hook([](const QString& sql) {
    if (sql.contains(QLatin1String("UPDATE")))
      throw db::Error(QStringLiteral("40001"), QStringLiteral("could not serialize access"), sql);
  });
  try {
    conn.exec_batch({insert("A", Value(1)), {QStringLiteral("UPDATE t SET amount = 0"), {}}});
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_EQ(e.statement_index(), 1);
  }
  conn.set_fault_hook({});
  EXPECT_TRUE(rows().isEmpty());
}

// The statements run in the order sent, one result each, read at the end in one round trip, on
// their own (a transaction of their own) and inside the caller's transaction (its work).
TEST_F(Batch, AStreamRunsItsStatementsInOrderAndReadsOneResultEach)
{
  for (const bool in_transaction : {false, true}) {
    SCOPED_TRACE(in_transaction ? "inside a transaction" : "on its own");
    conn.exec(QStringLiteral("DELETE FROM t"));
    std::optional<db::Transaction> tx;
    if (in_transaction)
      tx.emplace(conn);
    const long long trips = conn.round_trips();
    db::StatementStream stream(conn);
    stream.send(insert("A", Value(1)));
    stream.send({QStringLiteral("UPDATE t SET amount = amount + 10"), {}});
    stream.send(insert("B", Value(2)));
    stream.send({QStringLiteral("SELECT string_agg(code || '=' || amount, ',' ORDER BY code) FROM t"), {}});
    const std::vector<db::Result> r = stream.finish();
    EXPECT_EQ(conn.round_trips() - trips, 1);
    ASSERT_EQ(r.size(), 4U);
    EXPECT_EQ(r[0].text(0, 0), QStringLiteral("2"));
    EXPECT_EQ(r[1].affected_rows(), 1);
    EXPECT_EQ(r[2].text(0, 0), QStringLiteral("4"));
    EXPECT_EQ(r[3].text(0, 0), QStringLiteral("A=11,B=2"));
    if (tx) {
      EXPECT_TRUE(rows().isEmpty()) << "committed before the caller's transaction";
      tx->commit();
    }
    EXPECT_EQ(rows(), (QStringList{"A=11", "B=2"}));
  }
}

// The server works on what was sent before the stream is finished: a statement that waits for a
// lock another session holds is seen waiting while the program has not yet asked for any result.
TEST_F(Batch, AStreamsStatementsRunBeforeTheirResultsAreAskedFor)
{
  db::Connection holder = db.connect();
  holder.exec(QStringLiteral("SELECT pg_advisory_lock(93)"));
  db::StatementStream stream(conn);
  stream.send({QStringLiteral("SELECT pg_advisory_xact_lock(93)"), {}});
  for (int i = 1; i < 16; ++i)
    stream.send(insert(QStringLiteral("R%1").arg(i), Value(i)));
  EXPECT_TRUE(poll_until([&] { return waiting_locks(holder, QStringLiteral("advisory")) == 1; }));
  holder.exec(QStringLiteral("SELECT pg_advisory_unlock(93)"));
  EXPECT_EQ(stream.finish().size(), 16U);
  EXPECT_EQ(rows().size(), 15);
}

// A statement that fails is thrown with its number once the stream is finished, and nothing of the
// stream is kept: on its own nothing is committed; inside a transaction the caller's work stays
// and the transaction goes on. So too a stream given up before its end, and a statement the test
// hook refuses as it is sent.
TEST_F(Batch, AStreamsFailureNamesItsStatementAndKeepsNothingOfTheStream)
{
  const struct {
    const char* label;
    bool in_transaction;
    int failing; // the statement thrown, -1 for a stream given up
  } cases[] = {
    {"a second A, on its own", false, 2},
    {"a second A, inside a transaction", true, 2},
    {"given up, on its own", false, -1},
    {"given up, inside a transaction", true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    conn.exec(QStringLiteral("DELETE FROM t"));
    {
      std::optional<db::Transaction> tx;
      if (c.in_transaction) {
        tx.emplace(conn);
        conn.exec_batch({insert("K", Value(0))});
      }
      try {
        db::StatementStream stream(conn);
        stream.send(insert("A", Value(1)));
        stream.send(insert("B", Value(2)));
        if (c.failing < 0)
          throw std::runtime_error("given up");
        stream.send(insert("A", Value(3)));
        stream.send(insert("C", Value(4)));
        stream.finish();
        ADD_FAILURE() << "a second A was accepted";
      } catch (const db::Error& e) {
        EXPECT_EQ(e.sqlstate(), QStringLiteral("23505"));
        EXPECT_EQ(e.statement_index(), c.failing);
        EXPECT_FALSE(e.connection_lost());
      } catch (const std::runtime_error&) {
        EXPECT_LT(c.failing, 0);
      }
      if (tx) {
        EXPECT_FALSE(conn.transaction_failed());
        conn.exec_batch({insert("L", Value(0))});
        tx->commit();
      }
    }
    EXPECT_EQ(rows(), c.in_transaction ? (QStringList{"K=0", "L=0"}) : QStringList());
    EXPECT_FALSE(conn.in_transaction());
  }

  conn.exec(QStringLiteral("DELETE FROM t"));
  conn.set_fault_hook([](const QString& sql) {
    if (sql.contains(QLatin1String("UPDATE")))
      throw db::Error(QStringLiteral("40001"), QStringLiteral("could not serialize access"), sql);
  });
  try {
    db::StatementStream stream(conn);
    stream.send(insert("A", Value(1)));
    stream.send({QStringLiteral("UPDATE t SET amount = 0"), {}});
    FAIL() << "the hook's failure was not thrown";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.statement_index(), 1);
  }
  conn.set_fault_hook({});
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT 41 + 1")).text(0, 0), QStringLiteral("42"));
}

// While a stream's statements are out the connection runs nothing else: the answer would be read
// as theirs. Once it is finished the connection is as before.
TEST_F(Batch, NothingElseRunsOnTheConnectionWhileAStreamIsOpen)
{
  db::StatementStream stream(conn);
  stream.send(insert("A", Value(1)));
  EXPECT_THROW(conn.exec(QStringLiteral("SELECT 1")), std::logic_error);
  EXPECT_THROW(conn.exec_batch({insert("B", Value(2))}), std::logic_error);
  EXPECT_EQ(stream.finish().size(), 1U);
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT 41 + 1")).text(0, 0), QStringLiteral("42"));
  EXPECT_EQ(rows(), QStringList{"A=1"});
}

// The server ends the session while statements are still being sent, inside a transaction or not:
// the stream fails as a lost connection, what follows is told the same, and nothing is kept.
TEST_F(Batch, AStreamWhoseSessionTheServerEndsIsReportedAsLost)
{
  for (const bool in_transaction : {false, true}) {
    SCOPED_TRACE(in_transaction ? "inside a transaction" : "on its own");
    {
      std::optional<db::Transaction> tx;
      if (in_transaction)
        tx.emplace(conn);
      try {
        db::StatementStream stream(conn);
        stream.send(insert("A", Value(1)));
        stream.send({QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"), {}});
        for (int i = 0; i < 40; ++i)
          stream.send(insert(QStringLiteral("B%1").arg(i), Value(i)));
        stream.finish();
        FAIL() << "the stream outlived its session";
      } catch (const db::Error& e) {
        EXPECT_TRUE(e.connection_lost()) << e.message().toStdString();
      }
    }
    EXPECT_FALSE(conn.is_open());
    try {
      conn.exec(QStringLiteral("SELECT 1"));
      FAIL() << "a lost connection answered";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.connection_lost()) << e.message().toStdString();
    }
    EXPECT_TRUE(rows().isEmpty());
    conn.reopen();
  }
}

// A transaction the server has failed (a statement refused, the caller going on) is never
// reported committed: its commit is refused, however it is asked for, nothing of it is kept, and it
// stays open for its rollback. One that a failed commit ended cannot be committed afterwards.
TEST_F(Batch, ATransactionTheServerFailedIsNeverReportedCommitted)
{
  conn.exec(QStringLiteral("CREATE TABLE u (code int UNIQUE DEFERRABLE INITIALLY DEFERRED)"));
  const auto refuse_a_statement = [&] {
    try {
      conn.exec(QStringLiteral("INSERT INTO t VALUES ('A', 2)"));
      ADD_FAILURE() << "a second A was taken";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QStringLiteral("23505"));
    }
  };
  const struct {
    const char* label;
    bool nested;
    std::function<void(db::Transaction&)> before; // what the caller did and went on after
    std::function<void(db::Transaction&)> commit;
    bool open_after; // the transaction, once its commit was refused
  } cases[] = {
    {"its commit", false, [&](db::Transaction&) { refuse_a_statement(); }, [](db::Transaction& tx) { tx.commit(); },
     true},
    {"a savepoint's commit", true, [&](db::Transaction&) { refuse_a_statement(); },
     [](db::Transaction& tx) { tx.commit(); }, true},
    {"a last batch that commits it", false, [&](db::Transaction&) { refuse_a_statement(); },
     [&](db::Transaction& tx) { db::exec_batch_in_savepoint(conn, {insert("C", Value(3))}, &tx); }, true},
    {"its commit after a commit that failed", false,
     [&](db::Transaction& tx) {
       EXPECT_THROW(db::exec_batch_in_savepoint(conn, {{QStringLiteral("INSERT INTO u VALUES (1), (1)"), {}}}, &tx),
                    db::Error);
     },
     [](db::Transaction& tx) { tx.commit(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    conn.exec(QStringLiteral("DELETE FROM t"));
    {
      std::optional<db::Transaction> outer;
      if (c.nested)
        outer.emplace(conn);
      db::Transaction tx(conn);
      conn.exec(QStringLiteral("INSERT INTO t VALUES ('A', 1)"));
      c.before(tx);
      try {
        c.commit(tx);
        ADD_FAILURE() << "reported committed";
      } catch (const db::Error& e) {
        EXPECT_EQ(e.sqlstate(), QStringLiteral("25P02")) << e.message().toStdString();
      }
      EXPECT_EQ(tx.open(), c.open_after);
    }
    EXPECT_FALSE(conn.in_transaction());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(conn.exec_batch({insert("Z", Value(1))})[0].text(0, 0), QStringLiteral("2")) << "the connection goes on";
  }
}

// Transactions queued one behind another run on the server before their results are asked for,
// each committed at its end when every statement of it succeeded and rolled back otherwise, its
// failure naming its own statement: a failure on the server, at the unit's end (a deferred check),
// or before it was sent (the test hook, a value that cannot be bound). Every unit after a failed
// one runs as if it were alone.
TEST_F(Batch, QueuedTransactionsEachCommitOrRollBackAtTheirOwnEnd)
{
  conn.exec(QStringLiteral("CREATE TABLE u (code int UNIQUE DEFERRABLE INITIALLY DEFERRED)"));
  conn.set_fault_hook([](const QString& sql) {
    if (sql.startsWith(QLatin1String("UPDATE")))
      throw db::Error(QStringLiteral("40001"), QStringLiteral("could not serialize access"), sql);
  });
  const db::Statement seen{QStringLiteral("SELECT string_agg(code, ',' ORDER BY code) FROM t"), {}};
  const struct {
    const char* label;
    std::vector<db::Statement> unit;
    const char* failure; // its SQLSTATE, or null when it commits
    int failing;         // its statement thrown, -1 for none of them
    const char* seen;    // by its last statement, when it commits
  } units[] = {
    {"commits", {insert("A", Value(1)), seen}, nullptr, 0, "A"},
    {"a statement refused", {insert("B", Value(2)), insert("A", Value(3)), seen}, "23505", 1, nullptr},
    {"the next as if alone", {insert("C", Value(3)), seen}, nullptr, 0, "A,C"},
    {"refused at its end",
     {insert("D", Value(4)), {QStringLiteral("INSERT INTO u VALUES (1), (1)"), {}}},
     "23505",
     -1,
     nullptr},
    {"refused by the hook", {insert("E", Value(5)), {QStringLiteral("UPDATE t SET amount = 0"), {}}}, "40001", 1, nullptr},
    {"a value refused", {insert("F", Value(6)), insert("G", Value(QString::fromUtf8("G\0G", 3)))}, "22021", 1, nullptr},
    {"the last", {insert("H", Value(8)), seen}, nullptr, 0, "A,C,H"},
  };
  db::TransactionQueue queue(conn);
  std::vector<size_t> sent;
  for (const auto& u : units)
    sent.push_back(queue.send(u.unit));
  EXPECT_EQ(queue.in_flight(), std::size(units));
  EXPECT_TRUE(poll_until([&] { return rows().contains(QStringLiteral("H=8")); }))
    << "the server did not run the units before their results were asked for";
  for (size_t i = 0; i < std::size(units); ++i) {
    SCOPED_TRACE(units[i].label);
    try {
      const std::vector<db::Result> r = queue.take(sent[i]);
      EXPECT_FALSE(units[i].failure) << "not refused";
      ASSERT_EQ(r.size(), units[i].unit.size());
      EXPECT_EQ(r.back().text(0, 0), QString::fromLatin1(units[i].seen));
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QString::fromLatin1(units[i].failure)) << e.message().toStdString();
      EXPECT_EQ(e.statement_index(), units[i].failing);
    }
  }
  EXPECT_EQ(queue.in_flight(), 0U);
  EXPECT_EQ(rows(), (QStringList{"A=1", "C=3", "H=8"}));
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM u")).value(0, 0).toInt(), 0);
  queue.settle();
  EXPECT_FALSE(conn.in_transaction());
  EXPECT_EQ(conn.exec_batch({insert("Z", Value(1))})[0].text(0, 0), QStringLiteral("2")) << "the connection goes on";
}

// A statement whose text is first sent in a unit that fails before the server prepared it is
// still run by the units after it, sent while that unit's fate was unknown or after it.
TEST_F(Batch, ATextFirstSentInAUnitThatFailsRunsInTheUnitsAfterIt)
{
  conn.exec_batch({insert("A", Value(1))});
  const db::Statement doubled{QStringLiteral("SELECT $1::int * 2 AS doubled"), {Value(21)}};
  db::TransactionQueue queue(conn);
  const size_t failing = queue.send({insert("A", Value(2)), doubled});
  const size_t behind = queue.send({doubled, doubled});
  EXPECT_THROW(queue.take(failing), db::Error);
  const size_t after = queue.send({doubled});
  EXPECT_EQ(queue.take(behind).at(1).text(0, 0), QStringLiteral("42"));
  EXPECT_EQ(queue.take(after).at(0).text(0, 0), QStringLiteral("42"));
}

// The server goes while a unit waits for a lock another session holds, the unit before it
// committed: that one is reported committed, as the server did, and the one that waited as lost;
// so is every unit sent after the loss, and the connection is known lost.
TEST_F(Batch, AUnitBeforeTheServerWentIsReportedAsTheServerEndedIt)
{
  db::Connection holder = db.connect();
  holder.exec(QStringLiteral("SELECT pg_advisory_lock(93)"));
  const Value session = conn.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
  db::TransactionQueue queue(conn);
  const size_t first = queue.send({insert("A", Value(1))});
  const size_t waiting = queue.send({{QStringLiteral("SELECT pg_advisory_xact_lock(93)"), {}}, insert("B", Value(2))});
  ASSERT_TRUE(poll_until([&] { return waiting_locks(holder, QStringLiteral("advisory")) == 1; }));
  holder.exec(QStringLiteral("SELECT pg_terminate_backend($1)"), {session});
  EXPECT_EQ(queue.take(first).at(0).text(0, 0), QStringLiteral("2"));
  for (const size_t unit : {waiting, queue.send({insert("C", Value(3))})}) {
    try {
      queue.take(unit);
      ADD_FAILURE() << "unit " << unit << " outlived its session";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.connection_lost()) << e.message().toStdString();
    }
  }
  EXPECT_FALSE(conn.is_open());
  EXPECT_EQ(rows(), QStringList{"A=1"});
  conn.reopen();
  EXPECT_EQ(conn.exec_batch({insert("D", Value(4))})[0].text(0, 0), QStringLiteral("8"));
}

// A work that fails with units in flight lets go of its queue as it unwinds, whatever it made
// before or after the queue: what the server did with each unit stands, and the connection is left
// as it was found, out of pipeline mode and of any transaction.
TEST_F(Batch, AWorkThatFailsWithUnitsInFlightLeavesTheConnectionAsItFoundIt)
{
  try {
    db::Statement before = insert("A", Value(1));
    db::TransactionQueue queue(conn);
    queue.send({before});
    queue.send({insert("B", Value(2)), insert("A", Value(3))});
    std::vector<db::Statement> after{insert("C", Value(3))};
    queue.send(after);
    throw std::runtime_error("the work failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(conn.in_transaction());
  EXPECT_EQ(rows(), (QStringList{"A=1", "C=3"}));
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT 41 + 1")).text(0, 0), QStringLiteral("42"));
}

} // namespace

// The server reads a bound text up to its end mark, so "AB\0CD" would be kept as "AB" without a
// word. Wherever a text is bound it is refused in plain words instead, and nothing is written.
TEST_F(Batch, ATextHoldingANulIsRefusedAndNothingIsWritten)
{
  const Value with_nul(QString::fromUtf8("AB\0CD", 5));
  db::Statement each_run{QStringLiteral("INSERT INTO t (code) VALUES ($1)"), {with_nul}};
  each_run.planned_each_run = true;
  const struct {
    const char* label;
    std::function<void()> writes;
    int statement; // -1: not in a batch
  } cases[] = {
    {"a single statement", [&] { conn.exec(QStringLiteral("INSERT INTO t (code) VALUES ($1)"), {with_nul}); }, -1},
    {"a kept statement of a batch",
     [&] {
       conn.exec_batch(
         {insert("A", Value(1)), insert("B", Value(2)), {insert("C", Value(3)).text, {with_nul, Value(3)}}});
     },
     2},
    {"a statement of a batch planned for its values",
     [&] {
       conn.exec_batch({insert("A", Value(1)), each_run});
     },
     1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.writes();
      ADD_FAILURE() << "the text was taken";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QStringLiteral("22021"));
      EXPECT_EQ(e.message(), QStringLiteral("A text holds a NUL character (code 0) after \"AB\", which the database "
                                            "cannot keep. Nothing was saved: remove the character and try again."));
      EXPECT_EQ(e.statement_index(), c.statement);
    }
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(conn.in_transaction());
    EXPECT_EQ(conn.exec_batch({insert("Z", Value(1))})[0].text(0, 0), QStringLiteral("2")) << "the connection goes on";
    conn.exec(QStringLiteral("DELETE FROM t"));
  }
}
