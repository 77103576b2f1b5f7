/*
 * Checks what the writer does to the disk around its output path: what it refuses to replace, what
 * an abandoned document leaves behind, and how a failed write is reported. The tests prepare the
 * path or take its folder away, run a document, and then compare the disk and the prompts with
 * what is expected.
 */
#include "pdf_fixture.h"

#include <QFileInfo>

#include <sys/stat.h>

class PdfOutputFile : public PdfWriterFixture {
protected:
  // Hidden and system entries are included, so a temporary file with a leading dot or a fifo
  // cannot escape the comparison.
  QStringList folder_entries() const
  {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
};

TEST_F(PdfOutputFile, OnlyARegularFileIsEverReplaced)
{
  const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.pdf"));
  struct Case {
    const char* label;
    // Each case puts its own kind of entry at the path, after the loop has cleared the one before.
    std::function<void()> place;
  } cases[] = {
    {"folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }},
    {"fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
    {"link", [&] {
       QFile target(elsewhere);
       ASSERT_TRUE(target.open(QIODevice::WriteOnly));
       target.write("kept");
       target.close();
       ASSERT_TRUE(QFile::link(elsewhere, path));
     }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The first call clears a folder, the second a fifo or a link. Removing a link leaves its
    // target alone.
    QDir(path).removeRecursively();
    QFile::remove(path);
    c.place();
    const QFileInfo before(path);
    t.ui->prompts.clear();
    // A new writer for each case keeps the state of a refused document out of the next one.
    DruvPDF writer(t.ctx, standard_fonts_folder());
    writer.PDFConfirm(true);
    writer.PDFFileName(path);
    writer.PDFBeginDoc();
    writer.PDFTextOut(QStringLiteral("Body"), 1, 1);
    writer.PDFEndDoc();
    ASSERT_EQ(t.ui->prompts.size(), 1);
    EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Output path is not a file : %1.\r\nNo PDF file will be written.").arg(path));
    EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("File Name - Druv PDF Creater 9.7"));
    const QFileInfo after(path);
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_TRUE(after.isSymLink() || after.exists());
    EXPECT_FALSE(writer.written());
  }
  QFile target(elsewhere);
  ASSERT_TRUE(target.open(QIODevice::ReadOnly));
  // The link's target still has its old content, so nothing was written through the link.
  EXPECT_EQ(target.readAll(), "kept");
  EXPECT_EQ(folder_entries(), (QStringList{QStringLiteral("doc.pdf"), QStringLiteral("elsewhere.pdf")}));
}

TEST_F(PdfOutputFile, AnUnfinishedDocumentLeavesTheOldFileAndNoOther)
{
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("last month");
  old.close();
  start();
  pdf->PDFTextOut(QStringLiteral("never ended"), 1, 1);
  pdf->PDFNewPage();
  // Destroying the writer without PDFEndDoc abandons the document after two pages were begun.
  pdf.reset();
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "last month");
  // The old file is the only entry, so no partial output is left beside it.
  EXPECT_EQ(folder_entries(), QStringList{QStringLiteral("doc.pdf")});
}

TEST_F(PdfOutputFile, AFailedWriteIsReportedAndLeavesNoFile)
{
  const QString folder = dir.filePath(QStringLiteral("reports"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = QDir(folder).filePath(QStringLiteral("slip.pdf"));
  pdf->PDFConfirm(true);
  pdf->PDFView(true);
  pdf->PDFFileName(file);
  pdf->PDFBeginDoc();
  pdf->PDFTextOut(QStringLiteral("Body"), 1, 1);
  ASSERT_TRUE(QDir(folder).removeRecursively());  // the folder goes away while the document is drawn
  pdf->PDFEndDoc();
  EXPECT_FALSE(pdf->written());
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Unable to write file %1.").arg(file));
  // Viewing was switched on, but a document that was not written must not be opened.
  EXPECT_TRUE(t.desktop->calls.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(file));
}
