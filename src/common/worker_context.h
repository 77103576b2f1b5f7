#pragma once

#include "common/app_context.h"

#include <QStringList>

#include <memory>
#include <vector>

// A context for a worker of a run shared out among connections (a month's salary run, a
// re-posting): a connection of its own to the company database (made like the workstation's), the
// sign-in's values, the workstation's clock and machine, and no windows: whatever the work would
// show there is kept as a line of the run's report.
struct WorkerContext {
  explicit WorkerContext(AppContext& workstation);
  AppContext ctx;
  // What would have been shown, in order; taken by the run after each piece of work.
  QStringList take_messages();

private:
  std::shared_ptr<QStringList> messages_;
};

// The workers of a run: the workstation's own connection and as many more as asked for (`asked`,
// else the workstation's `setting`, else one per core), never more than the server still accepts
// nor than there are pieces of work to share.
class Workers {
public:
  Workers(AppContext& ctx, int asked, int setting, qsizetype pieces);
  int count() const { return 1 + static_cast<int>(others_.size()); }
  // The workers besides the workstation, 0 to count() - 2.
  WorkerContext& other(int i) { return *others_[static_cast<size_t>(i)]; }

private:
  std::vector<std::unique_ptr<WorkerContext>> others_;
};
