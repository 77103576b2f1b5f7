#include "common/windows/program_application.h"

#include "common/windows/typed_ahead_keys.h"
#include "db/lock_waits.h"

#include <QThread>

namespace {

// The events this thread is delivering, one inside another.
thread_local int delivering = 0;

bool delivering_on_program_thread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return delivering > 0 && app && QThread::currentThread() == app->thread();
}

void log_fault(const QString& statement)
{
  qCritical("A lock that may wait was asked for on the program's thread: %s", qPrintable(statement));
}

} // namespace

ProgramApplication::ProgramApplication(int& argc, char** argv, void (*fault)(const QString&))
  : QApplication(argc, argv),
    typed_ahead_keys_(make_typed_ahead_keys())
{
  db::refuse_lock_waits({&delivering_on_program_thread, fault ? fault : &log_fault});
}

ProgramApplication::~ProgramApplication()
{
  db::refuse_lock_waits({});
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
  struct Delivering {
    Delivering() { ++delivering; }
    ~Delivering() { --delivering; }
  } const during;
  return QApplication::notify(receiver, event);
}
