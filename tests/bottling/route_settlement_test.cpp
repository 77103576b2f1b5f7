// A route settlement sheet posted party by party: the plan worked by hand, and the plan written
// over the sheet's old voucher.
#include "bottling/route_settlement.h"

#include "bottling/bottle_kinds.h"
#include "bottling_database.h"
#include "support/ledger_checks.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

// Checks in memory the plan that a route sheet turns into, before anything is written.
// worked_sheet() combines bottle lines, which supply the sale, tax and user stamp, with route
// rows, which supply what each party was charged and paid; kWorkedLines is the expected result in
// cents. The other tests build that sheet anew, alter it and look at what moves in the plan. They
// reach into it by position, such as lines[3] or rows[1], so reordering the sheet changes what
// they test.
BottleLine filled(const char* party, const char* billto, const char* sale_account, double goods, double freight,
                  double tax)
{
  BottleLine l;
  l.fill_empty = QStringLiteral("M");
  l.type = QString::fromLatin1(TYPE_FILLED);
  l.party = QString::fromLatin1(party);
  l.billto = QString::fromLatin1(billto);
  l.slcode = QString::fromLatin1(sale_account);
  l.saletaxac = QStringLiteral("TAX1");
  l.filledamt = goods;
  l.frt = 2; // the rate a case, which the sale must not take
  l.frtamt = freight;
  l.lstamt = tax;
  l.euser = QStringLiteral("CLERK");
  l.esystem = QStringLiteral("DEPOT-PC");
  return l;
}

// Each row carries the sheet's own identity and salesman S, so a row whose party is S is his own
// sale. Amounts are left for the caller to set; P4 sets none and stands for a party with no
// dealings.
RouteRow row(const char* party, const char* name, const char* grno)
{
  RouteRow r;
  r.company = 7000;
  r.series = QStringLiteral("2023-2024A");
  r.sn = 12;
  r.edt = QDate(2023, 6, 10);
  r.saleman = QStringLiteral("S");
  r.party = QString::fromLatin1(party);
  r.acname = QString::fromLatin1(name);
  r.grno = QString::fromLatin1(grno);
  return r;
}

// Two parties who paid by cash and cheque (one billed on another account), the salesman's own
// cash sale, a party who neither bought nor paid, and an empties line that the sale leaves out.
RouteSheet worked_sheet()
{
  RouteSheet s;
  s.company = 7000;
  s.series = QStringLiteral("2023-2024A");
  s.sn = 12;
  s.saleman_name = QStringLiteral("Salesman Sam");
  s.currency = QStringLiteral("INR");
  s.version = QStringLiteral("24.01.01");
  s.today = QDate(2024, 3, 15);
  s.now = QStringLiteral("10:30");
  s.user = QStringLiteral("SUPERVISOR");
  // Filled by position with nine strings, so two swapped accounts would still compile and only
  // show up as wrong lines in the plan. E01 comes first and is the group of old lines to keep, not
  // an account to post to.
  s.accounts = RouteAccounts{QStringLiteral("E01"),  QStringLiteral("ROUTEBOOK"), QStringLiteral("CHQ"),
                             QStringLiteral("CASH"), QStringLiteral("EMPTY"),     QStringLiteral("TRADE"),
                             QStringLiteral("RSAMP"), QStringLiteral("FGSAMP"),   QStringLiteral("BRKLK")};
  // Shares SALE1 with the filled lines on purpose: if its 999 were counted, the sale would be 2529
  // instead of 1530.
  BottleLine empties = filled("P1", "", "SALE1", 999, 0, 0);
  empties.type = QString::fromLatin1(TYPE_EMPTY);
  s.lines = {filled("P1", "", "SALE1", 1000, 20, 50), filled("P2", "B2", "SALE1", 500, 10, 25), empties,
             filled("S", "", "SALE2", 200, 0, 10)};

  RouteRow p1 = row("P1", "Party One", "G1");
  p1.slcs = 10;
  p1.sale = 1000;
  p1.freight = 20;
  p1.lst = 50;
  p1.empty = 100;
  p1.discount = 30;
  p1.cash = 600;
  p1.cashmemo = QStringLiteral("C1");
  p1.chq[0] = 400;
  p1.chqno[0] = QStringLiteral("111");
  p1.porno = QStringLiteral("PO1");
  p1.pordt = QDate(2023, 6, 1);
  // P2's cheques sit in slots 1 and 3 with gaps around them, so each slot must be judged by itself
  // and paired with its own number. They add up to the 305 credited to B2.
  RouteRow p2 = row("P2", "Party Two", "G2");
  p2.slcs = 2;
  p2.slbs = 6;
  p2.sale = 500;
  p2.freight = 10;
  p2.lst = 25;
  p2.chq[1] = 300;
  p2.chqno[1] = QStringLiteral("222");
  p2.chq[2] = 0; // a cheque of nothing is no cheque in hand
  p2.chq[3] = 5;
  p2.chqno[3] = QStringLiteral("333");
  // Sampling and breakage stay out of B2's 535. They are debited to RSAMP and BRKLK, 15 and 5,
  // against one credit of 20 to FGSAMP.
  p2.sampling = 15;
  p2.brklk = 5;
  // He sold 210 and handed in 190, so the plan debits the missing 20 to his account, in a single
  // line and without a bill.
  RouteRow own = row("S", "Salesman Sam", "G3");
  own.sale = 200;
  own.lst = 10;
  own.cash = 190;
  own.cashmemo = QStringLiteral("C3");
  s.rows = {p1, p2, own, row("P4", "Party Four", "G4")};
  return s;
}

