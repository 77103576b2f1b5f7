#pragma once

#include "common/services.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <chrono>
#include <memory>

class QProgressDialog;

// The window of a wait the user sees (UserInterface::wait_begins), once the outermost wait has
// lasted `after`: what is being done, with the step each inner wait names under it. A wait that
// can be ended (its WaitCancel) gives the window a Cancel button, which ends it, and is told once
// the window is up; once its end is asked for (wait_cancelled), the window says so and its Cancel
// is spent. A wait that names nothing shows no window.
class WaitWindow {
public:
  explicit WaitWindow(std::chrono::milliseconds after);
  ~WaitWindow();
  WaitWindow(const WaitWindow&) = delete;
  WaitWindow& operator=(const WaitWindow&) = delete;

  void begins(const QString& what, const WaitCancel& cancel);
  void ends();
  void cancelled();

private:
  struct Wait {
    QString what;
    WaitCancel cancel;
  };
  // The window, once the wait has lasted; its text follows the waits.
  void show();
  // The wait whose Cancel the window offers: the outermost that has one.
  const Wait* cancellable() const;

  std::chrono::milliseconds after_;
  QList<Wait> waits_;
  QElapsedTimer since_;
  QTimer timer_;
  bool lasted_ = false; // the timer has fired
  bool cancelled_ = false;
  std::unique_ptr<QProgressDialog> window_;
};
