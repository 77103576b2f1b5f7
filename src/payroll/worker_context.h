#pragma once

#include "common/app_context.h"

#include <QStringList>

#include <memory>

// A context for a worker of a month's run: a connection of its own to the company database (made
// like the workstation's), the sign-in's values, the workstation's clock and machine, and no
// windows: whatever the engine would show there is kept as a line of the run's report.
struct WorkerContext {
  explicit WorkerContext(AppContext& workstation);
  AppContext ctx;
  // What would have been shown, in order; taken by the run after each batch.
  QStringList take_messages();

private:
  std::shared_ptr<QStringList> messages_;
};
