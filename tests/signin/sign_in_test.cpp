#include "signin_fixture.h"

#include "common/program_version.h"
#include "signin/company_list.h"
#include "signin/windows/frm_login.h"
#include "signin/windows/frm_login_password.h"
#include "signin/windows/mdi_start_frm.h"
#include "signin/password_hash.h"
#include "support/result_rows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>

namespace {

QStringList listed(const FRM_LOGIN& w)
{
  QStringList names;
  for (int i = 0; i < w.LST_COMPANY->count(); ++i)
    names << w.LST_COMPANY->item(i)->text();
  return names;
}

} // namespace

TEST_F(SignInTest, CompanyListKeepsThisApplicationsVisibleCompanies)
{
  FRM_LOGIN& w = login();
  EXPECT_EQ(listed(w), (QStringList{"Alpha Payroll", "Delta Payroll"}))
    << "hidden companies and other applications' companies stay out";
  EXPECT_EQ(ctx().APP_NAME, QStringLiteral("PAYROLL"));
  EXPECT_EQ(w.LST_COMPANY->currentRow(), 0);
  EXPECT_FALSE(w.BTN_OK->isEnabled());
  EXPECT_EQ(ctx().mLITM, QStringLiteral("15/03/2024 10:30:00"));
}

TEST_F(SignInTest, GroupListsOneDataSourceHiddenCompaniesIncluded)
{
  FRM_LOGIN& w = login();
  QStringList groups;
  for (int i = 0; i < w.CMB_GROUP->count(); ++i)
    groups << w.CMB_GROUP->itemText(i);
  EXPECT_EQ(groups, (QStringList{"PAY-L", "PAY-O"})) << "only data sources of this application's companies";

  w.show_group_box();
  EXPECT_TRUE(w.CMB_GROUP->isEnabled());
  w.CMB_GROUP->setCurrentText(QStringLiteral("PAY-L"));
  w.on_CMB_GROUP_lostFocus();
  EXPECT_EQ(listed(w), (QStringList{"Alpha Payroll", "Beta Payroll"}));
  EXPECT_TRUE(w.CMB_GROUP->currentText().isEmpty());
  EXPECT_FALSE(w.CMB_GROUP->isEnabled());

  // A reload without a group shows the ungrouped list again.
  w.LOAD_COMPANY_LIST();
  EXPECT_EQ(listed(w), (QStringList{"Alpha Payroll", "Delta Payroll"}));
}

TEST_F(SignInTest, GroupBoxRefusesAnUnlistedGroup)
{
  FRM_LOGIN& w = login();
  w.show_group_box();
  w.CMB_GROUP->setCurrentText(QStringLiteral("NOWHERE"));
  w.on_CMB_GROUP_lostFocus();
  EXPECT_TRUE(w.CMB_GROUP->isEnabled()) << "the box keeps the focus";
  EXPECT_EQ(listed(w), (QStringList{"Alpha Payroll", "Delta Payroll"}));
}

TEST_F(SignInTest, NewCompanyDatabaseGetsSupervisorAndPaySetup)
{
  FRM_LOGIN& w = login();
  w.on_LST_COMPANY_lostFocus();
  EXPECT_EQ(ctx().mCOMPANY_NUMBER, 1);
  EXPECT_EQ(ctx().COMPANY_DSN, QStringLiteral("PAY-L"));
  EXPECT_EQ(ctx().CTR, 1);
  EXPECT_TRUE(w.BTN_OK->isEnabled());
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

  // Choosing again adds neither row a second time.
  w.on_LST_COMPANY_lostFocus();
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM security")).value(0, 0).toInt(), 1);
  EXPECT_EQ(company_sql(QStringLiteral("SELECT count(*) FROM pay_setup")).value(0, 0).toInt(), 1);
}

TEST_F(SignInTest, MissingCompanyTableIsCopiedFromTheList)
{
  company_sql(QStringLiteral("DROP TABLE brimvaletta"));
  company_sql(QStringLiteral("INSERT INTO pay_setup (company) VALUES (1)"));
  FRM_LOGIN& w = login();
  w.on_LST_COMPANY_lostFocus();
  const db::Result rows = company_sql(QStringLiteral("SELECT company FROM brimvaletta ORDER BY company"));
  ASSERT_EQ(rows.rows(), 3) << "every company of the data source";
  EXPECT_EQ(rows.value(0, 0).toInt(), 1);
  EXPECT_EQ(rows.value(2, 0).toInt(), 3);
  EXPECT_TRUE(w.BTN_OK->isEnabled());
}

