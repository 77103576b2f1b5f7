#pragma once

#include "common/ansi_text.h"
#include "reports/report_text.h"

#include <QList>
#include <QString>

// Writes a report text file line by line, so that a report builds its rows from typed cells and
// never spells out tags, mark-up or escapes itself. The file is ANSI text with CR LF line ends,
// written anew as a document (ansi_text.h); it is handed to EXPORT_TO_EXCEL with the same separator.
class ReportTextWriter {
public:
  explicit ReportTextWriter(const QString& path, QString separator = QStringLiteral("|"));
  bool open() { return file_.open(); }
  // False when the file could not be written completely (the earlier file stays); error() says why.
  bool close() { return file_.close(); }
  QString error() const { return file_.error(); }
  QString path() const { return file_.path(); }
  const QString& separator() const { return separator_; }

  void banner(BannerKind kind, const QString& text);
  void header(const QList<ReportCell>& cells);
  void heading(int level, const QList<ReportCell>& cells, HeadingFamily family = HeadingFamily::Green);
  void data(const QList<ReportCell>& cells);
  void sub_total(const QList<ReportCell>& cells);
  void grand_total(const QList<ReportCell>& cells);
  void remark(const QList<ReportCell>& cells);
  // Ends the worksheet and starts the next one; `banner_columns` above 0 sets the width of the
  // banners that follow to banner_columns + 1.
  void new_sheet(const QString& name, int banner_columns = 0);
  void command(const SheetCommand& command);
  void write(const ReportLine& line);

private:
  AnsiTextWriter file_;
  QString separator_;
};
