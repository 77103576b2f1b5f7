// The accounting tools of the maintenance window, each opened from its button and used from the
// keyboard.
#include "accounting/windows/frm_corrupt_vouchers.h"
#include "accounting/windows/frm_merge.h"
#include "accounting/windows/frm_shift.h"
#include "attendance/windows/frm_leave_master.h"
#include "common/windows/web_translator.h"
#include "db/advisory_locks.h"
#include "schema/windows/frm_maintainance.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/ledger_checks.h"
#include "support/local_http_service.h"
#include "support/poll_until.h"
#include "support/result_rows.h"
#include "support/windows/main_window_test.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <atomic>
#include <future>
#include <memory>
#include <string>

namespace {

class AccountingTools : public MainWindowTest {
protected:
  AccountingTools() : MainWindowTest(TestDatabase::Content::ExampleCompany)
  {
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  }
  ~AccountingTools() override { qunsetenv("BRIMVALETTA_HOME"); }

  FRM_MAINTAINANCE* tools()
  {
    if (!tools_)
      tools_ = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
    return tools_;
  }
  // Presses the tool's button with the space bar.
  void press_button(const char* name)
  {
    QPushButton* b = tools()->tool_button(QString::fromLatin1(name));
    EXPECT_TRUE(b->isEnabled()) << name;
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    settle();
  }
  // The same, returning the frame it opened.
  template <typename Frame>
  Frame* press_tool(const char* name)
  {
    press_button(name);
    return tools()->findChild<Frame*>();
  }
  QString scalar(const QString& sql) { return conn().exec(sql).text(0, 0); }
  // Runs a frame of accounts by keys: the first and the last account chosen, the button pressed
  // and its question answered Yes.
  void run_on_accounts(const char* button, const char* from, const char* to)
  {
    FRM_MERGE* w = press_tool<FRM_MERGE>(button);
    ASSERT_NE(w, nullptr);
    choose(w->DCMB_MERGE_FROM, QString::fromLatin1(from));
    choose(w->DCMB_MERGE_TO, QString::fromLatin1(to));
    c.ui->answer(msgbox::Yes);
    QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
    settle();
  }
  // A cash book numbered daily with its voucher CV 5 of 10-Mar-2025 (TPARTY paid 100 in cash), and a
  // bank book numbered monthly whose last voucher of March is BV 3.
  void cash_voucher_and_bank_book()
  {
    conn().exec(QStringLiteral(
      "INSERT INTO parameter (type, code, description, abvr, line1, line2, line3) VALUES "
      "('BOOK', 1, 'Cash Book', 'TCASH', 'CV', 'Daily', 'Daily'), ('BOOK', 1, 'Bank Book', 'TBANK', 'BV', 'Daily', 'Monthly');"
      "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, concode) VALUES "
      "(1, '2024-2025', '2025-03-10', 'CV', 5, 'TPARTY', 100, 0, 'TCASH'), (1, '2024-2025', '2025-03-10', 'CV', 5, 'TCASH', 0, 100, 'TCASH'), "
      "(1, '2024-2025', '2025-03-02', 'BV', 3, 'TBANK', 1, 0, 'TBANK')"));
    add_accounts(conn(), {"TPARTY", "TCASH", "TBANK"});
  }
  static void type_date(QDateEdit* picker, const char* ddmmyyyy)
  {
    picker->setFocus();
    QTest::keyClicks(picker, QString::fromLatin1(ddmmyyyy));
    press_enter();
  }

  QTemporaryDir home;

private:
  FRM_MAINTAINANCE* tools_ = nullptr;
};

TEST_F(AccountingTools, ShiftMovesAVoucherToTheProposedNumberOfAnotherBook)
{
  cash_voucher_and_bank_book();
  FRM_SHIFT* w = press_tool<FRM_SHIFT>("BTN_SHIFT_VOUCHER");
  ASSERT_NE(w, nullptr);
  // Every box has its caption, worded as the messages about it name it ("Invalid Voucher Series",
  // "Voucher Number Cannot be blank").
  const struct {
    QWidget* box;
    const char* caption;
  } captions[] = {{w->DTP_VCDT_0, "Date"}, {w->CMB_VCTP_0, "Series"}, {w->TXT_VCNOF, "Voucher Number"},
                  {w->LBL_BOOK, "Book"},   {w->LBL_FFY, "Year"},      {w->CMB_BOOK, "Book"},
                  {w->DTP_VCDT_1, "Date"}, {w->CMB_TFY, "Year"},      {w->CMB_VCTP_1, "Series"},
                  {w->TXT_VCNOT, "Voucher Number"}};
  for (const auto& c : captions) {
    const auto* caption = w->findChild<QLabel*>(QStringLiteral("LBL_") + c.box->objectName());
    ASSERT_NE(caption, nullptr) << c.box->objectName().toStdString();
    EXPECT_EQ(caption->text(), QString::fromLatin1(c.caption)) << c.box->objectName().toStdString();
    EXPECT_TRUE(caption->isVisible()) << c.box->objectName().toStdString();
  }
  EXPECT_FALSE(w->BTN_SHIFT->isEnabled());
  EXPECT_EQ(focused(), w->DTP_VCDT_0);
  type_date(w->DTP_VCDT_0, "10032025");
  choose(w->CMB_VCTP_0, QStringLiteral("CV"));
  EXPECT_FALSE(w->CMB_TFY->isEnabled()) << "only a journal changes its year";
  type(w->TXT_VCNOF, QStringLiteral("5"));
  press_enter();
  EXPECT_EQ(w->LBL_BOOK->text(), QStringLiteral("Cash Book:;TCASH"));
  choose(w->CMB_BOOK, QStringLiteral("Bank Book:;TBANK"));
  type_date(w->DTP_VCDT_1, "20032025");
  choose(w->CMB_VCTP_1, QStringLiteral("BV"));
  EXPECT_EQ(focused(), w->TXT_VCNOT);
  EXPECT_EQ(w->TXT_VCNOT->text(), QStringLiteral("4")) << "the next number of the month in a monthly book";
  press_enter();
  EXPECT_TRUE(w->BTN_SHIFT->isEnabled());
  screenshot(QStringLiteral("frm_shift"));
  w->BTN_SHIFT->setFocus();
  QTest::keyClick(w->BTN_SHIFT, Qt::Key_Space);
  settle();
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ledger WHERE vctp = 'BV' AND vcno = 4 AND vcdt = '2025-03-20' "
                                  "AND concode = 'TBANK'")),
            QStringLiteral("2"));
  EXPECT_EQ(w->TXT_VCNOT->text(), QStringLiteral("0"));
  EXPECT_FALSE(w->BTN_SHIFT->isEnabled());
}

