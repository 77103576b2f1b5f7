// The loading-slip check, opened from the maintenance window and used from the keyboard.
#include "bottling/windows/frm_chk_pt.h"

#include "schema/windows/frm_maintainance.h"
#include "support/lock_held_elsewhere.h"
#include "support/windows/main_window_test.h"
#include "window_captions.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringEncoder>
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

TEST_F(ChkPtWindow, ChecksTheSlipChosenAndListsWhatItFound)
{
  conn().exec(QStringLiteral("INSERT INTO packing (company, icode, inout) VALUES (1, 'K1', 'I'), (1, 'K2', 'I')"));
  write_slip(QStringLiteral("ls0001.txt"), "A,K1\r\n");
  write_slip(QStringLiteral("LS0002.TXT"), "A,K2\r\nB,K9\r\n");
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
  const std::pair<QWidget*, const char*> captions[] = {
    {w->File_PT, "Loading Slips"}, {w->DTP_DespDt, "Despatch Date"}, {w->LST_PT_FOUND, "Found"}};
  for (const auto& [box, caption] : captions)
    EXPECT_EQ(caption_of(w, box), QString::fromLatin1(caption)) << box->objectName().toStdString();
  // The list with the focus keeps its colours: its current line shows where the user is.
  EXPECT_EQ(w->File_PT->palette().color(QPalette::Base), w->LST_PT_FOUND->palette().color(QPalette::Base));
  screenshot(QStringLiteral("frm_chk_pt"));

  QTest::keyClick(w->File_PT, Qt::Key_Down);
  c.ui->answer(msgbox::Yes);
  press_enter();
  const QString report = home.filePath(QStringLiteral("REPORTS/SUPERVISOR/PTCheck.TXT"));
  EXPECT_EQ(c.ui->texts().mid(c.ui->texts().size() - 3),
            (QStringList{QStringLiteral("Crate Barcode K2 still in stock. Mark as Despatched ?"),
                         QStringLiteral("Invalid Crate Barcode K9."),
                         QStringLiteral("Checked\n2 crates: 1 marked as despatched, 0 recovered in stock, 1 not in the "
                                        "crate table, 0 changed meanwhile, 0 in use on another workstation; 0 lines "
                                        "passed over.\nEvery line is listed in %1.")
                           .arg(report)}));
  EXPECT_EQ(w->LBL_PT_FOUND->text(), QStringLiteral("Found in LS0002.TXT"));
  QStringList found;
  for (int i = 0; i < w->LST_PT_FOUND->count(); ++i)
    found << w->LST_PT_FOUND->item(i)->text();
  EXPECT_EQ(found, (QStringList{QStringLiteral("Line 1: K2 marked as despatched on 01/04/2024"),
                                QStringLiteral("Line 2: K9 not in the crate table")}));
  EXPECT_EQ(w->LBL_PT_REPORT->text(), QStringLiteral("Listed in %1").arg(report));
  screenshot(QStringLiteral("frm_chk_pt_checked"));
  const db::Result r = conn().exec(QStringLiteral("SELECT icode || ' ' || COALESCE(refdoc, '-') || ' ' || "
                                                  "COALESCE(refdocdt::text, '-') || ' ' || inout FROM packing ORDER BY icode"));
  EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("K1 - - I"));
  EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("K2 .. 2024-04-01 O"));
  // The slip is only read.
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("PT/LS0002.TXT"))));

  // The Check button checks the slip chosen; a crate despatched before raises no question.
  QTest::keyClick(w->File_PT, Qt::Key_Up);
  w->BTN_PT_CHECK->setFocus();
  c.ui->answer(msgbox::No);
  QTest::keyClick(w->BTN_PT_CHECK, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().at(c.ui->texts().size() - 2), QStringLiteral("Crate Barcode K1 still in stock. Mark as Despatched ?"));
  EXPECT_EQ(w->LBL_PT_FOUND->text(), QStringLiteral("Found in ls0001.txt"));
  ASSERT_EQ(w->LST_PT_FOUND->count(), 1);
  EXPECT_EQ(w->LST_PT_FOUND->item(0)->text(), QStringLiteral("Line 1: K1 left in stock"));

  QTest::keyClick(w->BTN_PT_EXIT, Qt::Key_Space);
  settle();
  EXPECT_EQ(tools->findChild<FRM_CHK_PT*>(), nullptr);
  EXPECT_TRUE(tools->tool_button(QStringLiteral("BTN_CHK_PT"))->isEnabled());
}

