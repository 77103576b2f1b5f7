#include "common/windows/busy_wait.h"

#include "common/another_workstation.h"
#include "common/messages.h"
#include "common/open_document.h"
#include "common/services.h"
#include "common/windows/held_windows.h"
#include "common/worker_context.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <exception>
#include <optional>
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

// While a run that can be cancelled goes on, what the user does asks it to stop or is refused:
// Escape anywhere, or the run's own Cancel button, cancels it; any other key or click of any
// window is dropped, so that no handler of the program runs under the run. (Closing a window or
// the program cancels it too, through the windows held.) Events for the program's top-level
// windows pass on to the widget they are meant for, where they are decided.
class CancelInput final : public QObject {
public:
  CancelInput(const ToolProgress& progress, QAbstractButton* button) : progress_(progress), button_(button)
  {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~CancelInput() override { QCoreApplication::instance()->removeEventFilter(this); }
  CancelInput(const CancelInput&) = delete;
  CancelInput& operator=(const CancelInput&) = delete;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        progress_.cancel();
        return true;
      }
      return refused(watched);
    case QEvent::Shortcut:
      return watched != button_.data();
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return refused(watched);
    default:
      return false;
    }
  }

private:
  // A widget's input, unless the widget is the Cancel button.
  bool refused(QObject* watched) const { return watched->isWidgetType() && watched != button_.data(); }

  ToolProgress progress_;
  QPointer<QAbstractButton> button_;
};

// Runs the work on a thread of its own while this one turns its event loop under the busy wait;
// its failure, if any. The windows are held meanwhile; a run that can be cancelled shows its steps
// as they are told and takes the user's Cancel.
std::exception_ptr work_waited_for(AppContext& ctx, WorkerContext& worker, const QString& doing,
                                   const ToolProgressView& view, const ToolProgress* progress,
                                   const std::function<void(AppContext&)>& work)
{
  const HeldWindows held(progress ? std::function<void()>([progress] { progress->cancel(); }) : nullptr);
  std::exception_ptr failure;
  QEventLoop loop;
  const auto show = [progress, &view] {
    if (const std::optional<ToolStep> step = progress->take(); step && view.shows)
      view.shows(*step);
  };
  std::optional<CancelInput> input;
  QMetaObject::Connection cancel_button;
  if (progress) {
    progress->on_told([&loop, show] { QMetaObject::invokeMethod(&loop, show, Qt::QueuedConnection); });
    input.emplace(*progress, view.cancel);
    if (view.cancel)
      cancel_button = QObject::connect(view.cancel, &QAbstractButton::clicked, [progress] { progress->cancel(); });
  }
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
    // A window that shows the steps says what is being done itself.
    const BusyWait wait(*ctx.ui, view.shows ? QString() : doing);
    if (!ended)
      loop.exec(progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  thread.join();
  if (progress) {
    progress->on_told({});
    QObject::disconnect(cancel_button);
    show();
  }
  if (view.ends)
    view.ends();
  return failure;
}

// Opens or prints on the workstation's desktop what the work would have.
void make_desktop_call(AppContext& ctx, const WorkerContext::DesktopCall& call)
{
  switch (call.kind) {
  case WorkerContext::DesktopCall::Kind::OpenFile:
    open_document(*ctx.ui, *ctx.desktop, call.target, call.extra);
    break;
  case WorkerContext::DesktopCall::Kind::PrintPdf:
    ctx.desktop->print_pdf(call.target, call.extra);
    break;
  case WorkerContext::DesktopCall::Kind::OpenUrl:
    ctx.desktop->open_url(call.target);
    break;
  }
}

} // namespace

bool ToolRun::run(AppContext& ctx, const QString& doing, const QString& busy, const ToolProgressView& view,
                  const ToolProgress* progress, const std::function<void(AppContext&)>& work)
{
  WorkerContext worker(ctx);
  // The worker's statements are the workstation's work: a test's hook on the workstation's
  // connection sees them too.
  worker.ctx.CS_BRIMVALETTA.set_fault_hook(ctx.CS_BRIMVALETTA.fault_hook());
  const std::exception_ptr failure = work_waited_for(ctx, worker, doing, view, progress, work);
  // What it would have opened is opened first, then what it would have said is said.
  if (ctx.desktop)
    for (const WorkerContext::DesktopCall& call : worker.take_desktop_calls())
      make_desktop_call(ctx, call);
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
