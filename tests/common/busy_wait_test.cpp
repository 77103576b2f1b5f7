#include "common/windows/busy_wait.h"

#include "common/another_workstation.h"
#include "common/messages.h"
#include "common/windows/qt_services.h"
#include "support/connected_context.h"
#include "support/test_doubles.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

Qt::CursorShape shown_pointer()
{
  const QCursor* shown = QGuiApplication::overrideCursor();
  return shown ? shown->shape() : Qt::ArrowCursor;
}

QProgressDialog* shown_wait_window()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == QLatin1String("FRM_WAIT") && d->isVisible())
      return d;
  return nullptr;
}

} // namespace

TEST(BusyWait, ThePointerIsBusyForTheWaitAndNoWayOutOfItLeavesItSo)
{
  ScriptedUserInterface ui;
  {
    const BusyWait outer(ui, QStringLiteral("Opening Monthly Data"));
    {
      const BusyWait inner(ui, QStringLiteral("Reading the month of every employee"));
      EXPECT_EQ(ui.waits_open, 2);
    }
    EXPECT_EQ(shown_pointer(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_THROW(
    {
      const BusyWait failing(ui, QStringLiteral("Opening Salary Slip"));
      throw std::runtime_error("connection lost");
    },
    std::runtime_error);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "an error out of the work";
  EXPECT_EQ(ui.waits, (QStringList{QStringLiteral("[busy] Opening Monthly Data"),
                                   QStringLiteral("[busy] Reading the month of every employee"),
                                   QStringLiteral("[busy] Opening Salary Slip")}));
  EXPECT_EQ(ui.waits_open, 0);
}

TEST(QtUserInterface, AWaitSaysWhatIsBeingDoneOnlyOnceItHasLasted)
{
  {
    const auto ui = make_qt_user_interface(std::chrono::hours(1));
    ui->wait_begins(QStringLiteral("Opening Monthly Data"));
    ui->wait_begins(QStringLiteral("Reading the month of every employee"));
    EXPECT_EQ(shown_wait_window(), nullptr) << "a short wait shows the busy pointer only";
    ui->wait_ends();
    ui->wait_ends();
  }
  const auto ui = make_qt_user_interface(std::chrono::milliseconds(0)); // every wait has lasted
  ui->wait_begins(QString());
  EXPECT_EQ(shown_wait_window(), nullptr) << "a wait that names nothing leaves the saying to a window of its own";
  ui->wait_ends();
  ui->wait_begins(QStringLiteral("Opening Monthly Data"));
  QProgressDialog* window = shown_wait_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->labelText(), QStringLiteral("Opening Monthly Data ..."));
  ui->wait_begins(QStringLiteral("Reading the month of every employee"));
  EXPECT_EQ(window->labelText(), QStringLiteral("Opening Monthly Data\nReading the month of every employee ..."));
  const QString folder = build_path(QStringLiteral("screenshots"));
  QDir().mkpath(folder);
  EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/wait_window.png")));
  ui->wait_ends();
  EXPECT_EQ(window->labelText(), QStringLiteral("Opening Monthly Data ..."));
  ui->wait_ends();
  EXPECT_EQ(shown_wait_window(), nullptr);
}

TEST(QtUserInterface, ABoxAnsweredDuringAWaitShowsTheOrdinaryPointer)
{
  const auto ui = make_qt_user_interface();
  const BusyWait wait(*ui, QStringLiteral("Opening Monthly Data"));
  Qt::CursorShape over_the_box = Qt::WaitCursor;
  QTimer::singleShot(0, [&over_the_box] {
    over_the_box = shown_pointer();
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
  });
  ui->message_box(QStringLiteral("Salary not defined for Employee E1"), msgbox::OkOnly, {});
  EXPECT_EQ(over_the_box, Qt::ArrowCursor);
  EXPECT_EQ(shown_pointer(), Qt::WaitCursor) << "the wait goes on";
}

// A tool's work runs on a connection of its own. When it meets another workstation it ends in plain
// words, whatever the server said: a lock not granted in time, a deadlock the server broke, a code
// another workstation merged away; so too when the server's table of locks is full; any other
// failure is the program's and goes on to its error report. What the work would have shown is shown after it.
TEST(RunTool, AnotherWorkstationsHoldIsToldPlainly)
{
  ConnectedContext c;
  const QString busy = another_workstation_message(QStringLiteral("the account X"));
  const struct {
    const char* label;
    void (*fails)();
    QString told; // empty: thrown on
  } cases[] = {
    {"a lock not granted in time",
     [] { throw db::Error(QStringLiteral("55P03"), QStringLiteral("canceling statement due to lock timeout")); }, busy},
    {"a deadlock", [] { throw db::Error(QStringLiteral("40P01"), QStringLiteral("deadlock detected")); }, busy},
    {"a code merged away", [] { throw ChangedElsewhere(QStringLiteral("The account X is gone.")); },
     QStringLiteral("The account X is gone.")},
    {"the server's table of locks full",
     [] { throw db::Error(QStringLiteral("53200"), QStringLiteral("out of shared memory")); },
     QStringLiteral("The database server has no room left for the locks of this work (it said: out of shared memory). "
                    "Nothing was changed: try again when fewer workstations are at work, or ask the administrator to raise "
                    "the server's max_locks_per_transaction.")},
    {"the program's own failure", [] { throw db::Error(QStringLiteral("53100"), QStringLiteral("disk full")); },
     QString()},
  };
  const int own_pid = static_cast<int>(c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    c.ui->prompts.clear();
    int work_pid = own_pid;
    bool done = false, thrown = false;
    try {
      done = run_tool(c.ctx, QStringLiteral("Testing"), busy, [&](AppContext& own) {
        work_pid = static_cast<int>(own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt());
        SHOW_MESSAGE(own, 1, QStringLiteral("Said by the work"));
        k.fails();
      });
    } catch (const db::Error&) {
      thrown = true;
    }
    EXPECT_NE(work_pid, own_pid) << "the work ran on the window's connection";
    EXPECT_FALSE(done);
    EXPECT_EQ(thrown, k.told.isEmpty());
    QStringList shown{QStringLiteral("Said by the work")};
    if (!k.told.isEmpty())
      shown << k.told;
    EXPECT_EQ(c.ui->texts(), shown);
  }
}
