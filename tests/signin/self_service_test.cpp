/*
 * Exercises the attendance, rights and company-default helpers directly, without their windows,
 * against a connected company database. A test first writes the table rows and context fields a
 * helper will read, and scripts the answers to its questions, because the question comes up while
 * the call is running. It then calls the helper and judges it three ways: by its return value, by
 * the rows it left, and by the prompts the scripted user interface recorded. The attendance tests
 * share one setup with an employee signed in; the others set up the application name, the user
 * name or the company row as they need it.
 */
#include "common/company_defaults.h"
#include "common/self_sign_out.h"
#include "common/user_rights.h"
#include "signin/user_check.h"
#include "support/connected_context.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A company connection with an employee user signed in and the day's server date known.
struct EmployeeDay : ConnectedContext {
  // The date is asked of the database instead of this machine's clock, because day_rows matches
  // the stored rows on it. USER_ECODE is what makes the user an employee; two tests clear it to
  // take that away.
  EmployeeDay()
  {
    ctx.APP_NAME = QStringLiteral("PAYROLL");
    ctx.USER_ECODE = QStringLiteral("E7");
    today = sql(QStringLiteral("SELECT current_date")).value(0, 0).toDate();
  }
  db::Result sql(const QString& text, const QList<Value>& params = {}) { return ctx.CS_BRIMVALETTA.exec(text, params); }
  // The tests read the columns by position: 0 the leave code, 1 the in time, 2 the out time, 3 the
  // half-day flag. Changing the order of the SELECT list changes what they check.
  db::Result day_rows()
  {
    return sql(QStringLiteral("SELECT lcode, intime, outtime, half FROM employee_leave WHERE company = 1 AND ecode = 'E7' "
                              "AND mth = $1"),
               {Value(today)});
  }
  QDate today;
};

// Checks the shape only, so a test need not know the minute of the call: 09:05 matches, 9:05 and
// an empty text do not.
const QRegularExpression kTime(QStringLiteral("^\\d\\d:\\d\\d$"));

} // namespace

TEST(SelfSignOut, KeepsTheDaysLeaveCodeAndWritesTheOutTime)
{
  EmployeeDay d;
  // The row is filled with a leave code, a half day and an in time so that each has a value a
  // careless sign-out could overwrite. Afterwards there must still be one row, with only the out
  // time new.
  d.sql(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime) "
                       "VALUES (1, 'E7', $1, 'CL', 1, '09:05')"),
        {Value(d.today)});
  d.ui->answer(msgbox::Yes);
  EXPECT_TRUE(SELF_SIGN_OUT(d.ctx));
  const db::Result row = d.day_rows();
  ASSERT_EQ(row.rows(), 1);
  EXPECT_EQ(row.text(0, 0), QStringLiteral("CL"));
  EXPECT_EQ(row.text(0, 1), QStringLiteral("09:05"));
  EXPECT_TRUE(kTime.match(row.text(0, 2)).hasMatch()) << row.text(0, 2).toStdString();
  EXPECT_EQ(row.value(0, 3).toInt(), 1);
  EXPECT_TRUE(d.ui->prompts.first().text.startsWith(QLatin1String("You are Signing Out on ")));
}

TEST(SelfSignOut, NewDayIsMarkedWorkedWithoutInTime)
{
  EmployeeDay d;
  d.ui->answer(msgbox::Yes);
  EXPECT_TRUE(SELF_SIGN_OUT(d.ctx));
  // The second call gets an answer of its own. It meets the row the first call made, so a plain
  // insert would show up below as two rows.
  d.ui->answer(msgbox::Yes);
  EXPECT_TRUE(SELF_SIGN_OUT(d.ctx)) << "a second sign-out overwrites the same row";
  const db::Result row = d.day_rows();
  ASSERT_EQ(row.rows(), 1);
  EXPECT_EQ(row.text(0, 0), QStringLiteral("WRK"));
  // A sign-out does not invent an arrival: on a day that had no row the in time stays null, while
  // the leave code becomes WRK.
  EXPECT_TRUE(row.is_null(0, 1));
  EXPECT_TRUE(kTime.match(row.text(0, 2)).hasMatch());
}

