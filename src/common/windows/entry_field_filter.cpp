#include "common/windows/entry_field_filter.h"

#include "common/entry_behaviour.h"
#include "common/windows/entry_windows.h"
#include "common/windows/send_keys.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QWidget>

namespace {

// The editing keys of the desktop (select all, copy, cut, paste, undo, redo): the field's own.
bool is_editing_key(const QKeyEvent* key)
{
  for (const QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                            QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
    if (key->matches(k))
      return true;
  return false;
}

QLineEdit* text_box_of(QWidget* field)
{
  if (auto* combo = qobject_cast<QComboBox*>(field))
    return combo->lineEdit();
  return qobject_cast<QLineEdit*>(field);
}

// Selects the field's text once the arrival is over (a click's press places the cursor first, an
// opened list sets the text), so that what is typed replaces it, whichever way it was reached.
void select_after_arrival(QWidget* field)
{
  if (QLineEdit* box = text_box_of(field))
    QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
}

// Opens the list of a field given the focus by a click, unless the click opened it itself: a click
// on the list's arrow does so before the key could arrive, and F4 would then shut it again. The
// text is selected after the list has opened, as it is when the keyboard arrives.
void open_list_after_click(QWidget* field, bool select)
{
  QMetaObject::invokeMethod(
    field,
    [field, select] {
      const auto* combo = qobject_cast<const QComboBox*>(field);
      if (field->hasFocus() && !(combo && combo->view()->isVisible()))
        SendKeys(QStringLiteral("{F4}"));
      if (select)
        select_after_arrival(field);
    },
    Qt::QueuedConnection);
}

} // namespace

EntryFieldFilter::EntryFieldFilter(QWidget* field, EntryFieldRules rules)
    : QObject(field), rules_(std::move(rules))
{
  field->installEventFilter(this);
}

bool EntryFieldFilter::eventFilter(QObject* watched, QEvent* event)
{
  auto* field = qobject_cast<QWidget*>(watched);
  if (!field)
    return false;
  switch (event->type()) {
  case QEvent::KeyPress: {
    if (rules_.keys == EntryFieldRules::Keys::None)
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape is the window's (it closes it); the editing keys are the field's, as everywhere on
    // the desktop, but a number field takes from the clipboard only the number it holds.
    if (key->key() == Qt::Key_Escape)
      return false;
    if (is_editing_key(key)) {
      QLineEdit* box = text_box_of(field);
      if (!rules_.numeric || !box || !key->matches(QKeySequence::Paste))
        return false;
      box->insert(pasted_text(QApplication::clipboard()->text(), true));
      return true;
    }
    const int code = key_press_code(key->key(), key->modifiers(), key->text());
    if (code < 0)
      return false;
    const KeyAction action = rules_.keys == EntryFieldRules::Keys::EnterToTab
                                 ? ENTER_TO_TAB(code)
                                 : VALIDATE_KEYPRESS(code, rules_.numeric, rules_.extra, rules_.no_enter_move);
    if (action == KeyAction::Drop && rules_.on_refused && code >= ' ' && code <= 0xFFFF)
      rules_.on_refused(QChar(code));
    // The move is made before the next key is read: keys typed ahead of it belong to the next field.
    if (action == KeyAction::MoveToNextField) {
      if (rules_.on_enter)
        rules_.on_enter();
      else
        SendKeys(QStringLiteral("{TAB}"), true);
    }
    return action != KeyAction::Pass;
  }
  case QEvent::FocusIn: {
    if (rules_.highlight)
      HIGHLIGHT_CONTROL(field, true);
    // Coming back from the field's list, a menu or another window is not arriving at the field
    // (opening the list again would keep it open for ever), nor is keeping it after a refused leave.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || field->property(kFocusBack).toBool())
      return false;
    // Nor is a focus that a click elsewhere moved here (the tab clicked shows this field's page):
    // the list would cover what the user is after.
    const bool moved_by_click = reason == Qt::OtherFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
    const bool open_list = rules_.open_list_on_focus && !moved_by_click;
    if (open_list && reason == Qt::MouseFocusReason) {
      open_list_after_click(field, rules_.select_on_focus);
      return false;
    }
    if (open_list)
      SendKeys(QStringLiteral("{F4}"));
    if (rules_.select_on_focus)
      select_after_arrival(field);
    return false;
  }
  case QEvent::FocusOut:
    if (rules_.highlight)
      HIGHLIGHT_CONTROL(field, false);
    return false;
  default:
    return false;
  }
}

void install_entry_rules(QWidget* field, const EntryFieldRules& rules)
{
  new EntryFieldFilter(field, rules); // owned by the field
}
