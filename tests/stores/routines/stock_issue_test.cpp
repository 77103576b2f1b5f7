// The valuation of an issue by each method, and what it marks as consumed on the receipts and the
// opening stock, over the shared stores company (item I1 in bulk, B1 by batch, store MAIN).
#include "stores_fixture.h"

#include "stores/stock_issue.h"

namespace {

using namespace stores;

// Receipt rows of store MAIN; ISSUE is what earlier issues consumed.
const char* const kTwoReceipts =
  "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, issue) VALUES "
  "(1, 'I', 'MAIN', 'I1', '20240501', 100, 10, 30), (1, 'I', 'MAIN', 'I1', '20240601', 50, 20, NULL)";
// An ISSUE of NULL counts as nothing consumed yet. Last in first out takes 60 as 50 at 20 and 10
// at 10, so 1100 / 60 = 18.33, while the weighted average is 2000 / 150 = 13.33. Both rates are
// expected rounded to two places.
const char* const kNeverIssued =
  "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, issue) VALUES "
  "(1, 'I', 'MAIN', 'I1', '20240501', 100, 10, NULL), (1, 'I', 'MAIN', 'I1', '20240601', 50, 20, NULL)";
// Opening stock 100 at 1000, of which issues of the year have taken 90.
const char* const kOpeningLeft10 =
  "INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, rcvdval, opbal) VALUES (1, 'MAIN', 'I1', '20230401', 100, 1000, 1);"
  "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd) VALUES (1, 'O', 'MAIN', 'I1', '20240420', 90)";
// By last in first out an issue of 15 takes the receipt's 10 at 20 first, then 5 of the opening
// stock at 1000 / 100 = 10, so the rate is 250 / 15 = 16.67.
const char* const kOpeningAndReceipt =
  "INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, rcvdval, opbal) VALUES (1, 'MAIN', 'I1', '20230401', 100, 1000, 1);"
  "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate) VALUES (1, 'I', 'MAIN', 'I1', '20240501', 10, 20)";
// The rates 10 (1000 / 100), 20 and 30 average to 20 when each counts once. Weighted by quantity
// they would give 1500 / 120 = 12.5, so the expected 20 tells the two averages apart.
const char* const kOpenRates =
  "INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, rcvdval, opbal) VALUES (1, 'MAIN', 'I1', '20230401', 100, 1000, 1);"
  "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate) VALUES "
  "(1, 'I', 'MAIN', 'I1', '20240501', 10, 20), (1, 'I', 'MAIN', 'I1', '20240601', 10, 30)";
// 10 free with the 100 bought; the 20 consumed so far took the free ones first.
const char* const kFreeConsumed =
  "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, foc, rate, issue) VALUES "
  "(1, 'I', 'MAIN', 'I1', '20240501', 100, 10, 10, 20)";
// The 50 units count as stock, but no receipt of 2024_2025 is there to price them from. An issue
// of 20 is therefore refused with a message of its own, not the one for too little at hand.
const char* const kLastYearOnly =
  "INSERT INTO scmain2023_2024 (company, inout, ofac, icode, chdate, rcvd, rate) VALUES (1, 'I', 'MAIN', 'I1', '20240101', 50, 10)";
// One batch lies in two year tables at different rates, so the rate shows which receipt was used.
// 15 fits in last year's 20 and costs 5; 25 fits in neither receipt, and the two are not added up
// to 30 to cover it.
const char* const kBatchReceipts =
  "INSERT INTO scmain2023_2024 (company, inout, ofac, icode, chdate, rcvd, rate, batch, expiry) VALUES "
  "(1, 'I', 'MAIN', 'B1', '20240101', 20, 5, 'BT1', '20250630');"
  "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, batch, expiry) VALUES "
  "(1, 'I', 'MAIN', 'B1', '20240501', 10, 8, 'BT1', '20250630')";
// The opening row and a receipt of 5 at 8 share one batch. First in first out marks 3 on the
// opening row. Last in first out takes 3 from the receipt at 8, but 8 is more than the receipt's
// 5, so the whole quantity goes to the opening row instead of being split.
const char* const kOpeningBatch =
  "INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, rcvdval, opbal, batch) VALUES "
  "(1, 'MAIN', 'B1', '20230401', 100, 1000, 1, 'Op.Bal');"
  "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, batch) VALUES "
  "(1, 'I', 'MAIN', 'B1', '20240501', 5, 8, 'Op.Bal')";

// Lists the consumed quantities in date order, with NULL shown as 0. Without any receipt in the
// year string_agg yields NULL, which the cases expect as "<null>".
const char* const kReceiptIssues =
  "SELECT string_agg(trim_scale(COALESCE(issue, 0))::text, ',' ORDER BY chdate) FROM scmain2024_2025 WHERE inout = 'I'";
// The sum is wrapped in COALESCE, so a table without opening rows reads 0 as well.
const char* const kOpeningIssue = "SELECT trim_scale(COALESCE(sum(issue), 0))::text FROM st_day_opbal";

// One row of the valuation table: the stock to start from, the issue to value, and the result,
// marks and message it must leave.
struct IssueCase {
  const char* label;
  const char* seed;
  int method;
  const char* item;
  double quantity;
  // Empty for an item issued in bulk; otherwise the issue is limited to this batch.
  const char* batch;
  // True does not mean that the rate was changed: with no valuation, or when the opening batch
  // supplies the goods, the issue is accepted and the caller's rate stays.
  bool valued;
  double rate;            // 99 is the rate the caller passed in
  // Mostly one of the two queries above; the case covered by last year's batch receipt reads that
  // year's table instead, because the mark is written there.
  const char* check;      // a query of one value
  const char* expected;
  const char* message;    // the last message shown, or "" for none
};

// clang-format off
const IssueCase kIssueCases[] = {
  {"first in first out from the opening stock left", kOpeningLeft10, kFifo, "I1", 4, "", true, 10, kOpeningIssue, "0", ""},
  {"first in first out goes on to the next open receipt", kTwoReceipts, kFifo, "I1", 80, "", true, 11.25, kReceiptIssues,
   "100,10", ""},
  {"first in first out pays for paid units only once the free ones are gone", kFreeConsumed, kFifo, "I1", 5, "", true, 10,
   kReceiptIssues, "25", ""},
  {"last in first out values receipts never issued, newest first", kNeverIssued, kLifo, "I1", 60, "", true, 18.33,
   kReceiptIssues, "10,50", ""},
  {"last in first out takes the opening stock last", kOpeningAndReceipt, kLifo, "I1", 15, "", true, 16.67, kReceiptIssues,
   "10", ""},
  {"stock of earlier years only is reported, not priced", kLastYearOnly, kFifo, "I1", 20, "", false, 99, kReceiptIssues,
   "<null>", "Sorry!\r\nItem One\r\nInsufficient,\r\nRequired : 20,\r\nNot valued from this year's receipts : 20"},
  {"more than the stock at hand", kTwoReceipts, kFifo, "I1", 500, "", false, 99, kReceiptIssues, "30,0",
   "Sorry!\r\nItem One\r\nInsufficient,\r\nRequired : 500,\r\nQuantity at hand : 150"},
  {"an item without stock", "", kFifo, "I1", 5, "", false, 99, kReceiptIssues, "<null>",
   "Sorry!\r\nItem One\r\nInsufficient,\r\nRequired : 5,\r\nQuantity at hand : 0"},
  {"average counts the opening rate as one more rate", kOpenRates, kAverage, "I1", 5, "", true, 20, kReceiptIssues, "0,0", ""},
  {"weighted average of the value at hand", kNeverIssued, kWeightedAverage, "I1", 5, "", true, 13.33, kReceiptIssues, "0,0", ""},
  {"no valuation keeps the rate", kNeverIssued, kNoValuation, "I1", 5, "", true, 99, kReceiptIssues, "0,0", ""},
  {"a batch is taken from a receipt of any year that covers it", kBatchReceipts, kFifo, "B1", 15, "BT1", true, 5,
   "SELECT trim_scale(issue)::text FROM scmain2023_2024", "15", ""},
  {"a batch no receipt covers", kBatchReceipts, kFifo, "B1", 25, "BT1", false, 99, kReceiptIssues, "0",
   "Sorry!\r\nBatch Item\r\nInsufficient,\r\nRequired : 25,\r\nBatch Balance : 20"},
  {"opening batch: the opening stock first", kOpeningBatch, kFifo, "B1", 3, "Op.Bal", true, 99, kOpeningIssue, "3", ""},
  {"opening batch by last in first out: its receipts first", kOpeningBatch, kLifo, "B1", 3, "Op.Bal", true, 8, kOpeningIssue,
   "0", ""},
  {"opening batch by last in first out: the opening stock when no receipt covers", kOpeningBatch, kLifo, "B1", 8, "Op.Bal",
   true, 99, kOpeningIssue, "8", ""},
};
// clang-format on

using StockIssue = StoresRoutines;

// The runs of the question of MAIN's stock on its plan for any values, and on plans for theirs.
const char* const kStoreQuestionPlans =
  "SELECT COALESCE(sum(generic_plans), 0) || ' kept, ' || COALESCE(sum(custom_plans), 0) || ' for their values' "
  "FROM pg_prepared_statements WHERE statement LIKE '%FROM st_day_opbal o %'";

// All cases share one transaction, each between a savepoint and its rollback, so every case sees
// just its own seed. The plan counts at the end rely on value_stock_issue being called once per
// case; a second call in the loop would break them.
TEST_F(StockIssue, ValuesByMethodAndMarksWhatItConsumed)
{
  // The plan counters belong to the database session, so runs made before this test must be
  // subtracted. The query answers "N kept, M for their values", and the first word is N.
  const long long plans_before = text(QString::fromLatin1(kStoreQuestionPlans)).section(u' ', 0, 0).toLongLong();
  for (const IssueCase& c : kIssueCases) {
    SCOPED_TRACE(c.label);
    conn().exec(QStringLiteral("SAVEPOINT issue_case"));
    // Rolling back to the savepoint does not touch the recorded prompts, so a message of the
    // previous case would otherwise be taken for this one's.
    ui().prompts.clear();
    seed(c.seed);
    IssueLine line;
    line.kind = QStringLiteral("O");
    line.store = QStringLiteral("MAIN");
    line.item = QString::fromLatin1(c.item);
    // The name is supplied by the caller and appears in the shortage message, so it has to match
    // the expected texts.
    line.item_name = line.item == QStringLiteral("I1") ? QStringLiteral("Item One") : QStringLiteral("Batch Item");
    line.date = QDate(2024, 12, 31);
    line.quantity = c.quantity;
    line.year_table = QStringLiteral("SCMAIN2024_2025");
    line.batch = QString::fromLatin1(c.batch);
    // The seeded opening batch has no expiry, while BT1 expires on this day in both years'
    // receipts.
    if (!line.batch.isEmpty() && line.batch != QStringLiteral("Op.Bal"))
      line.expiry = QDate(2025, 6, 30);
    double rate = 99;
    // The rate goes in as 99 and is changed in place, so a refused issue can be checked for
    // leaving it alone.
    EXPECT_EQ(value_stock_issue(ctx(), c.method, line, rate), c.valued);
    EXPECT_NEAR(rate, c.rate, 1e-9);
    EXPECT_EQ(text(QString::fromLatin1(c.check)), QString::fromLatin1(c.expected));
    EXPECT_EQ(ui().texts().isEmpty() ? QString() : ui().texts().last(), QString::fromUtf8(c.message));
    // This undoes both the seed and the marks. Prepared statements are not transactional in
    // PostgreSQL, so their run counts survive for the checks after the loop.
    conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT issue_case"));
  }
  // The store's stock, asked for every line, was asked of its own tables alone, by one question
  // planned once for any item and day.
  EXPECT_EQ(text(QString::fromLatin1(kStoreQuestionPlans)), QStringLiteral("%1 kept, 0 for their values").arg(plans_before + std::size(kIssueCases)));
  // An underscore is a word character in these patterns, so st_day matches the view of that name
  // but not st_day_opbal, which the stock question does read.
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE statement ~ '\\mscmain2024_2025\\M' "
                 "AND statement ~ '\\m(st_day|scdepo\\w*)\\M'")),
            QStringLiteral("0"));
}

