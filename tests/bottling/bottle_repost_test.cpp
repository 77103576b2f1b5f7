// Bottling documents posted again in the company database: each in one transaction, refused in a
// locked period, left as they were by a failure, and posted once when two workstations meet.
#include "bottling/bottle_repost.h"
#include "bottling/shared_vouchers.h"

#include "accounting/account_merge.h"
#include "bottling_database.h"
#include "common/query_executor.h"
#include "common/worker_context.h"
#include "db/advisory_locks.h"
#include "support/ledger_checks.h"
#include "support/poll_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace bottling {
namespace {

const QString kRepostSeries = QStringLiteral("2023-2024A");

void seed_company(db::Connection& conn)
{
  conn.exec(QStringLiteral("DELETE FROM bottle_control WHERE company = 1"));
  conn.exec(QStringLiteral("INSERT INTO bottle_control (company, sale_book_plant_ac, debit_book_ac, trade_ac, "
                           "frt_sale_ac, empty_ac, gstcess_ac, frt_roc) VALUES (1, 'PLANTBOOK', 'DEBITBOOK', 'TRADE', "
                           "'FRTSALE', 'EMPTY', 'GSTCESS', 0)"));
  conn.exec(QStringLiteral("DELETE FROM acname"));
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('P1', 'Party One')"));
  add_accounts(conn,
               {"PLANTBOOK", "DEBITBOOK", "TRADE", "FRTSALE", "EMPTY", "GSTCESS", "SALE1", "TAX1", "S", "ROUTEBOOK", "CASH"});
  conn.exec(QStringLiteral("UPDATE brimvaletta SET aclkdt = NULL, bolkdt = NULL WHERE company = 1"));
}

// An invoice of the range with stale lines in its vouchers, and another document's voucher.
void seed_invoice(db::Connection& conn, int sn)
{
  conn.exec(QStringLiteral(
              "INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, saletaxac, complete, "
              "filledamt, cstamt, lstamt, taxcessamt, frtamt, emptyamt, discountam, euser, esystem) VALUES "
              "(1, 'F', $1, $2, '2023-06-10', 'P1', 'Filled', 'SALE1', 'TAX1', 10, 1000, 50, 30, 12, 100, 240, 20, "
              "'CLERK', 'PC1')"),
            {Value(kRepostSeries), Value(sn)});
  conn.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit) VALUES "
                           "(1, '2023-2024', '2023-06-10', 'FEA', $1, 'P1', 'stale', 999, 0), "
                           "(1, '2023-2024', '2023-06-10', 'PEA', $1, 'P1', 'stale', 0, 999), "
                           "(1, '2023-2024', '2023-06-10', 'FEA', $1 + 1, 'X', 'other document', 5, 5)"),
            {Value(sn)});
  conn.exec(QStringLiteral("INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, vamt) VALUES "
                           "(1, '2023-2024', '2023-06-10', 'FEA', $1, 'P1', 999)"),
            {Value(sn)});
}

struct Posted {
  int lines = 0;
  double debit = 0;
  double credit = 0;
  int stale = 0;
  int bills = 0;
};

Posted posted(db::Connection& conn, int sn)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT count(*), COALESCE(sum(debit), 0), COALESCE(sum(credit), 0), "
                   "count(*) FILTER (WHERE nart = 'stale') FROM ledger WHERE company = 1 AND fy = '2023-2024' "
                   "AND vctp IN ('FEA', 'PEA', 'PFA') AND vcno = $1"),
    {Value(sn)});
  Posted p{static_cast<int>(r.value(0, 0).toInt()), r.value(0, 1).toDouble(), r.value(0, 2).toDouble(),
           static_cast<int>(r.value(0, 3).toInt()), 0};
  p.bills = static_cast<int>(conn.exec(QStringLiteral("SELECT count(*) FROM bill WHERE vctp IN ('FEA', 'PEA', 'PFA') AND vcno = $1"),
                      {Value(sn)})
              .value(0, 0)
              .toInt());
  return p;
}

int other_document_lines(db::Connection& conn, int sn)
{
  return conn.exec(QStringLiteral("SELECT count(*) FROM ledger WHERE vctp = 'FEA' AND vcno = $1 AND mcode = 'X'"),
                   {Value(sn + 1)})
    .value(0, 0)
    .toInt();
}

RepostReport repost_june(AppContext& ctx, const char* kind = "F")
{
  return repost_bottle_documents(ctx, find_bottle_doc_type(QString::fromLatin1(kind)), QDate(2023, 6, 1),
                                 QDate(2023, 6, 30), [](int, int) { return true; });
}

// A route settlement sheet on which the salesman sold for 100 in cash.
void seed_route_sheet(db::Connection& conn, const QString& series, int sn, const char* day = "2023-06-10")
{
  const QList<Value> key{Value(series), Value(sn), Value(QString::fromLatin1(day))};
  conn.exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, filledamt) "
                           "VALUES (1, 'M', $1, $2, $3::date, 'S', 'Filled', 'SALE1', 100)"),
            key);
  conn.exec(QStringLiteral("INSERT INTO bottle_route (company, series, sn, edt, saleman, party, sale, cash, cashmemo) "
                           "VALUES (1, $1, $2, $3::date, 'S', 'S', 100, 100, 'C1')"),
            key);
}

