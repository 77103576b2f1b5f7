// The program's thread never waits for another workstation's lock while it runs a window's
// handler: such a statement is refused as a fault of the program, in this test program as in the
// program itself. A tool's work on its own thread, and a test's own steps, may wait.
#include "common/windows/busy_wait.h"

#include "db/advisory_locks.h"
#include "db/lock_waits.h"
#include "db/program_thread.h"
#include "support/connected_context.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Runs `fn` as the program runs a handler: while the program's thread delivers an event.
void in_a_handler(const std::function<void()>& fn)
{
  class Handler final : public QObject {
  public:
    explicit Handler(const std::function<void()>& fn) : fn_(fn) {}
    bool event(QEvent*) override
    {
      fn_();
      return true;
    }

  private:
    const std::function<void()>& fn_;
  } handler(fn);
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&handler, &event);
}

// The statements refused meanwhile, told to the rule's fault in place of failing the test.
QStringList refused;

void note_refused(const QString& what)
{
  refused << what;
}

db::LockSet month_locks()
{
  return db::LockSet().add(db::employee_month_lock(1, QStringLiteral("E01"), QDate(2025, 3, 1)));
}

} // namespace

TEST(ProgramThreadLocks, AHandlerThatWouldWaitForALockIsRefusedAndAToolsWorkIsNot)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  using Statements = void (*)(db::Connection&);
  const struct {
    const char* label;
    Statements run;
    bool waits;
  } cases[] = {
    {"a lock set taken", [](db::Connection& on) { month_locks().take(on); }, true},
    {"a lock set sent in a batch",
     [](db::Connection& on) {
       on.exec_batch({month_locks().statement(), {QStringLiteral("SELECT 1"), {}}});
     },
     true},
    {"a row locked", [](db::Connection& on) { on.exec(QStringLiteral("SELECT 1 FROM parameter FOR UPDATE")); }, true},
    {"a lock set tried", [](db::Connection& on) { on.exec_batch({month_locks().statement_without_waiting()}); }, false},
    {"a row locked without waiting",
     [](db::Connection& on) { on.exec(QStringLiteral("SELECT 1 FROM parameter FOR UPDATE NOWAIT")); }, false},
    {"a plain read", [](db::Connection& on) { on.exec(QStringLiteral("SELECT count(*) FROM parameter")); }, false},
  };
  db::ProgramThreadRule noting = db::program_thread_rule();
  ASSERT_NE(noting.delivering, nullptr) << "the test program refuses no lock waits";
  noting.fault = &note_refused;
  // The refusal of lock waits alone: the read-only mode of the program's thread, which refuses a
  // row locked before it is sent (SQLSTATE 25006), has tests of its own.
  noting.reads_only = false;
  const db::ProgramThreadRule rule = db::install_program_thread_rule(noting);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    refused.clear();
    bool thrown = false;
    in_a_handler([&] {
      db::Transaction tx(conn);
      try {
        k.run(conn);
      } catch (const db::LockWaitRefused&) {
        thrown = true;
      }
    });
    EXPECT_EQ(thrown, k.waits) << "in a handler";
    EXPECT_EQ(refused.size(), k.waits ? 1 : 0);
    // Outside any event, as a test's own steps, and in a tool's work, nothing is refused.
    {
      db::Transaction tx(conn);
      EXPECT_NO_THROW(k.run(conn)) << "outside any event";
    }
    std::optional<bool> ran;
    in_a_handler([&] {
      ran = run_tool(
        c.ctx, QStringLiteral("Testing"), QString(),
        [](AppContext& own, const Statements& statements) {
          db::Transaction tx(own.CS_BRIMVALETTA);
          statements(own.CS_BRIMVALETTA);
          return true;
        },
        k.run);
    });
    EXPECT_EQ(ran, true) << "in a tool's work";
    EXPECT_EQ(refused.size(), k.waits ? 1 : 0);
  }
  db::install_program_thread_rule(rule);
}
