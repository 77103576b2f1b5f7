/*
 * Keeps a table of fields, each tied to a column of the list, and fills the widgets from the
 * list's current row according to the widget's type. lay_out_details() stores the table, builds
 * the form and loads the window, so it has to run before a row is shown or an entry started.
 * Deletion goes through run_tool() with the function the window supplied; saving is left to the
 * window.
 */
#include "employees/windows/employee_details_window.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/windows/busy_wait.h"
#include "common/windows/recordset_grid.h"
#include "employees/windows/list_field_checks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// rows_ is this class's own Rows here and hides the base's recordset of the same name.
EmployeeDetailsWindow::EmployeeDetailsWindow(AppContext& ctx, const Design& design, Rows rows)
  : EmployeeCompanionWindow(ctx, design), rows_(std::move(rows))
{
  build_shared(rows_.shown_columns);
}

void EmployeeDetailsWindow::lay_out_details(const QString& caption, const QList<DetailField>& fields)
{
  fields_ = fields;
  FRAM_DETAILS = new QGroupBox(caption, this);
  FRAM_DETAILS->setObjectName(QStringLiteral("FRAM_DETAILS"));
  auto* form = new QFormLayout(FRAM_DETAILS);
  for (const DetailField& f : fields) {
    // A field with a rule or entries must be a QComboBox, as it is cast without a test.
    if (f.rule)
      check_on_leave(f.field, f.field->objectName() + QStringLiteral("_Validate"), [this, f] {
        return check_list_field_on_leave(ctx_, static_cast<QComboBox*>(f.field), *f.rule);
      });
    if (f.caption.isEmpty())
      form->addRow(QString(), f.field);
    else
      form->addRow(label(f.caption, f.field), f.field);
  }
  entry_part(FRAM_DETAILS);
  lay_out_beside_list(FRAM_DETAILS);
  guarded(QStringLiteral("Form_Load"), [this] {
    for (const DetailField& f : std::as_const(fields_))
      if (f.entries)
        static_cast<QComboBox*>(f.field)->addItems(f.entries(ctx_.CS_BRIMVALETTA));
    choose({});
  });
}

void EmployeeDetailsWindow::show_row(int row)
{
  if (adding())
    return;
  for (const DetailField& f : std::as_const(fields_)) {
    const Value v = row < 0 ? Value() : DBG_DETAIL->value(row, f.column);
    if (auto* box = qobject_cast<QLineEdit*>(f.field))
      box->setText(v.toString());
    else if (auto* list = qobject_cast<QComboBox*>(f.field))
      list->setEditText(v.toString());
    else if (auto* date = qobject_cast<QDateEdit*>(f.field))
      date->setDate(v.toDate().isValid() ? v.toDate() : f.when_missing);
    else if (auto* check = qobject_cast<QCheckBox*>(f.field))
      check->setChecked(v.toDouble() != 0);
  }
}

void EmployeeDetailsWindow::start_entry(bool adding)
{
  // Only line edits are emptied, also among the fields marked cleared.
  for (const DetailField& f : std::as_const(fields_))
    if (adding && f.cleared)
      if (auto* box = qobject_cast<QLineEdit*>(f.field))
        box->clear();
  fields_.first().field->setFocus();
}

Outcome EmployeeDetailsWindow::delete_entry(int)
{
  const QString ecode = employee()->ecode;
  // The refusal carries no text, so finish_change() shows no message of its own and leaves the
  // list as it is.
  if (!run_tool(ctx_, QStringLiteral("Deleting the row of %1").arg(ecode),
                another_workstation_message(QStringLiteral("the details of %1").arg(ecode)), rows_.remove,
                current_rowpos(), ecode))
    return Outcome::refused({});
  return {};
}