TEST_F(BottlingDatabase, RepostReplacesTheOldPostingsAndTwiceIsOnce)
{
  seed_company(db());
  seed_invoice(db(), 41);
  const RepostReport report = repost_june(shared().ctx);
  ASSERT_EQ(report.results.size(), 1);
  EXPECT_TRUE(report.results[0].posted) << report.results[0].reason.toStdString();
  const Posted first = posted(db(), 41);
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
  EXPECT_EQ(first.stale, 0);
  EXPECT_EQ(first.lines, 9);
  EXPECT_DOUBLE_EQ(first.debit, 1432);
  EXPECT_DOUBLE_EQ(first.credit, 1432);
  EXPECT_EQ(first.bills, 3) << "the freight's, the empties' and the main voucher's";
  EXPECT_EQ(other_document_lines(db(), 41), 1);
  const auto runs_logged = [] {
    return db().exec(QStringLiteral("SELECT count(*) FROM work_log WHERE doc_form = 'FRM_REPOST_BOTTLE' AND "
                                    "action_log LIKE 'Re-Post EXCISABLE INVOICE (FEA,PEA,PFA) 01/06/2023 to 30/06/2023, "
                                    "1 documents, %,posted 1 of 1' AND completed = 1"))
      .value(0, 0)
      .toInt();
  };
  EXPECT_EQ(runs_logged(), 1);

  repost_june(shared().ctx);
  const Posted again = posted(db(), 41);
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
  EXPECT_EQ(again.lines, first.lines);
  EXPECT_DOUBLE_EQ(again.debit, first.debit);
  EXPECT_EQ(again.bills, first.bills);
  EXPECT_EQ(runs_logged(), 2) << "each run has a row of its own";
}

TEST_F(BottlingDatabase, RepostRefusesLockedPeriodsAndChangesNothing)
{
  seed_company(db());
  seed_invoice(db(), 51);
  const struct {
    const char* column;
    const char* why;
  } locks[] = {{"bolkdt", "bottling entries are locked up to"}, {"aclkdt", "accounts are locked up to"}};
  for (const auto& lock : locks) {
    db().exec(QStringLiteral("UPDATE brimvaletta SET aclkdt = NULL, bolkdt = NULL WHERE company = 1"));
    db().exec(QStringLiteral("UPDATE brimvaletta SET %1 = '2023-06-10' WHERE company = 1").arg(QString::fromLatin1(lock.column)));
    const RepostReport report = repost_june(shared().ctx);
    ASSERT_EQ(report.results.size(), 1);
    EXPECT_FALSE(report.results[0].posted) << lock.column;
    EXPECT_TRUE(report.results[0].reason.contains(QString::fromLatin1(lock.why))) << report.results[0].reason.toStdString();
    EXPECT_EQ(posted(db(), 51).stale, 2) << lock.column;
    EXPECT_EQ(posted(db(), 51).lines, 2) << lock.column;
  }
}

TEST_F(BottlingDatabase, AFailureHalfWayLeavesTheOldPostings)
{
  seed_company(db());
  seed_invoice(db(), 61);
  // The server refuses the fifth line the posting writes, after the old ones are deleted.
  db().exec(QStringLiteral("CREATE FUNCTION refuse_tax() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF NEW.mcode = 'TAX1' THEN RAISE EXCEPTION 'no tax today'; END IF; RETURN NEW; END $$"));
  db().exec(QStringLiteral("CREATE TRIGGER refuse_tax BEFORE INSERT ON ledger FOR EACH ROW EXECUTE FUNCTION refuse_tax()"));
  const RepostReport report = repost_june(shared().ctx);
  db().exec(QStringLiteral("DROP TRIGGER refuse_tax ON ledger"));
  ASSERT_EQ(report.results.size(), 1);
  EXPECT_FALSE(report.results[0].posted);
  EXPECT_TRUE(report.results[0].reason.contains(QStringLiteral("no tax today"))) << report.results[0].reason.toStdString();
  const Posted p = posted(db(), 61);
  EXPECT_EQ(p.lines, 2);
  EXPECT_EQ(p.stale, 2);
  EXPECT_EQ(p.bills, 1);
  // The run's work-log row tells that nothing was posted, and why.
  const db::Result audit =
    db().exec(QStringLiteral("SELECT action_log, completed FROM work_log WHERE doc_form = 'FRM_REPOST_BOTTLE'"));
  ASSERT_EQ(audit.rows(), 1);
  EXPECT_TRUE(audit.value(0, 0).toString().endsWith(QStringLiteral(",posted 0 of 1; Document F 2023-2024A/61: no tax today")))
    << audit.value(0, 0).toString().toStdString();
  EXPECT_EQ(audit.value(0, 1).toInt(), 1);
}

// The work log after a run on workers: one row for the run, none per document, and nothing
// appended to the day's row of the audited action statements; those are audited as before.
TEST_F(BottlingDatabase, ARunOnWorkersWritesOneWorkLogRow)
{
  seed_company(db());
  db().exec(QStringLiteral("DELETE FROM work_log"));
  for (int sn = 501; sn <= 509; sn += 2)
    seed_invoice(db(), sn);
  AppContext& ctx = shared().ctx;
  const RepostReport report = repost_bottle_documents(ctx, find_bottle_doc_type(QStringLiteral("F")), QDate(2023, 6, 1),
                                                      QDate(2023, 6, 30), [](int, int) { return true; }, RepostOptions{3});
  ASSERT_EQ(report.posted(), 5);
  const db::Result rows = db().exec(QStringLiteral(
    "SELECT doc_form, doc_series, doc_number, doc_date, euser, esystem, action_log, completed FROM work_log"));
  ASSERT_EQ(rows.rows(), 1);
  EXPECT_EQ(rows.value(0, 0).toString(), QStringLiteral("FRM_REPOST_BOTTLE"));
  EXPECT_EQ(rows.value(0, 1).toString(), QStringLiteral("F-RE-POST"));
  EXPECT_EQ(rows.value(0, 2).toInt(), 0);
  EXPECT_EQ(rows.value(0, 3).toDate(), ctx.clock->today());
  EXPECT_EQ(rows.value(0, 4).toString(), ctx.DCMB_USERNAME);
  EXPECT_EQ(rows.value(0, 5).toString(), ctx.mSystemName);
  const QString log = rows.value(0, 6).toString();
  EXPECT_TRUE(log.startsWith(QStringLiteral("Re-Post EXCISABLE INVOICE (FEA,PEA,PFA) 01/06/2023 to 30/06/2023, 5 "
                                            "documents, by %1 on ").arg(ctx.DCMB_USERNAME)))
    << log.toStdString();
  EXPECT_TRUE(log.endsWith(QStringLiteral(",posted 5 of 5"))) << log.toStdString();
  EXPECT_EQ(rows.value(0, 7).toInt(), 1);

  EXECUTESQLQUERY(ctx, QStringLiteral("UPDATE bottle SET euser = 'CLERK' WHERE sn = 501"), nullptr, 0,
                  QStringLiteral("BOT TEST"));
  const db::Result audited = db().exec(
    QStringLiteral("SELECT doc_series, action_log FROM work_log WHERE doc_form = 'EXECUTESQLQUERY'"));
  ASSERT_EQ(audited.rows(), 1);
  EXPECT_EQ(audited.value(0, 0).toString(), QStringLiteral("-BOT TEST"));
  EXPECT_EQ(audited.value(0, 1).toString(), QStringLiteral("UPDATE bottle SET euser = 'CLERK' WHERE sn = 501"));
}