TEST_F(SignInTest, UnknownDataSourceIsDatabaseNotFound)
{
  FRM_LOGIN& w = login();
  w.LST_COMPANY->setCurrentRow(1);  // Delta Payroll, on a data source this workstation lacks
  w.on_LST_COMPANY_lostFocus();
  EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("Database not found.")));
  EXPECT_FALSE(w.BTN_OK->isEnabled());
  EXPECT_FALSE(w.ended());
}

TEST_F(SignInTest, ThirdWrongPasswordEndsTheSignIn)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("right"), {QStringLiteral("Leave Master")});
  FRM_LOGIN& w = login();
  QSignalSpy ended(&w, &FRM_LOGIN::program_ended);
  w.on_LST_COMPANY_lostFocus();
  w.DCMB_USERNAME->setCurrentText(QStringLiteral("clerk"));
  w.TXT_PASSWORD->setText(QStringLiteral("wrong"));
  for (int attempt = 1; attempt <= 3; ++attempt) {
    EXPECT_FALSE(w.ended()) << "attempt " << attempt;
    w.BTN_OK->setEnabled(true);
    w.on_BTN_OK_clicked();
  }
  EXPECT_TRUE(w.ended());
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(ctx().CS_BRIMVALETTA.is_open());
  EXPECT_FALSE(ctx().CS_START.is_open());
  const QStringList texts = t.ui->texts();
  EXPECT_EQ(texts.count(QStringLiteral("Invalid Password, try again!")), 2);
  EXPECT_EQ(texts.count(QStringLiteral("Invalid Password, Maximum attempts exceeded")), 1);
  EXPECT_EQ(rows_of(company_sql(QStringLiteral("SELECT suser, smodule FROM system_log"))),
            (Rows{{QStringLiteral("CLERK"), QStringLiteral("UNAUTHORISED.")}}));
}

TEST_F(SignInTest, PasswordIsBlindToLetterCaseButNotToBlanks)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("Right"), {QStringLiteral("Leave Master")});
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral(" RIGHT")));
  EXPECT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("rIGHT")));
  EXPECT_EQ(ctx().DCMB_USERNAME, QStringLiteral("CLERK"));
}

TEST_F(SignInTest, AgedPasswordForcesTheChangeAndAbandoningItEnds)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("old"), {QStringLiteral("Leave Master")});
  company_sql(QStringLiteral("UPDATE security SET lpd = $1"), {Value(t.clock->today().addDays(-16))});
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("old")));
  FRM_LOGIN_PASSWORD* window = login().password_window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->forced());
  EXPECT_EQ(window->LBL_USRNAM->text(), QStringLiteral("CLERK"));
  EXPECT_TRUE(t.ui->texts().last().startsWith(QLatin1String("Your Password has expired.")));

  window->on_BTN_EXIT_clicked();
  EXPECT_TRUE(login().ended());
  EXPECT_FALSE(ctx().CS_BRIMVALETTA.is_open());
  EXPECT_FALSE(ctx().CS_START.is_open());
}

TEST_F(SignInTest, ForcedChangeThenSignInWithTheNewPassword)
{
  // The first sign-in of a new company: SUPERVISOR with a blank password.
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QString()))
    << "an empty box is not the blank password";
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral(" ")));
  FRM_LOGIN_PASSWORD* window = login().password_window();
  ASSERT_NE(window, nullptr);

  // No change before the old password is accepted.
  window->TXT_NEWPWD->setText(QStringLiteral("Fresh1"));
  window->TXT_RETYPEPWD->setText(QStringLiteral("Fresh1"));
  window->on_BTN_CHANGE_clicked();
  EXPECT_FALSE(window->password_changed());

  window->TXT_OLDPWD->setText(QStringLiteral("wrong"));
  EXPECT_FALSE(window->on_TXT_OLDPWD_validate());
  window->TXT_OLDPWD->setText(QStringLiteral(" "));
  EXPECT_TRUE(window->on_TXT_OLDPWD_validate());
  EXPECT_EQ(window->TXT_CHGPW->text(), QStringLiteral("15"));
  window->on_BTN_CHANGE_clicked();
  EXPECT_TRUE(window->password_changed());
  EXPECT_FALSE(login().ended());

  const db::Result row = company_sql(QStringLiteral("SELECT password, lp3, lpd, nxt_chg FROM security"));
  EXPECT_TRUE(password_matches(row.text(0, 0), QStringLiteral("fresh1")));
  EXPECT_TRUE(password_matches(row.text(0, 1), QStringLiteral(" ")));
  EXPECT_EQ(row.value(0, 2).toDate(), t.clock->today());
  EXPECT_FALSE(row.text(0, 0).contains(QLatin1String("FRESH"), Qt::CaseInsensitive));

  // The sign-in window starts again: a fresh list, then the new password works.
  EXPECT_TRUE(ctx().CS_START.is_open());
  EXPECT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral("FRESH1")));
}

