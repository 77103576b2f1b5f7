#include "common/windows/program_application.h"

#include "common/windows/escaped_errors.h"
#include "common/windows/input_queue.h"
#include "db/program_thread.h"

#include <QAbstractEventDispatcher>
#include <QThread>

namespace {

// The events this thread is delivering, one inside another.
thread_local int delivering = 0;

bool delivering_on_program_thread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return delivering > 0 && app && QThread::currentThread() == app->thread();
}

// Under Wayland the X11 platform (XWayland), unless the user asked for a platform.
int& on_x11(int& argc, char** argv)
{
  bool asked = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
  for (int i = 1; i < argc; ++i)
    asked = asked || qstrcmp(argv[i], "-platform") == 0;
  if (!asked && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  return argc;
}

void log_fault(const QString& what)
{
  qCritical("A fault of the program on its own thread: %s", qPrintable(what));
}

// True for an event only an event loop delivers (or a call that stands for one, as
// QCoreApplication::sendPostedEvents), which may run any handler of the program: a queued call, a
// timer, a deferred deletion, a socket's news, or a key or button the user pressed. (The window
// system's other news, such as a window closed or shown, also comes at once from the handler's own
// calls: a loop that would deliver the user's is known by its turn.)
bool delivered_by_a_loop(const QEvent* event)
{
  switch (event->type()) {
  case QEvent::MetaCall:
  case QEvent::Timer:
  case QEvent::DeferredDelete:
  case QEvent::SockAct:
  case QEvent::SockClose:
    return true;
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::ContextMenu:
  case QEvent::TouchBegin:
  case QEvent::TabletPress:
    return event->spontaneous();
  default:
    // The program's own events (the input queue's turns) are posted.
    return event->type() >= QEvent::User;
  }
}

} // namespace

ProgramApplication::ProgramApplication(int& argc, char** argv, void (*fault)(const QString&), ProgramThreadChecks checks)
  : QApplication(on_x11(argc, argv), argv),
    input_(std::make_unique<InputQueue>())
{
  db::install_program_thread_rule(
    {&delivering_on_program_thread, fault ? fault : &log_fault, checks.reads_only, checks.no_events_in_transactions});
  // Every turn of an event loop on this thread (QEventLoop::exec, processEvents, a modal dialog)
  // begins with one of these.
  if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
    const auto turns = [] { db::refuse_events_in_transaction(QStringLiteral("an event loop turned")); };
    connect(loop, &QAbstractEventDispatcher::awake, this, turns);
    connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, turns);
  }
}

ProgramApplication::~ProgramApplication()
{
  db::install_program_thread_rule({});
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
  if (QThread::currentThread() != thread())
    return QApplication::notify(receiver, event);
  const bool by_a_loop = delivered_by_a_loop(event);
  if (by_a_loop)
    db::refuse_events_in_transaction(QStringLiteral("an event was delivered (%1 to %2)")
                                       .arg(static_cast<int>(event->type()))
                                       .arg(receiver->metaObject()->className()));
  if (input_->takes(receiver, event))
    return true;
  struct Delivering {
    Delivering(InputQueue& input, QEvent::Type type, bool by_a_loop) : input(input), type(type), by_a_loop(by_a_loop)
    {
      ++delivering;
    }
    ~Delivering()
    {
      --delivering;
      input.delivered(type, by_a_loop);
    }
    InputQueue& input;
    const QEvent::Type type;
    const bool by_a_loop;
  } const during(*input_, event->type(), by_a_loop);
  // No error leaves a handler: Qt's event loop cannot carry it, and the program would end.
  try {
    if (event->type() == QEvent::Close)
      return input_->closes(receiver, *event, [&] { return QApplication::notify(receiver, event); });
    return QApplication::notify(receiver, event);
  } catch (...) {
    tell_escaped_error(receiver);
    return true;
  }
}

int handlers_under_way()
{
  return delivering;
}
