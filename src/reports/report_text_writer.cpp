/*
 * Builds each row as a ReportLine, formats it and passes it to the file writer straight away, so
 * rows stand in the file in the order of the calls. Every row method ends in write(), which
 * applies the one separator set at construction.
 */
#include "reports/report_text_writer.h"

ReportTextWriter::ReportTextWriter(const QString& path, QString separator)
  : file_(path), separator_(std::move(separator))
{
}

void ReportTextWriter::write(const ReportLine& line) { file_.write_line(format_report_line(line, separator_)); }

void ReportTextWriter::banner(BannerKind kind, const QString& text) { write(report_line::banner(kind, text)); }

void ReportTextWriter::header(const QList<ReportCell>& cells) { write(report_line::header(cells)); }

void ReportTextWriter::heading(int level, const QList<ReportCell>& cells, HeadingFamily family)
{
  write(report_line::heading(family, level, cells));
}

void ReportTextWriter::data(const QList<ReportCell>& cells) { write(report_line::data(cells)); }

void ReportTextWriter::sub_total(const QList<ReportCell>& cells) { write(report_line::sub_total(cells)); }

void ReportTextWriter::grand_total(const QList<ReportCell>& cells) { write(report_line::grand_total(cells)); }

void ReportTextWriter::remark(const QList<ReportCell>& cells) { write(report_line::remark(cells)); }

void ReportTextWriter::new_sheet(const QString& name, int banner_columns)
{
  SheetCommand c;
  c.kind = SheetCommandKind::NewSheet;
  c.name = name;
  // Zero or less leaves the width unset and writes "<NEW SHEET>,NAME"; storing a 0 would write
  // "<NEW SHEET>0,NAME", which reads back as a set width.
  if (banner_columns > 0)
    c.banner_columns = banner_columns;
  command(c);
}

void ReportTextWriter::command(const SheetCommand& command) { write(report_line::command(command)); }
