#include "common/windows/busy_wait.h"

#include "common/another_workstation.h"
#include "common/messages.h"
#include "common/windows/qt_services.h"
#include "support/connected_context.h"
#include "support/poll_until.h"
#include "support/test_doubles.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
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

// The wait's window comes up as the wait's timer fires, also where the desktop's coarse timer fires
// a little before the clock says the wait has lasted: it fires at a round fraction of a second, up
// to 5 % early, as it does for a wait begun 20 to 120 ms past a half second (its 1.5 s then end 20
// to 120 ms past a half second, and are rounded down to it).
TEST(QtUserInterface, TheWaitWindowComesUpAsTheWaitsTimerFires)
{
  const auto ui = make_qt_user_interface(std::chrono::milliseconds(1500));
  const auto past_a_half_second = [] { return QDeadlineTimer::current().deadline() % 500; };
  while (past_a_half_second() < 20 || past_a_half_second() > 120)
    QThread::msleep(1);
  ui->wait_begins(QStringLiteral("Opening Monthly Data"));
  EXPECT_TRUE(QTest::qWaitFor([] { return shown_wait_window() != nullptr; }, 10000)) << "no window came up";
  ui->wait_ends();
}

// The wait's window is drawn as it comes up, while the work holds the program's thread, without
// turning the event loop: no timer, queued call or deferred deletion (another handler) runs inside
// the wait.
TEST(QtUserInterface, TheWaitWindowIsDrawnWithoutRunningWhatIsQueued)
{
  const auto ui = make_qt_user_interface(std::chrono::milliseconds(0)); // every wait has lasted
  QObject handlers;
  QStringList ran;
  QMetaObject::invokeMethod(
    &handlers, [&] { ran << QStringLiteral("queued call"); }, Qt::QueuedConnection);
  QTimer::singleShot(0, &handlers, [&] { ran << QStringLiteral("timer"); });
  auto* going = new QObject;
  QObject::connect(going, &QObject::destroyed, &handlers, [&] { ran << QStringLiteral("deferred deletion"); });
  going->deleteLater();
  ui->wait_begins(QStringLiteral("Opening Monthly Data"));
  QProgressDialog* window = shown_wait_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ran, QStringList());
  ui->wait_begins(QStringLiteral("Reading the month of every employee"));
  ui->wait_ends();
  EXPECT_EQ(ran, QStringList());
  ui->wait_ends();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }));
  ran.sort();
  EXPECT_EQ(ran,
            (QStringList{QStringLiteral("deferred deletion"), QStringLiteral("queued call"), QStringLiteral("timer")}))
    << "all run once the loop turns";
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
// another workstation merged away; so too when the server itself could not go on (its table of
// locks or its disk full, its connection lost); any other failure is the program's and goes on to
// its error report. What the work would have shown is shown after it.
TEST(RunTool, AnotherWorkstationsHoldIsToldPlainly)
{
  ConnectedContext c;
  const QString busy = another_workstation_message(QStringLiteral("the account X"));
  // What the work meets: a server error, or (no SQLSTATE) a code merged away.
  struct Met {
    QString sqlstate;
    QString message;
    bool connection_lost = false;
  };
  const struct {
    const char* label;
    Met met;
    QString told; // empty: thrown on
  } cases[] = {
    {"a lock not granted in time",
     {QStringLiteral("55P03"), QStringLiteral("canceling statement due to lock timeout")},
     busy},
    {"a deadlock", {QStringLiteral("40P01"), QStringLiteral("deadlock detected")}, busy},
    {"a code merged away",
     {QString(), QStringLiteral("The account X is gone.")},
     QStringLiteral("The account X is gone.")},
    {"the server's table of locks full",
     {QStringLiteral("53200"), QStringLiteral("out of shared memory")},
     QStringLiteral("The database server has no room left for the locks of this work (it said: out of shared memory). "
                    "Nothing was changed: try again when fewer workstations are at work, or ask the administrator to raise "
                    "the server's max_locks_per_transaction.")},
    {"the server's disk full",
     {QStringLiteral("53100"), QStringLiteral("could not extend file")},
     QStringLiteral("The database server could not finish this work (it said: could not extend file). Nothing was "
                    "changed: try again later, or ask the administrator to look at the server.")},
    {"the connection lost",
     {QStringLiteral("08006"), QStringLiteral("server closed the connection unexpectedly"), true},
     QStringLiteral("The connection to the database server was lost while testing, and nothing of it was saved. Do it "
                    "again once the server answers: the program connects again by itself.")},
    {"the program's own failure", {QStringLiteral("42P01"), QStringLiteral("relation \"x\" does not exist")}, QString()},
  };
  const QString own_pid = c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_backend_pid()")).text(0, 0);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    c.ui->prompts.clear();
    std::optional<int> done;
    bool thrown = false;
    try {
      done = run_tool(
        c.ctx, QStringLiteral("Testing"), busy,
        [](AppContext& own, const Met& met) -> int {
          SHOW_MESSAGE(own, 1, own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_backend_pid()")).text(0, 0));
          if (met.sqlstate.isEmpty())
            throw ChangedElsewhere(met.message);
          throw db::Error(met.sqlstate, met.message, {}, met.connection_lost);
        },
        k.met);
    } catch (const db::Error&) {
      thrown = true;
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(thrown, k.told.isEmpty());
    const QStringList shown = c.ui->texts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_NE(shown.first(), own_pid) << "the work ran on the window's connection";
    EXPECT_EQ(shown.mid(1), k.told.isEmpty() ? QStringList() : QStringList{k.told});
  }
}

namespace {

int length_of(AppContext& /*own*/, const QString& text)
{
  return static_cast<int>(text.size());
}

// Whether run_tool takes this work with these inputs.
template <typename Work, typename... Inputs>
constexpr bool kRunnable = requires(AppContext& ctx, Work work, Inputs... inputs)
{
  run_tool(ctx, QString(), QString(), work, inputs...);
};

} // namespace

// The work runs on a thread of its own, where no window may be read: it reaches only what it is
// given, copies taken before its thread starts. A work that would reach anything else is refused
// as the program is built.
TEST(RunTool, TheWorkReachesOnlyCopiesOfItsInputs)
{
  QWidget window;
  int counter = 0;
  const auto reads_the_window = [&window](AppContext&) { return window.isVisible(); };
  const auto reads_a_variable = [&counter](AppContext&) { return counter; };
  const auto takes_values = [](AppContext&, const QString& text, const QDate& day) { return text.size() + day.day(); };
  const auto takes_a_window = [](AppContext&, QWidget* const& w) { return w->isVisible(); };
  const auto reads_a_field = [](AppContext&, const std::reference_wrapper<QLineEdit>& f) { return f.get().text(); };
  const auto reads_a_guarded_field = [](AppContext&, const QPointer<QLineEdit>& f) { return f->text(); };
  const auto reads_a_view = [](AppContext&, const QStringView& text) { return text.size(); };
  const auto gives_nothing = [](AppContext&) {};
  const struct {
    const char* label;
    bool runnable;
    bool expected;
  } cases[] = {
    {"a lambda reading the window", kRunnable<decltype(reads_the_window)>, false},
    {"a lambda reading a variable of the caller", kRunnable<decltype(reads_a_variable)>, false},
    {"a function object that may hold anything", kRunnable<std::function<int(AppContext&)>>, false},
    {"a window as an input", kRunnable<decltype(takes_a_window), QWidget*>, false},
    {"a window's field by std::ref", kRunnable<decltype(reads_a_field), std::reference_wrapper<QLineEdit>>, false},
    {"a window's field by QPointer", kRunnable<decltype(reads_a_guarded_field), QPointer<QLineEdit>>, false},
    {"a view of a window's text", kRunnable<decltype(reads_a_view), QStringView>, false},
    {"a work that gives nothing back to show", kRunnable<decltype(gives_nothing)>, false},
    {"a lambda of values", kRunnable<decltype(takes_values), QString, QDate>, true},
    {"a plain function of a value", kRunnable<decltype(&length_of), QString>, true},
  };
  for (const auto& k : cases)
    EXPECT_EQ(k.runnable, k.expected) << k.label;
  ConnectedContext c;
  EXPECT_EQ(run_tool(c.ctx, QStringLiteral("Testing"), QString(), &length_of, QStringLiteral("four")), 4);
}

namespace {

// Counts the works of the next test that have ended; a work adds to it as its last step.
std::atomic<int> works_ended = 0;

// Draws the wait window only once the work under way has ended, as a slow display would: by then
// the work's end is queued when the wait lets events through to draw it.
class SlowWaitWindow final : public QObject {
public:
  SlowWaitWindow() { qApp->installEventFilter(this); }
  ~SlowWaitWindow() override { qApp->removeEventFilter(this); }
  int expected = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("FRM_WAIT")) {
      EXPECT_TRUE(poll_until([this] { return works_ended == expected; }));
    }
    return false;
  }
};

} // namespace

