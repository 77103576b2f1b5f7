#pragma once

#include <QString>

#include <functional>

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

// Runs a maintenance tool's database work, which may wait for another workstation, without
// freezing the program: `work` runs on a thread of its own with a context of its own
// (WorkerContext: its own connection to the company database, the sign-in's values, no windows),
// while this thread goes on turning its event loop under the busy wait `doing`: windows paint and
// timers fire; what the user types waits until the work is done. What the work would have shown
// is shown after it. When another workstation held what the work needed past the session's lock
// wait, or the server broke a deadlock by undoing the work, the user is told `busy` and false comes
// back (the work's transaction undone, nothing changed); so too, with its own message, when another
// workstation changed what the work rested on (ChangedElsewhere), or when the server ran short of
// what its sessions share (server_shortage_message). Any other failure is thrown here.
bool run_tool(AppContext& ctx, const QString& doing, const QString& busy, const std::function<void(AppContext&)>& work);
