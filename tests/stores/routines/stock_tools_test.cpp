// The stock repair tools of the maintenance window, called directly: the bill overheads, the
// transfer mirrors, the units of measure, the tax-form register and the batch expiry.
#include "stores_fixture.h"

#include "accounting/account_merge.h"
#include "stores/batch_expiry.h"
#include "stores/contra_job.h"
#include "stores/overhead_job.h"
#include "stores/receipt_marks.h"
#include "stores/stock_issue.h"
#include "stores/tax_form_register.h"
#include "stores/units_of_measure.h"

#include "common/services.h"
#include "db/advisory_locks.h"
#include "schema/code_columns.h"
#include "schema/stock_valuation.h"
#include "support/ledger_checks.h"
#include "support/poll_until.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace stores;

using StockTools = StoresRoutines;

TEST_F(StockTools, SharesABillsOverheadByTheValueOfItsGoods)
{
  seed("INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, vctp, vcno, vcdt) VALUES "
       "(1, 'I', 'MAIN', 'I1', '20240601', 10, 90, 'PUR', 1, '20240601'), (1, 'I', 'MAIN', 'B1', '20240601', 10, 10, 'PUR', 1, '20240601');"
       "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
       "(1, '2024-2025', '20240601', 'PUR', 1, 'SUP', 0, 1050);"
       "INSERT INTO stbill (company, vctp, vcno, vcdt, mcode, amt, tovh, tmod) VALUES (1, 'PUR', 1, '20240601', 'FREIGHT', 50, NULL, NULL), "
       "(2, 'PUR', 1, '20240601', 'FREIGHT', 70, 70, 0)");
  const QString costs = QStringLiteral("SELECT icode, trim_scale(ovhd)::text, passed::text FROM scmain2024_2025 ORDER BY rate DESC");
  for (int run = 0; run < 2; ++run) {
    const OverheadRun done = spread_bill_overheads(conn(), 1, QStringLiteral("MAIN"));
    EXPECT_EQ(done.years, 2);
    EXPECT_EQ(rows(costs), (Rows{{"I1", "4.5", "1"}, {"B1", "0.5", "1"}})) << "run " << run;
  }
  // The work rows were temporary: no table of them is left behind for another user to meet.
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND (tablename IN ('sct', 'tt_sc_unit') "
                                "OR tablename LIKE 'zcontra%' OR tablename LIKE 'overhead%')")),
            QStringLiteral("0"));
  // The totals are the company's own bill lines'; another company's line of a like voucher keeps its own.
  EXPECT_EQ(rows(QStringLiteral("SELECT company::text, trim_scale(tovh)::text, trim_scale(tmod)::text, trim_scale(tbl)::text "
                                "FROM stbill ORDER BY company")),
            (Rows{{"1", "50", "0", "1100"}, {"2", "70", "0", "<null>"}}));
}

TEST_F(StockTools, MirrorsATransferOnceHoweverOftenItRuns)
{
  seed("INSERT INTO scmain2024_2025 (company, chfy, inout, ofac, chseries, chnumber, chdate, icode, rcvd, conofac, confy, "
       "conseries, connumber, condate) VALUES (1, '2024-2025', 'O', 'MAIN', 'T', 5, '20240701', 'I1', 10, 'DEPO', '2024-2025', "
       "'R', 9, '20240702')");
  const QString mirrors = QStringLiteral("SELECT inout, ofac, chfy, chseries, chnumber::text, chdate::text, conofac, conseries, "
                                         "connumber::text, condate::text, contra::text, trim_scale(rcvd)::text FROM scdepo2024_2025");
  const Rows expected{{"I", "DEPO", "2024-2025", "R", "9", "2024-07-02", "MAIN", "T", "5", "2024-07-01", "1", "10"}};
  ContraRun run = mirror_transfers(conn(), 1, QStringLiteral("MAIN"));
  EXPECT_EQ(run.rows_mirrored, 1);
  EXPECT_EQ(rows(mirrors), expected);
  run = mirror_transfers(conn(), 1, QStringLiteral("MAIN"));
  EXPECT_EQ(run.rows_replaced, 1);
  EXPECT_EQ(rows(mirrors), expected);
  // Run from the warehouse holding only the mirror, the source document is written back as it was.
  mirror_transfers(conn(), 1, QStringLiteral("DEPO"));
  EXPECT_EQ(rows(QStringLiteral("SELECT inout, ofac, chseries, chnumber::text, conofac, connumber::text, contra::text "
                                "FROM scmain2024_2025")),
            (Rows{{"O", "MAIN", "T", "5", "DEPO", "9", "0"}}));
}