TEST_F(BottlingDatabase, RepostReportsAPartyWithoutAnAccount)
{
  seed_company(db());
  seed_invoice(db(), 71);
  db().exec(QStringLiteral("DELETE FROM acname"));
  const RepostReport report = repost_june(shared().ctx);
  ASSERT_EQ(report.results.size(), 1);
  EXPECT_EQ(report.results[0].reason, QStringLiteral("Document F 2023-2024A/71: the party P1 has no account"));
  EXPECT_EQ(posted(db(), 71).stale, 2);
}

TEST_F(BottlingDatabase, RepostOfRouteSheetsPostsEachSheetOfTheRange)
{
  seed_company(db());
  db().exec(QStringLiteral("UPDATE bottle_control SET sale_book_route_ac = 'ROUTEBOOK', cash_ac = 'CASH' WHERE company = 1"));
  // Sheet 92 lies outside the range.
  seed_route_sheet(db(), kRepostSeries, 91);
  seed_route_sheet(db(), kRepostSeries, 92, "2023-07-10");
  const RepostReport report = repost_june(shared().ctx, "M");
  ASSERT_EQ(report.results.size(), 1);
  EXPECT_TRUE(report.results[0].posted) << report.results[0].reason.toStdString();
  const db::Result r = db().exec(QStringLiteral("SELECT vcno, mcode, debit, credit FROM ledger WHERE vctp = 'SSA' "
                                                "ORDER BY rowpos"));
  ASSERT_EQ(r.rows(), 2);
  EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("SALE1"));
  EXPECT_DOUBLE_EQ(r.value(0, 3).toDouble(), 100);
  EXPECT_EQ(r.value(1, 1).toString(), QStringLiteral("CASH"));
  EXPECT_DOUBLE_EQ(r.value(1, 2).toDouble(), 100);
  EXPECT_EQ(r.value(1, 0).toInt(), 91);
}

// A document posted in a transaction of its own begins it with its reads and commits it with its
// writes: two round trips, for a plant document as for a route sheet, and its postings committed.
TEST_F(BottlingDatabase, ADocumentPostedOnItsOwnTakesTwoRoundTrips)
{
  seed_company(db());
  db().exec(QStringLiteral("UPDATE bottle_control SET sale_book_route_ac = 'ROUTEBOOK', cash_ac = 'CASH' WHERE company = 1"));
  seed_invoice(db(), 61);
  seed_route_sheet(db(), kRepostSeries, 62);
  db::Connection& conn = shared().ctx.CS_BRIMVALETTA;
  for (const char* kind : {"F", "M"}) {
    const int sn = kind[0] == 'F' ? 61 : 62;
    const long long trips = conn.round_trips();
    const RepostResult result = POST_BOTTLE_DOCUMENT(shared().ctx, find_bottle_doc_type(QString::fromLatin1(kind)),
                                                     {kRepostSeries, sn});
    EXPECT_TRUE(result.posted) << kind << ' ' << result.reason.toStdString();
    EXPECT_EQ(conn.round_trips() - trips, 2) << kind;
    EXPECT_FALSE(conn.in_transaction()) << kind;
  }
  db::Connection other = shared().database.connect();
  EXPECT_EQ(posted(other, 61).lines, 9);
  EXPECT_EQ(other.exec(QStringLiteral("SELECT count(*) FROM ledger WHERE vctp = 'SSA' AND vcno = 62")).value(0, 0).toInt(), 2);
  EXPECT_EQ(unbalanced_vouchers(other), QStringList());
}

// Every ledger and bill-wise row of the invoices numbered from..to, in a fixed order.
QStringList voucher_rows(db::Connection& conn, int from, int to)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT t, row FROM (SELECT 'L' AS t, concat_ws('|', fy, vcdt, vctp, vcno, concode, mcode, nart, "
                   "debit, credit, euser, edate, etime) AS row FROM ledger WHERE vcno BETWEEN $1 AND $2 "
                   "UNION ALL SELECT 'B', concat_ws('|', fy, vcdt, vctp, vcno, mcode, vamt, bno, bamt, bpmnt, bded) "
                   "FROM bill WHERE vcno BETWEEN $1 AND $2) x ORDER BY t, row"),
    {Value(from), Value(to)});
  QStringList rows;
  for (int i = 0; i < r.rows(); ++i)
    rows << r.text(i, 0) + r.text(i, 1);
  return rows;
}

