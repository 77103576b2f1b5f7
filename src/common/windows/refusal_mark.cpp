/*
 * Keeps a frame around a field by watching the field's events: follow() copies its geometry and
 * visibility, and paintEvent draws the frame.
 */
#include "common/windows/refusal_mark.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kWidth = 2;

} // namespace

RefusalMark::RefusalMark(QWidget* field) : QWidget(field->parentWidget()), field_(field)
{
  setObjectName(QStringLiteral("MARK_") + field->objectName());
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  field->installEventFilter(this);
  // The mark is a child of the field's parent, so deleting the field alone would leave it behind.
  connect(field, &QObject::destroyed, this, &QObject::deleteLater);
  follow();
  show();
}

bool RefusalMark::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == field_) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      follow();
      break;
    default:
      break;
    }
  }
  return false;
}

void RefusalMark::follow()
{
  // A field at (10, 10) of 100 by 20 gives a mark at (7, 7) of 106 by 26: two pixels of frame and
  // one of gap per side.
  setGeometry(field_->geometry().adjusted(-kWidth - 1, -kWidth - 1, kWidth + 1, kWidth + 1));
  setVisible(field_->isVisible());
  raise();
}

void RefusalMark::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  p.setPen(QPen(QColor(0xd0, 0x10, 0x10), kWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
}
