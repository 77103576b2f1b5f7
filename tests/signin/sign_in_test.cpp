/*
 * Drives the sign-in from the company list to the main window with keys and mouse, against two
 * databases: list_sql works on the list of companies, company_sql on the chosen company's own
 * database. Data is arranged first, because the list is read when login() first brings up the
 * window; login_.reset() makes the next login() start a new one. From there control passes through
 * the company choice, the user check and, for an aged password, the password window, which leads
 * back to the sign-in. The tests judge the result by focus, recorded prompts, the shared
 * application context and the rows left in both databases.
 */
#include "signin_fixture.h"

#include "common/program_version.h"
#include "signin/company_list.h"
#include "signin/windows/frm_login.h"
#include "signin/windows/frm_login_password.h"
#include "support/windows/typed_ahead.h"
#include "signin/windows/mdi_start_frm.h"
#include "signin/password_hash.h"
#include "schema/lock_wait.h"
#include "support/poll_until.h"
#include "support/result_rows.h"
#include "support/strict_program_thread.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// Gives the texts in the order shown, so comparing with an expected list checks the sorting as
// well as the choice of companies.
QStringList listed(const FRM_LOGIN& w)
{
  QStringList names;
  for (int i = 0; i < w.LST_COMPANY->count(); ++i)
    names << w.LST_COMPANY->item(i)->text();
  return names;
}

QStringList users(const FRM_LOGIN& w)
{
  QStringList names;
  for (int i = 0; i < w.DCMB_USERNAME->count(); ++i)
    names << w.DCMB_USERNAME->itemText(i);
  return names;
}

// True only when name, password and OK are all enabled. A false result therefore says that at
// least one of them is disabled, not that all three are.
bool user_fields_enabled(const FRM_LOGIN& w)
{
  return w.DCMB_USERNAME->isEnabled() && w.TXT_PASSWORD->isEnabled() && w.BTN_OK->isEnabled();
}

// The password window shown over the sign-in, active as the user meets it.
FRM_LOGIN_PASSWORD* active(FRM_LOGIN_PASSWORD* window)
{
  // A null window is passed through, and the callers test for it with ASSERT_NE. The wait matters
  // because focus and typed keys go to the active window. EXPECT_TRUE is used since a fatal
  // assertion cannot stand in a function that returns a value.
  if (window) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  }
  return window;
}

const QString kInvalidUser = QStringLiteral("Invalid User Name");

// What the sign-in logs, caught while a SignInLog lives.
QStringList g_signin_log;

// Qt takes a plain function as message handler, which can carry no state of its own, hence the
// list at file level. While it is installed, messages of other categories are dropped and not
// handed to the earlier handler.
void keep_signin_log(QtMsgType, const QMessageLogContext& context, const QString& text)
{
  if (context.category && qstrcmp(context.category, "brim.signin") == 0)
    g_signin_log << text;
}

// Installs the handler for its own lifetime and puts the earlier one back at the end, also when an
// assertion leaves the test early. Copying is forbidden because each copy would restore the
// handler again. The lines live in one shared list, so a second object would empty the first
// one's.
class SignInLog {
public:
  SignInLog() : previous_(qInstallMessageHandler(keep_signin_log)) { g_signin_log.clear(); }
  ~SignInLog() { qInstallMessageHandler(previous_); }
  SignInLog(const SignInLog&) = delete;
  SignInLog& operator=(const SignInLog&) = delete;
  const QStringList& lines() const { return g_signin_log; }

private:
  QtMessageHandler previous_;
};

} // namespace

// The company list.

TEST_F(SignInCompanyList, KeepsThisApplicationsVisibleCompanies)
{
  FRM_LOGIN& w = login();
  EXPECT_EQ(listed(w), (QStringList{"Alpha Payroll", "Delta Payroll"}))
    << "hidden companies and other applications' companies stay out";
  EXPECT_EQ(ctx().APP_NAME, QStringLiteral("PAYROLL"));
  EXPECT_EQ(w.LST_COMPANY->currentRow(), 0);
  EXPECT_EQ(focused(), w.LST_COMPANY);
  EXPECT_FALSE(w.BTN_OK->isEnabled());
  // The stamp is the test clock's time when the list was loaded. The test that closes the forced
  // password window moves the clock by a minute to see this stamp renewed.
  EXPECT_EQ(ctx().mLITM, QStringLiteral("15/03/2024 10:30:00"));
}

TEST_F(SignInCompanyList, GroupListsOneDataSourceHiddenCompaniesIncluded)
{
  FRM_LOGIN& w = login();
  QStringList groups;
  for (int i = 0; i < w.CMB_GROUP->count(); ++i)
    groups << w.CMB_GROUP->itemText(i);
  EXPECT_EQ(groups, (QStringList{"PAY-L", "PAY-O"})) << "only data sources of this application's companies";

  // F12 opens the group box from the work date, so the focus has to be there first.
  click(w.DTP_WRKDT);
  press(Qt::Key_F12);
  EXPECT_EQ(focused(), w.CMB_GROUP);
  type(QStringLiteral("PAY-L"));
  press(Qt::Key_Return);
  // Delta Payroll disappears because it is on another data source, and Beta Payroll, hidden in the
  // ungrouped list, appears. The box is emptied and disabled once it has been used.
  EXPECT_EQ(listed(w), (QStringList{"Alpha Payroll", "Beta Payroll"}));
  EXPECT_TRUE(w.CMB_GROUP->currentText().isEmpty());
  EXPECT_FALSE(w.CMB_GROUP->isEnabled());

  // A reload without a group shows the ungrouped list again.
  w.LOAD_COMPANY_LIST();
  EXPECT_EQ(listed(w), (QStringList{"Alpha Payroll", "Delta Payroll"}));
}

TEST_F(SignInCompanyList, GroupBoxRefusesAnUnlistedGroup)
{
  FRM_LOGIN& w = login();
  click(w.DTP_WRKDT);
  press(Qt::Key_F12);
  type(QStringLiteral("NOWHERE"));
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), w.CMB_GROUP) << "the box keeps the focus";
  EXPECT_EQ(listed(w), (QStringList{"Alpha Payroll", "Delta Payroll"}));
}