TEST(SelfSignOut, NothingWrittenWithoutEmployeeOrConsent)
{
  EmployeeDay d;
  // The name must be other than SUPERVISOR, for whom the refusal without an employee code is
  // silent, as the next test shows.
  d.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  d.ui->answer(msgbox::No);
  EXPECT_FALSE(SELF_SIGN_OUT(d.ctx));
  // The first refusal came from the answer No with code E7 still set; this one comes from the
  // empty code. The single row count at the end covers both calls.
  d.ctx.USER_ECODE.clear();
  EXPECT_FALSE(SELF_SIGN_OUT(d.ctx));
  EXPECT_EQ(d.ui->texts().last(), QStringLiteral("You are not Registered for Self Sign Out.\rPlease Contact Your Supervisor"));
  EXPECT_EQ(d.day_rows().rows(), 0);
}

TEST(SelfSignOut, TheSupervisorIsNoEmployeeAndSignsOutWithoutAWord)
{
  EmployeeDay d;
  d.ctx.USER_ECODE.clear();
  EXPECT_FALSE(SELF_SIGN_OUT(d.ctx));
  EXPECT_EQ(d.ui->texts(), QStringList()) << "nobody to contact: the supervisor is the one users are sent to";
  EXPECT_EQ(d.day_rows().rows(), 0);
}

TEST(AttendanceSignIn, AsksOncePerDay)
{
  EmployeeDay d;
  d.ui->answer(msgbox::Yes);
  attendance_sign_in(d.ctx);
  const db::Result row = d.day_rows();
  ASSERT_EQ(row.rows(), 1);
  EXPECT_EQ(row.text(0, 0), QStringLiteral("WRK"));
  EXPECT_TRUE(kTime.match(row.text(0, 1)).hasMatch());
  // No answer is scripted for this call, since the in time written by the first one should keep
  // the question from being asked.
  attendance_sign_in(d.ctx);
  EXPECT_EQ(d.ui->prompts.size(), 1) << "signed in already: no question";
}

TEST(AttendanceSignIn, FindsTheDaysRowWhateverTheCaseOfItsCode)
{
  EmployeeDay d;
  // The stored code differs from the context's E7 in letter case and by a trailing blank. The
  // count below goes by company alone, so a second row added under any spelling of the code would
  // be noticed.
  d.sql(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, intime) VALUES (1, 'e7 ', $1, 'WRK', '08:55')"),
        {Value(d.today)});
  attendance_sign_in(d.ctx);
  EXPECT_TRUE(d.ui->prompts.isEmpty()) << "the day's row typed in small letters is this employee's";
  EXPECT_EQ(d.sql(QStringLiteral("SELECT count(*) FROM employee_leave WHERE company = 1")).value(0, 0).toInt(), 1);
}