TEST_F(SignInTest, StartOfWorkFillsTheSignInState)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  company_sql(QStringLiteral("UPDATE brimvaletta SET company_name = 'Alpha Payroll {Main}', date_format = NULL"));
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("clerk"), QStringLiteral("pw")));
  EXPECT_FALSE(ctx().CS_START.is_open());
  EXPECT_EQ(ctx().YEAR_FROM, QDate(2023, 4, 1));
  EXPECT_EQ(ctx().DTP_WRKDT, QDate(2024, 3, 15)) << "activation set today; it lies in the year";
  EXPECT_EQ(ctx().mDATE_FORMAT, QStringLiteral("DD/MM/YYYY"));
  EXPECT_EQ(ctx().mCOMPANY_NAME, QStringLiteral("Alpha Payroll "));
  EXPECT_EQ(ctx().LBL_COMPANY_NAME, QStringLiteral("Alpha Payroll {Main}"));
  EXPECT_EQ(ctx().LBL_FY_VAL, QStringLiteral("2023 - 2024"));
  MDI_START_FRM* main = login().main_window();
  EXPECT_TRUE(main->windowTitle().startsWith(QLatin1String("BRIMVALETTA (")));
  EXPECT_TRUE(main->windowTitle().endsWith(QLatin1String(")-> CLERK-> Alpha Payroll ")));
  EXPECT_EQ(main->LBL_VER_VAL->text(), program_version_text());
  EXPECT_EQ(main->DTP_SalDate->date(), ctx().DTP_WRKDT);
}

TEST_F(SignInTest, WorkDateOutsideTheYearMovesToItsEnd)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  FRM_LOGIN& w = login();
  w.LST_COMPANY->setCurrentRow(0);
  w.on_LST_COMPANY_lostFocus();
  w.DTP_WRKDT->setDate(QDate(2025, 4, 5));
  w.DCMB_USERNAME->setCurrentText(QStringLiteral("CLERK"));
  w.TXT_PASSWORD->setText(QStringLiteral("pw"));
  w.BTN_OK->setEnabled(true);
  w.on_BTN_OK_clicked();
  ASSERT_NE(w.main_window(), nullptr);
  EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("Work date out of range. Changing Date to Year Closing Date")));
  EXPECT_EQ(ctx().DTP_WRKDT, QDate(2024, 3, 31));
}

TEST_F(SignInTest, UpgradeGateLeavesNoCompanyBehind)
{
  list_sql(QStringLiteral("UPDATE brimvaletta SET version = NULL, minversion = NULL"));
  list_sql(QStringLiteral("UPDATE brimvaletta SET company_dsn = 'PAY-X' WHERE company IN (2, 3)"));
  FRM_LOGIN& w = login();
  EXPECT_TRUE(t.ui->texts().contains(QStringLiteral("System will now check for database updates. Please wait till Process completes")));
  EXPECT_EQ(ctx().mCOMPANY_NUMBER, 0) << "the run went through company 1 but nobody chose it";
  EXPECT_FALSE(ctx().YEAR_FROM.isValid());
  EXPECT_TRUE(ctx().DCMB_USERNAME.isEmpty());
  EXPECT_FALSE(ctx().CS_BRIMVALETTA.is_open());
  EXPECT_TRUE(ctx().CONNECTION_STRING.contains(QLatin1String("BRIMVALETTA")));
  const db::Result stamped = list_sql(QStringLiteral("SELECT DISTINCT version FROM brimvaletta WHERE company_type LIKE '%PAYROLL%'"));
  ASSERT_EQ(stamped.rows(), 1);
  EXPECT_EQ(stamped.text(0, 0), program_version_text());
  EXPECT_TRUE(list_sql(QStringLiteral("SELECT version FROM brimvaletta WHERE company = 3")).is_null(0, 0))
    << "another application's company is neither reached nor stamped";

  w.on_LST_COMPANY_lostFocus();
  EXPECT_EQ(ctx().mCOMPANY_NUMBER, 1);
  EXPECT_EQ(ctx().COMPANY_DSN, QStringLiteral("PAY-L"));
  EXPECT_EQ(ctx().RS_BRIMVALETTA.Fields(QStringLiteral("COMPANY")).toInt(), 1);
}

