/*
 * Drives tests from real key presses: xdotool sends keys through the X server, and helpers turn
 * the event loop until the program reaches a state. Waits and scripted steps run on QTimers, so
 * they go on firing inside the loop of a modal question that the test's own code is stuck behind.
 * Both share a one-minute limit, after which they report who holds the keyboard and close the
 * modal windows. Watchers record or close questions while they live.
 */
#include "desktop_keys.h"

#include "common/app_context.h"
#include "common/windows/input_queue.h"
#include "common/windows/qt_services.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>

#include <deque>

namespace {

// The subcommand and its option have to stand before the key names; the delay is in milliseconds.
const QStringList kKeysAtABurstsPace{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("2")};

} // namespace

// The caller must keep the returned process until it has ended, since destroying a QProcess kills
// a program still running. Nothing here waits for the start or checks the exit code.
std::unique_ptr<QProcess> start_pressing_on_desktop(const QStringList& keys)
{
  auto xdotool = std::make_unique<QProcess>();
  xdotool->start(QStringLiteral("xdotool"), kKeysAtABurstsPace + keys);
  return xdotool;
}

// A failed ASSERT returns from this helper only, so the test is marked failed but its caller runs
// on. An xdotool that could not start fails the wait too.
void press_on_desktop(const QStringList& keys)
{
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), kKeysAtABurstsPace + keys);
  // Waited for without the event loop: the program reads none of the keys meanwhile. xdotool ends
  // once the server has taken every key.
  ASSERT_TRUE(xdotool.waitForFinished(120000)) << "xdotool did not end";
  ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

void type_on_desktop_as_read(const QString& text)
{
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"),
                QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("2")} + keys_of(text));
  ASSERT_TRUE(xdotool.waitForStarted()) << "xdotool did not start";
  // Waiting through wait_until turns the event loop, which lets the program read keys between
  // presses and lets QProcess notice the end.
  ASSERT_TRUE(wait_until([&] { return xdotool.state() == QProcess::NotRunning; }, QStringLiteral("xdotool to end")));
  ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// "G1\n" gives "G", "1", "Return". A character without a branch is passed as its own key name,
// which suits letters and digits; other punctuation needs a branch with its X key name.
QStringList keys_of(const QString& text)
{
  QStringList keys;
  for (const QChar c : text) {
    if (c == u'\n')
      keys << QStringLiteral("Return");
    else if (c == u' ')
      keys << QStringLiteral("space");
    else if (c == u'*')
      keys << QStringLiteral("asterisk");
    else if (c == u'.')
      keys << QStringLiteral("period");
    else
      keys << QString(c);
  }
  return keys;
}

void type_on_desktop(const QString& text)
{
  press_on_desktop(keys_of(text));
}

namespace {

QString named(const QObject* o)
{
  return o ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName())
           : QStringLiteral("none");
}

// Who holds the keyboard, as the program and the desktop have it, for a test's message.
std::string keyboard_state()
{
  // Stays "?" when the platform is not X11 or the server gives no reply.
  QString desktop = QStringLiteral("?");
  if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_connection_t* c = x11->connection();
    if (xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
      desktop = QStringLiteral("0x%1").arg(reply->focus, 0, 16);
      // The handle is tested first because winId() would create a native window for a QWindow that
      // has none yet.
      for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == reply->focus)
          desktop += u' ' + named(w);
      // xcb allocates replies with malloc and leaves them to the caller to free.
      free(reply);
    }
  }
  return QStringLiteral("active window %1, focus window %2, focus %3, modal %4, popup %5, the desktop's focus %6, "
                        "input waiting %7")
    .arg(named(QApplication::activeWindow()), named(QGuiApplication::focusWindow()), named(QApplication::focusWidget()),
         named(QApplication::activeModalWidget()), named(QApplication::activePopupWidget()), desktop,
         input_waits() ? QStringLiteral("yes") : QStringLiteral("no"))
    .toStdString();
}

const std::chrono::minutes kDeadline(1);

// Once a wait has given up, the window the program waits on (a question that came up meanwhile
// and was never answered) is closed, so that its loop unwinds and the test ends instead of hanging.
void unwind_what_the_program_waits_on()
{
  // Takes one modal window per call; the timers call again, so nested questions close from the
  // innermost outwards.
  QWidget* up = QApplication::activeModalWidget();
  if (auto* dialog = qobject_cast<QDialog*>(up))
    dialog->reject();
  else if (up)
    up->close();
}

} // namespace

bool wait_until(const std::function<bool()>& reached, const QString& what)
{
  QDeadlineTimer deadline(kDeadline);
  // reached() or an event handled in qWait may sit in a nested loop, where the check below is not
  // reached. This timer still fires there and closes the window that holds it.
  QTimer unwind;
  unwind.setInterval(10);
  QObject::connect(&unwind, &QTimer::timeout, [&deadline] {
    if (deadline.hasExpired())
      unwind_what_the_program_waits_on();
  });
  unwind.start();
  // The state is tested before the deadline, so one that already holds returns at once, without
  // turning the loop.
  while (!reached()) {
    if (deadline.hasExpired()) {
      ADD_FAILURE() << "waited a minute for " << what.toStdString() << "; " << keyboard_state();
      return false;
    }
    QTest::qWait(5);
  }
  return true;
}

