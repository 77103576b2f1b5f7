/*
 * Collects a name range, a span of months, class filters and an order for the payment history
 * sheet, has it written as a text file and exports that to Excel. build() makes the window's own
 * fields and then the shared report controls, after which load() can fill them. The name range is
 * checked on leaving the second name, the months only when the report is asked for. The salary
 * heads read at opening are used for every report made from the window.
 */
#include "salary_documents/windows/frm_employee_payment_history.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/value_format.h"
#include "payroll/salary_lists.h"
#include "reports/excel_export.h"
#include "salary_documents/employee_history.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

FRM_EMPLOYEE_PAYMENT_HISTORY::FRM_EMPLOYEE_PAYMENT_HISTORY(AppContext& ctx)
  : ClassReportWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_PAYMENT_HISTORY"), QStringLiteral("EMPLOYEE_PAYMENT_HISTORY"), {},
                      {0, 0, 8640, 9600}})
{
  build();
  guarded(QStringLiteral("Form_Load"), [this] { load(); });
}

void FRM_EMPLOYEE_PAYMENT_HISTORY::build()
{
  CMB_NAME_FRM = list_field(QStringLiteral("CMB_NAME_FRM"), {}, Field::DataList);
  CMB_NAM_TO = list_field(QStringLiteral("CMB_NAM_TO"), {}, Field::DataList);
  for (QComboBox* box : {CMB_NAME_FRM, CMB_NAM_TO})
    box->setMinimumContentsLength(24);
  dtp_DATEFRM = date_field(QStringLiteral("dtp_DATEFRM"), QStringLiteral("MMM-yyyy"));
  dtp_DATETO = date_field(QStringLiteral("dtp_DATETO"), QStringLiteral("MMM-yyyy"));
  make_report_controls(
    {QStringLiteral("DEPARTEMENT"), QStringLiteral("CATEGORY"), QStringLiteral("GRADE"), QStringLiteral("LEVEL")});
  // names_check() is tied to the second name because only then can both ends of the range have
  // been entered.
  check_on_leave(CMB_NAM_TO, QStringLiteral("CMB_NAM_TO_LostFocus"), [this] { return names_check(); });

  auto* fields = new QGridLayout;
  add_captioned(fields, {{QStringLiteral("NameFrom"), CMB_NAME_FRM, 0, 0, 1, Qt::AlignLeft},
                         {QStringLiteral(" NameTo"), CMB_NAM_TO, 0, 2, 1, Qt::AlignLeft},
                         {QStringLiteral("WEF"), dtp_DATEFRM, 1, 0, 1, Qt::AlignLeft},
                         {QStringLiteral(" WET"), dtp_DATETO, 1, 2, 1, Qt::AlignLeft}});
  lay_out_report(fields);
}

void FRM_EMPLOYEE_PAYMENT_HISTORY::load()
{
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  const QStringList names = history_names(conn, ctx_.mCOMPANY_NUMBER);
  for (QComboBox* box : {CMB_NAME_FRM, CMB_NAM_TO}) {
    box->addItems(names);
    box->setCurrentIndex(-1);
  }
  lists->fill(read_class_lists(conn, ClassListOrder::Description));
  // The heads are taken as of the work date and kept, whatever months are chosen later.
  heads_ = LOAD_SALARY_STRUCTURE(conn, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT,
                                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                  QStringLiteral("X")});
  // The default period runs from a year before to 1 January of this calendar year.
  const QDate to(ctx_.clock->today().year(), 1, 1);
  dtp_DATETO->setDate(to);
  // A fixed 365 days can miss 1 January by a day: from 1 January 2025 it reaches 2 January 2024.
  // The field shows month and year only, and the month is still January.
  dtp_DATEFRM->setDate(to.addDays(-365));
  OPT_ORDER_1->setChecked(true);
}

// Returns false, after a message, when the first name sorts after the second. Without a first name
// the second is set to empty before the comparison.
bool FRM_EMPLOYEE_PAYMENT_HISTORY::names_check()
{
  if (CMB_NAME_FRM->currentText().isEmpty())
    CMB_NAM_TO->setCurrentText(QString());
  if (!STRING_AFTER(CMB_NAME_FRM->currentText(), CMB_NAM_TO->currentText()))
    return true;
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("NAME FROM COULD NOT BE LESS FROM NAME TO"));
  return false;
}

void FRM_EMPLOYEE_PAYMENT_HISTORY::CMD_VIEWREPORT_Click()
{
  // Both dates are cut to the first of their month before they are compared, since the fields do
  // not show the day. A hidden 20 May and 5 May both become 1 May and pass as a one-month range.
  const QDate from(dtp_DATEFRM->date().year(), dtp_DATEFRM->date().month(), 1);
  const QDate to(dtp_DATETO->date().year(), dtp_DATETO->date().month(), 1);
  if (to < from) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("DATE IS WRONG"));
    return;
  }
  HistoryChoice choice;
  // The dates are passed on as the fields hold them, with their days; the cut dates served only
  // the comparison.
  choice.from = dtp_DATEFRM->date();
  choice.to = dtp_DATETO->date();
  choice.filter = lists->filter();
  choice.name_from = CMB_NAME_FRM->currentText();
  choice.name_to = CMB_NAM_TO->currentText();
  choice.order = chosen_order();
  const QString path = employee_history_path();
  // The export reads the file just written, so it is skipped when the writing fails.
  if (write_employee_history(ctx_, heads_, choice, path))
    EXPORT_TO_EXCEL(ctx_, path, QStringLiteral("|"), QStringLiteral("History Sheet"));
}
