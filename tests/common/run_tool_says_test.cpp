#include "common/another_workstation.h"
#include "common/company_connection.h"
#include "common/messages.h"
#include "common/windows/busy_wait.h"
#include "common/worker_context.h"
#include "support/connected_context.h"
#include "support/poll_until.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>

namespace {

// The questions asked in a worker meanwhile, counted instead of failing the test, for as long as
// it lives.
std::atomic<int> questions_in_worker = 0;

void count_question(const QString&)
{
  ++questions_in_worker;
}

class QuestionsCounted {
public:
  QuestionsCounted() : before_(on_worker_question(&count_question)) { questions_in_worker = 0; }
  ~QuestionsCounted() { on_worker_question(before_); }
  QuestionsCounted(const QuestionsCounted&) = delete;
  QuestionsCounted& operator=(const QuestionsCounted&) = delete;

private:
  WorkerQuestionFault before_;
};

// The wait's window the desktop shows, when it is up.
QProgressDialog* wait_window_up()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == QLatin1String("FRM_WAIT") && d->isVisible())
      return d;
  return nullptr;
}

const QString kNetworkNotice = QStringLiteral("Lan / Internet Permenentaly Disconnected\r\rPlease Check Connection.");

} // namespace

// A work on a run's worker must connect again while the workstation's network is down. Nobody can
// be asked there whether to go on without it: the wait says its notice once (with its icon, shown
// while the work waits, under a wait that names the network), looks at the network again after
// growing pauses, and ends at its deadline or at the run's Cancel, or goes on once the network is
// back. No question is asked. (A network that never came back would be looked at without end;
// here it comes back at the thousandth look.)
TEST(RunToolSays, AWorkersNetworkWaitPausesAndEndsAtItsDeadlineOrTheRunsCancel)
{
  ConnectedContext c;
  const struct {
    const char* label;
    int deadline_ms; // -1: none
    int back_at_look;
    bool cancel_at_notice; // the user cancels the run once the notice is up, which it must be meanwhile
    bool connects;
    int most_looks;
  } cases[] = {
    {"the deadline passed", 0, 1000, false, false, 2},
    {"the run cancelled", -1, 1000, true, false, 100},
    {"the network back", -1, 3, false, true, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    const QuestionsCounted questions;
    c.machine->network_up = false;
    c.machine->network_back_at_look = k.back_at_look;
    c.machine->network_looks = 0;
    c.ui->prompts.clear();
    c.ui->waits.clear();
    QPushButton cancel(QStringLiteral("Cancel"));
    bool notice_while_running = false;
    c.ui->while_message_shown = [&] {
      notice_while_running = c.ui->waits_open > 0;
      if (k.cancel_at_notice)
        cancel.click();
    };
    const std::optional<bool> connected = run_tool(
      c.ctx, QStringLiteral("Testing"), QString(), ToolProgressView{[](const ToolStep&) {}, &cancel},
      [](AppContext& own, const ToolProgress&, const int& deadline_ms) {
        own.CS_BRIMVALETTA.close();
        QString none;
        return OPEN_CONNECTION(own, own.CS_BRIMVALETTA, none, {}, {}, {},
                               deadline_ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(deadline_ms));
      },
      k.deadline_ms);
    c.ui->while_message_shown = nullptr;
    EXPECT_EQ(connected, k.connects);
    EXPECT_EQ(c.ui->texts(), QStringList{kNetworkNotice}) << "the notice said once";
    ASSERT_FALSE(c.ui->prompts.isEmpty());
    EXPECT_EQ(c.ui->prompts.first().style, msgbox::OkOnly | msgbox::Critical);
    if (k.cancel_at_notice) {
      EXPECT_TRUE(notice_while_running) << "the notice was kept until the run had ended";
    }
    EXPECT_TRUE(c.ui->waits.contains(QStringLiteral("[busy] Waiting for the network")))
      << c.ui->waits.join(u'|').toStdString();
    EXPECT_LE(c.machine->network_looks, k.most_looks) << "the network was looked at without a pause";
    EXPECT_EQ(questions_in_worker, 0);
  }
  c.machine->network_up = true;
}

namespace {

// What a work of the next test asks or says, by the number the work is given.
const struct {
  const char* label;
  void (*ask)(AppContext& own);
  int questions;
} kAsked[] = {
  {"a box with Yes and No",
   [](AppContext& own) { own.ui->message_box(QStringLiteral("Go on?"), msgbox::YesNo | msgbox::Question, {}); }, 1},
  {"an input box", [](AppContext& own) { own.ui->ask_input(QStringLiteral("Which?"), {}, {}); }, 1},
  {"a choice among buttons",
   [](AppContext& own) {
     own.ui->choose({QStringLiteral("One"), QStringLiteral("Two")}, QStringLiteral("Which?"));
   },
   1},
  {"a box with OK alone",
   [](AppContext& own) { own.ui->message_box(QStringLiteral("Done"), msgbox::OkOnly | msgbox::Information, {}); }, 0},
  {"a notice", [](AppContext& own) { own.ui->timed_notice(QStringLiteral("Retrying"), 1, {}); }, 0},
};

} // namespace

// Nobody can answer a question in a worker: each one asked there (a box with a choice, an input
// box, a choice among buttons) is a fault of the program, which a test program turns into a
// failure. What only tells (a box with OK alone, a notice) is none.
TEST(RunToolSays, AQuestionAskedInAWorkerIsAFaultOfTheProgram)
{
  ConnectedContext c;
  for (int i = 0; i < static_cast<int>(std::size(kAsked)); ++i) {
    SCOPED_TRACE(kAsked[i].label);
    const QuestionsCounted questions;
    c.ui->prompts.clear();
    run_tool(
      c.ctx, QStringLiteral("Testing"), QString(),
      [](AppContext& own, const int& asked) {
        kAsked[asked].ask(own);
        return true;
      },
      i);
    EXPECT_EQ(questions_in_worker, kAsked[i].questions);
    EXPECT_EQ(c.ui->prompts.size(), 1) << "what was asked is shown all the same";
  }
}

// What a work says keeps its title and icon and is spoken only when the work asked for it; it is
// shown as it is said, while the work goes on, and what it says last once it has ended. Here the
// work says a box titled "Message", then waits for another workstation: the box is up while it
// waits (the other workstation lets go once the box has been seen). Sound is on: a box the work
// shows is not spoken; a message it says through SHOW_MESSAGE, which speaks with sound on, is.
TEST(RunToolSays, WhatAWorkSaysKeepsItsTitleAndIconAndIsShownAsItIsSaid)
{
  ConnectedContext c;
  c.shorten_lock_wait(QStringLiteral("20s"));
  c.ctx.APP_NAME = QStringLiteral("PAYROLL");
  c.ctx.SOUND_ON = true;
  db::Connection holder = c.database.connect();
  db::Connection watcher = c.database.connect();
  holder.exec(QStringLiteral("SELECT pg_advisory_lock(8310)"));
  bool first_while_waiting = false;
  c.ui->while_message_shown = [&] {
    if (c.ui->prompts.size() != 1)
      return;
    first_while_waiting = poll_until([&] { return waiting_locks(watcher, QStringLiteral("advisory")) > 0; },
                                     std::chrono::seconds(10));
    holder.exec(QStringLiteral("SELECT pg_advisory_unlock(8310)"));
  };
  const std::optional<int> done =
    run_tool(c.ctx, QStringLiteral("Marking every employee"), QString(), [](AppContext& own, const ToolProgress& told) {
      own.ui->message_box(QStringLiteral("MARKED WEEK DAY OFF OF EACH EMPLOYEE"), msgbox::OkOnly | msgbox::Information,
                          QStringLiteral("Message"));
      told.tell(1, 2);
      own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_advisory_lock(8310), pg_advisory_unlock(8310)"));
      SHOW_MESSAGE(own, 1, QStringLiteral("Said aloud"));
      return 2;
    });
  c.ui->while_message_shown = nullptr;
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(first_while_waiting) << "the box was shown only once the work had ended";
  ASSERT_EQ(c.ui->prompts.size(), 2);
  EXPECT_EQ(c.ui->prompts[0].text, QStringLiteral("MARKED WEEK DAY OFF OF EACH EMPLOYEE"));
  EXPECT_EQ(c.ui->prompts[0].title, QStringLiteral("Message"));
  EXPECT_EQ(c.ui->prompts[0].style, msgbox::OkOnly | msgbox::Information);
  EXPECT_EQ(c.ui->prompts[1].text, QStringLiteral("Said aloud"));
  EXPECT_EQ(c.speech->spoken, QStringList{QStringLiteral("Said aloud")});
}

// A run that waits for another workstation shows, once its wait has lasted, the wait's window: it
// names what is being done and has a Cancel. Escape, the Cancel or closing the window ends the wait
// at once, the window saying so meanwhile; the run ends with nothing done, and the user is told that
// it was cancelled. (The window comes up at once here rather than after a second and a half, and
// the session's lock wait is the program's minute.)
TEST(RunToolSays, AWaitingRunShowsItsWindowWithCancelAndEscapeEndsTheWait)
{
  ConnectedContext c;
  c.ui->show_wait_window();
  const QString busy = another_workstation_message(QStringLiteral("the test row"));
  db::Connection holder = c.database.connect();
  db::Connection watcher = c.database.connect();
  QWidget window;
  auto* field = new QLineEdit(&window);
  window.show();
  const struct {
    const char* label;
    void (*cancel)(QProgressDialog* wait, QLineEdit* field);
  } cases[] = {
    {"Escape", [](QProgressDialog*, QLineEdit* f) { QTest::keyClick(f, Qt::Key_Escape); }},
    {"the Cancel",
     [](QProgressDialog* wait, QLineEdit*) {
       QTest::mouseClick(wait->findChild<QPushButton*>(QStringLiteral("CMD_CANCEL")), Qt::LeftButton);
     }},
    {"the window closed", [](QProgressDialog* wait, QLineEdit*) { wait->close(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    c.ui->prompts.clear();
    holder.exec(QStringLiteral("SELECT pg_advisory_lock(8311)"));
    QString named;
    bool cancel_offered = false;
    QString said_cancelling;
    bool wait_ended = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (waiting_locks(watcher, QStringLiteral("advisory")) == 0)
        return;
      poll.stop();
      QProgressDialog* wait = wait_window_up();
      ASSERT_NE(wait, nullptr) << "no window while the run waited";
      named = wait->labelText();
      const auto* button = wait->findChild<QPushButton*>(QStringLiteral("CMD_CANCEL"));
      cancel_offered = button && button->isVisible() && button->isEnabled();
      if (QString(k.label) == QLatin1String("Escape")) {
        const QString folder = build_path(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        EXPECT_TRUE(wait->grab().save(folder + QStringLiteral("/wait_window_with_cancel.png")));
      }
      k.cancel(wait, field);
      if (QProgressDialog* still = wait_window_up())
        said_cancelling = still->labelText();
      // Ended by the Cancel, not by the session's lock wait of a minute.
      wait_ended = poll_until([&] { return waiting_locks(watcher, QStringLiteral("advisory")) == 0; },
                              std::chrono::seconds(20));
    });
    poll.start(10);
    const std::optional<int> done = run_tool(c.ctx, QStringLiteral("Saving the test row"), busy, [](AppContext& own) {
      return own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_advisory_xact_lock(8311), 7")).value(0, 1).toInt();
    });
    holder.exec(QStringLiteral("SELECT pg_advisory_unlock(8311)"));
    EXPECT_EQ(named, QStringLiteral("Saving the test row ..."));
    EXPECT_TRUE(cancel_offered);
    EXPECT_TRUE(said_cancelling.contains(QStringLiteral("Cancelled"))) << said_cancelling.toStdString();
    EXPECT_TRUE(wait_ended) << "the wait went on after it was cancelled";
    EXPECT_EQ(done, std::nullopt);
    EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Cancelled: saving the test row stopped, and nothing it had not "
                                                        "saved before the Cancel was kept.")});
    EXPECT_EQ(wait_window_up(), nullptr);
    EXPECT_EQ(field->text(), QString());
  }
}
