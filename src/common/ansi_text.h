#pragma once

#include "common/document_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

#include <optional>

// Text files in the Windows ANSI code page (1252), the form in which the reports, the printer
// pages and the data exchange files have always been written: one line per row, each ended by
// CR LF. Other programs read these files byte for byte, so the code page is fixed here rather
// than taken from the machine's locale.

// The text in code page 1252; characters the code page lacks become '?'.
QByteArray to_ansi(QStringView text);
// Bytes of code page 1252 as text (the five bytes the code page leaves unassigned become the
// control characters of the same number, as Windows reads them).
QString from_ansi(QByteArrayView bytes);

// Writes an ANSI text file anew as a document (document_file.h): readable by its owner only, and
// in place of an earlier file only once complete.
class AnsiTextWriter {
public:
  explicit AnsiTextWriter(const QString& path) : file_(path) {}
  bool open() { return file_.open(); }
  // The text without a line end; control characters pass as their bytes.
  void write(QStringView text);
  // The text and CR LF.
  void write_line(QStringView text);
  // Puts the complete file in place; false when any write failed (the earlier file stays).
  bool close() { return file_.commit(); }
  bool is_open() const { return file_.is_open(); }
  // Why the file could not be written, naming it.
  QString error() const { return file_.failure(); }
  QString path() const { return file_.path(); }

private:
  DocumentFile file_;
};

// Reads the lines of an ANSI text file one by one. A line ends at LF; a CR before it belongs to
// the line end. A file that ends without a line end still gives its last line.
class AnsiLineReader {
public:
  explicit AnsiLineReader(const QString& path) : file_(path) {}
  bool open();
  std::optional<QString> next();
  // The next line's bytes, without its line end; valid until the next call.
  std::optional<QByteArrayView> next_bytes();
  // Lines read so far.
  long long line_number() const { return line_number_; }

private:
  QFile file_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  bool at_end_ = false;
  long long line_number_ = 0;
};
