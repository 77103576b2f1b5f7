/*
 * Signs in through the login window against test tables and checks what the main window then
 * offers, opens, logs and refuses. A test first lays down its security rows, and where needed the
 * registered windows, because the sign-in builds the menu's state from them; it then reads the
 * outcome from the main window, the context and the company's tables. The log-out times in
 * system_log follow the fixture's clock, so a test moves the clock before it closes the window or
 * signs out. Two tests run their step under program_thread_faults() and expect an empty list, and
 * one holds an employee's month lock while the user signs in and out.
 */
#include "signin_fixture.h"
#include "support/program_thread_faults.h"

#include "signin/windows/frm_login.h"
#include "signin/main_menu.h"
#include "signin/windows/mdi_start_frm.h"
#include "signin/password_hash.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <string_view>

#include "support/lock_held_elsewhere.h"
#include "support/test_paths.h"

namespace {

// Gives the names in the order of main_menu_items(), so a test can compare the whole list and
// catch an item too many as well as one missing. The state asked for is the item's own: an item
// inside a hidden menu still counts if it is itself visible and enabled. Each name in the table
// must have an action in the window, as the result is used without a check.
QStringList enabled_items(const MDI_START_FRM& main)
{
  QStringList names;
  for (const MenuItemDef& def : main_menu_items())
    if (main.menu_item(def.name)->isVisible() && main.menu_item(def.name)->isEnabled())
      names << def.name;
  return names;
}

// True when the file holds the name, as a program does the routines it calls from a shared library.
bool file_names(const QString& path, const char* name)
{
  QFile file(path);
  // A file that can't be opened or mapped gives the same false as a name not found, so a caller
  // that expects false must first show that the file can be searched.
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const uchar* bytes = file.map(0, file.size());
  if (!bytes)
    return false;
  // The length is given explicitly because a program file is full of zero bytes, at which a plain
  // C string would end. The view points into the mapping, which lasts only as long as the QFile,
  // so it must not leave this function. A longer name that contains the one searched for also
  // counts as found.
  const std::string_view content(reinterpret_cast<const char*>(bytes), static_cast<size_t>(file.size()));
  return content.find(name) != std::string_view::npos;
}

} // namespace

TEST_F(MainWindowAfterSignIn, UserWithOneRightSeesExactlyThatItem)
{
  // An item whose window is not registered stays disabled whatever the rights say, so all windows
  // are registered first; then the rights alone decide the result.
  register_all_windows();
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("pw")));
  EXPECT_EQ(enabled_items(*login().main_window()), QStringList{QStringLiteral("MENU_LEAVE_MASTER")});
}

TEST_F(MainWindowAfterSignIn, UseFlagOffDisablesTheItem)
{
  register_all_windows();
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master"), QStringLiteral("Salary Slab")});
  // The row for the right stays in the table and only its flag is emptied, which shows that having
  // the row is not enough to enable the item.
  company_sql(QStringLiteral("UPDATE security SET ouse = NULL WHERE menuoption = 'Salary Slab'"));
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("pw")));
  EXPECT_EQ(enabled_items(*login().main_window()), QStringList{QStringLiteral("MENU_LEAVE_MASTER")});
}

TEST_F(MainWindowAfterSignIn, SupervisorHasEveryRightAndTheDesignStates)
{
  register_all_windows();
  // The only row names a single right, and with its use flag at 0, yet the items are expected as
  // designed: the supervisor's rights do not come from the rows. The password is stored as "boss"
  // and typed as "BOSS", so capitals make no difference.
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', $1, 'Account_Status', 0, $2, 15)"),
              {Value(QStringLiteral("boss")), Value(t.clock->today())});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("BOSS")));
  MDI_START_FRM& main = *login().main_window();
  for (const MenuItemDef& def : main_menu_items()) {
    QAction* action = main.menu_item(def.name);
    // Visibility is checked for each item, but the enabled state only for visible ones, as the
    // design state of a hidden item is not what this test settles.
    EXPECT_EQ(action->isVisible(), !def.hidden) << def.name.toStdString();
    if (action->isVisible()) {
      EXPECT_EQ(action->isEnabled(), !def.disabled) << def.name.toStdString();
    }
  }
  EXPECT_FALSE(main.menu(QStringLiteral("PERSONNEL_MANAGEMENT_MENU"))->menuAction()->isVisible());
}

