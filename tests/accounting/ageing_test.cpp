// Rebuilding the bill-wise rows of debtors and creditors, and setting payments against bills.
#include "accounting/ageing_repost.h"
#include "accounting/fifo_adjustment.h"

#include "accounting_database.h"
#include "common/user_rights.h"
#include "ledger/posting_writer.h"
#include "support/ledger_checks.h"

namespace accounting {
namespace {

class Ageing : public AccountingDatabase {
protected:
  static QStringList bills(const QString& where = QStringLiteral("true"),
                           const QString& order = QStringLiteral("mcode, vcdt, vcno, bno, bpmnt"))
  {
    return joined_rows(
      QStringLiteral(
        "SELECT mcode, COALESCE(fy, ''), COALESCE(vcdt::text, ''), vctp, vcno, COALESCE(vamt::float8::text, ''), "
        "bno, COALESCE(bdt::text, ''), bamt::float8, COALESCE(bpmnt, 0)::float8, COALESCE(remark, ''), "
        "COALESCE(chqno, ''), COALESCE(chqbnk, '') FROM bill WHERE %1 ORDER BY %2")
        .arg(where, order));
  }
};

TEST_F(Ageing, RepostBuildsDebtorAndCreditorRowsAndASecondRunChangesNothing)
{
  exec(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control, agethisaccount) VALUES ('TD1', 'Debtor One', 'A030401', 1), "
    "('TC1', 'Creditor One', 'L040101', 1), ('TD9', 'Debtor Skipped', 'A030401', 0), ('TX1', 'Expense', 'E0101', 0);"
    "INSERT INTO ac_day_opbal (company, mcode, vcdt, debit, credit, currency, currency_rate, opbal) VALUES "
    "(1, 'TD1', '2024-03-31', 1000, 0, 'INR', 1, 1), (1, 'TC1', '2024-03-31', 0, 300, 'INR', 1, 1);"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, approved, currency, currency_rate) VALUES "
    "(1, '2024-2025', '2024-05-01', 'JV', 1, 'TD1', 500, 0, 1, 'INR', 1), "
    "(1, '2024-2025', '2024-05-10', 'RV', 2, 'TD1', 0, 200, 1, 'INR', 1), "
    "(1, '2024-2025', '2024-05-11', 'PV', 3, 'TC1', 0, 400, 1, 'INR', 1), "
    "(1, '2024-2025', '2024-05-12', 'BV', 4, 'TC1', 100, 0, 1, 'INR', 1), "
    "(1, '2024-2025', '2024-05-13', 'JV', 1234567, 'TD1', 10, 0, 1, 'INR', 1), "
    "(1, '2024-2025', '2024-05-14', 'TEXP/', 5, 'TD1', 7, 0, 1, 'INR', 1), "
    "(1, '2024-2025', '2024-05-15', 'JV', 6, 'TD9', 9, 0, 1, 'INR', 1);"
    "INSERT INTO bill (company, mcode, vcdt, vctp, vcno, bno, bamt) VALUES (1, 'TX1', '2024-05-01', 'JV', 1, 'X', 5), "
    "(2, 'TX1', '2024-05-01', 'JV', 1, 'X', 5)"));

  const RepostReport first = REPOST_AGEING(ctx(), QStringLiteral("TC1"), QStringLiteral("TD1"));
  ASSERT_TRUE(first.outcome.ok) << first.outcome.message.toStdString();
  EXPECT_EQ(first.accounts, 2);
  EXPECT_EQ(bills(), QStringList({
                       "TC1|2024-2025|2024-03-31|OPBAL|0|-300|OPBAL|2024-03-31|300|0|OPBAL REPOST||",
                       "TC1|2024-2025|2024-05-11|PV|3|-400|2024-2025/PV-3|2024-05-11|400|0|REPOST||",
                       "TC1|2024-2025|2024-05-12|BV|4|100|On Account|2024-05-12|0|100|REPOST||",
                       "TD1|2024-2025|2024-03-31|OPBAL|0|1000|OPBAL|2024-03-31|1000|0|OPBAL REPOST||",
                       "TD1|2024-2025|2024-05-01|JV|1|500|2024-2025/JV-1|2024-05-01|500|0|REPOST||",
                       "TD1|2024-2025|2024-05-10|RV|2|-200|On Account|2024-05-10|0|200|REPOST||",
                       "TD1|2024-2025|2024-05-13|JV|1234567|10|2024-2025/JV-1234567|2024-05-13|10|0|REPOST||",
                       "TX1||2024-05-01|JV|1||X||5|0|||",
                     }));

  // Payments set against bills keep their allocation through a second run.
  exec(QStringLiteral("UPDATE bill SET bno = '2024-2025/JV-1', bdt = '2024-05-01' WHERE vctp = 'RV'; "
                      "UPDATE bill SET bno = '2024-2025/PV-3', bdt = '2024-05-11' WHERE vctp = 'BV'"));
  const QStringList allocated = bills();
  ASSERT_TRUE(REPOST_AGEING(ctx(), QStringLiteral("TC1"), QStringLiteral("TD1")).outcome.ok);
  EXPECT_EQ(bills(), allocated);
}

