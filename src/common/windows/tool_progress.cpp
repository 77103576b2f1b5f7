#include "common/windows/tool_progress.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <utility>

struct ToolProgress::Shared {
  std::atomic<bool> cancelled = false;
  std::atomic<bool> begun = false;
  std::mutex mutex;
  std::optional<ToolStep> waiting; // told and not shown yet
  std::vector<Said> said;          // said and not shown yet
  size_t due = 0;                  // how many of them the work has gone on past
  bool woken = false;              // a call to show them is on its way
  std::function<void()> told;

  // The program's thread is asked to show what waits, unless it has been asked already.
  std::function<void()> wake()
  {
    if (woken || !told)
      return {};
    woken = true;
    return told;
  }
};

ToolProgress::ToolProgress() : shared_(std::make_shared<Shared>()) {}

void ToolProgress::tell(qsizetype done, qsizetype total, const QString& text) const
{
  std::function<void()> wake;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    // The window shows whatever was told last.
    shared_->waiting = ToolStep{done, total, text};
    shared_->begun = true;
    shared_->due = shared_->said.size();
    wake = shared_->wake();
  }
  if (wake)
    wake();
}

bool ToolProgress::cancelled() const
{
  return shared_->cancelled;
}

bool ToolProgress::begun() const
{
  return shared_->begun;
}

void ToolProgress::say(const Said& said) const
{
  std::function<void()> wake;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->due = shared_->said.size();
    shared_->said.push_back(said);
    // A wait of the work's own names itself at once: the work does not go on until it ends.
    if (said.kind == Said::Kind::WaitBegins || said.kind == Said::Kind::WaitEnds)
      shared_->due = shared_->said.size();
    if (shared_->due > 0)
      wake = shared_->wake();
  }
  if (wake)
    wake();
}

void ToolProgress::cancel() const
{
  shared_->cancelled = true;
}

void ToolProgress::on_told(std::function<void()> told) const
{
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->told = std::move(told);
  shared_->woken = false;
}

std::optional<ToolStep> ToolProgress::take() const
{
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->woken = false;
  return std::exchange(shared_->waiting, std::nullopt);
}

std::vector<Said> ToolProgress::take_said(bool all) const
{
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->woken = false;
  const size_t count = all ? shared_->said.size() : shared_->due;
  std::vector<Said> taken(std::make_move_iterator(shared_->said.begin()),
                          std::make_move_iterator(shared_->said.begin() + static_cast<std::ptrdiff_t>(count)));
  shared_->said.erase(shared_->said.begin(), shared_->said.begin() + static_cast<std::ptrdiff_t>(count));
  shared_->due = 0;
  return taken;
}
