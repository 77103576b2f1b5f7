// Loading slips of the barcode terminal checked against the crate table: which lines name a crate,
// which files are slips, and what each crate's answer writes.
#include "bottling/loading_slip.h"

#include "bottling_database.h"
#include "support/poll_until.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

// The lines of a slip as the reader gives them, a cut line marked with " (cut)".
QStringList slip_lines(const QString& path)
{
  SlipLineReader reader(path);
  EXPECT_TRUE(reader.open());
  QStringList lines;
  while (const std::optional<SlipLineReader::Line> line = reader.next())
    lines << (line->cut ? line->text.left(12) + QStringLiteral("... (cut, %1)").arg(line->text.size()) : line->text);
  return lines;
}

TEST(LoadingSlipLines, EachEncodingIsReadByItsByteOrderMark)
{
  const QString text = QStringLiteral("X, K1 \r\n\r\nA,B,C\nकरेट,K\u00e92\r\nlast");
  const QStringList lines{QStringLiteral("X, K1 "), QString(), QStringLiteral("A,B,C"), QStringLiteral("करेट,K\u00e92"),
                          QStringLiteral("last")};
  const struct {
    const char* label;
    QByteArray bytes;
    QStringList lines;
  } slips[] = {
    {"UTF-8 behind its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), lines},
    {"UTF-16, low byte first", QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE).encode(text), lines},
    {"UTF-16, high byte first", QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE).encode(text), lines},
    // Without a mark the bytes are the code page's: é is one byte.
    {"code page 1252",
     QByteArray("X,K\xE9"
                "2\r\n"),
     {QStringLiteral("X,K\u00e92")}},
    // Without a mark, UTF-16 is known by its zero bytes, each on its side.
    {"UTF-16 without a mark, low byte first", QStringEncoder(QStringConverter::Utf16LE).encode(text), lines},
    {"UTF-16 without a mark, high byte first", QStringEncoder(QStringConverter::Utf16BE).encode(text), lines},
    // A stray zero byte a terminal left makes no UTF-16 of a code-page slip.
    {"code page 1252 with a NUL byte",
     QByteArray("X,K1\r\nY,K") + '\0' + "2\r\nZ,K3",
     {QStringLiteral("X,K1"), QStringLiteral("Y,K") + QChar(0) + QStringLiteral("2"), QStringLiteral("Z,K3")}},
  };
  QTemporaryDir folder;
  for (const auto& slip : slips) {
    const QString path = folder.filePath(QStringLiteral("LS.TXT"));
    write_slip_file(path, slip.bytes);
    EXPECT_EQ(slip_lines(path), slip.lines) << slip.label;
  }
}

TEST(LoadingSlipLines, ALineTooLongIsCutAndReadPast)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("LS.TXT"));
  const QByteArray longest(kMaxSlipLine, 'L');
  // 32 MB without a line end, as a terminal that lost its line ends leaves it.
  write_slip_file(path, QByteArray(32 << 20, 'X'));
  EXPECT_EQ(slip_lines(path), QStringList{QStringLiteral("XXXXXXXXXXXX... (cut, 256)")});
  // A long line among others, over the pieces the reader reads at a time; a line just as long as
  // is kept is whole.
  write_slip_file(path, "A,K1\r\n" + QByteArray(200000, 'Y') + "\r\n" + longest + "\r\nB,K2");
  EXPECT_EQ(slip_lines(path), (QStringList{QStringLiteral("A,K1"), QStringLiteral("YYYYYYYYYYYY... (cut, 256)"),
                                           QString::fromLatin1(longest), QStringLiteral("B,K2")}));
}

// Answers written as a tool's work writes them, here on the context's own connection.
CrateAnswerWriter written_on(AppContext& ctx)
{
  return [&ctx](const CrateAnswer& answer) { return std::optional(write_crate_answer(ctx.CS_BRIMVALETTA, answer)); };
}

class LoadingSlipDatabase : public BottlingDatabase {
protected:
  LoadingSlipDatabase() { qputenv("BRIMVALETTA_HOME", home.path().toUtf8()); }
  ~LoadingSlipDatabase() override { qunsetenv("BRIMVALETTA_HOME"); }

