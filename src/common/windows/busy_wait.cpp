#include "common/windows/busy_wait.h"

#include "common/another_workstation.h"
#include "common/messages.h"
#include "common/services.h"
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

bool run_tool(AppContext& ctx, const QString& doing, const QString& busy, const std::function<void(AppContext&)>& work)
{
  WorkerContext worker(ctx);
  std::exception_ptr failure;
  QEventLoop loop;
  std::thread thread([&] {
    try {
      worker.connect();
      work(worker.ctx);
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued: the loop, which lives on this thread, ends once it has taken the call, whether or
    // not it had begun when the work ended.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  {
    const BusyWait wait(*ctx.ui, doing);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  thread.join();
  for (const QString& message : worker.take_messages())
    SHOW_MESSAGE(ctx, 1, message);
  if (!failure)
    return true;
  try {
    std::rethrow_exception(failure);
  } catch (const ChangedElsewhere& e) {
    SHOW_MESSAGE(ctx, 1, e.message());
  } catch (const db::Error& e) {
    const QString shortage = server_shortage_message(e);
    if (!held_by_another_workstation(e) && shortage.isEmpty())
      throw;
    SHOW_MESSAGE(ctx, 1, shortage.isEmpty() ? busy : shortage);
  }
  return false;
}
