// The re-posting frame, opened from the maintenance window and used from the keyboard.
#include "bottling/windows/frm_repost_bottle.h"

#include "common/user_rights.h"
#include "schema/windows/frm_maintainance.h"
#include "support/ledger_checks.h"
#include "support/windows/main_window_test.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class RepostBottleWindow : public MainWindowTest {
protected:
  void seed()
  {
    conn().exec(QStringLiteral("INSERT INTO bottle_control (company, sale_book_plant_ac, debit_book_ac, empty_ac, "
                               "frt_roc) VALUES (1, 'PLANTBOOK', 'DEBITBOOK', 'EMPTY', 1)"));
    conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('P1', 'Party One')"));
    add_accounts(conn(), {"PLANTBOOK", "DEBITBOOK", "EMPTY", "SALE1"});
    // Invoice 1 posts; invoice 2's party has no account; invoice 3 lies outside the range.
    conn().exec(QStringLiteral(
      "INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, filledamt, emptyamt) VALUES "
      "(1, 'F', '2024-2025A', 1, '2024-06-10', 'P1', 'Filled', 'SALE1', 500, 0), "
      "(1, 'F', '2024-2025A', 2, '2024-06-11', 'P9', 'Filled', 'SALE1', 300, 0), "
      "(1, 'F', '2024-2025A', 3, '2024-08-01', 'P1', 'Filled', 'SALE1', 700, 0)"));
  }
  FRM_REPOST_BOTTLE* open_frame(FRM_MAINTAINANCE* tools)
  {
    QPushButton* b = tools->tool_button(QStringLiteral("BTN_REPOST_BOTTLE"));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    settle();
    return tools->findChild<FRM_REPOST_BOTTLE*>();
  }
  int ledger_lines(int sn)
  {
    return conn().exec(QStringLiteral("SELECT count(*) FROM ledger WHERE vctp = 'FEA' AND vcno = $1"), {Value(sn)})
      .value(0, 0)
      .toInt();
  }
};

TEST_F(RepostBottleWindow, RepostsAKindAndRangeAndReportsWhatWasRefused)
{
  seed();
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  FRM_REPOST_BOTTLE* w = open_frame(tools);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DTP_REPOST_BOTTLE_FROM->date(), QDate(2024, 4, 1));
  EXPECT_EQ(w->DTP_REPOST_BOTTLE_TO->date(), QDate(2025, 3, 31));

  // A kind that is not posted to accounts keeps the focus.
  choose(w->CMB_REPOST_BOTTLE, QStringLiteral("LOAD OUT"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("This Transaction cannot be re-posted"));
  EXPECT_EQ(focused(), w->CMB_REPOST_BOTTLE);

  choose(w->CMB_REPOST_BOTTLE, QStringLiteral("EXCISABLE INV"));
  EXPECT_EQ(w->CMB_REPOST_BOTTLE->currentText(), QStringLiteral("EXCISABLE INVOICE"));
  EXPECT_EQ(focused(), w->DTP_REPOST_BOTTLE_FROM);
  // A day before the financial year is refused.
  QTest::keyClicks(w->DTP_REPOST_BOTTLE_FROM, QStringLiteral("01032024"));
  press_enter();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Dates (Should be within the Financial Year)"));
  EXPECT_EQ(focused(), w->DTP_REPOST_BOTTLE_FROM);
  w->DTP_REPOST_BOTTLE_FROM->setDate(QDate(2024, 6, 1));
  press_enter();
  EXPECT_EQ(focused(), w->DTP_REPOST_BOTTLE_TO);
  w->DTP_REPOST_BOTTLE_TO->setDate(QDate(2024, 6, 30));
  press_enter();
  EXPECT_EQ(focused(), w->BTN_REPOST_BOTTLE_POST);
  QTest::keyClick(w->BTN_REPOST_BOTTLE_POST, Qt::Key_Space);
  settle();

  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done"));
  EXPECT_EQ(w->TXT_REPOST_BOTTLE_REPORT->toPlainText(),
            QStringLiteral("EXCISABLE INVOICE: 1 posted, 1 refused\n"
                           "Document F 2024-2025A/2: the party P9 has no account"));
  EXPECT_EQ(ledger_lines(1), 2);
  EXPECT_EQ(ledger_lines(2), 0);
  EXPECT_EQ(ledger_lines(3), 0);
  screenshot(QStringLiteral("frm_repost_bottle"));

  // Cancel stops the run before the next document.
  conn().exec(QStringLiteral("DELETE FROM ledger"));
  QTimer::singleShot(0, w->BTN_REPOST_BOTTLE_CANCEL, [w] { QTest::keyClick(w->BTN_REPOST_BOTTLE_CANCEL, Qt::Key_Space); });
  QTest::keyClick(w->BTN_REPOST_BOTTLE_POST, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Cancelled"));
  EXPECT_TRUE(w->TXT_REPOST_BOTTLE_REPORT->toPlainText().startsWith(QStringLiteral("EXCISABLE INVOICE: 0 posted, 0 refused, cancelled")));
  EXPECT_EQ(ledger_lines(1), 0);

  QTest::keyClick(w->BTN_REPOST_BOTTLE_CLOSE, Qt::Key_Space);
  settle();
  EXPECT_EQ(tools->findChild<FRM_REPOST_BOTTLE*>(), nullptr);
  EXPECT_TRUE(tools->tool_button(QStringLiteral("BTN_REPOST_BOTTLE"))->isEnabled());
}

TEST_F(RepostBottleWindow, RepostingNeedsItsRight)
{
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', 'Maintainance', 1)"));
  EXPECT_EQ(open_frame(tools), nullptr);
  EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("You have no right to \"%1\"").arg(kRepostRight)));
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', $1, 1)"),
              {Value(kRepostRight)});
  EXPECT_NE(open_frame(tools), nullptr);
}

} // namespace
