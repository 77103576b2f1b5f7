/*
 * Produces the Form 6A statement for a range of months, an establishment code and a choice of
 * postings. Form_Load proposes a range from April to March and fills the lists. The report button
 * copies the controls into one request, lets write_form6a() do the work and opens the file at
 * form6a_path() if the result is Written.
 */
#include "statutory/windows/rpa_form6a_report.h"

#include "common/app_context.h"
#include "common/open_document.h"
#include "common/messages.h"
#include "statutory/form6a_statement.h"
#include "statutory/statutory_period.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

RPA_FORM6A_REPORT::RPA_FORM6A_REPORT(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_FORM6A_REPORT"),
                      QStringLiteral("PF RETURN REPORT YOU ARE WORKING ON   ") +
                        english_date(ctx.DTP_WRKDT, QStringLiteral("MMMM-yyyy")),
                      QString(),
                      {0, 0, 7995, 7080}})
{
  DTP_FRM = date_field(QStringLiteral("DTP_FRM"), QStringLiteral("MMM-yyyy"));
  DTP_TO = date_field(QStringLiteral("DTP_TO"), QStringLiteral("MMM-yyyy"));
  TXT_CODNO = text_field(QStringLiteral("TXT_CODNO"), 15);
  FRAM_LISTS = new PostingListsFrame(ctx, false, this);
  // Starts with PF number order; the options are then registered as fields of this window, as the
  // other inputs are.
  FRAM_ORDER = new MemberOrderBox(MemberOrder::PfNumber, this);
  for (QRadioButton* o : FRAM_ORDER->options())
    install(o, Field::Text);
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("View &Report"),
                          &RPA_FORM6A_REPORT::CMD_VIEWREPORT_Click);
  CMD_CANCEL = button(QStringLiteral("CMD_CANCEL"), QStringLiteral("&Cancel"), &RPA_FORM6A_REPORT::CMD_CANCEL_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);

  auto* layout = new QGridLayout(this);
  add_captioned(layout, QStringLiteral("Date From"), DTP_FRM, 0, 0);
  add_captioned(layout, QStringLiteral("To"), DTP_TO, 0, 2);
  layout->addWidget(label(QStringLiteral("Code No. Of Establishmenmt"), TXT_CODNO), 1, 0);
  layout->addWidget(TXT_CODNO, 1, 1, 1, 3);
  layout->addWidget(FRAM_LISTS, 2, 0, 1, 4);
  layout->addWidget(FRAM_ORDER, 3, 0, 1, 2);
  auto* buttons = button_strip({CMD_VIEWREPORT, CMD_CANCEL, CMD_EXIT}, FreeRoom::Before);
  layout->addLayout(buttons, 3, 2, 1, 2, Qt::AlignBottom);
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(3, 1);

  guarded(QStringLiteral("Form_Load"), [this] {
    const int year = ctx_.DTP_WRKDT.year();
    // Only the year of the work date is used: a work date in February 2024 gives 1 April 2023 to
    // 31 March 2024.
    DTP_FRM->setDate(QDate(year - 1, 4, 1));
    DTP_TO->setDate(QDate(year, 3, 31));
    FRAM_LISTS->fill(ctx_.CS_BRIMVALETTA, ClassListOrder::Description);
  });
}

void RPA_FORM6A_REPORT::CMD_VIEWREPORT_Click()
{
  Form6aRequest r;
  // The picker hides the day, yet its date still holds one. The start is therefore moved to the
  // first of the month: a stored 17 April 2023 becomes 1 April 2023. The end date is passed with
  // the day it holds.
  r.from = QDate(DTP_FRM->date().year(), DTP_FRM->date().month(), 1);
  r.to = DTP_TO->date();
  r.establishment = TXT_CODNO->text();
  r.filter = FRAM_LISTS->filter();
  r.order = FRAM_ORDER->order();
  const Form6aOutcome o = write_form6a(ctx_, r);
  // The outcome carries the message to show, and returning here keeps a failed run from opening
  // the file at the fixed path.
  if (o.result != Form6aResult::Written) {
    SHOW_MESSAGE(ctx_, 1, o.message);
    return;
  }
  open_document(ctx_, form6a_path());
}
