#include "common/windows/busy_wait.h"

#include "common/another_workstation.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/windows/held_windows.h"
#include "common/worker_context.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>

#include <exception>
#include <thread>

BusyWait::BusyWait(UserInterface& ui, const QString& what) : ui_(ui)
{
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  ui_.wait_begins(what);
}

BusyWait::~BusyWait()
{
  ui_.wait_ends();
  QGuiApplication::restoreOverrideCursor();
}

namespace {

// Runs the work on a thread of its own while this one turns its event loop under the busy wait;
// its failure, if any. The windows are held meanwhile.
std::exception_ptr work_waited_for(AppContext& ctx, WorkerContext& worker, const QString& doing,
                                   const std::function<void(AppContext&)>& work)
{
  const HeldWindows held;
  std::exception_ptr failure;
  QEventLoop loop;
  // Set on this thread as it takes the worker's last call, which may come before the loop begins:
  // the wait lets events through as it shows its window (at once when it is an inner wait, or
  // one that has lasted), and a loop begun after that call would wait for ever.
  bool ended = false;
  std::thread thread([&] {
    try {
      worker.connect();
      work(worker.ctx);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
      &loop,
      [&] {
        ended = true;
        loop.quit();
      },
      Qt::QueuedConnection);
  });
  {
    const BusyWait wait(*ctx.ui, doing);
    if (!ended)
      loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  thread.join();
  return failure;
}

} // namespace

bool ToolRun::run(AppContext& ctx, const QString& doing, const QString& busy,
                  const std::function<void(AppContext&)>& work)
{
  WorkerContext worker(ctx);
  // The worker's statements are the workstation's work: a test's hook on the workstation's
  // connection sees them too.
  worker.ctx.CS_BRIMVALETTA.set_fault_hook(ctx.CS_BRIMVALETTA.fault_hook());
  const std::exception_ptr failure = work_waited_for(ctx, worker, doing, work);
  for (const QString& message : worker.take_messages())
    SHOW_MESSAGE(ctx, 1, message);
  if (!failure)
    return true;
  try {
    std::rethrow_exception(failure);
  } catch (const ChangedElsewhere& e) {
    SHOW_MESSAGE(ctx, 1, e.message());
  } catch (const db::Error& e) {
    if (e.connection_lost()) {
      SHOW_MESSAGE(ctx, 1, connection_lost_message(doing.left(1).toLower() + doing.mid(1)));
      return false;
    }
    const QString shortage = server_shortage_message(e);
    if (!held_by_another_workstation(e) && shortage.isEmpty())
      throw;
    SHOW_MESSAGE(ctx, 1, shortage.isEmpty() ? busy : shortage);
  }
  return false;
}