TEST_F(SignInCompanyList, ClickedAndLeftOnTheSameCompanyGivesTheUserFieldsBack)
{
  FRM_LOGIN& w = login();
  // choose_company leaves the focus on the work date, the field after the list, which is where the
  // later tests go on typing.
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  ASSERT_TRUE(user_fields_enabled(w));

  // Back into the list, which waits for a choice, and out again on the same company.
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  EXPECT_EQ(focused(), w.DTP_WRKDT);
  EXPECT_TRUE(user_fields_enabled(w));
  // Going back into the list disables the user fields even though a company is already chosen.
  // Leaving it with Tab on the same company must enable them again, or the user would be stuck
  // without a way to sign in.
  w.LST_COMPANY->setFocus(Qt::BacktabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_FALSE(user_fields_enabled(w)) << "in the list the user fields wait";
  press(Qt::Key_Tab);
  EXPECT_TRUE(user_fields_enabled(w));
  EXPECT_FALSE(w.ended());
}

TEST_F(SignInCompanyList, NewerListVersionIsNoticedBeforeTheFirstChoiceOnly)
{
  // Changed before login(), because the first load of the list compares this version with the
  // program's own.
  list_sql(QStringLiteral("UPDATE brimvaletta SET version = '99. 9. 9' WHERE company = 1"));
  const QString notice = QStringLiteral("Your software version is out of date.\r\nPlease ask your supervisor to update the software");
  FRM_LOGIN& w = login();
  EXPECT_EQ(t.ui->texts().count(notice), 1);
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  // The list still holds the newer version, so a reload would repeat the notice if the earlier
  // choice of a company did not suppress it.
  w.LOAD_COMPANY_LIST();
  EXPECT_EQ(t.ui->texts().count(notice), 1) << "a company has been chosen in this run";
}

TEST_F(SignInCompanyList, ListFailuresEndTheProgram)
{
  // The cases build on each other and their order matters. The first empties the list of this
  // application's companies but leaves it reachable; the second takes away every data source,
  // after which the first message could no longer come up.
  struct Case {
    const char* label;
    std::function<void()> arrange;
    QString message;
  } cases[] = {
    {"no company of this application", [this] { list_sql(QStringLiteral("DELETE FROM brimvaletta WHERE company_type LIKE '%PAYROLL%'")); },
     QStringLiteral("Problem locating Company/Type")},
    {"no login opens the list", [this] { ctx().data_sources = DataSources(); },
     QStringLiteral("Problem Loading Company List\r\n\r\nPlease check Server/Internet Connection")},
  };
  for (const Case& c : cases) {
    c.arrange();
    // Without this, login() would hand back the window of the previous case, which has already
    // ended.
    login_.reset();
    FRM_LOGIN& w = login();
    EXPECT_TRUE(w.ended()) << c.label;
    EXPECT_TRUE(t.ui->texts().contains(c.message)) << c.label;
    EXPECT_FALSE(ctx().CS_START.is_open()) << c.label;
  }
}

TEST_F(SignInCompanyList, GreetingIsSpokenOnlyWithTheSoundFlagAndAVoice)
{
  // Speech needs both the flag in the list and a voice on the machine. The flag is set here for
  // all companies, so the second half of the test can switch off the voice alone.
  list_sql(QStringLiteral("UPDATE brimvaletta SET psound = 1"));
  t.speech->voice_available = true;
  login();
  EXPECT_TRUE(ctx().SOUND_ON);
  EXPECT_EQ(t.speech->spoken, QStringList{QStringLiteral("GOOD MORNING! WELCOME TO BRIMVALETTA!")});
  // The second argument is the hour: 21 gives the late greeting and 15 the afternoon one, while
  // the clock's 10:30 gave GOOD MORNING above.
  EXPECT_EQ(greeting_text(ctx(), 21),
            QStringLiteral("GREETINGS! WE APPRECIATE YOUR DEDICATION FOR THE COMPANY! WELCOME TO BRIMVALETTA!"));
  EXPECT_EQ(greeting_text(ctx(), 15), QStringLiteral("GOOD AFTERNOON! WELCOME TO BRIMVALETTA!"));

  t.speech->voice_available = false;
  // A reload with no voice turns SOUND_ON off again and speaks nothing, so the count stays at the
  // one greeting from the first load.
  login().LOAD_COMPANY_LIST();
  EXPECT_FALSE(ctx().SOUND_ON);
  EXPECT_EQ(t.speech->spoken.size(), 1);
}

// The supplier's line is the window's status line along its whole foot, edge to edge, in every
// state of the window: as it opens, with a company chosen, and with the group box that F12 adds.
TEST_F(SignInCompanyList, TheSupplierLineRunsAlongTheWholeFootOfTheSignInWindow)
{
  FRM_LOGIN& w = login();
  // The steps add up instead of starting afresh. F12 in the third works because choosing the
  // company in the second left the focus on the work date. The labels below are paired with the
  // steps by index.
  const std::function<void()> steps[] = {
    [] {},
    [&] { ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll"))); },
    [&] { press(Qt::Key_F12); },
  };
  const char* const states[] = {"as it opens", "a company chosen", "F12 on the work date"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(states[i]);
    steps[i]();
    QCoreApplication::processEvents();
    const QRect line = w.LBL_DRUV->geometry();
    EXPECT_EQ(line.left(), 0);
    // QRect::right() and bottom() are the last pixel inside the rectangle, so a line reaching the
    // edge of a window 600 wide has right() equal to 599.
    EXPECT_EQ(line.right(), w.width() - 1);
    EXPECT_EQ(line.bottom(), w.height() - 1);
    EXPECT_GE(w.LBL_DRUV->contentsRect().height(), w.LBL_DRUV->fontMetrics().height()) << "its text whole";
    // The casts give both controls the common type QWidget*, which the braced list needs in order
    // to be looped over.
    for (QWidget* control : {static_cast<QWidget*>(w.BTN_EXIT), static_cast<QWidget*>(w.CHK_KillSound)})
      EXPECT_LT(control->geometry().bottom(), line.top()) << "nothing over it";
    EXPECT_GT(w.LST_COMPANY->x(), 0) << "the rest keeps the window's margin";
  }
  EXPECT_TRUE(w.CMB_GROUP->isVisible()) << "F12 reached the work date";
  save_screenshot(&w, QStringLiteral("signin_FRM_LOGIN_group_box.png"));
}

// The company choice.

TEST_F(SignInCompanyChoice, NewCompanyDatabaseGetsSupervisorAndPaySetup)
{
  // The company database has no users at first. Choosing the company adds SUPERVISOR with a
  // password of one blank, stored as a hash, and a pay_setup row for company 1. The password must
  // be changed at the first sign-in, which the password window tests go through.
  FRM_LOGIN& w = login();
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  EXPECT_EQ(ctx().mCOMPANY_NUMBER, 1);
  EXPECT_EQ(ctx().COMPANY_DSN, QStringLiteral("PAY-L"));
  EXPECT_EQ(ctx().CTR, 1);
  EXPECT_TRUE(user_fields_enabled(w));
  EXPECT_EQ(w.DCMB_USERNAME->currentText(), QStringLiteral("SUPERVISOR"));

  const db::Result users = company_sql(QStringLiteral("SELECT username, password, usertype, menuoption, ouse FROM security"));
  ASSERT_EQ(users.rows(), 1);
  EXPECT_EQ(users.text(0, 0), QStringLiteral("SUPERVISOR"));
  EXPECT_TRUE(is_password_hash(users.text(0, 1))) << "no password in the clear";
  EXPECT_TRUE(password_matches(users.text(0, 1), QStringLiteral(" ")));
  EXPECT_EQ(users.text(0, 3), QStringLiteral("Account_Status"));

  const db::Result setup = company_sql(QStringLiteral("SELECT company, auto_emp_code, employee_code_prefix FROM pay_setup"));
  ASSERT_EQ(setup.rows(), 1);
  EXPECT_EQ(setup.value(0, 0).toInt(), 1);
  EXPECT_EQ(setup.value(0, 1).toInt(), 1);
  EXPECT_EQ(setup.text(0, 2), QStringLiteral("QEL"));

  // Choosing again (a double click) adds neither row a second time.
  QTest::mouseDClick(w.LST_COMPANY->viewport(), Qt::LeftButton, {},
                     w.LST_COMPANY->visualItemRect(w.LST_COMPANY->item(0)).center());
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM security")).value(0, 0).toInt(), 1);
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM pay_setup")).value(0, 0).toInt(), 1);
}

TEST_F(SignInCompanyChoice, ASingleClickOnTheOnlyCompanyChoosesIt)
{
  // Hiding Delta Payroll leaves Alpha Payroll alone in the list. Row 0 is already the current row
  // when the window opens, so the click changes no selection, and the choice cannot depend on a
  // change of row.
  list_sql(QStringLiteral("UPDATE brimvaletta SET hico = 1 WHERE company = 4"));
  FRM_LOGIN& w = login();
  ASSERT_EQ(w.LST_COMPANY->count(), 1);
  EXPECT_FALSE(user_fields_enabled(w));
  QTest::mouseClick(w.LST_COMPANY->viewport(), Qt::LeftButton, {},
                    w.LST_COMPANY->visualItemRect(w.LST_COMPANY->item(0)).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(ctx().mCOMPANY_NUMBER, 1);
  EXPECT_TRUE(user_fields_enabled(w));
  EXPECT_EQ(w.DCMB_USERNAME->currentText(), QStringLiteral("SUPERVISOR"));
  EXPECT_EQ(focused(), w.DTP_WRKDT) << "on to the next field, as Enter would";
}

TEST_F(SignInCompanyChoice, MissingCompanyTableIsCopiedFromTheList)
{
  company_sql(QStringLiteral("DROP TABLE brimvaletta"));
  company_sql(QStringLiteral("INSERT INTO pay_setup (company) VALUES (1)"));
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  const db::Result rows = company_sql(QStringLiteral("SELECT company FROM brimvaletta ORDER BY company"));
  // The group PAY-L shows two companies in the list, yet three rows are copied: the copy goes by
  // data source and takes in companies the list leaves out.
  ASSERT_EQ(rows.rows(), 3) << "every company of the data source";
  EXPECT_EQ(rows.value(0, 0).toInt(), 1);
  EXPECT_EQ(rows.value(2, 0).toInt(), 3);
  EXPECT_TRUE(user_fields_enabled(login()));
  // Every value comes over as the list holds it, whatever its type (the rows as the server writes
  // them; the chosen company's own row then gets its lock dates and version).
  const QString whole = QStringLiteral(
    "SELECT b::text FROM brimvaletta b WHERE company_dsn = 'PAY-L' AND company <> 1 ORDER BY rowpos");
  EXPECT_EQ(rows_of(company_sql(whole)), rows_of(list_sql(whole)));
}

// A database failure while the company table is looked for or copied ends the sign-in with its
// cause in the log; a lost connection is told as such, not as missing company information.
TEST_F(SignInCompanyChoice, LostConnectionWhileCopyingTheCompanyTableIsToldAndLogged)
{
  company_sql(QStringLiteral("DROP TABLE brimvaletta"));
  FRM_LOGIN& w = login();
  // The server process behind the list connection is noted now, so that the hook can end exactly
  // that connection later.
  const int pid = static_cast<int>(ctx().CS_START.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt());
  bool dropped = false;
  // The hook sees each statement sent on CS_START. At the one that reads the list rows by data
  // source it ends the server process from a second connection, waiting up to 10000 milliseconds
  // for it to be gone. The flag keeps this to one time, since later statements may contain the
  // same text.
  ctx().CS_START.set_fault_hook([this, pid, &dropped](const QString& sql) {
    if (dropped || !sql.contains(QLatin1String("company_dsn = $1")))
      return;
    dropped = true;
    list_db.connect().exec(QStringLiteral("SELECT pg_terminate_backend($1, 10000)"), {Value(pid)});
  });
  const SignInLog log;
  const bool chosen = choose_company(QStringLiteral("Alpha Payroll"));
  // Removed before the assertions, because the hook refers to the local variable dropped and an
  // assertion may leave the test at once.
  ctx().CS_START.set_fault_hook({});
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(dropped) << "the rows of the list were read";
  EXPECT_TRUE(t.ui->texts().contains(
    QStringLiteral("The connection to the database server was lost while opening the company. Please sign in again.")))
    << t.ui->texts().join(u'|').toStdString();
  EXPECT_FALSE(t.ui->texts().contains(QStringLiteral("Could not Locate Company Information")));
  // One failure gives one log line, and it names the data source. The window ends here, unlike
  // after an unknown data source, where the user may choose again.
  ASSERT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(log.lines().first().contains(QLatin1String("PAY-L"))) << log.lines().first().toStdString();
  EXPECT_TRUE(w.ended());
}

TEST_F(SignInCompanyChoice, CompanyTableThatCannotBeMadeIsToldAndLogged)
{
  company_sql(QStringLiteral("DROP TABLE brimvaletta"));
  // The view takes the name the copy needs, so creating the table fails in the server. The user
  // reads the general message, while the server's own words, already exists, go to the log.
  company_sql(QStringLiteral("CREATE VIEW brimvaletta AS SELECT 1 AS company"));  // not a table, and in the way
  FRM_LOGIN& w = login();
  const SignInLog log;
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("Could not Locate Company Information")));
  ASSERT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(log.lines().first().contains(QLatin1String("already exists"))) << log.lines().first().toStdString();
  EXPECT_TRUE(w.ended());
}

TEST_F(SignInCompanyChoice, UnknownDataSourceIsDatabaseNotFound)
{
  FRM_LOGIN& w = login();
  ASSERT_TRUE(choose_company(QStringLiteral("Delta Payroll")));  // on a data source this workstation lacks
  EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("Database not found.")));
  // The focus moves on to the work date as after a good choice, but the user fields stay disabled,
  // so there is no way to go on with this company.
  EXPECT_FALSE(user_fields_enabled(w));
  EXPECT_EQ(focused(), w.DTP_WRKDT);
  EXPECT_FALSE(w.ended());
  // Back in the list, the same company is tried again and the user told again.
  ASSERT_TRUE(choose_company(QStringLiteral("Delta Payroll")));
  EXPECT_EQ(t.ui->texts().count(QStringLiteral("Database not found.")), 2);
}

