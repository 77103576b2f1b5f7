// The loading-slip check, opened from the maintenance window and used from the keyboard.
#include "bottling/windows/frm_chk_pt.h"

#include "schema/windows/frm_maintainance.h"
#include "support/windows/main_window_test.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class ChkPtWindow : public MainWindowTest {
protected:
  ChkPtWindow() { qputenv("BRIMVALETTA_HOME", home.path().toUtf8()); }
  ~ChkPtWindow() override { qunsetenv("BRIMVALETTA_HOME"); }

  FRM_CHK_PT* open_frame(FRM_MAINTAINANCE* tools)
  {
    QPushButton* b = tools->tool_button(QStringLiteral("BTN_CHK_PT"));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    settle();
    return tools->findChild<FRM_CHK_PT*>();
  }
  void write_slip(const QString& name, const QByteArray& bytes)
  {
    QDir(home.path()).mkpath(QStringLiteral("PT"));
    QFile file(home.filePath(QStringLiteral("PT/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir home;
};

TEST_F(ChkPtWindow, ChecksTheSlipChosenWithEnter)
{
  conn().exec(QStringLiteral("INSERT INTO packing (company, icode, inout) VALUES (1, 'K1', 'I'), (1, 'K2', 'I')"));
  write_slip(QStringLiteral("ls0001.txt"), "A,K1\r\n");
  write_slip(QStringLiteral("LS0002.TXT"), "A,K2\r\n");
  write_slip(QStringLiteral("OTHER.TXT"), "A,K2\r\n");
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  FRM_CHK_PT* w = open_frame(tools);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->File_PT->count(), 2);
  EXPECT_EQ(w->File_PT->item(0)->text(), QStringLiteral("ls0001.txt"));
  EXPECT_EQ(w->File_PT->item(1)->text(), QStringLiteral("LS0002.TXT"));
  // Today (15/03/2024) lies before the financial year: the despatch day is its first day.
  EXPECT_EQ(w->DTP_DespDt->date(), QDate(2024, 4, 1));
  EXPECT_EQ(w->DTP_DespDt->minimumDate(), QDate(2024, 4, 1));
  EXPECT_EQ(w->DTP_DespDt->maximumDate(), QDate(2025, 3, 31));
  EXPECT_EQ(focused(), w->File_PT);
  screenshot(QStringLiteral("frm_chk_pt"));

  QTest::keyClick(w->File_PT, Qt::Key_Down);
  c.ui->answer(msgbox::Yes);
  press_enter();
  EXPECT_EQ(c.ui->texts().mid(c.ui->texts().size() - 2),
            (QStringList{QStringLiteral("Crate Barcode K2 still in stock. Mark as Despatched ?"), QStringLiteral("Checked")}));
  const db::Result r = conn().exec(QStringLiteral("SELECT icode || ' ' || COALESCE(refdoc, '-') || ' ' || "
                                                  "COALESCE(refdocdt::text, '-') || ' ' || inout FROM packing ORDER BY icode"));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("K1 - - I"));
  EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("K2 .. 2024-04-01 O"));
  // The slip is only read.
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("PT/LS0002.TXT"))));

  QTest::keyClick(w->BTN_PT_EXIT, Qt::Key_Space);
  settle();
  EXPECT_EQ(tools->findChild<FRM_CHK_PT*>(), nullptr);
  EXPECT_TRUE(tools->tool_button(QStringLiteral("BTN_CHK_PT"))->isEnabled());
}

TEST_F(ChkPtWindow, TellsWhenTheTerminalLeftNoSlip)
{
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  FRM_CHK_PT* w = open_frame(tools);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("No P.T file to Load"));
  EXPECT_EQ(w->File_PT->count(), 0);
  // Enter on the empty list checks nothing.
  w->File_PT->setFocus();
  press_enter();
  EXPECT_EQ(c.ui->texts().size(), 1);
}

} // namespace
