#include <gtest/gtest.h>

#include <QApplication>

#include "support/test_paths.h"

// Every test executable runs headless on Qt's offscreen platform, with one screen of 1366 x 768
// pixels at 96 dpi: the display the windows are tried on.
int main(int argc, char** argv)
{
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + source_path(QStringLiteral("tests/support/offscreen_1366x768.json")).toLocal8Bit());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
