/*
 * Prepares Form 3A contribution cards for a period, for one employee or for a selection by posting
 * lists. Form_Load sets the period, fills the lists and reads the EPF head into epf_, which the
 * employee check later relies on. The report button builds a full request from the controls, and a
 * successful run opens the card file.
 */
#include "statutory/windows/rpa_from3a.h"

#include "common/app_context.h"
#include "common/open_document.h"
#include "common/messages.h"
#include "statutory/form3a_run.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

RPA_FROM3A::RPA_FROM3A(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_FROM3A"), QString(27, u' '), QString(), {0, 0, 7290, 7140}})
{
  // Both pickers show the year alone, so the day and month set in Form_Load are not visible to the
  // user.
  dtp_DATEFRM = date_field(QStringLiteral("dtp_DATEFRM"), QStringLiteral("yyyy"));
  dtp_DATETO = date_field(QStringLiteral("dtp_DATETO"), QStringLiteral("yyyy"));
  TXT_ECODE = text_field(QStringLiteral("TXT_ECODE"), 6, Field::Number);
  FRAM_LISTS = new PostingListsFrame(ctx, true, this);
  FRAM_LISTS->install_lists([this](QListWidget* l) { install(l, Field::Text); });
  FRAM_ORDER = new MemberOrderBox(MemberOrder::Name, this);
  for (QRadioButton* o : FRAM_ORDER->options())
    install(o, Field::Check);
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("View &Report"), &RPA_FROM3A::CMD_VIEWREPORT_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);
  skips_checks(CMD_EXIT);

  auto* layout = new QGridLayout(this);
  add_captioned(layout, QStringLiteral("From"), dtp_DATEFRM, 0, 0);
  add_captioned(layout, QStringLiteral("To"), dtp_DATETO, 0, 2);
  add_captioned(layout, QStringLiteral("Specific Employee"), TXT_ECODE, 1, 0);
  layout->addWidget(FRAM_LISTS, 2, 0, 1, 4);
  layout->addWidget(FRAM_ORDER, 3, 0, 1, 2);
  auto* buttons = button_strip({CMD_VIEWREPORT, CMD_EXIT}, FreeRoom::Before);
  layout->addLayout(buttons, 3, 2, 1, 2, Qt::AlignBottom);
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(3, 1);

  check_on_leave(TXT_ECODE, QStringLiteral("TXT_ECODE_Validate"), [this] { return employee_check(); });
  guarded(QStringLiteral("Form_Load"), [this] {
    const int year = ctx_.clock->today().year();
    // The year comes from the clock, not from the work date: with today in 2024 the period is 1
    // April 2023 to 31 March 2024.
    dtp_DATEFRM->setDate(QDate(year - 1, 4, 1));
    dtp_DATETO->setDate(QDate(year, 3, 31));
    FRAM_LISTS->fill(ctx_.CS_BRIMVALETTA, ClassListOrder::Code);
    epf_ = statutory_head(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT, {QStringLiteral("EPF")});
  });
}

// Accepts a blank code, which means no specific employee, and accepts any code when no EPF head
// was found, since there is then nothing to search by. Otherwise the code passes if
// form3a_members() returns at least one member for the start date and the current list filter.
bool RPA_FROM3A::employee_check()
{
  if (TXT_ECODE->text().trimmed().isEmpty() || !epf_)
    return true;
  // Only the fields needed for the lookup are set; the end date and the order keep their defaults.
  Form3aRequest r;
  r.from = dtp_DATEFRM->date();
  r.only_ecode = TXT_ECODE->text().trimmed();
  r.filter = FRAM_LISTS->filter();
  return !form3a_members(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, r, epf_->description).isEmpty();
}

void RPA_FROM3A::CMD_VIEWREPORT_Click()
{
  Form3aRequest r;
  r.from = dtp_DATEFRM->date();
  r.to = dtp_DATETO->date();
  // Trimmed in the same way as in employee_check(), so the code that was checked is the code that
  // is reported.
  r.only_ecode = TXT_ECODE->text().trimmed();
  r.filter = FRAM_LISTS->filter();
  r.order = FRAM_ORDER->order();
  const Form3aOutcome o = write_form3a(ctx_, r);
  if (o.result != Form3aResult::Written) {
    SHOW_MESSAGE(ctx_, 1, o.message);
    // Only a wrong date has a field to return to, so other failures leave the focus alone.
    if (o.result == Form3aResult::DateWrong)
      dtp_DATEFRM->setFocus();
    return;
  }
  open_document(ctx_, form3a_card_path());
}
