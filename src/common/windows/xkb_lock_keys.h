#pragma once

// The lock keys of the X keyboard extension, kept apart because the X headers define macros that
// clash with Qt's names. Every function does nothing, or reports nothing, without an X display.

struct XkbLocks {
  bool num = false;
  bool caps = false;
};

// The locked state of Num Lock and Caps Lock; false when there is no X display to ask.
bool xkb_read_locks(XkbLocks& locks);

// Locks or unlocks the keys whose `affect` flag is set to the state in `values`.
void xkb_set_locks(const XkbLocks& affect, const XkbLocks& values);