// One expected plan line, with both sides in cents.
struct Line {
  const char* account;
  const char* nart;
  qint64 debit;
  qint64 credit;
};

// clang-format off
const Line kWorkedLines[] = {
  {"SALE1", "Sale", 0, 153000},            // 1000 + 20 + 500 + 10 of freight amounts
  {"SALE2", "Sale", 0, 20000},
  {"TAX1", "Tax Payable", 0, 8500},
  {"P1", "Party Sale G.R.No.G1", 114000, 0}, // 1000 + 50 + 100 + 20 - 30
  {"P1", "Party Sale G.R.No.G1", 0, 100000},
  {"CHQ", "Cheque No.111. Received from Salesman Sam", 40000, 0},
  {"B2", "Party Sale G.R.No.G2", 53500, 0},
  {"B2", "Party Sale G.R.No.G2", 0, 30500},
  {"CHQ", "Cheque No.222. Received from Salesman Sam", 30000, 0},
  {"CHQ", "Cheque No.333. Received from Salesman Sam", 500, 0},
  {"S", "Party Cash G.R.No.G3", 2000, 0},    // 210 sold less 190 handed in
  {"P4", "Party Sale G.R.No.G4", 0, 0},
  {"CASH", "Cash Received Vide Receipt C1,C3,", 79000, 0},
  {"EMPTY", "Empty", 0, 10000},
  {"TRADE", "Discount", 3000, 0},
  {"RSAMP", "Party Sampling", 1500, 0},
  {"FGSAMP", "Party Sampling + Break / Leak / Expiry", 0, 2000},
  {"BRKLK", "Break / Leak / Expiry", 500, 0},
};
// clang-format on

