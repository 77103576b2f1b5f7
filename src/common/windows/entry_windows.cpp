/*
 * Works on the live widgets of data-entry windows: focus colours, button visibility, emptying a
 * form, combo look-ups, finding and closing windows, and clipboard keys. Where a rule has to
 * decide, the function copies widget state into plain values, passes them to the rule functions
 * and applies the answer to the widgets. The look-ups by window name and CLOSE_FORMS share one
 * list of open windows, built afresh for the call. No state is kept here between calls; the
 * colours a field had before its focus are stored on the field itself.
 */
#include "common/windows/entry_windows.h"

#include "common/entry_behaviour.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// Dynamic properties on the control hold what HIGHLIGHT_CONTROL replaced, so the saved values go
// away with the control and no table of pointers has to be kept in step.
const char kSavedPalette[] = "brim_saved_palette";
const char kSavedAutoFill[] = "brim_saved_auto_fill";

// The colours of the field with the focus: the desktop's selection colours, text and background
// changing places with those of the field. The field's own colours taken the other way round
// (black text on white) made an empty box a solid black block. Selected text within the field
// shows in the colours the other way round, so that it stays readable.
QPalette swapped(QPalette palette)
{
  const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
    {QPalette::Text, QPalette::Base}, {QPalette::WindowText, QPalette::Window},
    {QPalette::ButtonText, QPalette::Button},
  };
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    // Both colours are read before these two roles are overwritten at the end of the pass; read
    // afterwards, they would come back already exchanged. The Disabled group is left as it was.
    const QColor fore = palette.color(group, QPalette::HighlightedText);
    const QColor back = palette.color(group, QPalette::Highlight);
    for (const auto& [fore_role, back_role] : pairs) {
      palette.setColor(group, fore_role, fore);
      palette.setColor(group, back_role, back);
    }
    palette.setColor(group, QPalette::Highlight, fore);
    palette.setColor(group, QPalette::HighlightedText, back);
  }
  return palette;
}

void apply_visibility(QWidget* window, const QList<ButtonVisibility>& buttons)
{
  // The search goes through nested containers too, so a button inside a group box is reached.
  // Buttons that no entry names keep their present state, and two buttons sharing a name both
  // change.
  const auto all = window->findChildren<QAbstractButton*>();
  for (const ButtonVisibility& b : buttons)
    for (QAbstractButton* button : all)
      if (button->objectName().compare(b.name, Qt::CaseInsensitive) == 0)
        button->setVisible(b.visible);
}

bool is_data_bound(const QWidget* w)
{
  // The prefix alone counts: dcmb_town and DC_TOWN are bound, CMB_DC_TOWN is not.
  const QString name = w->objectName();
  return name.startsWith(QLatin1String("DCMB_"), Qt::CaseInsensitive)
      || name.startsWith(QLatin1String("DC_"), Qt::CaseInsensitive);
}

// A line edit that is part of another control (a combo box, a spin box, a date picker).
bool is_inner_edit(const QLineEdit* edit)
{
  const QObject* parent = edit->parent();
  // QDateTimeEdit derives from QAbstractSpinBox, so the second test covers date pickers as well.
  return qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent);
}

void clear_control(QWidget* w)
{
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // The search in CLEAR_FORM also returns the edits inside combos and date pickers. Clearing
    // them here would empty controls that must keep their contents, such as a data-bound combo, so
    // an inner edit is left to its owner.
    if (!is_inner_edit(edit) && edit->inputMask().isEmpty())
      edit->clear();
  } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
    text->clear();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->clear();
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (!is_data_bound(combo)) {
      // Index -1 means that no item is chosen. Text typed into an editable combo need not belong
      // to an item, so it is cleared as well.
      combo->setCurrentIndex(-1);
      if (combo->isEditable())
        combo->clearEditText();
    }
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    // setPixmap replaces whatever a label shows. A caption has no pixmap and must not get that
    // far, or its text would be lost.
    if (!label->pixmap().isNull())
      label->setPixmap(QPixmap());
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    check->setChecked(false);
  } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
    // An exclusive option cannot be cleared while its group holds it.
    const bool exclusive = option->autoExclusive();
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(exclusive);
  }
}

// The open windows of the program: top-level widgets and the windows inside main-window frames.
QList<QWidget*> open_windows()
{
  // Inside the main window a form is the child of a QMdiSubWindow. The form is listed and its
  // frame left out, because callers compare the names of forms. Visibility is not tested, so a
  // hidden window counts as open.
  QList<QWidget*> windows;
  for (QWidget* w : QApplication::allWidgets())
    if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()))
      if (!qobject_cast<QMdiSubWindow*>(w) && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
        windows << w;
  return windows;
}

QWidget* open_window(const QString& name)
{
  // allWidgets promises no order, so with two windows of the same name either may be returned.
  for (QWidget* w : open_windows())
    if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return w;
  return nullptr;
}

} // namespace

