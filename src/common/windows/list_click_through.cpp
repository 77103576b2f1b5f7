#include "common/windows/list_click_through.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace {

class ListClickThrough final : public QObject {
public:
  explicit ListClickThrough(QComboBox* combo) : QObject(combo), combo_(combo)
  {
    // The list's frame, a popup window of its own, receives the presses outside it.
    combo->view()->parentWidget()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::MouseButtonPress)
      return false;
    auto* list = static_cast<QWidget*>(watched);
    const auto* press = static_cast<QMouseEvent*>(event);
    if (list->rect().contains(press->position().toPoint()))
      return false;
    const QPointF global = press->globalPosition();
    combo_->hidePopup();
    QWidget* under = QApplication::widgetAt(global.toPoint());
    if (!under || under->window() != combo_->window() || under == combo_ || combo_->isAncestorOf(under))
      return true;
    // Sent to the window as the desktop sends it, so that the widget there takes the focus by its
    // own rule and the release that follows comes to it.
    QWindow* window = combo_->window()->windowHandle();
    const QPointF at = window->mapFromGlobal(global);
    QMouseEvent replay(QEvent::MouseButtonPress, at, at, global, press->button(), press->buttons(), press->modifiers());
    QCoreApplication::sendEvent(window, &replay);
    return true;
  }

private:
  QPointer<QComboBox> combo_;
};

} // namespace

void pass_clicks_outside_list(QComboBox* combo)
{
  new ListClickThrough(combo); // owned by the combo
}