// Re-Post Ageing makes a missing row by the one rule of bill-wise rows the postings follow: one row
// of each voucher's lines to the account, billed under the number of the document whose voucher it
// is, as its posting bills it (and as its party pays against it), else under the voucher's own.
// Rows an older posting wrote (invoice F 7's empties of 240 billed on its main voucher FEA 7, whose
// lines to the debtor carry 1,139; its empties voucher PEA 7 without a row) are made again so, and
// the receipt of 1,379 set against the invoice's number stays set against it; a counter sale CSA 8
// debited twice (1,139 and 110 of freight) gets one row of 1,249; a route sheet's voucher SSA 9 is
// billed under the sheet's number, a voucher FEA 10 no document owns and a journal JV 11 under their
// own. A second run changes nothing.
TEST_F(Ageing, RepostMakesADocumentsBillAgainUnderItsNumberAndItsReceiptStaysSetAgainstIt)
{
  exec(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control, agethisaccount) VALUES ('TD1', 'Debtor One', 'A030401', 1);"
    "INSERT INTO bottle (company, fill_empty, series, sn, edt, party) VALUES "
    "(1, 'F', '2023-2024A', 7, '2023-06-10', 'TD1'), (1, 'C', '2023-2024A', 8, '2023-06-10', 'TD1'), "
    "(1, 'F', '2023-2024A', 10, '2023-06-11', 'TD1');"
    "INSERT INTO bottle_route (company, series, sn, edt, party) VALUES (1, '2023-2024A', 9, '2023-06-10', 'TD1');"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, approved, currency, currency_rate) VALUES "
    "(1, '2023-2024', '2023-06-10', 'FEA', 7, 'TD1', 1139, 0, 1, 'INR', 1), "
    "(1, '2023-2024', '2023-06-10', 'PEA', 7, 'TD1', 240, 0, 1, 'INR', 1), "
    "(1, '2023-2024', '2023-06-10', 'CSA', 8, 'TD1', 1139, 0, 1, 'INR', 1), "
    "(1, '2023-2024', '2023-06-10', 'CSA', 8, 'TD1', 110, 0, 1, 'INR', 1), "
    "(1, '2023-2024', '2023-06-10', 'SSA', 9, 'TD1', 80, 0, 1, 'INR', 1), "
    "(1, '2023-2024', '2023-06-10', 'FEA', 10, 'TD1', 70, 0, 1, 'INR', 1), "
    "(1, '2023-2024', '2023-06-10', 'JV', 11, 'TD1', 60, 0, 1, 'INR', 1), "
    "(1, '2023-2024', '2023-06-30', 'RCT', 1, 'TD1', 0, 1379, 1, 'INR', 1);"
    "INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, vamt, bno, bdt, bamt, bpmnt, currency, currency_rate) VALUES "
    "(1, '2023-2024', '2023-06-10', 'FEA', 7, 'TD1', 1379, 'F\\2023-2024A\\     7', '2023-06-10', 1379, 0, 'INR', 1), "
    "(1, '2023-2024', '2023-06-30', 'RCT', 1, 'TD1', -1379, 'F\\2023-2024A\\     7', '2023-06-10', 0, 1379, 'INR', 1)"));
  // In the order of day, number and type.
  const QStringList rebuilt{
    "TD1|2023-2024|2023-06-10|FEA|7|1139|F\\2023-2024A\\     7|2023-06-10|1139|0|REPOST||",
    "TD1|2023-2024|2023-06-10|PEA|7|240|F\\2023-2024A\\     7|2023-06-10|240|0|REPOST||",
    "TD1|2023-2024|2023-06-10|CSA|8|1249|C\\2023-2024A\\     8|2023-06-10|1249|0|REPOST||",
    "TD1|2023-2024|2023-06-10|SSA|9|80|M\\2023-2024A\\     9|2023-06-10|80|0|REPOST||",
    "TD1|2023-2024|2023-06-10|FEA|10|70|2023-2024/FEA-10|2023-06-10|70|0|REPOST||",
    "TD1|2023-2024|2023-06-10|JV|11|60|2023-2024/JV-11|2023-06-10|60|0|REPOST||",
    "TD1|2023-2024|2023-06-30|RCT|1|-1379|F\\2023-2024A\\     7|2023-06-10|0|1379|||",
  };
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const RepostReport report = REPOST_AGEING(ctx(), QStringLiteral("TD1"), QStringLiteral("TD1"));
    ASSERT_TRUE(report.outcome.ok) << report.outcome.message.toStdString();
    EXPECT_EQ(bills(QStringLiteral("true"), QStringLiteral("vcdt, vcno, vctp")), rebuilt);
    EXPECT_EQ(bills_apart_from_ledger(db()), QStringList());
  }
}