// A wait whose window is due at once (an inner wait, or one that has lasted) lets events through
// before the tool's loop begins; the end of the work may be among them, and must not be lost.
TEST(RunTool, AWaitWindowDueAtOnceDoesNotMissTheEndOfTheWork)
{
  ConnectedContext c;
  c.ctx.ui = make_qt_user_interface(std::chrono::milliseconds(0)); // every wait has lasted
  SlowWaitWindow slow;
  // A run that missed the end of its work would wait for ever: the test program stops instead.
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [] {
    ADD_FAILURE() << "run_tool missed the end of its work and waits for ever";
    std::fflush(stdout);
    std::abort();
  });
  bound.start(std::chrono::seconds(60));
  for (int run = 1; run <= 20; ++run) {
    slow.expected = run;
    EXPECT_EQ(run_tool(
                c.ctx, QStringLiteral("Testing"), QString(),
                [](AppContext&, const int& n) { return ++works_ended == n; }, run),
              true);
  }
  bound.stop();
  EXPECT_EQ(works_ended, 20);
}

namespace {

// Takes the end of the program asked for (the desktop session ending) instead of the program,
// and notes whether it came while the tool was still running.
class ProgramEnd final : public QObject {
public:
  ProgramEnd() { qApp->installEventFilter(this); }
  ~ProgramEnd() override { qApp->removeEventFilter(this); }
  bool tool_running = true;
  QStringList asked;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched != qApp || event->type() != QEvent::Quit)
      return false;
    asked << (tool_running ? QStringLiteral("while the tool ran") : QStringLiteral("after the tool"));
    return true;
  }
};

} // namespace

