#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

// The shared routines entry windows call from their handlers, applied to real controls. The rules
// themselves are in entry_behaviour.h; the key and focus handling in entry_field_filter.h.

// A field with the focus shows its colours swapped; losing the focus puts them back. Date pickers
// and lists keep their colours: swapped, a list is a block of solid colour in which its chosen
// entries no longer show, and its current line shows the focus already.
void HIGHLIGHT_CONTROL(QWidget* control, bool got_focus);

// Shows or hides the window's buttons named by `letters` by mode and rights (see
// button_visibility). Buttons are found by object name without regard to letter case; a missing
// button is passed over.
void SET_BUTTONS(QWidget* window, bool browsing, const QString& letters, const QString& rights);

// The same for the older button set (cmd_add, CMD_Edit, cmd_delete, CMD_UPDATE, BTN_Cancel, BTN_EXIT).
void SHOW_EDIT_BUTTONS(QWidget* window, bool mode, const QString& rights);

// Empties the window's text boxes and combo boxes, removes its images' pictures and clears its
// check and option buttons. Date pickers, masked edits, data-bound combos (DCMB_, DC_) and grids
// keep their contents.
void CLEAR_FORM(QWidget* window);

// Checks typed combo text against the combo's list, completing a typed beginning (see
// check_combo_text); the combo follows the completed text.
bool CHECK_COMBO_TEXT(QComboBox* combo, QString& text, bool blank_allowed, const QString& separator);

// The combo item that begins with `code` (after the separator when one is given), or its index.
QString FIND_COMBO_ITEM(const QComboBox* combo, const QString& code, const QString& separator,
                        bool first_when_missing, bool return_index);

// True when a window of that object name (letter case aside) is open in this program.
bool IS_FORM_LOADED(const QString& window_name);

// The window that opened the named one (the window it was opened over, its parent); when the
// named window is not open, the active window; empty for a window opened over none.
QString PREVIOUS_FORM_NAME(const QString& window_name);

// Closes windows, the sign-in window (FRM_LOGIN) always excepted: mode "A" every other window,
// any other mode the child windows of the main window. True when done.
bool CLOSE_FORMS(const QString& mode);

// Select-all, copy, cut and paste by the key codes of A, C, X and V in a text box; the key code
// is then cleared. Other key codes are left alone.
void CLIPBOARD_KEYS(QLineEdit* box, int& key_code, bool numeric);