// The server keeps every session's locks in one table, sized from its settings. A company that
// keeps its ageing across the companies of the database locks each account in every one of them:
// a range whose accounts in all the companies are more than that table has places re-posts all
// the same, with the companies taken at once.
TEST_F(Ageing, RepostOfMoreAccountsThanTheServersLockTableHolds)
{
  const int places = scalar(QStringLiteral("SELECT current_setting('max_locks_per_transaction')::int * "
                                           "(current_setting('max_connections')::int + "
                                           "current_setting('max_prepared_transactions')::int)"))
                       .toInt();
  const int companies = 16;
  const int accounts = places / companies + 1; // a bill-wise rows lock and an account lock each, in every company
  struct OtherCompanies {
    ~OtherCompanies() { exec(QStringLiteral("DELETE FROM brimvaletta WHERE company BETWEEN 2 AND 16")); }
  } const gone_after;
  db().exec(QStringLiteral(
              "INSERT INTO brimvaletta (company, company_name) SELECT c, 'Company ' || c FROM generate_series(2, $1) c"),
            {Value(companies)});
  exec(QStringLiteral("UPDATE brimvaletta SET corporate_ageing = 1 WHERE company = 1"));
  const auto code = [](int i) { return QStringLiteral("TL%1").arg(i, 6, 10, QLatin1Char('0')); };
  db().exec(QStringLiteral(
              "INSERT INTO acname (mcode, acname, control, agethisaccount) SELECT 'TL' || lpad(i::text, 6, '0'), "
              "'Large ' || lpad(i::text, 6, '0'), 'A030401', 1 FROM generate_series(1, $1) i"),
            {Value(accounts)});
  exec(QStringLiteral(
         "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, approved, currency, currency_rate) "
         "VALUES (2, '2024-2025', '2024-05-01', 'JV', 1, '%1', 500, 0, 1, 'INR', 1)")
         .arg(code(accounts)));
  const RepostReport report = REPOST_AGEING(ctx(), code(1), code(accounts));
  ASSERT_TRUE(report.outcome.ok) << report.outcome.message.toStdString();
  EXPECT_EQ(report.accounts, accounts);
  EXPECT_EQ(bills(QStringLiteral("mcode LIKE 'TL%'")),
            QStringList{code(accounts)
                        + QStringLiteral("|2024-2025|2024-05-01|JV|1|500|2024-2025/JV-1|2024-05-01|500|0|REPOST||")});
}

