// The pieces every posting plan is made of (amounts in cents, the side of a line) and its writer.
#include "db/advisory_locks.h"
#include "ledger/code_locks.h"
#include "ledger/posting_writer.h"
#include "support/connected_context.h"
#include "support/ledger_checks.h"
#include "support/poll_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <tuple>

namespace {

TEST(PostingPlan, CentsRoundHalfToEven)
{
  const struct {
    double amount;
    qint64 cents;
  } cases[] = {{0.125, 12}, {0.135, 14}, {2.675, 268}, {-2.665, -266}, {1234567.895, 123456790}, {0.1 + 0.2, 30}};
  for (const auto& c : cases)
    EXPECT_EQ(cents_of(c.amount), c.cents) << c.amount;
}

TEST(PostingPlan, SidedLinesAndTheBalance)
{
  const LedgerHead head;
  PostingPlan plan;
  plan.lines << sided_line(head, QStringLiteral("A"), {}, 10.005, true)   // debit 10.00
             << sided_line(head, QStringLiteral("B"), {}, -4, true)       // credit 4
             << sided_line(head, QStringLiteral("C"), {}, 6, false)       // credit 6
             << sided_line(head, QStringLiteral("D"), {}, 0, true);       // nothing either side
  EXPECT_EQ(plan.lines[0].debit, 1000);
  EXPECT_EQ(plan.lines[1].credit, 400);
  EXPECT_EQ(plan.lines[2].credit, 600);
  EXPECT_EQ(plan.lines[3].debit + plan.lines[3].credit, 0);
  EXPECT_EQ(plan.debits(), plan.credits());
  EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
}

// The writer serves journals that replace their lines by date or narration as well as documents
// that replace whole vouchers; the bill-wise rows of the replaced vouchers go with them.
TEST(PostingPlanWriter, ReplacesByNarrationWithTheBillRowsOfThoseVouchersAndRefusesAnUnbalancedPlan)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral(
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit) VALUES "
    "(1, '2024-2025', '2024-05-31', 'JVSPD', 20240531, 'A', 'Paid May', 10, 0), "
    "(1, '2024-2025', '2024-05-31', 'JVSPD', 20240531, 'B', 'Paid May', 0, 10), "
    "(1, '2024-2025', '2024-05-30', 'JVSPD', 20240530, 'A', 'Paid April', 5, 0);"
    "INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, bno) VALUES "
    "(1, '2024-2025', '2024-05-31', 'JVSPD', 20240531, 'A', 'gone'), (1, '2024-2025', '2024-05-30', 'JVSPD', 20240530, 'A', 'kept')"));
  add_accounts(conn, {"A", "B"});
  LedgerHead head;
  head.company = 1;
  head.fy = QStringLiteral("2024-2025");
  head.vctp = QStringLiteral("JVSPD");
  head.vcdt = QDate(2024, 6, 1);
  head.approved = false;
  PostingPlan plan;
  plan.replaces << ReplacedVoucher{1, {}, QStringLiteral("JVSPD"), {}, {}, {}, QStringLiteral("Paid May")};
  plan.lines << sided_cents(head, QStringLiteral("A"), QStringLiteral("Paid May"), 700, true)
             << sided_cents(head, QStringLiteral("B"), QStringLiteral("Paid May"), 700, false);
  PostingPlan unbalanced = plan;
  unbalanced.lines.removeLast();
  EXPECT_THROW(write_posting_plan(conn, unbalanced), UnbalancedPlan);
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM ledger")).text(0, 0), QStringLiteral("3"));

  write_posting_plan(conn, plan);
  const db::Result lines = conn.exec(QStringLiteral(
    "SELECT string_agg(mcode || ':' || vcdt || ':' || (debit - credit) || ':' || COALESCE(approved::text, ''), ',' ORDER BY rowpos) FROM ledger"));
  EXPECT_EQ(lines.text(0, 0), QStringLiteral("A:2024-05-30:5:,A:2024-06-01:7.00:0,B:2024-06-01:-7.00:0"));
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT string_agg(bno, ',') FROM bill")).text(0, 0), QStringLiteral("kept"));
  EXPECT_EQ(unbalanced_vouchers(conn), QStringList({"1/2024-2025/2024-05-30/JVSPD/20240530: debits 5, credits 0"}))
    << "only the line that was there before";
}

LedgerHead head_of(const char* vctp, int vcno, const QDate& vcdt)
{
  LedgerHead head;
  head.company = 1;
  head.fy = QStringLiteral("2023-2024");
  head.vcdt = vcdt;
  head.vctp = QString::fromLatin1(vctp);
  head.vcno = vcno;
  head.concode = QStringLiteral("BOOK");
  return head;
}

