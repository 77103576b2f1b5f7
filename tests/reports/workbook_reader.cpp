/*
 * Runs Python 3 as a child process to look into workbook files independently of the code under
 * test. read_workbook turns the JSON its script prints into an object that sheet_named then
 * searches, and both record a test failure and still return, so a caller goes on with whatever
 * object it got.
 */
#include "workbook_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include "support/test_paths.h"

QJsonObject read_workbook(const QString& path)
{
  QProcess reader;
  reader.start(QStringLiteral("/usr/bin/python3"), {source_path(QStringLiteral("tests/reports/xlsx_dump.py")), path});
  reader.waitForFinished(60000);
  const QByteArray errors = reader.readAllStandardError();
  EXPECT_EQ(reader.exitCode(), 0) << errors.constData();
  return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QJsonObject sheet_named(const QJsonObject& book, const QString& name)
{
  for (const QJsonValue& sheet : book.value(QStringLiteral("sheets")).toArray())
    if (sheet.toObject().value(QStringLiteral("name")).toString() == name)
      return sheet.toObject();
  ADD_FAILURE() << "no sheet " << name.toStdString();
  return {};
}

bool add_package_part(const QString& path, const QString& name, const QByteArray& bytes)
{
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'a', zipfile.ZIP_DEFLATED) as z:\n"
                               "    z.writestr(sys.argv[2], sys.stdin.buffer.read())\n"),
                path, name});
  python.write(bytes);
  // The script reads its standard input to the end, so without this close it would wait for more
  // bytes until the 60 second limit.
  python.closeWriteChannel();
  python.waitForFinished(60000);
  return python.exitCode() == 0;
}