TEST_F(Ageing, RepostRefusesAnAccountThatIsNoDebtorOrCreditorAndAUserWithoutTheRight)
{
  exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('TX1', 'Expense', 'E0101');"
                      "INSERT INTO bill (company, mcode, bno, bamt) VALUES (1, 'TX1', 'X', 5)"));
  const struct {
    const char* label;
    const char* user;
    const char* first;
    QString refusal;
  } cases[] = {
    {"no account", "SUPERVISOR", "", QStringLiteral("Account not selected")},
    {"no debtor", "SUPERVISOR", "TX1", QStringLiteral("Ageing Re-posting allowed for Debtors & Creditors only")},
    {"no right", "CLERK", "TX1", QStringLiteral("You have no right to \"%1\".").arg(kRepostRight)},
  };
  for (const auto& c : cases) {
    ctx().DCMB_USERNAME = QString::fromLatin1(c.user);
    EXPECT_EQ(REPOST_AGEING(ctx(), QString::fromLatin1(c.first), QString::fromLatin1(c.first)).outcome.message, c.refusal)
      << c.label;
    EXPECT_EQ(bills().size(), 1) << c.label;
  }
}

// Two workstations re-post one debtor at once: opening 500, a bill of 500 and a receipt of 400 set
// against it, outstanding 600. The first run is held after its checks by a stale row of the
// debtor that another session locks; the second must wait and then rebuild what the first left,
// not enter the rows a second time (1,100 outstanding).
TEST_F(Ageing, TwoRepostsAtOnceEnterEachRowOnce)
{
  exec(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control, agethisaccount) VALUES ('TD1', 'Debtor One', 'A030401', 1);"
    "INSERT INTO ac_day_opbal (company, mcode, vcdt, debit, credit, currency, currency_rate, opbal) VALUES "
    "(1, 'TD1', '2024-03-31', 500, 0, 'INR', 1, 1);"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, approved, currency, currency_rate) VALUES "
    "(1, '2024-2025', '2024-05-01', 'JV', 1, 'TD1', 500, 0, 1, 'INR', 1), "
    "(1, '2024-2025', '2024-05-10', 'RV', 2, 'TD1', 0, 400, 1, 'INR', 1);"
    "INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, vamt, bno, bdt, bamt, bpmnt, currency, currency_rate) VALUES "
    "(1, '2024-2025', '2024-05-01', 'JV', 1, 'TD1', 500, 'B1', '2024-05-01', 500, 0, 'INR', 1), "
    "(1, '2024-2025', '2024-05-10', 'RV', 2, 'TD1', -400, 'B1', '2024-05-01', 0, 400, 'INR', 1), "
    "(1, '2024-2025', '2024-05-20', 'JV', 99, 'TD1', 0, 'GONE', '2024-05-20', 0, 0, 'INR', 1)"));
  Workstation other(shared());
  RepostReport first_report, second_report;
  race(QStringLiteral("SELECT 1 FROM bill WHERE vcno = 99 FOR UPDATE"),
       [&] { first_report = REPOST_AGEING(ctx(), QStringLiteral("TD1"), QStringLiteral("TD1")); },
       [&] { second_report = REPOST_AGEING(other.ctx, QStringLiteral("TD1"), QStringLiteral("TD1")); });
  EXPECT_TRUE(first_report.outcome.ok) << first_report.outcome.message.toStdString();
  EXPECT_TRUE(second_report.outcome.ok) << second_report.outcome.message.toStdString();
  EXPECT_EQ(scalar(QStringLiteral("SELECT sum(bamt - bpmnt - COALESCE(btds, 0) - COALESCE(bded, 0))::float8 FROM bill")),
            QStringLiteral("600"));
  EXPECT_EQ(bills(), QStringList({
                       "TD1|2024-2025|2024-03-31|OPBAL|0|500|OPBAL|2024-03-31|500|0|OPBAL REPOST||",
                       "TD1|2024-2025|2024-05-01|JV|1|500|B1|2024-05-01|500|0|||",
                       "TD1|2024-2025|2024-05-10|RV|2|-400|B1|2024-05-01|0|400|||",
                     }));
}