TEST_F(SignInTest, CompanyChoiceMovesAutomaticLockDates)
{
  company_sql(QStringLiteral("UPDATE brimvaletta SET alk = 7, aclkdt = $1, stlk = 0, bolk = 3"),
              {Value(t.clock->today().addDays(-10))});
  company_sql(QStringLiteral("INSERT INTO parameter (type, code, description, amt1, ldate) VALUES "
                             "('BOOK', 1, 'Cash', 3, $1), ('BOOK', 2, 'Bank', 3, $2), ('BOOK', 3, 'Sales', 3, NULL)"),
              {Value(t.clock->today().addDays(-10)), Value(t.clock->today().addDays(-2))});
  login().on_LST_COMPANY_lostFocus();
  const db::Result row = company_sql(QStringLiteral("SELECT aclkdt, stlkdt, bolkdt FROM brimvaletta"));
  EXPECT_EQ(row.value(0, 0).toDate(), t.clock->today().addDays(-7));
  EXPECT_TRUE(row.is_null(0, 1));
  EXPECT_EQ(row.value(0, 2).toDate(), t.clock->today().addDays(-3)) << "an empty lock date counts from today";
  const db::Result books = company_sql(QStringLiteral("SELECT ldate FROM parameter ORDER BY code"));
  EXPECT_EQ(books.value(0, 0).toDate(), t.clock->today().addDays(-3));
  EXPECT_EQ(books.value(1, 0).toDate(), t.clock->today().addDays(-2));
  EXPECT_TRUE(books.is_null(2, 0));
}

TEST_F(SignInTest, VoluntaryPasswordChangeFromTheMenu)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw1"), {QStringLiteral("Change Login Password")});
  ASSERT_TRUE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("CLERK"), QStringLiteral("pw1")));
  MDI_START_FRM* main = login().main_window();
  ASSERT_TRUE(main->menu_item(QStringLiteral("MENU_CHANGE_PASSWORD"))->isEnabled());
  main->menu_item(QStringLiteral("MENU_CHANGE_PASSWORD"))->trigger();
  auto* window = main->findChild<FRM_LOGIN_PASSWORD*>();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->forced());
  EXPECT_EQ(window->LBL_USRNAM->text(), QStringLiteral("CLERK"));
  EXPECT_EQ(window->TXT_CHGPW->text(), QStringLiteral("15"));

  window->TXT_OLDPWD->setText(QStringLiteral("PW1"));
  ASSERT_TRUE(window->on_TXT_OLDPWD_validate());
  window->TXT_NEWPWD->setText(QStringLiteral("pw2"));
  window->TXT_RETYPEPWD->setText(QStringLiteral("pw2"));
  window->TXT_CHGPW->setText(QStringLiteral("0"));
  window->on_BTN_CHANGE_clicked();
  EXPECT_TRUE(window->password_changed());
  EXPECT_FALSE(login().ended()) << "a voluntary change never ends the program";
  const db::Result rows = company_sql(QStringLiteral("SELECT password, nxt_chg FROM security WHERE username = 'CLERK'"));
  EXPECT_TRUE(password_matches(rows.text(0, 0), QStringLiteral("PW2")));
  EXPECT_EQ(rows.value(0, 1).toInt(), 15) << "0 days is kept as 15";
}

