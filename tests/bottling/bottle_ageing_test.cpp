// A document of every posted kind, every amount head set, posted, posted again, aged with Re-Post
// Ageing, shifted, merged and posted again, as an accountant would: at every step each voucher
// balances, each party's bill-wise rows of each voucher carry what its lines there carry, Re-Post
// Ageing changes nothing, and the receipts set against the documents' bills stay set against them.
#include "accounting/account_merge.h"
#include "accounting/ageing_repost.h"
#include "bottling/bottle_repost.h"
#include "bottling/bottle_shift.h"

#include "bottling_database.h"
#include "db/column_of.h"
#include "support/ledger_checks.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

const QDate kDay(2023, 6, 10);
const QDate kShiftedDay(2023, 6, 20);

struct Document {
  QString kind;
  QString series;
  int sn = 0;
  QString party;
};

// One document of every kind that posts to accounts (the route settlement sheet has a posting of
// its own), numbered from 101 in the order of the kind table, and an export invoice and an import
// purchase of the import/export sub-series. The goods inwards and their return are a supplier's,
// whose bills stand on the credit side; every other document is a customer's.
QList<Document> every_document()
{
  QList<Document> documents;
  int sn = 101;
  for (const char* row : kBottleDocTypes) {
    const QString kind = QString(QLatin1Char(row[0]));
    if (QByteArray(row + 6, 2).trimmed().isEmpty() || kind == QLatin1String("M"))
      continue;
    documents << Document{kind, QStringLiteral("2023-2024A"), sn++,
                          kinds::kPurchaseBook.contains(kind) ? QStringLiteral("C1") : QStringLiteral("D1")};
  }
  documents << Document{QStringLiteral("F"), QStringLiteral("2023-2024E"), sn++, QStringLiteral("D1")}
            << Document{QStringLiteral("I"), QStringLiteral("2023-2024E"), sn++, QStringLiteral("C1")};
  return documents;
}

// The company: its control row's accounts, the parties (customers D1 and D2, supplier C1, all aged)
// and the books' and heads' accounts; its first year is 2023-2024.
void seed_aged_company(db::Connection& conn, bool frt_roc)
{
  conn.exec(QStringLiteral(
              "INSERT INTO bottle_control (company, sale_book_plant_ac, sale_book_trading_ac, credit_book_ac, "
              "debit_book_ac, trade_ac, frt_sale_ac, roc_ac, frt_in_ac, empty_ac, gstcess_ac, excise_consumed_ac, "
              "excise_paid_ac, vatimport_ac, excisedutyimport_ac, othertax_ac, schg_ac, edcess_consumed_ac, "
              "edcess_paid_ac, shedcess_consumed_ac, shedcess_paid_ac, vatsampling_ac, fg_sampling_ac, frt_roc) VALUES "
              "(1, 'PLANTBOOK', 'TRADEBOOK', 'CREDITBOOK', 'DEBITBOOK', 'TRADE', 'FRTSALE', 'ROC', 'FRTIN', 'EMPTY', "
              "'GSTCESS', 'EXCON', 'EXPAID', 'VATIMPORT', 'EXIMPORT', 'IGST', 'SCHG', 'EDCON', 'EDPAID', 'SHECON', "
              "'SHEPAID', 'VATSAMPLING', 'FGSAMPLING', $1)"),
            {Value(frt_roc ? 1 : 0)});
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control, agethisaccount) VALUES "
                           "('D1', 'Debtor One', 'A030401', 1), ('D2', 'Debtor Two', 'A030401', 1), "
                           "('C1', 'Creditor One', 'L040101', 1)"));
  add_accounts(conn, {"PLANTBOOK",  "TRADEBOOK", "CREDITBOOK", "DEBITBOOK", "TRADE",  "FRTSALE",   "ROC",
                      "FRTIN",      "EMPTY",     "GSTCESS",    "EXCON",     "EXPAID", "VATIMPORT", "EXIMPORT",
                      "IGST",       "SCHG",      "EDCON",      "EDPAID",    "SHECON", "SHEPAID",   "VATSAMPLING",
                      "FGSAMPLING", "SALE1",     "TAX1",       "IEBOOK",    "BANK"});
  conn.exec(QStringLiteral("DELETE FROM financial_year WHERE company = 1"));
  conn.exec(
    QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2023-04-01', '2024-03-31')"));
}

