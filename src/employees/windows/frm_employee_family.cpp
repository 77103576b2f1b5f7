/*
 * Shows and edits the family members of one employee. The constructor gives the base window its
 * list query, its delete function and a table tying each control to a column of that list;
 * save_entry gathers the controls into one FamilyMember and saves it through run_tool. A new field
 * therefore needs a control, a line in the table and a place in save_entry.
 */
#include "employees/windows/frm_employee_family.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/busy_wait.h"
#include "employees/qualifications_and_family.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace {

// A member without a date of birth shows this one.
const QDate kNoBirthDate(1990, 1, 1);

} // namespace

FRM_EMPLOYEE_FAMILY::FRM_EMPLOYEE_FAMILY(AppContext& ctx)
  : EmployeeDetailsWindow(ctx,
                          {QStringLiteral("FRM_EMPLOYEE_FAMILY"),
                           QStringLiteral("FAMILY DETAILS"),
                           QStringLiteral("Employee Family Detail"),
                           {0, 0, 5115, 10710}},
                          {family_list_sql(), 5, &deleting<FamilyMember, &delete_family_member>})
{
  TXT_NAME = text_field(QStringLiteral("TXT_NAME"), 100, Field::AnyText);
  // The box is about 30 average characters wide, though it takes 100; longer names scroll inside
  // it.
  TXT_NAME->setFixedWidth(TXT_NAME->fontMetrics().averageCharWidth() * 30 + 12);
  DTP_DOB = date_field(QStringLiteral("DTP_DOB"), QStringLiteral("MM-yyyy"));
  CMB_SEX = list_field(QStringLiteral("CMB_SEX"), family_sexes(), Field::DataList);
  CMB_RELATION = list_field(QStringLiteral("CMB_RELATION"), family_relationships(), Field::DataList);
  CHK_NOMINEE = check_field(QStringLiteral("CHK_NOMINEE"), QStringLiteral("Nominee"));
  // A name of blanks alone counts as empty. Returning false refuses the check, so the user stays
  // with the name.
  check_on_leave(TXT_NAME, QStringLiteral("TXT_NAME_Validate"), [this] {
    if (!TXT_NAME->text().trimmed().isEmpty())
      return true;
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Name can not be blank"));
    return false;
  });
  lay_out_details(QStringLiteral("Relation Details"),
                  {{QStringLiteral("Name"), TXT_NAME, QStringLiteral("Name"), {}, {}, true},
                   {QStringLiteral("Date of Birth"), DTP_DOB, QStringLiteral("Date of Birth"), kNoBirthDate},
                   {QStringLiteral("Gender"), CMB_SEX, QStringLiteral("Sex"), {}, ListField::Sex},
                   {QStringLiteral("Relationship"), CMB_RELATION, QStringLiteral("Relation"), {}, ListField::Relationship},
                   {QString(), CHK_NOMINEE, QStringLiteral("nominee_mark")}});
}

Outcome FRM_EMPLOYEE_FAMILY::save_entry(bool adding)
{
  // The values stand in the order of FamilyMember's members, and a new member carries rowpos 0.
  // The date of birth shows only month and year, but the date stored also has the day the control
  // holds.
  FamilyMember m{adding ? 0 : current_rowpos(), ctx_.mCOMPANY_NUMBER, employee()->ecode, TXT_NAME->text().trimmed(),
                 DTP_DOB->date(), CMB_SEX->currentText(), CMB_RELATION->currentText(), CHK_NOMINEE->isChecked()};
  const std::optional<Outcome> o = run_tool(
    ctx_, QStringLiteral("Saving the family details of %1").arg(m.ecode),
    another_workstation_message(QStringLiteral("the family details of %1").arg(m.ecode)),
    [](AppContext& own, FamilyMember member, const AuditStamp& by) {
      return save_family_member(own.CS_BRIMVALETTA, member, by);
    },
    m, stamp());
  // When run_tool brings no result, the save counts as refused, with no message of its own.
  return o.value_or(Outcome::refused({}));
}
