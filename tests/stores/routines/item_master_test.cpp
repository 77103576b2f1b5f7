// New item codes, colour variants, lookup entries on the fly, evaluation marks and the item label.
#include "stores_fixture.h"

#include "stores/item_label.h"
#include "db/advisory_locks.h"
#include "ledger/code_locks.h"
#include "stores/item_master.h"
#include "support/poll_until.h"
#include "support/test_paths.h"

#include "support/file_checks.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

using namespace stores;

using ItemMaster = StoresRoutines;

TEST_F(ItemMaster, NumbersCodesAfterTheFirstFiveLettersOfTheName)
{
  const QString first = NEXT_ITEM_CODE(conn(), QStringLiteral("Copper wire"));
  EXPECT_EQ(first, QStringLiteral("Coppe") + QString(15, u'0') + u'1');
  conn().exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ($1, 'Copper wire')"), {Value(first)});
  EXPECT_EQ(NEXT_ITEM_CODE(conn(), QStringLiteral("Copper pipe")), QStringLiteral("Coppe") + QString(15, u'0') + u'2');
  // A short name is padded; a percent sign in a name is a letter, not a pattern.
  EXPECT_EQ(NEXT_ITEM_CODE(conn(), QStringLiteral("PEN")), QStringLiteral("PEN  ") + QString(15, u'0') + u'1');
  conn().exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ('Coppe0000000000000050', 'x'), ('Co%pe0000000000000003', 'y')"));
  EXPECT_EQ(NEXT_ITEM_CODE(conn(), QStringLiteral("Co%per")), QStringLiteral("Co%pe") + QString(15, u'0') + u'4');
}

// Two workstations add an item under the letters of "CopperWire01", a code of another form, and
// "Coppe0000000000000001": each gets a serial no item has, the second waiting for the first's save.
TEST_F(ItemMaster, NumbersAfterTheSerialsOnlyAndNeverGivesACodeTwice)
{
  db::Connection setup = another_connection();
  const CommittedRows clean(setup, "DELETE FROM stname WHERE icode LIKE 'Coppe%'");
  setup.exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ('CopperWire01', 'Copper wire'), "
                            "('Coppe0000000000000001', 'Copper strip')"));
  QString codes[2];
  // Each saves its item with the rest of the item's data (which waits for the row held).
  const auto add_item = [&codes](AppContext& ctx, int w) {
    db::Connection& conn = ctx.CS_BRIMVALETTA;
    db::Transaction tx(conn);
    codes[w] = NEXT_ITEM_CODE(conn, QStringLiteral("Copper rod"));
    conn.exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ($1, 'Copper rod')"), {Value(codes[w])});
    conn.exec(QStringLiteral("SELECT 1 FROM stname WHERE icode = 'I1' FOR UPDATE"));
    tx.commit();
  };
  const auto errors = race("SELECT 1 FROM stname WHERE icode = 'I1' FOR UPDATE", add_item);
  EXPECT_TRUE(errors[0].isEmpty() && errors[1].isEmpty()) << errors[0].toStdString() << errors[1].toStdString();
  EXPECT_EQ(codes[0], QStringLiteral("Coppe0000000000000002"));
  EXPECT_EQ(codes[1], QStringLiteral("Coppe0000000000000003"));
}

TEST_F(ItemMaster, TakesCodesUnderALockTheTransactionHolds)
{
  NEXT_ITEM_CODE(conn(), QStringLiteral("Copper wire"));
  ENSURE_PARAMETER(conn(), QStringLiteral("COL"), QStringLiteral("RED"), QStringLiteral("RED"));
  // Until the caller's transaction ends, another workstation numbering the same prefix waits.
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()")),
            QStringLiteral("2"));
}

