/*
 * Focuses the named button under the frame's parent, if found, and then closes the frame.
 */
#include "bottling/windows/tool_frame.h"

#include "common/windows/entry_window.h"

void close_tool_frame(EntryWindow& frame, const QString& tool_button)
{
  if (QWidget* owner = frame.parentWidget())
    if (auto* tool = owner->findChild<QPushButton*>(tool_button))
      tool->setFocus();
  frame.close_window();
}
