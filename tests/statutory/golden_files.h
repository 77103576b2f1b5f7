#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The expected bytes of the files that go to the authorities, kept in tests/golden/statutory/.
// Setting BRIM_UPDATE_GOLDEN=1 writes the file just made as the new expected one (for review in
// the diff), and the comparison then passes.
QByteArray golden_bytes(const QString& name);
// Compares a written file with its golden file byte for byte; on a difference the message shows
// the first differing line of both.
::testing::AssertionResult matches_golden(const QString& written, const QString& golden_name);

// The lines of an ANSI text file without their CR LF; empty for a missing file.
QStringList file_lines(const QString& path);
