#pragma once

#include "pdf/druv_pdf.h"
#include "pdf_checks.h"
#include "support/test_doubles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Debian's standard font metrics (package python-matplotlib-data).
inline QString standard_fonts_folder()
{
  return QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");
}

// A writer on a temporary file with the standard fonts; finish() ends the document and checks the
// file with our own byte checker and with qpdf and poppler.
class PdfWriterFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("doc.pdf"));
    pdf = std::make_unique<DruvPDF>(t.ctx, standard_fonts_folder());
  }

  // Names the output file and begins the document.
  void start()
  {
    pdf->PDFFileName(path);
    pdf->PDFBeginDoc();
  }

  ParsedPdf finish() { return finish(*pdf, path); }

  static ParsedPdf finish(DruvPDF& writer, const QString& file)
  {
    ParsedPdf parsed = finish_own_check_only(writer, file);
    const QStringList external = external_check_errors(file);
    EXPECT_TRUE(external.isEmpty()) << external.join(u'\n').toStdString();
    return parsed;
  }

  // The same checked by our own byte checker only, for tables of many documents that differ in one
  // value from a document the outside readers have checked (they take a second or more a file).
  static ParsedPdf finish_own_check_only(DruvPDF& writer, const QString& file)
  {
    writer.PDFEndDoc();
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    ParsedPdf parsed = parse_pdf(f.readAll());
    EXPECT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(u'\n').toStdString();
    return parsed;
  }

  // The content lines of page p of a finished document.
  static QList<QByteArray> page_lines(const ParsedPdf& parsed, int page) { return content_lines(parsed.stream(2 * page)); }

  // The resource name of a font of the list.
  QByteArray resource_of(const QString& font) const
  {
    return "/F" + QByteArray::number(pdf->font_list().indexOf(font) + 1);
  }

  // A folder holding copies of some of the standard ".afm" files.
  QString fonts_subset(const QStringList& names)
  {
    const QString folder = dir.filePath(QStringLiteral("fonts"));
    QDir().mkpath(folder);
    for (const QString& name : names)
      QFile::copy(QDir(standard_fonts_folder()).filePath(name + QStringLiteral(".afm")),
                  QDir(folder).filePath(name + QStringLiteral(".afm")));
    return folder;
  }

  TestContext t;
  QTemporaryDir dir;
  QString path;
  std::unique_ptr<DruvPDF> pdf;
};

// True when `lines` holds `expected` as consecutive lines.
inline bool has_run(const QList<QByteArray>& lines, const QList<QByteArray>& expected)
{
  for (qsizetype i = 0; i + expected.size() <= lines.size(); ++i)
    if (lines.mid(i, expected.size()) == expected)
      return true;
  return false;
}

inline std::string joined(const QList<QByteArray>& lines)
{
  return QByteArray(lines.join("\n")).toStdString();
}

// The lines that contain `needle`.
inline QList<QByteArray> lines_with(const QList<QByteArray>& lines, const QByteArray& needle)
{
  QList<QByteArray> found;
  for (const QByteArray& l : lines)
    if (l.contains(needle))
      found << l;
  return found;
}