// A bill-wise row of the head's voucher on `account`, dated the voucher's day, its amounts to be
// filled in.
PlanBill bill_of(const LedgerHead& head, const char* account)
{
  const LedgerVoucher voucher{head.company, head.fy, head.vcdt, head.vctp, head.vcno};
  return voucher_bill({voucher, QString::fromLatin1(account), 0, head.currency, head.currency_rate, 0}, BillSide::Debit,
                      QString());
}

// Each voucher of a plan must balance with the lines its replaced vouchers keep: an excess in one
// voucher never makes up for a shortfall in another, and the voucher that does not balance is
// named. Nothing is written for a refused plan.
TEST(PostingPlanWriter, ChecksEachVoucherWithTheLinesItKeeps)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control) VALUES ('EXP', 'Route expenses', 'E0101');"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
    "(1, '2023-2024', '2023-06-10', 'FEA', 81, 'EXP', 30, 0), (1, '2023-2024', '2023-06-09', 'FEA', 81, 'EXP', 5, 0)"));
  add_accounts(conn, {"P1", "SALE", "BOOK"});
  const QDate day(2023, 6, 10);
  const LedgerHead fea = head_of("FEA", 81, day), pea = head_of("PEA", 81, day);
  const auto line = [](const LedgerHead& h, const char* account, qint64 cents, bool debit) {
    return sided_cents(h, QString::fromLatin1(account), QStringLiteral("Invoice 81"), cents, debit);
  };
  const ReplacedVoucher fea_keeping_expenses{1, QStringLiteral("2023-2024"), QStringLiteral("FEA"), 81, QStringLiteral("E0101"), {}, {}};
  const ReplacedVoucher fea_on_the_day{1, QStringLiteral("2023-2024"), QStringLiteral("FEA"), 81, QStringLiteral("E0101"), day, {}};
  const struct {
    const char* label;
    QList<ReplacedVoucher> replaces;
    QList<PlanLine> lines;
    const char* refusal; // empty: written
  } cases[] = {
    {"an excess in one voucher against a shortfall in another",
     {},
     {line(fea, "P1", 10000, true), line(fea, "SALE", 9000, false), line(pea, "P1", 9000, true), line(pea, "SALE", 10000, false)},
     "The voucher FEA 81 of 10/06/2023 (2023-2024, company 1) does not balance: debits 100.00, credits 90.00"},
    {"lines kept in the plan's voucher and in a voucher of another day",
     {fea_keeping_expenses},
     {line(fea, "P1", 1000, false), line(fea, "SALE", 2000, false)},
     "The voucher FEA 81 of 09/06/2023 (2023-2024, company 1) does not balance: debits 5.00, credits 0.00"},
    {"the kept line of the day makes the voucher balance", {fea_on_the_day}, {line(fea, "P1", 3000, false)}, ""},
  };
  for (const auto& k : cases) {
    db::Transaction the_case(conn);
    PostingPlan plan;
    plan.replaces = k.replaces;
    plan.lines = k.lines;
    try {
      write_posting_plan(conn, plan);
      EXPECT_STREQ(k.refusal, "") << k.label;
      EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM ledger WHERE vcdt = '2023-06-10'")).text(0, 0), QStringLiteral("2"))
        << k.label;
    } catch (const UnbalancedPlan& e) {
      EXPECT_EQ(QString::fromStdString(e.what()), QString::fromLatin1(k.refusal)) << k.label;
      EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM ledger")).text(0, 0), QStringLiteral("2")) << k.label;
    }
  }
}

// A posting that meets a merge at work on one of its accounts waits for it and, the account still
// being there when the merge gives up, writes its lines as if it had met nothing.
TEST(PostingPlanWriter, WaitsForAMergeOfItsAccountAndWritesWhenTheAccountStays)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('P1', 'Party One')"));
  add_accounts(conn, {"BOOK"});
  db::Connection merging = c.database.connect();
  std::optional<db::Transaction> merge(std::in_place, merging);
  db::lock_for_transaction(merging, db::account_lock(1, QStringLiteral("P1")));
  const LedgerHead head = head_of("JV", 3, QDate(2023, 6, 10));
  PostingPlan plan;
  plan.lines << sided_cents(head, QStringLiteral("P1"), QStringLiteral("Paid"), 500, true)
             << sided_cents(head, QStringLiteral("BOOK"), QStringLiteral("Paid"), 500, false);
  std::atomic<bool> done{false};
  std::thread posting([&] {
    write_posting_plan(conn, plan);
    done = true;
  });
  db::Connection watcher = c.database.connect();
  EXPECT_TRUE(poll_until([&] { return waiting_locks(watcher, QStringLiteral("advisory")) > 0; }));
  EXPECT_FALSE(done);
  merge.reset();
  posting.join();
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM ledger WHERE vctp = 'JV' AND vcno = 3")).text(0, 0), QStringLiteral("2"));
  EXPECT_EQ(unbalanced_vouchers(conn), QStringList());
}