// Every head set: goods of 1,000 with inward freight of 50 the party bears, freight 100, ROC 10,
// discount 20, local and central tax 30 each, tax cess 12, surcharge 7, IGST 180, excise 5 with its
// cesses 3 and 2, and empties 240.
void seed_document(db::Connection& conn, const Document& d)
{
  conn.exec(QStringLiteral(
              "INSERT INTO bottle (company, fill_empty, series, sn, edt, party, chno, type, slcode, saletaxac, complete, "
              "filledamt, frtinamt, frtintopty, frtamt, rocamt, discountam, lstamt, cstamt, taxcessamt, schgamt, "
              "othertaxtype, othertaxamt, bedamt, edcessamt, shedcessamt, emptyamt, euser, esystem) VALUES "
              "(1, $1, $2, $3, $4, $5, 'CH1', 'Filled', 'SALE1', 'TAX1', 10, 1000, 50, 1, 100, 10, 20, 30, 30, 12, 7, "
              "'IGST', 180, 5, 3, 2, 240, 'CLERK', 'PC1')"),
            {Value(d.kind), Value(d.series), Value(d.sn), Value(kDay), Value(d.party)});
  if (d.series.endsWith(u'E'))
    conn.exec(QStringLiteral("INSERT INTO bottle_up (company, doctype, series, number, dated, iebook) VALUES "
                             "(1, $1, $2, $3, $4, 'IEBOOK')"),
              {Value(d.kind), Value(d.series), Value(d.sn), Value(kDay)});
}

// Posts every kind's documents of the days again; each is posted.
void post_every_kind(AppContext& ctx, const QList<Document>& documents, const QDate& day)
{
  QStringList kinds;
  for (const Document& d : documents)
    if (!kinds.contains(d.kind))
      kinds << d.kind;
  for (const QString& kind : kinds) {
    SCOPED_TRACE(kind.toStdString());
    const RepostReport report = repost_bottle_documents(ctx, find_bottle_doc_type(kind), day, day,
                                                        [](int, int) { return true; });
    ASSERT_FALSE(report.results.isEmpty());
    for (const RepostResult& r : report.results)
      EXPECT_TRUE(r.posted) << r.reason.toStdString();
  }
}

// Every bill-wise row, as it stands.
QStringList bill_rows(db::Connection& conn)
{
  QStringList rows = db::column_of(conn.exec(QStringLiteral(
    "SELECT concat_ws('|', company, fy, vcdt, vctp, vcno, mcode, vamt, bno, bdt, bamt, bpmnt, bded, btds, trntp, remark, "
    "currency, currency_rate, rowlink, approved) FROM bill")));
  rows.sort();
  return rows;
}

// A receipt of each bill the documents' postings wrote (a payment, for the supplier's), set against
// it whole: voucher RCT (PMT) of 30 June numbered from 1, the bank taking the other side.
int set_receipts_against_the_bills(db::Connection& conn)
{
  const db::Result bills = conn.exec(QStringLiteral(
    "SELECT b.mcode, b.bno, b.bdt, sum(b.bamt), left(COALESCE(a.control, ''), 5) = 'L0401' FROM bill b "
    "LEFT JOIN acname a ON a.mcode = b.mcode WHERE COALESCE(b.bamt, 0) <> 0 GROUP BY 1, 2, 3, 5 ORDER BY 2, 1"));
  for (int i = 0; i < bills.rows(); ++i) {
    const bool supplier = bills.value(i, 4).toBool();
    const QList<Value> receipt{Value(supplier ? QStringLiteral("PMT") : QStringLiteral("RCT")),
                               Value(i + 1),
                               bills.value(i, 0),
                               bills.value(i, 3),
                               Value(supplier),
                               bills.value(i, 1),
                               bills.value(i, 2)};
    conn.exec(QStringLiteral(
                "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, approved, currency, "
                "currency_rate) VALUES (1, '2023-2024', '2023-06-30', $1, $2, $3, CASE WHEN $5 THEN $4::numeric "
                "ELSE 0 END, CASE WHEN $5 THEN 0 ELSE $4::numeric END, 1, 'INR', 1), (1, '2023-2024', "
                "'2023-06-30', $1, $2, 'BANK', CASE WHEN $5 THEN 0 ELSE $4::numeric END, CASE WHEN $5 THEN "
                "$4::numeric ELSE 0 END, 1, 'INR', 1)"),
              receipt.mid(0, 5));
    conn.exec(QStringLiteral(
                "INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, vamt, bno, bdt, bamt, bpmnt, currency, "
                "currency_rate) VALUES (1, '2023-2024', '2023-06-30', $1, $2, $3, CASE WHEN $5 THEN $4::numeric "
                "ELSE -$4::numeric END, $6, $7, 0, $4::numeric, 'INR', 1)"),
              receipt);
  }
  return bills.rows();
}

