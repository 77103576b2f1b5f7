#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTemporaryFile>

// Every document the program writes (reports, printer texts, slips, workbooks, returns, employee
// pictures) holds personal or financial data: it is written to a temporary file beside its path
// that only its owner may read or write, and takes the path only once it is complete. A write that
// fails (a full disk, a file too large) leaves the earlier file as it was, and the temporary file
// is removed.
class DocumentFile {
public:
  explicit DocumentFile(QString path);
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;

  // Makes the temporary file; false when it cannot be made.
  bool open();
  bool is_open() const { return file_.isOpen(); }
  // False once any write failed; what is written after that is dropped.
  bool write(QByteArrayView bytes);
  // For a writer that opens files by name (a library): the temporary file's path, with what was
  // written so far and closed, to be written in place. Empty when that failed.
  QString staging_path();
  // The complete file takes the path; false (with the earlier file kept) when anything failed.
  bool commit();

  const QString& path() const { return path_; }
  // Why the file could not be written, naming it; empty while nothing failed.
  QString failure() const;
  // The same without the file's name.
  const QString& reason() const { return reason_; }

private:
  void fail(const QString& reason);
  // Brings what was written onto the disk and closes the temporary file.
  void close_file();
  // Lets the disk start on what was written so far, without waiting for it.
  void write_behind();

  QString path_;
  QTemporaryFile file_;
  QString reason_;
  qint64 written_ = 0;        // bytes handed to the file
  qint64 on_way_to_disk_ = 0; // of those, the bytes the disk was asked to start on
};

// A path in `folder` that no file has yet, for a document that must never replace another:
// `stem` + `extension`, else with " (2)", " (3)", ... after the stem. The file is made there at once,
// empty and its owner's alone, so that no other document takes the name meanwhile; empty when none
// could be made.
QString reserve_document_path(const QString& folder, const QString& stem, const QString& extension);
