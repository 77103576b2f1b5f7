/*
 * Checks, down to the single byte, the header that a printed report writes at the top of a page.
 * The fixture stores one company row and opens it in the context; a test then writes through a
 * temporary file and compares the bytes read back.
 */
#include "common/printer_page.h"

#include "support/ansi_file.h"
#include "support/connected_context.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace {

class PrinterPageTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, company_address) "
                                             "VALUES (1, 'Test Company', '12 Market Road, Pune')"));
    c.ctx.RS_BRIMVALETTA.Open(c.ctx.CS_BRIMVALETTA, QStringLiteral("SELECT * FROM brimvaletta WHERE company = 1"));
  }
  QByteArray written(const std::function<void(AnsiTextWriter&)>& write)
  {
    return ansi_file_bytes(dir.filePath(QStringLiteral("PAGE.TXT")), write);
  }

  ConnectedContext c;
  QTemporaryDir dir;
};

// The bytes of two page headers (the first without a form feed) and a line, control codes and all.
TEST_F(PrinterPageTest, WritesTheGoldenPageHeaders)
{
  // The accented letter makes the golden file fix the encoding of non-ASCII names too.
  c.ctx.mCOMPANY_NAME = QStringLiteral("Brimvaletta Caf\u00E9 Works");
  const QByteArray bytes = written([&](AnsiTextWriter& file) {
    PRINT_PAGE_HEADER(c.ctx, file, 0, 40);
    PRINT_LINE(file, QStringLiteral("E001 Asha"), QString(QChar(27)) + u'E', QString(QChar(27)) + u'F');
    PRINT_PAGE_HEADER(c.ctx, file, 1, 40);
  });
  QFile golden(source_path(QStringLiteral("tests/golden/PrinterPageHeader.TXT")));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(bytes, golden.readAll());
}

TEST_F(PrinterPageTest, LongCompanyNameIsCutToHalfTheWidth)
{
  c.ctx.mCOMPANY_NAME = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const QList<QByteArray> lines = written([&](AnsiTextWriter& file) { PRINT_PAGE_HEADER(c.ctx, file, 0, 20); }).split('\n');
  ASSERT_GE(lines.size(), 3);
  // Half of 20 is 10, so A to J remain. The literal is split after \x0e because the hex escape
  // would otherwise swallow the letters A to F. Splitting at the line feed leaves the carriage
  // return.
  EXPECT_EQ(lines[2], QByteArray("\x12\x0e" "ABCDEFGHIJ\x14\r"));
}

TEST_F(PrinterPageTest, NothingWithoutAnApplicationName)
{
  // The whole header is dropped, form feed included.
  c.ctx.APP_NAME.clear();
  EXPECT_TRUE(written([&](AnsiTextWriter& file) { PRINT_PAGE_HEADER(c.ctx, file, 1, 40); }).isEmpty());
}

} // namespace