TEST_F(SignInCompanyChoice, CompanyChoiceMovesAutomaticLockDates)
{
  // With alk 7, an accounts lock date of ten days ago moves up to seven days ago. stlk 0 means no
  // automatic lock, so stlkdt stays null. bolk 3 with a null date gives three days ago.
  company_sql(QStringLiteral("UPDATE brimvaletta SET alk = 7, aclkdt = $1, stlk = 0, bolk = 3"),
              {Value(t.clock->today().addDays(-10))});
  // Each book keeps 3 days. Cash, locked ten days ago, moves to three days ago. Bank, locked two
  // days ago, is already later than that and stays, so a lock date is not moved back. Sales has no
  // date and keeps none, unlike the company's own empty bolkdt.
  company_sql(QStringLiteral("INSERT INTO parameter (type, code, description, amt1, ldate) VALUES "
                             "('BOOK', 1, 'Cash', 3, $1), ('BOOK', 2, 'Bank', 3, $2), ('BOOK', 3, 'Sales', 3, NULL)"),
              {Value(t.clock->today().addDays(-10)), Value(t.clock->today().addDays(-2))});
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  const db::Result row = company_sql(QStringLiteral("SELECT aclkdt, stlkdt, bolkdt FROM brimvaletta"));
  EXPECT_EQ(row.value(0, 0).toDate(), t.clock->today().addDays(-7));
  EXPECT_TRUE(row.is_null(0, 1));
  EXPECT_EQ(row.value(0, 2).toDate(), t.clock->today().addDays(-3)) << "an empty lock date counts from today";
  const db::Result books = company_sql(QStringLiteral("SELECT ldate FROM parameter ORDER BY code"));
  EXPECT_EQ(books.value(0, 0).toDate(), t.clock->today().addDays(-3));
  EXPECT_EQ(books.value(1, 0).toDate(), t.clock->today().addDays(-2));
  EXPECT_TRUE(books.is_null(2, 0));
}

