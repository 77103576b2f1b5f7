// A route settlement sheet posted over its old voucher in the company database.
#include "bottling/route_settlement.h"

#include "bottling/bottle_repost.h"
#include "bottling_database.h"
#include "support/ledger_checks.h"
#include "support/poll_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace bottling {
namespace {

// Runs the route posting against a database and reads back the ledger and bill rows it leaves. A
// test seeds the company's accounts, then a sheet with its old voucher, posts, and compares what
// voucher() finds. Series 2023-2024A ties both sides together: the posting files it under year
// 2023-2024 and type SSA, which the seeded rows and voucher() spell out, so a change here must be
// made there too. Each sheet takes up two voucher numbers, because seed_sheet also fills sn + 1.
const QString kRouteSeries = QStringLiteral("2023-2024A");

// A sheet of party P1 (billed on B1), who paid cash, and of the salesman, who sold for cash and
// spent 40 on the route; the voucher already holds the route's expense line, a stale line and a
// stale bill-wise row. Voucher sn + 1 belongs to another sheet.
void seed_sheet(db::Connection& conn, int sn, double salesman_expense)
{
  const QList<Value> key{Value(kRouteSeries), Value(sn)};
  conn.exec(QStringLiteral(
              "INSERT INTO bottle (company, fill_empty, series, sn, edt, party, billto, type, slcode, saletaxac, "
              "filledamt, frt, frtamt, lstamt, euser, esystem) VALUES "
              "(1, 'M', $1, $2, '2023-06-10', 'P1', 'B1', 'Filled', 'SALE1', 'TAX1', 1000, 2, 20, 50, 'CLERK', 'PC1'), "
              "(1, 'M', $1, $2, '2023-06-10', 'S', '', 'Filled', 'SALE2', 'TAX1', 200, 0, 0, 10, 'CLERK', 'PC1')"),
            key);
  // The salesman's cash and expense add up to the 210 he sold (200 plus 10 of tax): an expense of
  // 40 leaves 170 in cash, an expense of 0 leaves 210. Nothing then remains to charge to his own
  // account, which is why no expected voucher has a line for S.
  conn.exec(QStringLiteral("INSERT INTO bottle_route (company, series, sn, edt, saleman, party, sale, freight, lst, "
                           "cash, cashmemo, expense, grno) VALUES "
                           "(1, $1, $2, '2023-06-10', 'S', 'P1', 1000, 20, 50, 1070, 'C1', 0, 'G1'), "
                           "(1, $1, $2, '2023-06-10', 'S', 'S', 200, 0, 10, $3, 'C2', $4, 'G2')"),
            key + QList<Value>{Value(210 - salesman_expense), Value(salesman_expense)});
  // The fuel line is fixed at 40 and agrees with the sheet only when salesman_expense is 40 as
  // well; the test that passes 0 deletes this line itself.
  conn.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit) VALUES "
                           "(1, '2023-2024', '2023-06-10', 'SSA', $1, 'EXP1', 'Fuel', 40, 0), "
                           "(1, '2023-2024', '2023-06-10', 'SSA', $1, 'P1', 'stale', 999, 0), "
                           "(1, '2023-2024', '2023-06-10', 'SSA', $1, 'P1', 'stale', 0, 959), "
                           "(1, '2023-2024', '2023-06-10', 'SSA', $1 + 1, 'X', 'other sheet', 5, 5)"),
            {Value(sn)});
  conn.exec(QStringLiteral("INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, vamt) VALUES "
                           "(1, '2023-2024', '2023-06-10', 'SSA', $1, 'P1', 999), "
                           "(1, '2023-2024', '2023-06-10', 'SSA', $1 + 1, 'X', 5)"),
            {Value(sn)});
}

// A null route_expenses_group is stored as SQL NULL, which sets up a company without an expense
// group.
void seed_company(db::Connection& conn, const char* route_expenses_group)
{
  conn.exec(QStringLiteral("DELETE FROM bottle_control WHERE company = 1"));
  conn.exec(QStringLiteral("INSERT INTO bottle_control (company, route_expenses_ac, sale_book_route_ac, "
                           "cheques_in_hand_ac, cash_ac, empty_ac, trade_ac, route_sampling_ac, fg_sampling_ac, "
                           "break_leak_ac) VALUES (1, $1, 'ROUTEBOOK', 'CHQ', 'CASH', 'EMPTY', 'TRADE', 'RSAMP', "
                           "'FGSAMP', 'BRKLK')"),
            {route_expenses_group ? Value(route_expenses_group) : Value()});
  conn.exec(QStringLiteral("DELETE FROM acname"));
  // EXP1's control E0101 begins with the group E01 that the tests pass, so its old line is kept;
  // P1 and S sit under A0304, outside the group.
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('P1', 'Party One', 'A030401'), "
                           "('S', 'Salesman Sam', 'A030402'), ('EXP1', 'Route fuel', 'E0101')"));
  add_accounts(conn, {"ROUTEBOOK", "CHQ", "CASH", "EMPTY", "TRADE", "RSAMP", "FGSAMP", "BRKLK", "B1", "SALE1", "SALE2", "TAX1"});
}