bool has_keyboard(const QWidget* window)
{
  // Qt's active widget window and the focused native window can differ for a moment, so both must
  // agree. A widget with no native window yet answers false.
  return window && QApplication::activeWindow() == window && window->windowHandle()
         && QGuiApplication::focusWindow() == window->windowHandle();
}

QWidget* question_with_keyboard(const QString& text)
{
  QWidget* up = QApplication::activeModalWidget();
  if (!up || !has_keyboard(up))
    return nullptr;
  for (const QLabel* label : up->findChildren<QLabel*>())
    if (label->text().contains(text))
      return up;
  return nullptr;
}

struct DesktopSteps::Impl {
  struct Step {
    QString what;
    std::function<bool()> state;
    std::function<void()> action;
  };
  std::deque<Step> steps;
  QTimer timer;
  // Set while an action runs: the action may turn an event loop, and the timer firing there must
  // not begin the next step.
  bool acting = false;
  QDeadlineTimer deadline{kDeadline};
  // Never cleared: the remaining steps are dropped, done() stays false, and each later tick closes
  // a modal window.
  bool given_up = false;
};

DesktopSteps::DesktopSteps() : impl_(new Impl)
{
  impl_->timer.setInterval(10);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    // A step whose state does not come within a minute fails the test, and the windows the program
    // waits on are closed, so that its loops unwind instead of hanging the run.
    if (impl_->given_up) {
      unwind_what_the_program_waits_on();
      return;
    }
    if (impl_->acting || impl_->steps.empty())
      return;
    if (!impl_->steps.front().state()) {
      if (impl_->deadline.hasExpired()) {
        ADD_FAILURE() << "waited a minute for " << impl_->steps.front().what.toStdString() << "; " << keyboard_state();
        impl_->given_up = true;
      }
      return;
    }
    // Copied before the pop, which destroys the queued step, so that the action stays valid while
    // it runs.
    const Impl::Step step = impl_->steps.front();
    impl_->steps.pop_front();
    impl_->acting = true;
    step.action();
    impl_->acting = false;
    // Each step gets a full minute, counted from the end of the action before it.
    impl_->deadline.setRemainingTime(kDeadline);
  });
  impl_->timer.start();
}

DesktopSteps::~DesktopSteps()
{
  delete impl_;
}

DesktopSteps& DesktopSteps::then(const QString& what, std::function<bool()> state, std::function<void()> action)
{
  impl_->steps.push_back({what, std::move(state), std::move(action)});
  return *this;
}

DesktopSteps& DesktopSteps::answer(const QString& question, const QStringList& keys)
{
  // The lambdas hold copies, as they run from the timer long after the arguments are gone.
  return then(
    question, [question] { return question_with_keyboard(question) != nullptr; }, [keys] { press_on_desktop(keys); });
}

bool DesktopSteps::done() const
{
  // A step leaves the queue before its action runs, so an empty queue alone would report the last
  // step done too early.
  return impl_->steps.empty() && !impl_->acting && !impl_->given_up;
}

QString DesktopSteps::waiting_for() const
{
  return impl_->steps.empty() ? QString() : impl_->steps.front().what;
}

struct QuestionsSeen::Impl final : QObject {
  // Installed on the application, the filter sees the events of widgets created later as well.
  Impl() { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      const auto* w = static_cast<QWidget*>(watched);
      // Only modal top-level windows count; the texts of their non-empty labels are joined by
      // spaces into one entry per showing.
      if (w->isWindow() && w->windowModality() != Qt::NonModal) {
        QStringList shown;
        for (const QLabel* label : w->findChildren<QLabel*>())
          if (!label->text().isEmpty())
            shown << label->text();
        texts << shown.join(u' ');
      }
    }
    // The event is only watched and goes on to its widget.
    return false;
  }
  QStringList texts;
};

QuestionsSeen::QuestionsSeen() : impl_(new Impl) {}
QuestionsSeen::~QuestionsSeen()
{
  delete impl_;
}
QStringList QuestionsSeen::texts() const
{
  return impl_->texts;
}

struct QuestionsClosed::Impl {
  QTimer timer;
};

QuestionsClosed::QuestionsClosed() : impl_(new Impl)
{
  // Closes whichever modal window is active at each tick, not questions alone, so a test that
  // means to answer one must not have this alive.
  QObject::connect(&impl_->timer, &QTimer::timeout, [] {
    if (QWidget* up = QApplication::activeModalWidget())
      up->close();
  });
  impl_->timer.start(50);
}

QuestionsClosed::~QuestionsClosed()
{
  delete impl_;
}

TwoFieldWindow::TwoFieldWindow(AppContext& ctx, const QString& name, const QString& caption)
  : EntryWindow(ctx, {name, caption, {}, {0, 0, 3000, 6000}})
{
  first = text_field(QStringLiteral("TXT_FIRST"), 10);
  second = text_field(QStringLiteral("TXT_SECOND"), 10);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(first);
  layout->addWidget(second);
}

void ask_on_the_desktop(AppContext& ctx)
{
  // Fixtures that call this set their own pointer to the former interface to nullptr right after.
  ctx.ui = make_qt_user_interface();
}