  QTemporaryDir home;
};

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

  const SlipCheck check = CHECK_PT_LOADING_SLIP(t.ctx, slip, QDate(2024, 6, 20), written_on(t.ctx));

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
                             QStringLiteral("Checked\n7 crates: 2 marked as despatched, 1 recovered in stock, 2 not in "
                                            "the crate table, 0 changed meanwhile, 0 in use on another workstation; 1 "
                                            "lines passed over.\nEvery line is listed in %1.")
                               .arg(home.filePath(QStringLiteral("REPORTS/SUPERVISOR/PTCheck.TXT"))),
                           }));
  EXPECT_EQ(check.report, home.filePath(QStringLiteral("REPORTS/SUPERVISOR/PTCheck.TXT")));
  QFile report(check.report);
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(report.readAll()),
            QStringLiteral("Test Company\r\nLoading slip LS0001.TXT, despatch date 20/06/2024\r\n\r\n"
                           "Line 1: K1 marked as despatched on 20/06/2024\r\n"
                           "Line 3: no crate barcode: passed over\r\n"
                           "Line 4: K2 left deleted, marked as despatched on 20/06/2024\r\n"
                           "Line 5: K3 recovered in stock, despatched by F<2024-2025A=>3\r\n"
                           "Line 6: K4 marked as despatched\r\n"
                           "Line 7: K1'); DELETE FROM packing; -- not in the crate table\r\n"
                           "Line 8: K5 not in the crate table\r\n"
                           "Line 9: K6 left in stock\r\n\r\n"
                           "7 crates: 2 marked as despatched, 1 recovered in stock, 2 not in the crate table, 0 "
                           "changed meanwhile, 0 in use on another workstation; 1 lines passed over.\r\n"));
  report.close();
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
  CHECK_PT_LOADING_SLIP(t.ctx, slip, QDate(2024, 6, 21), written_on(t.ctx));
  EXPECT_EQ(t.ui->texts().first(), QStringLiteral("Invalid Crate Barcode K1'); DELETE FROM packing; --."));
  EXPECT_EQ(crate_rows(db()).at(5), QStringLiteral("1 K6 0 .. 2024-06-21 O"));
  EXPECT_EQ(crate_rows(db()).at(6), QStringLiteral("1 K6 0 - - I"));
}

// A slip in UTF-16, one without line ends and one with an overlong barcode are checked like any
// other, and no box the user is shown is longer than a few lines.
TEST_F(LoadingSlipDatabase, EverySlipIsCheckedWithBoxesThatFitAScreen)
{
  db().exec(QStringLiteral("INSERT INTO packing (company, icode, inout) VALUES (1, 'K1', 'I')"));
  const QString overlong(200, u'Z');
  const struct {
    const char* label;
    QByteArray bytes;
    QList<int> answers; // No to each question, OK to each message
    QStringList findings;
  } slips[] = {
    {"UTF-16 behind its mark", QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE).encode(u"A,K1\r\n"_qs),
     {7, 1}, {QStringLiteral("Line 1: K1 left in stock")}},
    {"32 MB without a line end", QByteArray(32 << 20, 'X'), {1},
     {QStringLiteral("Line 1: longer than 256 characters: passed over")}},
    {"an overlong barcode", "A," + overlong.toLatin1() + "\r\nB,K1", {1, 7, 1},
     {QStringLiteral("Line 1: %1 not in the crate table").arg(overlong), QStringLiteral("Line 2: K1 left in stock")}},
  };
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("LS0001.TXT"));
  TestContext& t = shared();
  for (const auto& slip : slips) {
    SCOPED_TRACE(slip.label);
    write_slip_file(path, slip.bytes);
    t.ui->prompts.clear();
    for (int answer : slip.answers)
      t.ui->answer(answer);
    QStringList found;
    for (const SlipFinding& f : CHECK_PT_LOADING_SLIP(t.ctx, path, QDate(2024, 6, 20), written_on(t.ctx)).findings)
      found << f.text();
    EXPECT_EQ(found, slip.findings);
    for (const QString& shown : t.ui->texts()) {
      EXPECT_LE(shown.size(), 400) << shown.left(80).toStdString();
      EXPECT_LE(shown.count(u'\n'), 3) << shown.left(80).toStdString();
    }
    EXPECT_TRUE(t.ui->script_used_up());
  }
}