// The receipts whose bill is there, of their party, number and day, and the bills they do not pay
// off whole.
struct Receipts {
  int set = 0;
  QStringList unpaid;
};

Receipts receipts(db::Connection& conn)
{
  Receipts r;
  r.set = static_cast<int>(
    conn
      .exec(QStringLiteral("SELECT count(*) FROM bill p WHERE p.vctp IN ('RCT', 'PMT') AND EXISTS (SELECT 1 FROM bill b "
                           "WHERE b.company = p.company AND b.mcode = p.mcode AND b.bno = p.bno AND b.bdt = p.bdt "
                           "AND COALESCE(b.bamt, 0) <> 0)"))
      .value(0, 0)
      .toInt());
  r.unpaid = db::column_of(conn.exec(QStringLiteral(
    "SELECT mcode || ' ' || bno || ' ' || sum(COALESCE(bamt, 0) - COALESCE(bpmnt, 0)) FROM bill WHERE bno <> 'On Account' "
    "GROUP BY mcode, bno HAVING sum(COALESCE(bamt, 0) - COALESCE(bpmnt, 0)) <> 0 ORDER BY 1")));
  return r;
}

struct Aged {
  bool frt_roc;
  // The bill-wise rows of the invoice F 102, the sampling invoice T 103, the free sampling gate
  // pass U 113 and the counter sale C 118 as posted: type, number, voucher-line amount, billed,
  // paid and bill number.
  QStringList named_rows;
};

class EveryKindAged : public BottlingDatabase, public ::testing::WithParamInterface<Aged> {};

// With every head, an outward document's party line carries 1,299: goods 1,000, inward freight 50,
// excise 5 and its cesses 3 and 2, less discount 20, taxes 30 and 30, surcharge 7, tax cess 12 and
// IGST 180; the freight of 110 (100 and ROC 10) goes with it when FRT_ROC is on, else the invoice's
// freight voucher (another kind's main voucher) debits the party with it. The empties of 240 are
// the invoice's empties voucher's, and the sampling gate pass's main voucher's. A sampling invoice
// outside companies 8010 to 8019 posts no party line: its party is billed its empties alone. The
// counter sale posts no empties.
INSTANTIATE_TEST_SUITE_P(
  Freight, EveryKindAged,
  ::testing::Values(
    Aged{false,
         {"FEA 102 1299.00 1299.00 0.00 F\\2023-2024A\\   102", "PEA 102 240.00 240.00 0.00 F\\2023-2024A\\   102",
          "PFA 102 110.00 110.00 0.00 F\\2023-2024A\\   102", "PEA 103 240.00 240.00 0.00 T\\2023-2024A\\   103",
          "FSA 113 350.00 350.00 0.00 U\\2023-2024A\\   113", "CSA 118 1409.00 1409.00 0.00 C\\2023-2024A\\   118"}},
    Aged{true,
         {"FEA 102 1409.00 1409.00 0.00 F\\2023-2024A\\   102", "PEA 102 240.00 240.00 0.00 F\\2023-2024A\\   102",
          "PEA 103 240.00 240.00 0.00 T\\2023-2024A\\   103", "FSA 113 240.00 240.00 0.00 U\\2023-2024A\\   113",
          "CSA 118 1409.00 1409.00 0.00 C\\2023-2024A\\   118"}}),
  [](const ::testing::TestParamInfo<Aged>& info) { return info.param.frt_roc ? "FrtRocOn" : "FrtRocOff"; });

