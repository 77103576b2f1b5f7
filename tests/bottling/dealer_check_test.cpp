// The report of the company's bottling parties without a rate type.
#include "bottling/dealer_check.h"

#include "bottling/text_files.h"
#include "bottling_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bottling {
namespace {

class DealerCheckDatabase : public BottlingDatabase {
protected:
  DealerCheckDatabase()
  {
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    shared().ctx.DCMB_USERNAME = QStringLiteral("CLERK 1");
    shared().ctx.mCOMPANY_NAME = QStringLiteral("Acme Bottlers");
  }
  ~DealerCheckDatabase() override { qunsetenv("BRIMVALETTA_HOME"); }

  // Alpha has no rate type, Beta one blank, Delta three, Gamma a rate; Alpha is party of two
  // documents; Epsilon, without a rate, is a party of company 2 only.
  static void seed_dealers(db::Connection& conn)
  {
    conn.exec(QStringLiteral("UPDATE brimvaletta SET company_address = '12 Mill Road' WHERE company = 1"));
    conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, rate_type) VALUES ('A1', 'Alpha', NULL), "
                             "('A2', 'Beta', ' '), ('A3', 'Gamma', 'R1'), ('A4', 'Delta', '   '), "
                             "('A5', 'Epsilon', NULL), ('A6', 'Zeta', NULL)"));
    conn.exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, party) VALUES "
                             "(1, 'F', '2024-2025', 1, 'A1'), (1, 'F', '2024-2025', 2, 'A1'), "
                             "(1, 'F', '2024-2025', 3, 'A2'), (1, 'O', '2024-2025', 1, 'A3'), "
                             "(1, 'R', '2024-2025', 1, 'A4'), (2, 'F', '2024-2025', 1, 'A5')"));
  }

  QTemporaryDir home;
};

TEST_F(DealerCheckDatabase, ListsTheCompanysPartiesWithoutARateInTheUsersReport)
{
  db::Transaction fixture(db());
  seed_dealers(db());
  AppContext& ctx = shared().ctx;
  EXPECT_EQ(dealers_without_rate(ctx), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta")}));

  const DealerCheck check = WRITE_DEALER_CHECK(ctx);
  EXPECT_EQ(check.error, QString());
  EXPECT_EQ(check.path, home.filePath(QStringLiteral("REPORTS/CLERK1/DealerCheck.TXT")));
  QFile file(check.path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Acme Bottlers\r\n12 Mill Road\r\n\r\n"
                                       "Accounts Used in bottling module not assigned to any rate\r\n\r\n"
                                       "Alpha\r\nBeta\r\nDelta\r\n"));
  file.close();

  // Once every party has a rate the check writes nothing, and the last report stays.
  db().exec(QStringLiteral("UPDATE acname SET rate_type = 'R1'"));
  const DealerCheck none = WRITE_DEALER_CHECK(ctx);
  EXPECT_TRUE(none.dealers.isEmpty());
  EXPECT_EQ(none.path, QString());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().endsWith("Delta\r\n"));
}

// A name the Windows code page lacks characters for is kept as written: the report is then UTF-8
// behind its byte-order mark, and reads back the same.
TEST_F(DealerCheckDatabase, KeepsEveryNameAsWritten)
{
  db::Transaction fixture(db());
  db().exec(QStringLiteral("UPDATE brimvaletta SET company_address = '12 Mill Road' WHERE company = 1"));
  db().exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('A7', 'शर्मा Traders')"));
  db().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, party) VALUES (1, 'F', '2024-2025', 7, 'A7')"));
  const DealerCheck check = WRITE_DEALER_CHECK(shared().ctx);
  ASSERT_EQ(check.error, QString());
  QFile file(check.path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QStringLiteral("Acme Bottlers\r\n12 Mill Road\r\n\r\nAccounts Used in bottling module not "
                                      "assigned to any rate\r\n\r\nशर्मा Traders\r\n");
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
  EXPECT_EQ(decode_text(bytes), text);
}

} // namespace
} // namespace bottling