// A slip with a byte no barcode holds (a NUL a terminal left, or UTF-16 read as the code page) is
// checked to its end: the line is passed over and listed, the crates before and after it are asked
// about and saved, the report is written, and no message says that nothing was saved.
TEST_F(LoadingSlipDatabase, ALineThatCannotBeABarcodeIsPassedOverAndTheRestChecked)
{
  db().exec(
    QStringLiteral("INSERT INTO packing (company, icode, inout) VALUES (1, 'K1', 'I'), (1, 'K2', 'I'), (1, 'K3', 'I')"));
  const QString utf16_lines = QStringLiteral("A,K1\r\nB,K2\r\n");
  const struct {
    const char* label;
    QByteArray bytes;
    QStringList findings;
  } slips[] = {
    {"a NUL byte in the second barcode",
     QByteArray("A,K1\r\nB,K") + '\0' + "9\r\nC,K2\r\nD,\x01K3\r\n",
     {QStringLiteral("Line 1: K1 marked as despatched on 20/06/2024"),
      QStringLiteral("Line 2: not a crate barcode (it holds the control character of code 0): passed over"),
      QStringLiteral("Line 3: K2 marked as despatched on 20/06/2024"),
      QStringLiteral("Line 4: not a crate barcode (it holds the control character of code 1): passed over")}},
    {"UTF-16 without a mark",
     QStringEncoder(QStringConverter::Utf16LE).encode(utf16_lines),
     {QStringLiteral("Line 1: K1 marked as despatched on 20/06/2024"),
      QStringLiteral("Line 2: K2 marked as despatched on 20/06/2024")}},
  };
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("LS0001.TXT"));
  TestContext& t = shared();
  for (const auto& slip : slips) {
    SCOPED_TRACE(slip.label);
    db().exec(QStringLiteral("UPDATE packing SET inout = 'I', refdoc = NULL, refdocdt = NULL"));
    write_slip_file(path, slip.bytes);
    t.ui->prompts.clear();
    // Yes to the two questions, then the summary closed.
    for (int answer : {6, 6, 1})
      t.ui->answer(answer);
    const SlipCheck check = CHECK_PT_LOADING_SLIP(t.ctx, path, QDate(2024, 6, 20), written_on(t.ctx));
    QStringList found;
    for (const SlipFinding& f : check.findings)
      found << f.text();
    EXPECT_EQ(found, slip.findings);
    EXPECT_EQ(check.marked, 2);
    EXPECT_EQ(check.stopped_at, 0);
    EXPECT_TRUE(t.ui->script_used_up());
    EXPECT_TRUE(t.ui->texts().last().startsWith(QStringLiteral("Checked\n"))) << t.ui->texts().last().toStdString();
    for (const QString& shown : t.ui->texts())
      EXPECT_FALSE(shown.contains(QStringLiteral("Nothing was saved"))) << shown.toStdString();
    QFile report(check.report);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << "no report";
    const QString written = QString::fromLatin1(report.readAll());
    for (const QString& finding : slip.findings)
      EXPECT_TRUE(written.contains(finding + QStringLiteral("\r\n"))) << finding.toStdString();
    EXPECT_EQ(crate_rows(db()), (QStringList{QStringLiteral("1 K1 0 .. 2024-06-20 O"),
                                             QStringLiteral("1 K2 0 .. 2024-06-20 O"), QStringLiteral("1 K3 0 - - I")}));
  }
}

// Another workstation holds the crate past the lock wait as the answer is written: the crate is left
// as it is, and told and counted as held, not as changed meanwhile. An answer the workstation could
// not save at all (its connection lost, say: the writer has told the user) ends the check there.
TEST_F(LoadingSlipDatabase, ACrateHeldElsewhereIsToldAsHeld)
{
  db().exec(QStringLiteral("INSERT INTO packing (company, icode, inout) VALUES (1, 'K1', 'I'), (1, 'K2', 'I')"));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("LS0001.TXT"));
  write_slip_file(path, "A,K1\r\nB,K2\r\n");
  TestContext& t = shared();
  db::Connection other = shared().database.connect();
  db::Connection watcher = shared().database.connect();
  {
    db::Transaction holding(other);
    other.exec(QStringLiteral("SELECT 1 FROM packing WHERE icode = 'K1' FOR UPDATE"));
    t.ui->prompts.clear();
    for (int answer : {6, 1, 7, 1})
      t.ui->answer(answer);
    db().exec(QStringLiteral("SET lock_timeout = '300ms'"));
    std::atomic<bool> waited = false;
    std::thread watching(
      [&] { waited = poll_until([&] { return waiting_locks(watcher) > 0; }, std::chrono::seconds(5)); });
    const SlipCheck check = CHECK_PT_LOADING_SLIP(t.ctx, path, QDate(2024, 6, 20), written_on(t.ctx));
    watching.join();
    db().exec(QStringLiteral("RESET lock_timeout"));
    EXPECT_TRUE(waited) << "the answer did not wait for the crate";
    EXPECT_EQ(check.held, 1);
    EXPECT_EQ(check.changed, 0);
    EXPECT_TRUE(t.ui->texts().contains(
      QStringLiteral("Crate Barcode K1 in use on another workstation past the wait: left as it is.")))
      << t.ui->texts().join(u'|').toStdString();
    EXPECT_TRUE(t.ui->texts().last().contains(QStringLiteral("0 changed meanwhile, 1 in use on another workstation;")))
      << t.ui->texts().last().toStdString();
    EXPECT_TRUE(t.ui->script_used_up());
  }
  EXPECT_EQ(crate_rows(db()), (QStringList{QStringLiteral("1 K1 0 - - I"), QStringLiteral("1 K2 0 - - I")}));

  t.ui->prompts.clear();
  for (int answer : {6, 1})
    t.ui->answer(answer);
  const SlipCheck stopped = CHECK_PT_LOADING_SLIP(t.ctx, path, QDate(2024, 6, 20),
                                                  [](const CrateAnswer&) { return std::optional<CrateWritten>(); });
  EXPECT_EQ(stopped.stopped_at, 1);
  ASSERT_EQ(stopped.findings.size(), 1);
  EXPECT_EQ(stopped.findings[0].text(), QStringLiteral("Line 1: K1 not saved: the check stopped here"));
  EXPECT_TRUE(t.ui->texts().last().contains(
    QStringLiteral("Stopped at line 1, whose answer was not saved: the lines after it were not checked.")))
    << t.ui->texts().last().toStdString();
  EXPECT_TRUE(t.ui->script_used_up());
}