// A receipt line, and then an issue of 0, are turned down silently: no message, the rate still 7
// and the receipts' marks still 30 and 0.
TEST_F(StockIssue, OnlyAnIssueOfAQuantityIsValued)
{
  seed(kTwoReceipts);
  IssueLine line;
  line.store = QStringLiteral("MAIN");
  line.item = QStringLiteral("I1");
  line.date = QDate(2024, 12, 31);
  line.year_table = QStringLiteral("SCMAIN2024_2025");
  double rate = 7;
  line.kind = QStringLiteral("I");
  line.quantity = 5;
  EXPECT_FALSE(value_stock_issue(ctx(), kFifo, line, rate));
  line.kind = QStringLiteral("O");
  line.quantity = 0;
  EXPECT_FALSE(value_stock_issue(ctx(), kFifo, line, rate));
  EXPECT_EQ(rate, 7);
  EXPECT_TRUE(ui().prompts.isEmpty());
  EXPECT_EQ(text(QString::fromLatin1(kReceiptIssues)), QStringLiteral("30,0"));
}

// Two workstations issue one item at once. The first has checked the stock and read the receipts
// and waits to write its marks on a row another connection holds; the second, started then, waits
// for the first and values its issue from what the first left, so that no goods are issued twice.
struct RaceCase {
  const char* label;
  const char* seed;     // committed, on the depot's item R1 (or RB, kept by batch)
  // It must be a row the first workstation updates but reads without locking; otherwise it would
  // stop before its reads and the case would not show the overlap.
  const char* held;     // the row the first workstation writes after its reads, held meanwhile
  const char* item;
  const char* batch;
  double first;         // the quantities issued, first in first out
  double second;
  double first_rate;
  // In the first case the second workstation finds 20 left at 10 and takes 60 more at 20, so 1400
  // / 80 = 17.5. Valued from the receipts as they stood before the first issue, it would be 10
  // again.
  double second_rate;
  // For the opening batch both rates stay 99, so the marks alone show that neither issue was lost:
  // 3 + 5 = 8, worth 10 each.
  const char* marks;    // a query of what the receipts (or the opening stock) hold as issued
  const char* expected;
};

