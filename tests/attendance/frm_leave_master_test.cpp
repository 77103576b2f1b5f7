/*
 * Exercises the window that keeps the leave types, where each code also has a column of its own in
 * the salary table. Add opens an entry, Update checks and saves it together with the column, and
 * Delete removes both. The tests follow that path by keyboard and mouse, then look at
 * pay_leave_master and the table's columns to see that the two agree. One test keeps the salary
 * table in use on another connection, and others make entries or choose types that must be
 * refused.
 */
#include "attendance/windows/frm_leave_master.h"

#include "common/windows/recordset_grid.h"
#include "db/catalog.h"
#include "employees/open_end.h"
#include "payroll/salary_columns.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/lock_held_elsewhere.h"
#include "support/result_rows.h"
#include "support/program_thread_faults.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

class LeaveMasterWindow : public MainWindowTest {
protected:
  FRM_LEAVE_MASTER* open_master() { return open<FRM_LEAVE_MASTER>(QStringLiteral("MENU_LEAVE_MASTER")); }
  // Types into the field that has the focus, then Enter.
  static void key_in(const QString& text)
  {
    QTest::keyClicks(focused(), text);
    press_enter();
  }
  // Ordered by sequence, so comparing the whole list also checks the numbers proposed by the
  // window: CL comes before SL only if it got the lower one.
  QStringList codes() { return column_of(conn(), QStringLiteral("SELECT lcode FROM pay_leave_master ORDER BY seq")); }
};

TEST_F(LeaveMasterWindow, OpensFromTheMenuWithinTheMainWindowAndClosesWithItsFrame)
{
  conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description) "
                             "VALUES (1, '20240101', '20781231', 1, 'EL', 'Earned Leave')"));
  FRM_LEAVE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  // 20380 x 10320 twips: wider than the screen once widened by 1366/1024, so as wide as the area.
  const QSize area = main_window().mdi_area()->viewport()->size();
  // Only the width is stretched. At 15 twips a pixel the height is 10320 / 15 = 688, while the
  // width would come to about 1812 and is held to that of the area.
  EXPECT_EQ(frame_of(w)->geometry(), QRect(0, 0, area.width(), 688));
  // The menu item is disabled for as long as the window is open and comes back once it has closed.
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_LEAVE_MASTER"))->isEnabled());
  // The five columns of the list, none of them cut off under its heading.
  EXPECT_EQ(shown_headings(w->DBG_LM),
            (QStringList{QStringLiteral("Effective From"), QStringLiteral("Valid Upto"), QStringLiteral("Sequence"),
                         QStringLiteral("Leave Description"), QStringLiteral("Abriviation")}));
  screenshot(QStringLiteral("frm_leave_master_opened"));

  QTest::mouseClick(w->BTN_Exit, Qt::LeftButton);
  settle();
  EXPECT_EQ(frame_count(), 0);
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_LEAVE_MASTER"))->isEnabled());
}

