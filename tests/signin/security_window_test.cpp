// The users-and-rights window, used by SUPERVISOR from the main menu; the user made there signs in
// and finds exactly the rights he was given.
#include "signin/windows/frm_security.h"

#include "app/module_windows.h"
#include "signin/main_menu.h"
#include "signin/password_hash.h"
#include "signin/windows/frm_login.h"
#include "signin/windows/frm_login_password.h"
#include "signin/windows/mdi_start_frm.h"
#include "signin_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

class SecurityWindow : public SignInWorkstation {
protected:
  SecurityWindow()
  {
    register_module_windows(registry);
    company_sql(QStringLiteral("INSERT INTO security (company, username, password, location, menuoption, ouse, lpd, nxt_chg) "
                               "VALUES (1, 'SUPERVISOR', $1, 'Head Office', 'Security Rights', 1, $2, 15)"),
                {Value(hash_password(QStringLiteral("boss"))), Value(t.clock->today())});
  }
  FRM_SECURITY* open_as_supervisor()
  {
    if (!sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")))
      return nullptr;
    MDI_START_FRM* main = login().main_window();
    main->choose_item(QStringLiteral("MENU_SECURITY_RIGHTS"));
    QCoreApplication::processEvents();
    return qobject_cast<FRM_SECURITY*>(main->open_window(QStringLiteral("FRM_SECURITY")));
  }
  // Types the name into the emptied user list and leaves it with Enter.
  static void choose_user(FRM_SECURITY* w, const QString& name)
  {
    w->CMB_SE_USER[0]->setFocus();
    w->CMB_SE_USER[0]->clearEditText();
    QTest::keyClicks(w->CMB_SE_USER[0], name);
    press(Qt::Key_Return);
  }
  static void click_cell(FRM_SECURITY* w, const QString& option, int column)
  {
    const int row = w->grid_row_of(option);
    ASSERT_GE(row, 0) << option.toStdString();
    QTableWidgetItem* cell = w->FLX_SE->item(row, column);
    w->FLX_SE->scrollToItem(cell);
    QTest::mouseClick(w->FLX_SE->viewport(), Qt::LeftButton, {}, w->FLX_SE->visualItemRect(cell).center());
    QCoreApplication::processEvents();
  }
  static QString cell(FRM_SECURITY* w, const QString& option, int column)
  {
    return w->FLX_SE->item(w->grid_row_of(option), column)->text();
  }
  QStringList enabled_items()
  {
    QStringList names;
    const MDI_START_FRM* main = login().main_window();
    for (const MenuItemDef& def : main_menu_items())
      if (main->menu_item(def.name)->isVisible() && main->menu_item(def.name)->isEnabled())
        names << def.name;
    return names;
  }
};

TEST_F(SecurityWindow, ANewUserWithTwoRightsSignsInToExactlyThoseItems)
{
  FRM_SECURITY* w = open_as_supervisor();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->TXT_SE_PW->text().isEmpty());
  w->CMB_SE_USER[0]->setFocus();
  type(QStringLiteral("clerk2"));
  t.ui->answer(msgbox::Yes);  // Add New User ?
  t.ui->answer(msgbox::No);   // Copy Security from Other user ?
  press(Qt::Key_Return);
  EXPECT_EQ(w->CMB_SE_USER[0]->currentText(), QStringLiteral("CLERK2"));
  EXPECT_TRUE(w->OPT_SE[2]->isChecked());
  EXPECT_EQ(cell(w, QStringLiteral("Leave Master"), 1), QStringLiteral("No"));
  ASSERT_EQ(focused(), w->TXT_SE_PW);
  type(QStringLiteral("pw1"));
  press(Qt::Key_Return);
  ASSERT_EQ(focused(), w->TXT_LOCATION);
  type(QStringLiteral("branch office"));
  press(Qt::Key_Return);
  EXPECT_EQ(w->TXT_LOCATION->text(), QStringLiteral("Branch Office"));
  click_cell(w, QStringLiteral("Leave Master"), 1);
  click_cell(w, QStringLiteral("Salary Slab"), 1);
  click_cell(w, QStringLiteral("Salary Slab"), 4);
  EXPECT_EQ(cell(w, QStringLiteral("Salary Slab"), 4), QStringLiteral("Yes"));
  save_screenshot(login().main_window(), QStringLiteral("frm_security_new_user.png"));
  click(w->BTN_SE_SAVE);

