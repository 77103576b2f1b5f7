#include "common/document_file.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString system_error() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A long document is sent on to the disk in steps of this size while it is being written, so that
// the closing wait for the disk covers only its last step.
constexpr qint64 kWriteBehindStep = qint64(1) << 20;

} // namespace

DocumentFile::DocumentFile(QString path)
  : path_(std::move(path)),
    file_(QFileInfo(path_).absoluteDir().filePath(u'.' + QFileInfo(path_).fileName() + QStringLiteral(".XXXXXX")))
{
}

void DocumentFile::fail(const QString& reason)
{
  if (reason_.isEmpty())
    reason_ = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
}

QString DocumentFile::failure() const
{
  if (reason_.isEmpty())
    return {};
  return QStringLiteral("The file %1 could not be written: %2").arg(QDir::toNativeSeparators(path_), reason_);
}

bool DocumentFile::open()
{
  // A temporary file is made readable and writable by its owner only.
  if (!file_.open())
    fail(file_.errorString());
  return reason_.isEmpty();
}

bool DocumentFile::write(QByteArrayView bytes)
{
  if (reason_.isEmpty() && file_.write(bytes.data(), bytes.size()) != bytes.size())
    fail(file_.errorString());
  written_ += bytes.size();
  if (reason_.isEmpty() && written_ - on_way_to_disk_ >= kWriteBehindStep)
    write_behind();
  return reason_.isEmpty();
}

void DocumentFile::write_behind()
{
  if (!file_.flush()) {
    fail(file_.errorString());
    return;
  }
  // Only a start: whether it reached the disk is asked once, by the fsync at the close.
  ::sync_file_range(file_.handle(), on_way_to_disk_, written_ - on_way_to_disk_, SYNC_FILE_RANGE_WRITE);
  on_way_to_disk_ = written_;
}

void DocumentFile::close_file()
{
  // Written data that the disk cannot hold may only show when it is flushed to it.
  if (!file_.flush())
    fail(file_.errorString());
  else if (::fsync(file_.handle()) != 0)
    fail(system_error());
  file_.close();
}

QString DocumentFile::staging_path()
{
  if (!file_.isOpen() && !open())
    return {};
  close_file();
  return reason_.isEmpty() ? file_.fileName() : QString();
}

bool DocumentFile::commit()
{
  if (file_.isOpen())
    close_file();
  else if (file_.fileName().isEmpty())
    fail(QStringLiteral("it was never opened"));
  if (reason_.isEmpty()
      && std::rename(QFile::encodeName(file_.fileName()).constData(), QFile::encodeName(path_).constData()) != 0)
    fail(system_error());
  if (!reason_.isEmpty())
    return false;
  file_.setAutoRemove(false);
  return true;
}

QString reserve_document_path(const QString& folder, const QString& stem, const QString& extension)
{
  for (int n = 1; n < 1000; ++n) {
    QFile file(QDir(folder).filePath(stem + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + extension));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      return file.fileName();
  }
  return {};
}
