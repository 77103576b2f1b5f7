#pragma once

#include <QString>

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