// clang-format off
const RaceCase kRaceCases[] = {
  {"two issues take turns over the receipts",
   "INSERT INTO scdepo2024_2025 (rowpos, company, inout, ofac, icode, chdate, rcvd, rate) VALUES "
   "(1, 1, 'I', 'DEPO', 'R1', '20240501', 100, 10), (2, 1, 'I', 'DEPO', 'R1', '20240601', 100, 20)",
   "SELECT 1 FROM scdepo2024_2025 WHERE rowpos = 1 FOR UPDATE", "R1", "", 80, 80, 10, 17.5,
   "SELECT string_agg(trim_scale(COALESCE(issue, 0))::text, ',' ORDER BY rowpos) FROM scdepo2024_2025", "100,60"},
  {"two issues of the opening batch both count",
   "INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, rcvdval, opbal, batch) VALUES "
   "(1, 'DEPO', 'RB', '20230401', 100, 1000, 1, 'Op.Bal')",
   "SELECT 1 FROM st_day_opbal WHERE icode = 'RB' FOR UPDATE", "RB", "Op.Bal", 3, 5, 99, 99,
   "SELECT trim_scale(issue)::text || ' worth ' || trim_scale(issueval)::text FROM st_day_opbal WHERE icode = 'RB'", "8 worth 80"},
};
// clang-format on

