// Bottling documents and transport loads moved to another day and number: every row of the
// document follows, nothing else moves, and a refused shift writes nothing.
#include "bottling/bottle_shift.h"

#include "accounting/account_merge.h"
#include "bottling_database.h"
#include "common/worker_context.h"
#include "db/column_of.h"
#include "support/ledger_checks.h"
#include "support/poll_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace bottling {
namespace {

const QString kShiftSeries = QStringLiteral("2024-2025A");

// Invoice F 15 (two lines, two crates, its empties and freight vouchers), beside other documents of
// the same number and day that must stay: an O invoice, a route sheet, the same invoice of company
// 2, vouchers of a series without a sub-series; a sampling invoice T 20; purchase I 7 and return P 8;
// a load out L 4 and transport loads 3 and 4; invoice F 30 of a series longer than ten characters
// beside a voucher FE 30 of another series; a sampling gate pass U 40 beside the empties voucher TEA
// 40 of a trading invoice; route rows of sheet 17, which has no lines; empties receipts 50 of two
// series whose postings share the vouchers ERA 50.
void seed_shift_documents(db::Connection& conn)
{
  conn.exec(QStringLiteral(
    "INSERT INTO bottle (company, fill_empty, series, sn, edt, id) VALUES "
    "(1, 'F', '2024-2025A', 15, '2024-06-10', 'COLA'), (1, 'F', '2024-2025A', 15, '2024-06-10', 'SODA'), "
    "(1, 'T', '2024-2025A', 20, '2024-06-12', 'COLA'), (1, 'O', '2024-2025A', 15, '2024-06-10', 'COLA'), "
    "(1, 'M', '2024-2025A', 15, '2024-06-10', 'COLA'), (2, 'F', '2024-2025A', 15, '2024-06-10', 'COLA'), "
    "(1, 'I', '2024-2025A', 7, '2024-06-11', 'COLA'), (1, 'P', '2024-2025A', 8, '2024-06-11', 'COLA'), "
    "(1, 'L', '2024-2025', 4, '2024-06-10', 'COLA'), (1, 'F', '2024-2025AB', 30, '2024-06-10', 'COLA'), "
    "(1, 'U', '2024-2025A', 40, '2024-06-10', 'COLA'), (1, 'E', '2024-2025A', 50, '2024-06-10', 'COLA'), "
    "(1, 'E', '2024-2025AE', 50, '2024-06-10', 'COLA')"));
  conn.exec(QStringLiteral("INSERT INTO packing (company, icode, refdoc, refdocdt) VALUES "
                           "(1, 'C1', 'F<2024-2025A=>15', '2024-06-10'), (1, 'C2', 'F<2024-2025A=>15', '2024-06-09'), "
                           "(1, 'C3', 'O<2024-2025A=>15', '2024-06-10'), (1, 'C4', NULL, NULL)"));
  conn.exec(QStringLiteral("INSERT INTO bottle_up (company, doctype, series, number, dated) VALUES "
                           "(1, 'F', '2024-2025A', 15, '2024-06-10'), (1, 'O', '2024-2025A', 15, '2024-06-10')"));
  conn.exec(QStringLiteral("INSERT INTO bottle_route (company, series, sn, edt, party) VALUES "
                           "(1, '2024-2025A', 15, '2024-06-10', 'R1'), (1, '2024-2025A', 17, '2024-06-12', 'R2')"));
  conn.exec(QStringLiteral("INSERT INTO transporter_bill (company, fill_empty, series, sn, edt) VALUES "
                           "(1, 'F', '2024-2025A', 15, '2024-06-10'), (1, 'O', '2024-2025A', 15, '2024-06-10')"));
  conn.exec(QStringLiteral("INSERT INTO transport_load (company, series, sn, edt) VALUES "
                           "(1, '2024-2025', 3, '2024-06-10'), (1, '2024-2025', 4, '2024-06-10')"));
  conn.exec(QStringLiteral(
    "INSERT INTO ledger (company, fy, vctp, vcno, vcdt, mcode) VALUES "
    "(1, '2024-2025', 'FEA', 15, '2024-06-10', 'P1'), (1, '2024-2025', 'PEA', 15, '2024-06-10', 'EMPTY'), "
    "(1, '2024-2025', 'PFA', 15, '2024-06-10', 'FRT'), (1, '2024-2025', 'FE', 15, '2024-06-10', 'X9'), "
    "(1, '2024-2025', 'FXA', 15, '2024-06-10', 'O1'), (1, '2024-2025', 'TEA', 15, '2024-06-10', 'O1'), "
    "(1, '2024-2025', 'TV', 3, '2024-06-10', 'TR'), (1, '2024-2025', 'SSA', 15, '2024-06-10', 'R1'), "
    "(2, '2024-2025', 'FEA', 15, '2024-06-10', 'P1'), (1, '2024-2025', 'FEA', 30, '2024-06-10', 'P2'), "
    "(1, '2024-2025', 'FE', 30, '2024-06-10', 'X8'), (1, '2024-2025', 'FSA', 40, '2024-06-10', 'S1'), "
    "(1, '2024-2025', 'TEA', 40, '2024-06-10', 'O4')"));
  conn.exec(QStringLiteral("INSERT INTO bill (company, fy, vctp, vcno, vcdt, mcode) VALUES "
                           "(1, '2024-2025', 'FEA', 15, '2024-06-10', 'P1'), (1, '2024-2025', 'TV', 3, '2024-06-10', 'TR')"));
  conn.exec(QStringLiteral("INSERT INTO expense (company, fy, vctp, vcno, vcdt, mcode) VALUES "
                           "(1, '2024-2025', 'PFA', 15, '2024-06-10', 'FRT')"));
  add_accounts(conn, {"P1", "P2", "EMPTY", "FRT", "X8", "X9", "O1", "O4", "TR", "R1", "S1"});
}

// Every row the shift could touch, one text a row.
QStringList shift_rows_now(db::Connection& conn)
{
  const QString sql = QStringLiteral(
    "SELECT concat_ws(' ', 'bottle', company, fill_empty, series, sn, edt, id) FROM bottle UNION ALL "
    "SELECT concat_ws(' ', 'packing', icode, refdoc, refdocdt) FROM packing UNION ALL "
    "SELECT concat_ws(' ', 'bottle_up', doctype, series, number, dated) FROM bottle_up UNION ALL "
    "SELECT concat_ws(' ', 'bottle_route', series, sn, edt, party) FROM bottle_route UNION ALL "
    "SELECT concat_ws(' ', 'transporter_bill', fill_empty, series, sn, edt) FROM transporter_bill UNION ALL "
    "SELECT concat_ws(' ', 'transport_load', series, sn, edt) FROM transport_load UNION ALL "
    "SELECT concat_ws(' ', 'ledger', company, vctp, vcno, vcdt, mcode) FROM ledger UNION ALL "
    "SELECT concat_ws(' ', 'bill', vctp, vcno, vcdt, mcode) FROM bill UNION ALL "
    "SELECT concat_ws(' ', 'expense', vctp, vcno, vcdt, mcode) FROM expense");
  const db::Result r = conn.exec(sql);
  QStringList rows;
  for (int i = 0; i < r.rows(); ++i)
    rows << r.value(i, 0).toString();
  rows.sort();
  return rows;
}

// The rows of `a` that `b` lacks (as many times as they are lacking).
QStringList rows_missing(QStringList a, const QStringList& b)
{
  for (const QString& row : b)
    a.removeOne(row);
  return a;
}

struct ShiftCase {
  const char* label;
  BottleShift shift;
  const char* bolkdt;   // nullptr: none
  const char* aclkdt;
  const char* message;  // the message, or its start when it ends with "..."
  QStringList before;   // rows the shift rewrote, as they were
  QStringList after;    // and as they are now
};

BottleShift shift_of(const char* kind, const char* type, const char* series, int from, int to, QDate old_day)
{
  return {QString::fromLatin1(kind), QString::fromLatin1(type), QString::fromLatin1(series), from, to, old_day,
          QDate(2024, 7, 1)};
}

const QDate kShiftOldDay(2024, 6, 10);

class BottleShiftDatabase : public BottlingDatabase {};

TEST_F(BottleShiftDatabase, MovesEveryRowOfTheDocumentAndNothingElse)
{
  const ShiftCase cases[] = {
    {"invoice renumbered: its lines, crates, second row, freight bill and vouchers; not the route sheet",
     shift_of("F", "FE", "2024-2025A", 15, 16, kShiftOldDay), nullptr, nullptr, "Shifted (11 rows)",
     {"bottle 1 F 2024-2025A 15 2024-06-10 COLA", "bottle 1 F 2024-2025A 15 2024-06-10 SODA",
      "packing C1 F<2024-2025A=>15 2024-06-10", "packing C2 F<2024-2025A=>15 2024-06-09",
      "bottle_up F 2024-2025A 15 2024-06-10", "transporter_bill F 2024-2025A 15 2024-06-10",
      "ledger 1 FEA 15 2024-06-10 P1", "ledger 1 PEA 15 2024-06-10 EMPTY", "ledger 1 PFA 15 2024-06-10 FRT",
      "bill FEA 15 2024-06-10 P1", "expense PFA 15 2024-06-10 FRT"},
     {"bottle 1 F 2024-2025A 16 2024-07-01 COLA", "bottle 1 F 2024-2025A 16 2024-07-01 SODA",
      "packing C1 F<2024-2025A=>16 2024-07-01", "packing C2 F<2024-2025A=>16 2024-07-01",
      "bottle_up F 2024-2025A 16 2024-07-01", "transporter_bill F 2024-2025A 16 2024-07-01",
      "ledger 1 FEA 16 2024-07-01 P1", "ledger 1 PEA 16 2024-07-01 EMPTY", "ledger 1 PFA 16 2024-07-01 FRT",
      "bill FEA 16 2024-07-01 P1", "expense PFA 16 2024-07-01 FRT"}},
    {"same number: only the days move", shift_of("F", "FE", "2024-2025A", 15, 15, kShiftOldDay), nullptr, nullptr,
     "Shifted (11 rows)",
     {"bottle 1 F 2024-2025A 15 2024-06-10 COLA", "bottle 1 F 2024-2025A 15 2024-06-10 SODA",
      "packing C1 F<2024-2025A=>15 2024-06-10", "packing C2 F<2024-2025A=>15 2024-06-09",
      "bottle_up F 2024-2025A 15 2024-06-10", "transporter_bill F 2024-2025A 15 2024-06-10",
      "ledger 1 FEA 15 2024-06-10 P1", "ledger 1 PEA 15 2024-06-10 EMPTY", "ledger 1 PFA 15 2024-06-10 FRT",
      "bill FEA 15 2024-06-10 P1", "expense PFA 15 2024-06-10 FRT"},
     {"bottle 1 F 2024-2025A 15 2024-07-01 COLA", "bottle 1 F 2024-2025A 15 2024-07-01 SODA",
      "packing C1 F<2024-2025A=>15 2024-07-01", "packing C2 F<2024-2025A=>15 2024-07-01",
      "bottle_up F 2024-2025A 15 2024-07-01", "transporter_bill F 2024-2025A 15 2024-07-01",
      "ledger 1 FEA 15 2024-07-01 P1", "ledger 1 PEA 15 2024-07-01 EMPTY", "ledger 1 PFA 15 2024-07-01 FRT",
      "bill FEA 15 2024-07-01 P1", "expense PFA 15 2024-07-01 FRT"}},
    {"trading invoice onto a number only a sampling invoice has: its empties and freight vouchers TE, TF",
     shift_of("O", "FX", "2024-2025A", 15, 20, kShiftOldDay), nullptr, nullptr, "Shifted (6 rows)",
     {"bottle 1 O 2024-2025A 15 2024-06-10 COLA", "packing C3 O<2024-2025A=>15 2024-06-10",
      "bottle_up O 2024-2025A 15 2024-06-10", "transporter_bill O 2024-2025A 15 2024-06-10",
      "ledger 1 FXA 15 2024-06-10 O1", "ledger 1 TEA 15 2024-06-10 O1"},
     {"bottle 1 O 2024-2025A 20 2024-07-01 COLA", "packing C3 O<2024-2025A=>20 2024-07-01",
      "bottle_up O 2024-2025A 20 2024-07-01", "transporter_bill O 2024-2025A 20 2024-07-01",
      "ledger 1 FXA 20 2024-07-01 O1", "ledger 1 TEA 20 2024-07-01 O1"}},
    {"route sheet: its line, its route rows and its voucher", shift_of("M", "SS", "2024-2025A", 15, 15, kShiftOldDay),
     nullptr, nullptr, "Shifted (3 rows)",
     {"bottle 1 M 2024-2025A 15 2024-06-10 COLA", "bottle_route 2024-2025A 15 2024-06-10 R1",
      "ledger 1 SSA 15 2024-06-10 R1"},
     {"bottle 1 M 2024-2025A 15 2024-07-01 COLA", "bottle_route 2024-2025A 15 2024-07-01 R1",
      "ledger 1 SSA 15 2024-07-01 R1"}},
    {"transport load: its day and its TV vouchers, never its number",
     shift_of("", "", "2024-2025", 3, 99, kShiftOldDay), nullptr, nullptr, "Shifted (3 rows)",
     {"transport_load 2024-2025 3 2024-06-10", "ledger 1 TV 3 2024-06-10 TR", "bill TV 3 2024-06-10 TR"},
     {"transport_load 2024-2025 3 2024-07-01", "ledger 1 TV 3 2024-07-01 TR", "bill TV 3 2024-07-01 TR"}},
    {"a series longer than ten characters: the vouchers its posting wrote, with the tenth character",
     shift_of("F", "FE", "2024-2025AB", 30, 30, kShiftOldDay), nullptr, nullptr, "Shifted (2 rows)",
     {"bottle 1 F 2024-2025AB 30 2024-06-10 COLA", "ledger 1 FEA 30 2024-06-10 P2"},
     {"bottle 1 F 2024-2025AB 30 2024-07-01 COLA", "ledger 1 FEA 30 2024-07-01 P2"}},
    {"sampling gate pass: its own voucher only, not a trading invoice's empties",
     shift_of("U", "FS", "2024-2025A", 40, 40, kShiftOldDay), nullptr, nullptr, "Shifted (2 rows)",
     {"bottle 1 U 2024-2025A 40 2024-06-10 COLA", "ledger 1 FSA 40 2024-06-10 S1"},
     {"bottle 1 U 2024-2025A 40 2024-07-01 COLA", "ledger 1 FSA 40 2024-07-01 S1"}},
    {"a kind without vouchers ignores the accounts lock", shift_of("L", "  ", "2024-2025", 4, 4, kShiftOldDay), nullptr,
     "2024-06-30", "Shifted (1 rows)", {"bottle 1 L 2024-2025 4 2024-06-10 COLA"},
     {"bottle 1 L 2024-2025 4 2024-07-01 COLA"}},
    {"invoice onto the number of a sampling invoice", shift_of("F", "FE", "2024-2025A", 15, 20, kShiftOldDay), nullptr,
     nullptr, "SHift to Number 20 already Exists.\rCan not Shift", {}, {}},
    {"route sheet onto a number only route rows have", shift_of("M", "SS", "2024-2025A", 15, 17, kShiftOldDay), nullptr,
     nullptr, "SHift to Number 17 already Exists.\rCan not Shift", {}, {}},
    {"invoice onto a number whose vouchers another series' invoice holds",
     shift_of("F", "FE", "2024-2025A", 15, 30, kShiftOldDay), nullptr, nullptr,
     "Can not Shift: its vouchers FEA, PEA, PFA 30 are also those of Document F 2024-2025AB/30", {}, {}},
    {"empties receipt whose vouchers another series' receipt shares",
     shift_of("E", "ER", "2024-2025A", 50, 51, kShiftOldDay), nullptr, nullptr,
     "Can not Shift: its vouchers ERA 50 are also those of Document E 2024-2025AE/50", {}, {}},
    {"purchase onto the number of a purchase return", shift_of("I", "GI", "2024-2025A", 7, 8, QDate(2024, 6, 11)),
     nullptr, nullptr, "SHift to Number 8 already Exists.\rCan not Shift", {}, {}},
    {"out of a locked bottling period", shift_of("F", "FE", "2024-2025A", 15, 16, kShiftOldDay), "2024-06-10", nullptr,
     "Can not Shift: bottling entries are locked up to ...", {}, {}},
    {"into a locked bottling period",
     {QStringLiteral("F"), QStringLiteral("FE"), kShiftSeries, 15, 16, kShiftOldDay, QDate(2024, 6, 1)}, "2024-06-05", nullptr,
     "Can not Shift: bottling entries are locked up to ...", {}, {}},
    {"vouchers of a locked accounting period", shift_of("F", "FE", "2024-2025A", 15, 16, kShiftOldDay), nullptr,
     "2024-06-10", "Can not Shift: accounts are locked up to ...", {}, {}},
    {"transport load vouchers in a locked accounting period", shift_of("", "", "2024-2025", 3, 3, kShiftOldDay), nullptr,
     "2024-06-10", "Can not Shift: accounts are locked up to ...", {}, {}},
    {"not there on the day given", shift_of("F", "FE", "2024-2025A", 15, 16, QDate(2024, 6, 11)), nullptr, nullptr,
     "Invalid Voucher Number", {}, {}},
    {"no new number", shift_of("F", "FE", "2024-2025A", 15, 0, kShiftOldDay), nullptr, nullptr, "Invalid Shift to Number",
     {}, {}},
  };
  db().exec(QStringLiteral("INSERT INTO brimvaletta (company) VALUES (2)"));
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case on the same documents: what it wrote is undone before the next.
    db::Transaction fixture(db());
    seed_shift_documents(db());
    db().exec(QStringLiteral("UPDATE brimvaletta SET bolkdt = $1, aclkdt = $2 WHERE company = 1"),
              {c.bolkdt ? Value(QDate::fromString(QString::fromLatin1(c.bolkdt), Qt::ISODate)) : Value(),
               c.aclkdt ? Value(QDate::fromString(QString::fromLatin1(c.aclkdt), Qt::ISODate)) : Value()});
    const QStringList before = shift_rows_now(db());
    const ShiftResult result = SHIFT_BOTTLE_DOCUMENT(shared().ctx, c.shift);
    const QString message = QString::fromLatin1(c.message);
    if (message.endsWith(QLatin1String("...")))
      EXPECT_TRUE(result.message.startsWith(message.chopped(3))) << result.message.toStdString();
    else
      EXPECT_EQ(result.message, message);
    EXPECT_EQ(result.shifted, !c.after.isEmpty());
    const QStringList after = shift_rows_now(db());
    QStringList gone = rows_missing(before, after);
    QStringList made = rows_missing(after, before);
    QStringList expected_gone = c.before;
    QStringList expected_made = c.after;
    for (QStringList* list : {&gone, &made, &expected_gone, &expected_made})
      list->sort();
    EXPECT_EQ(gone, expected_gone);
    EXPECT_EQ(made, expected_made);
  }
}

