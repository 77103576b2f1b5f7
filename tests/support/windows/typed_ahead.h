#pragma once

#include <QString>

class QWidget;

// Types the keys into the window as a quick typist does: every key is queued before the first is
// read, so each reaches whichever field has the focus when its turn comes, as keys typed ahead of
// a slow program do. "\n" is Enter; letters and digits are themselves.
void type_ahead(QWidget* window, const QString& keys);