TEST_F(SignInTest, GreetingIsSpokenOnlyWithTheSoundFlagAndAVoice)
{
  list_sql(QStringLiteral("UPDATE brimvaletta SET psound = 1"));
  t.speech->voice_available = true;
  login();
  EXPECT_TRUE(ctx().SOUND_ON);
  EXPECT_EQ(t.speech->spoken, QStringList{QStringLiteral("GOOD MORNING! WELCOME TO BRIMVALETTA!")});
  EXPECT_EQ(greeting_text(ctx(), 21),
            QStringLiteral("GREETINGS! WE APPRECIATE YOUR DEDICATION FOR THE COMPANY! WELCOME TO BRIMVALETTA!"));
  EXPECT_EQ(greeting_text(ctx(), 15), QStringLiteral("GOOD AFTERNOON! WELCOME TO BRIMVALETTA!"));

  t.speech->voice_available = false;
  login().LOAD_COMPANY_LIST();
  EXPECT_FALSE(ctx().SOUND_ON);
  EXPECT_EQ(t.speech->spoken.size(), 1);
}

TEST_F(SignInTest, ClosingTheForcedPasswordWindowStartsTheSignInAgain)
{
  EXPECT_FALSE(sign_in(QStringLiteral("Alpha Payroll"), QStringLiteral("SUPERVISOR"), QStringLiteral(" ")));
  ASSERT_NE(login().password_window(), nullptr);
  const QString stamp_before = ctx().mLITM;
  t.clock->set(QDateTime(QDate(2024, 3, 15), QTime(10, 31, 0)));
  login().password_window()->close();
  EXPECT_FALSE(login().ended());
  EXPECT_NE(ctx().mLITM, stamp_before);
  EXPECT_FALSE(login().BTN_OK->isEnabled());
}

TEST_F(SignInTest, NewerListVersionIsNoticedBeforeTheFirstChoiceOnly)
{
  list_sql(QStringLiteral("UPDATE brimvaletta SET version = '99. 9. 9' WHERE company = 1"));
  const QString notice = QStringLiteral("Your software version is out of date.\r\nPlease ask your supervisor to update the software");
  FRM_LOGIN& w = login();
  EXPECT_EQ(t.ui->texts().count(notice), 1);
  w.on_LST_COMPANY_lostFocus();
  w.LOAD_COMPANY_LIST();
  EXPECT_EQ(t.ui->texts().count(notice), 1) << "a company has been chosen in this run";
}

TEST_F(SignInTest, ListFailuresEndTheProgram)
{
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
    login_.reset();
    FRM_LOGIN& w = login();
    EXPECT_TRUE(w.ended()) << c.label;
    EXPECT_TRUE(t.ui->texts().contains(c.message)) << c.label;
    EXPECT_FALSE(ctx().CS_START.is_open()) << c.label;
  }
}

TEST_F(SignInTest, AdminIsNeverListedAndUnknownNamesAreRefused)
{
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  add_user(QStringLiteral("ADMIN."), QStringLiteral("pw"), {QStringLiteral("Leave Master")});
  FRM_LOGIN& w = login();
  w.on_LST_COMPANY_lostFocus();
  QStringList users;
  for (int i = 0; i < w.DCMB_USERNAME->count(); ++i)
    users << w.DCMB_USERNAME->itemText(i);
  EXPECT_EQ(users, QStringList{QStringLiteral("CLERK")});

  w.DCMB_USERNAME->setCurrentText(QStringLiteral("nobody"));
  EXPECT_FALSE(w.on_DCMB_USERNAME_validate());
  EXPECT_EQ(w.DCMB_USERNAME->currentText(), QStringLiteral("NOBODY"));
  w.TXT_PASSWORD->setText(QStringLiteral("pw"));
  w.BTN_OK->setEnabled(true);
  w.on_BTN_OK_clicked();
  EXPECT_EQ(t.ui->texts().count(QStringLiteral("Invalid User Name")), 2);
  EXPECT_EQ(ctx().CTR, 1) << "an unknown name is no password attempt";

  w.DCMB_USERNAME->setCurrentText(QStringLiteral("admin."));
  EXPECT_TRUE(w.on_DCMB_USERNAME_validate()) << "ADMIN. may be typed";
  w.on_BTN_OK_clicked();
  EXPECT_NE(w.main_window(), nullptr);
}