QStringList report_lines(const RepostReport& report)
{
  QStringList lines;
  for (const RepostResult& r : report.results)
    lines << QStringLiteral("%1/%2 %3 %4").arg(r.document.series).arg(r.document.sn).arg(r.posted).arg(r.reason);
  return lines;
}

// A sheet whose cash the control row gives no account for is refused, naming the head, and its
// voucher is left as it was.
TEST_F(BottlingDatabase, RepostRefusesARouteSheetWithAnAmountOnNoAccount)
{
  seed_company(db());
  db().exec(QStringLiteral("UPDATE bottle_control SET sale_book_route_ac = 'ROUTEBOOK', cash_ac = ' ' WHERE company = 1"));
  seed_route_sheet(db(), kRepostSeries, 93);
  EXPECT_EQ(report_lines(repost_june(shared().ctx, "M")),
            QStringList{QStringLiteral("2023-2024A/93 0 Document M 2023-2024A/93: no account for the cash of 100")});
  EXPECT_EQ(db().exec(QStringLiteral("SELECT count(*) FROM ledger WHERE vctp = 'SSA'")).value(0, 0).toInt(), 0);
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
}

// Invoices 5 of series 2023-2024A and 2023-2024AB would post into the same vouchers FEA, PEA and
// PFA 5, route sheets 95 of the two series into SSA 95: none is posted, each names the other, and
// the vouchers keep what they held; invoice 6 beside them is posted.
TEST_F(BottlingDatabase, RepostRefusesDocumentsWhoseVouchersAnotherSeriesShares)
{
  seed_company(db());
  db().exec(QStringLiteral("UPDATE bottle_control SET sale_book_route_ac = 'ROUTEBOOK', cash_ac = 'CASH' WHERE company = 1"));
  for (const auto& [series, sn] : {std::pair{"2023-2024A", 5}, std::pair{"2023-2024AB", 5}, std::pair{"2023-2024A", 6}})
    db().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, filledamt) "
                             "VALUES (1, 'F', $1, $2, '2023-06-10', 'P1', 'Filled', 'SALE1', 1000)"),
              {Value(QString::fromLatin1(series)), Value(sn)});
  for (const char* series : {"2023-2024A", "2023-2024AB"})
    seed_route_sheet(db(), QString::fromLatin1(series), 95);
  db().exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('S', 'Salesman')"));
  db().exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit) VALUES "
                           "(1, '2023-2024', '2023-06-10', 'FEA', 5, 'P1', 'held', 7, 0), "
                           "(1, '2023-2024', '2023-06-10', 'FEA', 5, 'SALE1', 'held', 0, 7), "
                           "(1, '2023-2024', '2023-06-10', 'SSA', 95, 'CASH', 'held', 3, 0), "
                           "(1, '2023-2024', '2023-06-10', 'SSA', 95, 'SALE1', 'held', 0, 3)"));
  EXPECT_EQ(report_lines(repost_june(shared().ctx, "F")),
            (QStringList{QStringLiteral("2023-2024A/5 0 Document F 2023-2024A/5: its vouchers FEA, PEA, PFA 5 are also "
                                        "those of Document F 2023-2024AB/5"),
                         QStringLiteral("2023-2024A/6 1 "),
                         QStringLiteral("2023-2024AB/5 0 Document F 2023-2024AB/5: its vouchers FEA, PEA, PFA 5 are "
                                        "also those of Document F 2023-2024A/5")}));
  EXPECT_EQ(report_lines(repost_june(shared().ctx, "M")),
            (QStringList{QStringLiteral("2023-2024A/95 0 Document M 2023-2024A/95: its vouchers SSA 95 are also those "
                                        "of Document M 2023-2024AB/95"),
                         QStringLiteral("2023-2024AB/95 0 Document M 2023-2024AB/95: its vouchers SSA 95 are also "
                                        "those of Document M 2023-2024A/95")}));
  const db::Result held = db().exec(QStringLiteral("SELECT string_agg(vctp || vcno || ' ' || nart, ',' ORDER BY rowpos) "
                                                   "FROM ledger WHERE vcno IN (5, 95)"));
  EXPECT_EQ(held.text(0, 0), QStringLiteral("FEA5 held,FEA5 held,SSA95 held,SSA95 held"));
  EXPECT_EQ(db().exec(QStringLiteral("SELECT count(*) FROM ledger WHERE vctp = 'FEA' AND vcno = 6")).value(0, 0).toInt(), 2);
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
}

