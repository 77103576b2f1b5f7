/*
 * Runs the rules of a list field against its combo box. The box is read into a plain ComboState,
 * check_list_field judges that state, and the verdict is then shown, put to the user if it holds a
 * question, and written back to the box.
 */
#include "employees/windows/list_field_checks.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/busy_wait.h"
#include "employees/employee_checks.h"

#include <QComboBox>

ComboState combo_state(const QComboBox* combo)
{
  ComboState state;
  for (int i = 0; i < combo->count(); ++i)
    state.items << combo->itemText(i);
  state.text = combo->currentText();
  // MatchFixedString ignores case, so "cash" typed finds the row "Cash"; no match gives -1.
  state.selected = combo->findText(state.text, Qt::MatchFixedString);
  return state;
}

bool check_list_field_on_leave(AppContext& ctx, QComboBox* combo, ListField field, const QString& company_value)
{
  FieldVerdict v = check_list_field(field, combo_state(combo), company_value);
  if (!v.message.isEmpty())
    SHOW_MESSAGE(ctx, 1, v.message);
  if (!v.question.isEmpty()) {
    const bool yes = ctx.ui->message_box(v.question, msgbox::YesNo | msgbox::DefaultButton2, QString()) == msgbox::Yes;
    // The answer's verdict replaces the first one, so the text and stays used below are those
    // after the answer.
    v = answer_add_question(field, v.text, yes);
    if (!v.message.isEmpty())
      SHOW_MESSAGE(ctx, 1, v.message);
    if (yes) {
      const QString type = lookup_type(field);
      // A field without a lookup type has nothing to store, so its text counts as kept at once;
      // otherwise the row is added only if the store succeeded.
      const bool kept = type.isEmpty()
                        || run_tool(
                          ctx, QStringLiteral("Adding %1 to the list").arg(v.text),
                          another_workstation_message(QStringLiteral("the list of %1").arg(v.text)),
                          [](AppContext& own, const QString& of_type, const QString& text) {
                            add_lookup_entry(own.CS_BRIMVALETTA, of_type, text);
                            return true;
                          },
                          type, v.text);
      if (kept)
        combo->addItem(v.text);
    }
  }
  const int at = combo->findText(v.text, Qt::MatchFixedString);
  // The search ignores case, so the row is selected only when its spelling is exactly the
  // verdict's.
  if (at >= 0 && combo->itemText(at) == v.text)
    combo->setCurrentIndex(at);
  combo->setEditText(v.text);
  return !v.stays;
}