  const db::Result rows = company_sql(QStringLiteral(
    "SELECT password, location, usertype, lpd IS NULL, string_agg(menuoption || ':' || ouse || oadd || omodify || odelete, ',' "
    "ORDER BY menuoption) FILTER (WHERE ouse = 1 OR odelete = 1), count(*) FROM security WHERE username = 'CLERK2' "
    "GROUP BY 1, 2, 3, 4"));
  ASSERT_EQ(rows.rows(), 1) << "one password and location on every row";
  EXPECT_TRUE(is_password_hash(rows.text(0, 0)));
  EXPECT_TRUE(password_matches(rows.text(0, 0), QStringLiteral("PW1")));
  EXPECT_EQ(rows.text(0, 1), QStringLiteral("Branch Office"));
  EXPECT_EQ(rows.text(0, 2), QStringLiteral("G"));
  EXPECT_EQ(rows.text(0, 3), QStringLiteral("t")) << "a user made by hand has never changed his password";
  EXPECT_EQ(rows.text(0, 4), QStringLiteral("Leave Master:1000,Salary Slab:1001"));
  EXPECT_GT(rows.value(0, 5).toInt(), 50);
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM security WHERE username = 'CLERK2' AND menuoption = "
                                       "'Supervise Attendance'")).value(0, 0).toInt(), 1);

  // The new user signs in: his first password must be changed first, then he finds his two items.
  login().main_window()->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("clerk2"), QStringLiteral("pw1")));
  FRM_LOGIN_PASSWORD* change = login().password_window();
  ASSERT_NE(change, nullptr);
  change->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(change));
  click(change->TXT_OLDPWD);
  type(QStringLiteral("pw1"));
  press(Qt::Key_Return);
  type(QStringLiteral("Fresh1"));
  press(Qt::Key_Return);
  type(QStringLiteral("Fresh1"));
  press(Qt::Key_Return);
  click(change->BTN_CHANGE);
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("clerk2"), QStringLiteral("Fresh1")));
  EXPECT_EQ(enabled_items(), (QStringList{QStringLiteral("MENU_LEAVE_MASTER"), QStringLiteral("MENU_SALARY_SLAB")}));
}

TEST_F(SecurityWindow, ChoosingAnotherUserShowsOnlyHisRightsAndKeepsHisPassword)
{
  add_user(QStringLiteral("ALPHA"), QStringLiteral("a-secret"), {QStringLiteral("Leave Master"), QStringLiteral("Salary Slab")});
  add_user(QStringLiteral("BETA"), QStringLiteral("b-secret"), {QStringLiteral("Salary Slab")});
  const QString beta_password = company_sql(QStringLiteral("SELECT password FROM security WHERE username = 'BETA'")).text(0, 0);
  FRM_SECURITY* w = open_as_supervisor();
  ASSERT_NE(w, nullptr);
  choose_user(w, QStringLiteral("ALPHA"));
  EXPECT_EQ(cell(w, QStringLiteral("Leave Master"), 1), QStringLiteral("Yes"));
  EXPECT_TRUE(w->TXT_SE_PW->text().isEmpty()) << "no password is shown";
  choose_user(w, QStringLiteral("BETA"));
  EXPECT_EQ(cell(w, QStringLiteral("Leave Master"), 1), QStringLiteral("No")) << "ALPHA's right must not show for BETA";
  EXPECT_EQ(cell(w, QStringLiteral("Salary Slab"), 1), QStringLiteral("Yes"));
  click(w->BTN_SE_SAVE);
  EXPECT_FALSE(t.ui->texts().join(u'|').contains(QStringLiteral("!! IMPORTANT !!")));
  const db::Result beta = company_sql(QStringLiteral(
    "SELECT DISTINCT password, lpd FROM security WHERE username = 'BETA' AND (ouse = 1 OR menuoption = 'Leave Master')"));
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM security WHERE username = 'BETA' AND ouse = 1")).value(0, 0).toInt(), 1);
  ASSERT_EQ(beta.rows(), 1);
  EXPECT_EQ(beta.text(0, 0), beta_password) << "a save without a new password keeps the stored one";
  EXPECT_EQ(beta.value(0, 1).toDate(), t.clock->today());

  // SUPERVISOR's own password is not set here: the password window asks for the old one.
  choose_user(w, QStringLiteral("SUPERVISOR"));
  EXPECT_FALSE(w->TXT_SE_PW->isEnabled());
  EXPECT_TRUE(w->BTN_CHANGE_PASSWORD->isVisible());
}

} // namespace