TEST_F(AccountingTools, MergeAccountsAsksFirstAndMergesIntoTheKeptAccount)
{
  conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Alpha Merged'), ('TMB', 'Beta Kept');"
                             "INSERT INTO ledger (company, mcode, debit) VALUES (1, 'TMA', 5)"));
  FRM_MERGE* w = press_tool<FRM_MERGE>("BTN_MERGE_ACCOUNT");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->LBL_MERGE_FROM->text(), QStringLiteral("Merge Account"));
  // The frame shows no stray mark where the re-post of ageing has its note.
  for (const QLabel* shown : w->findChildren<QLabel*>()) {
    if (shown->isVisible()) {
      EXPECT_NE(shown->text().trimmed(), QStringLiteral(".")) << shown->objectName().toStdString();
    }
  }
  screenshot(QStringLiteral("frm_merge_accounts"));
  choose(w->DCMB_MERGE_FROM, QStringLiteral("Alpha Merged"));
  choose(w->DCMB_MERGE_TO, QStringLiteral("Beta Kept"));
  EXPECT_EQ(focused(), w->BTN_MERGE);
  c.ui->answer(msgbox::No);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Merge the account Alpha Merged (TMA) into Beta Kept (TMB) ?"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT mcode FROM ledger")), QStringLiteral("TMA"));
  c.ui->answer(msgbox::Yes);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Merged the account Alpha Merged (TMA) into Beta Kept (TMB): 1 rows changed "
                                                 "(ledger.mcode 1); the account Alpha Merged (TMA) was deleted."));
  EXPECT_EQ(scalar(QStringLiteral("SELECT mcode FROM ledger")), QStringLiteral("TMB"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM acname WHERE mcode = 'TMA'")), QStringLiteral("0"));
  EXPECT_EQ(tools()->findChild<FRM_MERGE*>(), nullptr);
}

// Two accounts of one name are told apart by their codes, and the one chosen is the one merged.
// A merge that changed no row says what it did all the same. Afterwards the maintenance window is
// still the one in front, with the focus on the tool's button, though another window is open.
TEST_F(AccountingTools, MergeFoldsTheNamesakeChosenAndSaysWhatItDid)
{
  conn().exec(QStringLiteral(
    "INSERT INTO acname (mcode, acname) VALUES ('TN1', 'Namesake'), ('TN2', 'Namesake'), ('TK', 'Kept'), "
    "('TZ', 'Unused');"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
    "(1, '2024-2025', '2024-06-01', 'JV', 1, 'TN1', 1, 0), (1, '2024-2025', '2024-06-01', 'JV', 1, 'TX', 0, 1), "
    "(1, '2024-2025', '2024-06-02', 'JV', 2, 'TN2', 2, 0), (1, '2024-2025', '2024-06-02', 'JV', 2, 'TX', 0, 2)"));
  ASSERT_NE(open_window(QStringLiteral("MENU_CFY")), nullptr);
  FRM_MERGE* w = press_tool<FRM_MERGE>("BTN_MERGE_ACCOUNT");
  ASSERT_NE(w, nullptr);
  choose(w->DCMB_MERGE_FROM, QStringLiteral("Namesake (TN2)"));
  choose(w->DCMB_MERGE_TO, QStringLiteral("Kept"));
  screenshot(QStringLiteral("frm_merge_namesakes"));
  c.ui->answer(msgbox::Yes);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().at(c.ui->texts().size() - 2), QStringLiteral("Merge the account Namesake (TN2) into Kept (TK) ?"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mcode || ':' || debit, ',' ORDER BY vcno) FROM ledger WHERE debit > 0")),
            QStringLiteral("TN1:1,TK:2"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mcode, ',' ORDER BY mcode) FROM acname WHERE mcode LIKE 'T%'")),
            QStringLiteral("TK,TN1,TZ"));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
  EXPECT_EQ(main_window().mdi_area()->activeSubWindow(), frame_of(tools())) << "the maintenance window fell behind";
  EXPECT_EQ(focused(), tools()->tool_button(QStringLiteral("BTN_MERGE_ACCOUNT")));

  w = press_tool<FRM_MERGE>("BTN_MERGE_ACCOUNT");
  choose(w->DCMB_MERGE_FROM, QStringLiteral("Unused"));
  choose(w->DCMB_MERGE_TO, QStringLiteral("Kept"));
  c.ui->answer(msgbox::Yes);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(),
            QStringLiteral("Merged the account Unused (TZ) into Kept (TK): no row named it; the account Unused (TZ) was deleted."));
}

