#pragma once

#include <memory>

class QWidget;

// Keys typed ahead of a question that interrupts typing (a field's check asks "Add New ?" as Enter
// leaves it). While it lives, the keys typed before a question's window is up are kept aside, and
// once it ends they are handed back in their order to the window, for the field that has the focus
// then (the next field, or the field the answer kept): the question takes only the keys typed
// once it is shown, and none is swallowed.
class KeysTypedAhead {
public:
  explicit KeysTypedAhead(QWidget* window);
  ~KeysTypedAhead();
  KeysTypedAhead(const KeysTypedAhead&) = delete;
  KeysTypedAhead& operator=(const KeysTypedAhead&) = delete;

private:
  class Hold;
  std::unique_ptr<Hold> hold_;
};
