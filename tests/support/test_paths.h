#pragma once

#include <QString>

// Where tests find the source tree's resources and may write their output for review. The two
// folders are compiled into one small file of their own, so that no other file's compilation
// depends on where the tree was checked out (a fresh clone then reuses the compiler cache).
QString source_path(const QString& relative = {});
QString build_path(const QString& relative = {});
