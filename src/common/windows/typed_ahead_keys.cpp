#include "common/windows/typed_ahead_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <vector>

// Keys reach the program window by window first (the desktop hands each to the window that has
// the keyboard), and are held there. A question is a modal window: once it is up the keys meant
// for the windows behind it are dropped, so the desktop's input already waiting for the program
// is taken in, and held, as it is about to be shown; the keys that come after it are its own.
// That one read takes the desktop's events alone, not the event loop's: no timer, socket or
// posted event of the program is delivered in it, so no handler of the program runs under the
// one that asks. What it reads besides keys and clicks (a window's close asked by the desktop) is
// held as well and handed back to its window afterwards.
class KeysTypedAhead::Hold final : public QObject {
public:
  explicit Hold(QWidget* window) : window_(window->window()) { qApp->installEventFilter(this); }
  ~Hold() override
  {
    qApp->removeEventFilter(this);
    QWindow* keys_window = window_ ? window_->windowHandle() : nullptr;
    for (Held& held : held_)
      if (QWindow* target = held.own_window ? held.own_window.data() : keys_window)
        QCoreApplication::postEvent(target, held.event.release());
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && !question_up_ && watched->isWidgetType() && is_question(static_cast<QWidget*>(watched))) {
      reading_ = true;
      QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
      reading_ = false;
      question_up_ = true;
      return false;
    }
    if (question_up_ || !watched->isWindowType()
        || !(is_key(type) || (reading_ && (is_pointer(type) || type == QEvent::Close))))
      return false;
    held_.push_back(
      Held{std::unique_ptr<QEvent>(event->clone()), type == QEvent::Close ? static_cast<QWindow*>(watched) : nullptr});
    return true;
  }

private:
  static bool is_key(QEvent::Type type) { return type == QEvent::KeyPress || type == QEvent::KeyRelease; }
  static bool is_pointer(QEvent::Type type)
  {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick
           || type == QEvent::MouseMove || type == QEvent::Wheel;
  }

  static bool is_question(const QWidget* w)
  {
    return w->isWindow() && (w->testAttribute(Qt::WA_ShowModal) || w->windowModality() != Qt::NonModal);
  }

  // A key or click goes to the window that has the keyboard once the question has gone; a close
  // to the window it was asked of.
  struct Held {
    std::unique_ptr<QEvent> event;
    QPointer<QWindow> own_window;
  };

  QPointer<QWidget> window_;
  bool question_up_ = false;
  bool reading_ = false; // the one read before the question is up
  std::vector<Held> held_;
};

KeysTypedAhead::KeysTypedAhead(QWidget* window) : hold_(std::make_unique<Hold>(window)) {}

KeysTypedAhead::~KeysTypedAhead() = default;
