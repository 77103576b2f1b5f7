#pragma once

#include "common/windows/busy_wait.h"

#include <QString>

class UserInterface;

// A run's steps (run_tool's progress channel) shown in the progress window
// (UserInterface::show_progress), for a window that has no bar of its own: a step under a caption
// of its own opens the window afresh with that caption, and its count moves the bar. The window is
// put away once the work has ended. Lives as long as the run.
class ProgressWindowSteps {
public:
  explicit ProgressWindowSteps(UserInterface& ui) : ui_(ui) {}
  ProgressWindowSteps(const ProgressWindowSteps&) = delete;
  ProgressWindowSteps& operator=(const ProgressWindowSteps&) = delete;

  // The view to give run_tool.
  ToolProgressView view();

private:
  void show(const ToolStep& step);
  void end();

  UserInterface& ui_;
  bool running_ = false;
  QString caption_;
  qsizetype shown_ = 0;
};