TEST_F(SignInCompanyChoice, UserNamesAreListedAsTheServerComparesThem)
{
  // The names clerk and CLERK with a trailing blank count as one user, shown in capitals. No
  // SUPERVISOR appears in the list, because that user is added to a security table without users
  // and this one has some.
  add_user(QStringLiteral("clerk"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  add_user(QStringLiteral("CLERK "), QStringLiteral("pw"), {QStringLiteral("Salary Slab")});
  add_user(QStringLiteral("admin."), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  add_user(QStringLiteral("ADMIN."), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  EXPECT_EQ(users(login()), QStringList{QStringLiteral("CLERK")}) << "one user, and \"ADMIN.\" in no letter case";
}

// The user check.

TEST_F(SignInUserCheck, ThirdWrongPasswordEndsTheSignIn)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("right"), {QStringLiteral("Leave Master")});
  FRM_LOGIN& w = login();
  QSignalSpy ended(&w, &FRM_LOGIN::program_ended);
  // This is the first of the three attempts; the loop makes the other two. The refused password
  // stays in the box, selected, so Enter alone sends it again.
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("clerk"), QStringLiteral("wrong")));
  for (int attempt = 2; attempt <= 3; ++attempt) {
    EXPECT_FALSE(w.ended()) << "attempt " << attempt;
    EXPECT_EQ(focused(), w.TXT_PASSWORD) << "the password is there to be typed again";
    EXPECT_EQ(w.TXT_PASSWORD->selectedText(), QStringLiteral("wrong"));
    press(Qt::Key_Return);
  }
  EXPECT_TRUE(w.ended());
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(ctx().CS_BRIMVALETTA.is_open());
  EXPECT_FALSE(ctx().CS_START.is_open());
  const QStringList texts = t.ui->texts();
  EXPECT_EQ(texts.count(QStringLiteral("Invalid Password, try again!")), 2);
  EXPECT_EQ(texts.count(QStringLiteral("Invalid Password, Maximum attempts exceeded")), 1);
  // The third failure leaves one row in the log, not one for each attempt. It can still be read
  // because company_sql does not depend on the program's connections, which are closed by now.
  EXPECT_EQ(rows_of(company_sql(QStringLiteral("SELECT suser, smodule FROM system_log"))),
            (Rows{{QStringLiteral("CLERK"), QStringLiteral("UNAUTHORISED.")}}));
}

TEST_F(SignInUserCheck, PasswordIsBlindToLetterCaseButNotToBlanks)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("Right"), {QStringLiteral("Leave Master")});
  // The leading blank makes this a wrong password although the letters agree. It uses up one
  // attempt, which still leaves room for the next sign-in to succeed.
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral(" RIGHT")));
  EXPECT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("rIGHT")));
  EXPECT_EQ(ctx().DCMB_USERNAME, QStringLiteral("CLERK"));
}

TEST_F(SignInUserCheck, ListedUserStoredInSmallLettersSignsInWithoutComplaint)
{
  add_user(QStringLiteral("clerk"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  // The name is typed as the list shows it, in capitals, while the table holds clerk. Both the
  // check on leaving the name and the one at OK must find the row, and the context keeps the
  // capitals.
  EXPECT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("pw")));
  EXPECT_FALSE(t.ui->texts().contains(kInvalidUser));
  EXPECT_EQ(ctx().DCMB_USERNAME, QStringLiteral("CLERK"));
}

TEST_F(SignInUserCheck, UnknownNamesAreRefusedAndAdminMayBeTyped)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  add_user(QStringLiteral("ADMIN."), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  FRM_LOGIN& w = login();
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("nobody"), QStringLiteral("pw")));
  EXPECT_EQ(w.DCMB_USERNAME->currentText(), QStringLiteral("NOBODY"));
  EXPECT_EQ(t.ui->texts().count(kInvalidUser), 2) << "on leaving the name, and at OK";
  EXPECT_EQ(focused(), w.DCMB_USERNAME);
  // CTR is 1 after a company choice. It staying there means that mistyped names do not bring the
  // user nearer to the limit of three wrong passwords.
  EXPECT_EQ(ctx().CTR, 1) << "an unknown name is no password attempt";

  // The focus is back in the name box, so the new name takes the place of NOBODY. ADMIN. is left
  // out of the list of users, yet it is accepted when typed.
  type(QStringLiteral("admin."));
  press(Qt::Key_Return);
  type(QStringLiteral("pw"));
  press(Qt::Key_Return);
  EXPECT_EQ(t.ui->texts().count(kInvalidUser), 2) << "ADMIN. may be typed";
  EXPECT_NE(w.main_window(), nullptr);
}

TEST_F(SignInUserCheck, EmptyUserNameWithOkSaysWhy)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  FRM_LOGIN& w = login();
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  click(w.DCMB_USERNAME);
  type(QString());
  click(w.BTN_OK);
  // One message in all, although the click on OK also leaves the name box. An unknown name
  // followed by a password is told twice, once at each step.
  EXPECT_EQ(t.ui->texts().count(kInvalidUser), 1);
  EXPECT_EQ(focused(), w.DCMB_USERNAME) << "back to the name that is missing";
  EXPECT_EQ(w.main_window(), nullptr);
}

TEST_F(SignInUserCheck, PasswordReachedWithTheMouseSignsInWithEnter)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  FRM_LOGIN& w = login();
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  // The mouse goes from the work date straight to the password, so the name box is never entered
  // and keeps the user it was filled with when the company was chosen.
  click(w.DTP_WRKDT);
  click(w.TXT_PASSWORD);
  EXPECT_TRUE(w.BTN_OK->isEnabled());
  type(QStringLiteral("pw"));
  press(Qt::Key_Return);
  EXPECT_NE(w.main_window(), nullptr) << "the list's first user, CLERK, signed in";
}

TEST_F(SignInUserCheck, AgedPasswordForcesTheChangeAndAbandoningItEnds)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("old"), {QStringLiteral("Leave Master")});
  // Sixteen days is one more than the 15 the days box shows when no period is stored, so the
  // password counts as aged. It is still checked first: the sign-in gets to the password window
  // only with the right one.
  company_sql(QStringLiteral("UPDATE security SET lpd = $1"), {Value(t.clock->today().addDays(-16))});
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("old")));
  FRM_LOGIN_PASSWORD* window = active(login().password_window());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->forced());
  EXPECT_EQ(window->LBL_USRNAM->text(), QStringLiteral("CLERK"));
  EXPECT_TRUE(t.ui->texts().last().startsWith(QLatin1String("Your Password has expired.")));

  // The exit button gives up the whole sign-in and closes both connections. Closing the window by
  // its frame instead starts the sign-in again, as a later test shows.
  click(window->BTN_EXIT);
  EXPECT_TRUE(login().ended());
  EXPECT_FALSE(ctx().CS_BRIMVALETTA.is_open());
  EXPECT_FALSE(ctx().CS_START.is_open());
}

TEST_F(SignInUserCheck, StartOfWorkFillsTheSignInState)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  // The change is made in the company's own table, not in the list, so the company is still chosen
  // as Alpha Payroll while the state after sign-in is filled from the changed row.
  company_sql(QStringLiteral("UPDATE brimvaletta SET company_name = 'Alpha Payroll {Main}', date_format = NULL"));
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("clerk"), QStringLiteral("pw")));
  EXPECT_FALSE(ctx().CS_START.is_open());
  EXPECT_EQ(ctx().YEAR_FROM, QDate(2023, 4, 1));
  EXPECT_EQ(ctx().DTP_WRKDT, QDate(2024, 3, 15)) << "activation set today; it lies in the year";
  EXPECT_EQ(ctx().mDATE_FORMAT, QStringLiteral("DD/MM/YYYY"));
  // The name is cut just before the brace and keeps the blank in front of it, which is why the
  // window title also ends in a blank. The label keeps the whole name.
  EXPECT_EQ(ctx().mCOMPANY_NAME, QStringLiteral("Alpha Payroll "));
  EXPECT_EQ(ctx().LBL_COMPANY_NAME, QStringLiteral("Alpha Payroll {Main}"));
  EXPECT_EQ(ctx().LBL_FY_VAL, QStringLiteral("2023 - 2024"));
  MDI_START_FRM* main = login().main_window();
  EXPECT_TRUE(main->windowTitle().startsWith(QLatin1String("BRIMVALETTA (")));
  EXPECT_TRUE(main->windowTitle().endsWith(QLatin1String(")-> CLERK-> Alpha Payroll ")));
  EXPECT_EQ(main->LBL_VER_VAL->text(), program_version_text());
  EXPECT_EQ(main->DTP_SalDate->date(), ctx().DTP_WRKDT);
}

