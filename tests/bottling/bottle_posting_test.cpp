// The posting plans of bottling documents, worked out by hand: one document of each kind group,
// every line with its voucher, account, book, side and amount, and every bill-wise row; and every
// kind with every set of amount heads, balanced and billed as the party's ledger carries it.
#include "bottling/bottle_posting.h"

#include "bottling_database.h"
#include "ledger/posting_writer.h"
#include "support/ledger_checks.h"

#include <gtest/gtest.h>

#include <functional>

namespace bottling {
namespace {

BottleAccounts accounts()
{
  BottleAccounts a;
  a.sale_book_plant_ac = QStringLiteral("PLANTBOOK");
  a.sale_book_trading_ac = QStringLiteral("TRADEBOOK");
  a.credit_book_ac = QStringLiteral("CREDITBOOK");
  a.debit_book_ac = QStringLiteral("DEBITBOOK");
  a.trade_ac = QStringLiteral("TRADE");
  a.frt_sale_ac = QStringLiteral("FRTSALE");
  a.roc_ac = QStringLiteral("ROC");
  a.frt_in_ac = QStringLiteral("FRTIN");
  a.empty_ac = QStringLiteral("EMPTY");
  a.gstcess_ac = QStringLiteral("GSTCESS");
  a.excise_consumed_ac = QStringLiteral("EXCON");
  a.excise_paid_ac = QStringLiteral("EXPAID");
  a.vatimport_ac = QStringLiteral("VATIMPORT");
  a.excisedutyimport_ac = QStringLiteral("EXIMPORT");
  a.othertax_ac = QStringLiteral("IGST");
  a.schg_ac = QStringLiteral("SCHG");
  a.edcess_consumed_ac = QStringLiteral("EDCON");
  a.edcess_paid_ac = QStringLiteral("EDPAID");
  a.shedcess_consumed_ac = QStringLiteral("SHECON");
  a.shedcess_paid_ac = QStringLiteral("SHEPAID");
  a.vatsampling_ac = QStringLiteral("VATSAMPLING");
  a.fg_sampling_ac = QStringLiteral("FGSAMPLING");
  return a;
}

BottleLine line(const char* kind, const char* series, int sn, const char* party)
{
  BottleLine l;
  l.company = 1;
  l.fill_empty = QString::fromLatin1(kind);
  l.series = QString::fromLatin1(series);
  l.sn = sn;
  l.edt = QDate(2023, 6, 10);
  l.party = QString::fromLatin1(party);
  l.euser = QStringLiteral("CLERK");
  l.esystem = QStringLiteral("PC1");
  return l;
}

BottleDocument document(const char* kind, QChar direction, const char* voucher_type, QList<BottleLine> lines)
{
  BottleDocument d;
  d.company = 1;
  d.kind = QString::fromLatin1(kind);
  d.direction = direction;
  d.voucher_type = QString::fromLatin1(voucher_type);
  d.lines = std::move(lines);
  d.party_names = {{QStringLiteral("P1"), QStringLiteral("Party One")},
                   {QStringLiteral("P2"), QStringLiteral("Shop's Own")},
                   {QStringLiteral("P3"), QStringLiteral("Plant Three")},
                   {QStringLiteral("P4"), QStringLiteral("Dealer Four")},
                   {QStringLiteral("P5"), QStringLiteral("Dealer Five")},
                   {QStringLiteral("P6"), QStringLiteral("Dealer Six")}};
  d.creditors = {QStringLiteral("P3")}; // a supplier: its bills stand on the credit side
  d.accounts = accounts();
  d.setting = ValuationSetting{1, QDate(2024, 3, 15), false};
  d.currency = QStringLiteral("INR");
  d.version = QStringLiteral("24.01.01");
  d.today = QDate(2024, 3, 15);
  d.now = QStringLiteral("10:30");
  return d;
}

// A line as expected: voucher type, account, book, debit, credit (in units).
struct Expected {
  const char* vctp;
  const char* account;
  const char* book;
  double debit;
  double credit;
};

void expect_lines(const PostingPlan& plan, const QList<Expected>& expected)
{
  ASSERT_EQ(plan.lines.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    const PlanLine& l = plan.lines[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(QStringLiteral("line %1 (%2)").arg(i + 1).arg(QString::fromLatin1(e.account)).toStdString());
    EXPECT_EQ(l.vctp, QString::fromLatin1(e.vctp));
    EXPECT_EQ(l.mcode, QString::fromLatin1(e.account));
    EXPECT_EQ(l.concode, QString::fromLatin1(e.book));
    EXPECT_EQ(l.debit, cents_of(e.debit));
    EXPECT_EQ(l.credit, cents_of(e.credit));
  }
  EXPECT_EQ(plan.debits(), plan.credits());
  EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
}

struct ExpectedBill {
  const char* vctp;
  const char* party;
  double vamt, bamt, bpmnt, bded;
  QString bno;
};

void expect_bills(const PostingPlan& plan, const QList<ExpectedBill>& expected)
{
  ASSERT_EQ(plan.bills.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    const PlanBill& b = plan.bills[i];
    const ExpectedBill& e = expected[i];
    SCOPED_TRACE(QStringLiteral("bill %1").arg(i + 1).toStdString());
    EXPECT_EQ(b.vctp, QString::fromLatin1(e.vctp));
    EXPECT_EQ(b.mcode, QString::fromLatin1(e.party));
    EXPECT_EQ(b.vamt, cents_of(e.vamt));
    EXPECT_EQ(b.bamt, cents_of(e.bamt));
    EXPECT_EQ(b.bpmnt, cents_of(e.bpmnt));
    EXPECT_EQ(b.bded, cents_of(e.bded));
    EXPECT_EQ(b.bno, e.bno);
    EXPECT_EQ(b.trntp, QStringLiteral("BOTTLE_ENTRY"));
  }
}

TEST(BottlePosting, FilledSaleWithFreightEmptiesTaxesAndCess)
{
  BottleLine l = line("F", "2023-2024A", 7, "P1");
  l.slcode = QStringLiteral("SALE1");
  l.saletaxac = QStringLiteral("TAX1");
  l.complete = 10;
  l.vehno = QStringLiteral("TRK1");
  l.filledamt = 1000;
  l.cstamt = 50; // central tax
  l.lstamt = 30; // state tax
  l.taxcessamt = 12;
  l.frtamt = 100;
  l.emptyamt = 240;
  l.discountam = 20;
  const PostingPlan plan = bottle_document_plan(document("F", u'O', "FE", {l}));

  // Freight with FRT_ROC off and the empties go into vouchers of their own under the same number;
  // the cess is credited to its own account, so the party's 1072 balances the main voucher.
  expect_lines(plan, {{"FEA", "SALE1", "PLANTBOOK", 0, 1000},
                      {"FEA", "TRADE", "PLANTBOOK", 20, 0},
                      {"PFA", "P1", "DEBITBOOK", 100, 0},
                      {"PFA", "FRTSALE", "DEBITBOOK", 0, 100},
                      {"PEA", "P1", "DEBITBOOK", 240, 0},
                      {"PEA", "EMPTY", "DEBITBOOK", 0, 240},
                      {"FEA", "TAX1", "PLANTBOOK", 0, 80},
                      {"FEA", "GSTCESS", "PLANTBOOK", 0, 12},
                      {"FEA", "P1", "PLANTBOOK", 1072, 0}});
  // Each voucher bills what it posts to the party, under the invoice's number: the freight 100, the
  // empties 240 and the main voucher's 1072.
  const QString bno = QStringLiteral("F\\2023-2024A\\     7");
  expect_bills(plan, {{"PFA", "P1", 100, 100, 0, 0, bno},
                      {"PEA", "P1", 240, 240, 0, 0, bno},
                      {"FEA", "P1", 1072, 1072, 0, 0, bno}});
  EXPECT_EQ(plan.lines.first().nart, QStringLiteral(" PARTY:Party One Trk No:TRK1 C/s:10 B/s:0 S/s:0"));
  const LedgerHead& h = plan.lines.first();
  EXPECT_EQ(h.fy, QStringLiteral("2023-2024"));
  EXPECT_EQ(h.vcno, 7);
  EXPECT_EQ(h.vcdt, QDate(2023, 6, 10));
  EXPECT_EQ(h.euser, QStringLiteral("CLERK"));
  EXPECT_EQ(h.eversion, QStringLiteral("24.01.01"));
  EXPECT_EQ(h.currency, QStringLiteral("INR"));
  QStringList replaced;
  for (const ReplacedVoucher& v : plan.replaces)
    replaced << v.vctp;
  EXPECT_EQ(replaced, QStringList({QStringLiteral("FEA"), QStringLiteral("PEA"), QStringLiteral("PFA")}));
}

TEST(BottlePosting, SaleReturnCreditsTheBillToAccountWithTheGlassBottleValue)
{
  BottleLine l = line("R", "2023-2024", 3, "P2");
  l.billto = QStringLiteral("B2");
  l.slcode = QStringLiteral("SALE2");
  l.saletaxac = QStringLiteral("TAX2");
  l.chno = QStringLiteral("CH9");
  l.complete = 5;
  l.filledamt = 500;
  l.lstamt = 25;
  l.emptyamt = 60;
  l.discountam = 10;
  const PostingPlan plan = bottle_document_plan(document("R", u'I', "RE", {l}));

  expect_lines(plan, {{"RE", "SALE2", "TRADEBOOK", 500, 0},
                      {"RE", "TRADE", "TRADEBOOK", 0, 10},
                      {"RE", "B2", "TRADEBOOK", 0, 60},
                      {"RE", "EMPTY", "TRADEBOOK", 60, 0},
                      {"RE", "TAX2", "TRADEBOOK", 25, 0},
                      {"RE", "B2", "TRADEBOOK", 0, 515}});
  // The bill-to account is credited 575, on account: its challan numbers no bill of its.
  expect_bills(plan, {{"RE", "B2", -575, 0, 575, 0, QStringLiteral("On Account")}});
  // The party's name goes into the narration as it is: it is a bound value, not quoted text.
  EXPECT_TRUE(plan.lines[0].nart.startsWith(QStringLiteral("Pty Inv/Chl:CH9 Dt:")));
  EXPECT_TRUE(plan.lines[0].nart.endsWith(QStringLiteral(" PARTY:Shop's Own Trk No: C/s:5 B/s:0 S/s:0")));
  EXPECT_TRUE(plan.lines[2].nart.startsWith(QStringLiteral("Glass Bottle Value. Pty Inv/Chl:CH9")));
}

TEST(BottlePosting, GoodsInwardsTransferWithExciseAndInwardFreight)
{
  BottleLine l = line("I", "2023-2024", 4, "P3");
  l.slcode = QStringLiteral("PUR1");
  l.saletaxac = QStringLiteral("TAX3");
  l.filledamt = 800;
  l.frtinamt = 40;
  l.frtintopty = 1;
  l.bedamt = 50;
  l.lstamt = 44;
  l.emptyamt = 120;
  const PostingPlan plan = bottle_document_plan(document("I", u'I', "GI", {l}));

  // The purchase account takes the goods with their inward freight and excise (890); the party
  // bears the inward freight, so it is credited with it, 1054, as its bill-wise row bills it.
  expect_lines(plan, {{"GI", "PUR1", "CREDITBOOK", 890, 0},
                      {"GI", "EMPTY", "CREDITBOOK", 120, 0},
                      {"GI", "TAX3", "CREDITBOOK", 44, 0},
                      {"GI", "EXCON", "CREDITBOOK", 0, 50},
                      {"GI", "EXPAID", "CREDITBOOK", 50, 0},
                      {"GI", "P3", "CREDITBOOK", 0, 1054}});
  // The supplier's row carries its credit line's amount, and bills it on the credit side.
  expect_bills(plan, {{"GI", "P3", -1054, 1054, 0, 0, QStringLiteral("I\\2023-2024\\     4")}});
}

// Freight inward the party does not bear is in the goods line; the freight-inward account takes it
// out again on the other side, the party line is the document's value without it, and the voucher
// balances. A purchase of 1,000 with freight inward of 50, and a sale of the same.
TEST(BottlePosting, FreightInwardThePartyDoesNotBear)
{
  const struct {
    const char* kind;
    QChar direction;
    const char* voucher_type;
    const char* party;
    const char* account; // of the goods
    QList<Expected> lines;
    QList<ExpectedBill> bills;
  } documents[] = {
    {"I",
     u'I',
     "GI",
     "P3",
     "PUR1",
     {{"GI", "PUR1", "CREDITBOOK", 1050, 0}, {"GI", "FRTIN", "CREDITBOOK", 0, 50}, {"GI", "P3", "CREDITBOOK", 0, 1000}},
     {{"GI", "P3", -1000, 1000, 0, 0, QStringLiteral("I\\2023-2024\\    11")}}},
    {"F",
     u'O',
     "FE",
     "P1",
     "SALE1",
     {{"FE", "SALE1", "PLANTBOOK", 0, 1050}, {"FE", "FRTIN", "PLANTBOOK", 50, 0}, {"FE", "P1", "PLANTBOOK", 1000, 0}},
     {{"FE", "P1", 1000, 1000, 0, 0, QStringLiteral("F\\2023-2024\\    11")}}},
  };
  for (const auto& d : documents) {
    SCOPED_TRACE(d.kind);
    BottleLine l = line(d.kind, "2023-2024", 11, d.party);
    l.slcode = QString::fromLatin1(d.account);
    l.filledamt = 1000;
    l.frtinamt = 50;
    l.frtintopty = 0;
    const PostingPlan plan = bottle_document_plan(document(d.kind, d.direction, d.voucher_type, {l}));
    expect_lines(plan, d.lines);
    expect_bills(plan, d.bills);
  }
}

// Whatever way the freight goes, the bill-wise rows of a document add up to what the party's
// ledger holds for it: an invoice of 1,000 with freight of 100 bills 1,100, not 1,200.
TEST(BottlePosting, TheBillRowsOfADocumentAddUpToThePartysLedger)
{
  const struct {
    const char* label;
    const char* kind;
    const char* voucher_type;
    bool frt_roc;
    QList<ExpectedBill> bills;
  } cases[] = {
    {"invoice, freight in a voucher of its own",
     "F",
     "FE",
     false,
     {{"PF", "P1", 100, 100, 0, 0, QStringLiteral("F\\2023-2024\\    13")},
      {"FE", "P1", 1000, 1000, 0, 0, QStringLiteral("F\\2023-2024\\    13")}}},
    {"invoice, freight in the main voucher",
     "F",
     "FE",
     true,
     {{"FE", "P1", 1100, 1100, 0, 0, QStringLiteral("F\\2023-2024\\    13")}}},
    {"trading invoice, freight in a voucher of its own",
     "O",
     "FX",
     false,
     {{"TF", "P1", 100, 100, 0, 0, QStringLiteral("O\\2023-2024\\    13")},
      {"FX", "P1", 1000, 1000, 0, 0, QStringLiteral("O\\2023-2024\\    13")}}},
    {"counter sale, freight in the main voucher on a line of its own, billed with the goods",
     "C",
     "CS",
     false,
     {{"CS", "P1", 1100, 1100, 0, 0, QStringLiteral("C\\2023-2024\\    13")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BottleLine l = line(c.kind, "2023-2024", 13, "P1");
    l.slcode = QStringLiteral("SALE1");
    l.filledamt = 1000;
    l.frtamt = 100;
    BottleDocument doc = document(c.kind, u'O', c.voucher_type, {l});
    doc.accounts.frt_roc = c.frt_roc;
    const PostingPlan plan = bottle_document_plan(doc);
    expect_bills(plan, c.bills);
    qint64 ledger = 0, billed = 0, voucher_lines = 0;
    for (const PlanLine& pl : plan.lines)
      if (pl.mcode == QLatin1String("P1"))
        ledger += pl.debit - pl.credit;
    for (const PlanBill& b : plan.bills) {
      billed += b.bamt;
      voucher_lines += b.vamt;
    }
    EXPECT_EQ(ledger, cents_of(1100));
    EXPECT_EQ(billed, ledger);
    EXPECT_EQ(voucher_lines, ledger);
    EXPECT_EQ(plan.debits(), plan.credits());
  }
}

// The sales taxes of a counter sale and of a dealer contra journal are posted as an invoice's: the
// sale-tax account is credited, and the party is debited with what its bill-wise row bills.
TEST(BottlePosting, CounterSaleAndDealerContraJournalPostTheirSalesTaxes)
{
  const struct {
    const char* kind;
    QChar direction;
    const char* voucher_type;
  } cases[] = {{"C", u'O', "CS"}, {"0", u'B', "DJ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    BottleLine l = line(c.kind, "2023-2024", 21, "P1");
    l.slcode = QStringLiteral("SALE1");
    l.saletaxac = QStringLiteral("TAX1");
    l.filledamt = 1000;
    l.cstamt = 50;
    l.lstamt = 30;
    const PostingPlan plan = bottle_document_plan(document(c.kind, c.direction, c.voucher_type, {l}));
    const char* vctp = c.voucher_type;
    expect_lines(plan, {{vctp, "SALE1", "TRADEBOOK", 0, 1000},
                        {vctp, "TAX1", "TRADEBOOK", 0, 80},
                        {vctp, "P1", "TRADEBOOK", 1080, 0}});
    const QString bno = QString::fromLatin1(c.kind) + QStringLiteral("\\2023-2024\\    21");
    expect_bills(plan, {{vctp, "P1", 1080, 1080, 0, 0, bno}});
  }
}

// The goods, freight, ROC, discount, tax, cess and excise of a line worked out in the cases below.
void with_goods_amounts(BottleLine& l)
{
  l.filledamt = 1000;
  l.frtinamt = 50;
  l.frtamt = 100;
  l.rocamt = 10;
  l.discountam = 20;
  l.lstamt = 30;
  l.taxcessamt = 12;
  l.bedamt = 5;
}

// An import purchase credits its supplier with the goods and empties less the discount, the freight
// and ROC, the inward freight it does not bear and the import excise; the import tax is a pair of its
// own and the tax cess is not posted. The supplier's bill-wise row bills what its ledger holds.
TEST(BottlePosting, AnImportDocumentBillsWhatItsSuppliersLedgerHolds)
{
  BottleLine l = line("I", "2023-2024", 22, "P3");
  l.slcode = QStringLiteral("PUR1");
  l.saletaxac = QStringLiteral("TAX3");
  with_goods_amounts(l);
  l.frtintopty = 0;
  l.emptyamt = 240;
  BottleDocument doc = document("I", u'I', "GI", {l});
  doc.iebook = QStringLiteral("IMPBOOK");
  const PostingPlan plan = bottle_document_plan(doc);
  expect_lines(plan, {{"GI", "PUR1", "IMPBOOK", 1055, 0},
                      {"GI", "TRADE", "IMPBOOK", 0, 20},
                      {"GI", "FRTSALE", "IMPBOOK", 0, 100},
                      {"GI", "ROC", "IMPBOOK", 0, 10},
                      {"GI", "EMPTY", "IMPBOOK", 240, 0},
                      {"GI", "FRTIN", "IMPBOOK", 0, 50},
                      {"GI", "VATIMPORT", "IMPBOOK", 30, 0},
                      {"GI", "TAX3", "IMPBOOK", 0, 30},
                      {"GI", "EXIMPORT", "IMPBOOK", 0, 5},
                      {"GI", "P3", "IMPBOOK", 0, 1110}});
  expect_bills(plan, {{"GI", "P3", -1110, 1110, 0, 0, QStringLiteral("I\\2023-2024\\    22")}});
}

// An inter-state sale of 1,000 with 180 of IGST, and its like on every goods kind: the party's
// ledger carries 1,180, and so does its bill-wise row, as a bill, a supplier's bill (on the credit
// side) or an allowance on account for the goods it returns.
TEST(BottlePosting, GoodsKindsBillTheirIgst)
{
  const struct {
    const char* kind;
    QChar direction;
    const char* voucher_type;
    double ledger; // the party's debits less credits
    ExpectedBill bill;
  } cases[] = {
    {"F", u'O', "FE", 1180, {"FE", "P1", 1180, 1180, 0, 0, QStringLiteral("F\\2023-2024\\    41")}},
    {"O", u'O', "FX", 1180, {"FX", "P1", 1180, 1180, 0, 0, QStringLiteral("O\\2023-2024\\    41")}},
    {"P", u'O', "GR", 1180, {"GR", "P1", 1180, 1180, 0, 0, QStringLiteral("P\\2023-2024\\    41")}},
    {"I", u'I', "GI", -1180, {"GI", "P3", -1180, 1180, 0, 0, QStringLiteral("I\\2023-2024\\    41")}},
    {"J", u'I', "GS", -1180, {"GS", "P3", -1180, 1180, 0, 0, QStringLiteral("J\\2023-2024\\    41")}},
    {"R", u'I', "RE", -1180, {"RE", "P1", -1180, 0, 1180, 0, QStringLiteral("On Account")}},
    {"V", u'I', "RV", -1180, {"RV", "P1", -1180, 0, 1180, 0, QStringLiteral("On Account")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    BottleLine l = line(c.kind, "2023-2024", 41, c.bill.party);
    l.slcode = QStringLiteral("SALE1");
    l.chno = QStringLiteral("CH41");
    l.filledamt = 1000;
    l.othertaxtype = QStringLiteral("IGST");
    l.othertaxamt = 180;
    const PostingPlan plan = bottle_document_plan(document(c.kind, c.direction, c.voucher_type, {l}));
    qint64 ledger = 0;
    for (const PlanLine& pl : plan.lines)
      if (pl.mcode == QLatin1String(c.bill.party))
        ledger += pl.debit - pl.credit;
    EXPECT_EQ(ledger, cents_of(c.ledger));
    expect_bills(plan, {c.bill});
    EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
    EXPECT_EQ(bills_apart_from_ledger(plan), QStringList());
  }
}

// The kinds whose bill-wise row stood apart from the party's ledger: a counter sale and a dealer
// contra journal post no empties, so do not bill them; the empties received or sold of kinds B, N,
// S and X are credited to the party, so its row is a payment on account, as a dealer's empties
// receipt is (its challan numbers no bill of its); and an export invoice posts its IGST,
// surcharge and GST cess, which its party is charged.
TEST(BottlePosting, EveryKindBillsWhatThePartysLedgerCarries)
{
  const struct {
    const char* label;
    const char* kind;
    QChar direction;
    const char* voucher_type;
    void (*amounts)(BottleLine&);
    ExpectedBill bill;
  } cases[] = {
    {"counter sale with empties",
     "C",
     u'O',
     "CS",
     [](BottleLine& l) {
       l.filledamt = 1000;
       l.emptyamt = 240;
     },
     {"CS", "P1", 1000, 1000, 0, 0, QStringLiteral("C\\2023-2024\\    42")}},
    {"dealer contra journal with empties",
     "0",
     u'B',
     "DJ",
     [](BottleLine& l) {
       l.filledamt = 1000;
       l.emptyamt = 240;
     },
     {"DJ", "P1", 1000, 1000, 0, 0, QStringLiteral("0\\2023-2024\\    42")}},
    {"empty sale gate pass",
     "B",
     u'O',
     "EG",
     [](BottleLine& l) { l.emptyamt = 240; },
     {"EG", "P1", -240, 0, 240, 0, QStringLiteral("On Account")}},
    {"empties received new",
     "N",
     u'I',
     "EN",
     [](BottleLine& l) { l.emptyamt = 240; },
     {"EN", "P1", -240, 0, 240, 0, QStringLiteral("On Account")}},
    {"empties received others",
     "X",
     u'I',
     "XR",
     [](BottleLine& l) { l.emptyamt = 240; },
     {"XR", "P1", -240, 0, 240, 0, QStringLiteral("On Account")}},
    {"sampling empties received",
     "S",
     u'I',
     "ES",
     [](BottleLine& l) { l.emptyamt = 240; },
     {"ES", "P1", -240, 0, 240, 0, QStringLiteral("On Account")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BottleLine l = line(c.kind, "2023-2024", 42, "P1");
    l.slcode = QStringLiteral("SALE1");
    l.chno = QStringLiteral("CH42");
    c.amounts(l);
    const PostingPlan plan = bottle_document_plan(document(c.kind, c.direction, c.voucher_type, {l}));
    expect_bills(plan, {c.bill});
    EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
    EXPECT_EQ(bills_apart_from_ledger(plan), QStringList());
  }

  // The export invoice: goods of 1,000 with 180 of IGST, 7 of surcharge and 12 of GST cess, all in
  // the export book.
  BottleLine l = line("F", "2023-2024E", 43, "P1");
  l.slcode = QStringLiteral("SALE1");
  l.filledamt = 1000;
  l.othertaxtype = QStringLiteral("IGST");
  l.othertaxamt = 180;
  l.schgamt = 7;
  l.taxcessamt = 12;
  BottleDocument doc = document("F", u'O', "FE", {l});
  doc.iebook = QStringLiteral("EXPBOOK");
  const PostingPlan plan = bottle_document_plan(doc);
  expect_lines(plan, {{"FEE", "SALE1", "EXPBOOK", 0, 1000},
                      {"FEE", "SCHG", "EXPBOOK", 0, 7},
                      {"FEE", "IGST", "EXPBOOK", 0, 180},
                      {"FEE", "GSTCESS", "EXPBOOK", 0, 12},
                      {"FEE", "P1", "EXPBOOK", 1199, 0}});
  expect_bills(plan, {{"FEE", "P1", 1199, 1199, 0, 0, QStringLiteral("F\\2023-2024E\\    43")}});
}

// The amount heads a document may carry, each set of them tried on every kind.
struct HeadSet {
  const char* name;
  void (*amounts)(BottleLine&);
};

void goods(BottleLine& l)
{
  l.slcode = QStringLiteral("SALE1");
  l.saletaxac = QStringLiteral("TAX1");
  l.filledamt = 1000;
}

const HeadSet kHeadSets[] = {
  {"goods with SGST and CGST",
   [](BottleLine& l) {
     goods(l);
     l.cstamt = 90;
     l.lstamt = 90;
   }},
  {"goods with IGST",
   [](BottleLine& l) {
     goods(l);
     l.othertaxamt = 180;
   }},
  {"goods with surcharge",
   [](BottleLine& l) {
     goods(l);
     l.lstamt = 40;
     l.schgamt = 7;
   }},
  {"goods with GST cess and the excise cesses",
   [](BottleLine& l) {
     goods(l);
     l.othertaxamt = 180;
     l.taxcessamt = 12;
     l.bedamt = 5;
     l.edcessamt = 3;
     l.shedcessamt = 2;
   }},
  {"goods with freight, ROC, freight inward and discount",
   [](BottleLine& l) {
     goods(l);
     l.frtamt = 100;
     l.rocamt = 10;
     l.frtinamt = 50;
     l.discountam = 20;
   }},
  {"empties", [](BottleLine& l) { l.emptyamt = 240; }},
  {"every head",
   [](BottleLine& l) {
     goods(l);
     with_goods_amounts(l);
     l.cstamt = 30;
     l.othertaxamt = 180;
     l.schgamt = 7;
     l.edcessamt = 3;
     l.shedcessamt = 2;
     l.emptyamt = 240;
   }},
};

// A document of every posted kind with every head set, other-tax type, way of the freight and
// import/export book, each numbered `sn` on from the first; `add` takes each with its name.
void every_kind_and_head_set(int sn, const std::function<void(const QString&, const PostingPlan&, const QString&)>& add)
{
  for (const char* row : kBottleDocTypes) {
    const QByteArray code(row, 1);
    const QByteArray voucher_type(row + 6, 2);
    const QString kind = QString::fromLatin1(code);
    if (voucher_type.trimmed().isEmpty() || kind == QLatin1String("M"))
      continue; // not posted, or the route sheet's own posting
    for (const HeadSet& heads : kHeadSets)
      for (const char* type : {"IGST", "Entry"})
        for (const bool frt_roc : {false, true})
          for (const int frtintopty : {0, 1})
            for (const bool export_book : {false, true}) {
              const QString name = QStringLiteral("%1, %2, %3, FRT_ROC %4, FRTINTOPTY %5%6")
                                     .arg(kind, QString::fromLatin1(heads.name), QString::fromLatin1(type))
                                     .arg(frt_roc)
                                     .arg(frtintopty)
                                     .arg(export_book ? QStringLiteral(", import/export book") : QString());
              // The suppliers of goods inwards, whose bills stand on the credit side, and the
              // parties of the sampling kinds are parties of their own.
              const char* party = kinds::kSampling.contains(kind)       ? "P2"
                                  : kinds::kGoodsInwards.contains(kind) ? "P3"
                                                                        : "P1";
              BottleLine l = line(code.constData(), export_book ? "2023-2024E" : "2023-2024", sn++, party);
              l.chno = QStringLiteral("CH");
              l.othertaxtype = QString::fromLatin1(type);
              l.frtintopty = frtintopty;
              heads.amounts(l);
              BottleDocument doc = document(code.constData(), QLatin1Char(row[4]), voucher_type.constData(), {l});
              doc.accounts.frt_roc = frt_roc;
              if (export_book)
                doc.iebook = QStringLiteral("IEBOOK");
              add(kind, bottle_document_plan(doc), name);
            }
  }
}

// Every kind with every head set: each voucher balances, and each voucher that posts to the party
// has its bill-wise row, carrying what the party's lines there carry, the sampling kinds' too; a
// voucher that does not post to the party (a sampling invoice's outside companies 8010 to 8019)
// bills it nothing.
TEST(BottlePosting, EveryKindAndHeadSetBalancesAndBillsThePartysLedger)
{
  every_kind_and_head_set(1, [](const QString&, const PostingPlan& plan, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
    QStringList posted, billed;
    for (const PlanLine& l : plan.lines)
      if ((l.mcode == QLatin1String("P1") || l.mcode == QLatin1String("P2") || l.mcode == QLatin1String("P3"))
          && !posted.contains(l.vctp))
        posted << l.vctp;
    for (const PlanBill& b : plan.bills)
      billed << b.vctp;
    posted.sort();
    billed.sort();
    EXPECT_EQ(billed, posted);
    EXPECT_EQ(bills_apart_from_ledger(plan), QStringList());
  });
}

// The same documents written by the posting writer, which takes every one: the ledger balances
// voucher by voucher, and each party's bill-wise rows of each voucher meet its lines there.
TEST_F(BottlingDatabase, EveryKindAndHeadSetIsPostedBalancedAndBilledAsItsLedger)
{
  db().exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('P1', 'Party One', 'A030401'), "
                           "('P2', 'Party Two', 'A030401'), ('P3', 'Plant Three', 'L040101')"));
  const BottleAccounts a = accounts();
  add_accounts(db(), {a.sale_book_plant_ac,
                      a.sale_book_trading_ac,
                      a.credit_book_ac,
                      a.debit_book_ac,
                      a.trade_ac,
                      a.frt_sale_ac,
                      a.roc_ac,
                      a.frt_in_ac,
                      a.empty_ac,
                      a.gstcess_ac,
                      a.excise_consumed_ac,
                      a.excise_paid_ac,
                      a.vatimport_ac,
                      a.excisedutyimport_ac,
                      a.othertax_ac,
                      a.schg_ac,
                      a.edcess_consumed_ac,
                      a.edcess_paid_ac,
                      a.shedcess_consumed_ac,
                      a.shedcess_paid_ac,
                      a.vatsampling_ac,
                      a.fg_sampling_ac,
                      QStringLiteral("SALE1"),
                      QStringLiteral("TAX1"),
                      QStringLiteral("IEBOOK")});
  every_kind_and_head_set(1, [&](const QString&, const PostingPlan& plan, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_NO_THROW(write_posting_plan(db(), plan));
  });
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
  EXPECT_EQ(bills_apart_from_ledger(db()), QStringList());
}

TEST(BottlePosting, EmptiesReceivedAndGatePassOfTwoParties)
{
  BottleLine e = line("E", "2023-2024", 5, "P4");
  e.emptyamt = 300;
  e.shell = 20;
  const PostingPlan received = bottle_document_plan(document("E", u'I', "ER", {e}));
  expect_lines(received, {{"ER", "P4", "DEBITBOOK", 0, 300}, {"ER", "EMPTY", "DEBITBOOK", 300, 0}});
  expect_bills(received, {{"ER", "P4", -300, 0, 300, 0, QStringLiteral("On Account")}});

  // A gate pass of two dealers keeps both dealers' postings, each from its own lines.
  BottleLine d1 = line("D", "2023-2024", 6, "P5");
  d1.emptyamt = 60;
  BottleLine d2 = line("D", "2023-2024", 6, "P6");
  d2.emptyamt = 40;
  BottleLine d3 = d1;
  d3.emptyamt = 15;
  const PostingPlan pass = bottle_document_plan(document("D", u'O', "ED", {d1, d2, d3}));
  expect_lines(pass, {{"ED", "P5", "DEBITBOOK", 75, 0},
                      {"ED", "EMPTY", "DEBITBOOK", 0, 75},
                      {"ED", "P6", "DEBITBOOK", 40, 0},
                      {"ED", "EMPTY", "DEBITBOOK", 0, 40}});
  const QString bno = QStringLiteral("D\\2023-2024\\     6");
  expect_bills(pass, {{"ED", "P5", 75, 75, 0, 0, bno}, {"ED", "P6", 40, 40, 0, 0, bno}});
  EXPECT_EQ(pass.replaces.size(), 1);
}

TEST(BottlePosting, NegativeHeadsSwapTheirSides)
{
  BottleLine l = line("F", "2023-2024", 8, "P1");
  l.emptyamt = -12.5;
  const PostingPlan plan = bottle_document_plan(document("F", u'O', "FE", {l}));
  expect_lines(plan, {{"PE", "P1", "DEBITBOOK", 0, 12.5}, {"PE", "EMPTY", "DEBITBOOK", 12.5, 0}});
}

TEST(BottlePosting, AnAmountWithoutAnAccountRefusesTheDocument)
{
  const struct {
    const char* label;
    void (*change)(BottleLine&, BottleAccounts&);
    const char* head;
  } cases[] = {
    {"no sale account on the line", [](BottleLine& l, BottleAccounts&) { l.slcode.clear(); }, "sale account"},
    {"no sale-tax account on the line", [](BottleLine& l, BottleAccounts&) { l.saletaxac.clear(); }, "sale tax account"},
    {"no cess account in the control row", [](BottleLine&, BottleAccounts& a) { a.gstcess_ac.clear(); }, "GST cess"},
    {"no plant sale book", [](BottleLine&, BottleAccounts& a) { a.sale_book_plant_ac.clear(); }, "sale account"},
  };
  for (const auto& c : cases) {
    BottleLine l = line("F", "2023-2024", 9, "P1");
    l.slcode = QStringLiteral("SALE1");
    l.saletaxac = QStringLiteral("TAX1");
    l.filledamt = 100;
    l.lstamt = 5;
    l.taxcessamt = 1;
    BottleDocument doc = document("F", u'O', "FE", {});
    c.change(l, doc.accounts);
    doc.lines = {l};
    try {
      bottle_document_plan(doc);
      ADD_FAILURE() << c.label << ": posted";
    } catch (const UnpostableDocument& e) {
      const QString why = QString::fromStdString(e.what());
      EXPECT_TRUE(why.startsWith(QStringLiteral("Document F 2023-2024/9"))) << c.label << ": " << e.what();
      EXPECT_TRUE(why.contains(QString::fromLatin1(c.head))) << c.label << ": " << e.what();
    }
  }
}

TEST(BottlePosting, VouchersEachKindReplaces)
{
  const struct {
    const char* kind;
    const char* voucher_type;
    QStringList replaced;
  } cases[] = {
    {"F", "FE", {QStringLiteral("FEA"), QStringLiteral("PEA"), QStringLiteral("PFA")}},
    {"T", "FE", {QStringLiteral("FEA"), QStringLiteral("PEA"), QStringLiteral("PFA")}},
    {"O", "FX", {QStringLiteral("FXA"), QStringLiteral("TEA"), QStringLiteral("TFA")}},
    // A sampling gate pass has no empties or freight voucher: PE and PF of its number are an
    // invoice's.
    {"U", "FS", {QStringLiteral("FSA")}},
    {"E", "ER", {QStringLiteral("ERA")}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bottle_voucher_types(QString::fromLatin1(c.kind), QString::fromLatin1(c.voucher_type),
                                   QStringLiteral("2023-2024A")),
              c.replaced)
      << c.kind;
  EXPECT_EQ(bottle_voucher_types(QStringLiteral("F"), QStringLiteral("FE"), QStringLiteral("2023-2024")),
            QStringList({QStringLiteral("FE"), QStringLiteral("PE"), QStringLiteral("PF")}));
}

} // namespace
} // namespace bottling
