#pragma once

// Caps Lock's state from the X keyboard extension, kept apart because the X headers define macros
// that clash with Qt's names. The program only reads the desktop's lock keys, never sets them:
// they belong to every program of the session.

// True when Caps Lock is locked; false as well when there is no X display to ask.
bool xkb_caps_locked();
