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
#include "support/program_thread_faults.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Fixture that signs SUPERVISOR in through the login window and works on the rights window the
// menu opened. The tests put other users into the security table before opening it, then drive its
// fields by keys and mouse. Two things are shared with the program: t.ui, which holds the answers
// waiting for its questions and the texts it told, and the company's database, which company_sql
// reads directly to check what a save really wrote.
class SecurityWindow : public SignInWorkstation {
protected:
  // SUPERVISOR gets the one right that opens the window. His password counts as changed today,
  // with 15 days to run; without a date in lpd he would be sent to change it first, as CLERK2 is
  // below.
  SecurityWindow()
  {
    register_module_windows(registry);
    company_sql(QStringLiteral("INSERT INTO security (company, username, password, location, menuoption, ouse, lpd, nxt_chg) "
                               "VALUES (1, 'SUPERVISOR', $1, 'Head Office', 'Security Rights', 1, $2, 15)"),
                {Value(hash_password(QStringLiteral("boss"))), Value(t.clock->today())});
  }
  // Gives null when the sign-in fails, or when the window did not open or is of another type, so
  // callers assert on the result before using it.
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
    // Typed and not picked from the list, so that the window's own handling of keys and Enter
    // runs. Without the clearing, the new name would be added to the one already there.
    w->CMB_SE_USER[0]->setFocus();
    w->CMB_SE_USER[0]->clearEditText();
    QTest::keyClicks(w->CMB_SE_USER[0], name);
    press(Qt::Key_Return);
  }
  // The assertion ends only this helper, not the test calling it, which runs on but is marked as
  // failed.
  static void click_cell(FRM_SECURITY* w, const QString& option, int column)
  {
    const int row = w->grid_row_of(option);
    ASSERT_GE(row, 0) << option.toStdString();
    QTableWidgetItem* cell = w->FLX_SE->item(row, column);
    // Scrolling comes first, because visualItemRect gives the cell's place in the viewport as it
    // is scrolled now; the centre of a cell out of view would lie outside the widget clicked.
    w->FLX_SE->scrollToItem(cell);
    QTest::mouseClick(w->FLX_SE->viewport(), Qt::LeftButton, {}, w->FLX_SE->visualItemRect(cell).center());
    QCoreApplication::processEvents();
  }
  // Column 1 is the right to use (ouse) and column 4 the right to delete (odelete). The option
  // must be in the grid, as a row not found has no item to read.
  static QString cell(FRM_SECURITY* w, const QString& option, int column)
  {
    return w->FLX_SE->item(w->grid_row_of(option), column)->text();
  }
  // The names come in the order of main_menu_items(), and an expected list must keep that order.
  // An item hidden or greyed does not count.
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
  // Both answers are queued before Enter is pressed, in the order of the questions, because the
  // questions come up while the key is being handled.
  t.ui->answer(msgbox::Yes);  // Add New User ?
  t.ui->answer(msgbox::No);   // Copy Security from Other user ?
  press(Qt::Key_Return);
  EXPECT_EQ(w->CMB_SE_USER[0]->currentText(), QStringLiteral("CLERK2"));
  // This choice is preset for a new user and not touched again; the save below stores it as
  // usertype G.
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
  // The click runs inside this call, so the rows can be read right after it; an empty list means
  // that no fault was noted.
  EXPECT_EQ(program_thread_faults([&] { click(w->BTN_SE_SAVE); }), QStringList())
    << "the user's rows are written off the program's thread";

  // Grouping by password, location, type and the missing date gives a second row as soon as one
  // right's row differs in any of them. The filter lists only options with a use or delete right,
  // while count(*) takes in the rows without rights, which are stored too. Leave Master was
  // clicked in column 1 alone and reads 1000; Salary Slab in columns 1 and 4 reads 1001.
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
  // The count of 1 catches this option being left out as well as being written twice.
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM security WHERE username = 'CLERK2' AND menuoption = "
                                       "'Supervise Attendance'")).value(0, 0).toInt(), 1);

  // The new user signs in: his first password must be changed first, then he finds his two items.
  login().main_window()->close();
  QCoreApplication::processEvents();
  // The password is right, yet the sign-in does not go through: the empty lpd brings up the
  // password window instead.
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("clerk2"), QStringLiteral("pw1")));
  FRM_LOGIN_PASSWORD* change = login().password_window();
  ASSERT_NE(change, nullptr);
  change->activateWindow();
  // The texts below are typed without naming a field and land where the focus is, so the window
  // has to be active first.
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
  // Kept as stored, for an exact comparison after the save. Hashing the same password again would
  // give another salt and so another text; equality therefore shows that the save left it alone.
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
  // Leave Master is taken in although BETA may not use it, so that a row without rights is
  // compared too. DISTINCT leaves one row only if password and date agree on all of them.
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

TEST_F(SecurityWindow, ASaveKeepsTheUsersEmployeeCodeAndPasswordHistory)
{
  add_user(QStringLiteral("ALPHA"), QStringLiteral("a-secret"), {QStringLiteral("Leave Master")}, QStringLiteral("E7"));
  // The three history values are mere markers and no hashes, since the test asks only whether they
  // come through the save unchanged.
  company_sql(QStringLiteral("UPDATE security SET location = 'Head Office', lp1 = 'h1', lp2 = 'h2', lp3 = 'h3' "
                             "WHERE username = 'ALPHA'"));
  FRM_SECURITY* w = open_as_supervisor();
  ASSERT_NE(w, nullptr);
  choose_user(w, QStringLiteral("ALPHA"));
  click_cell(w, QStringLiteral("Salary Slab"), 1);
  click(w->BTN_SE_SAVE);
  // One right given at the start and one clicked make 2. This shows that the save took place;
  // otherwise the values kept below would prove nothing.
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM security WHERE username = 'ALPHA' AND ouse = 1")).value(0, 0).toInt(), 2)
    << t.ui->texts().join(u'|').toStdString();
  const db::Result kept = company_sql(
    QStringLiteral("SELECT DISTINCT COALESCE(ecode, '<null>') || ' ' || COALESCE(lp1, '') || ' ' || COALESCE(lp2, '') || ' ' || "
                   "COALESCE(lp3, '') FROM security WHERE username = 'ALPHA'"));
  ASSERT_EQ(kept.rows(), 1) << "the same on every row";
  EXPECT_EQ(kept.text(0, 0), QStringLiteral("E7 h1 h2 h3"));
}