// Re-Post Ageing of a debtor beside a posting that replaces one of its vouchers (an invoice of 999
// posted again for 1,030, to the debtor or to another party): the re-post rebuilds the row of the
// voucher's old line while the posting replaces the voucher. A posting that did not take its turn
// at the bill-wise rows it replaces would leave that row beside its own (outstanding 2,029 against
// 1,030 in the ledger). The re-post is held at the next debtor, once it has rebuilt the first, by a
// row another session locks; the posting waits for it and then replaces every row of the voucher.
TEST_F(Ageing, APostingThatReplacesAVoucherTakesTurnsWithTheAgeingOfItsAccounts)
{
  exec(QStringLiteral("INSERT INTO acname (mcode, acname, control, agethisaccount) VALUES ('TD1', 'Debtor One', 'A030401', 1), "
                      "('TD2', 'Debtor Two', 'A030401', 1), ('TB9', 'Buyer Nine', 'A030401', 0), ('TSALE', 'Sales', 'I0101', 0)"));
  const struct {
    const char* label;
    const char* party; // the invoice's party now
    const char* outstanding; // of the debtor and of the party, against the party's ledger
  } cases[] = {
    {"posted again to the debtor", "TD1", "1030.00/1030.00"},
    {"posted again to another party", "TB9", "0/1030.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    exec(QStringLiteral(
      "DELETE FROM ledger; DELETE FROM bill;"
      "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, approved, currency, currency_rate) VALUES "
      "(1, '2024-2025', '2024-05-01', 'FEA', 7, 'TD1', 999, 0, 1, 'INR', 1), "
      "(1, '2024-2025', '2024-05-01', 'FEA', 7, 'TSALE', 0, 999, 1, 'INR', 1);"
      "INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, vamt, bno) VALUES "
      "(1, '2024-2025', '2024-05-01', 'FEA', 7, 'TD1', 999, 'F-7'), (1, '2024-2025', '2024-03-31', 'OPBAL', 0, 'TD2', 999, 'OPBAL')"));
    const QString party = QString::fromLatin1(c.party);
    LedgerHead head;
    head.company = 1;
    head.fy = QStringLiteral("2024-2025");
    head.vcdt = QDate(2024, 5, 1);
    head.vctp = QStringLiteral("FEA");
    head.vcno = 7;
    head.currency = QStringLiteral("INR");
    PostingPlan invoice;
    invoice.replaces << ReplacedVoucher{1, QStringLiteral("2024-2025"), QStringLiteral("FEA"), 7, {}, {}, {}};
    invoice.lines << sided_cents(head, party, QStringLiteral("Invoice 7"), 103000, true)
                  << sided_cents(head, QStringLiteral("TSALE"), QStringLiteral("Invoice 7"), 103000, false);
    PlanBill bill;
    bill.company = 1;
    bill.fy = head.fy;
    bill.vcdt = bill.bdt = head.vcdt;
    bill.vctp = head.vctp;
    bill.vcno = 7;
    bill.mcode = party;
    bill.vamt = bill.bamt = 103000;
    bill.bno = QStringLiteral("F-7");
    bill.currency = head.currency;
    invoice.bills << bill;
    ASSERT_EQ(unbalanced_vouchers(invoice), QStringList());
    Workstation other(shared());
    RepostReport aged;
    QString refused;
    race(QStringLiteral("SELECT 1 FROM bill WHERE mcode = 'TD2' FOR UPDATE"),
         [&] { aged = REPOST_AGEING(ctx(), QStringLiteral("TD1"), QStringLiteral("TD2")); },
         [&] {
           try {
             write_posting_plan(other.ctx.CS_BRIMVALETTA, invoice);
           } catch (const db::Error& e) {
             refused = e.message();
           }
         });
    EXPECT_TRUE(aged.outcome.ok) << aged.outcome.message.toStdString();
    EXPECT_EQ(refused, QString());
    EXPECT_EQ(bills(QStringLiteral("vctp = 'FEA'")),
              QStringList({party + QStringLiteral("|2024-2025|2024-05-01|FEA|7|1030|F-7|2024-05-01|1030|0|||")}));
    EXPECT_EQ(db().exec(QStringLiteral("SELECT COALESCE((SELECT sum(bamt - COALESCE(bpmnt, 0)) FROM bill WHERE mcode = 'TD1' "
                                       "AND vctp = 'FEA'), 0) || '/' || (SELECT sum(debit - credit) FROM ledger WHERE mcode = $1)"),
                        {Value(party)})
                .text(0, 0),
              QString::fromLatin1(c.outstanding));
    EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
  }
}

