/*
 * Moves picture bytes between the pics table and files on disk, one method for each direction.
 * Both look the row up by the current company, code and type and take the lowest rowpos, so a
 * stored picture is the one written out again even when several rows match. File failures are
 * thrown as std::runtime_error, which leaves a false result to mean that no picture is stored.
 */
#include "employees/image_module.h"

#include "common/app_context.h"
#include "common/document_file.h"
#include "common/settings_files.h"
#include "common/value_format.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

QString IMAGE_MODULE::temporary_file(const QString& item_code)
{
  QString name = item_code;
  // Without separators and dots the code stays one plain file name: A/1.2 gives A12.jpg.
  REPLACE_CHARS(name, QStringLiteral("/\\."), QString());
  return QDir(install_path(QStringLiteral("TEMP"))).filePath(name + QStringLiteral(".jpg"));
}

bool IMAGE_MODULE::SetImage(const QString& pItemCode, const QString& pFor_Module, const QString&)
{
  const db::Result r = ctx_.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT pict FROM pics WHERE company = $1 AND code = $2 AND type = $3 ORDER BY rowpos LIMIT 1"),
    {Value(ctx_.mCOMPANY_NUMBER), Value(pItemCode), Value(pFor_Module)});
  if (r.rows() == 0 || r.is_null(0, 0))
    return false;
  const QByteArray bytes = r.value(0, 0).toBytes();
  if (bytes.isEmpty())
    return true;
  const QString path = temporary_file(pItemCode);
  QDir().mkpath(QFileInfo(path).absolutePath());
  DocumentFile file(path);
  if (!file.open() || !file.write(bytes) || !file.commit())
    throw std::runtime_error(file.failure().toStdString());
  return true;
}

void IMAGE_MODULE::ReturnStream(const QString& pFilePath, const QString& pItemCode, const QString& pFor_Module)
{
  QFile file(pFilePath);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Cannot read %1").arg(pFilePath).toStdString());
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty())
    return;
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  const QList<Value> key = {Value(ctx_.mCOMPANY_NUMBER), Value(pItemCode), Value(pFor_Module)};
  // The file has been read by now, so no row lock is held while the disk is slow. FOR UPDATE keeps
  // a found row from being changed or deleted until the commit, so the UPDATE by its rowpos still
  // meets it.
  db::Transaction tx(conn);
  const db::Result found = conn.exec(
    QStringLiteral("SELECT rowpos FROM pics WHERE company = $1 AND code = $2 AND type = $3 ORDER BY rowpos LIMIT 1 "
                   "FOR UPDATE"),
    key);
  if (found.rows() == 0)
    conn.exec(QStringLiteral("INSERT INTO pics (company, code, type, pict) VALUES ($1, $2, $3, $4)"),
              key + QList<Value>{Value(bytes)});
  else
    conn.exec(QStringLiteral("UPDATE pics SET pict = $1 WHERE rowpos = $2"), {Value(bytes), found.value(0, 0)});
  tx.commit();
}