// Merge pressed before both lists are chosen says why nothing was merged and goes back to the
// list to choose.
TEST_F(AccountingTools, MergeWithAnEmptyListSaysWhatIsMissing)
{
  conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Alpha'), ('TMB', 'Beta')"));
  FRM_MERGE* w = press_tool<FRM_MERGE>("BTN_MERGE_ACCOUNT");
  ASSERT_NE(w, nullptr);
  choose(w->DCMB_MERGE_FROM, QStringLiteral("Alpha"));
  w->BTN_MERGE->setFocus();
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Nothing was merged: choose the account to merge and the account it goes into."));
  EXPECT_EQ(tools()->findChild<FRM_MERGE*>(), w) << "the frame stays open to choose";
  // The list to choose from has the focus.
  EXPECT_EQ(focused(), w->DCMB_MERGE_TO);
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM acname WHERE mcode IN ('TMA', 'TMB')")), QStringLiteral("2"));
}

TEST_F(AccountingTools, MergeItemsRefusesTheSameItem)
{
  conn().exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ('TIA', 'Bolt'), ('TIB', 'Nut');"
                             "INSERT INTO quotation (company, icode) VALUES (1, 'TIA')"));
  FRM_MERGE* w = press_tool<FRM_MERGE>("BTN_MERGE_ITEM");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->LBL_MERGE_FROM->text(), QStringLiteral("Merge Item"));
  choose(w->DCMB_MERGE_FROM, QStringLiteral("Bolt"));
  choose(w->DCMB_MERGE_TO, QStringLiteral("Bolt"));
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Same Item cannot be selected"));
  choose(w->DCMB_MERGE_TO, QStringLiteral("Nut"));
  c.ui->answer(msgbox::Yes);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(scalar(QStringLiteral("SELECT icode FROM quotation")), QStringLiteral("TIB"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(icode, ',') FROM stname WHERE icode LIKE 'TI%'")), QStringLiteral("TIB"));
}

TEST_F(AccountingTools, RepostAgeingChangesNothingUntilTheRunIsConfirmed)
{
  conn().exec(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control, agethisaccount) VALUES ('TD1', 'Debtor One', 'A030401', 1), "
    "('TX1', 'Expense', 'E0101', 0);"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
    "(1, '2024-2025', '2024-05-01', 'JV', 1, 'TD1', 500, 0);"
    "INSERT INTO bill (company, mcode, bno, bamt) VALUES (1, 'TX1', 'X', 5)"));
  FRM_MERGE* w = press_tool<FRM_MERGE>("BTN_AC_REPOST_AGEING");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->BTN_MERGE->text(), QStringLiteral("&Re-Post"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM bill WHERE mcode = 'TX1'")), QStringLiteral("1"));
  choose(w->DCMB_MERGE_FROM, QStringLiteral("Debtor One"));
  choose(w->DCMB_MERGE_TO, QStringLiteral("Debtor One"));
  c.ui->answer(msgbox::Yes);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Ageing re-posted for 1 accounts."));
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mcode || ':' || bno || ':' || bamt::float8, ',') FROM bill")),
            QStringLiteral("TD1:2024-2025/JV-1:500"));
}

// A run that finds nothing to re-post says why, where it said "Ageing re-posted for 0 accounts.":
// no debtor or creditor from the first account to the second by name keeps its ageing bill by bill.
TEST_F(AccountingTools, RepostAgeingOverNoAgedAccountSaysWhy)
{
  conn().exec(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control, agethisaccount) VALUES ('TD1', 'Debtor One', 'A030401', 1), "
    "('TD2', 'Debtor Two', 'A030401', 1), ('TD3', 'Debtor Unaged', 'A030401', 0)"));
  const struct {
    const char* from;
    const char* to;
    const char* told;
  } cases[] = {
    {"Debtor Two", "Debtor One", "from Debtor Two (TD2) to Debtor One (TD1)"},
    {"Debtor Unaged", "Debtor Unaged", "from Debtor Unaged (TD3) to Debtor Unaged (TD3)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.from);
    run_on_accounts("BTN_AC_REPOST_AGEING", k.from, k.to);
    EXPECT_EQ(c.ui->texts().last(),
              QStringLiteral("No account was re-posted: %1, in the order of their names, no debtor or creditor keeps its "
                             "ageing bill by bill.")
                .arg(QString::fromLatin1(k.told)));
  }
}