TEST(UserRights, RightsStringFromTheUsersRow)
{
  ConnectedContext c;
  AppContext& ctx = c.ctx;
  // The rights string has one digit each for add, modify and delete; ouse is not part of it.
  // CLERK's Leave Master row holds 1, NULL, 1 and gives 101, so NULL counts as no right. His
  // Salary Slab row holds 0, 1, 0 and gives 010.
  ctx.CS_BRIMVALETTA.exec(QStringLiteral(
    "INSERT INTO security (company, username, menuoption, alias, ouse, oadd, omodify, odelete, ndx) VALUES "
    "(1, 'CLERK', 'Leave Master', 'Maître des congés', 1, 1, NULL, 1, 0), "
    "(1, 'supervisor', 'Leave Master', NULL, 1, 0, 0, 0, 0), "
    "(1, 'CLERK', 'Salary Slab', NULL, 1, 0, 1, 0, 77)"));
  ctx.APP_NAME.clear();
  EXPECT_EQ(GET_USER_RIGHTS(ctx, QStringLiteral("Leave Master")), QString()) << "no application name yet";
  ctx.APP_NAME = QStringLiteral("PAYROLL");
  EXPECT_EQ(GET_USER_RIGHTS(ctx, QStringLiteral("Anything")), QStringLiteral("111")) << "SUPERVISOR";

  ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  EXPECT_EQ(GET_USER_RIGHTS(ctx, QStringLiteral("Leave Master")), QStringLiteral("101"));
  EXPECT_EQ(GET_USER_RIGHTS(ctx, QStringLiteral("Maître des congés")), QStringLiteral("101")) << "by translated caption";
  EXPECT_EQ(GET_USER_RIGHTS(ctx, QString(), 77), QStringLiteral("010")) << "by help context";
  // A caption without a row gives three zeros, which differs from the empty string returned while
  // the application name is unset.
  EXPECT_EQ(GET_USER_RIGHTS(ctx, QStringLiteral("Payroll Salary Structure")), QStringLiteral("000"));

  ctx.DCMB_USERNAME = QStringLiteral("supervisor");
  EXPECT_EQ(GET_USER_RIGHTS(ctx, QStringLiteral("Leave Master")), QStringLiteral("000"))
    << "only SUPERVISOR in capitals has every right";
}

TEST(UserRights, MenuSecurityFindsRowsAndLeavesHiddenItems)
{
  ConnectedContext c;
  AppContext& ctx = c.ctx;
  ctx.APP_NAME = QStringLiteral("PAYROLL");
  ctx.CS_BRIMVALETTA.exec(QStringLiteral(
    "INSERT INTO security (company, username, menuoption, ouse, ndx) VALUES "
    "(1, 'CLERK', 'Leave Master', 1, 0), (1, 'CLERK', 'Salary Slab', 0, 0), (1, 'CLERK', 'Rotate Shift', 1, 0)"));
  // The last two values of an item are its visible and enabled states. The enabled values start
  // opposite to the expected result wherever a change is due: Leave Master goes from false to
  // true, Salary Slab and Change Financial Year from true to false.
  QList<MenuSecurityItem> items{
    {QStringLiteral("MENU_LEAVE_MASTER"), QStringLiteral("Leave Master"), 0, true, false},
    {QStringLiteral("MENU_SALARY_SLAB"), QStringLiteral("Salary Slab"), 0, true, true},
    {QStringLiteral("MENU_ROTATE_SHIFT"), QStringLiteral("Rotate Shift"), 0, false, false},
    {QStringLiteral("MENU_CFY"), QStringLiteral("Change Financial Year"), 0, true, true},
    {QStringLiteral("SYSTEM_MENU"), QStringLiteral("System"), 0, true, true},
  };
  SET_MENU_SECURITY(ctx, true, QStringLiteral("CLERK"), items);
  EXPECT_TRUE(items[0].enabled);
  EXPECT_FALSE(items[1].enabled) << "use not allowed";
  EXPECT_FALSE(items[2].enabled) << "hidden items keep their state";
  EXPECT_FALSE(items[3].enabled) << "no row";
  EXPECT_TRUE(items[4].enabled) << "menus are not items";
  EXPECT_EQ(ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT count(*) FROM security")).value(0, 0).toInt(), 3)
    << "no row of the user is removed";

  // CLERK still has three rows in the table here, so it is the false passed in, not a lookup, that
  // leaves the items alone.
  QList<MenuSecurityItem> untouched{{QStringLiteral("MENU_CFY"), QStringLiteral("Change Financial Year"), 0, true, true}};
  SET_MENU_SECURITY(ctx, false, QStringLiteral("CLERK"), untouched);
  EXPECT_TRUE(untouched[0].enabled) << "a user without rows keeps the design";
}

TEST(CompanyDefaults, StateCodeAndFinancialYearWarning)
{
  ConnectedContext c;
  AppContext& ctx = c.ctx;
  ctx.APP_NAME = QStringLiteral("PAYROLL");
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, comp_state) VALUES (1, 'A', 'Kerala')"));
  ctx.RS_BRIMVALETTA.Open(ctx.CS_BRIMVALETTA, QStringLiteral("SELECT * FROM brimvaletta WHERE company = 1"));

  LOAD_COMPANY_DEFAULTS(ctx);
  EXPECT_EQ(ctx.STATE_CODE, QStringLiteral("NOT DEFINED"));
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral("System Start Financial Year not Identified. Setting to Current Financial Year")});

  // The company's state, Kerala, is matched with the description of a parameter row, and line1
  // supplies the code: NOT DEFINED before this insert, 32 after it. The year row stops the
  // warning, so the prompt count stays at 1.
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO parameter (type, code, description, line1) VALUES ('U', 1, 'Kerala', '32')"));
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2023-04-01', '2024-03-31')"));
  LOAD_COMPANY_DEFAULTS(ctx);
  EXPECT_EQ(ctx.STATE_CODE, QStringLiteral("32"));
  EXPECT_EQ(c.ui->prompts.size(), 1);

  EXPECT_TRUE(LOAD_LOCATION(ctx).LOC_ACGROUPS.isEmpty()) << "a company without its location row";
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO locationmaster (location, acgroups, storegroups, ratecharts, ofac) "
                                         "VALUES (1, 'A01,A02,', '', NULL, 'X9,')"));
  // Stored lists end in a comma and come back quoted without it: A01,A02, becomes 'A01','A02'. An
  // empty text and a NULL both give an empty list, not a pair of quotes.
  const LocationLists lists = LOAD_LOCATION(ctx);
  EXPECT_EQ(lists.LOC_ACGROUPS, QStringLiteral("'A01','A02'"));
  EXPECT_TRUE(lists.LOC_STOREGROUPS.isEmpty());
  EXPECT_TRUE(lists.LOC_RATECHARTS.isEmpty());
  EXPECT_EQ(lists.LOC_OFAC, QStringLiteral("'X9'"));
  // Dropping the table comes last because nothing after it could read a location row.
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("DROP TABLE locationmaster"));
  EXPECT_TRUE(LOAD_LOCATION(ctx).LOC_OFAC.isEmpty()) << "a database without the location table";
}