// Another workstation holds a crate as the user's answer about it is saved: the answer waits on a
// connection of its own while the windows stay alive, and once the lock wait has passed the crate is
// left as it is and told as in use on another workstation, not as changed meanwhile; the slip's
// other crates are checked and saved. A slip with a NUL byte, and one in UTF-16 without a
// byte-order mark, are checked to their end.
TEST_F(ChkPtWindow, AnswersWaitOffTheWindowsAndHeldCratesAreToldAsHeld)
{
  conn().exec(QStringLiteral("INSERT INTO packing (company, icode, inout) VALUES (1, 'K1', 'I'), (1, 'K2', 'I')"));
  write_slip(QStringLiteral("LS0001.TXT"), QByteArray("A,K1\r\nB,K") + '\0' + "9\r\nC,K2\r\n");
  c.shorten_lock_wait(QStringLiteral("1s"));
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  FRM_CHK_PT* w = open_frame(tools);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(focused(), w->File_PT);
  {
    LockHeldElsewhere crate(c.database, QStringLiteral("SELECT 1 FROM packing WHERE icode = 'K1' FOR UPDATE NOWAIT"),
                            {}, LockHeldElsewhere::Holds::PastTheWait);
    crate.while_waited = [this] { screenshot_as_painted(QStringLiteral("frm_chk_pt_waiting")); };
    // Yes to both questions; each message closed.
    for (int answer : {msgbox::Yes, msgbox::Ok, msgbox::Yes, msgbox::Ok})
      c.ui->answer(answer);
    press_enter();
    EXPECT_TRUE(crate.waited_for()) << "the windows did not answer while the answer waited";
  }
  EXPECT_TRUE(c.ui->script_used_up());
  EXPECT_TRUE(c.ui->waits.contains(QStringLiteral("[busy] Marking the crate K1 as despatched")))
    << c.ui->waits.join(u'|').toStdString();
  const QString report = home.filePath(QStringLiteral("REPORTS/SUPERVISOR/PTCheck.TXT"));
  EXPECT_EQ(c.ui->texts().mid(c.ui->texts().size() - 4),
            (QStringList{QStringLiteral("Crate Barcode K1 still in stock. Mark as Despatched ?"),
                         QStringLiteral("Crate Barcode K1 in use on another workstation past the wait: left as it is."),
                         QStringLiteral("Crate Barcode K2 still in stock. Mark as Despatched ?"),
                         QStringLiteral("Checked\n2 crates: 1 marked as despatched, 0 recovered in stock, 0 not in the "
                                        "crate table, 0 changed meanwhile, 1 in use on another workstation; 1 lines "
                                        "passed over.\nEvery line is listed in %1.")
                           .arg(report)}));
  QStringList found;
  for (int i = 0; i < w->LST_PT_FOUND->count(); ++i)
    found << w->LST_PT_FOUND->item(i)->text();
  EXPECT_EQ(found, (QStringList{QStringLiteral("Line 1: K1 in use on another workstation past the wait: left as it is"),
                                QStringLiteral("Line 2: not a crate barcode (it holds the control character of code 0): "
                                               "passed over"),
                                QStringLiteral("Line 3: K2 marked as despatched on 01/04/2024")}));
  screenshot(QStringLiteral("frm_chk_pt_held"));
  const auto crates = [this] {
    return conn()
      .exec(QStringLiteral("SELECT string_agg(icode || ' ' || COALESCE(refdoc, '-'), ', ' ORDER BY icode) FROM packing"))
      .text(0, 0);
  };
  EXPECT_EQ(crates(), QStringLiteral("K1 -, K2 .."));

  // The same slip again, in UTF-16 without a mark: the crate still in stock is asked about.
  conn().exec(QStringLiteral("UPDATE packing SET refdoc = NULL, inout = 'I'"));
  write_slip(QStringLiteral("LS0001.TXT"), QStringEncoder(QStringConverter::Utf16LE).encode(u"A,K1\r\nC,K2\r\n"_qs));
  for (int answer : {msgbox::Yes, msgbox::No, msgbox::Ok})
    c.ui->answer(answer);
  ASSERT_EQ(focused(), w->File_PT);
  press_enter();
  EXPECT_TRUE(c.ui->script_used_up());
  EXPECT_EQ(crates(), QStringLiteral("K1 .., K2 -"));
}

TEST_F(ChkPtWindow, TellsWhenTheTerminalLeftNoSlip)
{
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  FRM_CHK_PT* w = open_frame(tools);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("No P.T file to Load"));
  EXPECT_EQ(w->File_PT->count(), 0);
  EXPECT_FALSE(w->BTN_PT_CHECK->isEnabled());
  EXPECT_EQ(focused(), w->BTN_PT_EXIT);
  // Enter on the empty list checks nothing, and the list stays as it looks without the focus.
  w->File_PT->setFocus();
  settle();
  EXPECT_EQ(w->File_PT->palette().color(QPalette::Base), w->LST_PT_FOUND->palette().color(QPalette::Base));
  screenshot(QStringLiteral("frm_chk_pt_no_slip"));
  press_enter();
  EXPECT_EQ(c.ui->texts().size(), 1);
}

} // namespace
