#include <gtest/gtest.h>

#include <QApplication>

// Every test executable runs headless on Qt's offscreen platform, with one screen of 1366 x 768
// pixels at 96 dpi: the display the windows are tried on.
int main(int argc, char** argv)
{
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BRIM_SOURCE_DIR "/tests/support/offscreen_1366x768.json");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
