/*
 * Collects the options of the ESI Form 6A report, has the file written and shows it. The
 * constructor lays out the window from the shared parts of EsiReportWindow, then sets the defaults
 * and reads the wage formula in the guarded load step. CMD_VIEWREPORT_Click() relies on that
 * formula, which is read once for the work date and does not follow the period chosen; an empty
 * one ends the run before a file is written.
 */
#include "statutory/windows/rpa_employee_esi6a.h"

#include "common/app_context.h"
#include "statutory/esi_form6a.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

RPA_EMPLOYEE_ESI6A::RPA_EMPLOYEE_ESI6A(AppContext& ctx)
  : EsiReportWindow(ctx, {QStringLiteral("RPA_EMPLOYEE_ESI6A"), QStringLiteral("Bi-Annual ESI Form6A"), {},
                          {0, 0, 6765, 7965}})
{
  TXT_REGSTRATION_NO = text_field(QStringLiteral("TXT_REGSTRATION_NO"), 20);
  DTP_DAT_0 = date_field(QStringLiteral("DTP_DAT_0"), QStringLiteral("MMM-yyyy"));
  DTP_DAT_1 = date_field(QStringLiteral("DTP_DAT_1"), QStringLiteral("MMM-yyyy"));
  CMB_SEQ = list_field(QStringLiteral("CMB_SEQ"), {kEsiSequenceDepartment, kEsiSequenceNumber});
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("View &Report"), &RPA_EMPLOYEE_ESI6A::CMD_VIEWREPORT_Click);
  CMD_CANCEL = button(QStringLiteral("CMD_CANCEL"), QStringLiteral("&Cancel"), &RPA_EMPLOYEE_ESI6A::CMD_CANCEL_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);
  skips_checks(CMD_CANCEL);
  skips_checks(CMD_EXIT);

  auto* layout = new QVBoxLayout(this);
  add_captioned(layout, QStringLiteral("Company ESI Registration Number"), TXT_REGSTRATION_NO);
  layout->addLayout(period_pickers(DTP_DAT_0, DTP_DAT_1));
  // The stretch of 1 gives the lists the window's spare height.
  layout->addWidget(FRAM_LISTS, 1);
  layout->addLayout(captioned(QStringLiteral("Print Sequence"), CMB_SEQ));
  layout->addLayout(button_strip({CMD_VIEWREPORT, CMD_CANCEL, CMD_EXIT}, FreeRoom::Before));

  // The end may equal the start but not come before it. Full dates are compared, although the
  // pickers show only month and year.
  check_on_leave(DTP_DAT_1, QStringLiteral("DTP_DAT_LostFocus"), [this] { return DTP_DAT_1->date() >= DTP_DAT_0->date(); });
  guarded(QStringLiteral("Form_Load"), [this] {
    show_work_month();
    const int year = ctx_.DTP_WRKDT.year();
    // The default period runs from April to March and ends in the work date's year: for a work
    // date in 2025, 1 April 2024 to 31 March 2025.
    DTP_DAT_0->setDate(QDate(year - 1, 4, 1));
    DTP_DAT_1->setDate(QDate(year, 3, 31));
    fill_lists();
    CMB_SEQ->setCurrentText(kEsiSequenceNumber);
    wage_formula_ = esi_wage_formula(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT);
  });
}

void RPA_EMPLOYEE_ESI6A::CMD_VIEWREPORT_Click()
{
  if (!has_formula(wage_formula_))
    return;
  const EsiForm6AOptions options{ctx_.mCOMPANY_NUMBER, DTP_DAT_0->date(), DTP_DAT_1->date(), CMB_SEQ->currentText(),
                                 FRAM_LISTS->filter(), wage_formula_};
  const QString path = esi_form6a_path();
  show_file(write_esi_form6a(ctx_, options, path), path);
}

void RPA_EMPLOYEE_ESI6A::CMD_CANCEL_Click()
{
  TXT_REGSTRATION_NO->clear();
  // This differs from the defaults at load: the period starts at the work date and ends twelve
  // months later, such as 15 June 2025 to 15 June 2026. The lists and the formula stay as they
  // are.
  DTP_DAT_0->setDate(ctx_.DTP_WRKDT);
  DTP_DAT_1->setDate(ctx_.DTP_WRKDT.addMonths(12));
  CMB_SEQ->setCurrentText(QString());
}
