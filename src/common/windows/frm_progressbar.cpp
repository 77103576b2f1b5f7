#include "common/windows/frm_progressbar.h"

#include "common/form_scaling.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kWidthTwips = 6600;
constexpr int kHeightTwips = 990;
} // namespace

FRM_PROGRESSBAR::FRM_PROGRESSBAR(QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), owner_(owner)
{
  setObjectName(QStringLiteral("FRM_PROGRESSBAR"));
  // The bar only reports: the keyboard stays with the window the user works in, during the run
  // and when the bar goes (Escape there is what cancels a run).
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(9.75);
  font.setBold(true);
  setFont(font);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  LBL_PB = new QLabel(frame);
  LBL_PB->setObjectName(QStringLiteral("LBL_PB"));
  LBL_PB->setFrameShape(QFrame::Box);
  LBL_PB->setAlignment(Qt::AlignCenter);
  PB = new QProgressBar(frame);
  PB->setObjectName(QStringLiteral("PB"));
  PB->setTextVisible(false);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(LBL_PB);
  inner->addWidget(PB);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  const int tpp = twips_per_pixel(screen() ? screen()->logicalDotsPerInchX() : 96);
  resize(kWidthTwips / tpp, kHeightTwips / tpp);
}

void FRM_PROGRESSBAR::advance(const QString& caption, int maximum)
{
  const bool was_running = counter_.running();
  advance_progress(counter_, caption, maximum);
  PB->setRange(counter_.minimum(), counter_.maximum());
  PB->setValue(counter_.value());
  if (!counter_.running()) {
    hide_returning_focus();
    return;
  }
  if (!was_running) {
    LBL_PB->setText(counter_.caption());
    show_centred();
  }
}

void FRM_PROGRESSBAR::show_centred()
{
  const QRect area = owner_ ? owner_->window()->frameGeometry()
                            : (screen() ? screen()->availableGeometry() : QRect());
  move(centred_position(area, size()));
  focus_before_ = QApplication::focusWidget();
  show();
}

void FRM_PROGRESSBAR::hide_returning_focus()
{
  const bool had_the_keyboard = isActiveWindow();
  hide();
  // Where the desktop gave the bar the keyboard all the same, the field that had it gets it back.
  if (had_the_keyboard && focus_before_) {
    focus_before_->window()->activateWindow();
    focus_before_->setFocus(Qt::OtherFocusReason);
  }
}
