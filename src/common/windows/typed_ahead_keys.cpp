#include "common/windows/typed_ahead_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

// Keys reach the program window by window first (the desktop hands each to the window that has
// the keyboard), and are held there. A question is a modal window: once it is up the desktop
// drops the keys meant for the windows behind it, so the keys waiting to be read are read, and
// held, as it is about to be shown; those that come after it are its own.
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
      QCoreApplication::processEvents(); // the keys typed so far, held below
      question_up_ = true;
      return false;
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || question_up_ || !watched->isWindowType())
      return false;
    held_.emplace_back(event->clone());
    return true;
  }

private:
  static bool is_question(const QWidget* w)
  {
    return w->isWindow() && (w->testAttribute(Qt::WA_ShowModal) || w->windowModality() != Qt::NonModal);
  }

  QPointer<QWidget> window_;
  bool question_up_ = false;
  std::vector<std::unique_ptr<QEvent>> held_;
};

KeysTypedAhead::KeysTypedAhead(QWidget* window) : hold_(std::make_unique<Hold>(window)) {}

KeysTypedAhead::~KeysTypedAhead() = default;
