/*
 * Lets the user pick a range of months, an order and posting lists, then writes the ESI Form-7
 * register and shows it. The constructor builds the controls and reads the wage formula into
 * wage_formula_ once, during Form_Load. The report button checks the period, then the formula, and
 * only then gathers the options and writes the file. The formula has to be loaded before the
 * button can produce anything.
 */
#include "statutory/windows/rpa_employee_esi7.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "statutory/esi_form7.h"
#include "statutory/statutory_period.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

RPA_EMPLOYEE_ESI7::RPA_EMPLOYEE_ESI7(AppContext& ctx)
  : EsiReportWindow(ctx, {QStringLiteral("RPA_EMPLOYEE_ESI7"), QStringLiteral("Bi-Annual ESI Form-7"), {},
                          {0, 0, 7335, 7485}})
{
  dtp_FROM = date_field(QStringLiteral("dtp_FROM"), QStringLiteral("MMM-yyyy"));
  dtp_TO = date_field(QStringLiteral("dtp_TO"), QStringLiteral("MMM-yyyy"));
  cmb_MODE = list_field(QStringLiteral("cmb_MODE"), {kEsiSequenceDepartment, kEsiSequenceNumber});
  cmd_VIEWREPORT = button(QStringLiteral("cmd_VIEWREPORT"), QStringLiteral("VIEW &Report"), &RPA_EMPLOYEE_ESI7::cmd_VIEWREPORT_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&Xit"), &EntryWindow::close_window);
  skips_checks(CMD_EXIT);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(period_pickers(dtp_FROM, dtp_TO));
  layout->addWidget(FRAM_LISTS, 1);
  layout->addLayout(captioned(QStringLiteral("TYPE"), cmb_MODE));
  layout->addLayout(button_strip({cmd_VIEWREPORT, CMD_EXIT}, FreeRoom::Before));

  check_on_leave(cmb_MODE, QStringLiteral("cmb_MODE_Validate"), [this] { return !cmb_MODE->currentText().isEmpty(); });
  // This check hangs on dtp_TO alone, so a later change to dtp_FROM does not run it; the report
  // button repeats the test for that reason.
  check_on_leave(dtp_TO, QStringLiteral("dtp_TO_Validate"),
                 [this] { return months_spanned(dtp_FROM->date(), dtp_TO->date()) > 0; });
  guarded(QStringLiteral("Form_Load"), [this] {
    cmb_MODE->setCurrentText(kEsiSequenceDepartment);
    const QDate today = ctx_.clock->today();
    dtp_TO->setDate(today);
    // Going back 180 days from 30 June 2024 gives 2 January 2024, so the pickers show Jan-2024 to
    // Jun-2024.
    dtp_FROM->setDate(today.addDays(-180));
    wage_formula_ = esi_head_formula(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
    fill_lists();
  });
}

void RPA_EMPLOYEE_ESI7::cmd_VIEWREPORT_Click()
{
  if (months_spanned(dtp_FROM->date(), dtp_TO->date()) < 1) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Plz check the date"));
    focus_later(dtp_TO);
    return;
  }
  // Without a usable formula the click ends here, before a path is chosen or a file written.
  if (!has_formula(wage_formula_))
    return;
  const EsiForm7Options options{ctx_.mCOMPANY_NUMBER, dtp_FROM->date(), dtp_TO->date(), cmb_MODE->currentText(), FRAM_LISTS->filter(),
                                wage_formula_};
  const QString path = esi_form7_path();
  show_file(write_esi_form7(ctx_, options, path), path);
}
