#pragma once

#include <QString>

// Key sending for this program's windows.

// Types `keys` (the notation of key_sending.h) into whichever widget of this program has the focus
// when the events are processed, each event to the widget focused at that moment, so "{TAB}" moves
// on and the keys after it reach the next field. Without `wait` the keys are queued and delivered
// once the caller's handler has returned (after any keys the user has already typed); with `wait`
// they are delivered before SendKeys returns, so that a key the user typed ahead is read only
// after them.
void SendKeys(const QString& keys, bool wait = false);

// With `on`, presses Insert in the focused widget; with `on` false, nothing.
void SET_INSERT_KEY(bool on);
