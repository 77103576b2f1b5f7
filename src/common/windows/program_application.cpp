#include "common/windows/program_application.h"

#include "common/windows/escaped_errors.h"
#include "common/windows/typed_ahead_keys.h"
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
    return false;
  }
}

} // namespace

ProgramApplication::ProgramApplication(int& argc, char** argv, void (*fault)(const QString&), ProgramThreadChecks checks)
  : QApplication(argc, argv),
    typed_ahead_keys_(make_typed_ahead_keys())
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
  if (delivered_by_a_loop(event) && QThread::currentThread() == thread())
    db::refuse_events_in_transaction(QStringLiteral("an event was delivered (%1 to %2)")
                                       .arg(static_cast<int>(event->type()))
                                       .arg(receiver->metaObject()->className()));
  struct Delivering {
    Delivering() { ++delivering; }
    ~Delivering() { --delivering; }
  } const during;
  // No error leaves a handler: Qt's event loop cannot carry it, and the program would end.
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    tell_escaped_error(receiver);
    return true;
  }
}
