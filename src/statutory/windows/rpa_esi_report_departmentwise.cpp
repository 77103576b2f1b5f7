/*
 * Offers two outputs for one chosen month: an ESI statement in a selectable order, and an e-return
 * written as a text file and a workbook. Form_Load sets the month to the work date, fills the
 * lists and stores the wage formula that both buttons need. The statement takes the list filter
 * and the order; the e-return takes neither and works from company, month and formula. Both
 * handlers stop early when the formula is not usable.
 */
#include "statutory/windows/rpa_esi_report_departmentwise.h"

#include "common/app_context.h"
#include "common/open_document.h"
#include "common/messages.h"
#include "statutory/esi_ereturn.h"
#include "statutory/esi_statement.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>


RPA_ESI_REPORT_DEPARTMENTWISE::RPA_ESI_REPORT_DEPARTMENTWISE(AppContext& ctx)
  : EsiReportWindow(ctx, {QStringLiteral("RPA_ESI_REPORT_DEPARTMENTWISE"), QStringLiteral("Monthly ESI Return"), {},
                          {0, 0, 7185, 7395}})
{
  DTP_DAT = date_field(QStringLiteral("DTP_DAT"), QStringLiteral("MMM-yyyy"));
  auto* order = new QGroupBox(this);
  order->setObjectName(QStringLiteral("FRAM_SEQ"));
  OPT_SEQ_0 = new QRadioButton(QStringLiteral("DEPARTMENT"), order);
  OPT_SEQ_1 = new QRadioButton(QStringLiteral("ESI"), order);
  OPT_SEQ_2 = new QRadioButton(QStringLiteral("EMP NAME"), order);
  auto* options = new QHBoxLayout(order);
  int n = 0;
  // The position in this list gives the object name, OPT_SEQ_0 to OPT_SEQ_2, so reordering the
  // list would rename the buttons.
  for (QRadioButton* o : {OPT_SEQ_0, OPT_SEQ_1, OPT_SEQ_2}) {
    o->setObjectName(QStringLiteral("OPT_SEQ_%1").arg(n++));
    install(o, Field::Check);
    options->addWidget(o);
  }
  // Radio buttons with the same parent exclude one another, so checking one here means that one
  // order is selected from the start.
  OPT_SEQ_1->setChecked(true);
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("View &Report"),
                          &RPA_ESI_REPORT_DEPARTMENTWISE::CMD_VIEWREPORT_Click);
  BTN_ERETURN = button(QStringLiteral("BTN_ERETURN"), QStringLiteral("Generate e-Return"),
                       &RPA_ESI_REPORT_DEPARTMENTWISE::WRITE_ESI_ERETURN);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);

  auto* layout = new QGridLayout(this);
  layout->addLayout(captioned(QStringLiteral("Month"), DTP_DAT), 0, 0);
  layout->addWidget(FRAM_LISTS, 1, 0);
  layout->addWidget(order, 2, 0);
  layout->addLayout(button_strip({CMD_VIEWREPORT, BTN_ERETURN, CMD_EXIT}, FreeRoom::Before), 3, 0);
  layout->setRowStretch(1, 1);

  guarded(QStringLiteral("Form_Load"), [this] {
    show_work_month();
    DTP_DAT->setDate(ctx_.DTP_WRKDT);
    fill_lists();
    // Read once for the work month and kept; both handlers test this stored value before they do
    // their work.
    wage_formula_ = esi_wage_formula(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT);
  });
}

void RPA_ESI_REPORT_DEPARTMENTWISE::CMD_VIEWREPORT_Click()
{
  if (!has_formula(wage_formula_))
    return;
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  const int company = ctx_.mCOMPANY_NUMBER;
  EsiStatementOptions options;
  options.company = company;
  options.company_name = ctx_.mCOMPANY_NAME;
  options.company_address = esi_company_address(conn, company);
  options.month = DTP_DAT->date();
  // Only the first two buttons are tested, because the group has one checked button: if it is
  // neither of these, it is EMP NAME.
  options.order = OPT_SEQ_0->isChecked()   ? EsiStatementOrder::Department
                  : OPT_SEQ_1->isChecked() ? EsiStatementOrder::EsiNumber
                                           : EsiStatementOrder::Name;
  options.choice = FRAM_LISTS->filter();
  options.wage_formula = wage_formula_;
  options.employer_percent = employer_esi_percent(conn, company);
  const QString path = esi_statement_path();
  show_file(write_esi_statement(ctx_, options, path), path);
}

// Collects the rows first and writes files only if that succeeds. Employees left out do not stop
// the return; they are gathered in left_out and reported at the end.
void RPA_ESI_REPORT_DEPARTMENTWISE::WRITE_ESI_ERETURN()
{
  if (!has_formula(wage_formula_))
    return;
  const int company = ctx_.mCOMPANY_NUMBER;
  const QDate month = DTP_DAT->date();
  QList<EsiEReturnRow> rows;
  QList<LeftOut> left_out;
  // A refusal arrives as an exception carrying its own text. Returning here means neither output
  // file is touched by a refused return.
  try {
    rows = esi_ereturn_rows(ctx_.CS_BRIMVALETTA, company, month, wage_formula_, &left_out);
  } catch (const EReturnRefused& refused) {
    SHOW_MESSAGE(ctx_, 1, QString::fromStdString(refused.what()));
    return;
  }
  const QString text_path = esi_ereturn_path(company, month);
  const QString book_path = esi_ereturn_workbook_path(company, month);
  QString error;
  // The text file is written first, and the workbook is not attempted if that fails. The error
  // text is filled by the workbook step alone.
  if (!write_esi_ereturn_file(rows, text_path) || !write_esi_ereturn_workbook(rows, book_path, &error)) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("e-Return not written: %1 %2").arg(book_path, error));
    return;
  }
  // Reached only when both files are written. The workbook is the one opened, and the list of
  // those left out follows it.
  open_document(ctx_, book_path);
  say_left_out(ctx_, left_out, QStringLiteral("ESI e-return"));
}