TEST_F(MainWindowAfterSignIn, PasswordKeptInTheClearIsHashedAtSignIn)
{
  // The password is repeated on each of the user's rows, so the test lays down two and expects
  // both to be hashed; changing only the row that was read at sign-in would leave the other in the
  // clear. Stored "Boss", typed "boss" and checked as "BOSS" all have to match.
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', 'Boss', 'Account_Status', 1, $1, 15), "
                             "(1, 'SUPERVISOR', 'Boss', 'Leave Master', 1, $1, 15)"),
              {Value(t.clock->today())});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  const db::Result rows = company_sql(QStringLiteral("SELECT password FROM security"));
  ASSERT_EQ(rows.rows(), 2);
  for (int r = 0; r < rows.rows(); ++r) {
    EXPECT_TRUE(is_password_hash(rows.text(r, 0)));
    EXPECT_TRUE(password_matches(rows.text(r, 0), QStringLiteral("BOSS")));
  }
}

TEST_F(MainWindowAfterSignIn, ItemsOfUnregisteredWindowsStayDisabled)
{
  // A plain widget is enough, because the test only looks at the state of the items and does not
  // open the window.
  registry.add(QStringLiteral("FRM_LEAVE_MASTER"), [](AppContext&) { return new QWidget; });
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', 'boss', 'Account_Status', 1, $1, 15)"),
              {Value(t.clock->today())});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  const QStringList enabled = enabled_items(*login().main_window());
  EXPECT_TRUE(enabled.contains(QStringLiteral("MENU_LEAVE_MASTER")));
  EXPECT_FALSE(enabled.contains(QStringLiteral("MENU_EMPLOYEE_MASTER")));
  EXPECT_TRUE(enabled.contains(QStringLiteral("MENU_CHANGE_PASSWORD"))) << "the sign-in's own window";
  EXPECT_FALSE(enabled.contains(QStringLiteral("MENU_PF_ANNEXURES"))) << "its window is not registered here";
  EXPECT_TRUE(enabled.contains(QStringLiteral("MENU_SIGN_OUT")));
}

TEST_F(MainWindowAfterSignIn, MenuOpensAWindowOnceAndHoldsItsItems)
{
  register_all_windows();
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', 'boss', 'Account_Status', 1, $1, 15)"),
              {Value(t.clock->today())});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  MDI_START_FRM& main = *login().main_window();

  // Two menu items share the window FRM_EMPLOYEE_MASTER, and the title tells which one opened it.
  // While it is open as the casual workers' master, the employee item is disabled so the same
  // window can't be asked for in its other role; the item that opened it stays enabled, and
  // choosing it again adds no second window.
  main.menu_item(QStringLiteral("MENU_CASUAL_WORKER_MASTER"))->trigger();
  QWidget* master = main.open_window(QStringLiteral("FRM_EMPLOYEE_MASTER"));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->windowTitle(), QStringLiteral("Casual Employee Master"));
  EXPECT_FALSE(main.menu_item(QStringLiteral("MENU_EMPLOYEE_MASTER"))->isEnabled());
  EXPECT_TRUE(main.menu_item(QStringLiteral("MENU_CASUAL_WORKER_MASTER"))->isEnabled());
  main.menu_item(QStringLiteral("MENU_CASUAL_WORKER_MASTER"))->trigger();
  EXPECT_EQ(main.mdi_area()->subWindowList().size(), 1) << "one window of a kind";

  main.menu_item(QStringLiteral("MENU_MAINTAINANCE"))->trigger();
  EXPECT_TRUE(main.menu_item(QStringLiteral("MENU_MAINTAINANCE"))->isEnabled()) << "maintenance leaves its item alone";

  // The window is deleted outright, not closed, so the main window must notice the destruction
  // itself: it has to enable the other item again and forget the pointer, or open_window() would
  // return a window that no longer exists.
  delete master;
  EXPECT_TRUE(main.menu_item(QStringLiteral("MENU_EMPLOYEE_MASTER"))->isEnabled());
  EXPECT_EQ(main.open_window(QStringLiteral("FRM_EMPLOYEE_MASTER")), nullptr);
}

