#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// How far a tool's work has got ("12 of 40 documents"), as the work tells it.
struct ToolStep {
  qsizetype done = 0;
  qsizetype total = 0;
  QString text;
};

// What a long tool's work (run_tool) tells of its progress from its own thread, and how it learns
// that the user asked it to stop. A value: its copies share one run, so that the work may hand
// one to whatever it calls. The work asks cancelled() between documents or batches and stops
// there; the window shows the steps on the program's thread, never the work.
class ToolProgress {
public:
  ToolProgress();

  // The step the work has reached. Steps told faster than the window shows them are shown as the
  // last of them.
  void tell(qsizetype done, qsizetype total, const QString& text = {}) const;
  // True once the user asked the run to stop.
  bool cancelled() const;

  // run_tool's side, on the program's thread: the user asks the run to stop; `told` is called
  // from the work's thread when a step waits to be shown; the step waiting, if any.
  void cancel() const;
  void on_told(std::function<void()> told) const;
  std::optional<ToolStep> take() const;

private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
