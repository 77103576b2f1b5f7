#include "common/windows/xkb_lock_keys.h"

#include <QGuiApplication>

#ifdef BRIM_HAVE_XKB
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

Display* x_display()
{
  if (!qGuiApp)
    return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

} // namespace

bool xkb_read_locks(XkbLocks& locks)
{
  Display* display = x_display();
  XkbStateRec state{};
  if (!display || XkbGetState(display, XkbUseCoreKbd, &state) != Success)
    return false;
  const unsigned num_mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  locks.num = num_mask != 0 && (state.locked_mods & num_mask) != 0;
  locks.caps = (state.locked_mods & LockMask) != 0;
  return true;
}

void xkb_set_locks(const XkbLocks& affect, const XkbLocks& values)
{
  Display* display = x_display();
  if (!display)
    return;
  const unsigned num_mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  unsigned affect_mask = 0, value_mask = 0;
  if (affect.num) {
    affect_mask |= num_mask;
    value_mask |= values.num ? num_mask : 0;
  }
  if (affect.caps) {
    affect_mask |= LockMask;
    value_mask |= values.caps ? LockMask : 0;
  }
  if (affect_mask) {
    XkbLockModifiers(display, XkbUseCoreKbd, affect_mask, value_mask);
    XFlush(display);
  }
}

#else

bool xkb_read_locks(XkbLocks&) { return false; }
void xkb_set_locks(const XkbLocks&, const XkbLocks&) {}

#endif
