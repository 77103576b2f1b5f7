#pragma once

#include "common/services.h"
#include "common/windows/tool_progress.h"
#include "common/windows/value_input.h"

#include <QString>

#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

struct AppContext;
class QAbstractButton;

// A wait the user sees, for as long as the object lives: the busy pointer over the program, and,
// through the user interface, a window saying what is being done once the wait is long (see
// UserInterface::wait_begins), with a Cancel when the wait can be ended. Made on the stack around
// the work, so that no way out of it (an error included) leaves the pointer busy. Waits nest: an
// inner one names a step of the outer.
class BusyWait {
public:
  BusyWait(UserInterface& ui, const QString& what, const WaitCancel& cancel = {});
  ~BusyWait();
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

private:
  UserInterface& ui_;
};

// What run_tool takes as a tool's work: one that captures nothing (a plain function, or a lambda
// whose capture is empty), of inputs that are values (common/windows/value_input.h), and which
// gives something back.
template <typename Work>
concept CapturesNothing = std::is_empty_v<Work> || std::is_function_v<std::remove_pointer_t<Work>>;

// A work that tells its progress and may be cancelled takes a ToolProgress after its context.
template <typename Work, typename... Inputs>
concept TakesProgress = std::is_invocable_v<Work&, AppContext&, const ToolProgress&, const Inputs&...>;

template <typename Work, typename... Inputs>
struct WorkOutputOf {
  using type = std::invoke_result_t<Work&, AppContext&, const Inputs&...>;
};
template <typename Work, typename... Inputs>
requires TakesProgress<Work, Inputs...>
struct WorkOutputOf<Work, Inputs...> {
  using type = std::invoke_result_t<Work&, AppContext&, const ToolProgress&, const Inputs&...>;
};

// What run_tool hands back: the work's output, when the work ended. A work that gives nothing
// has none.
template <typename Output>
struct ToolResultOf {
  using type = std::optional<Output>;
};
template <>
struct ToolResultOf<void> {
};

template <typename Work, typename... Inputs>
using ToolResult = typename ToolResultOf<typename WorkOutputOf<Work, Inputs...>::type>::type;

// What a window gives a long run: where it shows the steps its work tells (called on the
// program's thread, after the work told them), the button of the window that cancels the run,
// what puts the steps away once the work has ended, before what it would have shown is shown,
// what says, in the window that shows the steps, that the user asked the run to stop
// (cancelling_text), and whether the user's Cancel stops the run at once, ending its waits for
// other sessions' locks (the step under way undone, as when the lock wait runs out) and keeping
// nothing it had not committed, rather than letting the step under way finish.
struct ToolProgressView {
  std::function<void(const ToolStep&)> shows;
  QAbstractButton* cancel = nullptr;
  std::function<void()> ends = {};
  std::function<void()> cancelled = {};
  bool cancel_ends_lock_waits = false;
};

// What a run's window says under what it shows once the user asked the run to stop.
QString cancelling_text(const QString& shown);
// What the user is told of a run `doing` ("Saving the month of E2") that the Cancel stopped at
// once: nothing it had not saved before was kept.
QString cancelled_message(const QString& doing);
// What the user is told of a run that the Cancel came too late for: every statement of it, its
// commit too, had been sent, and what it did is kept.
QString done_before_cancel_message(const QString& doing);