TEST_F(SignInUserCheck, WorkDateOutsideTheYearMovesToItsEnd)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  FRM_LOGIN& w = login();
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  ASSERT_EQ(focused(), w.DTP_WRKDT);
  // The digits are typed without separators as day, month and year: 05042025 is 5 April 2025. That
  // lies after the year 1 April 2023 to 31 March 2024, so the work date becomes 31 March 2024.
  QTest::keyClicks(w.DTP_WRKDT, QStringLiteral("05042025"));
  ASSERT_EQ(w.DTP_WRKDT->date(), QDate(2025, 4, 5));
  press(Qt::Key_Return);
  type(QStringLiteral("CLERK"));
  press(Qt::Key_Return);
  type(QStringLiteral("pw"));
  press(Qt::Key_Return);
  ASSERT_NE(w.main_window(), nullptr);
  EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("Work date out of range. Changing Date to Year Closing Date")));
  EXPECT_EQ(ctx().DTP_WRKDT, QDate(2024, 3, 31));
}

// The password window.

TEST_F(SignInPasswordWindow, ForcedChangeThenSignInWithTheNewPassword)
{
  // The first sign-in of a new company: SUPERVISOR with a blank password.
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QString()))
    << "an empty box is not the blank password";
  // The empty box failed as a wrong password, so the expiry was not reached. One blank, typed
  // next, is the right password and opens the forced change.
  EXPECT_EQ(login().password_window(), nullptr);
  type(QStringLiteral(" "));
  press(Qt::Key_Return);
  FRM_LOGIN_PASSWORD* window = active(login().password_window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(focused(), window->TXT_OLDPWD);

  // A wrong old password holds the focus in its field, so the new one cannot be entered until the
  // blank password is given.
  type(QStringLiteral("wrong"));
  press(Qt::Key_Return);
  EXPECT_EQ(t.ui->texts().last(), QStringLiteral("Invalid Password"));
  EXPECT_EQ(focused(), window->TXT_OLDPWD);
  type(QStringLiteral(" "));
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), window->TXT_NEWPWD);
  EXPECT_EQ(window->TXT_CHGPW->text(), QStringLiteral("15"));
  type(QStringLiteral("Fresh1"));
  press(Qt::Key_Return);
  type(QStringLiteral("Fresh1"));
  press(Qt::Key_Return);
  QSignalSpy exited(window, &FRM_LOGIN_PASSWORD::exited);
  {
    // The change is written by a tool of its own: nothing of it is sent on the program's thread,
    // which reads only here.
    const StrictProgramThread strict;
    // The click runs inside the strict scope, which collects what the program's thread does
    // against the rule. The faults are read before the scope ends.
    click(window->BTN_CHANGE);
    EXPECT_EQ(StrictProgramThread::faults(), QStringList());
  }
  ASSERT_EQ(exited.count(), 1) << "the window closes after the change";
  EXPECT_TRUE(exited.first().first().toBool()) << "changed";
  EXPECT_FALSE(login().ended());

  // The new hash goes into password and the replaced one into lp3, while lpd gets today's date,
  // from which the next expiry counts. Letter case is ignored for the new password too: Fresh1 was
  // typed, and fresh1 matches.
  const db::Result row = company_sql(QStringLiteral("SELECT password, lp3, lpd, nxt_chg FROM security"));
  EXPECT_TRUE(password_matches(row.text(0, 0), QStringLiteral("fresh1")));
  EXPECT_TRUE(password_matches(row.text(0, 1), QStringLiteral(" ")));
  EXPECT_EQ(row.value(0, 2).toDate(), t.clock->today());
  EXPECT_FALSE(row.text(0, 0).contains(QLatin1String("FRESH"), Qt::CaseInsensitive));

  // The sign-in window starts again: a fresh list, then the new password works.
  EXPECT_TRUE(ctx().CS_START.is_open());
  EXPECT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("FRESH1")));
}

TEST_F(SignInPasswordWindow, AForcedChangeMadeByKeysLeadsBackToTheActiveSignInReadyForTheNewPassword)
{
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral(" ")));
  FRM_LOGIN_PASSWORD* window = active(login().password_window());
  ASSERT_NE(window, nullptr);
  // Enter after each text moves on one field: the old password, the new one, the new one again,
  // and then the days box, which already holds a value.
  for (const char* typed : {" ", "Fresh1", "Fresh1"}) {
    type(QString::fromLatin1(typed));
    press(Qt::Key_Return);
  }
  ASSERT_EQ(focused(), window->TXT_CHGPW) << "the last field";
  QSignalSpy exited(window, &FRM_LOGIN_PASSWORD::exited);
  press(Qt::Key_Return);
  ASSERT_EQ(exited.count(), 1) << "Enter on the last field makes the change";
  EXPECT_TRUE(exited.first().first().toBool());

  // Back at the sign-in, which has the keyboard: the company still chosen, the user's name kept,
  // the password to type.
  FRM_LOGIN& w = login();
  // The password window has only just closed, and the sign-in may become active a moment later.
  // Keys typed before that could go nowhere.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(QApplication::activeWindow(), &w);
  EXPECT_TRUE(w.TXT_PASSWORD->isEnabled());
  EXPECT_EQ(w.DCMB_USERNAME->currentText(), QStringLiteral("SUPERVISOR"));
  ASSERT_EQ(focused(), w.TXT_PASSWORD);
  type(QStringLiteral("fresh1"));
  press(Qt::Key_Return);
  EXPECT_NE(w.main_window(), nullptr) << "signed in with the new password";
}

// The first sign-in's forced change typed in one burst, as a clerk who knows the window types it:
// the old password, the new one twice, Enter on the days; then the new password at the sign-in.
TEST_F(SignInPasswordWindow, AForcedChangeTypedInOneBurstChangesThePassword)
{
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral(" ")));
  FRM_LOGIN_PASSWORD* window = active(login().password_window());
  ASSERT_NE(window, nullptr);
  QSignalSpy exited(window, &FRM_LOGIN_PASSWORD::exited);
  // Each line break stands for Enter. The first three end the old password, the new one and its
  // repetition; the fourth is pressed on the days box and makes the change.
  type_ahead(window, QStringLiteral(" \nFresh1\nFresh1\n\n"));
  QCoreApplication::processEvents();
  // The change may finish after the typed keys have been handled, so the signal is waited for
  // instead of being counted at once.
  QTRY_COMPARE(exited.count(), 1);
  EXPECT_TRUE(exited.first().first().toBool()) << "changed";
  // Exactly two messages, the notice of expiry and the confirmation. A key that landed in the
  // wrong field would have brought a complaint as a third.
  ASSERT_EQ(t.ui->texts().size(), 2) << t.ui->texts().join(u'|').toStdString();
  EXPECT_TRUE(t.ui->texts().first().startsWith(QStringLiteral("Your Password has expired.")));
  EXPECT_EQ(t.ui->texts().last(), QStringLiteral("Password changed"));
  const db::Result row = company_sql(QStringLiteral("SELECT password FROM security"));
  EXPECT_TRUE(password_matches(row.text(0, 0), QStringLiteral("fresh1")));
  FRM_LOGIN& w = login();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
  type_ahead(&w, QStringLiteral("fresh1\n"));
  QCoreApplication::processEvents();
  EXPECT_NE(w.main_window(), nullptr) << "signed in with the new password";
}

