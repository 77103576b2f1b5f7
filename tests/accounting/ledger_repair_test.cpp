// The voucher check, the row links of voucher lines and the local narrations.
#include "accounting/ledger_repair.h"

#include "accounting_database.h"
#include "common/settings_files.h"

#include <QFile>

namespace accounting {
namespace {

class LedgerRepair : public AccountingDatabase {};

TEST_F(LedgerRepair, ListsVouchersTenPaiseOrMoreOutOfBalanceAndWritesTheReport)
{
  exec(QStringLiteral("INSERT INTO ledger (company, vcdt, vctp, vcno, debit, credit) VALUES "
                      "(1, '2024-05-01', 'JV', 1, 10.09, 0), (1, '2024-05-01', 'JV', 1, 0, 10), "
                      "(1, '2024-05-02', 'JV', 2, 10.10, 0), (1, '2024-05-02', 'JV', 2, 0, 10), "
                      "(1, '2024-05-03', 'JV', 3, NULL, 5), (2, '2024-05-03', 'JV', 4, 7, 0), "
                      "(1, '2024-04-01', 'JV', 5, 7, 0)"));
  const QList<CorruptVoucher> found = corrupt_vouchers(ctx(), QDate(2024, 5, 1));
  ASSERT_EQ(found.size(), 2);
  EXPECT_EQ(found[0].num, QStringLiteral("JV          2"));
  EXPECT_EQ(found[0].difference, QStringLiteral("           0.10"));
  EXPECT_EQ(found[1].difference, QStringLiteral("          -5.00"));
  const QString path = write_voucher_audit(ctx(), found);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Difference - 02-May-2024 - JV          2 -            0.10\r\n"
                                       "Difference - 03-May-2024 - JV          3 -           -5.00\r\n"));
  EXPECT_EQ(shared().desktop->calls.last().target, path);
}

TEST_F(LedgerRepair, RowLinksNumberEachVoucherOfACompanyAndYearAfterItsNumberedLines)
{
  exec(QStringLiteral(
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, rowlink) VALUES "
    "(1, '2024-2025', '2024-05-01', 'JV', 1, 'TA', 10, 0, NULL), (1, '2024-2025', '2024-05-01', 'JV', 1, 'TB', 0, 10, 0), "
    "(2, '2024-2025', '2024-05-01', 'JV', 1, 'TA', 10, 0, NULL), (1, '2023-2024', '2024-05-01', 'JV', 1, 'TA', 10, 0, NULL), "
    "(1, '2024-2025', '2024-05-02', 'JV', 2, 'TA', 4, 0, 1), (1, '2024-2025', '2024-05-02', 'JV', 2, 'TB', 0, 4, NULL);"
    "INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, vamt, rowlink) VALUES "
    "(1, '2024-2025', '2024-05-01', 'JV', 1, 'TB', -10, NULL), (1, '2024-2025', '2024-05-02', 'JV', 2, 'TA', 4, 7)"));
  EXPECT_EQ(GENERATE_ROW_LINK(ctx()), 5);
  EXPECT_EQ(joined_rows(QStringLiteral("SELECT company, fy, vcno, mcode, rowlink FROM ledger ORDER BY rowpos")),
            QStringList({"1|2024-2025|1|TA|1", "1|2024-2025|1|TB|2", "2|2024-2025|1|TA|1", "1|2023-2024|1|TA|1",
                         "1|2024-2025|2|TA|1", "1|2024-2025|2|TB|2"}));
  EXPECT_EQ(joined_rows(QStringLiteral("SELECT vcno, rowlink FROM bill ORDER BY vcno")), QStringList({"1|2", "2|7"}));
}

TEST_F(LedgerRepair, LocalNarrationsNeedTheTranslationServiceAndAreTheCompanysOwn)
{
  exec(QStringLiteral("UPDATE brimvaletta SET local_language = 'Hindi';"
                      "INSERT INTO ledger (company, nart, nart1) VALUES (1, 'Rent paid', NULL), (1, '  ', NULL), "
                      "(1, 'Kept', 'rakha'), (2, 'Another company''s rent', NULL)"));
  shared().translator->is_enabled = false;
  const NarrationReport off = UPDATE_LOCAL_NARRATION(ctx());
  EXPECT_FALSE(off.outcome.ok);
  EXPECT_TRUE(shared().translator->requests.isEmpty());
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ledger WHERE nart1 IS NULL")), QStringLiteral("3"));

  shared().translator->is_enabled = true;
  shared().translator->fail();
  const NarrationReport failed = UPDATE_LOCAL_NARRATION(ctx());
  EXPECT_FALSE(failed.outcome.ok);
  EXPECT_EQ(failed.translated, 0);
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ledger WHERE nart1 IS NULL")), QStringLiteral("3"));

  // With the service answering, the narration without a local text gets one; blank ones, those
  // that have one and another company's (whose language may be another) are left alone.
  shared().translator->answer("<html><div id=\"result_box\" dir=\"ltr\"><span title=\"source\">kiraya diya</span>"
                              "</div></html>");
  const NarrationReport done = UPDATE_LOCAL_NARRATION(ctx());
  EXPECT_TRUE(done.outcome.ok) << done.outcome.message.toStdString();
  EXPECT_EQ(done.translated, 1);
  EXPECT_EQ(joined_rows(QStringLiteral("SELECT nart, COALESCE(nart1, '-') FROM ledger ORDER BY rowpos")),
            QStringList({"Rent paid|kiraya diya", "  |-", "Kept|rakha", "Another company's rent|-"}));
}

