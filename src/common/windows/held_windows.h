#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The modal window up now, when it is not `before` (one opened since: a box a run's work said while
// the run goes on); nullptr otherwise.
QWidget* modal_opened_since(const QWidget* before);

// While it lives, no window of the program closes or is deleted, and the program does not end: a
// close, a deletion or the end of the program asked for meanwhile (by a timer, by the window
// manager, by the desktop session ending) waits, and is done once control is back in the event
// loop that ran the code which made the hold. That code, and every handler it runs under, finds
// its windows as it left them. run_tool holds them while a tool's work runs and the program's
// event loop turns. A box opened since the hold began (one the work said) closes as any box does.
class HeldWindows final : public QObject {
public:
  // `asked` is told of each close, deletion or end of the program held, as it is asked for (a run
  // that can stop early is asked to).
  explicit HeldWindows(std::function<void()> asked = {});
  ~HeldWindows() override;
  HeldWindows(const HeldWindows&) = delete;
  HeldWindows& operator=(const HeldWindows&) = delete;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // What was asked is held: the run is told.
  bool held();

  QPointer<QWidget> modal_before_;
  QList<QPointer<QWidget>> closes_;
  QList<QPointer<QWidget>> deletions_;
  bool program_end_ = false;
  std::function<void()> asked_;
};
