#include "common/windows/progress_window_steps.h"

#include "common/services.h"

ToolProgressView ProgressWindowSteps::view()
{
  return ToolProgressView{[this](const ToolStep& step) { show(step); }, nullptr, [this] { end(); }};
}

void ProgressWindowSteps::show(const ToolStep& step)
{
  if (!running_ || (!step.text.isEmpty() && step.text != caption_)) {
    end();
    caption_ = step.text;
    ui_.show_progress(caption_, static_cast<int>(step.total));
    running_ = true;
    shown_ = 0;
  }
  // The window counts one call a step: the steps told faster than they were shown are made up.
  for (; shown_ < step.done; ++shown_)
    ui_.show_progress(QString(), 0);
}

void ProgressWindowSteps::end()
{
  if (running_)
    ui_.show_progress(QStringLiteral("End"), 0);
  running_ = false;
}
