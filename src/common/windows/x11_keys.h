#pragma once

#include <QKeyEvent>

#include <memory>

struct xcb_connection_t;
struct xcb_key_press_event_t;

// The desktop's key events as the program's: the X server's key code and modifiers turned into
// Qt's key, modifiers and text by the keyboard map the server holds (read once, as the program
// starts), the desktop's time kept as the event's.
class X11Keys {
public:
  explicit X11Keys(xcb_connection_t* desktop);
  ~X11Keys();
  X11Keys(const X11Keys&) = delete;
  X11Keys& operator=(const X11Keys&) = delete;

  // Null where the server gave no keyboard map.
  std::unique_ptr<QKeyEvent> key_event(const xcb_key_press_event_t& key, bool press) const;

private:
  struct Map;
  std::unique_ptr<Map> map_;
};