// One voucher as read back: accounts in row order, and totals in whole currency units, not in the
// plan's cents.
struct Voucher {
  int lines = 0;
  double debit = 0;
  double credit = 0;
  QStringList accounts;
  int bills = 0;
};

// Reading in rowpos order puts a kept line ahead of those the posting adds. A voucher without rows
// comes back with zero totals and an empty list.
Voucher voucher(db::Connection& conn, int sn)
{
  Voucher v;
  const db::Result r = conn.exec(QStringLiteral("SELECT mcode, debit, credit FROM ledger WHERE company = 1 AND "
                                                "fy = '2023-2024' AND vctp = 'SSA' AND vcno = $1 ORDER BY rowpos"),
                                 {Value(sn)});
  for (int i = 0; i < r.rows(); ++i) {
    ++v.lines;
    v.accounts << r.value(i, 0).toString();
    v.debit += r.value(i, 1).toDouble();
    v.credit += r.value(i, 2).toDouble();
  }
  v.bills = static_cast<int>(
    conn.exec(QStringLiteral("SELECT count(*) FROM bill WHERE vctp = 'SSA' AND vcno = $1"), {Value(sn)}).value(0, 0).toInt());
  return v;
}

TEST_F(BottlingDatabase, RouteSheetReplacesItsVoucherButTheExpenseLines)
{
  seed_company(db(), "E01");
  seed_sheet(db(), 12, 40);
  POST_ROUTE_SETTLEMENT(shared().ctx, kRouteSeries, 12);

  const Voucher v = voucher(db(), 12);
  // EXP1 leads because its row was left in place. Both stale P1 lines are gone, and the party's
  // sale and payment stand on B1, its billing account.
  EXPECT_EQ(v.accounts, QStringList({QStringLiteral("EXP1"), QStringLiteral("SALE1"), QStringLiteral("SALE2"),
                                     QStringLiteral("TAX1"), QStringLiteral("B1"), QStringLiteral("B1"),
                                     QStringLiteral("CASH")}));
  EXPECT_DOUBLE_EQ(v.debit, v.credit);
  // The kept fuel line is 40, B1 is charged 1070, and the cash of both rows is 1070 + 170 = 1240.
  // The credits reach the same 2350 as 1020 + 200 + 60 + 1070.
  EXPECT_DOUBLE_EQ(v.debit, 40 + 1070 + 1240);
  EXPECT_EQ(v.bills, 1) << "B1's, of what it bought less what it paid";
  // Narrowed to B1, since the seeded voucher 13 has a bill of 5 over lines that net to nothing.
  EXPECT_EQ(bills_apart_from_ledger(db()).filter(QStringLiteral("/B1/")), QStringList());
  // Voucher 13 shares the year, type and date of voucher 12, so it survives only if old rows are
  // removed by number too.
  const Voucher other = voucher(db(), 13);
  EXPECT_EQ(other.lines, 1);
  EXPECT_EQ(other.bills, 1);

  // The user and workstation are those of the sheet's bottle lines and vcdt is the sheet's date,
  // while edate is the later day of entry. concode holds the route sale book.
  const db::Result stamp = db().exec(QStringLiteral(
    "SELECT euser, esystem, eversion, currency, concode, vcdt, edate, etime FROM ledger WHERE mcode = 'CASH' AND vcno = 12"));
  EXPECT_EQ(stamp.value(0, 0).toString(), QStringLiteral("CLERK"));
  EXPECT_EQ(stamp.value(0, 1).toString(), QStringLiteral("PC1"));
  EXPECT_EQ(stamp.value(0, 2).toString(), QStringLiteral("24.01.01"));
  EXPECT_EQ(stamp.value(0, 3).toString(), QStringLiteral("INR"));
  EXPECT_EQ(stamp.value(0, 4).toString(), QStringLiteral("ROUTEBOOK"));
  EXPECT_EQ(stamp.value(0, 5).toDate(), QDate(2023, 6, 10));
  EXPECT_EQ(stamp.value(0, 6).toDate(), QDate(2024, 3, 15));
  EXPECT_EQ(stamp.value(0, 7).toString(), QStringLiteral("10:30"));

  // Posted again, the voucher is the same.
  POST_ROUTE_SETTLEMENT(shared().ctx, kRouteSeries, 12);
  // This run meets the six lines of the first one. Adding to them would give thirteen accounts
  // instead of seven.
  const Voucher again = voucher(db(), 12);
  EXPECT_EQ(again.accounts, v.accounts);
  EXPECT_EQ(again.bills, 1);
}