// Runs a maintenance tool's database work, which may wait for another workstation, without
// freezing the program: `work` runs on a thread of its own with a context of its own
// (WorkerContext: its own connection to the company database, the sign-in's values, no windows),
// while this thread goes on turning its event loop under the busy wait `doing`: windows paint and
// timers fire. What the work says to the user (its boxes with their titles and icons, its notices,
// what it speaks, its own waits such as the network's) travels the run's progress channel and is
// shown as it is said (ToolProgress::say); what it says last, and what it would have opened on the
// desktop, come after it: the desktop's first. When another workstation held what the work needed
// past the session's lock wait, or the server broke a deadlock by undoing the work, the user is told
// `busy` and nullopt
// comes back (the work's transaction undone, nothing changed); so too, with its own message, when
// another workstation changed what the work rested on (ChangedElsewhere), when the server ran short
// of what its sessions share (server_shortage_message), or when the connection to the server was
// lost (connection_lost_message, naming `doing`). Any other failure is thrown here. Database work
// of a window that takes a lock that may wait goes through here: the program's thread refuses such
// a lock (db/lock_waits.h).
//
// The work reaches nothing of the window that starts it. It is a function that captures nothing (a
// plain function, or a lambda whose capture is empty), called on its thread with the worker's
// context and `inputs`: copies of what it needs, taken here before the thread starts, as values
// (ValueInput: no pointer, reference or view of any kind, and a struct only of such values). What
// it gives back is handed to the caller, which shows it. A work that captures anything, an input
// that is not a value, or a work that gives nothing back does not compile.
//
// Every run can be cancelled: the wait's window, shown once the wait has lasted a second and a
// half, names `doing` and has a Cancel (a view with a Cancel of its own shows the steps in its own
// window instead, once they come; before the first step, waiting included, the wait's window is
// up). The user cancels the run with that Cancel, with the view's, with Escape, or by closing any
// window or the program; the wait's window then says that the run is being cancelled. The run's own
// waits (the network's, a reconnection's) stop. A long work takes a ToolProgress after its context:
// it tells its steps through it, which `view.shows` shows as they come, and asks it between
// documents or batches whether the user cancelled the run, ending there (what it did so far stays
// done, and it says so in what it gives back; the step under way finishes, unless
// `view.cancel_ends_lock_waits`). A work that takes no ToolProgress is not cancelled by Escape or a
// window closed until its wait's window is up; from then on its Cancel, Escape or a window closed
// cancels it. Any other key or click meanwhile waits in the program's queue of input until the run
// is done (common/windows/input_queue.h).
//
// A work that takes no ToolProgress, one whose view says `cancel_ends_lock_waits`, and any work
// cancelled before its first step stop at once: their waits for other sessions' locks end (those
// that begin after the Cancel too), as though the lock wait had run out, and their connections send
// nothing more but rollbacks (db/wait_cancel.h), so that nothing they had not committed is kept.
// The user is told that the run was cancelled and nothing it had not saved was kept (a work that
// tells its steps and ends says that itself), and nullopt comes back; or, when every statement of a
// work that takes no ToolProgress had been sent before the Cancel (its commit too), that it was
// finished before the Cancel could stop it, and its output comes back.
//
// While the work runs, no window of the program closes or goes and the program does not end
// (HeldWindows): the caller finds its window as it left it. What was asked meanwhile is done once
// the caller has returned.
template <CapturesNothing Work, ValueInput... Inputs>
ToolResult<Work, Inputs...> run_tool(AppContext& ctx, const QString& doing, const QString& busy,
                                     const ToolProgressView& view, Work work, Inputs... inputs);

// The same, for a work whose steps the window does not show.
template <CapturesNothing Work, ValueInput... Inputs>
ToolResult<Work, Inputs...> run_tool(AppContext& ctx, const QString& doing, const QString& busy, Work work,
                                     Inputs... inputs)
{
  return run_tool(ctx, doing, busy, ToolProgressView{}, std::move(work), std::move(inputs)...);
}

// The part of run_tool that knows no types, reached through run_tool alone.
class ToolRun {
  template <CapturesNothing Work, ValueInput... Inputs>
  friend ToolResult<Work, Inputs...> run_tool(AppContext&, const QString&, const QString&, const ToolProgressView&,
                                              Work, Inputs...);

  // Runs `work` as run_tool says, its progress channel `progress` (the work's own when `told`);
  // false when it did not end (the user has been told).
  static bool run(AppContext& ctx, const QString& doing, const QString& busy, const ToolProgressView& view,
                  const ToolProgress& progress, bool told, const std::function<void(AppContext&)>& work);
};

template <CapturesNothing Work, ValueInput... Inputs>
ToolResult<Work, Inputs...> run_tool(AppContext& ctx, const QString& doing, const QString& busy,
                                     const ToolProgressView& view, Work work, Inputs... inputs)
{
  constexpr bool told = TakesProgress<Work, Inputs...>;
  ToolResult<Work, Inputs...> result;
  const std::tuple<Inputs...> copies(std::move(inputs)...);
  const ToolProgress progress;
  if (!ToolRun::run(ctx, doing, busy, view, progress, told,
                    [&result, &copies, &progress, work](AppContext& own) {
                      result = std::apply(
                        [&](const Inputs&... in) {
                          if constexpr (told)
                            return work(own, progress, in...);
                          else
                            return work(own, in...);
                        },
                        copies);
                    }))
    return std::nullopt;
  return result;
}
