/*
 * Checks that each part of a version fills two places, so plain text comparison orders versions.
 */
#include "common/program_version.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ProgramVersion, PartsAreTwoWideSoTextOrderIsVersionOrder)
{
  EXPECT_EQ(version_text(24, 1, 1), QStringLiteral("24. 1. 1"));
  // A zero is written as a dash, which sorts before the digits.
  EXPECT_EQ(version_text(3, 0, 12), QStringLiteral(" 3. -.12"));
  EXPECT_EQ(version_text(3, 1, 0), QStringLiteral(" 3. 1. -"));
  EXPECT_LT(version_text(3, 0, 12), version_text(3, 1, 0));
  EXPECT_LT(version_text(9, 9, 9), version_text(10, 0, 0));
  EXPECT_EQ(program_version_text().size(), 8);
}