// Two workstations shift an invoice and a sampling invoice, which share one number sequence, onto
// the same free number at once: the first takes it, the second is told it is taken, and number 9
// holds one document with its voucher.
TEST_F(BottleShiftDatabase, TwoShiftsOntoOneFreeNumberTakeTurns)
{
  seed_shift_documents(db());
  db().exec(QStringLiteral("INSERT INTO ledger (company, fy, vctp, vcno, vcdt, mcode) VALUES "
                           "(1, '2024-2025', 'FEA', 20, '2024-06-12', 'P2')"));
  WorkerContext other(shared().ctx);
  other.connect();
  db::Connection watcher = shared().database.connect();
  // A third workstation holds the invoice's lines: this workstation's shift waits there, once its
  // checks are done.
  db::Connection holder = shared().database.connect();
  auto held = std::make_unique<db::Transaction>(holder);
  holder.exec(QStringLiteral("SELECT 1 FROM bottle WHERE company = 1 AND fill_empty = 'F' AND sn = 15 FOR UPDATE"));
  ShiftResult first;
  std::thread mine([&] { first = SHIFT_BOTTLE_DOCUMENT(shared().ctx, shift_of("F", "FE", "2024-2025A", 15, 9, kShiftOldDay)); });
  EXPECT_TRUE(poll_until([&] { return waiting_locks(watcher) > 0; })) << "the first shift did not reach the held lines";
  // Meanwhile the other workstation shifts the sampling invoice onto the same number; it waits for
  // the first (or, where nothing holds it, is done).
  ShiftResult second;
  std::atomic<bool> second_done = false;
  std::thread theirs([&] {
    second = SHIFT_BOTTLE_DOCUMENT(other.ctx, shift_of("T", "FE", "2024-2025A", 20, 9, QDate(2024, 6, 12)));
    second_done = true;
  });
  poll_until([&] { return second_done || waiting_locks(watcher, QStringLiteral("advisory")) > 0; });
  held->commit();
  mine.join();
  theirs.join();

  EXPECT_TRUE(first.shifted) << first.message.toStdString();
  EXPECT_FALSE(second.shifted);
  EXPECT_EQ(second.message, QStringLiteral("SHift to Number 9 already Exists.\rCan not Shift"));
  const auto one_text = [](const char* sql) { return db().exec(QString::fromLatin1(sql)).text(0, 0); };
  EXPECT_EQ(one_text("SELECT string_agg(DISTINCT fill_empty, ',') FROM bottle WHERE sn = 9"), QStringLiteral("F"));
  EXPECT_EQ(one_text("SELECT string_agg(mcode, ',') FROM ledger WHERE vctp = 'FEA' AND vcno = 9"), QStringLiteral("P1"));
  EXPECT_EQ(db().exec(QStringLiteral("SELECT count(*) FROM bottle WHERE fill_empty = 'T' AND sn = 20")).value(0, 0).toInt(), 1);
}