// A receipt of 10 boxes of 12 worth 1,200 on a bill with 60 of overhead is worth 1,260: its share
// of the overhead is kept per box, as the landed rate reads it. An issue of a posted voucher keeps
// its own OVHD.
TEST_F(StockTools, ABillsOverheadEntersItsReceiptsWholeWhateverTheirUnit)
{
  seed("INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, unit, iunit, cfact, rate, ovhd, vctp, vcno, vcdt) "
       "VALUES (1, 'I', 'MAIN', 'I1', '20240601', 10, 'BOX', 'PCS', 12, 120, NULL, 'PUR', 3, '20240601'), "
       "(1, 'O', 'MAIN', 'I1', '20240602', 2, 'PCS', 'PCS', 1, 100, 3, 'SAL', 4, '20240602');"
       "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
       "(1, '2024-2025', '20240601', 'PUR', 3, 'SUP', 0, 1260), (1, '2024-2025', '20240602', 'SAL', 4, 'CUS', 206, 0);"
       "INSERT INTO stbill (company, vctp, vcno, vcdt, mcode, amt) VALUES (1, 'PUR', 3, '20240601', 'FREIGHT', 60)");
  const QString values = QStringLiteral("SELECT s.inout, trim_scale(s.ovhd)::text, trim_scale(round(v.line_value, 2))::text FROM scmain2024_2025 s")
                         + schema::stock_line_valuation(QStringLiteral("s"), QStringLiteral("v")) + QStringLiteral(" ORDER BY s.inout");
  for (int run = 0; run < 2; ++run) {
    spread_bill_overheads(conn(), 1, QStringLiteral("MAIN"));
    EXPECT_EQ(rows(values), (Rows{{"I", "6", "1260"}, {"O", "3", "206"}})) << "run " << run;
  }
}

// What issues took from a mirror receipt stays taken when the mirror is made again: 4 of the 10
// issued, each line keeping its own.
TEST_F(StockTools, AMirrorReceiptKeepsWhatWasIssuedFromIt)
{
  seed("INSERT INTO scmain2024_2025 (company, chfy, inout, ofac, chseries, chnumber, chdate, icode, rcvd, issue, conofac, confy, "
       "conseries, connumber, condate) VALUES "
       "(1, '2024-2025', 'O', 'MAIN', 'T', 5, '20240701', 'I1', 10, 9, 'DEPO', '2024-2025', 'R', 9, '20240702'), "
       "(1, '2024-2025', 'O', 'MAIN', 'T', 5, '20240701', 'B1', 5, 9, 'DEPO', '2024-2025', 'R', 9, '20240702'), "
       "(1, '2024-2025', 'O', 'MAIN', 'T', 5, '20240701', 'I1', 3, 9, 'DEPO', '2024-2025', 'R', 9, '20240702')");
  mirror_transfers(conn(), 1, QStringLiteral("MAIN"));
  const QString issued = QStringLiteral("SELECT string_agg(icode || ' ' || trim_scale(rcvd) || ':' || COALESCE(trim_scale(issue)::text, '-'), "
                                        "', ' ORDER BY rowpos) FROM scdepo2024_2025");
  EXPECT_EQ(text(issued), QStringLiteral("I1 10:-, B1 5:-, I1 3:-"));
  seed("UPDATE scdepo2024_2025 SET issue = 4 WHERE icode = 'I1' AND rcvd = 10; UPDATE scdepo2024_2025 SET issue = 1 WHERE icode = 'B1'");
  mirror_transfers(conn(), 1, QStringLiteral("MAIN"));
  EXPECT_EQ(text(issued), QStringLiteral("I1 10:4, B1 5:1, I1 3:-"));
}

