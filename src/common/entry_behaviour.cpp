/*
 * Decides how typed keys, pasted text, list entries and user rights take effect in an entry
 * window, and hands the decision back for the caller to apply. key_press_code reduces a key event
 * to a character code, the form in which VALIDATE_KEYPRESS and ENTER_TO_TAB judge a key. The
 * button functions combine the window's mode with the rights string, and the find functions share
 * one search. No state is kept between calls; check_combo_text alone changes what it is given.
 */
#include "common/entry_behaviour.h"

#include "db/value.h"

int key_press_code(int qt_key, Qt::KeyboardModifiers modifiers, const QString& text)
{
  switch (qt_key) {
  case Qt::Key_Return: case Qt::Key_Enter: return keycode::Enter;
  case Qt::Key_Backspace: return keycode::Backspace;
  case Qt::Key_Escape: return keycode::Escape;
  default: break;
  }
  // Worked out from the key rather than the text: Ctrl+A gives 1, Ctrl+Z 26. Ctrl+H and Ctrl+M
  // therefore give the same codes as Backspace and Enter.
  if ((modifiers & Qt::ControlModifier) && qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z)
    return qt_key - Qt::Key_A + 1;
  // Keys outside the character range (arrows, Delete, function keys, modifiers, Tab) type nothing,
  // even where the platform attaches a control character to them.
  if (qt_key >= Qt::Key_Escape && qt_key <= Qt::Key_unknown)
    return -1;
  if (text.isEmpty())
    return -1;
  return text.at(0).unicode();
}

KeyAction VALIDATE_KEYPRESS(int key_code, bool numeric, const QString& extra, bool no_enter_move)
{
  if (key_code == keycode::Backspace)
    return KeyAction::Pass;
  if (key_code == keycode::Enter && !no_enter_move)
    return KeyAction::MoveToNextField;
  // The range check comes first because a QChar holds 16 bits, and a code such as -1 would
  // otherwise turn into some other character. As extra is looked at before the numeric rule, it
  // can widen either kind of field, and it can also let Enter pass when no_enter_move is set.
  if (key_code > 0 && key_code <= 0xFFFF && extra.contains(QChar(key_code)))
    return KeyAction::Pass;
  if (numeric)
    return (key_code >= '0' && key_code <= '9') || key_code == '.' || key_code == '-' ? KeyAction::Pass
                                                                                       : KeyAction::Drop;
  return key_code >= ' ' && key_code <= '~' ? KeyAction::Pass : KeyAction::Drop;
}

KeyAction ENTER_TO_TAB(int key_code)
{
  return key_code == keycode::Enter ? KeyAction::MoveToNextField : KeyAction::Pass;
}

bool right_granted(const QString& rights, int position)
{
  return position < rights.size() && rights.at(position) == QLatin1Char('1');
}

QList<ButtonVisibility> button_visibility(bool browsing, const QString& letters, const QString& rights)
{
  // The first three values double as positions in the rights string (0, 1, 2), so their order must
  // not change. Never and Always are no positions and have to be dealt with before right_granted
  // is asked.
  enum { Add, Modify, Delete, Never, Always };
  struct Rule { QChar letter; const char* name; int browsing_rule; };
  static const Rule rules[] = {
    {QLatin1Char('A'), "BTN_Add", Add},       {QLatin1Char('D'), "BTN_Delete", Delete},
    {QLatin1Char('E'), "BTN_Edit", Modify},   {QLatin1Char('M'), "BTN_MODIFY", Modify},
    {QLatin1Char('U'), "BTN_Update", Never},  {QLatin1Char('S'), "BTN_SAVE", Never},
    {QLatin1Char('C'), "BTN_Cancel", Never},  {QLatin1Char('X'), "BTN_EXIT", Always},
  };
  QList<ButtonVisibility> result;
  for (const QChar letter : letters) {
    for (const Rule& r : rules) {
      if (r.letter != letter)
        continue;
      bool shown = false;
      if (!browsing)
        shown = r.browsing_rule == Never; // editing shows exactly what browsing never does
      else if (r.browsing_rule == Always)
        shown = true;
      else if (r.browsing_rule != Never)
        shown = right_granted(rights, r.browsing_rule);
      result.append({QString::fromLatin1(r.name), shown});
    }
  }
  return result;
}