// Two postings of one sheet take turns: a posting of the sheet waits while another workstation is
// re-posting it (holding the sheet's lock, as its re-post does), and then replaces what that one
// wrote instead of adding to it.
TEST_F(BottlingDatabase, APostingOfARouteSheetWaitsForItsRepost)
{
  seed_company(db(), "E01");
  seed_sheet(db(), 42, 40);
  // A separate session is needed, because a session does not wait for an advisory lock it holds
  // itself.
  db::Connection other = shared().database.connect();
  auto reposting = std::make_unique<db::Transaction>(other);
  lock_bottle_document(other, 1, QStringLiteral("M"), {kRouteSeries, 42});
  std::atomic<bool> done{false};
  // The lambda captures locals by reference, so the thread must be joined before the test returns.
  // Until then the main thread works through other alone.
  std::thread posting([&] {
    POST_ROUTE_SETTLEMENT(shared().ctx, kRouteSeries, 42);
    done = true;
  });
  // Polling ends on either outcome, a finished posting or a waiting lock, and the next check tells
  // them apart. A fatal ASSERT here would return with the thread still joinable, which terminates
  // the process.
  EXPECT_TRUE(poll_until([&] { return done || waiting_locks(other, QStringLiteral("advisory")) > 0; }));
  EXPECT_FALSE(done) << "the posting did not wait for the re-post of the sheet";
  // The re-post writes its voucher and ends.
  other.exec(QStringLiteral("DELETE FROM ledger WHERE vctp = 'SSA' AND vcno = 42 AND mcode <> 'EXP1'"));
  // The posting writes CASH and SALE1 too, so if it added to these rows the list below would hold
  // nine accounts instead of seven.
  other.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit) VALUES "
                            "(1, '2023-2024', '2023-06-10', 'SSA', 42, 'CASH', 'first', 1, 0), "
                            "(1, '2023-2024', '2023-06-10', 'SSA', 42, 'SALE1', 'first', 0, 1)"));
  // The commit has to come before the join: the posting waits for this transaction, and joining
  // first would hang.
  reposting->commit();
  posting.join();
  const Voucher v = voucher(db(), 42);
  EXPECT_EQ(v.accounts, QStringList({QStringLiteral("EXP1"), QStringLiteral("SALE1"), QStringLiteral("SALE2"),
                                     QStringLiteral("TAX1"), QStringLiteral("B1"), QStringLiteral("B1"),
                                     QStringLiteral("CASH")}));
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
}

TEST_F(BottlingDatabase, RouteSheetThatDoesNotBalanceWritesNothing)
{
  seed_company(db(), "E01");
  seed_sheet(db(), 22, 40);
  // The route row still says 20 of freight, so SALE1 is credited 1025 while B1 is charged for 1020
  // plus tax, and the credits come out 5 higher.
  db().exec(QStringLiteral("UPDATE bottle SET frtamt = 25 WHERE series = $1 AND sn = 22 AND party = 'P1'"),
            {Value(kRouteSeries)});
  EXPECT_THROW(POST_ROUTE_SETTLEMENT(shared().ctx, kRouteSeries, 22), UnbalancedPlan);
  const Voucher v = voucher(db(), 22);
  // The old lines and the old bill are all still there: a refused posting must not leave the
  // removal of the old voucher behind.
  EXPECT_EQ(v.accounts, QStringList({QStringLiteral("EXP1"), QStringLiteral("P1"), QStringLiteral("P1")}));
  EXPECT_EQ(v.bills, 1);
}

TEST_F(BottlingDatabase, WithoutARouteExpenseGroupNoOldLineStays)
{
  // A blank group would match every account of the chart: the old voucher would stay whole.
  seed_company(db(), nullptr);
  // With no expense the salesman hands in all 210, so cash is 1070 + 210 = 1280 and the voucher
  // balances without a fuel line.
  seed_sheet(db(), 32, 0);
  db().exec(QStringLiteral("DELETE FROM ledger WHERE vcno = 32 AND mcode = 'EXP1'"));
  POST_ROUTE_SETTLEMENT(shared().ctx, kRouteSeries, 32);
  const Voucher v = voucher(db(), 32);
  EXPECT_EQ(v.accounts, QStringList({QStringLiteral("SALE1"), QStringLiteral("SALE2"), QStringLiteral("TAX1"),
                                     QStringLiteral("B1"), QStringLiteral("B1"), QStringLiteral("CASH")}));
  EXPECT_DOUBLE_EQ(v.debit, v.credit);
}

} // namespace
} // namespace bottling