// A window whose tool waits for another workstation is closed, or goes, meanwhile (from a timer, the
// window manager, the end of the desktop session): the caller still finds it when the work has
// ended, and it goes once the caller has returned.
TEST(RunTool, AWindowDoesNotGoWhileItsToolWaits)
{
  ConnectedContext c;
  db::Connection holder = c.database.connect();
  db::Connection watcher = c.database.connect();
  const struct {
    const char* label;
    void (*go)(QWidget* outer, QWidget* window);
    bool window_stays; // once the caller has returned
  } cases[] = {
    {"the window closed", [](QWidget*, QWidget* window) { window->close(); }, false},
    {"the window it lies in closed", [](QWidget* outer, QWidget*) { outer->close(); }, false},
    {"the window deleted later", [](QWidget*, QWidget* window) { window->deleteLater(); }, false},
    {"the desktop session ending",
     [](QWidget*, QWidget*) {
       QEvent end(QEvent::Quit);
       QCoreApplication::sendEvent(qApp, &end);
     },
     true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    auto* outer = new QWidget;
    outer->setAttribute(Qt::WA_DeleteOnClose);
    auto* window = new QWidget(outer);
    window->setAttribute(Qt::WA_DeleteOnClose);
    outer->show();
    const QPointer<QWidget> outer_there(outer), window_there(window);
    ProgramEnd end;
    holder.exec(QStringLiteral("SELECT pg_advisory_lock(8302)"));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (waiting_locks(watcher, QStringLiteral("advisory")) == 0)
        return;
      poll.stop();
      k.go(outer, window);
      holder.exec(QStringLiteral("SELECT pg_advisory_unlock(8302)"));
    });
    poll.start(10);
    const std::optional<int> done = run_tool(c.ctx, QStringLiteral("Testing"), QString(), [](AppContext& own) {
      return own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_advisory_xact_lock(8302), 7")).value(0, 1).toInt();
    });
    end.tool_running = false;
    EXPECT_EQ(done, 7);
    EXPECT_TRUE(window_there) << "the window went under its tool";
    EXPECT_TRUE(end.asked.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bool(window_there), k.window_stays);
    EXPECT_EQ(end.asked, k.window_stays ? QStringList{QStringLiteral("after the tool")} : QStringList());
    delete outer_there.data();
  }
}