// A shift of an invoice while its party is merged into another: the shift shares the party's lock
// before it touches a row, so the two take turns instead of locking each other's rows crosswise
// (the merge moves the bills, then the bottling lines, then the ledger; the shift the bottling
// lines, then the bills and the ledger), and the shift moves the rows as the merge left them. A
// third workstation holds the merge at a row it reaches after the bills, once it holds the party.
TEST_F(BottleShiftDatabase, AShiftAndAMergeOfItsPartyTakeTurns)
{
  seed_shift_documents(db());
  db().exec(QStringLiteral("UPDATE bottle SET party = 'P1' WHERE company = 1 AND fill_empty = 'F' AND sn = 15"));
  db().exec(QStringLiteral("INSERT INTO book_info (company, mcode) VALUES (1, 'P1')"));
  add_accounts(db(), {"PK"});
  WorkerContext merging(shared().ctx);
  merging.connect();
  db::Connection watcher = shared().database.connect();
  db::Connection holder = shared().database.connect();
  auto held = std::make_unique<db::Transaction>(holder);
  holder.exec(QStringLiteral("SELECT 1 FROM book_info WHERE mcode = 'P1' FOR UPDATE"));
  QString merge_failed, shift_failed;
  accounting::MergeReport merged;
  std::thread merge([&] {
    try {
      merged = accounting::MERGE_ACCOUNTS(merging.ctx, QStringLiteral("P1"), QStringLiteral("PK"));
    } catch (const db::Error& e) {
      merge_failed = e.message();
    }
  });
  EXPECT_TRUE(poll_until([&] { return waiting_locks(watcher) == 1; })) << "the merge did not reach the held row";
  ShiftResult shifted;
  std::atomic<bool> done = false;
  std::thread shift([&] {
    try {
      shifted = SHIFT_BOTTLE_DOCUMENT(shared().ctx, shift_of("F", "FE", "2024-2025A", 15, 15, kShiftOldDay));
    } catch (const db::Error& e) {
      shift_failed = e.message();
    }
    done = true;
  });
  EXPECT_TRUE(poll_until([&] { return done || waiting_locks(watcher) == 2; }));
  EXPECT_FALSE(done) << "the shift did not wait for the merge";
  held->commit();
  merge.join();
  shift.join();

  EXPECT_EQ(merge_failed, QString());
  EXPECT_EQ(shift_failed, QString());
  EXPECT_TRUE(merged.outcome.ok) << merged.outcome.message.toStdString();
  EXPECT_TRUE(shifted.shifted) << shifted.message.toStdString();
  const auto one_text = [](const char* sql) { return db().exec(QString::fromLatin1(sql)).text(0, 0); };
  EXPECT_EQ(one_text("SELECT string_agg(DISTINCT party || ' ' || edt, ',') FROM bottle WHERE company = 1 AND fill_empty = 'F' "
                     "AND sn = 15"),
            QStringLiteral("PK 2024-07-01"));
  EXPECT_EQ(one_text("SELECT string_agg(mcode || ' ' || vcdt, ',' ORDER BY mcode) FROM ledger WHERE company = 1 AND vctp = 'FEA' "
                     "AND vcno = 15"),
            QStringLiteral("PK 2024-07-01"));
  EXPECT_EQ(one_text("SELECT string_agg(mcode || ' ' || vcdt, ',') FROM bill WHERE vctp = 'FEA' AND vcno = 15"),
            QStringLiteral("PK 2024-07-01"));
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
}