TEST_F(MainWindowAfterSignIn, CountryVariantAboveEightThousand)
{
  // The company's number is changed in the list and in the company's own tables alike, and the
  // security row below carries 8005 too, so that the sign-in still finds rows that belong
  // together.
  list_sql(QStringLiteral("UPDATE brimvaletta SET company = 8005 WHERE company = 1"));
  company_sql(QStringLiteral("UPDATE brimvaletta SET company = 8005"));
  company_sql(QStringLiteral("UPDATE financial_year SET company = 8005"));
  company_sql(QStringLiteral("UPDATE bottle_control SET company = 8005"));
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (8005, 'SUPERVISOR', 'boss', 'Account_Status', 1, $1, 15)"),
              {Value(t.clock->today())});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  MDI_START_FRM& main = *login().main_window();
  // A menu has no visibility of its own in the menu bar; it is shown, hidden and captioned through
  // its menuAction(), while single items are asked directly.
  EXPECT_FALSE(main.menu(QStringLiteral("ESIREP_MENU"))->menuAction()->isVisible());
  EXPECT_FALSE(main.menu_item(QStringLiteral("MENU_FORM3A"))->isVisible());
  EXPECT_FALSE(main.menu_item(QStringLiteral("MENU_FORM6A"))->isVisible());
  EXPECT_EQ(main.menu(QStringLiteral("PF_MENU"))->menuAction()->text(), QStringLiteral("NAPSA"));
  EXPECT_EQ(main.menu_item(QStringLiteral("MENU_INCOME_TAX"))->text(), QStringLiteral("Payee"));
}

TEST_F(MainWindowAfterSignIn, ClosingTheMainWindowLogsOutAndSignsInAnew)
{
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', 'boss', 'Account_Status', 1, $1, 15)"),
              {Value(t.clock->today())});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  // Kept before the window is closed, because closing it replaces the stamp in the context. The
  // same stamp is the log-in time of the row in system_log, whose log-out time stays null until
  // the user leaves.
  const QString first_stamp = ctx().mLITM;
  db::Result log = company_sql(QStringLiteral("SELECT li, lo, smodule FROM system_log ORDER BY rowpos"));
  ASSERT_EQ(log.rows(), 1);
  EXPECT_EQ(log.text(0, 0), first_stamp);
  EXPECT_TRUE(log.is_null(0, 1));

  // The clock is moved first, since closing writes the log-out time at once: 17:45:10 on 15 March
  // is stored as the text "15/03/2024 17:45:10".
  t.clock->set(QDateTime(QDate(2024, 3, 15), QTime(17, 45, 10)));
  login().main_window()->close();
  log = company_sql(QStringLiteral("SELECT li, lo FROM system_log ORDER BY rowpos"));
  EXPECT_EQ(log.text(0, 1), QStringLiteral("15/03/2024 17:45:10"));

  // Closing the window ends the session but not the program: the login window is back, its company
  // list holds two entries and not four after the second loading, and OK stays disabled until a
  // new sign-in is under way.
  EXPECT_TRUE(login().isVisible());
  EXPECT_FALSE(login().ended());
  EXPECT_EQ(login().LST_COMPANY->count(), 2) << "the company list is loaded again";
  EXPECT_NE(ctx().mLITM, first_stamp);
  EXPECT_FALSE(login().BTN_OK->isEnabled());

  // A second sign-in keeps its panel even when the first window goes only afterwards.
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  // Carries out the deletions put off with deleteLater(), so a first window still waiting to go is
  // destroyed only now, after the second sign-in. Its end must not clear the callback the second
  // window has set; the call below proves that it is there and reaches the second window's panel.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(static_cast<bool>(ctx().on_pic_login_visibility));
  ctx().on_pic_login_visibility(false);
  EXPECT_TRUE(login().main_window()->PIC_LOGIN->isHidden());
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM system_log")).value(0, 0).toInt(), 2)
    << "each sign-in has its own row";
}

// The sign-in as the user goes through it (the company clicked, the name and password typed) writes
// nothing on the program's thread: the company's table copied from the list, its settings and the
// password stored anew in the hashed form are written by tools of their own.
TEST_F(MainWindowAfterSignIn, TheSignInsWritesGoThroughToolsOfTheirOwn)
{
  // With the company's table gone, the sign-in has to copy it from the list, which is one of the
  // writes to be watched; the three rows counted below show that the copy was made.
  company_sql(QStringLiteral("DROP TABLE brimvaletta"));
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', 'boss', 'Account_Status', 1, $1, 15)"),
              {Value(t.clock->today())});
  // The ASSERT in the lambda leaves only the lambda, so after a failed sign-in the checks below
  // still run and report as well.
  const QStringList faults = program_thread_faults([&] {
    ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  });
  EXPECT_EQ(faults, QStringList());
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM brimvaletta")).value(0, 0).toInt(), 3);
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM pay_setup")).value(0, 0).toInt(), 1);
  const QString stored = company_sql(QStringLiteral("SELECT password FROM security")).text(0, 0);
  EXPECT_TRUE(is_password_hash(stored)) << "stored anew, hashed";
  EXPECT_TRUE(password_matches(stored, QStringLiteral("boss")));
}