// A long work tells its steps, which its window shows as they come, and stops at its next step
// once the user cancels it: with the window's Cancel button (clicked or pressed with Space), with
// Escape, or by closing a window or the program, also while the work waits for another workstation.
// What it did so far stays done. Any other key or click meanwhile waits for after the run: no
// handler runs under it.
TEST(RunTool, ALongWorkShowsItsStepsAndStopsAtTheNextOneWhenCancelled)
{
  ConnectedContext c;
  db::Connection holder = c.database.connect();
  db::Connection watcher = c.database.connect();
  struct Window {
    QWidget* outer;
    QLineEdit* field;
    QPushButton* cancel;
    QPushButton* other;
  };
  const struct {
    const char* label;
    void (*cancel)(const Window& w);
    bool window_stays;
  } cases[] = {
    {"the Cancel button", [](const Window& w) { QTest::mouseClick(w.cancel, Qt::LeftButton); }, true},
    {"Space on the Cancel button", [](const Window& w) { QTest::keyClick(w.cancel, Qt::Key_Space); }, true},
    {"Escape", [](const Window& w) { QTest::keyClick(w.field, Qt::Key_Escape); }, true},
    {"the window closed", [](const Window& w) { w.outer->close(); }, false},
    {"the program's end asked",
     [](const Window&) {
       QEvent end(QEvent::Quit);
       QCoreApplication::sendEvent(qApp, &end);
     },
     true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    auto* outer = new QWidget;
    outer->setAttribute(Qt::WA_DeleteOnClose);
    const Window w{outer, new QLineEdit(outer), new QPushButton(QStringLiteral("Cancel"), outer),
                   new QPushButton(QStringLiteral("Other"), outer)};
    int other_clicks = 0;
    QObject::connect(w.other, &QPushButton::clicked, [&other_clicks] { ++other_clicks; });
    outer->show();
    const QPointer<QWidget> there(outer);
    ProgramEnd end;
    QList<qsizetype> shown;
    holder.exec(QStringLiteral("SELECT pg_advisory_lock(8303)"));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (shown.isEmpty() || shown.last() != 3 || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
        return;
      poll.stop();
      QTest::mouseClick(w.other, Qt::LeftButton);
      QTest::keyClicks(w.field, QStringLiteral("typed"));
      k.cancel(w);
      holder.exec(QStringLiteral("SELECT pg_advisory_unlock(8303)"));
    });
    poll.start(10);
    const std::optional<int> steps = run_tool(c.ctx, QStringLiteral("Testing"), QString(),
                                              ToolProgressView{[&shown](const ToolStep& step) {
                                                                 EXPECT_EQ(step.total, 10);
                                                                 shown << step.done;
                                                               },
                                                               w.cancel},
                                              [](AppContext& own, const ToolProgress& progress) {
                                                int done = 0;
                                                for (; done < 10 && !progress.cancelled(); ++done) {
                                                  progress.tell(done, 10);
                                                  // The fourth step waits for another workstation.
                                                  if (done == 3)
                                                    own.CS_BRIMVALETTA.exec(QStringLiteral(
                                                      "SELECT pg_advisory_lock(8303), pg_advisory_unlock(8303)"));
                                                }
                                                return done;
                                              });
    end.tool_running = false;
    EXPECT_EQ(steps, 4) << "the run went on after it was cancelled";
    // Steps told faster than the window shows them are shown as the last of them.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(std::is_sorted(shown.cbegin(), shown.cend()));
    EXPECT_EQ(shown.last(), 3);
    EXPECT_EQ(other_clicks, 0);
    EXPECT_EQ(w.field->text(), QString());
    EXPECT_TRUE(there) << "the window went under its run";
    if (k.window_stays) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return other_clicks == 1 && w.field->text() == QStringLiteral("typed"); }))
        << "the click and the keys of the run's time, after it: " << other_clicks << " "
        << w.field->text().toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bool(there), k.window_stays);
    delete there.data();
  }
}

// A run that another workstation keeps waiting (it holds advisory lock 8304), in a window with a
// field that has the keyboard.
class CancelledRun : public ::testing::Test {
protected:
  CancelledRun()
  {
    window.show();
    holder.exec(QStringLiteral("SELECT pg_advisory_lock(8304)"));
  }
  ~CancelledRun() override { holder.exec(QStringLiteral("SELECT pg_advisory_unlock(8304)")); }

