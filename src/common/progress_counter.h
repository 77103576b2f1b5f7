#pragma once

#include <QString>

// The counting of the progress window, without the window: a first call starts it, later calls
// step it, "End" finishes it. A loop that steps more often than it announced makes the bar grow.
class ProgressCounter {
public:
  // Starts afresh: value 0, the given maximum or 30 when it is not above 0.
  void start(const QString& caption, int maximum);
  // One step further. When the next value would pass the maximum, the maximum first grows by a
  // tenth of itself, and by at least one, so a small maximum grows one step at a time.
  void step();
  // Fills the bar and stops.
  void end();

  bool running() const { return running_; }
  const QString& caption() const { return caption_; }
  int minimum() const { return 0; }
  int maximum() const { return maximum_; }
  int value() const { return value_; }

private:
  bool running_ = false;
  QString caption_;
  int maximum_ = 0;
  int value_ = 0;
};

// The word that ends a progress loop.
inline bool is_progress_end(const QString& caption) { return caption == QLatin1String("End"); }

// SHOW_PROGRESS on a counter: "End" ends it, any other caption steps a running counter or starts
// a stopped one.
void advance_progress(ProgressCounter& counter, const QString& caption, int maximum);
