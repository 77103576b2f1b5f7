/*
 * Watches the events of the whole application and moves the focus back when a window activation
 * puts it on another widget of the window. The filter blocks no event: it notes the receiving
 * widget in stray_ and queues take_back(). That call checks the field again, since it may have
 * gone or been hidden by then.
 */
#include "common/windows/held_field.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

void take_focus_with_text_selected(QWidget* field)
{
  field->setFocus();
  if (auto* box = qobject_cast<QLineEdit*>(field))
    box->selectAll();
  else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
    combo->lineEdit()->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
    spin->selectAll();
}

HeldField::HeldField(QWidget* window, QWidget* field) : QObject(window), window_(window), field_(field)
{
  qApp->installEventFilter(this);
}

HeldField::~HeldField() { qApp->removeEventFilter(this); }

bool HeldField::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::WindowActivate && watched == window_->window()) {
    // What the activation moves, at once or by the events it posts, is done by the next turn.
    activating_ = true;
    QMetaObject::invokeMethod(this, [this] { activating_ = false; }, Qt::QueuedConnection);
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  // A child of the field, such as a combo box's line edit, counts as the field itself.
  if (!field_ || !widget || widget == field_ || field_->isAncestorOf(widget) || !window_->isAncestorOf(widget))
    return false;
  // A field the window has hidden or closed (its tab left, its mode changed) holds nothing.
  if (!field_->isVisible() || !field_->isEnabled())
    return false;
  if (event->type() != QEvent::FocusIn)
    return false;
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  // A plain setFocus() also carries OtherFocusReason, so that reason counts only while activating_
  // is set.
  if (reason == Qt::ActiveWindowFocusReason || (activating_ && reason == Qt::OtherFocusReason)) {
    stray_ = widget;
    QMetaObject::invokeMethod(
      this, [this] { take_back(); }, Qt::QueuedConnection);
  }
  return false;
}

void HeldField::take_back()
{
  if (!stray_ || !field_ || !field_->isVisible() || !field_->isEnabled())
    return;
  // Cleared first, so that a second queued call returns at the check above.
  stray_ = nullptr;
  take_focus_with_text_selected(field_);
}