// A document's bill-wise rows bill it under its number and day: shifted, the invoice F 15 is billed
// as F 16 of its new day, and the receipts set against it (a receipt of 1,000 against its main
// voucher's 1,000, and a part of 40 of another receipt against its empties) stay set against it.
// A payment of another party under a number like it, another invoice's receipt and the invoice's
// own payment on account keep theirs; a shift onto the same number moves only the days.
TEST_F(BottleShiftDatabase, AShiftedDocumentsBillsAndTheReceiptsSetAgainstThemFollowIt)
{
  const struct {
    const char* label;
    int to;
    const char* bill; // the invoice's bill number after the shift
  } cases[] = {{"renumbered", 16, "F\\2024-2025A\\    16"}, {"same number", 15, "F\\2024-2025A\\    15"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    db::Transaction fixture(db());
    seed_shift_documents(db());
    db().exec(QStringLiteral("DELETE FROM bill"));
    db().exec(QStringLiteral(
      "INSERT INTO bill (company, fy, vctp, vcno, vcdt, mcode, vamt, bno, bdt, bamt, bpmnt) VALUES "
      "(1, '2024-2025', 'FEA', 15, '2024-06-10', 'P1', 1000, 'F\\2024-2025A\\    15', '2024-06-10', 1000, 0), "
      "(1, '2024-2025', 'PEA', 15, '2024-06-10', 'P1', 240, 'F\\2024-2025A\\    15', '2024-06-10', 240, 0), "
      "(1, '2024-2025', 'PFA', 15, '2024-06-10', 'P1', -30, 'On Account', '2024-06-10', 0, 30), "
      "(1, '2024-2025', 'RCT', 1, '2024-06-30', 'P1', -1000, 'F\\2024-2025A\\    15', '2024-06-10', 0, 1000), "
      "(1, '2024-2025', 'RCT', 2, '2024-07-05', 'P1', -100, 'F\\2024-2025A\\    15', '2024-06-10', 0, 40), "
      "(1, '2024-2025', 'RCT', 2, '2024-07-05', 'P1', -100, 'O\\2024-2025A\\    15', '2024-06-10', 0, 60), "
      "(1, '2024-2025', 'RCT', 3, '2024-06-30', 'P2', -5, 'F\\2024-2025A\\    15', '2024-06-10', 0, 5)"));
    const ShiftResult result = SHIFT_BOTTLE_DOCUMENT(shared().ctx,
                                                     shift_of("F", "FE", "2024-2025A", 15, c.to, kShiftOldDay));
    ASSERT_TRUE(result.shifted) << result.message.toStdString();
    const QString bill = QString::fromLatin1(c.bill);
    const QString to = QString::number(c.to);
    EXPECT_EQ(db::column_of(
                db().exec(QStringLiteral("SELECT concat_ws(' ', vctp, vcno, vcdt, mcode, bno, bdt, bamt, bpmnt) "
                                         "FROM bill ORDER BY vctp, vcno, mcode, bpmnt"))),
              (QStringList{QStringLiteral("FEA %1 2024-07-01 P1 %2 2024-07-01 1000 0").arg(to, bill),
                           QStringLiteral("PEA %1 2024-07-01 P1 %2 2024-07-01 240 0").arg(to, bill),
                           QStringLiteral("PFA %1 2024-07-01 P1 On Account 2024-07-01 0 30").arg(to),
                           QStringLiteral("RCT 1 2024-06-30 P1 %1 2024-07-01 0 1000").arg(bill),
                           QStringLiteral("RCT 2 2024-07-05 P1 %1 2024-07-01 0 40").arg(bill),
                           QStringLiteral("RCT 2 2024-07-05 P1 O\\2024-2025A\\    15 2024-06-10 0 60"),
                           QStringLiteral("RCT 3 2024-06-30 P2 F\\2024-2025A\\    15 2024-06-10 0 5")}));
  }
}

TEST_F(BottleShiftDatabase, LooksUpDocumentsAndSeries)
{
  db::Transaction fixture(db());
  seed_shift_documents(db());
  AppContext& ctx = shared().ctx;
  EXPECT_EQ(shift_document_date(ctx, QStringLiteral("F"), kShiftSeries, 15), kShiftOldDay);
  EXPECT_EQ(shift_document_date(ctx, QStringLiteral("T"), kShiftSeries, 15), std::nullopt);
  EXPECT_EQ(shift_document_date(ctx, QString(), QStringLiteral("2024-2025"), 4), kShiftOldDay);
  db().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, edt) VALUES "
                           "(1, 'F', '2024-2025', 1, '2024-05-01'), (1, 'F', '2023-2024B', 1, '2024-03-01')"));
  EXPECT_EQ(shift_series(ctx, QStringLiteral("F"), QStringLiteral("2024-2025")),
            (QStringList{QStringLiteral("2024-2025"), kShiftSeries, QStringLiteral("2024-2025AB")}));
}

TEST(BottleShiftRules, CrateReferencesAndNumberSequences)
{
  EXPECT_EQ(crate_reference(QStringLiteral("F"), QStringLiteral("2017-2018A"), 15), QStringLiteral("F<2017-2018A=>15"));
  const struct {
    const char* kind;
    QStringList sharing;
  } rows[] = {
    {"F", {"F", "T"}}, {"T", {"F", "T"}}, {"I", {"I", "J", "P"}}, {"J", {"I", "J", "P"}}, {"P", {"I", "J", "P"}},
    {"O", {"O"}},      {"E", {"E"}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(kinds_sharing_numbers(QString::fromLatin1(row.kind)), row.sharing) << row.kind;
}

} // namespace
} // namespace bottling
