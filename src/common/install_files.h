#pragma once

#include <QString>

// A file of the install folder as it is found on disk: every part of `relative` ("PICTURES/NOIMAGE.JPG")
// is matched without regard to letter case, as the folders were named on a system that ignores it.
// When nothing matches, install_path(relative).
QString install_file(const QString& relative);

// The picture shown for an employee without a photograph.
QString placeholder_photograph();
