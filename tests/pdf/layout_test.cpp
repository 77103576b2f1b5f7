/*
 * Checks the written PDF byte by byte: object numbers and order, markers, stream lengths, cross
 * references and text escaping. Most tests set up the writer, call start(), draw, and then examine
 * the ParsedPdf that finish() returns. Where the bytes alone do not prove that a reader
 * understands them, qpdf, pdfinfo or the text extraction reads the finished file too. The last
 * test needs no file and tries the path_errors helper on short content streams.
 */
#include "pdf_fixture.h"

#include <QProcess>
#include <QRegularExpression>

class PdfFileLayout : public PdfWriterFixture {};

TEST_F(PdfFileLayout, OnePageWithTwoFontsHasNineObjectsInTheFixedOrder)
{
  // The fonts loaded each take an object, so limiting them to two fixes the numbers that follow:
  // fonts 4 and 5, page tree 6, resources 7, page 8 and catalog 9.
  pdf->PDFLoadAfm(fonts_subset({QStringLiteral("Courier"), QStringLiteral("Helvetica")}));
  pdf->PDFTitle(QStringLiteral("Slip"));
  pdf->PDFAuthor(QStringLiteral("Payroll"));
  start();
  const ParsedPdf parsed = finish();
  // The size counts the free entry 0 besides the nine objects.
  EXPECT_EQ(parsed.size, 10);
  EXPECT_EQ(parsed.root, 9);
  // Object 1 follows directly after the header line, whose eight characters "%PDF-1.3" and line
  // end take 10 bytes.
  EXPECT_EQ(parsed.offsets.value(1), 10);
  // The creation date is compared literally, so the writer's clock must stand at 10:30:00 on 15
  // March 2024 in this test.
  EXPECT_EQ(parsed.object(1), "1 0 obj\r\n<<\r\n/Producer ()\r\n/Author (Payroll)\r\n/CreationDate (D:20240315103000)\r\n"
                              "/Creator ()\r\n/Keywords ()\r\n/Subject ()\r\n/Title (Slip)\r\n/ModDate ()\r\n>>\r\nendobj\r\n");
  // The length is a reference to the next object, which allows the stream to be written before its
  // length is known. Nothing was drawn, so object 3 holds 0.
  EXPECT_EQ(parsed.object(2), "2 0 obj\r\n<< /Length 3 0 R\r\n >>\r\nstream\r\nendstream\r\nendobj\r\n");
  EXPECT_EQ(parsed.object(3), "3 0 obj\r\n0\r\nendobj\r\n");
  EXPECT_EQ(parsed.object(4), "4 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F1\r\n/BaseFont /Courier\r\n"
                              "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n");
  EXPECT_TRUE(parsed.object(5).contains("/Name /F2\r\n/BaseFont /Helvetica\r\n"));
  // The page tree names its page, object 8, before that object is written; the number has to be
  // worked out in advance.
  EXPECT_EQ(parsed.object(6), "6 0 obj\r\n<< /Type /Pages\r\n/Kids [\r\n8 0 R\r\n]\r\n/Count 1\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(parsed.object(7), "7 0 obj\r\n<< /ProcSet [ /PDF /Text /ImageC]\r\n/XObject << \r\n>>\r\n/Font << \r\n"
                              "/F1 4 0 R \r\n/F2 5 0 R \r\n>>\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(parsed.object(8), "8 0 obj\r\n<< /Type /Page\r\n/Parent 6 0 R\r\n/MediaBox [ 0 0 595.28 841.89]\r\n"
                              "/Resources 7 0 R\r\n/Contents 2 0 R\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(parsed.object(9), "9 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 6 0 R\r\n/OpenAction [8 0 R /Fit]\r\n"
                              "/PageLayout /SinglePage\r\n>>\r\nendobj\r\n");
  // Marker lines and empty lines between the blocks.
  EXPECT_TRUE(parsed.bytes.contains("endobj\r\n\r\n%DEBUT_OBJ/%\r\n6 0 obj"));
  EXPECT_TRUE(parsed.bytes.contains("endobj\r\n%FIN_OBJ/%\r\n\r\n9 0 obj"));
  // The number after startxref must be the true offset of the table, because a reader starts from
  // the end of the file.
  EXPECT_TRUE(parsed.bytes.endsWith("startxref\r\n" + QByteArray::number(parsed.xref_offset) + "\r\n\r\n%%EOF\r\n"));
}

