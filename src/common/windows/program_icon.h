#pragma once

#include <QIcon>

// The program's own icon, for every window it opens (the main window, the sign-in and the module
// windows inside the main window), so that none shows the toolkit's default.
QIcon program_icon();
