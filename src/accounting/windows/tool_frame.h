#pragma once

#include <QString>

class QWidget;

// A tool's frame in the maintenance window is leaving: the window keeps the focus while the frame
// goes, and the tool's own button (`button`, named) gets it once the frame is gone and the tool
// buttons are enabled again. A focus left inside a closing frame would pass on to another window
// of the main window, which would then cover the maintenance window.
void hand_focus_back(QWidget* frame, const QString& button);
