#pragma once

#include "common/ansi_text.h"
#include "common/value_format.h"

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

} // namespace printer_text
