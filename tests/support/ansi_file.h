#pragma once

#include "common/ansi_text.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

// The bytes of the ANSI text file that `write` writes at `path`, the file opened before and
// closed after it.
inline QByteArray ansi_file_bytes(const QString& path, const std::function<void(AnsiTextWriter&)>& write)
{
  AnsiTextWriter file(path);
  EXPECT_TRUE(file.open());
  write(file);
  EXPECT_TRUE(file.close());
  QFile back(path);
  EXPECT_TRUE(back.open(QIODevice::ReadOnly));
  return back.readAll();
}