// The user answers a crate's question after another workstation changed the crate: the answer is
// written only over the crate as it was read (its code, deleted mark, reference and state), never
// over what the other workstation did, and the user is told.
TEST_F(LoadingSlipDatabase, AnAnswerIsNotWrittenOverACrateChangedMeanwhile)
{
  const struct {
    const char* label;
    const char* delrec; // of the crate as the check reads it
    const char* meanwhile;
    const char* after;
    const char* now; // the crate as the user is told it is now
  } cases[] = {
    {"despatch asked while another workstation despatches it", "0",
     "UPDATE packing SET refdoc = 'F<2024-2025A=>3', refdocdt = '2024-06-19', inout = 'O'",
     "1 K1 0 F<2024-2025A=>3 2024-06-19 O", "despatched by F<2024-2025A=>3"},
    {"recovery asked while another workstation recovers and despatches it", "1",
     "UPDATE packing SET delrec = 0, refdoc = 'F<2024-2025A=>3', refdocdt = '2024-06-19', inout = 'O'",
     "1 K1 0 F<2024-2025A=>3 2024-06-19 O", "despatched by F<2024-2025A=>3"},
    {"despatch asked while another workstation deletes it", "0", "UPDATE packing SET delrec = 1", "1 K1 1 - - I",
     "deleted, in stock"},
    {"recovery asked while another workstation takes it out", "1", "UPDATE packing SET inout = 'O'", "1 K1 1 - - O",
     "deleted, in stock"},
    {"despatch asked while another workstation moves it to another code", "0", "UPDATE packing SET icode = 'K2'",
     "1 K2 0 - - I", "in stock"},
  };
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("LS0001.TXT"));
  write_slip_file(path, "A,K1\r\n");
  TestContext& t = shared();
  db::Connection watcher = shared().database.connect();
  db::Connection other = shared().database.connect();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    db().exec(QStringLiteral("DELETE FROM packing"));
    db().exec(QStringLiteral("INSERT INTO packing (company, icode, delrec, inout) VALUES (1, 'K1', %1, 'I')")
                .arg(QString::fromLatin1(c.delrec)));
    t.ui->prompts.clear();
    // Yes to the question, then the messages closed.
    for (int answer : {6, 6, 1})
      t.ui->answer(answer);
    // The other workstation holds the crate: this one's answer waits there before it is written.
    auto held = std::make_unique<db::Transaction>(other);
    other.exec(QStringLiteral("SELECT 1 FROM packing WHERE icode = 'K1' FOR UPDATE"));
    std::thread mine([&] { CHECK_PT_LOADING_SLIP(t.ctx, path, QDate(2024, 6, 20), written_on(t.ctx)); });
    EXPECT_TRUE(poll_until([&] { return waiting_locks(watcher) > 0; })) << "the answer did not wait for the crate";
    other.exec(QString::fromLatin1(c.meanwhile));
    held->commit();
    mine.join();
    EXPECT_EQ(crate_rows(db()), QStringList{QString::fromLatin1(c.after)});
    EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("Crate Barcode K1 changed meanwhile on another workstation (now %1): "
                                                       "left as it is.")
                                         .arg(QString::fromLatin1(c.now))))
      << t.ui->texts().join(u'|').toStdString();
    EXPECT_TRUE(t.ui->script_used_up());
  }
}

} // namespace
} // namespace bottling
