#include "common/windows/typed_ahead_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

// Keys reach the program window by window first (the desktop hands each to the window that has
// the keyboard), and are held there. A question is a modal window: once it is up the keys meant
// for the windows behind it are dropped, so the desktop's input waiting to be read is read, and
// held, as it is about to be shown; the keys that come after it are its own. That one read runs no
// handler of the program: no timer or socket fires, every key and click it reads is held, and
// nothing deleted later is deleted in it (that waits for the loop that asked for it).
class KeysTypedAhead::Hold final : public QObject {
public:
  explicit Hold(QWidget* window) : window_(window->window()) { qApp->installEventFilter(this); }
  ~Hold() override
  {
    qApp->removeEventFilter(this);
    QWindow* target = window_ ? window_->windowHandle() : nullptr;
    for (std::unique_ptr<QEvent>& key : held_)
      if (target)
        QCoreApplication::postEvent(target, key.release());
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && !question_up_ && watched->isWidgetType() && is_question(static_cast<QWidget*>(watched))) {
      reading_ = true;
      QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
      reading_ = false;
      question_up_ = true;
      return false;
    }
    if (question_up_ || !watched->isWindowType() || !(is_key(type) || (reading_ && is_pointer(type))))
      return false;
    held_.emplace_back(event->clone());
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

  QPointer<QWidget> window_;
  bool question_up_ = false;
  bool reading_ = false; // the one read before the question is up
  std::vector<std::unique_ptr<QEvent>> held_;
};

KeysTypedAhead::KeysTypedAhead(QWidget* window) : hold_(std::make_unique<Hold>(window)) {}

KeysTypedAhead::~KeysTypedAhead() = default;