void HIGHLIGHT_CONTROL(QWidget* control, bool got_focus)
{
  if (!control || qobject_cast<QDateTimeEdit*>(control) || qobject_cast<QAbstractItemView*>(control))
    return;
  if (got_focus) {
    // Palette and fill flag are saved before the swap, as they are what the loss of focus puts
    // back.
    control->setProperty(kSavedPalette, QVariant::fromValue(control->palette()));
    control->setProperty(kSavedAutoFill, control->autoFillBackground());
    control->setPalette(swapped(control->palette()));
    // A control that lets its parent's background show through (a check box, a label) would show
    // its swapped text colour on that background, which hides the text: it paints its own.
    control->setAutoFillBackground(true);
    return;
  }
  const QVariant saved = control->property(kSavedPalette);
  // A control that never had its palette saved is left as it is when it loses the focus.
  if (saved.isValid()) {
    control->setPalette(saved.value<QPalette>());
    control->setAutoFillBackground(control->property(kSavedAutoFill).toBool());
  }
}

void SET_BUTTONS(QWidget* window, bool browsing, const QString& letters, const QString& rights)
{
  apply_visibility(window, button_visibility(browsing, letters, rights));
}

void SHOW_EDIT_BUTTONS(QWidget* window, bool mode, const QString& rights)
{
  apply_visibility(window, edit_button_visibility(mode, rights));
}

void CLEAR_FORM(QWidget* window)
{
  // Signals are not blocked, so change handlers connected to the controls run while the form is
  // only partly emptied.
  for (QWidget* w : window->findChildren<QWidget*>())
    clear_control(w);
}

bool CHECK_COMBO_TEXT(QComboBox* combo, QString& text, bool blank_allowed, const QString& separator)
{
  ComboState state;
  for (int i = 0; i < combo->count(); ++i)
    state.items << combo->itemText(i);
  state.text = combo->currentText();
  state.selected = combo->currentIndex();
  const QString before = state.text;
  const bool ok = check_combo_text(state, text, blank_allowed, separator);
  // The combo is touched only if the check changed the text. When "No" was completed to "North",
  // findText gives the row of "North" and that row is chosen. The edit text is set last, because
  // choosing a row puts that row's own text in the edit. A text found in no row leaves the index
  // alone.
  if (state.text != before) {
    const int index = combo->findText(state.text, Qt::MatchExactly);
    if (index >= 0)
      combo->setCurrentIndex(index);
    if (combo->isEditable())
      combo->setEditText(state.text);
  }
  return ok;
}

QString FIND_COMBO_ITEM(const QComboBox* combo, const QString& code, const QString& separator,
                        bool first_when_missing, bool return_index)
{
  // Gathered from row 0 upwards, so a position in this list is also the combo's index.
  QStringList items;
  for (int i = 0; i < combo->count(); ++i)
    items << combo->itemText(i);
  return find_combo_item(items, code, separator, first_when_missing, return_index);
}

QString PREVIOUS_FORM_NAME(const QString& window_name)
{
  const QWidget* window = open_window(window_name);
  if (!window) {
    const QWidget* active = QApplication::activeWindow();
    return active ? active->objectName() : QString();
  }
  // A form in the main window has its frame as parent, and the frame's area leads through window()
  // to the main window. For a free-standing window the parent may be a widget inside the opener,
  // which window() resolves too.
  QWidget* opener = window->parentWidget();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(opener))
    opener = sub->mdiArea();
  return opener ? opener->window()->objectName() : QString();
}

bool IS_FORM_LOADED(const QString& window_name) { return open_window(window_name) != nullptr; }

bool CLOSE_FORMS(const QString& mode)
{
  // The comparison is exact: a small "a" leaves free-standing windows open.
  const bool all = mode == QLatin1String("A");
  for (QWidget* w : open_windows()) {
    if (w->objectName() == QLatin1String("FRM_LOGIN"))
      continue;
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (sub)
      sub->close();
    else if (all)
      w->close();
  }
  return true;
}

void CLIPBOARD_KEYS(QLineEdit* box, int& key_code, bool numeric)
{
  const ClipboardAction action = clipboard_action(key_code);
  if (action == ClipboardAction::None)
    return;
  QClipboard* clipboard = QApplication::clipboard();
  switch (action) {
  case ClipboardAction::SelectAll:
    box->selectAll();
    break;
  case ClipboardAction::Copy:
    clipboard->clear();
    clipboard->setText(box->selectedText());
    break;
  case ClipboardAction::Cut:
    clipboard->clear();
    clipboard->setText(box->selectedText());
    box->clear();
    break;
  case ClipboardAction::Paste:
    // insert replaces the selected text, or adds at the cursor when nothing is selected.
    box->insert(pasted_text(clipboard->text(), numeric));
    break;
  case ClipboardAction::None:
    break;
  }
  // Reached for the four handled actions; None has returned above with the key code intact.
  key_code = 0;
}
