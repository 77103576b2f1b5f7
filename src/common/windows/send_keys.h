#pragma once

#include <QString>

// Key sending for this program's windows.

// Types `keys` (the notation of key_sending.h) into whichever widget of this program has the focus
// when the events are processed: the keys are queued and delivered once the caller's handler has
// returned, each event to the widget focused at that moment, so "{TAB}" moves on and the keys after
// it reach the next field. `wait` is accepted for the callers' sake and not used.
void SendKeys(const QString& keys, bool wait = false);

// With `on`, presses Insert in the focused widget; with `on` false, nothing.
void SET_INSERT_KEY(bool on);