QList<ButtonVisibility> edit_button_visibility(bool mode, const QString& rights)
{
  // With mode set and rights "100", cmd_add and CMD_UPDATE are visible and the other four hidden.
  const bool add = right_granted(rights, 0);
  const bool modify = right_granted(rights, 1);
  const bool remove = right_granted(rights, 2);
  return {
    {QStringLiteral("cmd_add"), mode && add},
    {QStringLiteral("CMD_Edit"), mode && modify},
    {QStringLiteral("cmd_delete"), mode && remove},
    {QStringLiteral("CMD_UPDATE"), !mode || add || modify},
    {QStringLiteral("BTN_Cancel"), !mode},
    {QStringLiteral("BTN_EXIT"), !mode},
  };
}

bool check_combo_text(ComboState& combo, QString& text, bool blank_allowed, const QString& separator)
{
  // With nothing to compare, the answer rests on the combo's own text, which must be empty too,
  // and on blank_allowed.
  if (combo.items.isEmpty() || text.isEmpty())
    return combo.text.isEmpty() && blank_allowed;
  const QString selected = combo.selected >= 0 && combo.selected < combo.items.size()
                               ? combo.items.at(combo.selected) : QString();
  // One position past the last item is examined too and reads as empty.
  for (int i = 0; i <= combo.items.size(); ++i) {
    const QString item = i < combo.items.size() ? combo.items.at(i) : QString();
    QString compared;
    // With a separator only the part after it counts and neither text is changed: for " - ",
    // typing 01 accepts "Sales - 01". An item lacking the separator compares as empty, which the
    // non-empty text cannot equal.
    if (!separator.isEmpty()) {
      const int at = item.indexOf(separator);
      compared = at >= 0 ? item.mid(at + separator.size()) : QString();
    } else if (text != selected) {
      compared = item.toUpper();
      // Typing "sa" against "Sales" sets both texts to "Sales", so the comparison below succeeds
      // at this same item. The first item in list order that fits wins. A text as long as the item
      // is left in the letter case typed.
      if (text.size() < item.size() && compared.startsWith(text.toUpper())) {
        combo.text = item;
        text = item;
      }
    } else {
      combo.text = selected;
      text = selected;
      compared = item.toUpper();
    }
    if (text.toUpper() == compared)
      return true;
  }
  return false;
}

QString code_part(const QString& entry, const QString& separator)
{
  const int at = entry.indexOf(separator);
  if (at >= 0)
    return entry.mid(at + separator.size());
  // Counted from zero, hence the one less: with the separator " - " an entry "A100" is read from
  // its third character, as "00".
  return entry.mid(qMax<qsizetype>(separator.size() - 1, 0));
}

namespace {

QString find_item(const QStringList& items, const QString& code, const QString& separator,
                  bool first_when_missing, bool return_index, bool contains_without_separator)
{
  if (code.isEmpty())
    return return_index ? QStringLiteral("0") : QString();
  int found = -1;
  for (int i = 0; i < items.size() && found < 0; ++i) {
    const QString& item = items.at(i);
    const bool match = separator.isEmpty()
                           ? (contains_without_separator ? item.contains(code) : item.startsWith(code))
                           : code_part(item, separator).startsWith(code);
    if (match)
      found = i;
  }
  // In an empty list this 0 points at no item, which is why the last return checks the upper bound
  // as well.
  if (found < 0 && first_when_missing)
    found = 0;
  // A miss is told by the index one past the last item, so a caller has to compare it with the
  // list's size before using it.
  if (return_index)
    return QString::number(found < 0 ? items.size() : found);
  return found >= 0 && found < items.size() ? items.at(found) : QString();
}

} // namespace

QString find_combo_item(const QStringList& items, const QString& code, const QString& separator,
                        bool first_when_missing, bool return_index)
{
  return find_item(items, code, separator, first_when_missing, return_index, false);
}

QString find_list_item(const QStringList& items, const QString& code, const QString& separator,
                       bool first_when_missing, bool return_index)
{
  return find_item(items, code, separator, first_when_missing, return_index, true);
}

ClipboardAction clipboard_action(int key_code)
{
  switch (key_code) {
  // These are the codes of the capital letters; a small "a" (97) gives None.
  case 'A': return ClipboardAction::SelectAll;
  case 'C': return ClipboardAction::Copy;
  case 'X': return ClipboardAction::Cut;
  case 'V': return ClipboardAction::Paste;
  default: return ClipboardAction::None;
  }
}

QString pasted_text(const QString& clipboard, bool numeric)
{
  if (!numeric)
    return clipboard;
  QString digits = clipboard;
  // The commas go before the number is read, so "1,234.50" reaches leading_number as "1234.50".
  digits.remove(QLatin1Char(','));
  return number_text(leading_number(digits));
}

QString unsaved_changes_question(const QString& window_caption)
{
  return QStringLiteral("The changes made in %1 are not saved.\rClose it without saving them ?").arg(window_caption);
}