// The main window closed by the user (an event the program's thread delivers) leaves its sign-out to
// the program's log writer: the program's thread sends none of its statements.
TEST_F(MainWindowAfterSignIn, ClosingTheMainWindowLeavesTheSignOutToTheLogWriter)
{
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', 'boss', 'Account_Status', 1, $1, 15)"),
              {Value(t.clock->today())});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  t.clock->set(QDateTime(QDate(2024, 3, 15), QTime(17, 45, 10)));
  const QStringList faults = program_thread_faults([&] {
    // The close is queued, not called, so that it runs while an event is being delivered, as it
    // does for a user. sendPostedEvents() delivers it before the lambda returns, while the thread
    // is still being watched.
    QMetaObject::invokeMethod(login().main_window(), &QWidget::close, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents();
  });
  EXPECT_EQ(faults, QStringList());
  const db::Result log = company_sql(QStringLiteral("SELECT lo FROM system_log ORDER BY rowpos"));
  ASSERT_EQ(log.rows(), 1);
  EXPECT_EQ(log.text(0, 0), QStringLiteral("15/03/2024 17:45:10"));
}

TEST_F(MainWindowAfterSignIn, SignOutEndsTheProgramWithTheLogOutTime)
{
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', 'boss', 'Account_Status', 1, $1, 15)"),
              {Value(t.clock->today())});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  const QString stamp = ctx().mLITM;
  // The spy must exist before the item is triggered, as it counts only signals sent after it was
  // made. The count is read straight after trigger(), with no event loop in between, so here the
  // program ends within the call.
  QSignalSpy ended(&login(), &FRM_LOGIN::program_ended);
  t.clock->set(QDateTime(QDate(2024, 3, 15), QTime(18, 2, 5)));
  login().main_window()->menu_item(QStringLiteral("MENU_SIGN_OUT"))->trigger();
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(t.ui->texts(), QStringList()) << "the supervisor is no employee and is not sent to a supervisor";
  const db::Result log = company_sql(QStringLiteral("SELECT li, lo FROM system_log ORDER BY rowpos"));
  ASSERT_EQ(log.rows(), 1);
  EXPECT_EQ(log.text(0, 0), stamp);
  EXPECT_EQ(log.text(0, 1), QStringLiteral("15/03/2024 18:02:05"));
}

// An employee signs in, and later out, while another workstation works out the employee's month:
// each time waits for the month without freezing the program (the times are written under the
// month's lock, which the month's preparation holds while it counts the days), and is written once
// the month is done.
TEST_F(MainWindowAfterSignIn, AnEmployeesSignInAndSignOutWaitForTheMonthWorkedOutElsewhere)
{
  company_sql(QStringLiteral("UPDATE brimvaletta SET pay_control = '*', leave_detail = 1"));
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Sign Out")}, QStringLiteral("E7"));
  // The date comes from the database and not from the fixture's clock, because the row for the day
  // is looked up under the database's date. The lock belongs to the whole month and is keyed by
  // its first day: for any day in March it is 1 March.
  const QDate today = company_sql(QStringLiteral("SELECT current_date")).value(0, 0).toDate();
  const db::LockKey month = db::employee_month_lock(1, QStringLiteral("E7"), QDate(today.year(), today.month(), 1));
  // In SQL, joining a null to a text gives null, so each time is turned into an empty text first.
  // A day with an arrival and no departure then reads like "09:30/", and one with both like
  // "09:30/17:45".
  const auto day_times = [&] {
    return company_sql(QStringLiteral("SELECT COALESCE(intime, '') || '/' || COALESCE(outtime, '') FROM employee_leave "
                                      "WHERE company = 1 AND ecode = 'E7' AND mth = $1"),
                       {Value(today)})
      .text(0, 0);
  };
  {
    const LockHeldElsewhere month_run(company_db, month);
    // The answer is laid ready before the sign-in, which would otherwise meet the question with no
    // reply waiting.
    t.ui->answer(msgbox::Yes);
    ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("pw")));
    EXPECT_TRUE(month_run.waited_for()) << "the program did not answer while the sign-in waited";
  }
  // Nothing may follow the slash yet: the sign-in writes the arrival and must leave the departure
  // empty.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d/$")).match(day_times()).hasMatch())
    << day_times().toStdString();
  {
    const LockHeldElsewhere month_run(company_db, month);
    t.ui->answer(msgbox::Yes);
    QSignalSpy ended(&login(), &FRM_LOGIN::program_ended);
    // Chosen from the menu, as the user does: the program is delivering the choice.
    QAction* sign_out = login().main_window()->menu_item(QStringLiteral("MENU_SIGN_OUT"));
    // Triggering a disabled action does nothing, so without this check a missing right would show
    // only after the full minute's wait below.
    ASSERT_TRUE(sign_out->isEnabled());
    // The zero timer fires only once the event loop runs, which happens inside ended.wait(). The
    // wait returns as soon as the signal comes; the 60 seconds are just the upper limit.
    QTimer::singleShot(0, sign_out, &QAction::trigger);
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_TRUE(month_run.waited_for()) << "the program did not answer while the sign-out waited";
  }
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d/\\d\\d:\\d\\d$")).match(day_times()).hasMatch())
    << day_times().toStdString();
}