TEST(RouteSettlement, WorkedSheetBalances)
{
  const PostingPlan plan = route_settlement_plan(worked_sheet());
  // Fatal, because the loop below indexes both lists and would run past a shorter plan.
  ASSERT_EQ(plan.lines.size(), static_cast<qsizetype>(std::size(kWorkedLines)));
  for (size_t i = 0; i < std::size(kWorkedLines); ++i) {
    const PlanLine& l = plan.lines[static_cast<qsizetype>(i)];
    const Line& want = kWorkedLines[i];
    EXPECT_EQ(l.mcode, QString::fromLatin1(want.account)) << i;
    EXPECT_EQ(l.nart, QString::fromLatin1(want.nart)) << i;
    EXPECT_EQ(l.debit, want.debit) << i << " " << want.account;
    EXPECT_EQ(l.credit, want.credit) << i << " " << want.account;
    EXPECT_EQ(l.vctp, QStringLiteral("SSA"));
    EXPECT_EQ(l.fy, QStringLiteral("2023-2024"));
    EXPECT_EQ(l.vcno, 12);
    EXPECT_EQ(l.vcdt, QDate(2023, 6, 10));
    EXPECT_EQ(l.concode, QStringLiteral("ROUTEBOOK"));
    // The sheet's user is SUPERVISOR, so CLERK shows that the stamp is taken from the bottle
    // lines.
    EXPECT_EQ(l.euser, QStringLiteral("CLERK"));
  }
  EXPECT_EQ(plan.debits(), plan.credits());
  EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
  // Equal sides alone would not notice a debit and a credit dropped together; the fixed total of
  // 3,240 does.
  EXPECT_EQ(plan.debits(), 324000);

  // One voucher is replaced, and keep_group names the accounts whose old lines stay in it.
  ASSERT_EQ(plan.replaces.size(), 1);
  EXPECT_EQ(plan.replaces[0].vctp, QStringLiteral("SSA"));
  EXPECT_EQ(plan.replaces[0].keep_group, QStringLiteral("E01"));

  // Each party is billed what its lines carry in the sheet's voucher, what it bought less what it
  // paid: P1 1,140 less 1,000, B2 535 less 305, and P4, who bought and paid nothing, a row of
  // nothing on account.
  struct Bill {
    const char* account;
    qint64 vamt, bamt, bpmnt;
    QString bno;
  };
  // The sheet number is padded with blanks to six characters.
  const QString sheet = QStringLiteral("M\\2023-2024A\\    12");
  const Bill bills[] = {{"P1", 14000, 14000, 0, sheet},
                        {"B2", 23000, 23000, 0, sheet},
                        {"P4", 0, 0, 0, QStringLiteral("On Account")}};
  ASSERT_EQ(plan.bills.size(), static_cast<qsizetype>(std::size(bills)));
  for (size_t i = 0; i < std::size(bills); ++i) {
    const PlanBill& b = plan.bills[static_cast<qsizetype>(i)];
    EXPECT_EQ(b.mcode, QString::fromLatin1(bills[i].account)) << i;
    EXPECT_EQ(b.vamt, bills[i].vamt) << i;
    EXPECT_EQ(b.bamt, bills[i].bamt) << i;
    EXPECT_EQ(b.bpmnt, bills[i].bpmnt) << i;
    EXPECT_EQ(b.bno, bills[i].bno) << i;
    EXPECT_EQ(b.vcdt, QDate(2023, 6, 10)) << i;
    EXPECT_EQ(b.bdt, QDate(2023, 6, 10)) << i;
    EXPECT_EQ(b.trntp, QStringLiteral("BOTTLE_ENTRY")) << i;
  }
  EXPECT_EQ(bills_apart_from_ledger(plan), QStringList());
}

TEST(RouteSettlement, AnAmountOnABlankAccountRefusesTheSheet)
{
  // Each message names the first line that cannot be posted, not a total: without a cheques
  // account it is P1's 400, though the sheet's cheques come to 705. Cash is one line, 600 + 190 =
  // 790. An account of blanks counts as missing, like an empty one.
  const struct {
    const char* label;
    void (*change)(RouteSheet&);
    const char* why;
  } cases[] = {
    {"no cash account", [](RouteSheet& s) { s.accounts.cash_ac.clear(); }, "no account for the cash of 790"},
    {"a filled line without its sale account", [](RouteSheet& s) { s.lines[3].slcode = QStringLiteral("  "); },
     "no account for the sale of 200"},
    {"no cheques-in-hand account", [](RouteSheet& s) { s.accounts.cheques_in_hand_ac.clear(); },
     "no account for the cheques in hand of 400"},
    {"no break and leak account", [](RouteSheet& s) { s.accounts.break_leak_ac.clear(); },
     "no account for the break / leak / expiry of 5"},
    {"no route sale book", [](RouteSheet& s) { s.accounts.sale_book_route_ac.clear(); },
     "no book account for the sale of 1530"},
  };
  for (const auto& c : cases) {
    // Every case starts from a fresh sheet, so one cleared account cannot hide the next.
    RouteSheet s = worked_sheet();
    c.change(s);
    // Caught by hand because the wording is checked as well as the type; a sheet that gets planned
    // after all is reported as a failure.
    try {
      route_settlement_plan(s);
      ADD_FAILURE() << c.label << ": planned";
    } catch (const UnpostableDocument& e) {
      EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("Document M 2023-2024A/12: ") + QString::fromLatin1(c.why))
        << c.label;
    }
  }
}

