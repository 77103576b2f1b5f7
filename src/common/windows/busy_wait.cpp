#include "common/windows/busy_wait.h"

#include "common/another_workstation.h"
#include "common/error_report.h"
#include "common/messages.h"
#include "common/open_document.h"
#include "common/services.h"
#include "common/windows/held_windows.h"
#include "common/windows/input_queue.h"
#include "common/worker_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

BusyWait::BusyWait(UserInterface& ui, const QString& what, const WaitCancel& cancel) : ui_(ui)
{
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  ui_.wait_begins(what, cancel);
}

BusyWait::~BusyWait()
{
  ui_.wait_ends();
  QGuiApplication::restoreOverrideCursor();
}

QString cancelling_text(const QString& shown)
{
  return shown + QStringLiteral("\n\nCancelled: stopping as soon as it can ...");
}

QString cancelled_message(const QString& doing)
{
  return QStringLiteral("Cancelled: %1 stopped, and nothing it had not saved before the Cancel was kept.")
    .arg(doing.left(1).toLower() + doing.mid(1));
}

QString done_before_cancel_message(const QString& doing)
{
  return QStringLiteral("%1 was finished before the Cancel could stop it: what it did is kept.").arg(doing);
}

namespace {

// What the work said, shown on the program's thread in the order it was said. A box up shows the
// rest once it is answered; the work's own waits are named under the run's.
class SaidShown {
public:
  explicit SaidShown(AppContext& ctx) : ctx_(ctx) {}
  SaidShown(const SaidShown&) = delete;
  SaidShown& operator=(const SaidShown&) = delete;

  void show(std::vector<Said> said)
  {
    for (Said& s : said)
      pending_.push_back(std::move(s));
    if (showing_)
      return;
    showing_ = true;
    while (!pending_.empty()) {
      const Said s = std::move(pending_.front());
      pending_.pop_front();
      present(s);
    }
    showing_ = false;
  }
  // What is left once the run has ended, its own waits over.
  void show_last(std::vector<Said> said)
  {
    end_waits();
    said.erase(std::remove_if(said.begin(), said.end(),
                              [](const Said& s) {
                                return s.kind == Said::Kind::WaitBegins || s.kind == Said::Kind::WaitEnds;
                              }),
               said.end());
    show(std::move(said));
  }
  void end_waits()
  {
    for (; open_waits_ > 0; --open_waits_)
      ctx_.ui->wait_ends();
  }
  int open_waits() const { return open_waits_; }

private:
  void present(const Said& said)
  {
    // The work had its answer as it said it: a box keeps its icon and title and has its OK alone.
    constexpr int kIcons = 0x70;
    switch (said.kind) {
    case Said::Kind::Box:
      ctx_.ui->message_box(said.text, said.style & kIcons, said.title);
      break;
    case Said::Kind::Notice:
      ctx_.ui->timed_notice(said.text, said.style, said.title);
      break;
    case Said::Kind::Spoken:
      if (ctx_.speech)
        ctx_.speech->speak(said.text);
      break;
    case Said::Kind::WaitBegins:
      ctx_.ui->wait_begins(said.text);
      ++open_waits_;
      break;
    case Said::Kind::WaitEnds:
      if (open_waits_ > 0) {
        ctx_.ui->wait_ends();
        --open_waits_;
      }
      break;
    }
  }

