#pragma once

class QWidget;

// A tab the user reaches (a click on it; Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown or Ctrl+PgUp) gives
// the focus to its first field that takes it, whichever of its fields was used last: what is typed
// after reaching a tab goes to its first field, on every entry. A tab the program turns to keeps
// the focus the program gives. Done for every tab control of the window once it is shown; every
// entry window asks for it as it is made.
void follow_reached_tabs(QWidget* window);