// Entries dated on or before the accounts or the bottling lock date are left as they are by both
// jobs; those of the day after are done. Either lock date counts.
TEST_F(StockTools, OverheadAndContraLeaveTheLockedDaysAsTheyWere)
{
  seed("INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, vctp, vcno, vcdt) VALUES "
       "(1, 'I', 'MAIN', 'I1', '20240601', 10, 10, 'PUR', 1, '20240601'), (1, 'I', 'MAIN', 'I1', '20240602', 10, 10, 'PUR', 2, '20240602');"
       "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
       "(1, '2024-2025', '20240601', 'PUR', 1, 'SUP', 0, 150), (1, '2024-2025', '20240602', 'PUR', 2, 'SUP', 0, 150);"
       "INSERT INTO stbill (company, vctp, vcno, vcdt, mcode, amt) VALUES (1, 'PUR', 1, '20240601', 'FREIGHT', 50), "
       "(1, 'PUR', 2, '20240602', 'FREIGHT', 50);"
       // Two transfers to DEPO, the first of which has a mirror there that no longer matches it.
       "INSERT INTO scmain2024_2025 (company, chfy, inout, ofac, chseries, chnumber, chdate, icode, rcvd, conofac, confy, "
       "conseries, connumber, condate) VALUES (1, '2024-2025', 'O', 'MAIN', 'T', 5, '20240601', 'I1', 10, 'DEPO', '2024-2025', "
       "'R', 5, '20240601'), (1, '2024-2025', 'O', 'MAIN', 'T', 6, '20240602', 'I1', 10, 'DEPO', '2024-2025', 'R', 6, '20240602');"
       "INSERT INTO scdepo2024_2025 (company, chfy, inout, ofac, chseries, chnumber, chdate, icode, rcvd, conofac, confy, "
       "conseries, connumber, condate, contra) VALUES (1, '2024-2025', 'I', 'DEPO', 'R', 5, '20240601', 'I1', 7, 'MAIN', "
       "'2024-2025', 'T', 5, '20240601', 1)");
  for (const char* lock : {"aclkdt", "bolkdt"}) {
    SCOPED_TRACE(lock);
    seed("SAVEPOINT lock_case");
    conn().exec(QStringLiteral("UPDATE brimvaletta SET %1 = '20240601' WHERE company = 1").arg(QString::fromLatin1(lock)));

    const OverheadRun costed = spread_bill_overheads(conn(), 1, QStringLiteral("MAIN"));
    EXPECT_EQ(costed.locked_until, QDate(2024, 6, 1));
    EXPECT_EQ(rows(QStringLiteral("SELECT vcno::text, trim_scale(ovhd)::text, passed::text FROM scmain2024_2025 WHERE vcno > 0 "
                                  "ORDER BY vcno")),
              (Rows{{"1", "<null>", "<null>"}, {"2", "5", "1"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT vcno::text, trim_scale(tovh)::text, trim_scale(tbl)::text FROM stbill ORDER BY vcno")),
              (Rows{{"1", "<null>", "<null>"}, {"2", "50", "150"}}));

    const ContraRun mirrored = mirror_transfers(conn(), 1, QStringLiteral("MAIN"));
    EXPECT_EQ(mirrored.rows_locked, 1);
    EXPECT_EQ(mirrored.rows_mirrored, 1);
    EXPECT_EQ(mirrored.rows_replaced, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT chnumber::text, chdate::text, connumber::text, trim_scale(rcvd)::text FROM scdepo2024_2025 "
                                  "ORDER BY chnumber")),
              (Rows{{"5", "2024-06-01", "5", "7"}, {"6", "2024-06-02", "6", "10"}}));
    seed("ROLLBACK TO SAVEPOINT lock_case");
  }
}

TEST_F(StockTools, RegeneratesTheUnitsInCapitals)
{
  seed("INSERT INTO parameter (type, code, description, abvr, ecode) VALUES ('L', 1, 'OLD', 'OLD', 1);"
       "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, unit, iunit, cfact) VALUES "
       "(1, 'I', 'MAIN', 'I1', '20240601', 2, 'box', 'pcs', 12), (1, 'I', 'MAIN', 'I1', '20240602', 1, 'BOX', 'PCS', 12)");
  const UnitsRegenerated made = regenerate_units(conn(), 1);
  EXPECT_EQ(made.lookup_units, 2);
  EXPECT_EQ(rows(QStringLiteral("SELECT code::text, description, abvr, trim_scale(ecode)::text FROM parameter WHERE type = 'L' "
                                "ORDER BY code")),
            (Rows{{"1", "BOX", "PCS", "12"}, {"2", "PCS", "PCS", "1"}}));
  EXPECT_EQ(rows(QStringLiteral("SELECT unit, iunit, trim_scale(factor)::text FROM stname_uom WHERE icode = 'I1' "
                                "ORDER BY unit")),
            (Rows{{"BOX", "PCS", "12"}, {"PCS", "PCS", "1"}}));
}

// A statement failing half-way through a run leaves what the run replaces as it was.
TEST_F(StockTools, AFailedRunKeepsTheRowsItWouldReplace)
{
  seed("INSERT INTO parameter (type, code, description, abvr, ecode) VALUES ('L', 1, 'OLD', 'OLD', 1);"
       "INSERT INTO stname_uom (icode, unit, iunit, factor) VALUES ('I1', 'OLD', 'OLD', 1);"
       "INSERT INTO stform (company, form) VALUES (1, 'OLD');"
       "INSERT INTO bottle (company, fill_empty, series, sn, edt, ftype, form) VALUES (1, 'F', 'S', 1, '20240610', 'C', '1')");
  conn().set_fault_hook([](const QString& sql) {
    if (sql.startsWith(QStringLiteral("INSERT INTO stname_uom")) || sql.startsWith(QStringLiteral("INSERT INTO stform")))
      throw db::Error(QStringLiteral("XX000"), QStringLiteral("the server went away"));
  });
  EXPECT_THROW(regenerate_units(conn(), 1), db::Error);
  EXPECT_THROW(load_tax_forms(ctx()), db::Error);
  conn().set_fault_hook({});
  EXPECT_EQ(rows(QStringLiteral("SELECT description FROM parameter WHERE type = 'L' UNION ALL SELECT unit FROM stname_uom "
                                "UNION ALL SELECT form FROM stform")),
            (Rows{{"OLD"}, {"OLD"}, {"OLD"}}));
}

// Two workstations at once, each pinned after its checks by a row a third connection holds.
struct ToolRace {
  const char* label;
  const char* seed;   // committed
  const char* held;
  std::function<void(AppContext&)> run;
  const char* check;  // a query of one value
  const char* expected;
};

// Two loads of the form register, or two regenerations of the units, at once: the second waits for
// the first and replaces what it wrote, so every form is registered once and the units are numbered
// once, without an error.
TEST_F(StockTools, TwoRunsAtOnceWriteTheRegisterAndTheUnitsOnce)
{
  db::Connection setup = another_connection();
  const CommittedRows clean(setup, "DELETE FROM stform; DELETE FROM bottle; DELETE FROM parameter WHERE type = 'L'; "
                                   "DELETE FROM stname_uom");
  // clang-format off
  const ToolRace cases[] = {
    {"form register",
     "INSERT INTO stform (company, form) VALUES (1, 'OLD');"
     "INSERT INTO bottle (company, fill_empty, series, sn, edt, ftype, form) VALUES (1, 'F', 'S', 1, '20240610', 'C,,H', '1')",
     "SELECT 1 FROM stform WHERE company = 1 FOR UPDATE", [](AppContext& ctx) { load_tax_forms(ctx); },
     "SELECT string_agg(form, ',' ORDER BY form) FROM stform", "C,H"},
    {"units", "INSERT INTO parameter (type, code, description, abvr, ecode) VALUES ('L', 1, 'OLD', 'OLD', 1)",
     "SELECT 1 FROM parameter WHERE type = 'L' FOR UPDATE",
     [](AppContext& ctx) { regenerate_units(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER); },
     "SELECT string_agg(code || ' ' || description, ',' ORDER BY code) FROM parameter WHERE type = 'L'", "1 PCS"},
  };
  // clang-format on
  for (const ToolRace& c : cases) {
    SCOPED_TRACE(c.label);
    setup.exec_script(QString::fromLatin1(c.seed));
    const auto errors = race(c.held, [&c](AppContext& ctx, int) { c.run(ctx); });
    EXPECT_TRUE(errors[0].isEmpty() && errors[1].isEmpty()) << errors[0].toStdString() << errors[1].toStdString();
    EXPECT_EQ(setup.exec(QString::fromLatin1(c.check)).text(0, 0), QString::fromLatin1(c.expected));
  }
}

// An issue from a mirror receipt while the mirror is made again: the job waits for the issue or
// the issue for the job, and the 4 issued stay on the rebuilt mirror.
TEST_F(StockTools, AnIssueFromAMirrorWhileItIsRebuiltStaysIssued)
{
  db::Connection setup = another_connection();
  const CommittedRows clean(setup, "DELETE FROM scmain2024_2025; DELETE FROM scdepo2024_2025");
  setup.exec(QStringLiteral(
    "INSERT INTO scmain2024_2025 (company, chfy, inout, ofac, chseries, chnumber, chdate, icode, rcvd, rate, conofac, confy, "
    "conseries, connumber, condate) VALUES (1, '2024-2025', 'O', 'MAIN', 'T', 5, '20240701', 'I1', 10, 7, 'DEPO', '2024-2025', "
    "'R', 9, '20240702')"));
  mirror_transfers(setup, 1, QStringLiteral("MAIN"));
  double rate = 0;
  const auto work = [&rate](AppContext& ctx, int w) {
    if (w == 0) {
      mirror_transfers(ctx.CS_BRIMVALETTA, 1, QStringLiteral("MAIN"));
      return;
    }
    IssueLine line{QStringLiteral("O"), QStringLiteral("DEPO"), QStringLiteral("I1"), QStringLiteral("Item One"),
                   QDate(2024, 12, 31), 4, QStringLiteral("SCDEPO2024_2025"), {}, {}};
    value_stock_issue(ctx, kFifo, line, rate);
  };
  const auto errors = race("SELECT 1 FROM scdepo2024_2025 FOR UPDATE", work);
  EXPECT_TRUE(errors[0].isEmpty() && errors[1].isEmpty()) << errors[0].toStdString() << errors[1].toStdString();
  EXPECT_EQ(rate, 7);
  EXPECT_EQ(setup.exec(QStringLiteral("SELECT trim_scale(rcvd) || ':' || trim_scale(issue) FROM scdepo2024_2025")).text(0, 0),
            QStringLiteral("10:4"));
}

// An item is merged away (its rows moved to another, its row deleted) while the job waits for an
// issue of the item: the rows the job read name an item that is gone, so it writes none of them.
TEST_F(StockTools, AMirrorOfAnItemMergedAwayMeanwhileIsNotWritten)
{
  db::Connection setup = another_connection();
  const CommittedRows clean(setup, "DELETE FROM scmain2024_2025; DELETE FROM scdepo2024_2025; "
                                   "DELETE FROM stname WHERE icode = 'I9'");
  setup.exec_script(QStringLiteral(
    "INSERT INTO stname (icode, item, unit) VALUES ('I9', 'Item Nine', 'PCS');"
    "INSERT INTO scmain2024_2025 (company, chfy, inout, ofac, chseries, chnumber, chdate, icode, rcvd, rate, conofac, confy, "
    "conseries, connumber, condate) VALUES (1, '2024-2025', 'O', 'MAIN', 'T', 5, '20240701', 'I9', 10, 7, 'DEPO', '2024-2025', "
    "'R', 9, '20240702')"));
  db::Connection watcher = another_connection();
  db::Connection holder = another_connection();
  holder.exec(QStringLiteral("BEGIN"));
  db::lock_for_transaction(holder, db::stock_issue_lock(1, QStringLiteral("DEPO"), QStringLiteral("I9")));
  TestContext workstation;
  workstation.ctx.CS_BRIMVALETTA = another_connection();
  QString refused;
  std::atomic<bool> done{false};
  std::thread job([&] {
    try {
      mirror_transfers(workstation.ctx.CS_BRIMVALETTA, 1, QStringLiteral("MAIN"));
    } catch (const db::Error& e) {
      refused = e.message();
    }
    done = true;
  });
  EXPECT_TRUE(poll_until([&] { return done || waiting_locks(watcher) == 1; }));
  EXPECT_FALSE(done) << "the job did not wait";
  setup.exec_script(QStringLiteral("UPDATE scmain2024_2025 SET icode = 'I1' WHERE icode = 'I9'; DELETE FROM stname WHERE icode = 'I9'"));
  holder.exec(QStringLiteral("ROLLBACK"));
  job.join();
  EXPECT_EQ(refused, QStringLiteral("The item I9 is not in the list of items (another workstation may have merged it into "
                                    "another): nothing was written."));
  EXPECT_EQ(setup.exec(QStringLiteral("SELECT count(*) FROM scdepo2024_2025")).text(0, 0), QStringLiteral("0"));
}

class StockToolsBesideAMerge : public StoresRoutines {
protected:
  struct Met {
    bool done_first = false; // the job was done before the merge
    QString refused;         // what the job threw
    accounting::MergeReport merged;
  };
  static Met beside_a_merge(const std::function<void(AppContext&)>& job);
};

// Runs `job` on a workstation of its own beside another workstation that merges the account TP1
// into TPK: the merge is held just before it deletes TP1, by a third session that locks TP1's row,
// when it has moved every row naming TP1 and holds the account alone. The job is started then and
// seen waiting (or done), and the merge let go.
StockToolsBesideAMerge::Met StockToolsBesideAMerge::beside_a_merge(const std::function<void(AppContext&)>& job)
{
  db::Connection watcher = another_connection();
  db::Connection holder = another_connection();
  auto held = std::make_unique<db::Transaction>(holder);
  holder.exec(QStringLiteral("SELECT 1 FROM acname WHERE mcode = 'TP1' FOR UPDATE"));
  TestContext merging, working;
  for (TestContext* w : {&merging, &working}) {
    w->ctx.CS_BRIMVALETTA = another_connection();
    w->ctx.mCOMPANY_NUMBER = 1;
    w->ctx.DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  }
  Met met;
  std::thread merge([&] { met.merged = accounting::MERGE_ACCOUNTS(merging.ctx, QStringLiteral("TP1"), QStringLiteral("TPK")); });
  EXPECT_TRUE(poll_until([&] { return waiting_locks(watcher) == 1; })) << "the merge did not reach the held row";
  std::atomic<bool> done{false};
  std::thread work([&] {
    try {
      job(working.ctx);
    } catch (const db::Error& e) {
      met.refused = e.message();
    }
    done = true;
  });
  EXPECT_TRUE(poll_until([&] { return done || waiting_locks(watcher) == 2; }));
  met.done_first = done;
  held.reset();
  merge.join();
  work.join();
  EXPECT_TRUE(met.merged.merged_row_deleted) << met.merged.outcome.message.toStdString();
  return met;
}

// The two accounts of the merge beside the job.
const char* const kMergedParties = "INSERT INTO acname (mcode, acname) VALUES ('TP1', 'Party One'), ('TPK', 'Party Kept');";

// The transfer mirrors of a document whose party another workstation is merging away: the job
// waits for the merge and, the party gone, writes no mirror on it.
TEST_F(StockToolsBesideAMerge, AMirrorOfADocumentWhosePartyIsMergedAwayIsNotWritten)
{
  db::Connection setup = another_connection();
  const CommittedRows clean(setup, "DELETE FROM scmain2024_2025; DELETE FROM scdepo2024_2025; "
                                   "DELETE FROM acname WHERE mcode IN ('TP1', 'TPK'); DELETE FROM work_log");
  setup.exec_script(QLatin1String(kMergedParties) + QStringLiteral(
    "INSERT INTO scmain2024_2025 (company, chfy, inout, ofac, chseries, chnumber, chdate, icode, rcvd, party, conofac, "
    "confy, conseries, connumber, condate) VALUES (1, '2024-2025', 'O', 'MAIN', 'T', 5, '20240701', 'I1', 10, 'TP1', "
    "'DEPO', '2024-2025', 'R', 9, '20240702')"));
  const Met met = beside_a_merge([](AppContext& ctx) { mirror_transfers(ctx.CS_BRIMVALETTA, 1, QStringLiteral("MAIN")); });
  EXPECT_FALSE(met.done_first) << "the job did not wait for the merge";
  EXPECT_EQ(met.refused, QStringLiteral("The account TP1 is not in the list of accounts (another workstation may have merged "
                                        "it into another): nothing was written."));
  EXPECT_EQ(setup.exec(QStringLiteral("SELECT count(*) FROM scdepo2024_2025")).text(0, 0), QStringLiteral("0"));
}

// The form register loaded while another workstation merges a document's party away: the load
// waits for the merge and registers the document under the party it was merged into.
TEST_F(StockToolsBesideAMerge, TheFormRegisterOfADocumentWhosePartyIsMergedAwayNamesTheKeptParty)
{
  db::Connection setup = another_connection();
  const CommittedRows clean(setup, "DELETE FROM bottle; DELETE FROM stform; DELETE FROM acname WHERE mcode IN ('TP1', 'TPK'); "
                                   "DELETE FROM work_log");
  setup.exec_script(QLatin1String(kMergedParties) + QStringLiteral(
    "INSERT INTO bottle (company, fill_empty, series, sn, edt, ftype, form, party, filledamt) VALUES "
    "(1, 'F', '2024-2025A', 1, '20240610', 'C', '101', 'TP1', 500)"));
  const Met met = beside_a_merge([](AppContext& ctx) { load_tax_forms(ctx); });
  EXPECT_FALSE(met.done_first) << "the load did not wait for the merge";
  EXPECT_EQ(met.refused, QString());
  EXPECT_EQ(setup.exec(QStringLiteral("SELECT string_agg(party || ' ' || form, ',') FROM stform WHERE company = 1")).text(0, 0),
            QStringLiteral("TPK C"));
}

TEST(TaxForms, PairsTypesWithNumbers)
{
  using Pairs = QList<QPair<QString, QString>>;
  EXPECT_EQ(pair_forms(QStringLiteral("C,,H"), QStringLiteral("101")),
            (Pairs{{QStringLiteral("C"), QStringLiteral("101")}, {QStringLiteral("H"), QString()}}));
  EXPECT_EQ(pair_forms(QStringLiteral("NONE"), QStringLiteral("1")), Pairs{});
  EXPECT_EQ(pair_forms(QStringLiteral("N/A,, F ,,"), QStringLiteral("1,,2")), (Pairs{{QStringLiteral("F"), QStringLiteral("2")}}));
  EXPECT_EQ(pair_forms(QString(), QStringLiteral("1")), Pairs{});
}

TEST_F(StockTools, LoadsTheFormRegisterWithTextsAsTheyAre)
{
  seed("INSERT INTO stform (company, form) VALUES (1, 'OLD'), (2, 'KEPT');"
       "INSERT INTO bottle (company, fill_empty, series, sn, edt, ftype, form, party, euser, filledamt, frtinamt) VALUES "
       "(1, 'F', '2024-2025A', 1, '20240610', 'C,,H', '101', 'O''Neil', 'U1', 500, NULL);"
       "INSERT INTO scmain2024_2025 (company, chfy, inout, tp, ofac, chseries, chnumber, chdate, party, bilno, icode, form, "
       "formnumber) VALUES (1, '2024-2025', 'I', 'PUR', 'MAIN', 'P', 3, '20240611', 'SUP', 'B9', 'I1', 'D', 'F7'), "
       "(1, '2024-2025', 'I', 'PUR', 'MAIN', 'P', 3, '20240611', 'SUP', 'B9', 'B1', 'D', 'F7'), "
       "(1, '2024-2025', 'I', 'PUR', 'MAIN', 'P', 4, '20240612', 'SUP', NULL, 'I1', 'NONE', NULL)");
  add_accounts(conn(), {"O'Neil", "SUP"});
  EXPECT_EQ(load_tax_forms(ctx()).forms(), 3);
  EXPECT_EQ(rows(QStringLiteral("SELECT company::text, docfy, docinout, docseries, docnumber::text, party, form, formnumber, bno, "
                                "bdt::text, trim_scale(bamt)::text, euser, eprog FROM stform ORDER BY company, eprog, form")),
            (Rows{{"1", "2024-2025", "F", "2024-2025A", "1", "O'Neil", "C", "101", "F-2024-2025A-1", "2024-06-10", "500", "U1", "Bottle"},
                  {"1", "2024-2025", "F", "2024-2025A", "1", "O'Neil", "H", "", "F-2024-2025A-1", "2024-06-10", "500", "U1", "Bottle"},
                  {"1", "2024-2025", "I", "P", "3", "SUP", "D", "F7", "B9", "1900-01-01", "0", "", "Store-MAIN"},
                  {"2", "<null>", "<null>", "<null>", "<null>", "<null>", "KEPT", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>"}}));
}

// A bottling document kept without a date is listed with an empty date rather than stopping the
// register's reload.
TEST_F(StockTools, ListsADocumentWithoutADateInTheFormRegister)
{
  seed("INSERT INTO bottle (company, fill_empty, series, sn, edt, ftype, form, filledamt) VALUES "
       "(1, 'F', '2024-2025A', 2, NULL, 'C', '7', 40)");
  EXPECT_EQ(load_tax_forms(ctx()).forms(), 1);
  EXPECT_EQ(rows(QStringLiteral("SELECT form, formnumber, docdate IS NULL, bdt IS NULL, trim_scale(bamt)::text FROM stform")),
            (Rows{{"C", "7", "t", "t", "40"}}));
}

TEST_F(StockTools, ChangesTheExpiryOfABatchInEveryYearOfTheWarehouse)
{
  seed("INSERT INTO scmain2023_2024 (company, inout, ofac, icode, chdate, rcvd, rate, batch, expiry) VALUES "
       "(1, 'I', 'MAIN', 'B1', '20240101', 20, 5, 'BT1', '20250630'), (1, 'I', 'MAIN', 'B1', '20240101', 5, 5, 'BT0', '20250101');"
       "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, batch, expiry) VALUES "
       "(1, 'I', 'MAIN', 'B1', '20240501', 10, 8, 'BT1', '20250630'), (1, 'O', 'MAIN', 'B1', '20240502', 5, 8, 'BT0', '20250101');"
       "INSERT INTO scdepo2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, batch, expiry) VALUES "
       "(1, 'I', 'DEPO', 'B1', '20240501', 10, 8, 'BT1', '20250630')");
  EXPECT_EQ(warehouse_codes(conn()), (QStringList{QStringLiteral("DEPO"), QStringLiteral("MAIN")}));
  const QList<ItemEntry> items = batch_items_of(conn(), QStringLiteral("MAIN"));
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].code, QStringLiteral("B1"));
  const QList<BatchEntry> batches = batches_with_stock(conn(), 1, QStringLiteral("MAIN"), QStringLiteral("B1"));
  ASSERT_EQ(batches.size(), 1);
  EXPECT_EQ(batches[0].batch, QStringLiteral("BT1"));
  EXPECT_EQ(batches[0].expiry, QDate(2025, 6, 30));
  EXPECT_EQ(change_batch_expiry(conn(), 1, QStringLiteral("MAIN"), QStringLiteral("B1"), QStringLiteral("BT1"), QDate(2025, 12, 31)), 2);
  EXPECT_EQ(rows(QStringLiteral("SELECT expiry::date::text FROM scmain2023_2024 WHERE batch = 'BT1' UNION ALL "
                                "SELECT expiry::date::text FROM scmain2024_2025 WHERE batch = 'BT1' UNION ALL "
                                "SELECT expiry::date::text FROM scdepo2024_2025")),
            (Rows{{"2025-12-31"}, {"2025-12-31"}, {"2025-06-30"}}));
}

// A batch held only as opening stock is offered like any other: its change reaches the opening
// rows of the warehouse, and no other warehouse's.
TEST_F(StockTools, ChangesTheExpiryOfABatchHeldOnlyAsOpeningStock)
{
  seed("INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, issue, opbal, batch, expiry) VALUES "
       "(1, 'MAIN', 'B1', '20230401', 7, 0, 1, 'BTO', '20250301'), (1, 'DEPO', 'B1', '20230401', 3, 0, 1, 'BTO', '20250301')");
  const QList<BatchEntry> batches = batches_with_stock(conn(), 1, QStringLiteral("MAIN"), QStringLiteral("B1"));
  ASSERT_EQ(batches.size(), 1);
  EXPECT_EQ(batches[0].batch, QStringLiteral("BTO"));
  EXPECT_EQ(change_batch_expiry(conn(), 1, QStringLiteral("MAIN"), QStringLiteral("B1"), QStringLiteral("BTO"), QDate(2025, 12, 31)), 1);
  EXPECT_EQ(rows(QStringLiteral("SELECT ofac, expiry::date::text FROM st_day_opbal WHERE batch = 'BTO' ORDER BY ofac")),
            (Rows{{"DEPO", "2025-03-01"}, {"MAIN", "2025-12-31"}}));
  EXPECT_EQ(batches_with_stock(conn(), 1, QStringLiteral("MAIN"), QStringLiteral("B1"))[0].expiry, QDate(2025, 12, 31));
  EXPECT_EQ(change_batch_expiry(conn(), 1, QStringLiteral("MAIN"), QStringLiteral("B1"), QStringLiteral("NONE"), QDate(2025, 12, 31)), 0);
}

} // namespace
