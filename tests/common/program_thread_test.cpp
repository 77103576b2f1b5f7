// While the program's thread runs a window's handler, the connection it uses reads only, whatever a
// statement's text, with a short lock wait of its own; and no event loop turns while a transaction
// is open on it. Each is a fault of the program. A tool's work on its own thread, and a test's own
// steps, are not refused.
#include "common/another_workstation.h"
#include "common/error_report.h"
#include "common/windows/busy_wait.h"

#include "db/lock_waits.h"
#include "support/connected_context.h"
#include "support/lock_held_elsewhere.h"
#include "support/strict_program_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The members depend on their order: conn refers into c, so c has to be declared first. The
// constructor's body runs when all three exist, so the tables are made with the strict rule
// already in place.
class ProgramThread : public ::testing::Test {
public:
  ProgramThread()
  {
    // The session's own lock wait, longer than the program's thread's.
    c.shorten_lock_wait(QStringLiteral("20s"));
    make_objects();
  }

  // The test's own tables, made afresh (outside any event, as a test's own steps are).
  void make_objects()
  {
    // CASCADE takes the view away with its table, so the script works whatever the previous case
    // left behind. The function writes row 2 from inside a plain SELECT, a write that the calling
    // statement's text does not show.
    conn.exec_script(QStringLiteral("DROP TABLE IF EXISTS thread_rows CASCADE; DROP SEQUENCE IF EXISTS thread_numbers; "
                                    "CREATE TABLE thread_rows (id int PRIMARY KEY, v text); "
                                    "INSERT INTO thread_rows VALUES (1, 'one'), (2, 'two'); "
                                    "CREATE VIEW thread_view AS SELECT id FROM thread_rows; "
                                    "CREATE SEQUENCE thread_numbers; "
                                    "CREATE OR REPLACE FUNCTION thread_write() RETURNS int LANGUAGE plpgsql AS "
                                    "$$BEGIN UPDATE thread_rows SET v = 'written' WHERE id = 2; RETURN 1; END$$"));
  }

  // What the database holds of them: rows, columns, the view, the sequence's next number.
  QString held()
  {
    // One text for the whole state, easy to compare before and after. Fresh objects give
    // "1=one,2=two / 2 columns / 1 view / 1". Reading the sequence as a table draws no number;
    // after one nextval the last part would be 2.
    return conn
      .exec(QStringLiteral(
        "SELECT (SELECT string_agg(id || '=' || v, ',' ORDER BY id) FROM thread_rows) || ' / ' "
        "|| (SELECT count(*) FROM information_schema.columns WHERE table_name = 'thread_rows') || ' columns / ' "
        "|| (SELECT count(*) FROM information_schema.views WHERE table_name = 'thread_view') || ' view / ' "
        "|| (SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM thread_numbers)"))
      .text(0, 0);
  }

  // Runs `handler` as the user's click on a button runs it.
  void click(const std::function<void()>& handler)
  {
    // A real button, so that the handler runs inside Qt's delivery of a mouse event. The signal is
    // connected directly, so click returns after the handler has finished and its results can be
    // read at once.
    QPushButton button(QStringLiteral("Go"));
    QObject::connect(&button, &QPushButton::clicked, handler);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
  }

  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  StrictProgramThread strict;
};

using Statements = void (*)(db::Connection&);

void run(db::Connection& on, const char* sql)
{
  on.exec(QString::fromLatin1(sql));
}

} // namespace

