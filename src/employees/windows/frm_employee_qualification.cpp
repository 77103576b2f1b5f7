#include "employees/windows/frm_employee_qualification.h"

#include "common/app_context.h"
#include "common/windows/recordset_grid.h"
#include "employees/employee_checks.h"
#include "employees/qualifications_and_family.h"
#include "employees/windows/list_field_checks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

FRM_EMPLOYEE_QUALIFICATION::FRM_EMPLOYEE_QUALIFICATION(AppContext& ctx)
  : EmployeeCompanionWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_QUALIFICATION"), QStringLiteral("Employee Qualification Details"),
                                  QStringLiteral("Employee Qualification"), {0, 0, 5085, 10710}})
{
  build_shared(3);
  CMB_QUAL = list_field(QStringLiteral("CMB_QUAL"), lookup_descriptions(ctx_.CS_BRIMVALETTA, QStringLiteral("Q")),
                        Field::DataList);
  DTP_PASSINGDATE = date_field(QStringLiteral("DTP_PASSINGDATE"), QStringLiteral("MM-yyyy"));
  CMB_INSTITUTION = list_field(QStringLiteral("CMB_INSTITUTION"), institutions(ctx_.CS_BRIMVALETTA), Field::DataList);
  CMB_INSTITUTION->setMinimumContentsLength(28);
  check_on_leave(CMB_QUAL, QStringLiteral("CMB_QUAL_Validate"),
                 [this] { return check_list_field_on_leave(ctx_, CMB_QUAL, ListField::QualificationEntry); });
  check_on_leave(CMB_INSTITUTION, QStringLiteral("CMB_INSTITUTION_Validate"),
                 [this] { return check_list_field_on_leave(ctx_, CMB_INSTITUTION, ListField::Institution); });

  FRAM_DETAILS = new QGroupBox(QStringLiteral("Qualification Details"), this);
  FRAM_DETAILS->setObjectName(QStringLiteral("FRAM_DETAILS"));
  auto* form = new QFormLayout(FRAM_DETAILS);
  form->addRow(label(QStringLiteral("Qualification"), CMB_QUAL), CMB_QUAL);
  form->addRow(label(QStringLiteral("Passing Date"), DTP_PASSINGDATE), DTP_PASSINGDATE);
  form->addRow(label(QStringLiteral("Institution"), CMB_INSTITUTION), CMB_INSTITUTION);
  entry_part(FRAM_DETAILS);

  lay_out_beside_list(FRAM_DETAILS);
  guarded(QStringLiteral("Form_Load"), [this] { choose({}); });
}

QString FRM_EMPLOYEE_QUALIFICATION::list_sql() const { return qualification_list_sql(); }

void FRM_EMPLOYEE_QUALIFICATION::show_row(int row)
{
  const bool none = row < 0;
  CMB_QUAL->setEditText(none ? QString() : DBG_DETAIL->value(row, QStringLiteral("Qualification")).toString());
  CMB_INSTITUTION->setEditText(none ? QString() : DBG_DETAIL->value(row, QStringLiteral("Institution")).toString());
  const QDate passed = none ? QDate() : DBG_DETAIL->value(row, QStringLiteral("Passing Date")).toDate();
  DTP_PASSINGDATE->setDate(passed.isValid() ? passed : ctx_.clock->today());
}

void FRM_EMPLOYEE_QUALIFICATION::start_entry(bool)
{
  // A new qualification starts as a copy of the one shown.
  CMB_QUAL->setFocus();
}

Outcome FRM_EMPLOYEE_QUALIFICATION::save_entry(bool adding)
{
  Qualification q{adding ? 0 : current_rowpos(), ctx_.mCOMPANY_NUMBER, employee()->ecode, CMB_QUAL->currentText(),
                  DTP_PASSINGDATE->date(), CMB_INSTITUTION->currentText()};
  return save_qualification(ctx_.CS_BRIMVALETTA, q);
}

Outcome FRM_EMPLOYEE_QUALIFICATION::delete_entry(int)
{
  Qualification q;
  q.rowpos = current_rowpos();
  q.company = ctx_.mCOMPANY_NUMBER;
  q.ecode = employee()->ecode;
  delete_qualification(ctx_, q);
  return {};
}