TEST_F(StockIssue, ASecondIssueOfTheItemWaitsForTheFirstAndTakesWhatItLeft)
{
  // The rows must be committed for the other connections to see them, so they are written here and
  // not in the fixture's own transaction.
  db::Connection setup = another_connection();
  setup.exec_script(QStringLiteral("INSERT INTO stname (icode, item, unit, batchissue) VALUES ('R1', 'Rod', 'PCS', 0), "
                                   "('RB', 'Rod by batch', 'PCS', 1)"));
  // No rollback removes committed rows. Being declared after the connection, this object is
  // destroyed before it, while the connection is still open.
  const CommittedRows remove(setup, "DELETE FROM scdepo2024_2025 WHERE icode IN ('R1', 'RB'); "
                                    "DELETE FROM st_day_opbal WHERE icode IN ('R1', 'RB'); DELETE FROM stname WHERE icode IN ('R1', 'RB')");
  for (const RaceCase& c : kRaceCases) {
    SCOPED_TRACE(c.label);
    setup.exec_script(QString::fromLatin1(c.seed));
    // Each workstation writes its own element: index 0 is the one that goes first, index 1 the one
    // that waits.
    double rates[2] = {99, 99};
    const auto issue = [&](AppContext& ctx, int w) {
      IssueLine line;
      line.kind = QStringLiteral("O");
      line.store = QStringLiteral("DEPO");
      line.item = QString::fromLatin1(c.item);
      line.item_name = line.item;
      line.date = QDate(2024, 12, 31);
      line.quantity = w == 0 ? c.first : c.second;
      line.year_table = QStringLiteral("SCDEPO2024_2025");
      line.batch = QString::fromLatin1(c.batch);
      value_stock_issue(ctx, kFifo, line, rates[w]);
    };
    const auto errors = race(c.held, issue);
    EXPECT_TRUE(errors[0].isEmpty() && errors[1].isEmpty()) << errors[0].toStdString() << errors[1].toStdString();
    EXPECT_NEAR(rates[0], c.first_rate, 1e-9);
    EXPECT_NEAR(rates[1], c.second_rate, 1e-9);
    EXPECT_EQ(setup.exec(QString::fromLatin1(c.marks)).text(0, 0), QString::fromLatin1(c.expected));
  }
}

