/*
 * Exports the monthly provident fund return for one month to Excel, under a NAPSA title for
 * companies that other_country() picks out. The constructor lays out the month picker, the posting
 * lists and the order box, then Form_Load sets the month and fills the lists. The export button
 * hands the month and the list filter to pf_return_excel() and reports whatever did not end in a
 * written file.
 */
#include "statutory/windows/rpa_form12a_monthly_pf_return.h"

#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/messages.h"
#include "statutory/pf_monthly_return.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

// The title is chosen from the ctx parameter, since the inherited ctx_ is not available until the
// base constructor has run.
RPA_FORM12A_MONTHLY_PF_RETURN::RPA_FORM12A_MONTHLY_PF_RETURN(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_FORM12A_MONTHLY_PF_RETURN"),
                      other_country(ctx.mCOMPANY_NUMBER) ? QStringLiteral("Monthly NAPSA Return")
                                                            : QStringLiteral("MONTHLY PF RETURN"),
                      QString(),
                      {0, 0, 7545, 7095}})
{
  DTP_MNTH = date_field(QStringLiteral("DTP_MNTH"), QStringLiteral("MMM-yyyy"));
  DTP_MNTH->setToolTip(QStringLiteral("\"Select A Month For Generating PF Monthly Report\""));
  // Every employee is in the return: the lists and the orders by name or department are shown
  // as they are, and cannot be changed.
  FRAM_LISTS = new PostingListsFrame(ctx, false, this);
  // The callback lets the frame pass its lists to this window, which registers them as fields and
  // disables them in one step.
  FRAM_LISTS->install_lists([this](QListWidget* l) {
    install(l, Field::Text);
    l->setEnabled(false);
  });
  FRAM_ORDER = new MemberOrderBox(MemberOrder::PfNumber, this, QStringLiteral("PF Code"));
  // Options 1 and 2 are disabled, which leaves the PF Code order given as the initial choice.
  FRAM_ORDER->OPT_ORDER_1->setEnabled(false);
  FRAM_ORDER->OPT_ORDER_2->setEnabled(false);
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("Excel"),
                          &RPA_FORM12A_MONTHLY_PF_RETURN::CMD_VIEWREPORT_Click);
  CMD_CANCEL = button(QStringLiteral("CMD_CANCEL"), QStringLiteral("Cancel"), &RPA_FORM12A_MONTHLY_PF_RETURN::CMD_CANCEL_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);

  auto* layout = new QGridLayout(this);
  add_captioned(layout, QStringLiteral("Select A Month"), DTP_MNTH, 0, 0);
  layout->addWidget(FRAM_LISTS, 1, 0, 1, 3);
  layout->addWidget(FRAM_ORDER, 2, 0, 1, 2);
  auto* buttons = button_strip({CMD_VIEWREPORT, CMD_CANCEL, CMD_EXIT}, FreeRoom::Before);
  layout->addLayout(buttons, 2, 2, Qt::AlignBottom);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(2, 1);

  guarded(QStringLiteral("Form_Load"), [this] {
    // The picker shows only month and year, so the hidden day is set to the first: a work date of
    // 17 May 2024 becomes 1 May 2024.
    DTP_MNTH->setDate(QDate(ctx_.DTP_WRKDT.year(), ctx_.DTP_WRKDT.month(), 1));
    FRAM_LISTS->fill(ctx_.CS_BRIMVALETTA, ClassListOrder::Description);
  });
}

void RPA_FORM12A_MONTHLY_PF_RETURN::CMD_VIEWREPORT_Click()
{
  const PfReturnOutcome o = pf_return_excel(ctx_, DTP_MNTH->date(), FRAM_LISTS->filter());
  // Success is silent here; each other result brings its own message text.
  if (o.result != PfReturnResult::Written)
    SHOW_MESSAGE(ctx_, 1, o.message);
}

// Nothing is cleared or reset: the chosen month stays and only the focus moves back to it.
void RPA_FORM12A_MONTHLY_PF_RETURN::CMD_CANCEL_Click()
{
  DTP_MNTH->setFocus();
}