// The merge waits for another workstation that is posting to one of its accounts: meanwhile the
// window answers (a timer of the program fires) under the busy note, and once the other workstation
// has finished the merge is done.
TEST_F(AccountingTools, AMergeThatWaitsForAnotherWorkstationKeepsTheWindowAnswering)
{
  conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Alpha Merged'), ('TMB', 'Beta Kept');"
                             "INSERT INTO ledger (company, mcode, debit) VALUES (1, 'TMA', 5)"));
  // Were the merge to wait on the window's own thread, it would give up soon instead of for ever.
  conn().exec(QStringLiteral("SET lock_timeout = '5s'"));
  FRM_MERGE* w = press_tool<FRM_MERGE>("BTN_MERGE_ACCOUNT");
  ASSERT_NE(w, nullptr);
  choose(w->DCMB_MERGE_FROM, QStringLiteral("Alpha Merged"));
  choose(w->DCMB_MERGE_TO, QStringLiteral("Beta Kept"));
  db::Connection posting = c.database.connect();
  auto writing = std::make_unique<db::Transaction>(posting);
  db::LockSet().add_shared(db::account_lock(1, QStringLiteral("TMA"))).take(posting);
  db::Connection watcher = c.database.connect();
  int ticks_while_waiting = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!writing || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
      return;
    if (++ticks_while_waiting == 1)
      screenshot(QStringLiteral("frm_merge_waiting"));
    if (ticks_while_waiting == 3)
      writing.reset();
  });
  timer.start(10);
  c.ui->answer(msgbox::Yes);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  timer.stop();
  settle();
  EXPECT_EQ(ticks_while_waiting, 3) << "the window did not answer while the merge waited";
  EXPECT_TRUE(c.ui->waits.contains(QStringLiteral("[busy] Merging the account Alpha Merged (TMA) into Beta Kept (TMB)")))
    << c.ui->waits.join(u'|').toStdString();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Merged the account Alpha Merged (TMA) into Beta Kept (TMB): 1 rows changed "
                                                 "(ledger.mcode 1); the account Alpha Merged (TMA) was deleted."));
  EXPECT_EQ(scalar(QStringLiteral("SELECT mcode FROM ledger")), QStringLiteral("TMB"));
}

// The program closes the maintenance window, or the main window, while a merge waits for another
// workstation: the merge ends and says what it did, and the windows close after it.
struct ClosedWhileMerging {
  const char* name; // of the test
  void (*close)(MDI_START_FRM& main, FRM_MAINTAINANCE& tools);
};

class MergeWindowClosed : public AccountingTools, public ::testing::WithParamInterface<ClosedWhileMerging> {};

TEST_P(MergeWindowClosed, TheMergeEndsAndTheWindowsCloseAfterIt)
{
  conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Alpha Merged'), ('TMB', 'Beta Kept');"
                             "INSERT INTO ledger (company, mcode, debit) VALUES (1, 'TMA', 5)"));
  FRM_MERGE* w = press_tool<FRM_MERGE>("BTN_MERGE_ACCOUNT");
  ASSERT_NE(w, nullptr);
  const QPointer<FRM_MAINTAINANCE> maintenance(tools());
  choose(w->DCMB_MERGE_FROM, QStringLiteral("Alpha Merged"));
  choose(w->DCMB_MERGE_TO, QStringLiteral("Beta Kept"));
  db::Connection posting = c.database.connect();
  auto writing = std::make_unique<db::Transaction>(posting);
  db::LockSet().add_shared(db::account_lock(1, QStringLiteral("TMA"))).take(posting);
  db::Connection watcher = c.database.connect();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!writing || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
      return;
    GetParam().close(main_window(), *maintenance);
    writing.reset();
  });
  timer.start(10);
  c.ui->answer(msgbox::Yes);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  timer.stop();
  EXPECT_FALSE(writing) << "the merge did not wait";
  EXPECT_EQ(c.ui->texts().last(),
            QStringLiteral("Merged the account Alpha Merged (TMA) into Beta Kept (TMB): 1 rows changed "
                           "(ledger.mcode 1); the account Alpha Merged (TMA) was deleted."));
  EXPECT_EQ(scalar(QStringLiteral("SELECT mcode FROM ledger")), QStringLiteral("TMB"));
  settle();
  EXPECT_FALSE(maintenance) << "the maintenance window stayed";
}

INSTANTIATE_TEST_SUITE_P(
  ByTheProgram, MergeWindowClosed,
  ::testing::Values(ClosedWhileMerging{"TheMaintenanceWindow",
                                       [](MDI_START_FRM&, FRM_MAINTAINANCE& tools) { tools.close_window(); }},
                    ClosedWhileMerging{"TheMainWindow", [](MDI_START_FRM& main, FRM_MAINTAINANCE&) { main.close(); }}),
  [](const ::testing::TestParamInfo<ClosedWhileMerging>& info) { return std::string(info.param.name); });