TEST_F(StockIssue, TheCompanyMethodIsFirstInFirstOutWhenEmpty)
{
  EXPECT_EQ(valuation_method(ctx()), kFifo);
}

// The company's row names the method an issue is valued by; none named is first in first out.
TEST_F(StockIssue, ByTheCompanysMethod)
{
  // The seed makes the methods distinguishable by rate and marks: 10 with the oldest receipt
  // marked, 20 with the newest marked, 13.33 for the weighted average, and 99 when the rate is
  // kept. A plain average would give 15.
  const struct {
    const char* method; // EVALU of the company row
    double rate;
    const char* marks;
  } cases[] = {{nullptr, 10, "5,0"}, {"5", 13.33, "0,0"}, {"4", 99, "0,0"}, {"3", 20, "0,5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method ? c.method : "none");
    conn().exec(QStringLiteral("SAVEPOINT method_case"));
    seed(kNeverIssued);
    conn().exec(QStringLiteral("UPDATE brimvaletta SET evalu = $1 WHERE company = 1"),
                {c.method ? Value(QString::fromLatin1(c.method)) : Value()});
    // Opened after the UPDATE, so that the context's company row carries the method of this case.
    ctx().RS_BRIMVALETTA = Recordset::open(conn(), QStringLiteral("SELECT * FROM brimvaletta WHERE company = 1"));
    IssueLine line;
    line.kind = QStringLiteral("O");
    line.store = QStringLiteral("MAIN");
    line.item = QStringLiteral("I1");
    line.item_name = QStringLiteral("Item One");
    line.date = QDate(2024, 12, 31);
    line.quantity = 5;
    line.year_table = QStringLiteral("SCMAIN2024_2025");
    double rate = 99;
    EXPECT_TRUE(VALUE_STOCK_ISSUE(ctx(), line, rate));
    EXPECT_NEAR(rate, c.rate, 1e-9);
    EXPECT_EQ(text(QString::fromLatin1(kReceiptIssues)), QString::fromLatin1(c.marks));
    // The savepoint restores the table but not this member of the context, so it is emptied by
    // hand.
    ctx().RS_BRIMVALETTA = Recordset();
    conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT method_case"));
  }
}

// With SHORTPCNT set, the shortage is 10 % of what is left after rejection: (100 - 10) * 0.9 = 81.
// Taken as a quantity it would give 80.
TEST(NetReceivedQty, TakesThePercentageShortageAfterRejection)
{
  StockRow row;
  row.rcvd = 100;
  row.reject = 10;
  row.shortpcnt = 1;
  row.shortage = 10;
  EXPECT_DOUBLE_EQ(NET_RECEIVED_QTY(row, false, false), 81);
  row.foc = 5;
  row.cfact = 2;
  // The first flag adds the free goods and the second converts by CFACT. Free goods join after the
  // shortage is taken: (81 + 5) * 2 = 172, and 81 * 2 = 162 without them.
  EXPECT_DOUBLE_EQ(NET_RECEIVED_QTY(row, true, true), 172);
  EXPECT_DOUBLE_EQ(NET_RECEIVED_QTY(row, false, true), 162);
}

struct RateCase {
  const char* label;
  LandedRateArgs args;
  double expected;
};

// A charge ending in a percent sign works on the rate; a plain amount is divided by the net
// quantity. In the case of amounts that is 10 + (20 + 5 - 10 + 30 + 40) / 10 = 18.5, the discount
// being subtracted.
TEST(LandedUnitRate, ChargesAsAmountsOrPercentages)
{
  const auto args = [](double rate, const char* excise, const char* cess, const char* discount, const char* tax,
                       const char* other, double net) {
    LandedRateArgs a;
    a.rate = rate;
    a.excise = QString::fromLatin1(excise);
    a.cess = QString::fromLatin1(cess);
    a.discount = QString::fromLatin1(discount);
    a.tax = QString::fromLatin1(tax);
    a.other = QString::fromLatin1(other);
    a.net_qty = net;
    return a;
  };
  LandedRateArgs converted = args(100, "", "", "", "", "", 10);
  converted.currency_rate = 2;
  converted.factor = 4;
  converted.overhead = 8;
  converted.extra_rate = 0.5;
  LandedRateArgs late = args(100, "", "", "", "", "", 10);
  late.voucher_date = QDate(2007, 10, 1);
  late.extra1 = 50;
  late.extra2 = 30;
  // Differs from the other in the voucher date alone, one day earlier, so the pair covers both
  // sides of the cut-over.
  LandedRateArgs early = late;
  early.voucher_date = QDate(2007, 9, 30);
  // clang-format off
  const RateCase cases[] = {
    // 100 + 10 % = 110; cess 2 % of the excise 10 = 0.2; less 5 % = 104.69; plus 12 % = 117.2528.
    {"percentages one on another", args(100, "10%", "2%", "5%", "12%", "", 10), 117.2528},
    {"a percentage cess on an excise amount adds nothing", args(100, "50", "2%", "", "", "", 10), 105},
    {"amounts are shared by the net quantity", args(10, "20", "5", "10", "30", "40", 10), 18.5},
    {"a net quantity of 0 shares amounts by 1", args(5, "50", "", "", "", "", 0), 55},
    // (100 * 2 + overhead 8) / 4 base units, + 0.5
    {"company currency per base unit", converted, 52.5},
    // the extra amounts raise the rate and are taken out of the cost again
    {"extra amounts from the cut-over", late, 100},
    {"extra amounts before the cut-over", early, 100},
  };
  // clang-format on
  for (const RateCase& c : cases)
    EXPECT_NEAR(LANDED_UNIT_RATE(c.args), c.expected, 1e-9) << c.label;
}

} // namespace

