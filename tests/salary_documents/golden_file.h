#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "support/test_paths.h"

// Compares the bytes with the stored file of that name, line by line so that a difference is
// easy to find. BRIM_UPDATE_GOLDEN=1 stores the bytes first (to be looked at before committing).
inline void expect_golden(const QByteArray& bytes, const QString& name,
                          const QString& folder = source_path(QStringLiteral("tests/golden/salary_slips")))
{
  const QString path = QDir(folder).filePath(name);
  if (qEnvironmentVariableIsSet("BRIM_UPDATE_GOLDEN")) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
    out.write(bytes);
  }
  QFile expected(path);
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray want = expected.readAll();
  EXPECT_EQ(bytes.size(), want.size()) << name.toStdString();
  const QList<QByteArray> got_lines = bytes.split('\n');
  const QList<QByteArray> want_lines = want.split('\n');
  for (qsizetype i = 0; i < std::max(got_lines.size(), want_lines.size()); ++i)
    EXPECT_EQ(got_lines.value(i).toStdString(), want_lines.value(i).toStdString()) << name.toStdString() << " line " << i + 1;
}