// A tool kept waiting by another workstation past the lock wait says so in plain words, with
// nothing changed, instead of a program error.
TEST_F(AccountingTools, ToolsKeptWaitingByAnotherWorkstationSaySoPlainly)
{
  conn().exec(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control, agethisaccount) VALUES ('TMA', 'Alpha Merged', 'E0101', 0), "
    "('TMB', 'Beta Kept', 'E0101', 0), ('TD1', 'Debtor One', 'A030401', 1);"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
    "(1, '2024-2025', '2024-05-01', 'JV', 1, 'TMA', 5, 0), (1, '2024-2025', '2024-05-01', 'JV', 1, 'TD1', 0, 5)"));
  // The tools' connections wait a moment for a lock.
  db::DataSource source = c.source_without_login();
  source.insert(QStringLiteral("options"), QStringLiteral("-c lock_timeout=300ms"));
  conn().open(QStringLiteral("PAY-L"), source, TestDatabase::login(), QString());
  const auto busy = [](const char* what) {
    return QStringLiteral("Another workstation is using %1. Nothing was changed: try again when it has finished.")
      .arg(QString::fromLatin1(what));
  };
  const struct {
    const char* label;
    const char* button;
    db::LockKey held; // alone, by another workstation
    const char* from;
    const char* to;
    QString told;
  } cases[] = {
    {"merge of an account another workstation is working on", "BTN_MERGE_ACCOUNT", db::account_lock(1, QStringLiteral("TMA")),
     "Alpha Merged", "Beta Kept", busy("the account Alpha Merged (TMA) or Beta Kept (TMB)")},
    {"ageing of a debtor whose bills another workstation adjusts", "BTN_AC_REPOST_AGEING",
     db::bill_rows_lock(1, QStringLiteral("TD1")), "Debtor One", "Debtor One", busy("the bill-wise rows of these accounts")},
  };
  const QString before = scalar(QStringLiteral("SELECT string_agg(mcode, ',' ORDER BY mcode) FROM ledger")) + u'/'
                         + scalar(QStringLiteral("SELECT count(*) FROM bill"));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    db::Connection other = c.database.connect();
    db::Transaction holding(other);
    db::lock_for_transaction(other, k.held);
    run_on_accounts(k.button, k.from, k.to);
    EXPECT_EQ(c.ui->texts().last(), k.told);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mcode, ',' ORDER BY mcode) FROM ledger")) + u'/'
                + scalar(QStringLiteral("SELECT count(*) FROM bill")),
              before);
    if (FRM_MERGE* open = tools()->findChild<FRM_MERGE*>())
      QTest::keyClick(open->BTN_MERGE_CLOSE, Qt::Key_Space);
    settle();
  }
}

// The session of a tool ends between two of its statements, as when the server is stopped or
// restarted: the tool says in words that the connection to the database server was lost and that
// nothing of its work was saved, instead of a program error; nothing was changed, and the tool run
// again, on a connection made afresh, does its work.
TEST_F(AccountingTools, ToolsWhoseConnectionIsLostSaySoInWords)
{
  conn().exec(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control, agethisaccount) VALUES ('TMA', 'Alpha Merged', 'E0101', 0), "
    "('TMB', 'Beta Kept', 'E0101', 0), ('TD1', 'Debtor One', 'A030401', 1);"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
    "(1, '2024-2025', '2024-05-01', 'JV', 1, 'TMA', 5, 0), (1, '2024-2025', '2024-05-01', 'JV', 1, 'TD1', 0, 5)"));
  const struct {
    const char* label;
    const char* button;
    const char* from;
    const char* to;
    const char* ended_before; // the statement the session ends before, in the tool's transaction
    const char* doing;
    const char* done;
  } cases[] = {
    {"merge of two accounts", "BTN_MERGE_ACCOUNT", "Alpha Merged", "Beta Kept", "UPDATE ledger SET mcode",
     "merging the account Alpha Merged (TMA) into Beta Kept (TMB)",
     "Merged the account Alpha Merged (TMA) into Beta Kept (TMB): 1 rows changed (ledger.mcode 1); the account Alpha "
     "Merged (TMA) was deleted."},
    {"ageing of a debtor", "BTN_AC_REPOST_AGEING", "Debtor One", "Debtor One", "DELETE FROM bill b WHERE (b.company",
     "re-posting the ageing", "Ageing re-posted for 1 accounts."},
  };
  const QString rows = QStringLiteral(
    "SELECT string_agg(mcode, ',' ORDER BY mcode) || '/' || (SELECT count(*) FROM bill) "
    "FROM ledger");
  db::Connection watcher = c.database.connect();
  const Value workstation = conn().exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    const QString before = scalar(rows);
    int ended = 0;
    conn().set_fault_hook([&](const QString& sql) {
      if (ended > 0 || !sql.startsWith(QLatin1String(k.ended_before)))
        return;
      // The tool's session, waiting for its next statement in its transaction.
      const QString tools = QStringLiteral(
        "datname = current_database() AND state = 'idle in transaction' AND pid <> $1");
      ended = watcher
                .exec(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE ") + tools,
                      {workstation})
                .value(0, 0)
                .toInt();
      EXPECT_TRUE(poll_until([&] {
        return watcher
          .exec(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE ") + tools + u')', {workstation})
          .value(0, 0)
          .toBool();
      }));
    });
    run_on_accounts(k.button, k.from, k.to);
    conn().set_fault_hook({});
    EXPECT_EQ(ended, 1) << "the tool's session was not ended";
    EXPECT_EQ(c.ui->texts().last(),
              QStringLiteral("The connection to the database server was lost while %1, and nothing of it was saved. Do it "
                             "again once the server answers: the program connects again by itself.")
                .arg(QString::fromLatin1(k.doing)));
    EXPECT_EQ(scalar(rows), before);
    if (FRM_MERGE* open = tools()->findChild<FRM_MERGE*>())
      QTest::keyClick(open->BTN_MERGE_CLOSE, Qt::Key_Space);
    settle();

    run_on_accounts(k.button, k.from, k.to);
    EXPECT_EQ(c.ui->texts().last(), QString::fromLatin1(k.done));
    if (FRM_MERGE* open = tools()->findChild<FRM_MERGE*>())
      QTest::keyClick(open->BTN_MERGE_CLOSE, Qt::Key_Space);
    settle();
  }
}

