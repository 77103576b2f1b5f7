#pragma once

#include "common/progress_counter.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The progress of a long loop: a borderless window, kept out of the task bar, with the work's
// caption (LBL_PB) above the bar (PB). Driven by SHOW_PROGRESS from the caller's loop.
class FRM_PROGRESSBAR final : public QWidget {
  Q_OBJECT
public:
  explicit FRM_PROGRESSBAR(QWidget* owner = nullptr);

  // One SHOW_PROGRESS call: the first shows the window, later ones step it, "End" hides it.
  void advance(const QString& caption, int maximum);
  const ProgressCounter& counter() const { return counter_; }

private:
  void show_centred();
  void hide_returning_focus();

  ProgressCounter counter_;
  QWidget* owner_;
  QPointer<QWidget> focus_before_;
  QLabel* LBL_PB;
  QProgressBar* PB;
};