namespace {

struct OpeningCase {
  const char* label;
  double issue_before;
  double quantity;
  double left_after;       // what the opening stock could not supply
  const char* issued;      // ISSUE, ISSUEVAL of the opening row afterwards
};

using OpeningStock = StoresRoutines;

// The opening row holds 100 worth 1000, so each unit moves ISSUEVAL by 10. With 20 issued, a
// request for 100 gets the remaining 80 and leaves 20 over; a quantity of -5 lowers ISSUE to 15
// and leaves nothing over.
TEST_F(OpeningStock, SuppliesWhatIsLeftAndTakesReturnsBack)
{
  // clang-format off
  const OpeningCase cases[] = {
    {"part of what is left", 20, 30, 0, "50|500"},
    {"all that is left", 20, 100, 20, "100|1000"},
    {"nothing left", 100, 5, 5, "100|1000"},
    {"goods given back", 20, -5, 0, "15|150"},
  };
  // clang-format on
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.label);
    conn().exec(QStringLiteral("SAVEPOINT opening_case"));
    conn().exec(QStringLiteral("INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, rcvdval, issue, issueval, opbal) "
                               "VALUES (1, 'MAIN', 'I1', '20230401', 100, 1000, $1, $2, 1)"),
                {Value(c.issue_before), Value(c.issue_before * 10)});
    // The function takes this by reference and leaves in it what could not be supplied, hence a
    // copy of the case's value.
    double quantity = c.quantity;
    stores::ISSUE_OPENING_STOCK(conn(), 1, QStringLiteral("MAIN"), QStringLiteral("I1"), quantity);
    EXPECT_DOUBLE_EQ(quantity, c.left_after);
    // There is no filter, so the check relies on the case's row being the only opening row; the
    // rollback after each case keeps it so.
    EXPECT_EQ(text(QStringLiteral("SELECT trim_scale(issue)::text || '|' || trim_scale(issueval)::text FROM st_day_opbal")),
              QString::fromLatin1(c.issued));
    conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT opening_case"));
  }
}

} // namespace
