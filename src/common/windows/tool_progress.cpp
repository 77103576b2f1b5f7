#include "common/windows/tool_progress.h"

#include <atomic>
#include <mutex>
#include <utility>

struct ToolProgress::Shared {
  std::atomic<bool> cancelled = false;
  std::mutex mutex;
  std::optional<ToolStep> waiting; // told and not shown yet
  std::function<void()> told;
};

ToolProgress::ToolProgress() : shared_(std::make_shared<Shared>()) {}

void ToolProgress::tell(qsizetype done, qsizetype total, const QString& text) const
{
  std::function<void()> wake;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    // One call to show a step is waiting at a time: the window shows whatever was told last.
    if (!shared_->waiting)
      wake = shared_->told;
    shared_->waiting = ToolStep{done, total, text};
  }
  if (wake)
    wake();
}

bool ToolProgress::cancelled() const
{
  return shared_->cancelled;
}

void ToolProgress::cancel() const
{
  shared_->cancelled = true;
}

void ToolProgress::on_told(std::function<void()> told) const
{
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->told = std::move(told);
}

std::optional<ToolStep> ToolProgress::take() const
{
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return std::exchange(shared_->waiting, std::nullopt);
}
