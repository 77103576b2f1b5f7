#pragma once

#include <QString>
#include <QStringList>

#include <array>

// What the PDF writer knows of a font: the character widths of its ".afm" file.
namespace pdf {

// Widths in thousandths of the font size, by ANSI character code; code 0 and codes without a
// metric line count 0.
using WidthTable = std::array<int, 256>;

// Reads the encoded character metrics of an ".afm" file. Reading stops at the first unencoded
// glyph ("C -1 ;") or at the end of the metrics; a file that cannot be read gives all zeros.
WidthTable read_afm_widths(const QString& path);

// The base font names of the ".afm" files of a folder, in name order. Only files whose name ends
// in ".afm" and whose base name can stand as a PDF name are taken: a blank or a delimiter in a
// declared font name would break the file.
QStringList list_afm_fonts(const QString& folder);

} // namespace pdf
