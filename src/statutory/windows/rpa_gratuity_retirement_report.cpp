/*
 * Serves two monthly Excel reports, gratuity and retirement benefits, from one window. The window
 * title is the state that selects between them: event() adapts the label when the title changes,
 * and the export button reads the title again when clicked.
 */
#include "statutory/windows/rpa_gratuity_retirement_report.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "statutory/gratuity_report.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Compared character by character with the window title, so its spelling must stay equal to the
// caption set by the menu item. Any other title selects the gratuity report.
const QString kRetirementCaption = QStringLiteral("Retirement Benifits");

} // namespace

RPA_GRATUITY_RETIREMENT_REPORT::RPA_GRATUITY_RETIREMENT_REPORT(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_GRATUITY_RETIREMENT_REPORT"), QStringLiteral("Gratuity Report"), QString(),
                      {0, 0, 1950, 5400}})
{
  DTP_DT = date_field(QStringLiteral("DTP_DT"), QStringLiteral("MMM-yyyy"));
  LBL_GR_0 = label(QStringLiteral("Month of Contract Expiry"), DTP_DT);
  LBL_GR_0->setObjectName(QStringLiteral("LBL_GR_0"));
  BTN_EXCEL = button(QStringLiteral("BTN_EXCEL"), QStringLiteral("Excel"), &RPA_GRATUITY_RETIREMENT_REPORT::BTN_EXCEL_Click);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  auto* layout = new QGridLayout(this);
  layout->addWidget(LBL_GR_0, 0, 0);
  layout->addWidget(DTP_DT, 0, 1);
  auto* buttons = button_strip({BTN_EXCEL, BTN_EXIT}, FreeRoom::Before);
  layout->addLayout(buttons, 1, 0, 1, 3);
  layout->setColumnStretch(2, 1);
  guarded(QStringLiteral("Form_Load"), [this] { DTP_DT->setDate(ctx_.clock->today()); });
}

bool RPA_GRATUITY_RETIREMENT_REPORT::retirement() const
{
  return windowTitle() == kRetirementCaption;
}

// The window starts with the title "Gratuity Report", for which retirement() is false, so the
// label is not touched during construction. The event is handed to the base class in both cases,
// so its own handling still runs.
bool RPA_GRATUITY_RETIREMENT_REPORT::event(QEvent* event)
{
  // The menu item sets the caption that chooses the report before the window is shown.
  if (event->type() == QEvent::WindowTitleChange && retirement())
    LBL_GR_0->setText(QStringLiteral("Retirements in the Month of"));
  return EntryWindow::event(event);
}

void RPA_GRATUITY_RETIREMENT_REPORT::BTN_EXCEL_Click()
{
  const BenefitOutcome o =
    benefit_report_excel(ctx_, retirement() ? BenefitReport::Retirement : BenefitReport::Gratuity, DTP_DT->date());
  if (!o.written)
    SHOW_MESSAGE(ctx_, 1, o.message);
}