TEST_F(SignInPasswordWindow, NoChangeWithoutTheOldPassword)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("old"), {QStringLiteral("Leave Master")});
  company_sql(QStringLiteral("UPDATE security SET lpd = $1"), {Value(t.clock->today().addDays(-16))});
  // The stored text is kept so that the end of the test can compare it as it stands. An equal text
  // shows that the refused change wrote no new hash.
  const QString stored = company_sql(QStringLiteral("SELECT password FROM security")).text(0, 0);
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("old")));
  FRM_LOGIN_PASSWORD* window = active(login().password_window());
  ASSERT_NE(window, nullptr);
  click(window->TXT_NEWPWD);
  EXPECT_EQ(t.ui->texts().last(), QStringLiteral("Invalid Password")) << "the empty old password is checked on leaving it";
  EXPECT_EQ(focused(), window->TXT_OLDPWD);
  // The button gets the same refusal as the field: with no accepted old password nothing is
  // written, even when the change is asked for directly.
  click(window->BTN_CHANGE);
  EXPECT_FALSE(window->password_changed());
  EXPECT_EQ(company_sql(QStringLiteral("SELECT password FROM security")).text(0, 0), stored);
}

TEST_F(SignInPasswordWindow, OldPasswordComparesWithoutTheBlanksAroundIt)
{
  // This window is more lenient than the sign-in box, which refuses an empty text for the
  // one-blank password. Here the blanks around both are ignored, so nothing, one blank and three
  // blanks all agree.
  struct Case {
    const char* label;
    QString typed;
  } const cases[] = {
    {"an empty box for the one-blank password", QString()},
    {"three blanks for it", QStringLiteral("   ")},
  };
  for (const Case& c : cases) {
    // With the table empty, choosing the company adds SUPERVISOR with the one-blank password
    // again, so each case starts from the same user. The window is renewed for the same reason.
    company_sql(QStringLiteral("DELETE FROM security"));
    login_.reset();
    ASSERT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral(" "))) << c.label;
    FRM_LOGIN_PASSWORD* window = active(login().password_window());
    ASSERT_NE(window, nullptr) << c.label;
    click(window->TXT_OLDPWD);
    type(c.typed);
    press(Qt::Key_Return);
    EXPECT_TRUE(window->old_password_accepted()) << c.label;
    EXPECT_EQ(focused(), window->TXT_NEWPWD) << c.label;
    EXPECT_FALSE(t.ui->texts().contains(QStringLiteral("Invalid Password"))) << c.label;
  }
}

TEST_F(SignInPasswordWindow, VoluntaryPasswordChangeFromTheMenu)
{
  // The option given to the user is the caption of the menu item. Without that row the item would
  // be disabled and the window could not be opened from the menu.
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw1"), {QStringLiteral("Change Login Password")});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("pw1")));
  MDI_START_FRM* main = login().main_window();
  ASSERT_TRUE(main->menu_item(QStringLiteral("MENU_CHANGE_PASSWORD"))->isEnabled());
  main->menu_item(QStringLiteral("MENU_CHANGE_PASSWORD"))->trigger();
  FRM_LOGIN_PASSWORD* window = active(main->findChild<FRM_LOGIN_PASSWORD*>());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->forced());
  EXPECT_EQ(window->LBL_USRNAM->text(), QStringLiteral("CLERK"));
  EXPECT_EQ(window->TXT_CHGPW->text(), QStringLiteral("15"));

  click(window->TXT_OLDPWD);
  type(QStringLiteral("PW1"));
  press(Qt::Key_Return);
  ASSERT_TRUE(window->old_password_accepted());
  type(QStringLiteral("pw2"));
  press(Qt::Key_Return);
  type(QStringLiteral("pw2"));
  press(Qt::Key_Return);
  // Zero is not a valid period. The user is told so, but the change still goes through and 15 is
  // stored in its place.
  type(QStringLiteral("0"));
  QSignalSpy exited(window, &FRM_LOGIN_PASSWORD::exited);
  press(Qt::Key_Return); // the last field: on to the change
  EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("Invalid Days")));
  ASSERT_EQ(exited.count(), 1) << "the window closes after the change";
  EXPECT_TRUE(exited.first().first().toBool()) << "changed";
  EXPECT_FALSE(login().ended()) << "a voluntary change never ends the program";
  const db::Result rows = company_sql(QStringLiteral("SELECT password, nxt_chg FROM security WHERE username = 'CLERK'"));
  EXPECT_TRUE(password_matches(rows.text(0, 0), QStringLiteral("PW2")));
  EXPECT_EQ(rows.value(0, 1).toInt(), 15) << "0 days is kept as 15";
}

// Keys typed at speed after Enter reach the field Enter moved to, never the one just left; and a
// press of Alt+C with the re-typed password blank says so once.
TEST_F(SignInPasswordWindow, KeysTypedAheadAfterEnterReachTheNextFieldAndOnePressSaysOneThing)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw1"), {QStringLiteral("Change Login Password")});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("pw1")));
  MDI_START_FRM* main = login().main_window();
  main->menu_item(QStringLiteral("MENU_CHANGE_PASSWORD"))->trigger();
  FRM_LOGIN_PASSWORD* window = active(main->findChild<FRM_LOGIN_PASSWORD*>());
  ASSERT_NE(window, nullptr);
  click(window->TXT_OLDPWD);
  // There is no line break at the end, so the repetition is typed but not entered and the focus
  // should rest in that field. Had the keys after the first Enter stayed behind, they would have
  // been added to the old password.
  type_ahead(window, QStringLiteral("PW1\nclerk1\nclerk1"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->old_password_accepted());
  EXPECT_EQ(window->TXT_NEWPWD->text(), QStringLiteral("clerk1"));
  EXPECT_EQ(window->TXT_RETYPEPWD->text(), QStringLiteral("clerk1"));
  EXPECT_EQ(focused(), window->TXT_RETYPEPWD);
  save_screenshot(window, QStringLiteral("password_typed_ahead.png"));

  window->TXT_RETYPEPWD->clear();
  // Messages from opening the window and signing in are already recorded; only those after this
  // point belong to the key press.
  const qsizetype before = t.ui->texts().size();
  QSignalSpy pressed(window->BTN_CHANGE, &QPushButton::clicked);
  QTest::keyClick(window, Qt::Key_C, Qt::AltModifier);
  QTRY_COMPARE(pressed.count(), 1); // the button's press comes a moment after its letter
  EXPECT_EQ(t.ui->texts().mid(before), QStringList{QStringLiteral("Retyped Password can not be Blank")});
  EXPECT_EQ(focused(), window->TXT_RETYPEPWD);
}