// The run asks once for its whole range which documents share their vouchers with another
// series' document; for every document of the range the answer is the one the document's own
// question gives: invoices and goods notes (F and T post into the same vouchers), route sheets,
// another year, another tenth character of the series, and sharers dated outside the range.
TEST_F(BottlingDatabase, TheRangesSharedVouchersAreEachDocumentsOwn)
{
  seed_company(db());
  const struct {
    const char* kind;
    const char* series;
    int sn;
    const char* day;
  } documents[] = {{"F", "2023-2024A", 5, "2023-06-10"}, {"F", "2023-2024AB", 5, "2023-06-11"},
                   {"F", "2023-2024A", 6, "2023-06-12"}, {"F", "2023-2024AC", 6, "2023-07-20"},
                   {"T", "2023-2024A", 7, "2023-06-13"}, {"F", "2023-2024AB", 7, "2023-06-14"},
                   {"F", "2023-2024B", 5, "2023-06-15"}, {"F", "2022-2023A", 5, "2023-06-16"},
                   {"F", "2023-2024A", 8, "2023-06-17"}, {"T", "2023-2024A", 8, "2023-06-17"},
                   {"D", "2023-2024A", 5, "2023-06-18"}};
  for (const auto& d : documents)
    db().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, filledamt) "
                             "VALUES (1, $1, $2, $3, $4::date, 'P1', 'Filled', 'SALE1', 1000)"),
              {Value(QString::fromLatin1(d.kind)), Value(QString::fromLatin1(d.series)), Value(d.sn),
               Value(QString::fromLatin1(d.day))});
  for (const char* series : {"2023-2024A", "2023-2024AB"})
    seed_route_sheet(db(), QString::fromLatin1(series), 95);
  seed_route_sheet(db(), QStringLiteral("2023-2024B"), 96);

  const QDate from(2023, 6, 1), to(2023, 6, 30);
  QStringList sharing; // every document of the range that shares, with its sharers
  for (const char* kind : {"F", "T", "M", "D"}) {
    const QString k = QString::fromLatin1(kind);
    const SharedVouchers range = vouchers_shared_in_range(db(), 1, k, from, to);
    for (const RepostDocument& d : repost_documents(shared().ctx, k, from, to)) {
      const db::Statement own = vouchers_shared_with(1, k, d.series, d.sn);
      const QString asked = shared_vouchers_reason(k, d.series, d.sn, db().exec(own.text, own.values));
      const QString answered = shared_vouchers_reason(k, d.series, d.sn, range.value(sharer_key(d.series, d.sn)));
      EXPECT_EQ(answered, asked) << kind << ' ' << d.series.toStdString() << '/' << d.sn;
      if (!answered.isEmpty())
        sharing << k + u' ' + d.series + u'/' + QString::number(d.sn) + QStringLiteral(": ") + answered;
    }
  }
  EXPECT_EQ(sharing,
            (QStringList{
              QStringLiteral("F 2023-2024A/5: its vouchers FEA, PEA, PFA 5 are also those of Document F 2023-2024AB/5"),
              QStringLiteral("F 2023-2024A/6: its vouchers FEA, PEA, PFA 6 are also those of Document F 2023-2024AC/6"),
              QStringLiteral("F 2023-2024A/8: its vouchers FEA, PEA, PFA 8 are also those of Document T 2023-2024A/8"),
              QStringLiteral("F 2023-2024AB/5: its vouchers FEA, PEA, PFA 5 are also those of Document F 2023-2024A/5"),
              QStringLiteral("F 2023-2024AB/7: its vouchers FEA, PEA, PFA 7 are also those of Document T 2023-2024A/7"),
              QStringLiteral("T 2023-2024A/7: its vouchers FEA, PEA, PFA 7 are also those of Document F 2023-2024AB/7"),
              QStringLiteral("T 2023-2024A/8: its vouchers FEA, PEA, PFA 8 are also those of Document F 2023-2024A/8"),
              QStringLiteral("M 2023-2024A/95: its vouchers SSA 95 are also those of Document M 2023-2024AB/95"),
              QStringLiteral("M 2023-2024AB/95: its vouchers SSA 95 are also those of Document M 2023-2024A/95")}));
}

TEST_F(BottlingDatabase, WorkersPostTheSameAsOneConnectionAndReportEveryRefusal)
{
  seed_company(db());
  // Seven invoices, numbered apart (each leaves a line in the next number's voucher); one of them
  // has a second party, without an account.
  for (int sn = 201; sn <= 213; sn += 2)
    seed_invoice(db(), sn);
  db().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, filledamt) "
                           "VALUES (1, 'F', $1, 207, '2023-06-11', 'NOBODY', 'Filled', 'SALE1', 10)"),
            {Value(kRepostSeries)});
  const BottleDocType invoice = find_bottle_doc_type(QStringLiteral("F"));
  const auto repost = [&](int workers) {
    return repost_bottle_documents(shared().ctx, invoice, QDate(2023, 6, 1), QDate(2023, 6, 30),
                                   [](int, int) { return true; }, RepostOptions{workers});
  };
  const RepostReport one = repost(1);
  const QStringList posted_by_one = voucher_rows(db(), 200, 214);
  // The workers start from the vouchers as they were, stale lines and all.
  db().exec(QStringLiteral("DELETE FROM ledger WHERE vcno BETWEEN 200 AND 214"));
  db().exec(QStringLiteral("DELETE FROM bill WHERE vcno BETWEEN 200 AND 214"));
  db().exec(QStringLiteral("DELETE FROM bottle WHERE sn BETWEEN 200 AND 214 AND party = 'P1'"));
  for (int sn = 201; sn <= 213; sn += 2)
    seed_invoice(db(), sn);
  const RepostReport three = repost(3);

  EXPECT_EQ(one.workers, 1);
  EXPECT_EQ(three.workers, 3);
  ASSERT_EQ(one.results.size(), 7);
  EXPECT_EQ(one.posted(), 6);
  EXPECT_EQ(report_lines(three), report_lines(one));
  EXPECT_EQ(three.results[3].reason, QStringLiteral("Document F 2023-2024A/207: the party NOBODY has no account"));
  EXPECT_FALSE(three.cancelled);
  EXPECT_EQ(voucher_rows(db(), 200, 214), posted_by_one);
  // Nine lines and three bill-wise rows (one a voucher) of each invoice posted; the refused one's
  // stale lines and bill-wise row, and the other documents' lines, are left alone.
  EXPECT_EQ(posted_by_one.size(), 6 * 12 + 3 + 7);

  // Without a number asked for, the workstation's setting says how many work.
  shared().ctx.settings.repost_workers = 2;
  const RepostReport by_setting = repost(0);
  shared().ctx.settings.repost_workers = 0;
  EXPECT_EQ(by_setting.workers, 2);
  EXPECT_EQ(report_lines(by_setting), report_lines(one));
  EXPECT_EQ(voucher_rows(db(), 200, 214), posted_by_one) << "posting again changes nothing";
}