TEST_F(MainWindowAfterSignIn, SalaryMonthOutsideTheYearIsRefused)
{
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', 'boss', 'Account_Status', 1, $1, 15)"),
              {Value(t.clock->today())});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  MDI_START_FRM& main = *login().main_window();
  // 1 April 2024 is one day past the end of the year 2023-24, so it tests the upper edge. The
  // refusal must leave the working date at 15 March, and only the accepted 1 February may replace
  // it.
  main.DTP_SalDate->setDate(QDate(2024, 4, 1));
  EXPECT_FALSE(main.on_DTP_SalDate_validate());
  EXPECT_EQ(t.ui->texts().last(), QStringLiteral("Date Should be Between 01-Apr-2023 AND 31-Mar-2024"));
  EXPECT_EQ(ctx().DTP_WRKDT, QDate(2024, 3, 15));
  main.DTP_SalDate->setDate(QDate(2024, 2, 1));
  EXPECT_TRUE(main.on_DTP_SalDate_validate());
  EXPECT_EQ(ctx().DTP_WRKDT, QDate(2024, 2, 1));
}

TEST_F(MainWindowAfterSignIn, ScreenshotsOfTheSignInAndMainWindows)
{
  company_sql(QStringLiteral("INSERT INTO security (company, username, password, menuoption, ouse, lpd, nxt_chg) "
                             "VALUES (1, 'SUPERVISOR', 'boss', 'Account_Status', 1, $1, 15)"),
              {Value(t.clock->today())});
  FRM_LOGIN& w = login();
  // The handler is called directly, so the picture shows the login window as it stands after the
  // user has left the company list.
  w.on_LST_COMPANY_lostFocus();
  w.show();
  const QString folder = build_path();
  EXPECT_TRUE(w.grab().save(QDir(folder).filePath(QStringLiteral("signin_FRM_LOGIN.png"))));
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("boss")));
  MDI_START_FRM* main = w.main_window();
  // The window is brought out of any maximised state before it is resized, so the picture has the
  // same 1280 by 800 each time. Only the saving is checked, not what the picture shows.
  main->showNormal();
  main->resize(1280, 800);
  EXPECT_TRUE(main->grab().save(QDir(folder).filePath(QStringLiteral("signin_MDI_START_FRM.png"))));
}

TEST_F(MainWindowAfterSignIn, TheDesktopsLockKeysAreNeverSwitched)
{
  register_all_windows();
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  // Typed in small letters, as with Caps Lock off: the sign-in takes name and password in capitals.
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("clerk"), QStringLiteral("pw")));
  EXPECT_EQ(ctx().DCMB_USERNAME, QStringLiteral("CLERK"));

  // Caps Lock and Num Lock belong to every program of the session: the program calls none of the
  // X routines that lock, latch or press keys.
  const QString program = build_path(QStringLiteral("src/app/brimvaletta"));
  // Without the program file, file_names() would return false for every routine and the checks at
  // the end would pass without having looked at anything.
  ASSERT_TRUE(QFile::exists(program)) << "the program is built with the tests";
  // A name that has to be there is searched for first: finding it shows that the file can be read
  // and that called routines do appear by name, and only then does a name not found mean
  // something.
  ASSERT_TRUE(file_names(program, "PQresultStatus")) << "the routines it calls from shared libraries are named in it";
  for (const char* routine : {"XkbLockModifiers", "XkbLatchModifiers", "XkbLockGroup", "XTestFakeKeyEvent"})
    EXPECT_FALSE(file_names(program, routine)) << routine;
}