// A posting that begins after a merge has deleted one of its accounts meets no lock to wait for:
// it is refused all the same, and the voucher it would replace keeps its lines.
TEST(PostingPlanWriter, RefusesAnAccountMergedAwayBeforeItBegan)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  add_accounts(conn, {"BOOK"});
  const LedgerHead head = head_of("JV", 3, QDate(2023, 6, 10));
  conn.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
                           "(1, '2023-2024', '2023-06-10', 'JV', 3, 'BOOK', 5, 0), (1, '2023-2024', '2023-06-10', 'JV', 3, 'BOOK', 0, 5)"));
  PostingPlan plan;
  plan.replaces << ReplacedVoucher{1, head.fy, head.vctp, head.vcno, {}, {}, {}};
  plan.lines << sided_cents(head, QStringLiteral("P1"), QStringLiteral("Paid"), 500, true)
             << sided_cents(head, QStringLiteral("BOOK"), QStringLiteral("Paid"), 500, false);
  try {
    write_posting_plan(conn, plan);
    ADD_FAILURE() << "written on an account that is not there";
  } catch (const CodeGone& e) {
    EXPECT_EQ(e.message(),
              QStringLiteral("The account P1 is not in the list of accounts (another workstation may have merged it "
                             "into another): nothing was written."));
  }
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT string_agg(mcode || ' ' || debit || '/' || credit, ', ' ORDER BY debit) "
                                     "FROM ledger")).text(0, 0),
            QStringLiteral("BOOK 0/5, BOOK 5/0"));
}

// The statements that write a plan at once say that something stands in their way (a lock another
// session holds, an account gone from the list) by a signal of their own, in words: a division by
// zero in them (here in a trigger on LEDGER, on a line of 13) is the fault it is, which no caller
// takes for that signal, and the server logs no division by zero for a posting kept waiting.
TEST(PostingPlanWriter, WhatStandsInTheWayHasASignalOfItsOwnAndADivisionByZeroIsAFault)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  add_accounts(conn, {"P1", "BOOK"});
  conn.exec_script(QStringLiteral(
    "CREATE FUNCTION test_thirteen() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
    "IF NEW.debit = 13 THEN PERFORM 1 / 0; END IF; RETURN NEW; END $f$;"
    "CREATE TRIGGER test_thirteen BEFORE INSERT ON ledger FOR EACH ROW EXECUTE FUNCTION test_thirteen()"));
  db::Connection holder = c.database.connect();
  const struct {
    const char* label;
    const char* account;
    long long cents;
    bool held;          // the account's lock, by another session
    const char* signal; // the words of the signal, or null for the division by zero
  } cases[] = {
    {"a lock held elsewhere", "P1", 500, true, "a lock another session holds"},
    {"an account gone", "P9", 500, false, "an account the rows name is not in the list of accounts"},
    {"a division by zero", "P1", 1300, false, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    std::optional<db::Transaction> held;
    if (k.held) {
      held.emplace(holder);
      db::lock_for_transaction(holder, db::account_lock(1, QStringLiteral("P1")));
    }
    const LedgerHead head = head_of("JV", 3, QDate(2023, 6, 10));
    PostingPlan plan;
    plan.lines << sided_cents(head, QString::fromLatin1(k.account), QStringLiteral("Paid"), k.cents, true)
               << sided_cents(head, QStringLiteral("BOOK"), QStringLiteral("Paid"), k.cents, false);
    const std::optional<std::vector<db::Statement>> at_once = posting_at_once(plan);
    ASSERT_TRUE(at_once);
    try {
      conn.exec_batch(*at_once);
      ADD_FAILURE() << "written";
    } catch (const db::Error& e) {
      EXPECT_EQ(stood_in_the_way(e), k.signal != nullptr)
        << e.sqlstate().toStdString() << " " << e.message().toStdString();
      if (k.signal) {
        EXPECT_NE(e.sqlstate(), QStringLiteral("22012"));
        EXPECT_TRUE(e.message().contains(QLatin1String(k.signal))) << e.message().toStdString();
      } else {
        EXPECT_EQ(e.sqlstate(), QStringLiteral("22012"));
        EXPECT_EQ(e.message(), QStringLiteral("division by zero"));
      }
    }
    EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM ledger")).text(0, 0), QStringLiteral("0"));
  }
}

