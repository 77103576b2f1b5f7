/*
 * Turns X key events into Qt key events through a keyboard state that the constructor builds once
 * from the server's core keyboard. Each event's modifier bits are translated into the keymap's own
 * masks and replace that state, so no event depends on those before it. The state then gives the
 * key symbol and text, from which the Qt key is chosen. If any step of the setup fails, the state
 * stays null and key_event gives null for every event.
 */
#include "common/windows/x11_keys.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>

namespace {

// The keys whose Qt key is not the upper case of their character.
Qt::Key named_key(xkb_keysym_t sym)
{
  switch (sym) {
  case XKB_KEY_Return:
    return Qt::Key_Return;
  case XKB_KEY_KP_Enter:
    return Qt::Key_Enter;
  case XKB_KEY_Tab:
    return Qt::Key_Tab;
  case XKB_KEY_ISO_Left_Tab:
    return Qt::Key_Backtab;
  case XKB_KEY_Escape:
    return Qt::Key_Escape;
  case XKB_KEY_BackSpace:
    return Qt::Key_Backspace;
  case XKB_KEY_Delete:
  case XKB_KEY_KP_Delete:
    return Qt::Key_Delete;
  case XKB_KEY_Insert:
  case XKB_KEY_KP_Insert:
    return Qt::Key_Insert;
  case XKB_KEY_Home:
  case XKB_KEY_KP_Home:
    return Qt::Key_Home;
  case XKB_KEY_End:
  case XKB_KEY_KP_End:
    return Qt::Key_End;
  case XKB_KEY_Left:
  case XKB_KEY_KP_Left:
    return Qt::Key_Left;
  case XKB_KEY_Right:
  case XKB_KEY_KP_Right:
    return Qt::Key_Right;
  case XKB_KEY_Up:
  case XKB_KEY_KP_Up:
    return Qt::Key_Up;
  case XKB_KEY_Down:
  case XKB_KEY_KP_Down:
    return Qt::Key_Down;
  case XKB_KEY_Prior:
  case XKB_KEY_KP_Prior:
    return Qt::Key_PageUp;
  case XKB_KEY_Next:
  case XKB_KEY_KP_Next:
    return Qt::Key_PageDown;
  case XKB_KEY_Shift_L:
  case XKB_KEY_Shift_R:
    return Qt::Key_Shift;
  case XKB_KEY_Control_L:
  case XKB_KEY_Control_R:
    return Qt::Key_Control;
  case XKB_KEY_Alt_L:
  case XKB_KEY_Alt_R:
    return Qt::Key_Alt;
  case XKB_KEY_Super_L:
  case XKB_KEY_Super_R:
  case XKB_KEY_Meta_L:
  case XKB_KEY_Meta_R:
    return Qt::Key_Meta;
  case XKB_KEY_ISO_Level3_Shift:
    return Qt::Key_AltGr;
  case XKB_KEY_Caps_Lock:
    return Qt::Key_CapsLock;
  case XKB_KEY_Num_Lock:
    return Qt::Key_NumLock;
  case XKB_KEY_Menu:
    return Qt::Key_Menu;
  case XKB_KEY_Print:
    return Qt::Key_Print;
  case XKB_KEY_Pause:
    return Qt::Key_Pause;
  default:
    // Both sets number their function keys in sequence, so the offset carries over: XKB_KEY_F5 is
    // 4 past F1 and gives Qt::Key_F5.
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F35)
      return static_cast<Qt::Key>(Qt::Key_F1 + static_cast<int>(sym - XKB_KEY_F1));
    return Qt::Key_unknown;
  }
}

bool on_keypad(xkb_keysym_t sym)
{
  // Key symbols are told apart here, not key codes: KP_Home and KP_7 both fall in the range, so
  // Num Lock makes no difference.
  return sym >= XKB_KEY_KP_Space && sym <= XKB_KEY_KP_9;
}

// The X core modifiers, in the order of their bits, and Qt's for each.
constexpr std::array<const char*, 8> kModifierNames{XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS,
                                                    XKB_MOD_NAME_CTRL,  XKB_MOD_NAME_ALT,
                                                    XKB_MOD_NAME_NUM,   "Mod3",
                                                    XKB_MOD_NAME_LOGO,  "Mod5"};