// Each case runs twice: in a click handler, where the database must refuse it and one fault must
// be noted, and then through run_tool, where it must succeed without a further fault.
TEST_F(ProgramThread, AHandlerThatWritesIsRefusedWhateverTheStatementsTextAndAToolsWorkIsNot)
{
  const struct {
    const char* label;
    // A plain function taking the connection, so that the same work can run on the program's
    // connection and on the tool's own.
    Statements statements;
    const char* named; // in the fault
    bool row_held_elsewhere = false;
  } cases[] = {
    {"a plain UPDATE of a row another workstation holds",
     [](db::Connection& on) { run(on, "UPDATE thread_rows SET v = 'new' WHERE id = 1"); }, "UPDATE thread_rows", true},
    {"a DELETE", [](db::Connection& on) { run(on, "DELETE FROM thread_rows WHERE id = 2"); }, "DELETE FROM"},
    {"an INSERT ... ON CONFLICT",
     [](db::Connection& on) {
       // Row 1 exists, so this insert would turn into an update.
       run(on, "INSERT INTO thread_rows VALUES (1, 'new') ON CONFLICT (id) DO UPDATE SET v = excluded.v");
     },
     "ON CONFLICT"},
    {"a change of a table's layout", [](db::Connection& on) { run(on, "ALTER TABLE thread_rows ADD COLUMN w int"); },
     "ALTER TABLE"},
    {"a view dropped", [](db::Connection& on) { run(on, "DROP VIEW thread_view"); }, "DROP VIEW"},
    {"a write in a function a SELECT calls", [](db::Connection& on) { run(on, "SELECT thread_write()"); },
     "thread_write"},
    {"a number drawn", [](db::Connection& on) { run(on, "SELECT nextval('thread_numbers')"); }, "nextval"},
    {"a row locked without waiting",
     [](db::Connection& on) { run(on, "SELECT v FROM thread_rows WHERE id = 1 FOR UPDATE NOWAIT"); }, "NOWAIT"},
    {"a write in a batch",
     [](db::Connection& on) {
       // The read in front is allowed; the fault has to name the second statement of the batch.
       on.exec_batch({{QStringLiteral("SELECT 1"), {}},
                      {QStringLiteral("UPDATE thread_rows SET v = $1 WHERE id = 2"), {Value(QStringLiteral("new"))}}});
     },
     "UPDATE thread_rows"},
    {"a write in a stream of a transaction",
     [](db::Connection& on) {
       // The batch is given the open transaction, so this covers writes that are sent as part of
       // it.
       db::Transaction tx(on);
       db::exec_batch_in_savepoint(on, {{QStringLiteral("DELETE FROM thread_rows WHERE id = 1"), {}}}, &tx);
     },
     "DELETE FROM"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    // The tool's run in the previous case really changed the objects, for instance dropped the
    // view or added a column, so they are made anew.
    make_objects();
    const QString before = held();
    StrictProgramThread::clear();
    // Optional, because just one case needs the lock and because it has to be released at a chosen
    // moment.
    std::optional<LockHeldElsewhere> holder;
    if (k.row_held_elsewhere)
      holder.emplace(c.database, QStringLiteral("SELECT 1 FROM thread_rows WHERE id = 1 FOR UPDATE NOWAIT"),
                     QList<Value>{});
    // This text stays if the statement goes through, so a missing refusal shows up plainly in the
    // comparison below.
    QString refused = QStringLiteral("not refused");
    click([&] {
      // Caught inside the handler, since Qt does not support exceptions passing through its event
      // delivery.
      try {
        k.statements(conn);
      } catch (const db::Error& e) {
        refused = e.sqlstate();
      }
    });
    // 25006 is PostgreSQL's code for a write in a read-only transaction: the refusal comes from
    // the database, not from a reading of the statement's text.
    EXPECT_EQ(refused, QStringLiteral("25006")) << "in a handler";
    // Stops the test when the count is wrong, since the next check reads element 0.
    ASSERT_EQ(StrictProgramThread::faults().size(), 1) << StrictProgramThread::faults().join(u'\n').toStdString();
    EXPECT_TRUE(StrictProgramThread::faults()[0].contains(QLatin1String(k.named)))
      << StrictProgramThread::faults()[0].toStdString();
    // A plain read is not held up by the other session's row lock, so this works while the holder
    // is still there.
    EXPECT_EQ(held(), before) << "nothing was changed";
    if (holder) {
      // The read-only refusal has to come before the row lock is tried; otherwise the window would
      // hang for as long as the other workstation keeps the row.
      EXPECT_FALSE(holder->waited_for()) << "the program's thread waited for the row";
    }

    // The same work through run_tool, on a thread and a connection of its own, is done (waiting for
    // the row another workstation holds, until it lets go).
    std::optional<bool> done;
    click([&] {
      done = run_tool(
        c.ctx, QStringLiteral("Testing"), QStringLiteral("busy"),
        [](AppContext& own, const Statements& statements) {
          statements(own.CS_BRIMVALETTA);
          return true;
        },
        k.statements);
    });
    EXPECT_EQ(done, true) << "in a tool's work";
    if (holder) {
      // Proves that the row really was locked, and so that the handler's quick refusal above was
      // not due to a free row.
      EXPECT_TRUE(holder->waited_for());
    }
    // Still the one fault from the handler: the tool's run added none.
    EXPECT_EQ(StrictProgramThread::faults().size(), 1) << StrictProgramThread::faults().join(u'\n').toStdString();
    // Let go before the next case drops the table, which a lock still held on it would block.
    holder.reset();
  }
  // The test's own steps write outside any event.
  EXPECT_NO_THROW(conn.exec(QStringLiteral("UPDATE thread_rows SET v = 'mine' WHERE id = 1")));
  // The list was cleared at the start of each case, so the one fault left is the last case's.
  EXPECT_EQ(StrictProgramThread::faults().size(), 1);
}

TEST_F(ProgramThread, AHandlerReadsWithAShortLockWaitAtNoCostOfItsOwn)
{
  // Both settings in one text, such as "1s on": the lock wait, then whether the transaction is
  // read-only.
  const auto settings = [this] {
    return conn
      .exec(QStringLiteral("SELECT current_setting('lock_timeout') || ' ' || "
                           "current_setting('transaction_read_only')"))
      .text(0, 0);
  };
  QString in_handler;
  QString read;
  long long trips = 0;
  click([&] {
    // Asked before the count starts, so that this query is not among the five trips.
    in_handler = settings();
    // The count would show it if the shorter wait or the read-only mode were set by statements of
    // their own: one read, one batch and three trips for the transaction make 5.
    const long long before = conn.round_trips();
    read = conn.exec(QStringLiteral("SELECT v FROM thread_rows WHERE id = 1")).text(0, 0);
    conn.exec_batch({{QStringLiteral("SELECT count(*) FROM thread_rows"), {}}});
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("SELECT v FROM thread_rows WHERE id = 2"));
    tx.commit();
    trips = conn.round_trips() - before;
  });
  EXPECT_EQ(in_handler, QStringLiteral("1s on"));
  EXPECT_EQ(read, QStringLiteral("one"));
  EXPECT_EQ(trips, 5) << "a read, a batch, a transaction's begin, read and commit: nothing more";
  // Outside the event the session is as it was opened, and so is a tool's.
  EXPECT_EQ(settings(), QStringLiteral("20s off"));
  std::optional<QString> in_tool;
  click([&] {
    // The query is written out again because the settings lambda above reads the program's
    // connection, and the tool has to be asked on its own.
    in_tool = run_tool(c.ctx, QStringLiteral("Testing"), QStringLiteral("busy"), [](AppContext& own) {
      return own.CS_BRIMVALETTA
        .exec(QStringLiteral("SELECT current_setting('lock_timeout') || ' ' || "
                             "current_setting('transaction_read_only')"))
        .text(0, 0);
    });
  });
  EXPECT_EQ(in_tool, QStringLiteral("20s off"));
  EXPECT_TRUE(StrictProgramThread::faults().isEmpty()) << StrictProgramThread::faults().join(u'\n').toStdString();
}