// The rows go in through the one description of each table: amounts with their two decimals,
// every column of a bill-wise row as the plan gives it.
TEST(PostingPlanWriter, WritesBillRowsThroughTheDescriptionOfTheTable)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  add_accounts(conn, {"P1", "SALE", "BOOK"});
  const LedgerHead head = head_of("FEA", 5, QDate(2023, 6, 10));
  PostingPlan plan;
  plan.lines << sided_cents(head, QStringLiteral("P1"), QStringLiteral("Invoice 5"), 107250, false)
             << sided_cents(head, QStringLiteral("SALE"), QStringLiteral("Invoice 5"), 107250, true);
  // A return of goods the party is allowed 1,072.50 for: 1,000 paid back, 72.45 deducted and 0.05
  // of tax deducted at source.
  PlanBill b = bill_of(head, "P1");
  b.vamt = -107250;
  b.bpmnt = 100000;
  b.bded = 7245;
  b.btds = 0.05;
  b.bno = QStringLiteral("F\\2023-2024A\\     5");
  b.trntp = QStringLiteral("BOTTLE_ENTRY");
  b.currency = QStringLiteral("INR");
  plan.bills << b;
  write_posting_plan(conn, plan);
  EXPECT_EQ(
    conn.exec(QStringLiteral("SELECT string_agg(debit || '/' || credit, ',' ORDER BY rowpos) FROM ledger")).text(0, 0),
    QStringLiteral("0.00/1072.50,1072.50/0.00"));
  EXPECT_EQ(conn
              .exec(QStringLiteral(
                "SELECT concat_ws('|', company, fy, vcdt, vctp, vcno, mcode, vamt, bno, bdt, bamt, bpmnt, "
                "bded, btds, trntp, itype, ofac, currency, currency_rate, chqno, chqdt, chqbnk, chqpty, "
                "rowlink, remark, tdsrcvd, approved) FROM bill"))
              .text(0, 0),
            QStringLiteral("1|2023-2024|2023-06-10|FEA|5|P1|-1072.50|F\\2023-2024A\\     5|2023-06-10|0.00|1000.00|"
                           "72.45|0.05|BOTTLE_ENTRY|||INR|1||||0||0|1"));
  EXPECT_EQ(unbalanced_vouchers(conn), QStringList());
  EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
}

// The writer holds a plan's bill-wise rows to its lines voucher by voucher, as the one rule of
// bill-wise rows makes them and as Re-Post Ageing keeps them: each voucher with a line to a billed
// account has rows, each carrying what the voucher's lines to the account carry, debit positive,
// and leaving it outstanding sign for sign on the account's bill side (a debtor's debit billed, its
// credit paid; a creditor's the other way round). Rows that do otherwise are a fault of the rule
// that made them, which would keep the account's bills apart from its ledger, or which Re-Post
// Ageing would rewrite: the plan is refused and nothing written. An invoice FEA 7 of a party P1
// (a debtor, or a creditor where the case says so) and its empties voucher PEA 7.
TEST(PostingPlanWriter, RefusesBillRowsThatDoNotMeetTheirVouchersLines)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  add_accounts(conn, {"P1", "SALE", "EMPTY", "BOOK"});
  const LedgerHead fea = head_of("FEA", 7, QDate(2023, 6, 10)), pea = head_of("PEA", 7, QDate(2023, 6, 10));
  struct Row {
    const LedgerHead* voucher;
    qint64 vamt, bamt, bpmnt;
  };
  const QString in_fea = QStringLiteral("The voucher FEA 7 of 10/06/2023 (2023-2024, company 1)");
  const struct {
    const char* label;
    qint64 fea_party, pea_party; // the party's lines, debit positive; 0: none
    BillSide side;
    QList<Row> rows;
    QString refusal; // empty: written
  } cases[] = {
    {"a bill of what the party is debited", 118000, 0, BillSide::Debit, {{&fea, 118000, 118000, 0}}, {}},
    {"a supplier's bill of what it is credited", -118000, 0, BillSide::Credit, {{&fea, -118000, 118000, 0}}, {}},
    {"a payment of what the party is credited", -24000, 0, BillSide::Debit, {{&fea, -24000, 0, 24000}}, {}},
    {"a creditor's payment of what it is debited", 24000, 0, BillSide::Credit, {{&fea, 24000, 0, 24000}}, {}},
    {"each voucher billed what the party is debited there",
     113900,
     24000,
     BillSide::Debit,
     {{&fea, 113900, 113900, 0}, {&pea, 24000, 24000, 0}},
     {}},
    {"a bill short of the IGST the party is debited",
     118000,
     0,
     BillSide::Debit,
     {{&fea, 118000, 100000, 0}},
     in_fea
       + QStringLiteral(" has bill-wise rows of P1 carrying 1180.00, 1000.00 outstanding, where its lines to P1 "
                        "carry 1180.00, billed on the debit side")},
    {"a credit billed as a bill",
     -24000,
     0,
     BillSide::Debit,
     {{&fea, -24000, 24000, 0}},
     in_fea
       + QStringLiteral(" has bill-wise rows of P1 carrying -240.00, 240.00 outstanding, where its lines to P1 "
                        "carry -240.00, billed on the debit side")},
    {"a debit paid, not billed",
     24000,
     0,
     BillSide::Debit,
     {{&fea, 24000, 0, 24000}},
     in_fea
       + QStringLiteral(" has bill-wise rows of P1 carrying 240.00, -240.00 outstanding, where its lines to P1 "
                        "carry 240.00, billed on the debit side")},
    {"the empties of another voucher billed with the invoice",
     113900,
     24000,
     BillSide::Debit,
     {{&fea, 137900, 137900, 0}},
     in_fea
       + QStringLiteral(" has bill-wise rows of P1 carrying 1379.00, 1379.00 outstanding, where its lines to P1 "
                        "carry 1139.00, billed on the debit side")},
    {"two rows of one voucher's lines, each of a part",
     124900,
     0,
     BillSide::Debit,
     {{&fea, 113900, 113900, 0}, {&fea, 11000, 11000, 0}},
     in_fea
       + QStringLiteral(" has bill-wise rows of P1 carrying 1139.00 and 110.00, 1249.00 outstanding, where its "
                        "lines to P1 carry 1249.00, billed on the debit side")},
    {"a bill on a voucher where the party has no line",
     0,
     24000,
     BillSide::Debit,
     {{&fea, 148000, 148000, 0}, {&pea, 24000, 24000, 0}},
     in_fea
       + QStringLiteral(" has bill-wise rows of P1 carrying 1480.00, 1480.00 outstanding, where it has no line "
                        "to P1")},
    {"a voucher of the party's lines without a row",
     113900,
     24000,
     BillSide::Debit,
     {{&fea, 113900, 113900, 0}},
     QStringLiteral("The voucher PEA 7 of 10/06/2023 (2023-2024, company 1) posts 240.00 to P1, which no bill-wise "
                    "row of P1 carries")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    db::Transaction the_case(conn);
    PostingPlan plan;
    for (const auto& [head, party, other] :
         {std::tuple{&fea, k.fea_party, "SALE"}, std::tuple{&pea, k.pea_party, "EMPTY"}})
      if (party != 0)
        plan.lines << sided_cents(*head, QStringLiteral("P1"), QStringLiteral("Invoice 7"), party, true)
                   << sided_cents(*head, QString::fromLatin1(other), QStringLiteral("Invoice 7"), party, false);
    if (k.side == BillSide::Credit)
      plan.credit_side << CompanyAccount{1, QStringLiteral("P1")};
    for (const Row& r : k.rows) {
      PlanBill b = bill_of(*r.voucher, "P1");
      b.vamt = r.vamt;
      b.bamt = r.bamt;
      b.bpmnt = r.bpmnt;
      plan.bills << b;
    }
    EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
    try {
      write_posting_plan(conn, plan);
      EXPECT_EQ(k.refusal, QString());
      EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM bill")).value(0, 0).toInt(), k.rows.size());
      EXPECT_EQ(bills_apart_from_ledger(plan), QStringList());
      if (k.side == BillSide::Debit) {
        EXPECT_EQ(bills_apart_from_ledger(conn), QStringList());
      }
    } catch (const BillsApartFromLedger& e) {
      EXPECT_EQ(QString::fromStdString(e.what()), k.refusal);
      EXPECT_NE(bills_apart_from_ledger(plan), QStringList());
      EXPECT_EQ(conn.exec(QStringLiteral("SELECT (SELECT count(*) FROM ledger) + (SELECT count(*) FROM bill)")).text(0, 0),
                QStringLiteral("0"));
    }
  }
}

