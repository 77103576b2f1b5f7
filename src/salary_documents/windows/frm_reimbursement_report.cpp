/*
 * Collects a month, class filters and an order for the reimbursement report, has it written as a
 * text file and exports that to Excel. The shared report controls come from ClassReportWindow;
 * this window adds the month field. build() runs before load(), which fills the lists and checks
 * Name as the order.
 */
#include "salary_documents/windows/frm_reimbursement_report.h"

#include "common/app_context.h"
#include "payroll/salary_lists.h"
#include "reports/excel_export.h"
#include "salary_documents/reimbursement_report.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

FRM_REIMBURSEMENT_REPORT::FRM_REIMBURSEMENT_REPORT(AppContext& ctx)
  : ClassReportWindow(ctx, {QStringLiteral("FRM_REIMBURSEMENT_REPORT"), QStringLiteral("REIMBURSEMENT REPORT"), {},
                      {0, 0, 7380, 9000}})
{
  build();
  guarded(QStringLiteral("Form_Load"), [this] { load(); });
}

void FRM_REIMBURSEMENT_REPORT::build()
{
  dtp_DATEFRM = date_field(QStringLiteral("dtp_DATEFRM"), QStringLiteral("MMM/yyyy"));
  make_report_controls({QStringLiteral("Department"), QStringLiteral("Category"), QStringLiteral("Grade"),
                        QStringLiteral("Level")});
  // The lists exist only once make_report_controls() has run, so this loop cannot be moved above
  // it.
  for (QListWidget* l : {lists->department, lists->category, lists->grade, lists->level})
    install(l, Field::Check);

  auto* month = new QHBoxLayout;
  add_captioned(month, QStringLiteral("Month"), dtp_DATEFRM);
  month->addStretch();
  lay_out_report(month);
}

void FRM_REIMBURSEMENT_REPORT::load()
{
  dtp_DATEFRM->setDate(ctx_.DTP_WRKDT);
  lists->fill(read_class_lists(ctx_.CS_BRIMVALETTA, ClassListOrder::CodeAndType));
  // Only heads of type C are reported. They are read as of the work date and kept when another
  // month is chosen.
  heads_ = LOAD_SALARY_STRUCTURE(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT, {QStringLiteral("C")});
  OPT_ORDER_1->setChecked(true);
}

void FRM_REIMBURSEMENT_REPORT::CMD_VIEWREPORT_Click()
{
  ReimbursementChoice choice;
  choice.month = dtp_DATEFRM->date();
  choice.filter = lists->filter();
  choice.order = chosen_order();
  const QString path = reimbursement_report_path();
  // A report that was not written is not exported.
  if (write_reimbursement_report(ctx_, heads_, choice, path))
    EXPORT_TO_EXCEL(ctx_, path, QStringLiteral("|"), QStringLiteral("Reimbursement Report"));
}
