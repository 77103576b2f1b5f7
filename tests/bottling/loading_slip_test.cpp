// Loading slips of the barcode terminal checked against the crate table: which lines name a crate,
// which files are slips, and what each crate's answer writes.
#include "bottling/loading_slip.h"

#include "bottling_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bottling {
namespace {

void write_slip_file(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(LoadingSlipLines, TheBarcodeIsTheTrimmedTextAfterTheFirstComma)
{
  const struct {
    const char* line;
    std::optional<QString> barcode;
  } rows[] = {
    {"X, ABC123  ", QStringLiteral("ABC123")},
    {"A,B,C", QStringLiteral("B,C")},
    {",K1", QStringLiteral("K1")},
    {",", std::nullopt},
    {"X,   ", std::nullopt},
    {"   ", std::nullopt},
    {"", std::nullopt},
    {"K1 without a comma", std::nullopt},
  };
  for (const auto& row : rows)
    EXPECT_EQ(loading_slip_barcode(QString::fromLatin1(row.line)), row.barcode) << '"' << row.line << '"';
}

TEST(LoadingSlipFiles, SlipsAreLsTxtFilesInAnyLetterCase)
{
  QTemporaryDir folder;
  for (const char* name : {"LS1.TXT", "ls2.txt", "Ls3.Txt", "XLS4.TXT", "LS5.CSV", "LS6.TXT.BAK"})
    write_slip_file(folder.filePath(QString::fromLatin1(name)), "A,K1\r\n");
  QDir(folder.path()).mkdir(QStringLiteral("LS7.TXT"));
  EXPECT_EQ(loading_slip_files(folder.path()),
            (QStringList{QStringLiteral("LS1.TXT"), QStringLiteral("ls2.txt"), QStringLiteral("Ls3.Txt")}));
}

class LoadingSlipDatabase : public BottlingDatabase {};

QStringList crate_rows(db::Connection& conn)
{
  const db::Result r = conn.exec(QStringLiteral(
    "SELECT concat_ws(' ', company, icode, COALESCE(delrec, 0), COALESCE(refdoc, '-'), COALESCE(refdocdt::text, '-'), "
    "COALESCE(inout, '-')) FROM packing ORDER BY rowpos"));
  QStringList rows;
  for (int i = 0; i < r.rows(); ++i)
    rows << r.value(i, 0).toString();
  return rows;
}

TEST_F(LoadingSlipDatabase, EachCrateIsAskedAboutAndSavedByItsRow)
{
  // K1 in stock; K2 deleted and in stock; K3 deleted, moved out by an invoice; K4 marked by hand
  // before; K5 another company's; K6 twice, the first row in stock.
  db().exec(QStringLiteral(
    "INSERT INTO packing (company, icode, delrec, refdoc, refdocdt, inout) VALUES "
    "(1, 'K1', NULL, NULL, NULL, 'I'), (1, 'K2', 1, '  ', NULL, 'I'), (1, 'K3', 1, 'F<2024-2025A=>3', '2024-05-02', 'O'), "
    "(1, 'K4', 0, '..', '2024-05-01', 'O'), (2, 'K5', 0, NULL, NULL, 'I'), (1, 'K6', 0, NULL, NULL, 'I'), "
    "(1, 'K6', 0, NULL, NULL, 'I')"));
  QTemporaryDir folder;
  const QString slip = folder.filePath(QStringLiteral("LS0001.TXT"));
  write_slip_file(slip, "X, K1 \r\n\r\nNO COMMA\r\nY,K2\r\nZ,K3\r\nW,K4\r\nV,K1'); DELETE FROM packing; --\r\nU,K5\r\nT,K6");
  TestContext& t = shared();
  t.ui->prompts.clear();
  // Every box takes the next answer: the questions Yes (6) or No (7), the messages OK (1).
  for (int answer : {6, 7, 6, 6, 1, 1, 7, 1})
    t.ui->answer(answer);

  const SlipCheck check = CHECK_PT_LOADING_SLIP(t.ctx, slip, QDate(2024, 6, 20));

  EXPECT_TRUE(check.read);
  EXPECT_EQ(check.barcodes, 7);
  EXPECT_EQ(check.skipped, 1);
  EXPECT_TRUE(t.ui->script_used_up());
  EXPECT_EQ(t.ui->texts(), (QStringList{
                             QStringLiteral("Crate Barcode K1 still in stock. Mark as Despatched ?"),
                             QStringLiteral("Crate Barcode K2 Deleted. Recover in Stock ?"),
                             QStringLiteral("Crate Barcode K2 still in stock. Mark as Despatched ?"),
                             QStringLiteral("Crate Barcode K3 Deleted. Recover in Stock ?"),
                             QStringLiteral("Invalid Crate Barcode K1'); DELETE FROM packing; --."),
                             QStringLiteral("Invalid Crate Barcode K5."),
                             QStringLiteral("Crate Barcode K6 still in stock. Mark as Despatched ?"),
                             QStringLiteral("Checked. Lines without a crate barcode passed over: 1"),
                           }));
  EXPECT_EQ(crate_rows(db()), (QStringList{
                                QStringLiteral("1 K1 0 .. 2024-06-20 O"),
                                QStringLiteral("1 K2 0 .. 2024-06-20 O"),
                                QStringLiteral("1 K3 0 F<2024-2025A=>3 2024-05-02 O"),
                                QStringLiteral("1 K4 0 .. 2024-05-01 O"),
                                QStringLiteral("2 K5 0 - - I"),
                                QStringLiteral("1 K6 0 - - I"),
                                QStringLiteral("1 K6 0 - - I"),
                              }));

  // Checked again, only the crate still in stock is asked about.
  t.ui->prompts.clear();
  for (int answer : {1, 1, 6, 1})
    t.ui->answer(answer);
  CHECK_PT_LOADING_SLIP(t.ctx, slip, QDate(2024, 6, 21));
  EXPECT_EQ(t.ui->texts().first(), QStringLiteral("Invalid Crate Barcode K1'); DELETE FROM packing; --."));
  EXPECT_EQ(crate_rows(db()).at(5), QStringLiteral("1 K6 0 .. 2024-06-21 O"));
  EXPECT_EQ(crate_rows(db()).at(6), QStringLiteral("1 K6 0 - - I"));
}

} // namespace
} // namespace bottling