TEST_F(LeaveMasterWindow, EnterMovesThroughTheFieldsAndNumberFieldsRefuseLetters)
{
  FRM_LEAVE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  EXPECT_TRUE(w->adding());
  EXPECT_EQ(w->DTP_WET->date(), kOpenEndDate);
  EXPECT_EQ(focused(), w->DTP_WEF);
  press_enter();
  EXPECT_EQ(focused(), w->DTP_WET);
  press_enter();
  EXPECT_EQ(focused(), w->TXT_SEQ);
  EXPECT_EQ(w->TXT_SEQ->text(), QStringLiteral("1")) << "proposed";
  // The X is refused and the digits replace the proposed 1, so the field ends as 12 and not 112.
  key_in(QStringLiteral("X12"));
  EXPECT_EQ(w->TXT_SEQ->text(), QStringLiteral("12"));
  EXPECT_EQ(focused(), w->TXT_DESCRIPTION);
  key_in(QStringLiteral("Casual Leave"));
  key_in(QStringLiteral("cl"));
  EXPECT_EQ(focused(), w->CHK_HALF) << "Ask Time is passed over";
  QTest::keyClick(focused(), Qt::Key_Space);
  // Two Enters, because one more field lies between the half day box and Deduct Salary. It is
  // passed without a tick.
  press_enter();
  press_enter();
  EXPECT_EQ(focused(), w->CHK_DED_SAL);
  QTest::keyClick(focused(), Qt::Key_Space);
  press_enter();
  EXPECT_EQ(focused(), w->TXT_Ded_Sal_Days) << "open once Deduct Salary is ticked";
  key_in(QStringLiteral("2a"));
  EXPECT_EQ(w->TXT_Ded_Sal_Days->text(), QStringLiteral("2"));
  EXPECT_EQ(focused(), w->CHK_STATUTORY);
  screenshot(QStringLiteral("frm_leave_master_adding"));

  QTest::mouseClick(w->BTN_Update, Qt::LeftButton);
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'|').toStdString();
  EXPECT_FALSE(w->editing());
  // The row shows what was keyed: cl is stored as CL, and a box passed over without Space is
  // stored as 0.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT seq, lcode, description, half, include_wdo, ded_sal, ded_sal_days "
                                           "FROM pay_leave_master")),
            (Rows{{QStringLiteral("12"), QStringLiteral("CL"), QStringLiteral("Casual Leave"), QStringLiteral("1"),
                   QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}}));
}

TEST_F(LeaveMasterWindow, AddsATypeWithItsColumnAndDeletesIt)
{
  FRM_LEAVE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->BTN_Update->isVisible());
  EXPECT_FALSE(w->FRAM_DATA->isEnabled());
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  EXPECT_TRUE(w->BTN_Update->isVisible());
  EXPECT_FALSE(w->BTN_Add->isVisible());
  // Only the description and the code are filled in; the dates and the sequence stay as Add
  // proposed them, which is enough for a save.
  type(w->TXT_DESCRIPTION, QStringLiteral("Casual Leave"));
  type(w->TXT_LCODE, QStringLiteral("cl"));
  QTest::mouseClick(w->BTN_Update, Qt::LeftButton);
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'|').toStdString();
  EXPECT_FALSE(w->editing());
  ASSERT_EQ(w->DBG_LM->row_count(), 1);
  EXPECT_EQ(w->DBG_LM->value(0, QStringLiteral("Abriviation")).toString(), QStringLiteral("CL"));
  // The code is kept in capitals in the list but names its column in small letters: CL has the
  // column cl.
  EXPECT_TRUE(db::catalog::has_column(conn(), kSalaryTable, QStringLiteral("cl")));

  // The deletion drops the column off the program's thread.
  EXPECT_EQ(program_thread_faults([&] { QTest::mouseClick(w->BTN_Delete, Qt::LeftButton); }), QStringList());
  // No settle comes before these checks, so the deletion must be complete when the click returns,
  // even though another thread does the work.
  EXPECT_EQ(w->DBG_LM->row_count(), 0);
  EXPECT_TRUE(codes().isEmpty());
  EXPECT_FALSE(db::catalog::has_column(conn(), kSalaryTable, QStringLiteral("cl")));
}