TEST_F(ItemMaster, SplitsAnItemIntoColourVariants)
{
  seed("INSERT INTO stname (icode, item, unit, purc_rate) VALUES ('PEN  0000000000000001', 'PEN', 'PCS', 12)");
  const QString red = SPLIT_ITEM_VARIANT(conn(), 1,
                                         {QStringLiteral("PEN  0000000000000001"), QStringLiteral("PEN"),
                                          QStringLiteral("RED"), QString(), 50});
  EXPECT_EQ(red, QStringLiteral("PEN  0000000000000002"));
  const QString blue = SPLIT_ITEM_VARIANT(conn(), 1,
                                          {QStringLiteral("PEN  0000000000000001"), QStringLiteral("PEN #(N/A)"),
                                           QStringLiteral("BLUE"), QString(), 50});
  EXPECT_EQ(blue, QStringLiteral("PEN  0000000000000003"));
  EXPECT_EQ(rows(QStringLiteral("SELECT icode, item, gname, color, unit, trim_scale(purc_rate)::text FROM stname "
                                "WHERE icode LIKE 'PEN%' ORDER BY icode")),
            (Rows{{"PEN  0000000000000001", "PEN #(N/A)", "PEN", "N/A", "PCS", "12"},
                  {"PEN  0000000000000002", "PEN #(RED)", "PEN", "RED", "PCS", "12"},
                  {"PEN  0000000000000003", "PEN #(BLUE)", "PEN", "BLUE", "PCS", "12"}}));
  EXPECT_EQ(rows(QStringLiteral("SELECT code::text, description, abvr, trim_scale(ecode)::text FROM parameter WHERE type = 'COL' "
                                "ORDER BY code")),
            (Rows{{"1", "RED", "RED", "1"}, {"2", "BLUE", "BLUE", "2"}}));
}

TEST_F(ItemMaster, MarksAnItemForEvaluationOnce)
{
  seed("UPDATE stname SET evaldate = '20240101' WHERE icode = 'I1'");
  MARK_ITEM_FOR_EVALUATION(ctx(), QStringLiteral("I1"), QStringLiteral("MAIN"));
  conn().exec(QStringLiteral("UPDATE steval_item SET echange = 0"));
  MARK_ITEM_FOR_EVALUATION(ctx(), QStringLiteral("I1"), QStringLiteral("MAIN"));
  EXPECT_EQ(rows(QStringLiteral("SELECT company::text, icode, ofac, edate::text, echange::text FROM steval_item")),
            (Rows{{"1", "I1", "MAIN", "2024-03-15 10:30:00", "1"}}));
  CLEAR_EVALUATION_DATE(conn(), QStringLiteral("I1"));
  EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(evaldate::text, 'empty') FROM stname WHERE icode = 'I1'")), QStringLiteral("empty"));
}

// A writer of rows naming an item shares the item's lock with the others and, once it holds it,
// finds the item still there: a merge that takes the item away while the writer waits for it
// leaves the writer nothing to write, and it says so.
TEST_F(ItemMaster, WritesNothingForAnItemMergedAwayWhileItWaited)
{
  struct Case {
    const char* label;
    std::function<void(AppContext&)> write;
    const char* rows_written;
  } const cases[] = {
    {"evaluation mark",
     [](AppContext& c) { MARK_ITEM_FOR_EVALUATION(c, QStringLiteral("GONE1"), QStringLiteral("MAIN")); },
     "SELECT count(*) FROM steval_item WHERE icode = 'GONE1'"},
    {"colour variant",
     [](AppContext& c) {
       SPLIT_ITEM_VARIANT(c.CS_BRIMVALETTA, 1,
                          {QStringLiteral("GONE1"), QStringLiteral("Gone item"), QStringLiteral("RED"), QString(), 50});
     },
     "SELECT count(*) FROM stname WHERE item LIKE 'Gone item%'"},
  };
  db::Connection merger = another_connection();
  db::Connection watcher = another_connection();
  const CommittedRows clean(merger, "DELETE FROM stname WHERE icode = 'GONE1'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    merger.exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ('GONE1', 'Gone item')"));
    // The merge holds the item alone and has deleted it; the writer is started meanwhile.
    std::optional<db::Transaction> merge(std::in_place, merger);
    db::lock_for_transaction(merger, db::item_lock(1, QStringLiteral("GONE1")));
    merger.exec(QStringLiteral("DELETE FROM stname WHERE icode = 'GONE1'"));
    std::atomic<bool> done = false;
    QString told;
    std::thread writer([&] {
      try {
        c.write(ctx());
      } catch (const CodeGone& e) {
        told = e.message();
      }
      done = true;
    });
    EXPECT_TRUE(poll_until([&] { return done || waiting_locks(watcher) > 0; }));
    merge->commit();
    merge.reset();
    writer.join();
    EXPECT_EQ(told,
              QStringLiteral("The item GONE1 is not in the list of items (another workstation may have merged it into "
                             "another): nothing was written."));
    EXPECT_EQ(text(QString::fromLatin1(c.rows_written)), QStringLiteral("0"));
  }
}

