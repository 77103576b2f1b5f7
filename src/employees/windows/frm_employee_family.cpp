#include "employees/windows/frm_employee_family.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/recordset_grid.h"
#include "employees/qualifications_and_family.h"
#include "employees/windows/list_field_checks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineEdit>

namespace {

// A member without a date of birth shows this one.
const QDate kNoBirthDate(1990, 1, 1);

} // namespace

FRM_EMPLOYEE_FAMILY::FRM_EMPLOYEE_FAMILY(AppContext& ctx)
  : EmployeeCompanionWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_FAMILY"), QStringLiteral("FAMILY DETAILS"),
                                  QStringLiteral("Employee Family Detail"), {0, 0, 5115, 10710}})
{
  build_shared(5);
  TXT_NAME = text_field(QStringLiteral("TXT_NAME"), 100, Field::AnyText);
  TXT_NAME->setFixedWidth(TXT_NAME->fontMetrics().averageCharWidth() * 30 + 12);
  DTP_DOB = date_field(QStringLiteral("DTP_DOB"), QStringLiteral("MM-yyyy"));
  CMB_SEX = list_field(QStringLiteral("CMB_SEX"), family_sexes(), Field::DataList);
  CMB_RELATION = list_field(QStringLiteral("CMB_RELATION"), family_relationships(), Field::DataList);
  CHK_NOMINEE = check_field(QStringLiteral("CHK_NOMINEE"), QStringLiteral("Nominee"));
  check_on_leave(TXT_NAME, QStringLiteral("TXT_NAME_Validate"), [this] {
    if (!TXT_NAME->text().trimmed().isEmpty())
      return true;
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Name can not be blank"));
    return false;
  });
  check_on_leave(CMB_SEX, QStringLiteral("CMB_SEX_Validate"),
                 [this] { return check_list_field_on_leave(ctx_, CMB_SEX, ListField::Sex); });
  check_on_leave(CMB_RELATION, QStringLiteral("CMB_RELATION_Validate"),
                 [this] { return check_list_field_on_leave(ctx_, CMB_RELATION, ListField::Relationship); });

  FRAM_DETAILS = new QGroupBox(QStringLiteral("Relation Details"), this);
  FRAM_DETAILS->setObjectName(QStringLiteral("FRAM_DETAILS"));
  auto* form = new QFormLayout(FRAM_DETAILS);
  form->addRow(label(QStringLiteral("Name"), TXT_NAME), TXT_NAME);
  form->addRow(label(QStringLiteral("Date of Birth"), DTP_DOB), DTP_DOB);
  form->addRow(label(QStringLiteral("Gender"), CMB_SEX), CMB_SEX);
  form->addRow(label(QStringLiteral("Relationship"), CMB_RELATION), CMB_RELATION);
  form->addRow(QString(), CHK_NOMINEE);
  entry_part(FRAM_DETAILS);

  lay_out_beside_list(FRAM_DETAILS);
  guarded(QStringLiteral("Form_Load"), [this] { choose({}); });
}

QString FRM_EMPLOYEE_FAMILY::list_sql() const { return family_list_sql(); }

void FRM_EMPLOYEE_FAMILY::show_row(int row)
{
  if (adding())
    return;
  const bool none = row < 0;
  auto text = [&](const char* field) { return none ? QString() : DBG_DETAIL->value(row, QString::fromLatin1(field)).toString(); };
  TXT_NAME->setText(text("Name"));
  CMB_SEX->setEditText(text("Sex"));
  CMB_RELATION->setEditText(text("Relation"));
  const QDate born = none ? QDate() : DBG_DETAIL->value(row, QStringLiteral("Date of Birth")).toDate();
  DTP_DOB->setDate(born.isValid() ? born : kNoBirthDate);
  CHK_NOMINEE->setChecked(!none && DBG_DETAIL->value(row, QStringLiteral("nominee")).toDouble() != 0);
}

void FRM_EMPLOYEE_FAMILY::start_entry(bool adding)
{
  if (adding)
    TXT_NAME->clear();
  TXT_NAME->setFocus();
}

Outcome FRM_EMPLOYEE_FAMILY::save_entry(bool adding)
{
  FamilyMember m{adding ? 0 : current_rowpos(), ctx_.mCOMPANY_NUMBER, employee()->ecode, TXT_NAME->text().trimmed(),
                 DTP_DOB->date(), CMB_SEX->currentText(), CMB_RELATION->currentText(), CHK_NOMINEE->isChecked()};
  return save_family_member(ctx_.CS_BRIMVALETTA, m, stamp());
}

Outcome FRM_EMPLOYEE_FAMILY::delete_entry(int)
{
  FamilyMember m;
  m.rowpos = current_rowpos();
  m.company = ctx_.mCOMPANY_NUMBER;
  m.ecode = employee()->ecode;
  delete_family_member(ctx_, m);
  return {};
}