// A new code is a new column of the salary rows, which waits for every workstation reading them:
// the save waits on a connection of its own while the windows stay alive. Let go, the type is saved
// with its column; held past the wait, the clerk is told in words that another workstation is using
// the salary tables, nothing is saved and the entry stays for another try.
TEST_F(LeaveMasterWindow, ASaveWaitsForTheSalaryTablesOffTheWindowsAndIsRefusedInWords)
{
  // The refused case has to come last. Its entry stays open and is saved after the loop, and an
  // entry left open earlier would be in the way of the next Add.
  const struct {
    const char* label;
    const char* description;
    const char* code;
    LockHeldElsewhere::Holds holds;
    bool saved;
  } cases[] = {
    {"let go once waited for", "Casual Leave", "CL", LockHeldElsewhere::Holds::UntilWaitedFor, true},
    {"held past the wait", "Sick Leave", "SL", LockHeldElsewhere::Holds::PastTheWait, false},
  };
  c.shorten_lock_wait(QStringLiteral("1s"));
  FRM_LEAVE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    const QString code = QString::fromLatin1(k.code);
    // Add, then from Effective From on: the days, the sequence proposed, the description and the code.
    QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(w), Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(focused(), w->DTP_WEF);
    // Three Enters accept both dates and the proposed sequence unchanged and lead to the
    // description.
    press_enter();
    press_enter();
    press_enter();
    ASSERT_EQ(focused(), w->TXT_DESCRIPTION);
    key_in(QString::fromLatin1(k.description));
    key_in(code.toLower());
    c.ui->prompts.clear();
    {
      // Another workstation reads the salary rows in a transaction it keeps open.
      LockHeldElsewhere reading(c.database, QStringLiteral("SELECT 1 FROM employee_salary LIMIT 1"), {}, k.holds);
      // In PostgreSQL even a plain SELECT keeps its table lock until the transaction ends, and
      // adding a column needs a lock that excludes readers. One open read is therefore enough to
      // make this save wait.
      QTest::keyClick(focused(), Qt::Key_U, Qt::AltModifier); // Update
      EXPECT_TRUE(reading.waited_for()) << "the windows did not answer while the save waited";
    }
    settle();
    // The busy text names the code in capitals although it was typed in small letters, so the code
    // is converted before the wait starts.
    EXPECT_TRUE(c.ui->waits.contains(QStringLiteral("[busy] Saving the leave type %1").arg(code)))
      << c.ui->waits.join(u'|').toStdString();
    // The row and its column must stand or fall together: a refused SL may leave neither a type
    // without a column nor a column without a type.
    EXPECT_EQ(codes().contains(code), k.saved);
    EXPECT_EQ(db::catalog::has_column(conn(), kSalaryTable, code.toLower()), k.saved);
    EXPECT_EQ(w->editing(), !k.saved) << "the entry stays when it was not saved";
    EXPECT_EQ(c.ui->texts(), k.saved ? QStringList() : QStringList{layout_held_message()});
  }
  screenshot(QStringLiteral("frm_leave_master_refused"));
  // The other workstation done, the same entry is saved.
  QTest::keyClick(focused(), Qt::Key_U, Qt::AltModifier);
  // Update is pressed again without retyping anything, so the saved SL proves that the refused
  // entry was kept whole.
  settle();
  EXPECT_EQ(codes(), (QStringList{QStringLiteral("CL"), QStringLiteral("SL")}));
  EXPECT_FALSE(w->editing());
}

TEST_F(LeaveMasterWindow, RefusalsAreShownAndTheEntryStays)
{
  FRM_LEAVE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  type(w->TXT_DESCRIPTION, QStringLiteral("Bad"));
  // The code becomes the name of a database column, so a character such as the semicolon has to be
  // refused before anything is saved.
  type(w->TXT_LCODE, QStringLiteral("A;B"));
  w->CHK_STATUTORY->setChecked(true);
  QTest::mouseClick(w->BTN_Update, Qt::LeftButton);
  // One Update reports both faults, the yearly leave first and then the code, so the clerk need
  // not correct one to learn of the other.
  EXPECT_EQ(c.ui->texts(),
            (QStringList{QStringLiteral("!! Warning !!\nLeave Per Year Can not be ZERO for Statutory Leave"),
                         QStringLiteral("Abriviation may hold only letters, digits and \"_\", beginning with a letter")}));
  EXPECT_TRUE(w->editing());
  EXPECT_TRUE(codes().isEmpty());
}

TEST_F(LeaveMasterWindow, SystemDefinedTypesCannotBeEdited)
{
  conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description, "
                             "system_defined) VALUES (1, '20240101', '20781231', 1, 'WDO', 'Week Off', 1)"));
  FRM_LEAVE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  // No row is clicked first: Edit applies to the only type in the list, and its system_defined
  // mark of 1 stops the entry before the fields open.
  QTest::mouseClick(w->BTN_Edit, Qt::LeftButton);
  EXPECT_FALSE(w->editing());
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("This is a System Defined Parameter, Hence it Cannnot be altered")});
  EXPECT_FALSE(w->FRAM_DATA->isEnabled());
}

} // namespace