// A shift or a copy of a voucher kept waiting by another workstation, working on that voucher or on
// one of its accounts, says so in plain words with nothing changed; its window stays open, ready to
// try again.
TEST_F(AccountingTools, ShiftAndCopyKeptWaitingByAnotherWorkstationSaySoPlainly)
{
  cash_voucher_and_bank_book();
  // The tools' connections wait a moment for a lock.
  db::DataSource source = c.source_without_login();
  source.insert(QStringLiteral("options"), QStringLiteral("-c lock_timeout=300ms"));
  conn().open(QStringLiteral("PAY-L"), source, TestDatabase::login(), QString());
  const struct {
    const char* label;
    QPushButton* FRM_SHIFT::*button;
    db::LockKey held; // alone, by another workstation
    const char* doing;
  } cases[] = {
    {"shift of a voucher another workstation is moving", &FRM_SHIFT::BTN_SHIFT,
     db::voucher_lock(1, QStringLiteral("CV"), QDate(2025, 3, 10)), "[busy] Shifting the voucher CV 5"},
    {"copy of a voucher whose account another workstation is merging", &FRM_SHIFT::BTN_SHIFT_COPY,
     db::account_lock(1, QStringLiteral("TPARTY")), "[busy] Copying the voucher CV 5"},
  };
  const QString ledger_rows = QStringLiteral(
    "SELECT string_agg(vctp || vcno || '/' || vcdt || '/' || concode || '/' || mcode || '/' || debit || '/' || credit, "
    "',' ORDER BY vctp, vcno, mcode) FROM ledger");
  const QString before = scalar(ledger_rows);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    db::Connection other = c.database.connect();
    db::Transaction holding(other);
    db::lock_for_transaction(other, k.held);
    FRM_SHIFT* w = press_tool<FRM_SHIFT>("BTN_SHIFT_VOUCHER");
    ASSERT_NE(w, nullptr);
    type_date(w->DTP_VCDT_0, "10032025");
    choose(w->CMB_VCTP_0, QStringLiteral("CV"));
    type(w->TXT_VCNOF, QStringLiteral("5"));
    press_enter();
    choose(w->CMB_BOOK, QStringLiteral("Bank Book:;TBANK"));
    type_date(w->DTP_VCDT_1, "20032025");
    choose(w->CMB_VCTP_1, QStringLiteral("BV"));
    press_enter();
    QPushButton* button = w->*k.button;
    ASSERT_TRUE(button->isEnabled());
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    settle();
    EXPECT_TRUE(c.ui->waits.contains(QString::fromLatin1(k.doing))) << c.ui->waits.join(u'|').toStdString();
    EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Another workstation is using this voucher or one of its accounts. "
                                                   "Nothing was changed: try again when it has finished."));
    EXPECT_EQ(scalar(ledger_rows), before);
    ASSERT_EQ(tools()->findChild<FRM_SHIFT*>(), w) << "the window closed";
    EXPECT_TRUE(button->isEnabled()) << "the move cannot be tried again";
    EXPECT_EQ(w->TXT_VCNOT->text(), QStringLiteral("4"));
    QTest::keyClick(w->BTN_SHIFT_CLOSE, Qt::Key_Space);
    settle();
  }
}

