#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <Qt>

#include <optional>

// The key notation the windows use to drive their own controls ("{TAB}", "{F4}", "{Home}+{End}",
// "+(ab)", "~", "{LEFT 3}") turned into keyboard records and then into key events. No window here:
// send_keys.h delivers the events to the focused widget.

namespace keyflag {
inline constexpr int Extended = 1;
inline constexpr int KeyUp = 2;
inline constexpr int Unicode = 4;
} // namespace keyflag

// One keyboard input record: virtual-key code, scan code and flags. A Unicode record carries the
// character code as its scan code and virtual-key code 0.
struct KeyRecord {
  int vk = 0;
  int scan = 0;
  int flags = 0;
  bool operator==(const KeyRecord&) const = default;
};

namespace vk {
inline constexpr int Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Alt = 18;
inline constexpr int CapsLock = 20, Escape = 27, End = 35, Home = 36, Left = 37, Insert = 45;
inline constexpr int F1 = 112, NumLock = 144;
} // namespace vk

// KEY_NAMES: a braced key name (any letter case) and its virtual-key code and extended flag.
struct NamedKey {
  int vk;
  bool extended;
};
std::optional<NamedKey> named_key(const QString& name);

// The keyboard layout (United States): the key that types a character and whether it needs Shift
// or Ctrl+Alt; no value for a character no key types.
struct LayoutKey {
  int vk;
  bool shift;
  bool ctrl_alt;
};
std::optional<LayoutKey> layout_key(QChar c);
// The scan code of a virtual key in the layout, 0 when it has none.
int layout_scan_code(int vk);
// The character a key types with or without Shift; a null character for keys that type none.
QChar layout_char(int vk, bool shift);

// The records that type `keys`, all of one batch. With Caps Lock on, letters get the opposite
// Shift so they come out as written.
QList<KeyRecord> key_records(const QString& keys, bool caps_lock);

// A key event as the widgets receive it.
struct KeyEventSpec {
  bool press = true;
  int qt_key = 0;
  Qt::KeyboardModifiers modifiers;
  QString text;
  int vk = 0;
  int scan = 0;
  bool operator==(const KeyEventSpec&) const = default;
};

// The key events the records give, modifiers tracked from the records' Shift, Ctrl and Alt.
QList<KeyEventSpec> key_events(const QList<KeyRecord>& records, bool caps_lock);
