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

// Set on a field's text box as keys are typed into it, cleared as the field is reached.
constexpr char kTypedSinceArrival[] = "typed_since_arrival";

// Selects the field's text as it is reached, so that what is typed replaces it, whichever way it
// was reached: at once, for the keys typed ahead and given to it behind the move, and again once
// the arrival is over (a click's press places the cursor first), unless keys have been typed into
// it meanwhile: what they typed stays, even where the list's completion has brought back the text
// it arrived with.
void select_after_arrival(QWidget* field)
{
  QLineEdit* box = text_box_of(field);
  if (!box)
    return;
  box->selectAll();
  box->setProperty(kTypedSinceArrival, false);
  QMetaObject::invokeMethod(
    box,
    [box] {
      if (!box->property(kTypedSinceArrival).toBool())
        box->selectAll();
    },
    Qt::QueuedConnection);
}

// The list highlights the first entry the typed text begins, the one Enter in the list takes; none
// when no entry does, so that Enter keeps what was typed.
void highlight_typed(QComboBox* combo)
{
  const QString text = combo->currentText();
  const int row = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchStartsWith);
  combo->view()->setCurrentIndex(row < 0 ? QModelIndex() : combo->model()->index(row, combo->modelColumn()));
}

// Opens the list once the typed key has reached the field, unless the field was left meanwhile:
// keys typed ahead of it (Enter among them) have moved on, and a list opened behind them would
// take the keys meant for the next field. The completion proposed stays selected, so that the
// next key typed replaces it.
void open_list_as_typed(QComboBox* combo)
{
  QMetaObject::invokeMethod(
    combo,
    [combo] {
      QLineEdit* box = combo->lineEdit();
      if (!box || !combo->hasFocus() || combo->view()->isVisible() || box->text().isEmpty())
        return;
      const int start = box->selectionStart();
      const int length = box->selectionLength();
      combo->showPopup();
      if (start >= 0)
        box->setSelection(start, length);
      highlight_typed(combo);
    },
    Qt::QueuedConnection);
}

bool types_text(const QKeyEvent* key)
{
  if (key->key() == Qt::Key_Backspace)
    return true;
  return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !key->text().isEmpty()
         && key->text().at(0).isPrint();
}

// While the list is open what is typed still goes into the field (the list would only search
// itself), and the highlight follows the text.
class TypingThroughList final : public QObject {
public:
  explicit TypingThroughList(QComboBox* combo) : QObject(combo), combo_(combo)
  {
    combo->view()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() != QEvent::KeyPress)
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!types_text(key))
      return false;
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(combo_, &typed);
    highlight_typed(combo_);
    return true;
  }

private:
  QComboBox* combo_;
};

} // namespace

EntryFieldFilter::EntryFieldFilter(QWidget* field, EntryFieldRules rules)
    : QObject(field), rules_(std::move(rules))
{
  field->installEventFilter(this);
  if (auto* combo = qobject_cast<QComboBox*>(field); combo && rules_.open_list_on_typing)
    new TypingThroughList(combo);
}

bool EntryFieldFilter::eventFilter(QObject* watched, QEvent* event)
{
  auto* field = qobject_cast<QWidget*>(watched);
  if (!field)
    return false;
  switch (event->type()) {
  case QEvent::KeyPress: {
    if (QLineEdit* box = text_box_of(field); box && !static_cast<QKeyEvent*>(event)->text().isEmpty())
      box->setProperty(kTypedSinceArrival, true);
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
    if (action == KeyAction::Pass && rules_.open_list_on_typing && code >= ' ')
      if (auto* combo = qobject_cast<QComboBox*>(field); combo && !combo->view()->isVisible())
        open_list_as_typed(combo);
    return action != KeyAction::Pass;
  }
  case QEvent::FocusIn: {
    if (rules_.highlight)
      HIGHLIGHT_CONTROL(field, true);
    // Coming back from the field's list, a menu or another window is not arriving at the field, nor
    // is keeping it after a refused leave: the text is left as the user left it.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || field->property(kFocusBack).toBool())
      return false;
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
