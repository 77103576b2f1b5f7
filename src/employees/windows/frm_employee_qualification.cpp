/*
 * Lets the user list, add, change and delete the qualifications of one employee. The constructor
 * hands the list query, the delete function and the three fields to the base window, which calls
 * back into save_entry() to store an entry. Saving gathers the fields into one record and writes
 * it through run_tool() on a separate context.
 */
#include "employees/windows/frm_employee_qualification.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/windows/busy_wait.h"
#include "employees/employee_checks.h"
#include "employees/qualifications_and_family.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace {

// The qualifications a list offers: the entries of lookup list "Q".
QStringList qualification_entries(db::Connection& conn)
{
  return lookup_descriptions(conn, QStringLiteral("Q"));
}

} // namespace

FRM_EMPLOYEE_QUALIFICATION::FRM_EMPLOYEE_QUALIFICATION(AppContext& ctx)
  : EmployeeDetailsWindow(ctx,
                          {QStringLiteral("FRM_EMPLOYEE_QUALIFICATION"),
                           QStringLiteral("Employee Qualification Details"),
                           QStringLiteral("Employee Qualification"),
                           {0, 0, 5085, 10710}},
                          {qualification_list_sql(), 3, &deleting<Qualification, &delete_qualification>})
{
  CMB_QUAL = list_field(QStringLiteral("CMB_QUAL"), {}, Field::DataList);
  // The day is not shown, yet date() returns a full date, and that is what save_entry() passes on.
  DTP_PASSINGDATE = date_field(QStringLiteral("DTP_PASSINGDATE"), QStringLiteral("MM-yyyy"));
  CMB_INSTITUTION = list_field(QStringLiteral("CMB_INSTITUTION"), {}, Field::DataList);
  CMB_INSTITUTION->setMinimumContentsLength(28);
  DetailField qualification{
    QStringLiteral("Qualification"), CMB_QUAL, QStringLiteral("Qualification"), {}, ListField::QualificationEntry};
  // The function itself is handed over, not its result, so no entries are read at this point.
  qualification.entries = &qualification_entries;
  DetailField institution{
    QStringLiteral("Institution"), CMB_INSTITUTION, QStringLiteral("Institution"), {}, ListField::Institution};
  institution.entries = &institutions;
  lay_out_details(QStringLiteral("Qualification Details"), {qualification,
                                                            {QStringLiteral("Passing Date"), DTP_PASSINGDATE,
                                                             QStringLiteral("Passing Date"), ctx_.clock->today()},
                                                            institution});
}

Outcome FRM_EMPLOYEE_QUALIFICATION::save_entry(bool adding)
{
  // A new entry carries 0 as its row position, a changed one the position of the current row. An
  // employee must be selected, since employee() is dereferenced without a test.
  Qualification q{adding ? 0 : current_rowpos(), ctx_.mCOMPANY_NUMBER, employee()->ecode, CMB_QUAL->currentText(),
                  DTP_PASSINGDATE->date(), CMB_INSTITUTION->currentText()};
  const std::optional<Outcome> o = run_tool(
    ctx_, QStringLiteral("Saving the qualifications of %1").arg(q.ecode),
    another_workstation_message(QStringLiteral("the qualifications of %1").arg(q.ecode)),
    [](AppContext& own, Qualification entry) { return save_qualification(own.CS_BRIMVALETTA, entry); }, q);
  // When run_tool() returns no result, the entry counts as refused, not as saved.
  return o.value_or(Outcome::refused({}));
}
