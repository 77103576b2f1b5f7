// The accounting tools of the maintenance window, each opened from its button and used from the
// keyboard.
#include "accounting/windows/frm_corrupt_vouchers.h"
#include "accounting/windows/frm_merge.h"
#include "accounting/windows/frm_shift.h"
#include "schema/windows/frm_maintainance.h"
#include "support/windows/main_window_test.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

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
  conn().exec(QStringLiteral(
    "INSERT INTO parameter (type, code, description, abvr, line1, line2, line3) VALUES "
    "('BOOK', 1, 'Cash Book', 'TCASH', 'CV', 'Daily', 'Daily'), ('BOOK', 1, 'Bank Book', 'TBANK', 'BV', 'Daily', 'Monthly');"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, concode) VALUES "
    "(1, '2024-2025', '2025-03-10', 'CV', 5, 'TPARTY', 100, 0, 'TCASH'), (1, '2024-2025', '2025-03-10', 'CV', 5, 'TCASH', 0, 100, 'TCASH'), "
    "(1, '2024-2025', '2025-03-02', 'BV', 3, 'TBANK', 1, 0, 'TBANK')"));
  FRM_SHIFT* w = press_tool<FRM_SHIFT>("BTN_SHIFT_VOUCHER");
  ASSERT_NE(w, nullptr);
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
  choose(w->DCMB_MERGE_FROM, QStringLiteral("Alpha Merged"));
  choose(w->DCMB_MERGE_TO, QStringLiteral("Beta Kept"));
  EXPECT_EQ(focused(), w->BTN_MERGE);
  c.ui->answer(msgbox::No);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Merge the account Alpha Merged into Beta Kept ?"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT mcode FROM ledger")), QStringLiteral("TMA"));
  c.ui->answer(msgbox::Yes);
  QTest::keyClick(w->BTN_MERGE, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Merged: 1 rows changed."));
  EXPECT_EQ(scalar(QStringLiteral("SELECT mcode FROM ledger")), QStringLiteral("TMB"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM acname WHERE mcode = 'TMA'")), QStringLiteral("0"));
  EXPECT_EQ(tools()->findChild<FRM_MERGE*>(), nullptr);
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
  screenshot(QStringLiteral("frm_corrupt_vouchers"));
}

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