TEST_P(EveryKindAged, PostedAgedShiftedAndMergedTheBillsMeetTheLedgerAndTheReceiptsStaySet)
{
  AppContext& ctx = shared().ctx;
  seed_aged_company(db(), GetParam().frt_roc);
  QList<Document> documents = every_document();
  for (const Document& d : documents)
    seed_document(db(), d);
  // Re-Post Ageing of the parties, from the first by name to the last.
  const auto age = [&](int parties) {
    const accounting::RepostReport aged = accounting::REPOST_AGEING(ctx, QStringLiteral("C1"), QStringLiteral("D2"));
    EXPECT_TRUE(aged.outcome.ok) << aged.outcome.message.toStdString();
    EXPECT_EQ(aged.accounts, parties);
  };
  int receipts_set = 0;
  // The vouchers balance and each party's rows meet its lines; posted again and aged, the bill-wise
  // rows stay as they are, every receipt set against its bill, which it pays off.
  const auto posted_again_and_aged = [&](const char* step, const QDate& day, int parties) {
    SCOPED_TRACE(step);
    EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
    EXPECT_EQ(bills_apart_from_ledger(db()), QStringList());
    const QStringList rows = bill_rows(db());
    post_every_kind(ctx, documents, day);
    EXPECT_EQ(bill_rows(db()), rows) << "posted again";
    age(parties);
    EXPECT_EQ(bill_rows(db()), rows) << "aged";
    const Receipts r = receipts(db());
    EXPECT_EQ(r.set, receipts_set);
    EXPECT_EQ(r.unpaid, QStringList());
    EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
  };

  post_every_kind(ctx, documents, kDay);
  EXPECT_EQ(db::column_of(db().exec(QStringLiteral("SELECT concat_ws(' ', vctp, vcno, vamt, bamt, bpmnt, bno) FROM bill "
                                                   "WHERE vcno IN (102, 103, 113, 118) ORDER BY vcno, vctp"))),
            GetParam().named_rows);
  // Each kind bills its party (the sampling invoice its empties); each row of a credit to the
  // party is a payment on account.
  EXPECT_EQ(db().exec(QStringLiteral("SELECT count(DISTINCT vcno) FROM bill")).value(0, 0).toInt(), documents.size());
  EXPECT_EQ(db::column_of(db().exec(QStringLiteral("SELECT DISTINCT bno FROM bill WHERE COALESCE(bamt, 0) = 0"))),
            (QStringList{QStringLiteral("On Account")}));
  // A receipt of every document's bill: all but the returns R, V and P, whose party is only
  // credited.
  receipts_set = set_receipts_against_the_bills(db());
  EXPECT_EQ(receipts_set, documents.size() - 3);
  posted_again_and_aged("posted", kDay, 3);

  for (Document& d : documents) {
    const BottleDocType type = find_bottle_doc_type(d.kind);
    const ShiftResult shifted = SHIFT_BOTTLE_DOCUMENT(ctx, BottleShift{d.kind, type.voucher_type, d.series, d.sn,
                                                                       d.sn + 100, kDay, kShiftedDay});
    EXPECT_TRUE(shifted.shifted) << d.kind.toStdString() << " " << shifted.message.toStdString();
    d.sn += 100;
  }
  posted_again_and_aged("shifted", kShiftedDay, 3);

  const accounting::MergeReport merged = accounting::MERGE_ACCOUNTS(ctx, QStringLiteral("D1"), QStringLiteral("D2"));
  ASSERT_TRUE(merged.outcome.ok) << merged.outcome.message.toStdString();
  posted_again_and_aged("merged", kShiftedDay, 2);
}

} // namespace
} // namespace bottling
