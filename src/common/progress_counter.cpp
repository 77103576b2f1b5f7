/*
 * Keeps the progress count and chooses between start, step and end from the caption and the
 * running flag.
 */
#include "common/progress_counter.h"

#include <algorithm>

namespace {
constexpr int kDefaultMaximum = 30;
}

void ProgressCounter::start(const QString& caption, int maximum)
{
  running_ = true;
  caption_ = caption;
  maximum_ = maximum > 0 ? maximum : kDefaultMaximum;
  value_ = 0;
}

void ProgressCounter::step()
{
  // At 30 of 30 the maximum becomes 33 before the value becomes 31; at 5 of 5 it becomes 6.
  if (value_ + 1 > maximum_)
    maximum_ += std::max(1, maximum_ / 10);
  ++value_;
}

void ProgressCounter::end()
{
  value_ = maximum_;
  running_ = false;
}

void advance_progress(ProgressCounter& counter, const QString& caption, int maximum)
{
  if (is_progress_end(caption))
    counter.end();
  else if (counter.running())
    counter.step();
  else
    counter.start(caption, maximum);
}