TEST_F(ProgramThread, AReadKeptOutByAnotherWorkstationsChangeOfLayoutIsToldInWords)
{
  // Another workstation changes the table's layout and has not finished: its lock is held past the
  // program's wait.
  const LockHeldElsewhere layout(c.database, QStringLiteral("LOCK TABLE thread_rows IN ACCESS EXCLUSIVE MODE NOWAIT"),
                                 {}, LockHeldElsewhere::Holds::PastTheWait);
  // Stays empty if the read gets through, which the check for the code then reports.
  std::optional<QString> refused;
  click([&] {
    try {
      // Even a plain SELECT needs a shared lock on the table, and ACCESS EXCLUSIVE conflicts with
      // that one too, so this read has to wait.
      conn.exec(QStringLiteral("SELECT count(*) FROM thread_rows"));
    } catch (const db::Error& e) {
      refused = e.sqlstate();
      ERROR_HANDLER(c.ctx, QStringLiteral("Rows.Read"), nullptr, QStringLiteral("working in \"Rows\""));
    }
  });
  // 55P03 is PostgreSQL's code for a lock that was not available, given here when the short wait
  // runs out.
  EXPECT_EQ(refused, QStringLiteral("55P03"));
  // One message, with the activity passed to ERROR_HANDLER worked into it.
  EXPECT_EQ(c.ui->texts(), QStringList{kept_out_message(QStringLiteral("working in \"Rows\""))});
  // A read that gave up waiting is an ordinary event between workstations, not a fault of the
  // program.
  EXPECT_TRUE(StrictProgramThread::faults().isEmpty()) << StrictProgramThread::faults().join(u'\n').toStdString();
}