// The one rule of bill-wise rows: the lines of each voucher to an account make one row of what they
// add up to, a bill under the number given on the account's bill side, else a payment on account;
// a voucher with no line to the account makes none. A party debited 1,139 in FEA 7, 240 in PEA 7
// and debited 110 and credited 30 in PFA 7 (80 there); another party's voucher JV 8 beside them.
TEST(PostingPlan, EachVoucherOfAnAccountsLinesMakesOneBillWiseRow)
{
  const QDate day(2023, 6, 10);
  const LedgerHead fea = head_of("FEA", 7, day), pea = head_of("PEA", 7, day), pfa = head_of("PFA", 7, day);
  const QString nart = QStringLiteral("Invoice 7");
  const QList<PlanLine> lines{sided_cents(fea, QStringLiteral("P1"), nart, 113900, true),
                              sided_cents(fea, QStringLiteral("SALE"), nart, 113900, false),
                              sided_cents(pea, QStringLiteral("P1"), nart, 24000, true),
                              sided_cents(pfa, QStringLiteral("P1"), nart, 11000, true),
                              sided_cents(pfa, QStringLiteral("P1"), nart, 3000, false),
                              sided_cents(head_of("JV", 8, day), QStringLiteral("P2"), nart, 500, true)};
  const QString number = document_bill_number(QStringLiteral("F"), QStringLiteral("2023-2024A"), 7);
  EXPECT_EQ(number, QStringLiteral("F\\2023-2024A\\     7"));
  EXPECT_EQ(voucher_bill_number(QStringLiteral("2023-2024"), QStringLiteral("FEA"), 1234567),
            QStringLiteral("2023-2024/FEA-1234567"));
  const struct {
    BillSide side;
    QStringList rows; // type: voucher-line amount, billed, paid, bill number
  } cases[] = {
    {BillSide::Debit,
     {"FEA: 113900 113900 0 F\\2023-2024A\\     7", "PEA: 24000 24000 0 F\\2023-2024A\\     7",
      "PFA: 8000 8000 0 F\\2023-2024A\\     7"}},
    {BillSide::Credit,
     {"FEA: 113900 0 113900 On Account", "PEA: 24000 0 24000 On Account", "PFA: 8000 0 8000 On Account"}},
  };
  for (const auto& c : cases) {
    QStringList rows;
    for (const PlanBill& b : voucher_bills(lines, 1, QStringLiteral("P1"), c.side, number)) {
      rows << QStringLiteral("%1: %2 %3 %4 %5").arg(b.vctp).arg(b.vamt).arg(b.bamt).arg(b.bpmnt).arg(b.bno);
      EXPECT_EQ(b.vcdt, day);
      EXPECT_EQ(b.bdt, day);
      EXPECT_EQ(b.mcode, QStringLiteral("P1"));
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// A plan of more rows than the writer sends in one round trip (a month's payable journal, a line per
// employee) is still written all or nothing: a bill-wise row the table refuses, sent after the
// first ten thousand lines, leaves the voucher it replaces as it was and the caller's transaction
// usable; the plan put right is written whole.
TEST(PostingPlanWriter, APlanOfManyRowsIsWrittenWholeOrNotAtAll)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
                           "(1, '2023-2024', '2023-06-30', 'JVSAL', 20230630, 'OLD1', 5, 0), "
                           "(1, '2023-2024', '2023-06-30', 'JVSAL', 20230630, 'OLD2', 0, 5)"));
  add_accounts(conn, {"SAL0", "SAL1", "SAL2", "WAGES", "BOOK"});
  const LedgerHead head = head_of("JVSAL", 20230630, QDate(2023, 6, 30));
  PostingPlan plan;
  plan.replaces << ReplacedVoucher{1, {}, QStringLiteral("JVSAL"), {}, {}, QDate(2023, 6, 30), {}};
  constexpr int kEmployees = 12000;
  for (int i = 1; i <= kEmployees; ++i)
    plan.lines << sided_cents(head, QStringLiteral("SAL%1").arg(i % 3), QStringLiteral("Salary"), 100, false);
  plan.lines << sided_cents(head, QStringLiteral("WAGES"), QStringLiteral("Salary"), 100 * kEmployees, true);
  PlanBill b = bill_of(head, "WAGES");
  b.vamt = b.bamt = 100 * kEmployees;
  b.bno = QString(51, u'X'); // one character more than the column holds
  plan.bills << b;
  const auto voucher = [&conn] {
    return conn
      .exec(QStringLiteral("SELECT count(*) || ' lines, ' || sum(debit) || '/' || sum(credit) || ', ' || "
                           "(SELECT count(*) FROM bill) || ' bill rows' FROM ledger WHERE vctp = 'JVSAL'"))
      .text(0, 0);
  };
  {
    db::Transaction caller(conn);
    EXPECT_THROW(write_posting_plan(conn, plan), db::Error);
    conn.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
                             "(1, '2023-2024', '2023-06-30', 'JV', 1, 'AFTER', 0, 0)"));
    caller.commit();
  }
  EXPECT_EQ(voucher(), QStringLiteral("2 lines, 5/5, 0 bill rows"));
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT string_agg(mcode, ',') FROM ledger WHERE vctp = 'JV'")).text(0, 0),
            QStringLiteral("AFTER"));

  plan.bills.first().bno = QStringLiteral("JUNE");
  write_posting_plan(conn, plan);
  EXPECT_EQ(voucher(), QStringLiteral("12001 lines, 12000.00/12000.00, 1 bill rows"));
  EXPECT_EQ(unbalanced_vouchers(conn), QStringList());
}