TEST(RouteSettlement, ANegativeChequeCountsInTheCollectionOnly)
{
  // No cheque in hand is written for it, so the sheet does not balance: the writer refuses it.
  RouteSheet s = worked_sheet();
  // B2's credit drops from 305 to 300 while the cheque debits stay as they were, which leaves
  // debits 5.00 above credits.
  s.rows[1].chq[2] = -5;
  const PostingPlan plan = route_settlement_plan(s);
  EXPECT_EQ(plan.debits() - plan.credits(), 500);
}

TEST(RouteSettlement, WithoutOwnLinesTheSheetIsStampedByTheUser)
{
  RouteSheet s = worked_sheet();
  // With no bottle lines there is no clerk to take the stamp from, and no sale or tax to credit.
  // The plan is therefore out of balance, and only the stamp is compared.
  s.lines.clear();
  s.rows.removeLast();
  s.rows.removeLast();
  s.rows.removeLast(); // P1 alone: bought 1140, paid 1000 of it
  const PostingPlan plan = route_settlement_plan(s);
  EXPECT_EQ(plan.lines.first().euser, QStringLiteral("SUPERVISOR"));
}

TEST(RouteSettlement, RouteCompaniesNarrateTheParty)
{
  RouteSheet s = worked_sheet();
  // Only the sheet's company changes; the rows keep 7000, so the sheet's value picks the wording.
  s.company = 8051;
  const PostingPlan plan = route_settlement_plan(s);
  // The counts cover the whole sheet, not P1 alone: 10 + 2 cases and 0 + 6 bottles. The memo
  // number and order details are P1's.
  EXPECT_EQ(plan.lines[3].nart, QStringLiteral("Parti:Party One  C/s:12 B/s:6 S/s:0  BL:C1 BL Dt:10-Jun-2023  "
                                                "Order No.:PO1 Order Dt.:01-Jun-2023"));
  // The 29 characters stop right after "C/s:", so the salesman's counts are not compared here.
  EXPECT_EQ(plan.lines[10].nart.left(29), QStringLiteral("Parti Cash:Salesman Sam  C/s:"));
  EXPECT_EQ(plan.debits(), plan.credits());
  EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
}

TEST(RouteSettlement, ASeriesOfNineCharactersGivesVouchersWithoutSuffix)
{
  RouteSheet s = worked_sheet();
  // The tenth character of the series is what follows SS in the voucher type: 2023-2024A gives
  // SSA, and nine characters leave plain SS.
  s.series = QStringLiteral("2023-2024");
  // The rows carry the series too and must agree with the sheet.
  for (RouteRow& r : s.rows)
    r.series = s.series;
  const PostingPlan plan = route_settlement_plan(s);
  EXPECT_EQ(plan.lines.first().vctp, QStringLiteral("SS"));
  EXPECT_EQ(plan.bills.first().vctp, QStringLiteral("SS"));
  EXPECT_EQ(plan.bills.first().bno, QStringLiteral("M\\2023-2024\\    12"));
  EXPECT_EQ(plan.debits(), plan.credits());
  EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
}

} // namespace
} // namespace bottling
