#pragma once

// The Alt letter of a window's own button (the underlined letter of its caption) presses that
// button while the window holds the focus, also when the main window's menu bar has a menu of the
// same letter (Alt+A presses Add in Leave Master rather than opening "Loans & Advances"): the menu
// bar and the window sit in one desktop window, where the two letters would otherwise meet and the
// menu win. A letter that none of the window's shown and enabled buttons has does nothing: it
// neither types into the window's field nor opens the menu of that letter. The main window's menus
// take their letters where no entry window holds the focus.

// Routes the Alt letters of the program's windows to their own buttons first; installed once for
// the whole program by the first window that needs it.
void route_button_letters();

// Gives the buttons the window shows their Alt letters together (with_alt_letters(), in the order
// they were made): a letter the window's caption marks stays, and each button that has none, or
// shares it with a button before it, gets one of its own. The caption reads as it did; only the
// letter is underlined. Buttons of a window within the window (a tool's frame) are that window's.
// Done for every entry window as it is shown and whenever one of its buttons is shown or hidden.
void give_button_letters(QWidget* window);