// A line is the LEDGER row it becomes: every column its head and the line give reaches the table,
// those no posting used to set (a line entered by hand, not posted automatically) too.
TEST(PostingPlanWriter, WritesLedgerLinesThroughTheDescriptionOfTheTable)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  LedgerHead head = head_of("JV", 6, QDate(2023, 6, 10));
  head.auto_posted = head.approved = false;
  head.edate = QDateTime(QDate(2023, 6, 10), QTime(11, 45));
  head.etime = head.edate.toString(QStringLiteral("HH:mm"));
  head.euser = QStringLiteral("CLERK");
  head.esystem = QStringLiteral("WS1");
  head.eversion = QStringLiteral("24.1.1");
  head.currency = QStringLiteral("USD");
  head.currency_rate = 82.5;
  add_accounts(conn, {"P1", "FREIGHT", "BOOK"});
  PostingPlan plan;
  plan.lines << sided_cents(head, QStringLiteral("P1"), QStringLiteral("Freight 6"), 1250, true)
             << sided_cents(head, QStringLiteral("FREIGHT"), QStringLiteral("Freight 6"), 1250, false);
  write_posting_plan(conn, plan);
  const QString columns = QStringLiteral("company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit, concode, auto, "
                                         "edate, etime, euser, approved, esystem, eversion, currency, currency_rate");
  EXPECT_EQ(
    conn.exec(QStringLiteral("SELECT string_agg(concat_ws('|', %1), ',' ORDER BY rowpos) FROM ledger").arg(columns))
      .text(0, 0),
    QStringLiteral("1|2023-2024|2023-06-10|JV|6|P1|Freight 6|12.50|0.00|BOOK|0|2023-06-10 11:45:00|11:45|CLERK|0|"
                   "WS1|24.1.1|USD|82.5,"
                   "1|2023-2024|2023-06-10|JV|6|FREIGHT|Freight 6|0.00|12.50|BOOK|0|2023-06-10 11:45:00|11:45|"
                   "CLERK|0|WS1|24.1.1|USD|82.5"));
  EXPECT_EQ(unbalanced_vouchers(conn), QStringList());
}