  // What the user is told of the run "Testing" stopped at once.
  const QString told = QStringLiteral("Cancelled: testing stopped, and nothing it had not saved before the Cancel was "
                                      "kept.");
  ConnectedContext c;
  db::Connection holder = c.database.connect();
  db::Connection watcher = c.database.connect();
  QWidget window;
  QLineEdit* field = new QLineEdit(&window);
};

// A long work that waits for another workstation before its first step has no step under way to
// finish: Escape stops it at once, while the other workstation still holds on, and the user is told
// that it was cancelled.
TEST_F(CancelledRun, ALongWorkCancelledBeforeItsFirstStepStopsAtOnce)
{
  bool wait_ended = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (waiting_locks(watcher, QStringLiteral("advisory")) == 0)
      return;
    poll.stop();
    QTest::keyClick(field, Qt::Key_Escape);
    wait_ended = poll_until([&] { return waiting_locks(watcher, QStringLiteral("advisory")) == 0; },
                            std::chrono::seconds(20));
  });
  poll.start(10);
  const std::optional<int> steps = run_tool(c.ctx, QStringLiteral("Testing"), QString(),
                                            ToolProgressView{[](const ToolStep&) {}},
                                            [](AppContext& own, const ToolProgress& progress) {
                                              own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_advisory_lock(8304)"));
                                              int done = 0;
                                              for (; done < 10 && !progress.cancelled(); ++done)
                                                progress.tell(done, 10);
                                              return done;
                                            });
  EXPECT_TRUE(wait_ended) << "the run went on waiting after Escape";
  EXPECT_EQ(steps, std::nullopt);
  EXPECT_EQ(c.ui->texts(), QStringList{told});
}

// A save outlasts its wait's delay: what was typed before its window came up (a blank and a digit,
// read while the work waited) waits for after the run, also where the window's Cancel has the
// focus by then, and reaches the field with the focus once the save is done; the save is not
// cancelled. Only a key typed once the window is up presses its Cancel.
TEST_F(CancelledRun, KeysTypedBeforeTheWaitWindowCameUpGoToTheFieldAfterTheRun)
{
  c.ui->show_wait_window(std::chrono::milliseconds(1));
  field->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const auto& [key, text] : {std::pair{Qt::Key_Space, " "}, {Qt::Key_4, "4"}}) {
    QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  }
  QString focused_then;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QProgressDialog* up = shown_wait_window();
    if (!up || !up->isActiveWindow() || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
      return;
    poll.stop();
    focused_then = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    holder.exec(QStringLiteral("SELECT pg_advisory_unlock(8304)"));
  });
  poll.start(10);
  const std::optional<int> done = run_tool(c.ctx, QStringLiteral("Saving"), QString(), [](AppContext& own) {
    return own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_advisory_lock(8304), pg_advisory_unlock(8304), 7"))
      .value(0, 2)
      .toInt();
  });
  EXPECT_EQ(done, 7) << "the save was cancelled";
  EXPECT_EQ(focused_then, QStringLiteral("CMD_CANCEL")) << "the window's Cancel had the focus";
  EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == QStringLiteral(" 4"); }))
    << "the field after the run: \"" << field->text().toStdString() << '"';
  EXPECT_EQ(c.ui->texts(), QStringList());
}

// Escape is pressed just as the work sends a statement that then waits for another workstation:
// its wait begins after the Cancel, and ends at once all the same, while the other workstation
// still holds on.
TEST_F(CancelledRun, AWaitBegunJustAfterTheCancelEndsAtOnce)
{
  c.ui->show_wait_window();
  // The work's statements go on its own thread; Escape is pressed on the program's, which turns its
  // event loop meanwhile, as the statement is about to be sent.
  c.ctx.CS_BRIMVALETTA.set_fault_hook([this](const QString& sql) {
    if (sql.contains(QStringLiteral("8304")))
      QMetaObject::invokeMethod(
        qApp, [this] { QTest::keyClick(field, Qt::Key_Escape); }, Qt::BlockingQueuedConnection);
  });
  const std::optional<int> done = run_tool(c.ctx, QStringLiteral("Testing"), QString(), [](AppContext& own) {
    return own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_advisory_lock(8304), 7")).value(0, 1).toInt();
  });
  c.ctx.CS_BRIMVALETTA.set_fault_hook({});
  // Told as cancelled, the wait was seen and ended by the Cancel: one that ran out (the session's
  // minute) would be told as another workstation's hold.
  EXPECT_EQ(done, std::nullopt);
  EXPECT_EQ(c.ui->texts(), QStringList{told});
}