TEST_F(AccountingTools, VoucherCheckListsAndReportsTheUnbalancedVouchers)
{
  conn().exec(QStringLiteral("INSERT INTO ledger (company, vcdt, vctp, vcno, debit, credit) VALUES "
                             "(1, '2024-06-01', 'JV', 7, 10.5, 0), (1, '2024-06-01', 'JV', 7, 0, 10)"));
  FRM_CORRUPT_VOUCHERS* w = press_tool<FRM_CORRUPT_VOUCHERS>("BTN_VOUCHER_CHECK");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(focused(), w->DTP_StartDate);
  type_date(w->DTP_StartDate, "01052024");
  ASSERT_EQ(w->DBG_CORRUPT_VOUCHERS->rowCount(), 1);
  EXPECT_EQ(w->DBG_CORRUPT_VOUCHERS->item(0, 3)->text().trimmed(), QStringLiteral("0.50"));
  EXPECT_TRUE(c.desktop->calls.last().target.endsWith(QStringLiteral("VoucherAudit.TXT")));
  EXPECT_TRUE(w->LBL_CORRUPT_VOUCHER_MSG->text().startsWith(QStringLiteral("1 vouchers from 01-May-2024 do not balance; the list is in ")))
    << w->LBL_CORRUPT_VOUCHER_MSG->text().toStdString();
  screenshot(QStringLiteral("frm_corrupt_vouchers"));
}

// With every voucher in balance the check says so, and it runs again from its button.
TEST_F(AccountingTools, VoucherCheckSaysWhenEveryVoucherBalances)
{
  conn().exec(QStringLiteral("INSERT INTO ledger (company, vcdt, vctp, vcno, debit, credit) VALUES "
                             "(1, '2024-06-01', 'JV', 7, 10, 0), (1, '2024-06-01', 'JV', 7, 0, 10)"));
  FRM_CORRUPT_VOUCHERS* w = press_tool<FRM_CORRUPT_VOUCHERS>("BTN_VOUCHER_CHECK");
  ASSERT_NE(w, nullptr);
  type_date(w->DTP_StartDate, "01052024");
  EXPECT_EQ(w->LBL_CORRUPT_VOUCHER_MSG->text(), QStringLiteral("Every voucher from 01-May-2024 balances."));
  EXPECT_EQ(w->DBG_CORRUPT_VOUCHERS->rowCount(), 0);
  screenshot(QStringLiteral("frm_corrupt_vouchers_balanced"));
  conn().exec(QStringLiteral("UPDATE ledger SET credit = 9 WHERE credit = 10"));
  ASSERT_EQ(focused(), w->BTN_CORRUPT_VOUCHER_CHECK);
  QTest::keyClick(w->BTN_CORRUPT_VOUCHER_CHECK, Qt::Key_Space);
  settle();
  EXPECT_EQ(w->DBG_CORRUPT_VOUCHERS->rowCount(), 1);
  QTest::keyClick(w->BTN_CORRUPT_VOUCHER_CHECK, Qt::Key_Tab);
  QTest::keyClick(focused(), Qt::Key_Tab);
  ASSERT_EQ(focused(), w->BTN_CORRUPT_VOUCHER_CLOSE);
  QTest::keyClick(w->BTN_CORRUPT_VOUCHER_CLOSE, Qt::Key_Space);
  settle();
  EXPECT_EQ(focused(), tools()->tool_button(QStringLiteral("BTN_VOUCHER_CHECK")));
}

// What the clerk does while "Update Local Narration" waits for the translation service to answer
// a narration.
struct WhileTranslating {
  const char* name;      // of the test
  const char* narration; // the one whose answer the clerk acts during
  bool answered;         // the service answers it after; else the run gives the request up
  enum class Act { SaveInAnotherWindow, Escape, CloseTheMaintenanceWindow } act;
  QStringList translated; // the lines' local narrations afterwards, in their order ("-": none)
  QString told;
};

class LocalNarrationRun : public AccountingTools, public ::testing::WithParamInterface<WhileTranslating> {};