// The days box offers, from the moment the window opens, the days the user's password keeps now
// (15 when none are set), forced or chosen from the menu; the old password accepted leaves it so.
TEST_F(SignInPasswordWindow, TheDaysBoxShowsTheStoredDaysFromTheStart)
{
  struct Case {
    const char* label;
    bool forced;
    Value stored;
    const char* shown;
  } const cases[] = {
    {"forced, 30 days stored", true, Value(30), "30"},
    {"forced, none stored", true, Value(), "15"},
    {"from the menu, 30 days stored", false, Value(30), "30"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    company_sql(QStringLiteral("DELETE FROM security"));
    login_.reset();
    add_user(QStringLiteral("CLERK"), QStringLiteral("pw1"), {QStringLiteral("Change Login Password")});
    // Forty days is past both the 30 stored and the 15 used when none are stored, so both forced
    // cases come about. A password changed today is not aged, and the sign-in goes through to the
    // menu.
    company_sql(QStringLiteral("UPDATE security SET nxt_chg = $1, lpd = $2"),
                {k.stored, Value(k.forced ? t.clock->today().addDays(-40) : t.clock->today())});
    FRM_LOGIN_PASSWORD* window = nullptr;
    if (k.forced) {
      ASSERT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("pw1")));
      window = active(login().password_window());
    } else {
      ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("pw1")));
      login().main_window()->menu_item(QStringLiteral("MENU_CHANGE_PASSWORD"))->trigger();
      window = active(login().main_window()->findChild<FRM_LOGIN_PASSWORD*>());
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->TXT_CHGPW->text(), QString::fromLatin1(k.shown)) << "as it opens";
    // One picture is enough, and the forced case without a stored period is the one taken.
    if (k.forced && k.stored.isNull())
      save_screenshot(window, QStringLiteral("signin_FRM_LOGIN_PASSWORD_days.png"));
    click(window->TXT_OLDPWD);
    type(QStringLiteral("pw1"));
    press(Qt::Key_Return);
    ASSERT_TRUE(window->old_password_accepted());
    EXPECT_EQ(window->TXT_CHGPW->text(), QString::fromLatin1(k.shown)) << "the old password accepted";
    // In the forced cases closing sends the sign-in back to its start rather than ending it. The
    // next round discards that window in any case.
    window->close();
  }
}

TEST_F(SignInPasswordWindow, ClosingTheForcedPasswordWindowStartsTheSignInAgain)
{
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral(" ")));
  ASSERT_NE(login().password_window(), nullptr);
  const QString stamp_before = ctx().mLITM;
  // The clock stands still unless it is set, so without this minute a renewed stamp would equal
  // the old one and the test could not tell the two apart.
  t.clock->set(QDateTime(QDate(2024, 3, 15), QTime(10, 31, 0)));
  login().password_window()->close();
  EXPECT_FALSE(login().ended());
  EXPECT_NE(ctx().mLITM, stamp_before);
  // The restarted sign-in waits for a company again, so OK is disabled as it is when the window
  // first opens.
  EXPECT_FALSE(login().BTN_OK->isEnabled());
}

TEST_F(SignInPasswordWindow, ScreenshotsOfTheSignInAndPasswordWindows)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  company_sql(QStringLiteral("UPDATE security SET lpd = $1"), {Value(t.clock->today().addDays(-30))});
  FRM_LOGIN& w = login();
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  save_screenshot(&w, QStringLiteral("signin_FRM_LOGIN_1366x768.png"));
  // From the work date, the first Enter goes to the name and the second past it to the password,
  // leaving CLERK as the list offers it.
  press(Qt::Key_Return);
  press(Qt::Key_Return);
  type(QStringLiteral("pw"));
  press(Qt::Key_Return);
  FRM_LOGIN_PASSWORD* window = active(w.password_window());
  ASSERT_NE(window, nullptr);
  save_screenshot(window, QStringLiteral("signin_FRM_LOGIN_PASSWORD_1366x768.png"));
}

// The upgrade gate.

// A company the run cannot reach is told as the run comes to it, while the run goes on with the
// next, not once the whole run has ended.
TEST_F(SignInUpgradeGate, UnreachableCompaniesStayDueAndTheChoiceStartsClean)
{
  // With no version in any row every company is due. Companies 2 and 3 are then put on an unknown
  // data source, and company 4 is on PAY-O, which cannot be reached either. That leaves company 1
  // as the only one the run can upgrade.
  list_sql(QStringLiteral("UPDATE brimvaletta SET version = NULL, minversion = NULL"));
  list_sql(QStringLiteral("UPDATE brimvaletta SET company_dsn = 'PAY-X' WHERE company IN (2, 3)"));
  int told_while_running = 0;
  // Called while a message is on show. A wait that is still open at that moment means the run has
  // not finished, which is how a message shown during the run is told from one saved up for its
  // end.
  t.ui->while_message_shown = [&] {
    if (t.ui->prompts.last().text.startsWith(QLatin1String("Could not connect to DSN")) && t.ui->waits_open > 0)
      ++told_while_running;
  };
  FRM_LOGIN& w = login();
  // Taken away because it refers to a local counter and the list is loaded again further down.
  t.ui->while_message_shown = nullptr;
  EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("System will now check for database updates. Please wait till Process completes")));
  // Companies 2 and 3 share this data source and are reported one by one, so the message comes
  // twice.
  EXPECT_EQ(t.ui->texts().count(QStringLiteral("Could not connect to DSN PAY-X")), 2);
  EXPECT_EQ(t.ui->texts().count(QStringLiteral("Could not connect to DSN PAY-O")), 1);
  // Each but the last is followed by the next company's step; the last may come as the run ends.
  EXPECT_GE(told_while_running, 2) << "the companies not reached were told only after the run";
  // The run connects to each company in turn using the same context the sign-in uses. Company
  // number, year, user and connection must be cleared afterwards, or the sign-in would begin as if
  // company 1 had been chosen.
  EXPECT_EQ(ctx().mCOMPANY_NUMBER, 0) << "the run went through company 1 but nobody chose it";
  EXPECT_FALSE(ctx().YEAR_FROM.isValid());
  EXPECT_TRUE(ctx().DCMB_USERNAME.isEmpty());
  EXPECT_FALSE(ctx().CS_BRIMVALETTA.is_open());
  EXPECT_TRUE(ctx().CONNECTION_STRING.contains(QLatin1String("BRIMVALETTA")));
  const db::Result stamped = list_sql(QStringLiteral("SELECT company FROM brimvaletta WHERE version = $1 ORDER BY company"),
                                      {Value(program_version_text())});
  ASSERT_EQ(stamped.rows(), 1) << "only the company whose database was upgraded";
  EXPECT_EQ(stamped.value(0, 0).toInt(), 1);

  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  EXPECT_EQ(ctx().mCOMPANY_NUMBER, 1);
  EXPECT_EQ(ctx().COMPANY_DSN, QStringLiteral("PAY-L"));
  EXPECT_EQ(ctx().RS_BRIMVALETTA.Fields(QStringLiteral("COMPANY")).toInt(), 1);

  // The companies still waiting bring the run back at the next list load.
  t.ui->prompts.clear();
  w.LOAD_COMPANY_LIST();
  EXPECT_EQ(t.ui->texts().count(QStringLiteral("Could not connect to DSN PAY-X")), 2);
}

TEST_F(SignInUpgradeGate, AnyOlderCompanyBringsTheRun)
{
  // The first listed company is current; a hidden one of the same database is not.
  list_sql(QStringLiteral("UPDATE brimvaletta SET version = ' 1. -. -' WHERE company = 2"));
  login();
  EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("System will now check for database updates. Please wait till Process completes")));
  // Its own progress window says what is done; the pointer shows the wait, which names the run.
  EXPECT_EQ(t.ui->waits, QStringList{QStringLiteral("[busy] Checking for database updates")});
  // Waits are counted as they open and close, so zero shows that the busy pointer was given back.
  EXPECT_EQ(t.ui->waits_open, 0);
  const db::Result row = list_sql(QStringLiteral("SELECT version, minversion FROM brimvaletta WHERE company = 2"));
  EXPECT_EQ(row.text(0, 0), program_version_text());
  // The version the company had before the run is kept in minversion, while version takes the
  // program's own.
  EXPECT_EQ(row.text(0, 1), QStringLiteral(" 1. -. -"));
}

