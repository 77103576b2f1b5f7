#pragma once

#include <QString>
#include <QStringList>

#include <array>

// What the PDF writer knows of a font: the character widths of its ".afm" file.
namespace pdf {

// Widths in thousandths of the font size, by the character code the document writes; codes the
// font has no glyph for count 0.
using WidthTable = std::array<int, 256>;

struct FontMetrics {
  WidthTable widths{};
  // The font keeps its own built-in encoding (Symbol, ZapfDingbats: "EncodingScheme FontSpecific"),
  // so its codes are its own; every other font is declared and measured in WinAnsiEncoding.
  bool symbolic = false;
  bool found = false; // false when the file could not be read
};

// Reads the character metrics of an ".afm" file. A text font is measured by glyph name through
// the WinAnsi encoding that the document declares for it (the codes of the file follow Adobe's
// standard encoding, which differs at the quote, the grave and every code from 128 up, and lists
// the accented letters and the euro unencoded); a symbolic font by the codes of the file.
FontMetrics read_afm_metrics(const QString& path);

// The same, read again only when the file has changed (its size or times): every document
// measures its texts and declares every font of its folder, so a program writing many documents
// would otherwise read the same few files for each of them. Safe from any thread.
FontMetrics afm_metrics(const QString& path);

// The base font names of the ".afm" files of a folder, in name order. Only files whose name ends
// in ".afm" and whose base name can stand as a PDF name are taken: a blank or a delimiter in a
// declared font name would break the file.
QStringList list_afm_fonts(const QString& folder);

} // namespace pdf