// What the server does for each document is a few statements, each costing it its start and end
// whatever it does: the document's lock and its three reads (its company's rows, its lines, its
// parties), then the locks of its accounts, the removal of its old postings and its new rows, and
// at last the letting go of its lock. A run of four documents more sends eight statements more each.
TEST_F(BottlingDatabase, EachDocumentCostsTheServerEightStatements)
{
  seed_company(db());
  db::Connection& conn = shared().ctx.CS_BRIMVALETTA;
  const BottleDocType invoice = find_bottle_doc_type(QStringLiteral("F"));
  const auto statements_of_a_run = [&] {
    int sent = 0;
    conn.set_fault_hook([&](const QString&) { ++sent; });
    const RepostReport report = repost_bottle_documents(
      shared().ctx, invoice, QDate(2023, 6, 1), QDate(2023, 6, 30), [](int, int) { return true; }, RepostOptions{1});
    conn.set_fault_hook({});
    EXPECT_EQ(report.posted(), static_cast<int>(report.results.size()));
    return sent;
  };
  for (int sn = 301; sn <= 303; sn += 2)
    seed_invoice(db(), sn);
  const int two = statements_of_a_run();
  for (int sn = 305; sn <= 311; sn += 2)
    seed_invoice(db(), sn);
  const int six = statements_of_a_run();
  EXPECT_EQ(six - two, 4 * 8);
}

// On one connection a worker keeps a few documents in flight: the first document's writes go to
// the server behind the locks and reads of the next two, each document in a transaction of its
// own. A document whose writes the server refuses keeps its old postings, and the ones after it,
// whose reads went out before its writes, are posted all the same. No document is held after the
// run.
TEST_F(BottlingDatabase, ARunKeepsDocumentsInFlightAndAFailureStopsNoOther)
{
  seed_company(db());
  for (int sn = 301; sn <= 307; sn += 2)
    seed_invoice(db(), sn);
  db().exec(QStringLiteral("CREATE FUNCTION refuse_tax() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF NEW.mcode = 'TAX1' AND NEW.vcno = 303 THEN RAISE EXCEPTION 'no tax today'; END IF; "
                           "RETURN NEW; END $$"));
  db().exec(
    QStringLiteral("CREATE TRIGGER refuse_tax BEFORE INSERT ON ledger FOR EACH ROW EXECUTE FUNCTION refuse_tax()"));
  db::Connection& conn = shared().ctx.CS_BRIMVALETTA;
  const BottleDocType invoice = find_bottle_doc_type(QStringLiteral("F"));
  // What goes to the server, in order: a document's lock (with its reads behind it) or writes.
  QStringList sent;
  conn.set_fault_hook([&](const QString& sql) {
    if (sql.contains(QLatin1String("advisory_lock")))
      sent << QStringLiteral("lock");
    else if (sql.contains(QLatin1String("set_config('synchronous_commit'")))
      sent << QStringLiteral("writes");
  });
  const auto repost = [&] {
    return repost_bottle_documents(
      shared().ctx, invoice, QDate(2023, 6, 1), QDate(2023, 6, 30), [](int, int) { return true; }, RepostOptions{1});
  };
  const RepostReport four = repost();
  conn.set_fault_hook({});
  EXPECT_EQ(sent.mid(0, 4), (QStringList{"lock", "lock", "lock", "writes"}));
  EXPECT_EQ(sent.count(QStringLiteral("lock")), 4);
  EXPECT_EQ(sent.count(QStringLiteral("writes")), 4);
  EXPECT_EQ(report_lines(four),
            (QStringList{"2023-2024A/301 1 ", "2023-2024A/303 0 Document F 2023-2024A/303: no tax today",
                         "2023-2024A/305 1 ", "2023-2024A/307 1 "}));
  for (int sn : {301, 305, 307})
    EXPECT_EQ(posted(db(), sn).stale, 0) << sn;
  EXPECT_EQ(posted(db(), 303).stale, 2) << "the refused invoice keeps its old postings";
  EXPECT_EQ(posted(db(), 303).bills, 1);
  EXPECT_FALSE(conn.in_transaction());
  // Other test programs share the cluster: only this database's locks are the run's.
  EXPECT_EQ(db()
              .exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                                   "(SELECT oid FROM pg_database WHERE datname = current_database())"))
              .value(0, 0)
              .toInt(),
            0)
    << "a document is held no longer than its run";

  // Without the refusal a second run posts it, and the first three again.
  db().exec(QStringLiteral("DROP TRIGGER refuse_tax ON ledger"));
  EXPECT_EQ(repost().posted(), 4);
  EXPECT_EQ(posted(db(), 303).stale, 0);
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
}

