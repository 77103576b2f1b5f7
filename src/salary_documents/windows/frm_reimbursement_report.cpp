#include "salary_documents/windows/frm_reimbursement_report.h"

#include "common/app_context.h"
#include "common/excel_export.h"
#include "payroll/salary_lists.h"
#include "salary_documents/reimbursement_report.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

FRM_REIMBURSEMENT_REPORT::FRM_REIMBURSEMENT_REPORT(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_REIMBURSEMENT_REPORT"), QStringLiteral("REIMBURSEMENT REPORT"), {},
                      {0, 0, 7380, 9000}})
{
  build();
  guarded(QStringLiteral("Form_Load"), [this] { load(); });
}

void FRM_REIMBURSEMENT_REPORT::build()
{
  dtp_DATEFRM = date_field(QStringLiteral("dtp_DATEFRM"), QStringLiteral("MMM/yyyy"));
  lists = std::make_unique<ClassCheckLists>(
    this, QStringList{QStringLiteral("Department"), QStringLiteral("Category"), QStringLiteral("Grade"), QStringLiteral("Level")});
  for (QListWidget* l : {lists->department, lists->category, lists->grade, lists->level})
    install(l, Field::Check);
  auto* order = new QGroupBox(QStringLiteral("Order"), this);
  OPT_ORDER_0 = option_button(order, QStringLiteral("OPT_ORDER_0"), QStringLiteral("Code"));
  OPT_ORDER_1 = option_button(order, QStringLiteral("OPT_ORDER_1"), QStringLiteral("Name"));
  OPT_ORDER_2 = option_button(order, QStringLiteral("OPT_ORDER_2"), QStringLiteral("Department"));
  for (QRadioButton* o : {OPT_ORDER_0, OPT_ORDER_1, OPT_ORDER_2})
    install(o, Field::Check);
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("View &Report"),
                          &FRM_REIMBURSEMENT_REPORT::CMD_VIEWREPORT_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);
  skips_checks(CMD_EXIT);

  auto* month = new QHBoxLayout;
  month->addWidget(label(QStringLiteral("Month"), dtp_DATEFRM));
  month->addWidget(dtp_DATEFRM);
  month->addStretch();
  auto* options = new QHBoxLayout(order);
  for (QRadioButton* o : {OPT_ORDER_0, OPT_ORDER_1, OPT_ORDER_2})
    options->addWidget(o);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CMD_VIEWREPORT);
  buttons->addWidget(CMD_EXIT);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(month);
  layout->addLayout(lists->layout, 1);
  layout->addWidget(order);
  layout->addLayout(buttons);
}

void FRM_REIMBURSEMENT_REPORT::load()
{
  dtp_DATEFRM->setDate(ctx_.DTP_WRKDT);
  lists->fill(read_class_lists(ctx_.CS_BRIMVALETTA, ClassListOrder::CodeAndType));
  heads_ = LOAD_SALARY_STRUCTURE(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT, {QStringLiteral("C")});
  OPT_ORDER_1->setChecked(true);
}

void FRM_REIMBURSEMENT_REPORT::CMD_VIEWREPORT_Click()
{
  ReimbursementChoice choice;
  choice.month = dtp_DATEFRM->date();
  choice.filter = lists->filter();
  choice.order = OPT_ORDER_0->isChecked()   ? HistoryOrder::Code
                 : OPT_ORDER_2->isChecked() ? HistoryOrder::Department
                                            : HistoryOrder::Name;
  const QString path = reimbursement_report_path();
  if (write_reimbursement_report(ctx_, heads_, choice, path))
    EXPORT_TO_EXCEL(ctx_, path, QStringLiteral("|"), QStringLiteral("Reimbursement Report"));
}
