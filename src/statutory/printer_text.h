#pragma once

#include "common/ansi_text.h"
#include "common/value_format.h"
#include "payroll/documented_salary.h"

#include <QString>

// The pieces the statutory returns' printer texts and "|" report texts are made of, and the
// writing of such a file.
namespace printer_text {

inline const QString kBar = QStringLiteral("|");

inline QString blanks(int n) { return QString(n, u' '); }
inline QString dashes(int n) { return QString(n, u'-'); }

// The text in `width` characters: padded with blanks on the right, or cut.
inline QString pad(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

// A FORMAT_COLUMN cell of `width` characters.
inline QString cell(const AppContext& ctx, const Value& value, int width, int decimals = 0)
{
  return FORMAT_COLUMN(ctx, value, width, decimals);
}

// A field of a "|" separated line: the separator cannot be part of its text.
inline QString field(const QString& text) { return QString(text).replace(u'|', u' '); }

// Writes the file anew (Windows-1252, CR LF) through `write(AnsiTextWriter&)`; false when it cannot
// be written.
template <typename Write>
bool write_text_file(const QString& path, Write&& write)
{
  AnsiTextWriter file(path);
  if (!file.open())
    return false;
  write(file);
  return file.close();
}

// Writes a return's file anew with a `Writer` made of the context, the options and the file, which
// writes by run() and tells the months of the rows it left out by left_out(); then says whose months
// `document` left out (payroll/documented_salary.h). False when the file cannot be written.
template <typename Writer, typename Options>
bool write_return_file(AppContext& ctx, const Options& options, const QString& path, const QString& document)
{
  QList<LeftOut> left_out;
  const bool written = write_text_file(path, [&](AnsiTextWriter& file) {
    Writer writer(ctx, options, file);
    writer.run();
    left_out = writer.left_out();
  });
  if (written)
    say_left_out(ctx, left_out, document);
  return written;
}

} // namespace printer_text