  AppContext& ctx_;
  std::deque<Said> pending_;
  bool showing_ = false;
  int open_waits_ = 0;
};

// A connection of the program's own thread to the run's server, through which the run's waits for
// other sessions' locks are seen.
db::Connection* watcher_of(AppContext& ctx)
{
  if (ctx.CS_BRIMVALETTA.is_open())
    return &ctx.CS_BRIMVALETTA;
  if (ctx.CS_START.is_open())
    return &ctx.CS_START;
  return nullptr;
}

// How the work ended: its failure, if any, and whether the user's Cancel stopped it at once.
struct WorkEnd {
  std::exception_ptr failure;
  bool cancelled_at_once = false;
};

// Runs the work on a thread of its own while this one turns its event loop under the busy wait.
// The windows are held meanwhile; the steps the work tells and what it says are shown as they come,
// and the user's Cancel is taken.
WorkEnd work_waited_for(AppContext& ctx, WorkerContext& worker, const QString& doing, const ToolProgressView& view,
                        const ToolProgress& progress, bool told, SaidShown& said,
                        const std::function<void(AppContext&)>& work)
{
  const std::shared_ptr<WorkerRun> run = worker.ctx.run;
  WorkEnd end;
  // A wait that begins after the Cancel (its statement sent just before it) is ended too.
  QTimer late_waits;
  late_waits.setInterval(std::chrono::milliseconds(100));
  QObject::connect(&late_waits, &QTimer::timeout, [&ctx, run] { run->end_lock_waits(watcher_of(ctx)); });
  // A work that tells its steps stops at the next one, finishing the step under way, unless its
  // view asks it to stop at once; any other work stops at once, and so does one cancelled before
  // its first step: its waits for other sessions' locks end, and nothing it had not committed is
  // kept.
  const auto cancel = [&ctx, &view, &end, &late_waits, run, progress, told] {
    const bool at_once = !told || view.cancel_ends_lock_waits || !progress.begun();
    progress.cancel();
    run->cancel(at_once, watcher_of(ctx));
    if (at_once) {
      end.cancelled_at_once = true;
      late_waits.start();
    }
    ctx.ui->wait_cancelled();
    if (view.cancelled)
      view.cancelled();
  };
  // What the user types and clicks meanwhile waits for after the run, but for Escape and the
  // clicks of the run's Cancel buttons: a run that tells its steps is cancelled by them from the
  // start, another once its wait's window is up, so that keys typed ahead of a short run reach the
  // window after it. A window closed meanwhile cancels the run once Escape does.
  InputDuringRun input(cancel);
  const HeldWindows held([&input, cancel] {
    if (input.cancels())
      cancel();
  });
  QEventLoop loop;
  if (told)
    input.cancels_from_now();
  const WaitCancel ends{cancel, [&input](QObject* button) {
                          input.cancels_from_now();
                          input.takes_clicks_of(button);
                        }};
  input.takes_clicks_of(view.cancel);
  std::optional<BusyWait> wait;
  bool own_window = false;
  const auto show = [&] {
    if (const std::optional<ToolStep> step = progress.take(); step && view.shows) {
      // The view's own window, with its own Cancel, says what is being done from its first step.
      if (!own_window && view.cancel && wait && said.open_waits() == 0) {
        wait.reset();
        wait.emplace(*ctx.ui, QString(), ends);
        own_window = true;
      }
      view.shows(*step);
    }
    said.show(progress.take_said());
  };
  progress.on_told([&loop, show] { QMetaObject::invokeMethod(&loop, show, Qt::QueuedConnection); });
  worker.tell_through([progress](const Said& s) { progress.say(s); });
  QMetaObject::Connection cancel_button;
  if (view.cancel)
    cancel_button = QObject::connect(view.cancel, &QAbstractButton::clicked, cancel);
  // Set on this thread as it takes the worker's last call, which may come before the loop begins:
  // the wait lets events through as it shows its window (at once when it is an inner wait, or
  // one that has lasted), and a loop begun after that call would wait for ever.
  bool ended = false;
  std::thread thread([&] {
    try {
      worker.connect();
      work(worker.ctx);
    } catch (...) {
      end.failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
      &loop,
      [&] {
        ended = true;
        loop.quit();
      },
      Qt::QueuedConnection);
  });
  wait.emplace(*ctx.ui, doing, ends);
  while (!ended)
    loop.exec();
  late_waits.stop();
  said.end_waits();
  wait.reset();
  thread.join();
  progress.on_told({});
  QObject::disconnect(cancel_button);
  if (const std::optional<ToolStep> step = progress.take(); step && view.shows)
    view.shows(*step);
  if (view.ends)
    view.ends();
  return end;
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
                  const ToolProgress& progress, bool told, const std::function<void(AppContext&)>& work)
{
  WorkerContext worker(ctx);
  // The worker's statements are the workstation's work: a test's hook on the workstation's
  // connection sees them too.
  worker.ctx.CS_BRIMVALETTA.set_fault_hook(ctx.CS_BRIMVALETTA.fault_hook());
  SaidShown said(ctx);
  const WorkEnd end = work_waited_for(ctx, worker, doing, view, progress, told, said, work);
  // What it would have opened is opened first, then what it said last is said.
  if (ctx.desktop)
    for (const WorkerContext::DesktopCall& call : worker.take_desktop_calls())
      make_desktop_call(ctx, call);
  said.show_last(progress.take_said(true));
  // Stopped at once by the Cancel, it kept nothing it had not committed: the user is told so (a
  // work that tells its steps says itself how far it got), unless the connection was lost.
  if (end.cancelled_at_once && worker.ctx.run->stopped() && !error_info(end.failure).connection_lost) {
    if (told && !end.failure)
      return true;
    SHOW_MESSAGE(ctx, 1, cancelled_message(doing));
    return false;
  }
  if (!end.failure) {
    // Nothing of it was stopped: every statement had been sent before the Cancel, its commit too.
    if (end.cancelled_at_once && !told)
      SHOW_MESSAGE(ctx, 1, done_before_cancel_message(doing));
    return true;
  }
  try {
    std::rethrow_exception(end.failure);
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
