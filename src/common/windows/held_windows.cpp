#include "common/windows/held_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace {

// A window a handler may be running in: any widget but a menu, a list's drop-down or a tip, which
// come and go by themselves.
QWidget* held_widget(QObject* o)
{
  auto* w = qobject_cast<QWidget*>(o);
  return w && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip ? w : nullptr;
}

// What was asked while the windows were held, done as this object is deleted. It is deleted
// through deleteLater(), which Qt carries out only once control is back in the event loop that was
// running when it was called (not in a message box's loop opened meanwhile): by then the handler
// that held the windows has returned.
class AskedMeanwhile final : public QObject {
public:
  AskedMeanwhile(QList<QPointer<QWidget>> closes, QList<QPointer<QWidget>> deletions, bool program_end)
    : closes_(std::move(closes)),
      deletions_(std::move(deletions)),
      program_end_(program_end)
  {
  }
  ~AskedMeanwhile() override
  {
    for (const QPointer<QWidget>& w : std::as_const(closes_))
      if (w)
        w->close();
    for (const QPointer<QWidget>& w : std::as_const(deletions_))
      if (w)
        QCoreApplication::postEvent(w, new QDeferredDeleteEvent);
    if (program_end_) {
      QEvent end(QEvent::Quit);
      QCoreApplication::sendEvent(QCoreApplication::instance(), &end);
    }
  }

private:
  QList<QPointer<QWidget>> closes_;
  QList<QPointer<QWidget>> deletions_;
  bool program_end_;
};

} // namespace

QWidget* modal_opened_since(const QWidget* before)
{
  QWidget* modal = QApplication::activeModalWidget();
  return modal != before ? modal : nullptr;
}

HeldWindows::HeldWindows(std::function<void()> asked)
  : modal_before_(QApplication::activeModalWidget()),
    asked_(std::move(asked))
{
  QCoreApplication::instance()->installEventFilter(this);
}

HeldWindows::~HeldWindows()
{
  QCoreApplication::instance()->removeEventFilter(this);
  if (!closes_.isEmpty() || !deletions_.isEmpty() || program_end_)
    (new AskedMeanwhile(closes_, deletions_, program_end_))->deleteLater();
}

bool HeldWindows::eventFilter(QObject* watched, QEvent* event)
{
  switch (event->type()) {
  case QEvent::Close:
    if (QWidget* box = modal_opened_since(modal_before_); box && watched == box)
      return false;
    if (QWidget* w = held_widget(watched)) {
      if (!closes_.contains(w))
        closes_ << w;
      event->ignore();
      return held();
    }
    return false;
  case QEvent::DeferredDelete:
    if (QWidget* w = held_widget(watched)) {
      if (!deletions_.contains(w))
        deletions_ << w;
      return held();
    }
    return false;
  case QEvent::Quit:
    if (watched != QCoreApplication::instance())
      return false;
    program_end_ = true;
    return held();
  default:
    return false;
  }
}

bool HeldWindows::held()
{
  if (asked_)
    asked_();
  return true;
}
