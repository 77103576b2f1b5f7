/*
 * Builds a message dialog whose boxes, label and buttons are laid out by alert_layout from the
 * caller's list. The constructor makes the fixed parts; SETPARAMETER must follow before the dialog
 * is shown, as it creates the buttons, sets the text, scales the dialog and centres it. A click
 * then goes to press, which records the button's index and ends the dialog.
 */
#include "common/windows/frm_alert.h"

#include "common/alert_layout.h"
#include "common/windows/form_resizing.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

QRect pixels(const Geometry& g, const ResizeState& s)
{
  return pixel_rect(QRectF(g.left / s.TWIPS_PER_PIXEL_X, g.top / s.TWIPS_PER_PIXEL_Y, g.width / s.TWIPS_PER_PIXEL_X,
                           g.height / s.TWIPS_PER_PIXEL_Y));
}

QFont bold_arial(double points)
{
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

} // namespace

// The label is created inside upper_box_, so the class must declare upper_box_ before LBL_MESSAGE:
// members are initialised in order of declaration.
FRM_ALERT::FRM_ALERT(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      upper_box_(new QWidget(this)), lower_box_(new QWidget(this)), LBL_MESSAGE(new QLabel(upper_box_))
{
  setObjectName(QStringLiteral("FRM_ALERT"));
  upper_box_->setObjectName(QStringLiteral("PIC_MESSAGE"));
  lower_box_->setObjectName(QStringLiteral("PIC_BUTTONS"));
  LBL_MESSAGE->setObjectName(QStringLiteral("LBL_MESSAGE"));
  LBL_MESSAGE->setFrameShape(QFrame::Box);
  LBL_MESSAGE->setAlignment(Qt::AlignCenter);
  LBL_MESSAGE->setWordWrap(true);
  LBL_MESSAGE->setAutoFillBackground(true);
  QPalette palette = LBL_MESSAGE->palette();
  palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF)); // light blue
  LBL_MESSAGE->setPalette(palette);
}

void FRM_ALERT::SETPARAMETER(const QStringList& ARR, const QString& MSG)
{
  const AlertLayout layout = alert_layout(ARR);
  ResizeState state;
  // Measured first because pixels() divides by the twips per pixel.
  measure_screen(state, this);
  setFont(bold_arial(layout.form_font_points));
  LBL_MESSAGE->setFont(bold_arial(layout.label_font_points));
  upper_box_->setGeometry(pixels(layout.upper_box, state));
  lower_box_->setGeometry(pixels(layout.lower_box, state));
  LBL_MESSAGE->setGeometry(pixels(layout.label, state));
  // The buttons of an earlier call are deleted, so a second call does not stack new ones on them.
  qDeleteAll(CMD);
  CMD.clear();
  for (const AlertButton& b : layout.buttons) {
    auto* button = new QPushButton(b.caption, lower_box_);
    // The name is needed for scaling too: RESIZE_CONTROLS passes over widgets without one.
    button->setObjectName(QStringLiteral("CMD_%1").arg(b.index));
    button->setGeometry(pixels(b.geometry, state));
    button->setVisible(b.visible);
    button->setAutoDefault(false);
    // The index is captured by value, since b ends with the loop and the click comes later.
    connect(button, &QPushButton::clicked, this, [this, i = b.index] { press(i); });
    CMD.append(button);
  }
  LBL_MESSAGE->setText(MSG);

  // Scaled for the screen like every window, then fixed in size and centred on the owner.
  state.RESIZE_ENABLED = true;
  FormSize saved;
  const Geometry& f = layout.form;
  RESIZE_FORM(state, this, saved, true, 0, 0, int(f.height), int(f.width));
  // Fixed only after scaling; a size fixed earlier would hold the dialog at its old size.
  setFixedSize(size());
  const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                                    : (screen() ? screen()->availableGeometry() : QRect());
  move(centred_position(area, size()));
}

void FRM_ALERT::press(int index)
{
  // Stored before accept(), so that whatever runs when the dialog ends finds it set.
  pressed_ = index;
  accept();
}