TEST_F(ProgramThread, NoEventLoopTurnsWhileAHandlersTransactionIsOpen)
{
  using Turn = std::function<void(ProgramThread&)>;
  const struct {
    const char* label;
    Turn turn;
    // Whether the step turns an event loop or delivers queued events, and so must be noted as a
    // fault while a transaction is open.
    bool loops;
  } cases[] = {
    {"a nested event loop",
     [](ProgramThread&) {
       QEventLoop loop;
       // The timer ends the loop on its first turn, so the case cannot hang.
       QTimer::singleShot(0, &loop, &QEventLoop::quit);
       loop.exec();
     },
     true},
    {"events processed", [](ProgramThread&) { QCoreApplication::processEvents(); }, true},
    {"a queued call sent on",
     [](ProgramThread&) {
       // Puts something in the queue for sendPostedEvents to deliver.
       QMetaObject::invokeMethod(
         QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
       QCoreApplication::sendPostedEvents();
     },
     true},
    {"a question asked",
     [](ProgramThread& t) { t.c.ui->message_box(QStringLiteral("Go on?"), msgbox::YesNo, QString()); }, true},
    {"a tool run",
     [](ProgramThread& t) {
       (void)run_tool(t.c.ctx, QStringLiteral("Testing"), QStringLiteral("busy"), [](AppContext&) { return 1; });
     },
     true},
    {"a field shown, filled and focused (events the handler's own calls send)",
     [](ProgramThread&) {
       // These calls send their events straight to the field without turning a loop, so a handler
       // may use them with a transaction open.
       QLineEdit field;
       field.show();
       field.setText(QStringLiteral("text"));
       field.setFocus();
       field.resize(200, 30);
       field.repaint();
     },
     false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    StrictProgramThread::clear();
    click([&] {
      // Open while k.turn runs and ended without a commit when the handler returns.
      db::Transaction tx(conn);
      conn.exec(QStringLiteral("SELECT v FROM thread_rows WHERE id = 1"));
      k.turn(*this);
    });
    // Exactly one fault even where a step processes several events, and none for the field case.
    ASSERT_EQ(StrictProgramThread::faults().size(), k.loops ? 1 : 0)
      << StrictProgramThread::faults().join(u'\n').toStdString();
    if (k.loops) {
      EXPECT_TRUE(StrictProgramThread::faults()[0].contains(QLatin1String("transaction was open")))
        << StrictProgramThread::faults()[0].toStdString();
    }
    // Once the transaction has ended, the handler may do so.
    StrictProgramThread::clear();
    click([&] {
      {
        // The inner block ends the transaction before k.turn is called, the order that a handler
        // has to keep: commit first, then ask the user or run a tool.
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("SELECT v FROM thread_rows WHERE id = 1"));
        tx.commit();
      }
      k.turn(*this);
    });
    EXPECT_TRUE(StrictProgramThread::faults().isEmpty()) << StrictProgramThread::faults().join(u'\n').toStdString();
  }
}