TEST(ItemLabel, WritesTheEpl2CommandsWithEveryTextQuoted)
{
  ItemLabel label{QStringLiteral("Brim & Co"), QStringLiteral("Copper \"wire\" \\ 2mm"), QStringLiteral("Annealed copper wire for windings"),
                  QStringLiteral("B-12"), QStringLiteral("CW001"), QStringLiteral("01/04/2024 \"a\""), QStringLiteral("B\"7"),
                  QDate(2025, 6, 30), 12.5, 2};
  QFile golden(source_path(QStringLiteral("tests/golden/stores/item_label.epl2")));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // Lines end in CR LF; the golden file is kept with plain line ends.
  EXPECT_EQ(item_label_epl2(label), QString::fromLatin1(golden.readAll()).replace(u'\n', QStringLiteral("\r\n")));
}

TEST(ItemLabel, LeavesTheBatchBlockOutWithoutABatch)
{
  ItemLabel label;
  label.barcode = QStringLiteral("CW001");
  label.labels = 1;
  const QString text = item_label_epl2(label);
  EXPECT_FALSE(text.contains(QStringLiteral("B37,361")));
  EXPECT_FALSE(text.contains(QStringLiteral("Exp.")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nP1\r\n\r\n")));
}

TEST_F(ItemMaster, PrintsALabelIntoTheUsersOwnFile)
{
  QTemporaryDir home;
  qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  seed("INSERT INTO stname (icode, item, barcode, bin) VALUES ('C1', 'Cable', 'CB1', 'R1'), ('N1', 'No code', NULL, NULL)");
  const QString path = PRINT_ITEM_LABEL(ctx(), {QStringLiteral("Cable"), 3, QStringLiteral("01/04/2024"), QString(), QDate(), 4});
  EXPECT_EQ(path, home.filePath(QStringLiteral("REPORTS/STBC-CLERK.TXT")));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("A798,332,2,3,1,1,N,\"Cable\"\r\n"));
  EXPECT_EQ(desktop().calls.size(), 1);
  // No barcode, or no label asked for: nothing is written.
  EXPECT_TRUE(PRINT_ITEM_LABEL(ctx(), {QStringLiteral("No code"), 3, {}, {}, {}, 1}).isEmpty());
  EXPECT_TRUE(PRINT_ITEM_LABEL(ctx(), {QStringLiteral("Cable"), 0, {}, {}, {}, 1}).isEmpty());
  EXPECT_EQ(desktop().calls.size(), 1);
  qunsetenv("BRIMVALETTA_HOME");
}

// On a full disk the label is not printed, the user is told why, and the label written before is
// kept whole.
TEST_F(ItemMaster, ALabelThatCannotBeWrittenIsToldAndNotPrinted)
{
  QTemporaryDir home;
  qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  seed("INSERT INTO stname (icode, item, barcode, bin) VALUES ('C1', 'Cable', 'CB1', 'R1')");
  const QString path = home.filePath(QStringLiteral("REPORTS/STBC-CLERK.TXT"));
  ASSERT_TRUE(write_open_file(path, "earlier label\r\n"));
  const qsizetype printed = desktop().calls.size();
  {
    FullDisk full;
    EXPECT_TRUE(PRINT_ITEM_LABEL(ctx(), {QStringLiteral("Cable"), 3, QStringLiteral("01/04/2024"), QString(), QDate(), 4}).isEmpty());
  }
  EXPECT_EQ(desktop().calls.size(), printed);
  ASSERT_FALSE(ui().texts().isEmpty());
  EXPECT_TRUE(ui().texts().last().startsWith(QStringLiteral("The file %1 could not be written: ").arg(path))) << ui().texts().last().toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("earlier label\r\n"));
  EXPECT_EQ(folder_entries(QFileInfo(path).absolutePath()), QStringList{QStringLiteral("STBC-CLERK.TXT")});
  qunsetenv("BRIMVALETTA_HOME");
}

} // namespace
