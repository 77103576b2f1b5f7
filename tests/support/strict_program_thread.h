#pragma once

#include "db/program_thread.h"

#include <QStringList>

// Within its life the rule of the program's thread goes all the way, whatever the test program's
// rule: the connections the program's thread uses while it delivers an event read only, and no
// event loop turns while one of them has a transaction open. The faults it finds are kept, in
// place of failing the test, for the test to look at.
class StrictProgramThread {
public:
  StrictProgramThread();
  ~StrictProgramThread();
  StrictProgramThread(const StrictProgramThread&) = delete;
  StrictProgramThread& operator=(const StrictProgramThread&) = delete;

  // The faults told so far, in order.
  static QStringList faults();
  static void clear();

private:
  db::ProgramThreadRule before_;
};