TEST_F(SignInUpgradeGate, TableInUseOnAnotherWorkstationDoesNotHoldUpTheSignIn)
{
  // A column the run must change, on a table another workstation is writing to.
  company_sql(QStringLiteral("ALTER TABLE work_log ALTER COLUMN action_log TYPE varchar(100)"));
  // The insert is left uncommitted, so its lock on work_log stays. Changing a column's type needs
  // the table to itself and has to wait until this transaction ends.
  db::Connection other = company_db.connect();
  other.exec(QStringLiteral("BEGIN"));
  other.exec(QStringLiteral("INSERT INTO work_log (company, action_log) VALUES (1, 'saving')"));
  list_sql(QStringLiteral("UPDATE brimvaletta SET version = NULL WHERE company = 1"));
  // Should the run still wait for the lock, it would fail after a while instead of for ever.
  db::DataSource source = company_db.source();
  source.insert(QStringLiteral("options"), QStringLiteral("-c lock_timeout=8s"));
  // Replaces the data source before login(), so the connections the run opens carry the time
  // limit.
  ctx().data_sources.add(QStringLiteral("PAY-L"), source);

  FRM_LOGIN& w = login();

  EXPECT_FALSE(w.ended());
  EXPECT_EQ(focused(), w.LST_COMPANY) << "the sign-in goes on";
  const QString told = t.ui->texts().join(QLatin1Char('\n'));
  EXPECT_TRUE(told.contains(QStringLiteral("Company 1, step 88: in use on another workstation; left for the next run")))
    << told.toStdString();
  // The version is stamped only when all the steps have been made. Leaving it null keeps the
  // company due, which is what makes the reload below try again.
  EXPECT_TRUE(list_sql(QStringLiteral("SELECT version FROM brimvaletta WHERE company = 1")).is_null(0, 0))
    << "not stamped, so that the next sign-in makes the change";

  // The commit lets go of the table. The next load of the list finds the company still due and
  // widens the column from 100 to 7000 characters.
  other.exec(QStringLiteral("COMMIT"));
  w.LOAD_COMPANY_LIST();
  EXPECT_EQ(list_sql(QStringLiteral("SELECT version FROM brimvaletta WHERE company = 1")).text(0, 0), program_version_text());
  EXPECT_EQ(company_sql(QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute "
                                       "WHERE attrelid = 'work_log'::regclass AND attname = 'action_log'")).text(0, 0),
            QStringLiteral("character varying(7000)"));
}

namespace {

// Another workstation is upgrading company 1 when this one signs in: a company whose list row and
// own row both ask for the upgrade, and a column the steps give back.
class SignInBesideAnotherUpgrade : public SignInUpgradeGate {
protected:
  // The rows and the column are changed before the lock is taken, so the other upgrade is under
  // way only once everything it would find is in place. The lock belongs to the connection named
  // other, which is ready because members are built before this body runs.
  SignInBesideAnotherUpgrade()
  {
    list_sql(QStringLiteral("UPDATE brimvaletta SET version = NULL WHERE company = 1"));
    company_sql(QStringLiteral("UPDATE brimvaletta SET version = NULL"));
    company_sql(QStringLiteral("ALTER TABLE brimvaletta DROP COLUMN location_id"));
    upgrading.emplace(other);
  }
  // The lock is given back while its connection is still open. Declaring it after the connection
  // keeps that order even without this line.
  ~SignInBesideAnotherUpgrade() override { upgrading.reset(); }

  // Looks for the column the constructor dropped: its return is the visible trace that the upgrade
  // steps were run on the company's database.
  bool upgraded()
  {
    return company_sql(QStringLiteral("SELECT count(*) FROM pg_attribute WHERE attrelid = 'brimvaletta'::regclass "
                                      "AND attname = 'location_id' AND NOT attisdropped"))
             .value(0, 0)
             .toInt()
           == 1;
  }
  // Reads the list's row, not the company's own, because the list decides whether a company is due
  // at the next sign-in. A null version compares as not stamped.
  bool stamped()
  {
    return list_sql(QStringLiteral("SELECT version FROM brimvaletta WHERE company = 1")).text(0, 0)
           == program_version_text();
  }

  db::Connection other = company_db.connect();
  db::Connection watcher = company_db.connect();
  // Optional so that a test can end the other upgrade at a moment of its choosing with reset().
  std::optional<schema::UpgradeLock> upgrading;
};

// The sign-in waits for the other upgrade off the program's thread: meanwhile the program's timers
// fire (one of them sees the wait and ends the other upgrade), and the sign-in then upgrades the
// company itself and goes on.
TEST_F(SignInBesideAnotherUpgrade, WaitsForItWhileTheProgramRunsAndThenUpgradesTheCompany)
{
  // If the lock were not held there would be nothing to wait for, and the rest of the test would
  // say nothing about waiting.
  ASSERT_TRUE(upgrading->held());
  bool seen_waiting = false;
  QTimer watch;
  // Runs on the program's thread, so it fires only while login() lets events be handled. If the
  // sign-in blocked that thread, the lock would never be released from here. The first test in it
  // stops later ticks once the lock has been given back.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!upgrading || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
      return;
    seen_waiting = true;
    upgrading.reset();
  });
  watch.start(10);

  FRM_LOGIN& w = login();
  watch.stop();

  EXPECT_TRUE(seen_waiting) << "the program's timer saw the sign-in wait for the other upgrade";
  EXPECT_TRUE(upgraded());
  EXPECT_TRUE(stamped());
  const QString told = t.ui->texts().join(QLatin1Char('\n'));
  EXPECT_TRUE(t.ui->texts().contains(
    QStringLiteral("System will now check for database updates. Please wait till Process completes")))
    << told.toStdString();
  // The wait ended in time, so nothing may be reported as put off, and the progress counts the one
  // company that was due.
  EXPECT_FALSE(told.contains(QStringLiteral("left for the next"))) << told.toStdString();
  EXPECT_TRUE(t.ui->progress_captions.contains(QStringLiteral("Database Update Progress (1 of 1)")))
    << t.ui->progress_captions.join(u'|').toStdString();
  EXPECT_FALSE(t.ui->progress.running());
  EXPECT_FALSE(w.ended());
  EXPECT_EQ(focused(), w.LST_COMPANY) << "the sign-in goes on";
}

// The other upgrade outlasts the sign-in's lock wait: the sign-in says so in words, changes nothing
// of the company and goes on; the next sign-in, once the other upgrade has ended, upgrades it.
TEST_F(SignInBesideAnotherUpgrade, PastTheLockWaitTellsTheUserAndLeavesTheCompanyForTheNextSignIn)
{
  db::DataSource source = company_db.source();
  // The wait for the other upgrade is cut to 300 milliseconds. The other side holds its lock for
  // the whole of login(), so the limit is certain to be reached.
  source.insert(QStringLiteral("options"), QStringLiteral("-c lock_timeout=300ms"));
  ctx().data_sources.add(QStringLiteral("PAY-L"), source);
  ASSERT_TRUE(upgrading->held());

  FRM_LOGIN& w = login();

  EXPECT_TRUE(t.ui->texts().contains(
    QStringLiteral("Some database changes could not be made now and are left for the next sign-in:\n"
                   "Company 1, schema upgrade: in use on another workstation; left for the next run")))
    << t.ui->texts().join(u'|').toStdString();
  // The lock comes before the first step, so a company that cannot get it is left entirely as it
  // was, with neither the column nor the version changed.
  EXPECT_FALSE(upgraded()) << "nothing of the upgrade was made";
  EXPECT_FALSE(stamped());
  EXPECT_FALSE(w.ended());
  EXPECT_EQ(focused(), w.LST_COMPANY) << "the sign-in goes on";

  // With the lock gone, loading the list again stands in for the next sign-in. The company is
  // still due because its version was left null, and this time it is upgraded and stamped.
  upgrading.reset();
  t.ui->prompts.clear();
  w.LOAD_COMPANY_LIST();
  EXPECT_TRUE(upgraded());
  EXPECT_TRUE(stamped());
}

} // namespace