// The server ends the run's session while it waits, the documents before the one it waits at
// written, and the run stops there. What the server committed is reported posted; writes that went
// out and never came back are not known to be posted or not; no other document is begun; the clerk
// is told in words what was posted and what was not, and the run's work-log row, written on a
// connection made again, says where it stopped. Seven invoices, the run on one connection keeping
// three in flight:
// - another workstation holds the fourth invoice (307): the writes of the three before it go out
//   before the run asks for its lock, waiting, and are committed;
// - another workstation holds a line of the third invoice's voucher (305): its writes wait on the
//   server, and those of the next two, whose reads came before them, are sent behind them and
//   never run; the sixth's reads wait behind them too.
TEST_F(BottlingDatabase, ARunWhoseConnectionIsLostStopsThereAndSaysWhatWasPosted)
{
  const BottleDocType invoice = find_bottle_doc_type(QStringLiteral("F"));
  const auto not_known = [](int sn) {
    return QStringLiteral("2023-2024A/%1 0 Document F 2023-2024A/%1: the connection to the database server was lost "
                          "before the server confirmed its posting: it has either its old postings or its new ones")
      .arg(sn);
  };
  const struct {
    const char* label;
    std::function<void(db::Connection& other)> hold;
    const char* waiting; // the kind of lock the run waits for
    int writes_sent;     // documents whose writes went out before the session ends
    QStringList lines;   // of the report
    const char* stopped_at;
    const char* told;
  } cases[] = {
    {"at a document held",
     [&](db::Connection& other) {
       lock_bottle_document(other, 1, invoice.code, {kRepostSeries, 307});
     },
     "advisory",
     3,
     {"2023-2024A/301 1 ", "2023-2024A/303 1 ", "2023-2024A/305 1 "},
     "307",
     "3 of 7 documents were posted, and 4 were not re-posted"},
    {"at a document's writes",
     [](db::Connection& other) { other.exec(QStringLiteral("SELECT 1 FROM ledger WHERE vcno = 305 FOR UPDATE")); },
     "transactionid",
     5,
     {"2023-2024A/301 1 ", "2023-2024A/303 1 ", not_known(305), not_known(307), not_known(309)},
     "305",
     "2 of 7 documents were posted, 3 not known to be posted or not, and 2 were not re-posted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    seed_company(db());
    db().exec(QStringLiteral("DELETE FROM ledger"));
    db().exec(QStringLiteral("DELETE FROM bill"));
    db().exec(QStringLiteral("DELETE FROM bottle"));
    db().exec(QStringLiteral("DELETE FROM work_log"));
    for (int sn = 301; sn <= 313; sn += 2)
      seed_invoice(db(), sn);
    db::Connection other = shared().database.connect();
    auto holding = std::make_unique<db::Transaction>(other);
    c.hold(other);
    const Value session = db().exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
    // The session ends only once the run has sent every document's writes it sends before it
    // waits: on a slow machine the last of them may follow the wait.
    std::atomic<int> writes_sent = 0;
    shared().ctx.CS_BRIMVALETTA.set_fault_hook([&](const QString& sql) {
      if (sql.contains(QLatin1String("set_config('synchronous_commit'")))
        ++writes_sent;
    });
    RepostReport report;
    std::thread run([&] {
      report = repost_bottle_documents(
        shared().ctx, invoice, QDate(2023, 6, 1), QDate(2023, 6, 30), [](int, int) { return true; }, RepostOptions{1});
    });
    const bool waited = poll_until(
      [&] { return writes_sent == c.writes_sent && waiting_locks(other, QString::fromLatin1(c.waiting)) == 1; });
    other.exec(QStringLiteral("SELECT pg_terminate_backend($1)"), {session});
    run.join();
    shared().ctx.CS_BRIMVALETTA.set_fault_hook({});
    holding.reset();
    ASSERT_TRUE(waited) << "the run did not wait with " << c.writes_sent << " documents' writes sent, but "
                        << writes_sent;

    EXPECT_EQ(report_lines(report), c.lines);
    for (const RepostResult& r : report.results)
      EXPECT_EQ(posted(db(), r.document.sn).stale, r.posted ? 0 : 2) << r.document.sn;
    for (int sn = 307; sn <= 313; sn += 2)
      EXPECT_EQ(posted(db(), sn).stale, 2) << sn << " was begun after the loss";
    const QString at = QStringLiteral("Document F 2023-2024A/") + QString::fromLatin1(c.stopped_at);
    EXPECT_EQ(report.lost,
              QStringLiteral("The connection to the database server was lost while re-posting %1, and the run stopped "
                             "there: %2, keeping their old postings. A server that stopped may have lost the last "
                             "postings before it: run the re-post again once the server answers (the program connects "
                             "again by itself); a document posted again keeps one posting.")
                .arg(at, QString::fromLatin1(c.told)));
    EXPECT_FALSE(report.cancelled);
    const db::Result audit = db().exec(
      QStringLiteral("SELECT action_log, completed FROM work_log WHERE doc_form = 'FRM_REPOST_BOTTLE'"));
    ASSERT_EQ(audit.rows(), 1);
    EXPECT_TRUE(audit.value(0, 0).toString().contains(
      QStringLiteral(",posted %1 of 7, stopped: the connection to the database server was lost at %2")
        .arg(report.posted())
        .arg(at)))
      << audit.value(0, 0).toString().toStdString();
    EXPECT_EQ(audit.value(0, 1).toInt(), 1);
  }
}

// True once another connection waits for an advisory lock.
bool someone_waits_for_a_document(db::Connection& conn)
{
  return poll_until([&] { return waiting_locks(conn, QStringLiteral("advisory")) > 0; });
}

TEST_F(BottlingDatabase, CancelStopsTheWorkersBeforeTheirNextDocument)
{
  seed_company(db());
  const BottleDocType invoice = find_bottle_doc_type(QStringLiteral("F"));
  // Another workstation holds every document but the first, so that the second worker is held at
  // the one it takes.
  db::Connection other = shared().database.connect();
  auto holding = std::make_unique<db::Transaction>(other);
  for (int sn = 301; sn <= 319; sn += 2) {
    seed_invoice(db(), sn);
    if (sn > 301)
      lock_bottle_document(other, 1, invoice.code, {kRepostSeries, sn});
  }
  int asked = 0;
  bool waited = false;
  const RepostReport report = repost_bottle_documents(
    shared().ctx, invoice, QDate(2023, 6, 1), QDate(2023, 6, 30),
    [&](int, int) {
      if (++asked == 1)
        return true;
      // Cancel is pressed before the workstation's second document, while the other worker
      // waits; then the other workstation lets go.
      waited = someone_waits_for_a_document(other);
      holding->commit();
      return false;
    },
    RepostOptions{2});
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.workers, 2);
  // The workstation's first document and the one the worker had begun are posted; the workstation
  // began none after Cancel, and the rest were never taken.
  EXPECT_GE(report.results.size(), 2);
  EXPECT_LT(report.results.size(), 10);
  for (const RepostResult& r : report.results)
    EXPECT_TRUE(r.posted) << r.reason.toStdString();
  EXPECT_EQ(db().exec(QStringLiteral("SELECT count(DISTINCT vcno) FROM ledger WHERE vctp = 'FEA' AND vcno BETWEEN 301 "
                                     "AND 319 AND nart <> 'stale' AND mcode <> 'X'"))
              .value(0, 0)
              .toInt(),
            report.results.size());
}