QByteArray page_of(const char* translation)
{
  return "<html><div id=\"result_box\" dir=\"ltr\"><span title=\"source\">" + QByteArray(translation)
         + "</span></div></html>";
}

// The narrations are fetched with no transaction open on the tool's connection, so that nothing of
// the tool is held while the service is waited for. Then a line another workstation is changing at
// that moment (its row held) is not waited for, nor is a line whose narration changed, or that got a
// local narration, since it was read: each is left for the next run, and the others are written.
TEST_F(LedgerRepair, LocalNarrationsAreFetchedOutsideAnyTransactionAndPassOverLinesChangedElsewhere)
{
  exec(QStringLiteral("UPDATE brimvaletta SET local_language = 'Hindi';"
                      "INSERT INTO ledger (company, nart) VALUES (1, 'Rent paid'), (1, 'Cash sale'), (1, 'Wages'), "
                      "(1, 'Fuel'), (1, 'Bank charges')"));
  const QString held_line = scalar(QStringLiteral("SELECT rowpos FROM ledger WHERE nart = 'Cash sale'"));
  db::Connection other = shared().database.connect();
  db::Transaction holding(other);
  other.exec(QStringLiteral("SELECT 1 FROM ledger WHERE rowpos = $1 FOR UPDATE"), {Value(held_line.toLongLong())});
  // Were a held line waited for, the run would fail after this wait instead of passing it over.
  exec(QStringLiteral("SET lock_timeout = '1s'"));
  QList<bool> in_transaction;
  shared().translator->on_request = [&] {
    in_transaction << db().in_transaction();
    // While the fourth narration is on its way, another workstation changes it, and gives the fifth a
    // local narration of its own.
    if (in_transaction.size() == 4) {
      Workstation elsewhere(shared());
      elsewhere.ctx.CS_BRIMVALETTA.exec(QStringLiteral(
        "UPDATE ledger SET nart = 'Diesel' WHERE nart = 'Fuel'; UPDATE ledger SET nart1 = 'bank shulk' WHERE nart = 'Bank charges'"));
    }
  };
  for (const char* local : {"kiraya diya", "nakad bikri", "mazdoori", "indhan", "bank kharcha"})
    shared().translator->answer(page_of(local));

  const NarrationReport done = UPDATE_LOCAL_NARRATION(ctx());
  exec(QStringLiteral("RESET lock_timeout"));
  shared().translator->on_request = nullptr;
  holding.commit();

  EXPECT_EQ(in_transaction, QList<bool>({false, false, false, false, false}));
  EXPECT_TRUE(done.outcome.ok) << done.outcome.message.toStdString();
  EXPECT_EQ(done.translated, 2);
  EXPECT_EQ(done.left, 3);
  EXPECT_EQ(joined_rows(QStringLiteral("SELECT nart, COALESCE(nart1, '-') FROM ledger ORDER BY rowpos")),
            QStringList(
              {"Rent paid|kiraya diya", "Cash sale|-", "Wages|mazdoori", "Diesel|-", "Bank charges|bank shulk"}));
  EXPECT_EQ(narration_report_text(done),
            QStringLiteral("Local Narration generated\n3 narrations were left for the next run: another workstation was "
                           "changing their lines."));
}

// A run ends early, stopped by the service or by the user, after two narrations: it keeps what it
// translated, and the next run translates the rest.
TEST_F(LedgerRepair, ALocalNarrationRunEndedEarlyKeepsWhatItTranslated)
{
  const struct {
    const char* label;
    bool service_fails; // at the third narration; else the user cancels once two are done
    QString told;
  } cases[] = {
    {"stopped by the service", true,
     QStringLiteral(
       "The translation stopped after 2 narrations, which are kept: the translation service did not answer.")},
    {"cancelled by the user", false,
     QStringLiteral("The local narrations were cancelled: 2 narrations translated and kept, the others left for the next "
                    "run.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    exec(QStringLiteral("DELETE FROM ledger; UPDATE brimvaletta SET local_language = 'Hindi';"
                        "INSERT INTO ledger (company, nart) VALUES (1, 'Rent paid'), (1, 'Wages'), (1, 'Fuel')"));
    shared().translator->answer(page_of("kiraya diya"));
    shared().translator->answer(page_of("mazdoori"));
    if (c.service_fails)
      shared().translator->fail();
    QList<qsizetype> told_done;
    const NarrationReport ended = UPDATE_LOCAL_NARRATION(ctx(),
                                                         {[&](qsizetype done, qsizetype total) {
                                                            EXPECT_EQ(total, 3);
                                                            told_done << done;
                                                          },
                                                          [&] { return !c.service_fails && told_done.size() == 2; }});
    EXPECT_EQ(told_done, QList<qsizetype>({1, 2}));
    EXPECT_EQ(ended.translated, 2);
    EXPECT_EQ(ended.cancelled, !c.service_fails);
    EXPECT_EQ(narration_report_text(ended), c.told);
    EXPECT_EQ(joined_rows(QStringLiteral("SELECT nart, COALESCE(nart1, '-') FROM ledger ORDER BY rowpos")),
              QStringList({"Rent paid|kiraya diya", "Wages|mazdoori", "Fuel|-"}));
    shared().translator->answer(page_of("indhan"));
    EXPECT_EQ(UPDATE_LOCAL_NARRATION(ctx()).translated, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT nart1 FROM ledger WHERE nart = 'Fuel'")), QStringLiteral("indhan"));
  }
}

} // namespace
} // namespace accounting
