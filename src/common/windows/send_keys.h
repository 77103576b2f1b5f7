#pragma once

#include <QString>

// Key sending and lock keys for this program's windows.

// Types `keys` (the notation of key_sending.h) into whichever widget of this program has the focus
// when the events are processed: the keys are queued and delivered once the caller's handler has
// returned, each event to the widget focused at that moment, so "{TAB}" moves on and the keys after
// it reach the next field. `wait` is accepted for the callers' sake and not used.
void SendKeys(const QString& keys, bool wait = false);

// The lock keys' state as the X keyboard extension reports it; `known` is false where there is no
// X display (offscreen, Wayland), and both locks then read as off.
struct LockKeyState {
  bool num = false;
  bool caps = false;
  bool known = false;
};
LockKeyState lock_key_state();

// Brings Num Lock and Caps Lock to `on` through the X keyboard extension; does nothing without an
// X display.
void SET_LOCK_KEYS(bool on);

// Mode "F" switches the lock off, "O" on; any other mode leaves it. Returns "NUM : ON" and the like.
QString TOGGLE_NUM_LOCK(const QString& mode);
QString TOGGLE_CAPS_LOCK(const QString& mode);

// With `on`, presses Insert in the focused widget; with `on` false, nothing.
void SET_INSERT_KEY(bool on);