TEST_F(Ageing, FifoSetsReceiptsAgainstTheOldestBillsSplittingWhereNeeded)
{
  exec(QStringLiteral(
    "INSERT INTO bill (company, fy, mcode, vcdt, vctp, vcno, vamt, bno, bdt, bamt, bpmnt, currency, currency_rate, "
    "chqno, chqbnk) VALUES "
    "(1, '2024-2025', 'TD2', '2024-04-01', 'JV', 1, 100, 'B100', '2024-04-01', 100, 0, 'INR', 1, '', ''), "
    "(1, '2024-2025', 'TD2', '2024-05-01', 'JV', 2, 200, 'B200', '2024-05-01', 200, 0, 'INR', 1, '', ''), "
    "(1, '2024-2025', 'TD2', '2024-04-05', 'RV', 3, -150, 'On Account', '2024-04-05', 0, 150, 'INR', 0, 'CHQ1', 'BANK'), "
    "(1, '2024-2025', 'TD2', '2024-05-10', 'RV', 4, -150, 'On A/c', '2024-05-10', 0, 150, 'INR', NULL, '', '')"));
  const FifoReport r = FIFO_BILL_ADJUSTMENT(ctx(), QStringLiteral("TD2"));
  EXPECT_EQ(r.split, 1);
  EXPECT_EQ(r.tagged, 2);
  EXPECT_EQ(bills(), QStringList({
                       "TD2|2024-2025|2024-04-01|JV|1|100|B100|2024-04-01|100|0|||",
                       "TD2|2024-2025|2024-04-05|RV|3|-150|B100|2024-04-01|0|100|FIFO INSERT|CHQ1|BANK",
                       "TD2|2024-2025|2024-04-05|RV|3|-150|B200|2024-05-01|0|50|FIFO|CHQ1|BANK",
                       "TD2|2024-2025|2024-05-01|JV|2|200|B200|2024-05-01|200|0|||",
                       "TD2|2024-2025|2024-05-10|RV|4|-150|B200|2024-05-01|0|150|FIFO||",
                     }));
  EXPECT_EQ(scalar(QStringLiteral("SELECT sum(bamt - bpmnt) FROM bill")), QStringLiteral("0.00"));
}

// Two workstations set the receipts of one debtor against its bills at once: bills of 100 and 300,
// one receipt of 300. The first run is held after its checks by the receipt's row, which another
// session locks; the second must wait and then find nothing left to set, not turn the receipt of
// 300 into payments of 400 and leave the first bill at -100.
TEST_F(Ageing, TwoFifoRunsAtOnceSetEachReceiptOnce)
{
  exec(QStringLiteral(
    "INSERT INTO bill (company, fy, mcode, vcdt, vctp, vcno, vamt, bno, bdt, bamt, bpmnt, currency, currency_rate, "
    "chqno, chqbnk) VALUES "
    "(1, '2024-2025', 'TD2', '2024-04-01', 'JV', 1, 100, 'B1', '2024-04-01', 100, 0, 'INR', 1, '', ''), "
    "(1, '2024-2025', 'TD2', '2024-05-01', 'JV', 2, 300, 'B2', '2024-05-01', 300, 0, 'INR', 1, '', ''), "
    "(1, '2024-2025', 'TD2', '2024-05-10', 'RV', 3, -300, 'On Account', '2024-05-10', 0, 300, 'INR', 1, '', '')"));
  Workstation other(shared());
  race(QStringLiteral("SELECT 1 FROM bill WHERE vctp = 'RV' FOR UPDATE"), [&] { FIFO_BILL_ADJUSTMENT(ctx(), QStringLiteral("TD2")); },
       [&] { FIFO_BILL_ADJUSTMENT(other.ctx, QStringLiteral("TD2")); });
  EXPECT_EQ(joined_rows(QStringLiteral("SELECT bno, sum(bamt - bpmnt)::float8 FROM bill GROUP BY bno ORDER BY bno")),
            QStringList({"B1|0", "B2|100"}));
  EXPECT_EQ(scalar(QStringLiteral("SELECT sum(bpmnt)::float8 FROM bill")), QStringLiteral("300"));
}

} // namespace
} // namespace accounting