TEST_F(PdfFileLayout, PagesAreWrittenInOrderWithTheirMarkersAndLengths)
{
  pdf->PDFLoadAfm(fonts_subset({QStringLiteral("Courier")}));
  start();
  pdf->PDFSetFont(1, 10, 0);
  pdf->PDFTextOut(QStringLiteral("Page one"), 2, 3);
  pdf->PDFNewPage();
  // The second call leaves page two without any drawing, which shows what an empty middle page
  // holds.
  pdf->PDFNewPage();
  pdf->PDFTextOut(QStringLiteral("Page three"), 2, 3);
  // While the document is open PDFNbPage still gives 1, and PDFPageNumber tells the page being
  // drawn. The total of 3 is there after the end.
  EXPECT_EQ(pdf->PDFNbPage(), 1);
  EXPECT_EQ(pdf->PDFPageNumber(), 3);
  const ParsedPdf parsed = finish();
  EXPECT_EQ(pdf->PDFNbPage(), 3);
  // 3 pages: contents 2, 4, 6; lengths 3, 5, 7; font 8; tree 9; resources 10; pages 11-13; catalog 14.
  EXPECT_EQ(parsed.size, 15);
  EXPECT_EQ(parsed.stream(4), "%DEBUT_OBJ/%\r\n");
  // The marker line is 12 characters and a two-byte line end, so the length of the empty page is
  // 14.
  EXPECT_EQ(parsed.object(5), "5 0 obj\r\n14\r\nendobj\r\n");
  EXPECT_TRUE(parsed.stream(6).startsWith("%DEBUT_OBJ/%\r\n"));
  EXPECT_TRUE(parsed.bytes.contains("endobj\r\n%FIN_OBJ/%\r\n\r\n%DEBUT_OBJ/%\r\n3 0 obj\r\n"));
  EXPECT_TRUE(parsed.bytes.contains("endobj\r\n\r\n7 0 obj\r\n")); // the last page has no markers
  EXPECT_TRUE(parsed.object(9).contains("/Kids [\r\n11 0 R\r\n12 0 R\r\n13 0 R\r\n]\r\n/Count 3\r\n"));
  EXPECT_TRUE(parsed.object(13).contains("/Contents 6 0 R\r\n"));
  QProcess npages;
  // qpdf has to be installed and on the path, or the output is empty and the comparison fails.
  npages.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
  npages.waitForFinished();
  EXPECT_EQ(npages.readAllStandardOutput().trimmed(), "3");
  const QStringList pages = extracted_text(path).split(u'\f');
  // At least three parts, not exactly three, since a form feed after the last page adds an empty
  // part. The assertion guards the indexing below.
  ASSERT_GE(pages.size(), 3);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Page one")));
  EXPECT_TRUE(pages[2].contains(QStringLiteral("Page three")));
}

TEST_F(PdfFileLayout, MediaBoxOfEveryPageIsTheFirstSlot)
{
  pdf->PDFOrientation(0);
  start();
  pdf->PDFEndPage();
  // Changes the width after PDFEndPage, so the new value belongs to a later slot. Both pages must
  // still show the size of the first one, 842 by 595.
  pdf->PDFPageWidth(300);
  pdf->PDFNewPage();
  const ParsedPdf parsed = finish();
  int boxes = 0;
  for (qsizetype at = parsed.bytes.indexOf("/MediaBox"); at >= 0; at = parsed.bytes.indexOf("/MediaBox", at + 1)) {
    // 29 bytes reach into the start of /Resources, so the closing bracket is compared too and a
    // longer number cannot slip through.
    EXPECT_EQ(parsed.bytes.mid(at, 29), "/MediaBox [ 0 0 842 595]\r\n/Re");
    ++boxes;
  }
  // Without this count the loop would pass on a file that has no /MediaBox.
  EXPECT_EQ(boxes, 2);
}

TEST_F(PdfFileLayout, TextIsEscapedAndInformationTextsStayReadable)
{
  // The title has balanced parentheses and stays as typed; the subject has one without its partner
  // and gets a backslash. Page text, by contrast, is escaped even when balanced.
  pdf->PDFTitle(QStringLiteral("Salary (March 2024)"));
  pdf->PDFSubject(QStringLiteral("Loan (unbalanced"));
  start();
  pdf->PDFTextOut(QStringLiteral("a\\b (c)"), 2, 3);
  const ParsedPdf parsed = finish();
  EXPECT_TRUE(page_lines(parsed, 1).contains("(a\\\\b \\(c\\)) Tj"));
  EXPECT_TRUE(parsed.object(1).contains("/Title (Salary (March 2024))\r\n"));
  EXPECT_TRUE(parsed.object(1).contains("/Subject (Loan \\(unbalanced)\r\n"));
  EXPECT_TRUE(extracted_text(path).contains(QStringLiteral("a\\b (c)")));
}