// Indexed by the same bit as kModifierNames, so the two must keep one order; NoModifier marks a
// bit that changes the symbol but that Qt is not told of.
constexpr std::array<Qt::KeyboardModifier, 8> kQtModifiers{Qt::ShiftModifier, Qt::NoModifier, Qt::ControlModifier,
                                                           Qt::AltModifier,   Qt::NoModifier, Qt::NoModifier,
                                                           Qt::MetaModifier,  Qt::NoModifier};
// Caps Lock and Num Lock are locked, the others held down.
constexpr quint16 kLockedBits = (1u << 1) | (1u << 4);

} // namespace

struct X11Keys::Map {
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
  std::array<xkb_mod_mask_t, 8> masks{};

  // The unref calls accept null, so a map whose setup stopped halfway is released too.
  ~Map()
  {
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
  }
};

X11Keys::X11Keys(xcb_connection_t* desktop) : map_(std::make_unique<Map>())
{
  map_->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // The extension must be set up on the connection before the core keyboard's device and keymap
  // can be asked for.
  if (!map_->context
      || !xkb_x11_setup_xkb_extension(desktop, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                      XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
    return;
  map_->keymap = xkb_x11_keymap_new_from_device(map_->context, desktop, xkb_x11_get_core_keyboard_device_id(desktop),
                                                XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!map_->keymap)
    return;
  map_->state = xkb_state_new(map_->keymap);
  // A modifier the keymap lacks keeps a mask of 0, so its bit in an event has no effect on the
  // symbol.
  for (size_t bit = 0; bit < kModifierNames.size(); ++bit)
    if (const xkb_mod_index_t index = xkb_keymap_mod_get_index(map_->keymap, kModifierNames[bit]);
        index != XKB_MOD_INVALID)
      map_->masks[bit] = xkb_mod_mask_t{1} << index;
}

// Defined here because Map is incomplete in the header.
X11Keys::~X11Keys() = default;

std::unique_ptr<QKeyEvent> X11Keys::key_event(const xcb_key_press_event_t& key, bool press) const
{
  if (!map_->state)
    return nullptr;
  xkb_mod_mask_t held = 0;
  xkb_mod_mask_t locked = 0;
  Qt::KeyboardModifiers modifiers;
  for (size_t bit = 0; bit < kModifierNames.size(); ++bit) {
    // Only the low eight bits are modifiers; the pointer buttons above them are passed over.
    if (!(key.state & (1u << bit)))
      continue;
    ((kLockedBits & (1u << bit)) ? locked : held) |= map_->masks[bit];
    modifiers |= kQtModifiers[bit];
  }
  // Bits 13 and 14 carry the layout: a state of 0x2000 gives group 1, the second layout.
  const auto group = static_cast<xkb_layout_index_t>((key.state >> 13) & 3);
  xkb_state_update_mask(map_->state, held, 0, locked, 0, 0, group);
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(map_->state, key.detail);
  std::array<char, 64> utf8{};
  xkb_state_key_get_utf8(map_->state, key.detail, utf8.data(), utf8.size());
  const QString text = QString::fromUtf8(utf8.data());
  // Named keys go first, as some have a character too: Delete converts to 0x7f, which would pass
  // the test below.
  int qt_key = named_key(sym);
  if (qt_key == Qt::Key_unknown && !text.isEmpty() && text.at(0).isPrint())
    qt_key = text.at(0).toUpper().unicode();
  else if (qt_key == Qt::Key_unknown) {
    // With Ctrl held the text can be a control character: Ctrl+A gives 0x01, which is not
    // printable, so the symbol's own character, a, gives Key_A.
    const quint32 character = xkb_keysym_to_utf32(sym);
    if (character >= 0x20)
      qt_key = static_cast<int>(QChar::toUpper(character));
  }
  if (on_keypad(sym))
    modifiers |= Qt::KeypadModifier;
  auto event = std::make_unique<QKeyEvent>(press ? QEvent::KeyPress : QEvent::KeyRelease, qt_key, modifiers, key.detail,
                                           sym, key.state, text);
  event->setTimestamp(key.time);
  return event;
}
