// The chart of accounts a new company starts with, so that its salary heads have accounts to post to.
#include "schema/check_database.h"
#include "schema/starter_accounts.h"
#include "support/result_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Runs schema::add_starter_accounts and the company upgrade on test databases and compares the
// resulting acname rows with exact expected ones. Each test makes its own TestDatabase, so edits
// to the accounts in one test do not reach another. The query sorts by mcode because the rows are
// compared by position.
const QString kChart = QStringLiteral("SELECT mcode, acname, control, agethisaccount FROM acname ORDER BY mcode");

TEST(StarterAccounts, ANewCompanyHasAnAccountInEveryGroupOfTheSalaryHeads)
{
  TestDatabase db(TestDatabase::Content::ExampleCompany);
  db::Connection conn = db.connect();
  // The upgrade has treated them as any account (none of them keeps bills).
  EXPECT_EQ(rows_of(conn, kChart), (Rows{{"A030801", "Advances to Staff", "A030801", "0"},
                                        {"L040301", "Contributions Payable", "L040301", "0"},
                                        {"L040601", "Salary Payable", "L040601", "0"},
                                        {"P020601", "Salaries and Wages", "P020601", "0"},
                                        {"P020602", "Employer Contributions", "P020602", "0"}}));
  // Five characters of control make the group: P020601 and P020602 both give P0206, so five
  // accounts yield four groups.
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT DISTINCT left(control, 5) FROM acname ORDER BY 1")),
            (QStringList{"A0308", "L0403", "L0406", "P0206"}));
}

TEST(StarterAccounts, AddingThemAgainOrUpgradingAgainKeepsTheCompanysAccounts)
{
  TestDatabase db(TestDatabase::Content::ExampleCompany);
  db::Connection conn = db.connect();
  // The company renamed one account, regrouped another and wrote a third's code in other letters.
  conn.exec(QStringLiteral("UPDATE acname SET acname = 'Staff Salaries' WHERE mcode = 'P020601'"));
  // Only control changes here, so the account must still be recognised by its mcode although its
  // group is now L0401.
  conn.exec(QStringLiteral("UPDATE acname SET control = 'L040101' WHERE mcode = 'L040601'"));
  // The leading space and small letter make this differ from A030801 as plain text; an exact
  // comparison would add the account a second time.
  conn.exec(QStringLiteral("UPDATE acname SET mcode = ' a030801' WHERE mcode = 'A030801'"));
  // Taken after the three edits, so the later comparison fails if either call restores a starter
  // value.
  const Rows before = rows_of(conn, kChart);

  EXPECT_EQ(schema::add_starter_accounts(conn), 0);
  schema::upgrade_company_database(conn, schema::StepValues{1, QString(), QStringLiteral(" 3. 1. -")},
                                   TestDatabase::kExampleCompanyDay);
  EXPECT_EQ(rows_of(conn, kChart), before);
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT count(*) FROM acname")), (Rows{{"5"}}));
}

TEST(StarterAccounts, OnlyTheMissingOnesAreAdded)
{
  TestDatabase db(TestDatabase::Content::BaseTables);
  db::Connection conn = db.connect();
  // The name and control differ from the starter values, so overwriting the row would show. Its
  // mcode alone marks it as present, leaving 5 - 1 = 4 to add.
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('L040301', 'PF Payable', 'L040399')"));
  EXPECT_EQ(schema::add_starter_accounts(conn), 4);
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mcode, acname, control FROM acname ORDER BY mcode")),
            (Rows{{"A030801", "Advances to Staff", "A030801"},
                  {"L040301", "PF Payable", "L040399"},
                  {"L040601", "Salary Payable", "L040601"},
                  {"P020601", "Salaries and Wages", "P020601"},
                  {"P020602", "Employer Contributions", "P020602"}}));
}

} // namespace
