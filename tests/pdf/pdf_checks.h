#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A PDF file as our writer lays it out, read back byte by byte: the cross-reference table, every
// object found at its offset, and the streams cut out by their lengths. `errors` lists every way in
// which the file breaks the layout, and every colour, width or other operator that a content
// stream puts between a path's construction and its painting.
struct ParsedPdf {
  QByteArray bytes;
  int size = 0;
  int root = 0;
  qint64 xref_offset = 0;
  QMap<int, qint64> offsets;
  QStringList errors;

  // The object's bytes from "n 0 obj" to its "endobj" line (a stream's data included).
  QByteArray object(int number) const;
  // The data of a stream object, cut by its /Length.
  QByteArray stream(int number) const;
  // The number of the first object whose text contains `needle`, or 0.
  int find_object(const QByteArray& needle) const;
};

ParsedPdf parse_pdf(const QByteArray& bytes);

// Runs qpdf --check, pdftotext, pdffonts and pdfinfo on the file; returns their complaints (a
// non-zero exit, a warning of qpdf, any error output of poppler).
QStringList external_check_errors(const QString& path);

// The text pdftotext reads from the file.
QString extracted_text(const QString& path);
// The same in the order it is drawn (pdftotext -raw), every run of blanks and line ends one blank:
// what one of several slips side by side on a page says stays together.
QString drawn_text(const QString& path);

// Between a path's construction and its painting only path operators may stand (a colour or a
// line width there is an error that lenient readers forgive), and painting needs a path: the
// complaints about a content stream.
QStringList path_errors(const QByteArray& content);

// The lines of a content stream (split at CR LF; the empty piece after the last CR LF dropped).
QList<QByteArray> content_lines(const QByteArray& stream);

// The first page as poppler renders it, in grey at `dpi` dots per inch, saved as png_base + ".png".
QImage rendered_page(const QString& pdf_path, const QString& png_base, int dpi = 144);

// The share of pixels that differ clearly (by more than a quarter of the grey scale): anti-aliasing
// noise stays far below a golden page's tolerance, a word moved by a point or a glyph missing does
// not. `diff` (when given) marks them in black.
double clearly_different(const QImage& a, const QImage& b, QImage* diff = nullptr);

// Renders the first page at 72 dpi (saved as review_base + ".png") and expects it to match the
// golden picture but for a small share of clearly different pixels. With BRIM_UPDATE_GOLDEN set
// the golden picture is first written from the rendering, to be looked at before it is kept.
void expect_golden_page(const QString& pdf_path, const QString& golden, const QString& review_base);
