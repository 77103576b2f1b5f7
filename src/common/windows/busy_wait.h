#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

struct AppContext;
class UserInterface;

// A wait the user sees, for as long as the object lives: the busy pointer over the program, and,
// through the user interface, a window saying what is being done once the wait is long (see
// UserInterface::wait_begins). Made on the stack around the work, so that no way out of it (an
// error included) leaves the pointer busy. Waits nest: an inner one names a step of the outer.
class BusyWait {
public:
  BusyWait(UserInterface& ui, const QString& what);
  ~BusyWait();
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

private:
  UserInterface& ui_;
};

// What run_tool takes as a tool's work: one that captures nothing (a plain function, or a lambda
// whose capture is empty), of inputs that are values, and which gives something back.
template <typename Work>
concept CapturesNothing = std::is_empty_v<Work> || std::is_function_v<std::remove_pointer_t<Work>>;

// An input that is a value, not a pointer to something the caller keeps.
template <typename Input>
concept ValueInput = !std::is_pointer_v<Input> && !std::is_member_pointer_v<Input>;

// What run_tool hands back: the work's output, when the work ended. A work that gives nothing
// has none.
template <typename Output> struct ToolResultOf {
  using type = std::optional<Output>;
};
template <> struct ToolResultOf<void> {
};

template <typename Work, typename... Inputs>
using ToolResult = typename ToolResultOf<std::invoke_result_t<Work&, AppContext&, const Inputs&...>>::type;

// Runs a maintenance tool's database work, which may wait for another workstation, without
// freezing the program: `work` runs on a thread of its own with a context of its own
// (WorkerContext: its own connection to the company database, the sign-in's values, no windows),
// while this thread goes on turning its event loop under the busy wait `doing`: windows paint and
// timers fire; what the user types waits until the work is done. What the work would have shown
// is shown after it. When another workstation held what the work needed past the session's lock
// wait, or the server broke a deadlock by undoing the work, the user is told `busy` and nullopt
// comes back (the work's transaction undone, nothing changed); so too, with its own message, when
// another workstation changed what the work rested on (ChangedElsewhere), when the server ran
// short of what its sessions share (server_shortage_message), or when the connection to the server
// was lost (connection_lost_message, naming `doing`). Any other failure is thrown here.
//
// The work reaches nothing of the window that starts it. It is a function that captures nothing (a
// plain function, or a lambda whose capture is empty), called on its thread with the worker's
// context and `inputs`: copies of what it needs, taken here before the thread starts, as values
// (no pointer; a struct given as an input is copied as it stands, so it holds none either). What
// it gives back is handed to the caller, which shows it. A work that captures anything, an input
// that is a pointer, or a work that gives nothing back does not compile.
//
// While the work runs, no window of the program closes or goes and the program does not end
// (HeldWindows): the caller finds its window as it left it. What was asked meanwhile is done once
// the caller has returned.
template <CapturesNothing Work, ValueInput... Inputs>
ToolResult<Work, Inputs...> run_tool(AppContext& ctx, const QString& doing, const QString& busy, Work work,
                                     Inputs... inputs);

// The part of run_tool that knows no types, reached through run_tool alone.
class ToolRun {
  template <CapturesNothing Work, ValueInput... Inputs>
  friend ToolResult<Work, Inputs...> run_tool(AppContext&, const QString&, const QString&, Work, Inputs...);

  // Runs `work` as run_tool says; false when it did not end (the user has been told).
  static bool run(AppContext& ctx, const QString& doing, const QString& busy,
                  const std::function<void(AppContext&)>& work);
};

template <CapturesNothing Work, ValueInput... Inputs>
ToolResult<Work, Inputs...> run_tool(AppContext& ctx, const QString& doing, const QString& busy, Work work,
                                     Inputs... inputs)
{
  ToolResult<Work, Inputs...> result;
  const std::tuple<Inputs...> copies(std::move(inputs)...);
  if (!ToolRun::run(ctx, doing, busy, [&result, &copies, work](AppContext& own) {
        result = std::apply([&](const Inputs&... in) { return work(own, in...); }, copies);
      }))
    return std::nullopt;
  return result;
}
