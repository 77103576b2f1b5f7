#pragma once

#include "support/qt_printers.h"
#include "support/strict_program_thread.h"

#include <QStringList>

#include <utility>

// Runs `steps` (the clicks and keys that deliver a window's events) with the rule of the program's
// thread all the way on, and gives the faults it found: none when the window's writes went through
// run_tool. Each fault names the statement sent.
template <typename Steps>
QStringList program_thread_faults(Steps&& steps)
{
  const StrictProgramThread strict;
  std::forward<Steps>(steps)();
  return StrictProgramThread::faults();
}