TEST_F(SecurityWindow, DeletingAUserTakesAllHisRowsAndHisNameOffTheList)
{
  add_user(QStringLiteral("ALPHA"), QStringLiteral("a-secret"),
           {QStringLiteral("Leave Master"), QStringLiteral("Salary Slab")});
  add_user(QStringLiteral("BETA"), QStringLiteral("b-secret"), {QStringLiteral("Salary Slab")});
  FRM_SECURITY* w = open_as_supervisor();
  ASSERT_NE(w, nullptr);
  choose_user(w, QStringLiteral("ALPHA"));
  // The name must be on the list beforehand, or its absence after the delete would say nothing;
  // findText gives -1 for a name it does not find.
  ASSERT_GE(w->CMB_SE_USER[0]->findText(QStringLiteral("ALPHA")), 0);
  EXPECT_EQ(program_thread_faults([&] { click(w->BTN_SE_DELETE); }), QStringList())
    << "the user's rows are deleted off the program's thread";
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM security WHERE username = 'ALPHA'")).value(0, 0).toInt(),
            0);
  // The delete must stop at the chosen user: BETA holds the same right and keeps his rows.
  EXPECT_GT(company_sql(QStringLiteral("SELECT count(*) FROM security WHERE username = 'BETA'")).value(0, 0).toInt(), 0);
  EXPECT_LT(w->CMB_SE_USER[0]->findText(QStringLiteral("ALPHA")), 0);
}

TEST_F(SecurityWindow, ASaveThatFailsHalfWayLeavesTheUsersRowsAsTheyWere)
{
  add_user(QStringLiteral("ALPHA"), QStringLiteral("a-secret"), {QStringLiteral("Leave Master"), QStringLiteral("Salary Slab")});
  company_sql(QStringLiteral("UPDATE security SET location = 'Head Office' WHERE username = 'ALPHA'"));
  // Puts all of the user's rows into one text in a fixed order, so a changed right, a changed
  // password and a missing or added row each show in a single comparison.
  const QString rows_sql = QStringLiteral(
    "SELECT string_agg(menuoption || ':' || ouse || oadd || omodify || odelete || ':' || password, ',' ORDER BY menuoption) "
    "FROM security WHERE username = 'ALPHA'");
  const QString before = company_sql(rows_sql).text(0, 0);
  // The server fails on one of the rows the save writes, after others were written.
  company_sql(QStringLiteral("CREATE FUNCTION refuse_slab_right() RETURNS trigger LANGUAGE plpgsql AS "
                             "$f$BEGIN RAISE EXCEPTION 'disk full'; END$f$"));
  // The trigger acts on inserts alone and leaves the rows already there in place. It has to be
  // made after add_user, whose own Salary Slab row for ALPHA would otherwise be refused.
  company_sql(QStringLiteral("CREATE TRIGGER refuse_slab_right BEFORE INSERT ON security FOR EACH ROW "
                             "WHEN (NEW.menuoption = 'Salary Slab') EXECUTE FUNCTION refuse_slab_right()"));
  FRM_SECURITY* w = open_as_supervisor();
  ASSERT_NE(w, nullptr);
  choose_user(w, QStringLiteral("ALPHA"));
  // A right and the password are both changed, and both are part of the compared text, so a save
  // that stayed half written would show in either.
  click_cell(w, QStringLiteral("Leave Master"), 1);
  w->TXT_SE_PW->setText(QStringLiteral("changed"));
  click(w->BTN_SE_SAVE);
  EXPECT_TRUE(t.ui->texts().last().startsWith(QStringLiteral("The user's rights were not saved; nothing was changed.")))
    << t.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(company_sql(rows_sql).text(0, 0), before);
}

TEST_F(SecurityWindow, TheRightsExportOfAUserWithAPathInHisNameStaysInTheReportsFolder)
{
  QDir(home.path()).mkpath(QStringLiteral("REPORTS"));
  // Taken as a path, the name would lead out of the folder: from REPORTS, "Security_X/.." is
  // REPORTS again, the next ".." is the home folder, and OUT would land there.
  add_user(QStringLiteral("X/../../OUT"), QStringLiteral("x-secret"), {QStringLiteral("Leave Master")});
  FRM_SECURITY* w = open_as_supervisor();
  ASSERT_NE(w, nullptr);
  choose_user(w, QStringLiteral("X/../../OUT"));
  ASSERT_EQ(cell(w, QStringLiteral("Leave Master"), 1), QStringLiteral("Yes"));
  save_screenshot(login().main_window(), QStringLiteral("frm_security_path_in_name.png"));
  click(w->BTN_EXCEL);
  // The text written is turned into a workbook of the same name, beside it.
  EXPECT_EQ(QDir(home.filePath(QStringLiteral("REPORTS"))).entryList(QDir::Files),
            QStringList{QStringLiteral("Security_X_.._.._OUT.xlsx")})
    << t.ui->texts().join(u'|').toStdString();
}

} // namespace
