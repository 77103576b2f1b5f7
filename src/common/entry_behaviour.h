#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

// The rules every entry window shares, without any window: which typed keys a field accepts, which
// buttons a window shows by mode and rights, and how typed combo text is checked against a list.
// The widget side (entry_windows.h) applies them to real controls.

// Key codes of a key press as the windows see them: the character typed, or a control code.
namespace keycode {
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
} // namespace keycode

// What becomes of a key press in a field.
enum class KeyAction { Pass, Drop, MoveToNextField };

// The character code a key press stands for (Ctrl+letter gives its control code, Enter 13,
// Backspace 8, Escape 27), or -1 for keys that type nothing (arrows, Home, Delete, function keys,
// Tab and the bare modifiers), which the fields always let through.
int key_press_code(int qt_key, Qt::KeyboardModifiers modifiers, const QString& text);

// Backspace passes; Enter moves to the next field unless `no_enter_move`; a character of `extra`
// passes; a numeric field takes digits, "." and "-"; other fields every character from blank to
// "~". Everything else (control keys, accented letters, Enter with `no_enter_move`) is dropped.
KeyAction VALIDATE_KEYPRESS(int key_code, bool numeric, const QString& extra, bool no_enter_move);

// For fields that take any key: Enter moves to the next field, every other key passes.
KeyAction ENTER_TO_TAB(int key_code);

// A button whose visibility follows the window's mode and the user's rights.
struct ButtonVisibility {
  QString name;  // the button's object name
  bool visible;
};

// The rights string holds "1" or "0" for add, modify and delete, in that order; a missing
// character counts as "0".
bool right_granted(const QString& rights, int position);

// SET_BUTTONS: the buttons named by `letters` (A, D, E, M, U, S, C, X, in any order) with their
// visibility; unknown letters are passed over.
QList<ButtonVisibility> button_visibility(bool browsing, const QString& letters, const QString& rights);

// SHOW_EDIT_BUTTONS: the older button set with its visibility for the mode.
QList<ButtonVisibility> edit_button_visibility(bool mode, const QString& rights);

// What a combo box shows: its items, its text and the item it has selected (-1 for none).
struct ComboState {
  QStringList items;
  QString text;
  int selected = -1;
};

// CHECK_COMBO_TEXT on a combo's state. True when `text` is acceptable; a typed beginning of an
// item (no separator) is completed: `text` and `combo.text` become the whole item.
bool check_combo_text(ComboState& combo, QString& text, bool blank_allowed, const QString& separator);

// The part of an entry from which its code is read: after the separator's first occurrence, or
// from the position equal to the separator's length when the entry lacks it.
QString code_part(const QString& entry, const QString& separator);

// FIND_COMBO_ITEM (entries begin with the code) and FIND_LIST_ITEM (without a separator an entry
// may contain the code anywhere): the first matching entry, or its index as text.
QString find_combo_item(const QStringList& items, const QString& code, const QString& separator,
                        bool first_when_missing, bool return_index);
QString find_list_item(const QStringList& items, const QString& code, const QString& separator,
                       bool first_when_missing, bool return_index);

// CLIPBOARD_KEYS: what the key codes of A, C, X and V do in a text box (the Ctrl key is not looked
// at); any other code does nothing.
enum class ClipboardAction { None, SelectAll, Copy, Cut, Paste };
ClipboardAction clipboard_action(int key_code);

// The clipboard text as a paste into a field puts it: a numeric field gets the number it reads as
// once thousands commas are removed.
QString pasted_text(const QString& clipboard, bool numeric);

// What Escape asks before it closes a window whose changes are not saved.
QString unsaved_changes_question(const QString& window_caption);
