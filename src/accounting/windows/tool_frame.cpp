/*
 * Focuses the frame's parent at once and the named button when the frame is destroyed; without a
 * parent, nothing happens.
 */
#include "accounting/windows/tool_frame.h"

#include <QPushButton>
#include <QWidget>

void hand_focus_back(QWidget* frame, const QString& button)
{
  QWidget* owner = frame->parentWidget();
  if (!owner)
    return;
  owner->setFocus(Qt::OtherFocusReason);
  if (auto* own = owner->findChild<QPushButton*>(button))
    QObject::connect(frame, &QObject::destroyed, own, [own] { own->setFocus(Qt::OtherFocusReason); });
}