// The narrations are fetched off the program's thread, with no transaction open on the workstation's
// connection, and written in short transactions through the tool's run: a save pressed meanwhile
// in another window runs inside nothing of the tool's (here the run refuses the click, and the entry
// stays to be saved once it has ended), Escape or the maintenance window closed meanwhile stops the
// run, which keeps what it translated, and a line another workstation holds is left for the next run
// rather than waited for.
TEST_P(LocalNarrationRun, TranslatesOffTheProgramsThreadAndKeepsWhatTheClerkDidMeanwhile)
{
  const WhileTranslating& k = GetParam();
  c.shorten_lock_wait(QStringLiteral("1s"));
  conn().exec(QStringLiteral("UPDATE brimvaletta SET local_language = 'Hindi' WHERE company = 1;"
                             "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart) VALUES "
                             "(1, '2024-2025', '2024-06-01', 'JV', 7, 'TA', 'Rent paid'), "
                             "(1, '2024-2025', '2024-06-01', 'JV', 7, 'TB', 'Cash sale'), "
                             "(1, '2024-2025', '2024-06-01', 'JV', 8, 'TA', 'Wages')"));
  // Another workstation is changing the second line.
  db::Connection other = c.database.connect();
  db::Transaction holding(other);
  other.exec(QStringLiteral("SELECT 1 FROM ledger WHERE nart = 'Cash sale' FOR UPDATE"));

  // The clerk has a new leave type typed in Leave Master, not saved yet.
  auto* leave = open<FRM_LEAVE_MASTER>(QStringLiteral("MENU_LEAVE_MASTER"));
  ASSERT_NE(leave, nullptr);
  QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(leave), Qt::Key_A, Qt::AltModifier);
  type(leave->TXT_DESCRIPTION, QStringLiteral("Casual Leave"));
  type(leave->TXT_LCODE, QStringLiteral("CL"));
  const auto leave_types = [this] { return scalar(QStringLiteral("SELECT count(*) FROM pay_leave_master")); };

  QPointer<FRM_MAINTAINANCE> maintenance(tools());
  std::atomic<bool> in_transaction = true;
  std::promise<void> acted;
  const auto act = [&] {
    in_transaction = conn().in_transaction();
    switch (k.act) {
    case WhileTranslating::Act::SaveInAnotherWindow:
      QTest::mouseClick(leave->BTN_Update, Qt::LeftButton);
      break;
    case WhileTranslating::Act::Escape:
      QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(maintenance.data()), Qt::Key_Escape);
      break;
    case WhileTranslating::Act::CloseTheMaintenanceWindow:
      maintenance->close_window();
      break;
    }
    acted.set_value();
  };
  LocalHttpService service([&](const QByteArray& target) -> std::optional<QByteArray> {
    const QString text =
      QUrlQuery(QUrl(QString::fromLatin1(target))).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    if (text == QLatin1String(k.narration)) {
      QMetaObject::invokeMethod(qApp, act, Qt::QueuedConnection);
      acted.get_future().wait();
      if (!k.answered)
        return std::nullopt;
    }
    return "<html><div id=\"result_box\"><span title=\"x\">hi " + text.toLower().toUtf8() + "</span></div></html>";
  });
  c.ctx.translator = make_web_translator_at(service.url());

  press_button("BTN_LOCAL_NARRATION");
  EXPECT_FALSE(in_transaction) << "the clerk's action ran inside the tool's transaction";
  EXPECT_EQ(c.ui->texts().last(), k.told);
  EXPECT_TRUE(c.ui->progress_captions.contains(QStringLiteral("Translating the narrations")));
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT COALESCE(nart1, '-') FROM ledger ORDER BY rowpos")), k.translated);
  // Nothing the clerk saw saved was lost: the save pressed meanwhile was refused, its entry kept.
  EXPECT_EQ(leave->editing(), leave_types() == QStringLiteral("0"));
  settle();
  EXPECT_EQ(maintenance.isNull(), k.act == WhileTranslating::Act::CloseTheMaintenanceWindow);
  screenshot(QStringLiteral("local_narration_") + QString::fromLatin1(k.name));
  holding.commit();
  if (leave->editing()) {
    QTest::mouseClick(leave->BTN_Update, Qt::LeftButton);
    settle();
  }
  EXPECT_EQ(leave_types(), QStringLiteral("1"));
  EXPECT_FALSE(leave->editing());
}

const QString kLeftForTheNextRun = QStringLiteral(
  "1 narrations were left for the next run: another workstation was changing their lines.");
// The first narration translated, the second held elsewhere, the third given up.
const QString kCancelledAfterOne = QStringLiteral(
                                     "The local narrations were cancelled: 1 narrations translated and kept, "
                                     "the others left for the next run.\n")
                                   + kLeftForTheNextRun;

INSTANTIATE_TEST_SUITE_P(
  ByTheClerk, LocalNarrationRun,
  ::testing::Values(
    WhileTranslating{"SaveInAnotherWindow",
                     "Rent paid",
                     true,
                     WhileTranslating::Act::SaveInAnotherWindow,
                     {"hi rent paid", "-", "hi wages"},
                     QStringLiteral("Local Narration generated\n") + kLeftForTheNextRun},
    WhileTranslating{
      "Escape", "Wages", false, WhileTranslating::Act::Escape, {"hi rent paid", "-", "-"}, kCancelledAfterOne},
    WhileTranslating{"CloseTheMaintenanceWindow",
                     "Wages",
                     false,
                     WhileTranslating::Act::CloseTheMaintenanceWindow,
                     {"hi rent paid", "-", "-"},
                     kCancelledAfterOne}),
  [](const ::testing::TestParamInfo<WhileTranslating>& info) { return std::string(info.param.name); });

TEST_F(AccountingTools, RowLinkAndLocalNarrationRunFromTheirButtons)
{
  conn().exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart) VALUES "
                             "(1, '2024-2025', '2024-06-01', 'JV', 7, 'TA', 'Rent'), (1, '2024-2025', '2024-06-01', 'JV', 7, 'TB', '')"));
  press_button("BTN_ROWLINK");
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Ledger Row Link generated"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(rowlink::text, ',' ORDER BY rowpos) FROM ledger")), QStringLiteral("1,2"));
  c.translator->is_enabled = false;
  press_button("BTN_LOCAL_NARRATION");
  EXPECT_EQ(c.ui->texts().last(),
            QStringLiteral("The translation service is not set up: the local narrations were not generated."));
  EXPECT_TRUE(tools()->tool_button(QStringLiteral("BTN_ROWLINK"))->isEnabled());
}

} // namespace
