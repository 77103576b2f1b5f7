// The printed lookup list, byte for byte.
#include "lookup_fixture.h"

#include "signin/lookup_print.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/test_paths.h"

namespace {

class LookupPrint : public LookupTest {
protected:
  // The REPORTS folder does not exist in the new temporary directory, so write_lookup_list has to
  // make it. The file is read without text mode, which keeps its line ends for the byte
  // comparison.
  QByteArray printed(const char* t, const QString& caption)
  {
    const QString path = dir.filePath(QStringLiteral("REPORTS/PARALIST.TXT"));
    EXPECT_TRUE(write_lookup_list(ctx(), type(t), caption, path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  static QByteArray golden(const char* name)
  {
    QFile file(source_path(QStringLiteral("tests/golden/")) + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
  }

  QTemporaryDir dir;
};

TEST_F(LookupPrint, ListsEntriesByCodeInTheWidthsOfTheirColumns)
{
  ctx().mCOMPANY_NAME = QStringLiteral("Brimvaletta Caf\u00E9 Works");
  // Codes 12, 1 and 3 are inserted out of order. The accented letters here and in the company name
  // bring the file's encoding into the comparison.
  entry("D", 12, QStringLiteral("STORES"), QStringLiteral("STR"));
  entry("D", 1, QStringLiteral("ADMINISTRATION & ACCOUNTS"), QStringLiteral("ADM"));
  entry("D", 3, QStringLiteral("R\u00C9CEPTION"), QStringLiteral("RCP"));
  EXPECT_EQ(printed("D", QStringLiteral("Department")), golden("PARALIST_DEPARTMENT.TXT"));
}

TEST_F(LookupPrint, BooksShowTheirTypeNumberingLockDateAndAutoLockDays)
{
  ctx().mCOMPANY_NAME = QStringLiteral("Test Company");
  // The code of a book is its company, so the third row belongs to company 2. The rows vary the
  // lock date between set and NULL, and the amount between one and three digits.
  conn().exec(QStringLiteral(
    "INSERT INTO parameter (type, code, description, abvr, line2, line3, ldate, amt1) VALUES "
    "('BOOK', 1, 'Cash Book', 'A030501', 'Daily', 'Monthly', '20240331', 0), "
    "('BOOK', 1, 'Journal', 'A01', 'Balanced', 'Yearly', NULL, 125), "
    "('BOOK', 2, 'Other Company', 'A02', 'Sale', 'Daily', NULL, 3), "
    "('BOOK', 1, 'Sales', 'A0305', 'Sale', 'Daily', '20250115', 7)"));
  EXPECT_EQ(printed("BOOK", QStringLiteral("Book Definition")), golden("PARALIST_BOOKS.TXT"));
}

TEST_F(LookupPrint, AnEmptyListPrintsItsHeadingBetweenTwoRules)
{
  const QList<QByteArray> lines = printed("G", QStringLiteral("Employee Grade")).split('\n');
  // Five lines end in a line feed, and the split leaves an empty sixth piece after the last.
  // ASSERT stops the test on another count, before the indexing below.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[1], QByteArray("PARAMETER LIST FOR Employee Grade\r"));
  // With no entries, nothing stands between these two equal lines.
  EXPECT_EQ(lines[3], lines[4]);
  EXPECT_EQ(lines[3].size(), lines[2].size());
}

} // namespace