TEST_F(BottlingDatabase, TwoWorkstationsPostADocumentOnce)
{
  seed_company(db());
  seed_invoice(db(), 81);
  const BottleDocType invoice = find_bottle_doc_type(QStringLiteral("F"));
  // The other workstation is half-way through posting the document: it holds the document.
  db::Connection other = shared().database.connect();
  db::Transaction tx(other);
  lock_bottle_document(other, 1, invoice.code, {kRepostSeries, 81});
  RepostResult result;
  std::thread first([&] { result = POST_BOTTLE_DOCUMENT(shared().ctx, invoice, {kRepostSeries, 81}); });
  // This workstation waits for it...
  EXPECT_TRUE(poll_until([&] { return waiting_locks(other, QStringLiteral("advisory")) == 1; }))
    << "the second posting did not wait for the first";
  // ... which writes its postings and ends.
  other.exec(QStringLiteral("DELETE FROM ledger WHERE vctp IN ('FEA', 'PEA') AND vcno = 81"));
  other.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit) VALUES "
                            "(1, '2023-2024', '2023-06-10', 'FEA', 81, 'P1', 'first', 1, 0), "
                            "(1, '2023-2024', '2023-06-10', 'FEA', 81, 'PLANTBOOK', 'first', 0, 1)"));
  tx.commit();
  first.join();
  EXPECT_TRUE(result.posted) << result.reason.toStdString();
  // The second replaced the first's postings instead of adding to them.
  const Posted p = posted(db(), 81);
  EXPECT_EQ(p.lines, 9);
  EXPECT_DOUBLE_EQ(p.debit, 1432);
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
}

// A re-posting reads its invoice and, before it writes, another workstation merges the invoice's
// party into another, which deletes it: the posting writes nothing on the party that is gone, and
// the invoice keeps its old postings, now on the kept party.
TEST_F(BottlingDatabase, ARepostWhosePartyIsMergedAwayBeforeItWritesPostsNothing)
{
  seed_company(db());
  seed_invoice(db(), 61);
  add_accounts(db(), {"PK"});
  const QStringList stale = unbalanced_vouchers(db());
  WorkerContext merging(shared().ctx);
  merging.connect();
  accounting::MergeReport merged;
  bool met = false;
  // The posting's first writing statement takes the accounts' locks: the merge is done just before.
  db().set_fault_hook([&](const QString& sql) {
    if (met || !sql.contains(QLatin1String("pg_try_advisory_xact_lock")))
      return;
    met = true;
    merged = accounting::MERGE_ACCOUNTS(merging.ctx, QStringLiteral("P1"), QStringLiteral("PK"));
  });
  const RepostResult result = POST_BOTTLE_DOCUMENT(shared().ctx, find_bottle_doc_type(QStringLiteral("F")), {kRepostSeries, 61});
  db().set_fault_hook({});
  ASSERT_TRUE(met);
  EXPECT_TRUE(merged.merged_row_deleted) << merged.outcome.message.toStdString();
  EXPECT_FALSE(result.posted);
  EXPECT_EQ(result.reason, QStringLiteral("Document F 2023-2024A/61: The account P1 is not in the list of accounts (another "
                                          "workstation may have merged it into another): nothing was written."));
  EXPECT_EQ(db().exec(QStringLiteral("SELECT (SELECT count(*) FROM ledger WHERE mcode = 'P1') + (SELECT count(*) FROM bill "
                                     "WHERE mcode = 'P1')")).text(0, 0),
            QStringLiteral("0"));
  EXPECT_EQ(posted(db(), 61).stale, 2);
  EXPECT_EQ(unbalanced_vouchers(db()), stale) << "the old postings, as they were";
}

// A document's lock is of its own kind: whatever the company's number, it never waits for a lock
// of another kind that happens to carry the same key.
TEST_F(BottlingDatabase, ADocumentLockNeverWaitsForAnotherKindOfLock)
{
  const RepostDocument document{kRepostSeries, 81};
  db::Connection other = shared().database.connect();
  db::Transaction held(other);
  // The vouchers of a company numbered as the voucher locks' class.
  db::lock_for_transaction(other, {db::LockKind::LedgerVouchers, QStringLiteral("bottle post 5160 F 2023-2024A 81")});
  db::Transaction tx(db());
  db().exec(QStringLiteral("SET LOCAL lock_timeout = '300ms'"));
  EXPECT_NO_THROW(lock_bottle_document(db(), db::lock_class(db::LockKind::LedgerVouchers), QStringLiteral("F"), document));
}

// A document posted inside a caller's transaction leaves the caller's commit waiting for the
// disk as before; only a document's own transaction commits without waiting.
TEST_F(BottlingDatabase, ACallersTransactionKeepsItsWayOfCommitting)
{
  seed_company(db());
  seed_invoice(db(), 91);
  db::Transaction outer(db());
  // The test cluster does not wait for the disk at all: the caller asks for it here.
  db().exec(QStringLiteral("SET LOCAL synchronous_commit TO on"));
  const RepostResult result = POST_BOTTLE_DOCUMENT(shared().ctx, find_bottle_doc_type(QStringLiteral("F")), {kRepostSeries, 91});
  EXPECT_TRUE(result.posted) << result.reason.toStdString();
  EXPECT_EQ(db().exec(QStringLiteral("SHOW synchronous_commit")).text(0, 0), QStringLiteral("on"));
  outer.commit();
  EXPECT_EQ(posted(db(), 91).lines, 9);
  EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
}

} // namespace
} // namespace bottling