// A rate of 0 counts as 1: the lines and bill-wise rows keep it as 1, so that what converts them
// into the company's currency counts them; any other rate is kept as it is.
TEST(PostingPlanWriter, WritesARateOfZeroAsOne)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  const struct {
    double rate;
    const char* stored;
  } cases[] = {{0, "1"}, {80, "80"}};
  add_accounts(conn, {"P1", "SALE", "BOOK"});
  int vcno = 0;
  for (const auto& rc : cases) {
    LedgerHead head = head_of("JV", ++vcno, QDate(2023, 6, 10));
    head.currency = QStringLiteral("USD");
    head.currency_rate = rc.rate;
    PostingPlan plan;
    plan.lines << sided_cents(head, QStringLiteral("P1"), QStringLiteral("Sold"), 10000, true)
               << sided_cents(head, QStringLiteral("SALE"), QStringLiteral("Sold"), 10000, false);
    PlanBill b = bill_of(head, "P1");
    b.vamt = b.bamt = 10000;
    b.currency = head.currency;
    b.currency_rate = rc.rate;
    plan.bills << b;
    write_posting_plan(conn, plan);
    const QList<Value> key{Value(vcno)};
    EXPECT_EQ(conn.exec(QStringLiteral("SELECT string_agg(DISTINCT trim_scale(currency_rate)::text, ',') FROM ledger "
                                       "WHERE vcno = $1"), key).text(0, 0),
              QString::fromLatin1(rc.stored)) << rc.rate;
    EXPECT_EQ(conn.exec(QStringLiteral("SELECT trim_scale(currency_rate)::text FROM bill WHERE vcno = $1"), key).text(0, 0),
              QString::fromLatin1(rc.stored)) << rc.rate;
  }
  EXPECT_EQ(unbalanced_vouchers(conn), QStringList());
}

// A month's journal of a company whose every employee keeps an account of his own names more
// accounts than the server can lock one by one: it is written whole all the same.
TEST(PostingPlanWriter, WritesAPlanOfMoreAccountsThanTheServerCanLockOneByOne)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  constexpr int kEmployees = 100000;
  conn.exec(QStringLiteral(
              "INSERT INTO acname (mcode, acname) SELECT 'E' || n, 'Employee ' || n FROM generate_series(1, $1) n"),
            {Value(kEmployees)});
  add_accounts(conn, {"WAGES", "BOOK"});
  const LedgerHead head = head_of("JVSAL", 20230630, QDate(2023, 6, 30));
  PostingPlan plan;
  for (int i = 1; i <= kEmployees; ++i)
    plan.lines << sided_cents(head, QStringLiteral("E%1").arg(i), QStringLiteral("Salary"), 100, false);
  plan.lines << sided_cents(head, QStringLiteral("WAGES"), QStringLiteral("Salary"), 100LL * kEmployees, true);
  write_posting_plan(conn, plan);
  EXPECT_EQ(conn
              .exec(QStringLiteral("SELECT count(DISTINCT mcode) || ' accounts, ' || sum(debit) || '/' || sum(credit) "
                                   "FROM ledger WHERE vctp = 'JVSAL'"))
              .text(0, 0),
            QStringLiteral("100001 accounts, 100000.00/100000.00"));
  EXPECT_EQ(unbalanced_vouchers(conn), QStringList());
}