TEST(CompanyDefaults, GroupCompaniesWithControlRows)
{
  ConnectedContext c;
  AppContext& ctx = c.ctx;
  // Company 102 is inserted before 101 so that the expected order, 101 first, cannot come from the
  // order of insertion. Company 103 has no bottle_control row and must drop out.
  ctx.CS_BRIMVALETTA.exec(QStringLiteral(
    "INSERT INTO brimvaletta (company, company_name, comp_abvr, company_address, pan, comp_state) VALUES "
    "(102, 'Acme Ltd {Unit 2}', 'AC2', 'Road 2', 'PAN2', 'Goa'), (101, 'Acme Ltd', 'AC1', 'Road 1', 'PAN1', 'Kerala'), "
    "(103, 'No Control', 'NC', 'Road 3', 'PAN3', 'Goa')"));
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO bottle_control (company, gst_no) VALUES (101, 'G1'), (102, 'G2')"));
  // The open row is the signed-in company's, 101 in Kerala. That state also replaces Goa in the
  // row of company 102.
  ctx.RS_BRIMVALETTA.Open(ctx.CS_BRIMVALETTA, QStringLiteral("SELECT * FROM brimvaletta WHERE company = 101"));
  const QList<QStringList> rows = LOAD_CORPORATES(ctx);
  ASSERT_EQ(rows.size(), 2) << "only companies with a control row";
  EXPECT_EQ(rows[0], (QStringList{"101", "AC1", "Acme Ltd", "Road 1, Kerala-0", "G1", "PAN1", "Kerala"}));
  EXPECT_EQ(rows[1][2], QStringLiteral("Acme Ltd")) << "the name stops before the brace";
  EXPECT_EQ(rows[1][6], QStringLiteral("Kerala")) << "the signed-in company's state on every row";
}
