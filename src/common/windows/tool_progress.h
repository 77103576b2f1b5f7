#pragma once

#include "common/services.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How far a tool's work has got ("12 of 40 documents"), as the work tells it.
struct ToolStep {
  qsizetype done = 0;
  qsizetype total = 0;
  QString text;
};

// What a long tool's work (run_tool) tells of its progress from its own thread, and how it learns
// that the user asked it to stop: the run's progress channel. A value: its copies share one run, so
// that the work may hand one to whatever it calls. The work asks cancelled() between documents or
// batches and stops there; the window shows the steps on the program's thread, never the work.
// What the work says to the user on its way (through its context's user interface) travels the
// same channel, in order with its steps.
class ToolProgress {
public:
  ToolProgress();

  // The step the work has reached. Steps told faster than the window shows them are shown as the
  // last of them.
  void tell(qsizetype done, qsizetype total, const QString& text = {}) const;
  // True once the user asked the run to stop.
  bool cancelled() const;
  // True once the work told its first step: before it, there is no step under way to finish.
  bool begun() const;
  // What the work said. It is shown as it is said, once the work has gone on past it (told a
  // step, said something more, or begun a wait of its own, which is shown at once): what the work
  // says last is left to be shown once it has ended and its window has put its steps away.
  void say(const Said& said) const;

  // run_tool's side, on the program's thread: the user asks the run to stop; `told` is called
  // from the work's thread when a step or something said waits to be shown; the step waiting, if
  // any; what was said and is due to be shown (everything said, with `all`), in order.
  void cancel() const;
  void on_told(std::function<void()> told) const;
  std::optional<ToolStep> take() const;
  std::vector<Said> take_said(bool all = false) const;

private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