// A copied voucher: each line of the source again, in its order, under the head's key and entry
// stamp, unapproved and with what belonged to the source's payment cleared; every other column as
// the source has it, Null and the columns of the wider suite that no plan line carries included.
TEST(PostingPlanWriter, CopiesAVouchersLinesColumnByColumnUnderTheNewHead)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  add_accounts(conn, {"P1", "BOOK"});
  conn.exec(QStringLiteral(
    "ALTER TABLE ledger ADD COLUMN suite_note varchar(20);"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit, concode, auto, clgdate, edate, "
    "etime, euser, tdschallan, tdsdepdate, chqno, approved, esystem, eversion, tdsbillamt, tdsrate, tdsamt, tdsschg, "
    "tdscess, tdsparty, currency, currency_rate, rowlink, chqdt, nart1, taxpcnt, taxamt, tally_id, suite_note) VALUES "
    "(1, '2023-2024', '2023-06-10', 'CV', 5, 'P1', 'Paid', 100.5, 0, 'BOOK', 0, '2023-06-12', '2023-06-10 09:00', "
    "'09:00', 'OLD', 'C1', '2023-06-15', '000111', 1, 'OLDPC', '1.0', 5, 1, 2, 3, 4, 'TP', 'USD', 80.125, 7, "
    "'2023-06-11', 'local', 18, 9, 'T9', 'note'), "
    "(1, '2023-2024', '2023-06-10', 'CV', 5, 'BOOK', NULL, 0, 100.5, 'BOOK', NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL);"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
    "(1, '2023-2024', '2023-06-10', 'CV', 6, 'P1', 1, 0)"));
  LedgerHead to = head_of("BV", 9, QDate(2023, 8, 20));
  to.edate = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
  to.etime = QStringLiteral("10:30");
  to.euser = QStringLiteral("SUPERVISOR");
  to.esystem = QStringLiteral("TESTPC");
  to.eversion = QStringLiteral("24.1");

  EXPECT_EQ(write_voucher_copy(conn, {1, {}, QDate(2023, 6, 10), QStringLiteral("CV"), 5}, to), 2);

  // The columns the copy sets, and the line's own columns as JSON, copy and source side by side
  // in the order of their lines.
  const QString set = QStringLiteral("rowpos, fy, vcdt, vctp, vcno, edate, etime, euser, esystem, eversion, debit, "
                                     "credit, approved, clgdate, chqno, tdschallan, tdsdepdate, tdsbillamt, tdsrate, "
                                     "tdsamt, tdsschg, tdscess");
  const QString own = QStringLiteral("(to_jsonb(l) - '{%1}'::text[])::text").arg(set);
  const db::Result lines = conn.exec(
    QStringLiteral("SELECT %1, vcno FROM ledger l WHERE vcno IN (5, 9) ORDER BY vcno, rowpos").arg(own));
  ASSERT_EQ(lines.rows(), 4);
  for (int line = 0; line < 2; ++line)
    EXPECT_EQ(lines.text(line + 2, 0), lines.text(line, 0)) << "line " << line;
  EXPECT_TRUE(lines.text(0, 0).contains(QLatin1String("\"suite_note\": \"note\""))) << lines.text(0, 0).toStdString();
  EXPECT_TRUE(lines.text(1, 0).contains(QLatin1String("\"auto\": null"))) << lines.text(1, 0).toStdString();
  const db::Result copied = conn.exec(QStringLiteral(
    "SELECT DISTINCT fy, vcdt::text, vctp, edate::text, etime, euser, esystem, eversion, debit::text, credit::text, "
    "approved, clgdate IS NULL AND tdsdepdate IS NULL, chqno, tdschallan, "
    "tdsbillamt + tdsrate + tdsamt + tdsschg + tdscess FROM ledger WHERE vcno = 9"));
  ASSERT_EQ(copied.rows(), 1);
  const QStringList expected{"2023-2024", "2023-08-20", "BV",     "2024-03-15 10:30:00",
                             "10:30",     "SUPERVISOR", "TESTPC", "24.1",
                             "0",         "0",          "0",      "t",
                             "",          "",           "0"};
  for (int column = 0; column < expected.size(); ++column)
    EXPECT_EQ(copied.text(0, column), expected[column]) << column;
}

// A copy is a writer of lines like a plan: a line naming an account that is no longer there (a
// merge took it away) stops it, and nothing is written.
TEST(PostingPlanWriter, RefusesToCopyALineOfAnAccountMergedAway)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  add_accounts(conn, {"BOOK"});
  conn.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, concode) VALUES "
                           "(1, '2023-2024', '2023-06-10', 'CV', 5, 'P1', 5, 0, 'BOOK'), "
                           "(1, '2023-2024', '2023-06-10', 'CV', 5, 'BOOK', 0, 5, 'BOOK')"));
  try {
    write_voucher_copy(conn, {1, {}, QDate(2023, 6, 10), QStringLiteral("CV"), 5}, head_of("BV", 9, QDate(2023, 8, 20)));
    ADD_FAILURE() << "copied a line of an account that is not there";
  } catch (const CodeGone& e) {
    EXPECT_TRUE(e.message().startsWith(QLatin1String("The account P1 is not in the list of accounts")))
      << e.message().toStdString();
  }
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM ledger WHERE vcno = 9")).text(0, 0), QStringLiteral("0"));
}

} // namespace
