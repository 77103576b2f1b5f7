// The dealer check, run from the maintenance window by keyboard, its report shown in a frame.
#include "bottling/windows/frm_dealer_check.h"

#include "schema/windows/frm_maintainance.h"
#include "support/windows/main_window_test.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class DealerCheckWindow : public MainWindowTest {
protected:
  // The directory member is built before this body runs and removed after the destructor's body,
  // so the variable names an existing directory for the whole test.
  DealerCheckWindow() { qputenv("BRIMVALETTA_HOME", home.path().toUtf8()); }
  ~DealerCheckWindow() override { qunsetenv("BRIMVALETTA_HOME"); }

  // Presses the tool button with the space bar, as a user would, and looks for the frame among the
  // window's children; null means the check opened none.
  FRM_DEALER_CHECK* run_check(FRM_MAINTAINANCE* tools)
  {
    QPushButton* b = tools->tool_button(QStringLiteral("BTN_CheckDealers"));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    settle();
    return tools->findChild<FRM_DEALER_CHECK*>();
  }

  QTemporaryDir home;
};

TEST_F(DealerCheckWindow, ShowsTheReportOfPartiesWithoutARate)
{
  // Adds company 1 only where it is lacking, so that the UPDATE below has a row to change.
  conn().exec(QStringLiteral("INSERT INTO brimvaletta (company) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM brimvaletta "
                             "WHERE company = 1)"));
  conn().exec(QStringLiteral("UPDATE brimvaletta SET company_address = '12 Mill Road' WHERE company = 1"));
  // NULL and a blank both count as no rate type, so A1 and A2 are reported and A3 is not.
  conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname, rate_type) VALUES ('A1', 'Alpha', NULL), "
                             "('A2', 'शर्मा Traders', ' '), ('A3', 'Gamma', 'R1')"));
  // Gamma is a party of company 1 too, so only its rate can keep it out of the report.
  conn().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, party) VALUES "
                             "(1, 'F', '2024-2025', 1, 'A1'), (1, 'F', '2024-2025', 2, 'A3'), (1, 'F', '2024-2025', 3, 'A2')"));
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  FRM_DEALER_CHECK* w = run_check(tools);
  ASSERT_NE(w, nullptr);
  // The text box gives back plain newlines, while the report file ends its lines with CR LF.
  const QString expected = ctx().mCOMPANY_NAME
                           + QStringLiteral("\n12 Mill Road\n\nAccounts Used in bottling module not assigned to any rate\n\nAlpha\n"
                                            "शर्मा Traders\n");
  EXPECT_EQ(w->TXT_DEALER_CHECK->toPlainText(), expected);
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("REPORTS/SUPERVISOR/DealerCheck.TXT"))));
  EXPECT_TRUE(c.desktop->calls.empty());
  screenshot(QStringLiteral("frm_dealer_check"));

  // Closing must both remove the frame from the window and leave the button ready for another
  // check.
  QTest::keyClick(w->BTN_DEALER_CHECK_CLOSE, Qt::Key_Space);
  settle();
  EXPECT_EQ(tools->findChild<FRM_DEALER_CHECK*>(), nullptr);
  EXPECT_TRUE(tools->tool_button(QStringLiteral("BTN_CheckDealers"))->isEnabled());
}

TEST_F(DealerCheckWindow, SaysSoWhenEveryPartyHasARate)
{
  // The only party in use has a rate, which leaves nothing to list: one message, no frame and no
  // file.
  conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname, rate_type) VALUES ('A3', 'Gamma', 'R1')"));
  conn().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, party) VALUES (1, 'F', '2024-2025', 2, 'A3')"));
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(run_check(tools), nullptr);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Every account used in bottling module is assigned to a rate")});
  EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("REPORTS/SUPERVISOR/DealerCheck.TXT"))));
  EXPECT_TRUE(tools->tool_button(QStringLiteral("BTN_CheckDealers"))->isEnabled());
}

} // namespace
