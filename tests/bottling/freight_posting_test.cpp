// Documents with freight posted in the company database: every voucher balances, and the party's
// bill-wise rows add up to what its ledger holds for the document.
#include "bottling/bottle_repost.h"

#include "bottling_database.h"
#include "support/ledger_checks.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

const QString kSeries = QStringLiteral("2023-2024");

void seed_accounts(db::Connection& conn)
{
  conn.exec(QStringLiteral("INSERT INTO bottle_control (company, sale_book_plant_ac, credit_book_ac, debit_book_ac, "
                           "trade_ac, frt_sale_ac, frt_in_ac, empty_ac, gstcess_ac, frt_roc) VALUES (1, 'PLANTBOOK', "
                           "'CREDITBOOK', 'DEBITBOOK', 'TRADE', 'FRTSALE', 'FRTIN', 'EMPTY', 'GSTCESS', 0)"));
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('P1', 'Party One', 'A030401'), "
                           "('P3', 'Plant Three', 'L040101')"));
  add_accounts(conn, {"PLANTBOOK", "CREDITBOOK", "DEBITBOOK", "TRADE", "FRTSALE", "FRTIN", "EMPTY", "GSTCESS", "SALE1"});
}

TEST_F(BottlingDatabase, FreightDocumentsPostBalancedAndBilledAsTheLedgerHoldsThem)
{
  seed_accounts(db());
  const struct {
    const char* label;
    const char* kind;
    int sn;
    const char* party;
    double frtamt, frtinamt;
    int frtintopty;
    double party_ledger; // debit less credit over the document's vouchers
    double billed;       // the bill-wise rows' BAMT (a supplier's bills on the credit side)
    double frtin_ledger; // the freight-inward account's debit less credit
  } cases[] = {
    {"invoice of 1,000 with freight of 100 (FRT_ROC off)", "F", 21, "P1", 100, 0, 0, 1100, 1100, 0},
    {"invoice of 1,000 with freight inward of 50", "F", 22, "P1", 0, 50, 0, 1000, 1000, 50},
    {"purchase of 1,000 with freight inward of 50 the party does not bear", "I", 23, "P3", 0, 50, 0, -1000, 1000, -50},
    {"invoice of 1,000 with freight inward of 50 the party bears", "F", 24, "P1", 0, 50, 1, 1050, 1050, 0},
    {"purchase of 1,000 with freight inward of 50 the party bears", "I", 25, "P3", 0, 50, 1, -1050, 1050, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    db().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, filledamt, "
                             "frtamt, frtinamt, frtintopty, euser, esystem) VALUES (1, $1, $2, $3, '2023-06-10', $4, "
                             "'Filled', 'SALE1', 1000, $5, $6, $7, 'CLERK', 'PC1')"),
              {Value(QString::fromLatin1(c.kind)), Value(kSeries), Value(c.sn), Value(QString::fromLatin1(c.party)),
               Value(c.frtamt), Value(c.frtinamt), Value(c.frtintopty)});
    const RepostResult result = POST_BOTTLE_DOCUMENT(shared().ctx, find_bottle_doc_type(QString::fromLatin1(c.kind)),
                                                     {kSeries, c.sn});
    EXPECT_TRUE(result.posted) << result.reason.toStdString();
    // The sums of the account's rows in the table for the document.
    const auto sum = [&](const char* what, const char* table, const char* account) {
      return db()
        .exec(QStringLiteral("SELECT COALESCE(sum(%1), 0) FROM %2 WHERE vcno = $1 AND mcode = $2")
                .arg(QString::fromLatin1(what), QString::fromLatin1(table)),
              {Value(c.sn), Value(QString::fromLatin1(account))})
        .value(0, 0)
        .toDouble();
    };
    EXPECT_DOUBLE_EQ(sum("debit - credit", "ledger", c.party), c.party_ledger);
    EXPECT_DOUBLE_EQ(sum("bamt", "bill", c.party), c.billed);
    EXPECT_DOUBLE_EQ(sum("debit - credit", "ledger", "FRTIN"), c.frtin_ledger);
  }
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
  EXPECT_EQ(bills_apart_from_ledger(db()), QStringList());
}

// A document stored with a currency rate of 0 is in the company's currency: its lines and its
// bill-wise row are posted at 1, as the writer stores every rate of 0.
TEST_F(BottlingDatabase, ADocumentStoredAtRateZeroIsPostedAtOne)
{
  seed_accounts(db());
  db().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, filledamt, "
                           "currency, currency_rate, euser, esystem) VALUES (1, 'F', $1, 31, '2023-06-10', 'P1', 'Filled', "
                           "'SALE1', 1000, 'INR', 0, 'CLERK', 'PC1')"),
            {Value(kSeries)});
  const RepostResult result = POST_BOTTLE_DOCUMENT(shared().ctx, find_bottle_doc_type(QStringLiteral("F")), {kSeries, 31});
  ASSERT_TRUE(result.posted) << result.reason.toStdString();
  for (const char* table : {"ledger", "bill"})
    EXPECT_EQ(db().exec(QStringLiteral("SELECT string_agg(DISTINCT trim_scale(currency_rate)::text, ',') FROM %1 WHERE vcno = 31")
                          .arg(QString::fromLatin1(table)))
                .text(0, 0),
              QStringLiteral("1"))
      << table;
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
}

} // namespace
} // namespace bottling
