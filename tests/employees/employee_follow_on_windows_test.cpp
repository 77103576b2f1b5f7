// The windows the Employee Master leads a new employee through (salary revision, qualifications,
// family), one employee saved after the other and each window left as a clerk leaves it.
#include "employees/windows/frm_employee_change.h"
#include "employees/windows/frm_employee_family.h"
#include "employees/windows/frm_employee_master.h"
#include "employees/windows/frm_employee_qualification.h"

#include "employees/employee_window_test.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/result_rows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

// How the clerk leaves a follow-on window: its Exit by Alt+X, or Escape.
enum class Leave { AltX, Escape };

struct NewEmployee {
  const char* first;
  const char* last;
  const char* code;
  const char* relative; // the family member entered for the employee
  Leave leave;
};

class EmployeeFollowOnWindows : public EmployeeWindowTest {
protected:
  EmployeeFollowOnWindows()
  {
    add_head(QStringLiteral("A"), QStringLiteral("BASIC"), 1);
    conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('Q', 1, 'B.COM'), "
                               "('T', 1, 'PUNE'), ('G', 1, 'G1'), ('D', 1, 'ACCOUNTS'), ('I', 1, 'CLERK')"));
  }

  // The keys go where the desktop sends them: to the field with the focus, else the main window.
  void alt(Qt::Key letter)
  {
    QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(&main_window()), letter, Qt::AltModifier);
    settle();
  }
  void leave(Leave how)
  {
    if (how == Leave::AltX)
      alt(Qt::Key_X);
    else {
      QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(&main_window()), Qt::Key_Escape);
      settle();
    }
    // The window is deleted, then the master goes on to the next one.
    settle();
  }

  // The open window of that name, checked to be in front with the keyboard and to show the employee,
  // also after the desktop gave the activation back to the master, the window that had it before
  // the question was asked.
  template <typename Window>
  Window* in_front(FRM_EMPLOYEE_MASTER* master, const char* name, const NewEmployee& e)
  {
    frame_of(master)->mdiArea()->setActiveSubWindow(frame_of(master));
    settle();
    auto* w = qobject_cast<Window*>(main_window().open_window(QString::fromLatin1(name)));
    EXPECT_NE(w, nullptr) << name << " for " << e.code;
    if (!w)
      return nullptr;
    QMdiSubWindow* frame = frame_of(w);
    if (frame->mdiArea()->activeSubWindow() != frame || !focused() || !w->isAncestorOf(focused())) {
      ADD_FAILURE() << name << " for " << e.code << " is not in front with the keyboard";
      return nullptr;
    }
    EXPECT_EQ(w->txt_Ecode->text(), QString::fromLatin1(e.code)) << name;
    EXPECT_TRUE(w->employee() && w->employee()->ecode == QString::fromLatin1(e.code)) << name;
    return w;
  }

  // The master after the follow-on windows closed: in front, enabled and browsing.
  void expect_master_usable(FRM_EMPLOYEE_MASTER* master, const NewEmployee& e)
  {
    EXPECT_TRUE(master->isEnabled()) << "after " << e.code;
    EXPECT_EQ(frame_of(master)->mdiArea()->activeSubWindow(), frame_of(master)) << "after " << e.code;
    for (QPushButton* b : {master->BTN_Add, master->BTN_EXIT})
      EXPECT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString() << " after " << e.code;
    EXPECT_TRUE(focused() && master->isAncestorOf(focused())) << "after " << e.code;
  }

  // Adds the employee in the master by keyboard and follows every window it leads to.
  void add_and_follow(FRM_EMPLOYEE_MASTER* master, const NewEmployee& e)
  {
    alt(Qt::Key_A);
    ASSERT_TRUE(master->adding()) << e.code;
    type(master->box(QStringLiteral("TXT_Fname")), QString::fromLatin1(e.first));
    type(master->box(QStringLiteral("TXT_Lname")), QString::fromLatin1(e.last));
    c.ui->answer(msgbox::No);  // "Update Employee Picture ?"
    c.ui->answer(msgbox::Yes); // "Add Salary Details?"
    alt(Qt::Key_U);
    ASSERT_EQ(one(
                QStringLiteral("SELECT ecode FROM employee_master WHERE fname = '%1'").arg(QString::fromLatin1(e.first))),
              QString::fromLatin1(e.code));

    auto* revision = in_front<FRM_EMPLOYEE_CHANGE>(master, "FRM_EMPLOYEE_CHANGE", e);
    ASSERT_NE(revision, nullptr);
    alt(Qt::Key_A);
    fill_at("dtp_CHGDATE");
    fill_at("DTP_WET");
    fill_at("CMB_LOCATION", QStringLiteral("PUNE"));
    fill_at("CMB_GRADE", QStringLiteral("G1"));
    fill_at("cmb_DEPARTMENT", QStringLiteral("ACCOUNTS"));
    fill_at("CMB_DESIGNATION", QStringLiteral("CLERK"));
    fill_at("TXT_REMARK");
    fill_at("TXT_0", QStringLiteral("25000"));
    alt(Qt::Key_U);
    c.ui->answer(msgbox::Yes); // "Add Qualification Details?"
    leave(e.leave);
    ASSERT_EQ(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_CHANGE")), nullptr) << e.code;

    auto* qualification = in_front<FRM_EMPLOYEE_QUALIFICATION>(master, "FRM_EMPLOYEE_QUALIFICATION", e);
    ASSERT_NE(qualification, nullptr);
    screenshot(QStringLiteral("employee_follow_on_qualification_%1").arg(QString::fromLatin1(e.code)));
    alt(Qt::Key_A);
    fill_at("CMB_QUAL", QStringLiteral("B.COM"));
    fill_at("DTP_PASSINGDATE");
    fill_at("CMB_INSTITUTION", QStringLiteral("pune university")); // the first institution of the company
    alt(Qt::Key_U);
    c.ui->answer(msgbox::Yes); // "Add Family Details?"
    leave(e.leave);
    ASSERT_EQ(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_QUALIFICATION")), nullptr) << e.code;

    auto* family = in_front<FRM_EMPLOYEE_FAMILY>(master, "FRM_EMPLOYEE_FAMILY", e);
    ASSERT_NE(family, nullptr);
    alt(Qt::Key_A);
    fill_at("TXT_NAME", QString::fromLatin1(e.relative));
    fill_at("DTP_DOB");
    fill_at("CMB_SEX", QStringLiteral("fem"));
    fill_at("CMB_RELATION", QStringLiteral("Wife"));
    alt(Qt::Key_U);
    leave(e.leave);
    ASSERT_EQ(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_FAMILY")), nullptr) << e.code;
    expect_master_usable(master, e);
  }
};

TEST_F(EmployeeFollowOnWindows, BelongToTheEmployeeJustSavedComeToTheFrontAndGiveTheMasterBack)
{
  // A Qualifications window the clerk opened from the menu before the master is still open.
  ASSERT_NE(open<FRM_EMPLOYEE_QUALIFICATION>(QStringLiteral("MENU_QUALIFICATIONS")), nullptr);
  auto* master = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(master, nullptr);
  const NewEmployee employees[] = {{"Asha", "Rao", "QEL1", "Sita Rao", Leave::AltX},
                                   {"Vinod", "Shah", "QEL2", "Gita Shah", Leave::Escape}};
  for (const NewEmployee& e : employees) {
    add_and_follow(master, e);
    if (HasFatalFailure())
      return;
  }
  EXPECT_TRUE(c.ui->script_used_up()) << c.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, basic FROM employee_change ORDER BY ecode")),
            (Rows{{"QEL1", "25000"}, {"QEL2", "25000"}}));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, qualification FROM employee_qualification ORDER BY ecode")),
            (Rows{{"QEL1", "B.COM"}, {"QEL2", "B.COM"}}));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, name FROM employee_family_detail ORDER BY ecode")),
            (Rows{{"QEL1", "Sita Rao"}, {"QEL2", "Gita Shah"}}));
  screenshot(QStringLiteral("employee_follow_on_master_after"));

  // The master's own keys work again: an employee is found, edited, the edit cancelled, and Exit closes.
  type(master->txt_Ecode, QStringLiteral("qel1"));
  press_enter();
  ASSERT_NE(master->shown(), nullptr);
  alt(Qt::Key_E);
  EXPECT_EQ(master->mode(), EntryWindow::Mode::Edit);
  alt(Qt::Key_C);
  EXPECT_EQ(master->mode(), EntryWindow::Mode::View);
  alt(Qt::Key_X);
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_MASTER")), nullptr);
}

} // namespace
