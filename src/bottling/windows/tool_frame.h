#pragma once

#include <QString>

class EntryWindow;

// Closes a tool's frame in the maintenance window and gives the focus back to the button named,
// so that the keyboard user goes on from there.
void close_tool_frame(EntryWindow& frame, const QString& tool_button);
