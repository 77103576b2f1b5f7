/*
 * Asks the X server afresh on each call and tests the locked modifiers, so Lock merely held down
 * does not count.
 */
#include "common/windows/xkb_lock_keys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

bool xkb_caps_locked()
{
  if (!qGuiApp)
    return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  XkbStateRec state{};
  if (!display || XkbGetState(display, XkbUseCoreKbd, &state) != Success)
    return false;
  return (state.locked_mods & LockMask) != 0;
}
