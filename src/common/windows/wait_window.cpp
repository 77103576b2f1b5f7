#include "common/windows/wait_window.h"

#include "common/windows/busy_wait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// True once the X server shows the window (its window manager may take a moment to map it).
bool viewable(xcb_connection_t* desktop, xcb_window_t window)
{
  xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(desktop,
                                                                             xcb_get_window_attributes(desktop, window),
                                                                             nullptr);
  const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(reply);
  return shown;
}

// Draws the window now, without turning the event loop: a loop turned here would run timers, queued
// calls and deferred deletions (other handlers) inside the wait of the one under way. The window
// was laid out as it was shown; the desktop's word that it shows it comes only through the loop,
// so it is asked for directly, a moment at most, and the window painted on it.
void draw_now(QWidget* window)
{
  if (!window->windowHandle() || !window->windowHandle()->isExposed()) {
    // (The offscreen platform answers for X too, with no connection.)
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* desktop = x11 ? x11->connection() : nullptr) {
      const auto id = static_cast<xcb_window_t>(window->winId());
      for (int tries = 0; tries < 50 && !viewable(desktop, id); ++tries)
        QThread::msleep(10);
    }
    window->setAttribute(Qt::WA_Mapped);
  }
  window->repaint();
}

} // namespace

WaitWindow::WaitWindow(std::chrono::milliseconds after) : after_(after)
{
  // Fires where the work lets events through; work that holds the thread is looked at as its
  // inner waits begin and end. The timer's firing is the wait's having lasted: the desktop's coarse
  // timers may fire a little before the clock says so, and the window is due all the same.
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    lasted_ = true;
    show();
  });
}

WaitWindow::~WaitWindow() = default;

void WaitWindow::begins(const QString& what, const WaitCancel& cancel)
{
  if (waits_.isEmpty()) {
    since_.start();
    timer_.start(after_);
    lasted_ = false;
    cancelled_ = false;
  }
  waits_ << Wait{what, cancel};
  show();
}

void WaitWindow::ends()
{
  if (!waits_.isEmpty()) {
    // The window's Cancel ends no wait any more: the window is made again for the waits left.
    if (waits_.last().cancel.cancel) {
      window_.reset();
      cancelled_ = false;
    }
    waits_.removeLast();
  }
  if (!waits_.isEmpty()) {
    show();
    return;
  }
  timer_.stop();
  window_.reset();
}

void WaitWindow::cancelled()
{
  cancelled_ = true;
  show();
}

const WaitWindow::Wait* WaitWindow::cancellable() const
{
  for (const Wait& wait : waits_)
    if (wait.cancel.cancel)
      return &wait;
  return nullptr;
}

void WaitWindow::show()
{
  if (waits_.isEmpty() || waits_.first().what.isEmpty() || (!lasted_ && since_.elapsed() < after_.count()))
    return;
  QStringList named;
  for (const Wait& wait : std::as_const(waits_))
    if (!wait.what.isEmpty())
      named << wait.what;
  QString text = named.join(u'\n') + QStringLiteral(" ...");
  if (cancelled_)
    text = cancelling_text(text);
  const Wait* ends_it = cancellable();
  const WaitCancel cancel = ends_it ? ends_it->cancel : WaitCancel{};
  const bool first = !window_;
  if (first) {
    window_ = std::make_unique<QProgressDialog>(QApplication::activeWindow());
    window_->setObjectName(QStringLiteral("FRM_WAIT"));
    window_->setWindowTitle(QApplication::applicationName());
    window_->setRange(0, 0); // no end known: the bar only shows that work goes on
    window_->setMinimumWidth(360);
    if (cancel.cancel) {
      auto* button = new QPushButton(QStringLiteral("&Cancel"));
      button->setObjectName(QStringLiteral("CMD_CANCEL"));
      window_->setCancelButton(button);
      // The window stays as the wait ends: it says that it is being cancelled, until it has.
      QObject::disconnect(window_.get(), SIGNAL(canceled()), window_.get(), SLOT(cancel()));
      QObject::connect(window_.get(), &QProgressDialog::canceled, window_.get(), cancel.cancel);
    } else {
      window_->setCancelButton(nullptr);
    }
  }
  window_->setLabelText(text);
  auto* button = window_->findChild<QPushButton*>(QStringLiteral("CMD_CANCEL"));
  if (button)
    button->setEnabled(!cancelled_);
  if (!first) {
    draw_now(window_.get());
    return;
  }
  window_->show();
  if (cancel.shown)
    cancel.shown(button);
  // Drawn now: the work goes on holding the thread.
  draw_now(window_.get());
}