TEST_F(PdfFileLayout, EveryCrossReferenceEntryPointsAtItsObject)
{
  start();
  // The bookmark and the link are there to bring in kinds of objects that a plain text page lacks,
  // and so to stretch the numbering.
  pdf->PDFSetBookmark(QStringLiteral("First"), 0, 2);
  pdf->PDFNewPage();
  pdf->PDFLink(2, 3, QStringLiteral("Site"), QStringLiteral("http://example.org/a(b)"));
  const ParsedPdf parsed = finish();
  ASSERT_GT(parsed.size, 0);
  // Object 0 has no entry in the map, hence one less than the size.
  EXPECT_EQ(parsed.offsets.size(), parsed.size - 1);
  for (auto it = parsed.offsets.cbegin(); it != parsed.offsets.cend(); ++it)
    EXPECT_TRUE(parsed.bytes.mid(it.value()).startsWith(QByteArray::number(it.key()) + " 0 obj\r\n")) << it.key();
}

TEST_F(PdfFileLayout, InformationAndBookmarkTitlesAreReadBackAsWritten)
{
  const QString name = QStringLiteral("\u017di\u017eek (caf\u00e9) \u20ac \u0100\u0128");  // \u0128 holds a "(" byte
  pdf->PDFTitle(name);
  pdf->PDFAuthor(QStringLiteral("Payroll"));
  pdf->PDFUseOutlines(true);
  start();
  pdf->PDFSetBookmark(name, 0, 2);
  const ParsedPdf parsed = finish();
  EXPECT_TRUE(parsed.object(1).contains("/Author (Payroll)\r\n"));  // plain text stays as it is
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {path});
  info.waitForFinished();
  const QString shown = QString::fromUtf8(info.readAllStandardOutput());
  const QStringList title = shown.split(u'\n').filter(QRegularExpression(QStringLiteral("^Title:")));
  ASSERT_EQ(title.size(), 1) << shown.toStdString();
  // Skips the six characters of "Title:" and the padding after them.
  EXPECT_EQ(title[0].mid(6).trimmed(), name);
  QProcess outline;
  outline.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), path});
  outline.waitForFinished();
  const QString outlines = QString::fromUtf8(outline.readAllStandardOutput());
  // The quotation mark after the name makes sure that the title ends there.
  EXPECT_TRUE(outlines.contains(QStringLiteral("\"title\": \"") + name + u'"')) << outlines.toStdString();
}

// Each of the six texts of the document information is what a reader shows under its name.
TEST_F(PdfFileLayout, EachInformationTextIsShownUnderItsName)
{
  // Pairs each setter with the name that pdfinfo prints, so a setter writing under the wrong key
  // is caught by its text turning up elsewhere.
  const struct {
    void (DruvPDF::*set)(const QString&);
    const char* shown_as;
    const char* text;
  } texts[] = {
    {&DruvPDF::PDFProducer, "Producer", "Brim PDF writer"},
    {&DruvPDF::PDFCreator, "Creator", "Salary slips"},
    {&DruvPDF::PDFKeywords, "Keywords", "salary, March 2024"},
    {&DruvPDF::PDFSubject, "Subject", "Slips of the month"},
    {&DruvPDF::PDFAuthor, "Author", "Payroll"},
    {&DruvPDF::PDFTitle, "Title", "Slip"},
  };
  for (const auto& t : texts)
    (pdf.get()->*t.set)(QString::fromLatin1(t.text));
  start();
  finish();
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {path});
  info.waitForFinished();
  const QStringList shown = QString::fromUtf8(info.readAllStandardOutput()).split(u'\n');
  for (const auto& t : texts) {
    // The caret and the colon tie the match to the name at the start of the line; otherwise a name
    // occurring within a value could match as well.
    const QStringList line = shown.filter(QRegularExpression(QStringLiteral("^%1:").arg(QLatin1String(t.shown_as))));
    ASSERT_EQ(line.size(), 1) << t.shown_as;
    EXPECT_EQ(line[0].mid(qstrlen(t.shown_as) + 1).trimmed(), QString::fromLatin1(t.text));
  }
}

TEST(PdfByteChecker, FindsStateOperatorsInsideAPath)
{
  // Once a path has begun, PDF allows no state operators until it is painted. In the third row f
  // has already used up the path, so S has none left. The last row hides "m" and "g" in a string
  // and in a comment, where they are not operators.
  struct Case {
    QByteArray content;
    QStringList errors;
  } cases[] = {
    {"0 G\r\n1.13 w\r\n1 2 m\r\n3 4 l\r\nS\r\n", {}},
    {"1 2 m\r\n3 4 l\r\n0 G\r\n1.13 w S\r\n",
     {QStringLiteral("operator G inside a path"), QStringLiteral("operator w inside a path")}},
    {"1 2 3 4 re f\r\n1.13 w S\r\n", {QStringLiteral("painting operator S without a path")}},
    {"q 0.5 0.5 0.5 rg 1 2 3 4 re W n Q\r\nBT /F1 10 Tf (1 2 m 0 g) Tj ET\r\n% 1 2 m 0 g\r\n", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(path_errors(c.content), c.errors) << c.content.toStdString();
}
