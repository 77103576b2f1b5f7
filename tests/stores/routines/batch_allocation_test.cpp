// The spreading of an issue over the receipts of every year of a store, and the availability
// checks, over the shared stores company.
#include "stores_fixture.h"

#include "stores/batch_allocation.h"
#include "support/poll_until.h"

#include <QScopeGuard>

#include <atomic>
#include <thread>

namespace {

using namespace stores;

// The older year's receipt has the higher row number: its table counts rows on its own.
const char* const kAcrossYears =
  "INSERT INTO scmain2023_2024 (rowpos, company, inout, ofac, icode, chdate, rcvd, rate) VALUES "
  "(5, 1, 'I', 'MAIN', 'I1', '20240301', 10, 2);"
  "INSERT INTO scmain2024_2025 (rowpos, company, inout, ofac, icode, chdate, rcvd, rate) VALUES "
  "(1, 1, 'I', 'MAIN', 'I1', '20240501', 20, 4)";
// What the receipts of both years have consumed, oldest first.
const char* const kIssued =
  "SELECT string_agg(trim_scale(COALESCE(issue, 0))::text, ',' ORDER BY chdate, rowpos) FROM "
  "(SELECT issue, chdate, rowpos FROM scmain2023_2024 UNION ALL SELECT issue, chdate, rowpos FROM scmain2024_2025) r";
// The same, as the table keeps it, scale and all.
const char* const kIssuedAsKept =
  "SELECT string_agg(COALESCE(issue, 0)::text, ',' ORDER BY chdate, rowpos) FROM "
  "(SELECT issue, chdate, rowpos FROM scmain2023_2024 UNION ALL SELECT issue, chdate, rowpos FROM scmain2024_2025) r";
// A receipt kept with decimals: 10.500 held, 1.50 of it issued.
const char* const kScaledReceipt =
  "INSERT INTO scmain2024_2025 (rowpos, company, inout, ofac, icode, chdate, rcvd, foc, rate, issue) VALUES "
  "(1, 1, 'I', 'MAIN', 'I1', '20240501', 10.00, 0.500, 4, 1.50)";

struct AllocationCase {
  const char* label;
  const char* seed;
  double quantity;
  double document_number;
  int line;
  double rate;
  const char* issued;
  QList<AllocatedRow> allocation;
  const char* batch;
};

using BatchAllocation = StoresRoutines;

// The shares listed for the document, row by row.
void expect_allocation(const QList<AllocatedRow>& allocation, const QList<AllocatedRow>& expected)
{
  ASSERT_EQ(allocation.size(), expected.size());
  for (int i = 0; i < allocation.size(); ++i) {
    EXPECT_EQ(allocation[i].line, expected[i].line);
    EXPECT_EQ(allocation[i].table, expected[i].table);
    EXPECT_EQ(allocation[i].rowpos, expected[i].rowpos);
    EXPECT_DOUBLE_EQ(allocation[i].quantity, expected[i].quantity);
  }
}

// The lines of a document of item I1 of the main store, of the quantities given, with the line
// numbers given (0, marking the receipts, for the rest).
QList<DocumentLine> item_lines(const QList<double>& quantities, double document_number = 1, const QList<int>& numbers = {})
{
  QList<DocumentLine> lines;
  for (qsizetype i = 0; i < quantities.size(); ++i) {
    DocumentLine l;
    l.request = AllocationRequest{1, QStringLiteral("MAIN"), QStringLiteral("I1"), quantities[i], document_number, 7.5,
                                  numbers.value(i, 0)};
    lines << l;
  }
  return lines;
}

TEST_F(BatchAllocation, TakesTheOldestReceiptsFirstAcrossYears)
{
  // clang-format off
  const AllocationCase cases[] = {
    // (10 x 2 + 5 x 4) / 15
    {"used up, then part of the next", kAcrossYears, 15, 1, 0, 2.6667, "10,5", {}, ""},
    {"listed for the document, nothing written", kAcrossYears, 15, 1, 2, 2.6667, "0,0",
     {{2, "SCMAIN2023_2024", 5, 10}, {2, "SCMAIN2024_2025", 1, 5}}, ""},
    {"more than the receipts: the rest at the last rate", kAcrossYears, 40, 1, 0, (20 + 80 + 10 * 4) / 40.0, "10,20", {}, ""},
    {"free goods lower the rate",
     "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, foc, rate) VALUES (1, 'I', 'MAIN', 'I1', '20240501', 100, 20, 12)",
     10, 1, 0, 10, "10", {}, ""},
    {"no receipt: the default rate", "", 10, 1, 0, 7.5, "<null>", {}, ""},
    {"goods given back take only open rows",
     "INSERT INTO scmain2024_2025 (rowpos, company, inout, ofac, icode, chdate, rcvd, rate, issue) VALUES (1, 1, 'I', 'MAIN', 'I1', '20240501', 10, 4, 10)",
     -5, 100000, 0, 7.5, "10", {}, ""},
    {"goods given back on a later document take used-up rows too",
     "INSERT INTO scmain2024_2025 (rowpos, company, inout, ofac, icode, chdate, rcvd, rate, issue) VALUES (1, 1, 'I', 'MAIN', 'I1', '20240501', 10, 4, 10)",
     -5, 200000, 0, 4, "5", {}, ""},
    // (5 x 2 + 5 x 3 + 2 x 4) / 12: by day, whatever store code (or none) the rows carry
    {"rows of several store codes and none in day order",
     "INSERT INTO scmain2024_2025 (rowpos, company, inout, ofac, icode, chdate, rcvd, rate) VALUES "
     "(1, 1, 'I', 'MAIN', 'I1', '20240503', 5, 4), (2, 1, 'I', NULL, 'I1', '20240501', 5, 2), "
     "(3, 1, 'I', 'ANNEX', 'I1', '20240502', 5, 3)",
     12, 1, 0, 2.75, "5,5,2", {}, ""},
    // More rows than a first read brings, over codes, a blank one and none, a day two rows share
    // (the lower row first) and a row without a day (last): the ten oldest by day used up, half
    // of the eleventh.
    {"beyond the first rows, every code in day order",
     "INSERT INTO scmain2024_2025 (rowpos, company, inout, ofac, icode, chdate, rcvd, rate) VALUES "
     "(1, 1, 'I', 'MAIN', 'I1', '20240510', 1, 4), (2, 1, 'I', NULL, 'I1', '20240502', 1, 4), "
     "(3, 1, 'I', '', 'I1', '20240509', 1, 4), (4, 1, 'I', 'ANNEX', 'I1', '20240501', 1, 4), "
     "(5, 1, 'I', 'MAIN', 'I1', '20240505', 1, 4), (6, 1, 'I', NULL, 'I1', '20240505', 1, 4), "
     "(7, 1, 'I', '', 'I1', '20240503', 1, 4), (8, 1, 'I', 'ANNEX', 'I1', '20240508', 1, 4), "
     "(9, 1, 'I', 'MAIN', 'I1', '20240504', 1, 4), (10, 1, 'I', NULL, 'I1', '20240507', 1, 4), "
     "(11, 1, 'I', 'ANNEX', 'I1', NULL, 1, 4), (12, 1, 'I', '', 'I1', '20240506', 1, 4)",
     10.5, 1, 0, 4, "1,1,1,1,1,1,1,1,1,1,0.5,0", {}, ""},
    {"the batch of the first receipt with one",
     "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, batch) VALUES "
     "(1, 'I', 'MAIN', 'B1', '20240501', 5, 4, NULL), (1, 'I', 'MAIN', 'B1', '20240502', 5, 4, 'BT7')",
     10, 1, 0, 4, "5,5", {}, "BT7"},
  };
  // clang-format on
  for (const AllocationCase& c : cases) {
    SCOPED_TRACE(c.label);
    conn().exec(QStringLiteral("SAVEPOINT allocation_case"));
    seed(c.seed);
    AllocationRequest request;
    request.company = 1;
    request.store = QStringLiteral("MAIN");
    request.item = QString::fromLatin1(*c.batch ? "B1" : "I1");
    request.quantity = c.quantity;
    request.document_number = c.document_number;
    request.default_rate = 7.5;
    request.line = c.line;
    QList<AllocatedRow> allocation;
    QString batch;
    QDate expiry;
    EXPECT_NEAR(ALLOCATE_ISSUE_BATCHES(ctx(), request, allocation, batch, expiry), c.rate, 1e-9);
    EXPECT_EQ(text(QString::fromLatin1(kIssued)), QString::fromLatin1(c.issued));
    expect_allocation(allocation, c.allocation);
    EXPECT_EQ(batch, QString::fromLatin1(c.batch));
    if (*c.batch) {
      EXPECT_EQ(expiry, QDate(2025, 4, 1));
    }
    conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT allocation_case"));
  }
}

// A document's lines of one item: the second takes what the first left, and the listed third
// line writes nothing.
TEST_F(BatchAllocation, AllocatesADocumentsLinesInTurn)
{
  conn().exec(QStringLiteral("SAVEPOINT allocation_case"));
  seed(kAcrossYears);
  QList<DocumentLine> lines = item_lines({8, 4, 3}, 1, {0, 0, 3});
  QList<AllocatedRow> allocation;
  const QList<double> rates = allocate_document_batches(ctx(), lines, allocation);
  // 8 of the older receipt at 2; its last 2 at 2 and 2 of the newer at 4; the listed line from
  // the newer's rest.
  ASSERT_EQ(rates.size(), 3);
  EXPECT_NEAR(rates[0], 2, 1e-9);
  EXPECT_NEAR(rates[1], 3, 1e-9);
  EXPECT_NEAR(rates[2], 4, 1e-9);
  EXPECT_EQ(text(QString::fromLatin1(kIssued)), QStringLiteral("10,2"));
  ASSERT_EQ(allocation.size(), 1);
  EXPECT_EQ(allocation[0].table, QStringLiteral("SCMAIN2024_2025"));
  EXPECT_DOUBLE_EQ(allocation[0].quantity, 3);
  conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT allocation_case"));
}

// Lines listed for the document to apply later take, like marking lines, only what the lines
// before them left: applied together, they give no receipt more than it holds.
TEST_F(BatchAllocation, ListsALineOnlyWhatTheLinesBeforeItLeft)
{
  conn().exec(QStringLiteral("SAVEPOINT allocation_case"));
  seed(kAcrossYears);
  QList<DocumentLine> lines = item_lines({8, 4}, 1, {1, 2});
  QList<AllocatedRow> allocation;
  const QList<double> rates = allocate_document_batches(ctx(), lines, allocation);
  // 8 of the older receipt at 2; its last 2 at 2 and 2 of the newer at 4.
  ASSERT_EQ(rates.size(), 2);
  EXPECT_NEAR(rates[0], 2, 1e-9);
  EXPECT_NEAR(rates[1], 3, 1e-9);
  const QList<AllocatedRow> expected{
    {1, QStringLiteral("SCMAIN2023_2024"), 5, 8}, {2, QStringLiteral("SCMAIN2023_2024"), 5, 2}, {2, QStringLiteral("SCMAIN2024_2025"), 1, 2}};
  expect_allocation(allocation, expected);
  EXPECT_EQ(text(QString::fromLatin1(kIssued)), QStringLiteral("0,0"));
  conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT allocation_case"));
}

// Several lines taking from one receipt row: their shares add up, and a line that uses the row
// up sets it to what it holds, whatever the lines before it took; a later line giving goods back
// on a used-up row (allowed on such a document) takes its share from there. ISSUE is left as
// adding each line's share in turn leaves it, to the last decimal and its scale.
TEST_F(BatchAllocation, MarksARowTheLinesOfADocumentShare)
{
  struct Case {
    const char* label;
    const char* seed;
    QList<double> quantities;
    double document_number;
    const char* issued;
  };
  // clang-format off
  const Case cases[] = {
    {"two parts of the older receipt", kAcrossYears, {0.1, 0.2}, 1, "0.3,0"},
    {"a part, then the rest and some of the newer", kAcrossYears, {3, 9}, 1, "10,2"},
    {"used up, then part given back", kAcrossYears, {12, -4}, 200000, "6,2"},
    {"parts added to a decimal issue", kScaledReceipt, {0.1, 0.25}, 1, "1.85"},
    {"given back, then used up", kScaledReceipt, {-0.5, 10}, 1, "10.500"},
    {"used up with decimals, then part given back", kScaledReceipt, {9.5, -0.5}, 200000, "10.000"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    conn().exec(QStringLiteral("SAVEPOINT allocation_case"));
    seed(c.seed);
    QList<DocumentLine> lines = item_lines(c.quantities, c.document_number);
    QList<AllocatedRow> allocation;
    allocate_document_batches(ctx(), lines, allocation);
    EXPECT_EQ(text(QString::fromLatin1(kIssuedAsKept)), QString::fromLatin1(c.issued));
    conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT allocation_case"));
  }
}

// A failure on a later line leaves the receipts the earlier lines had marked as they were.
TEST_F(BatchAllocation, LeavesEveryReceiptAsItWasWhenADocumentFails)
{
  conn().exec(QStringLiteral("SAVEPOINT allocation_case"));
  seed(kAcrossYears);
  QList<DocumentLine> lines = item_lines({8, 4});
  // The marks of both lines go together, one statement a year's table; the newer table's, the
  // last, fails.
  int marks = 0;
  conn().set_fault_hook([&marks](const QString& sql) {
    if (sql.startsWith(QLatin1String("UPDATE")) && ++marks == 2)
      throw db::Error(QStringLiteral("57014"), QStringLiteral("cancelled"), sql);
  });
  QList<AllocatedRow> allocation;
  EXPECT_THROW(allocate_document_batches(ctx(), lines, allocation), db::Error);
  conn().set_fault_hook({});
  EXPECT_EQ(marks, 2);
  EXPECT_EQ(text(QString::fromLatin1(kIssued)), QStringLiteral("0,0"));
  conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT allocation_case"));
}

// A document of one marking line of the depot's item L1, allocated on the workstation's connection.
double allocate_depot_item(AppContext& ctx, double quantity)
{
  QList<DocumentLine> lines{{AllocationRequest{1, QStringLiteral("DEPO"), QStringLiteral("L1"), quantity, 1, 7.5, 0}, {}, {}}};
  QList<AllocatedRow> allocation;
  return allocate_document_batches(ctx, lines, allocation).front();
}

// Two workstations issue the same item at once. The second, started while the first has allocated
// but not yet committed, waits, and then takes only what the first's marks left: no receipt is
// issued twice, and none more than it holds.
TEST_F(BatchAllocation, AnIssueWaitsForTheMarksOfAnotherDocumentOfTheItem)
{
  // Receipts both workstations see (committed, so taken away again however the case ends).
  db::Connection setup = another_connection();
  setup.exec_script(QStringLiteral(
    "INSERT INTO scdepo2023_2024 (rowpos, company, inout, ofac, icode, chdate, rcvd, rate) VALUES (1, 1, 'I', 'DEPO', 'L1', '20240301', 10, 2);"
    "INSERT INTO scdepo2024_2025 (rowpos, company, inout, ofac, icode, chdate, rcvd, rate) VALUES (1, 1, 'I', 'DEPO', 'L1', '20240501', 20, 4)"));
  const auto remove_receipts = qScopeGuard([&setup] {
    try {
      setup.exec_script(QStringLiteral("DELETE FROM scdepo2023_2024 WHERE icode = 'L1'; DELETE FROM scdepo2024_2025 WHERE icode = 'L1'"));
    } catch (const db::Error& e) {
      ADD_FAILURE() << e.message().toStdString();
    }
  });
  TestContext mine;
  TestContext theirs;
  mine.ctx.CS_BRIMVALETTA = another_connection();
  theirs.ctx.CS_BRIMVALETTA = another_connection();
  const int their_pid = theirs.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt();

  // All 10 of the older receipt at 2 and 5 of the newer at 4, not yet committed.
  mine.ctx.CS_BRIMVALETTA.exec(QStringLiteral("BEGIN"));
  EXPECT_NEAR(allocate_depot_item(mine.ctx, 15), 2.6667, 1e-9);

  std::atomic<bool> done{false};
  double their_rate = 0;
  QString their_error;
  std::thread second([&] {
    try {
      their_rate = allocate_depot_item(theirs.ctx, 12);
    } catch (const db::Error& e) {
      their_error = e.message();
    }
    done = true;
  });
  const bool waiting = poll_until([&] {
    return done || setup.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = $1 AND NOT granted"), {Value(their_pid)})
                       .text(0, 0) != QLatin1String("0");
  });
  EXPECT_TRUE(waiting);
  EXPECT_FALSE(done) << "the second document did not wait for the first";
  mine.ctx.CS_BRIMVALETTA.exec(QStringLiteral("COMMIT"));
  second.join();

  EXPECT_TRUE(their_error.isEmpty()) << their_error.toStdString();
  // The 12 all from the newer receipt's 15 left, at 4.
  EXPECT_NEAR(their_rate, 4, 1e-9);
  EXPECT_EQ(setup
              .exec(QStringLiteral("SELECT string_agg(trim_scale(issue)::text || '/' || trim_scale(rcvd)::text, ',' ORDER BY chdate) FROM "
                                   "(SELECT issue, rcvd, chdate FROM scdepo2023_2024 WHERE icode = 'L1' UNION ALL "
                                   "SELECT issue, rcvd, chdate FROM scdepo2024_2025 WHERE icode = 'L1') r"))
              .text(0, 0),
            QStringLiteral("10/10,17/20"));
}

// The bottling documents' stores of the daily view have no tables of their own: their stock is
// asked of the view, opening stock and bottling documents together.
TEST_F(BatchAllocation, AsksTheViewForAStoreWithoutTables)
{
  seed("INSERT INTO stname (icode, item, unit) VALUES ('P1', 'Cola 300', 'CS');"
       "INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, rcvdval, opbal) VALUES (1, 'BOTTLE-Filled', 'P1', '20240401', 10, 100, 1);"
       "INSERT INTO bottle (company, type, id, edt, fill_empty, complete, bottle, pack) VALUES (1, 'Filled', 'P1', '20240501', '1', 5, 0, 24)");
  AvailabilityCheck check;
  check.store = QStringLiteral("BOTTLE-Filled");
  check.item = QStringLiteral("P1");
  check.item_name = QStringLiteral("Cola 300");
  check.date = QDate(2024, 12, 31);
  check.required = 15;
  EXPECT_TRUE(CHECK_STOCK_AVAILABLE(ctx(), check));
  check.required = 16;
  EXPECT_FALSE(CHECK_STOCK_AVAILABLE(ctx(), check));
  EXPECT_EQ(ui().texts().last(), QStringLiteral("Sorry!\r\nCola 300\r\nInsufficient,\r\nRequired : 16,\r\nQuantity at hand : 15"));
}

struct AvailabilityCase {
  const char* label;
  bool batch_mode;
  double required;
  double add_back;
  bool available;
  const char* message;
};

TEST_F(BatchAllocation, ChecksTheStockAtHand)
{
  seed("INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, batch, expiry) VALUES "
       "(1, 'I', 'MAIN', 'B1', '20240501', 6.0004, 4, 'BT1', '20250630');"
       "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate) VALUES (1, 'I', 'MAIN', 'I1', '20240501', 150, 4)");
  // clang-format off
  const AvailabilityCase cases[] = {
    {"a batch balance rounded to three decimals", true, 10, 4, true, ""},
    {"more than the batch holds", true, 11, 4, false,
     "Sorry!\r\nBatch Item\r\nInsufficient,\r\nRequired : 11,\r\nQuantity in batch : 6.0004"},
    {"nothing required", false, 0, 0, true, ""},
    {"covered with what the document holds", false, 155, 5, true, ""},
    {"more than at hand", false, 200, 5, false, "Sorry!\r\nItem One\r\nInsufficient,\r\nRequired : 200,\r\nQuantity at hand : 155"},
  };
  // clang-format on
  for (const AvailabilityCase& c : cases) {
    SCOPED_TRACE(c.label);
    ui().prompts.clear();
    AvailabilityCheck check;
    check.store = QStringLiteral("MAIN");
    check.item = QString::fromLatin1(c.batch_mode ? "B1" : "I1");
    check.item_name = QString::fromLatin1(c.batch_mode ? "Batch Item" : "Item One");
    check.date = QDate(2024, 12, 31);
    check.required = c.required;
    check.add_back = c.add_back;
    check.batch_mode = c.batch_mode;
    check.batch = c.batch_mode ? QStringLiteral("BT1") : QString();
    EXPECT_EQ(CHECK_STOCK_AVAILABLE(ctx(), check), c.available);
    EXPECT_EQ(ui().texts().isEmpty() ? QString() : ui().texts().last(), QString::fromLatin1(c.message));
  }
  // Both modes were asked of the store's own tables, on plans kept for any values, and no view over
  // every store's tables was asked.
  EXPECT_EQ(text(QStringLiteral("SELECT string_agg(kind, ',' ORDER BY kind) FROM (SELECT CASE WHEN statement LIKE 'SELECT b.batch%' "
                                "THEN 'batches' ELSE 'stock' END AS kind FROM pg_prepared_statements "
                                "WHERE statement LIKE '%FROM st_day_opbal o WHERE%' AND statement ~ '\\mscmain2024_2025\\M' "
                                "AND statement !~ '\\m(st_day|st_day_batch|scdepo\\w*)\\M' AND generic_plans > 0) q")),
            QStringLiteral("batches,stock"));
}

} // namespace
