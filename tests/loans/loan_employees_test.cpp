/*
 * Checks the employee lists of the loan windows, the "name {code}" entries they offer, and the
 * salary and outstanding figures shown beside them. The database tests add employees, pay
 * revisions and loans through the fixture and adjust single rows by SQL; the entry helpers work on
 * plain text and on a list in memory.
 */
#include "loans/loan_employees.h"

#include "loan_fixture.h"

namespace {

class LoanEmployees : public LoanFixture {};

TEST_F(LoanEmployees, ListsHoldOnlyThoseEmployedTheWholeMonth)
{
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  employee(QStringLiteral("E2"), QDate(2024, 3, 2));                   // joined on the second day
  employee(QStringLiteral("E3"), QDate(2020, 1, 1), QDate(2024, 3, 31)); // leaves on the last day
  // Both limits just inside: joined on the first of March and leaving on the first of April, the
  // day after the month ends.
  employee(QStringLiteral("E4"), QDate(2024, 3, 1), QDate(2024, 4, 1));
  conn().exec(QStringLiteral("UPDATE employee_master SET mname = 'K' WHERE ecode = 'E4'"));
  // The undecided request puts E1 on the pending list, the approved loan puts E4 on the
  // outstanding one.
  loan(QString(), QDate(2024, 3, 1));
  loan(loan_status::Approved, QDate(2024, 3, 1), 100, 0, QStringLiteral("E4"));

  auto codes = [&](LoanEmployeeList list) {
    QStringList result;
    for (const LoanEmployee& e : read_loan_employees(conn(), 1, kToday, list))
      result << e.ecode + u':' + e.name;
    return result;
  };
  // This list has plain names, the other three add the code in braces. An empty middle name leaves
  // two blanks, as in "E1  Test".
  EXPECT_EQ(codes(LoanEmployeeList::Everyone), (QStringList{"E1:E1  Test", "E4:E4 K Test"}));
  EXPECT_EQ(codes(LoanEmployeeList::People), (QStringList{"E1:E1  Test {E1}", "E4:E4 K Test {E4}"}));
  EXPECT_EQ(codes(LoanEmployeeList::PendingRequests), (QStringList{"E1:E1  Test {E1}"}));
  EXPECT_EQ(codes(LoanEmployeeList::Outstanding), (QStringList{"E4:E4 K Test {E4}"}));
}

TEST(LoanEmployeeEntries, BracedEntriesAreTakenApart)
{
  EXPECT_EQ(braced_code(QStringLiteral("Asha  Rao {E12}")), QStringLiteral("E12"));
  EXPECT_EQ(braced_name(QStringLiteral("Asha  Rao {E12}")), QStringLiteral("Asha  Rao"));
  // Without braces there is no code, and the whole text is the name.
  EXPECT_EQ(braced_code(QStringLiteral("Asha Rao")), QString());
  EXPECT_EQ(braced_name(QStringLiteral("Asha Rao")), QStringLiteral("Asha Rao"));
  const QList<LoanEmployee> list{{"E1", "Same Name", {}, {}, {}, {}, {}}, {"E2", "Same Name", {}, {}, {}, {}, {}}};
  // Two people may share a name; the first in the list is then taken. Only the code tells them
  // apart.
  EXPECT_EQ(employee_named(list, QStringLiteral("Same Name"))->ecode, QStringLiteral("E1"));
  EXPECT_EQ(employee_coded(list, QStringLiteral("E2"))->ecode, QStringLiteral("E2"));
  EXPECT_EQ(employee_named(list, QStringLiteral("Same Name' OR ''='")), nullptr);
  EXPECT_EQ(no_match_message(QStringLiteral("NAME"), QStringLiteral("X")), QStringLiteral("No matching data found for NAME='X'"));
}

TEST_F(LoanEmployees, ABasicHeadWithTwoValidityRowsCountsOnce)
{
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  // Without a pay revision the salary is unknown, which is kept apart from a salary of 0.
  EXPECT_EQ(basic_salary(conn(), 1, QStringLiteral("E1"), kToday), std::nullopt);
  EXPECT_EQ(basic_salary_label(std::nullopt), QStringLiteral("Basic Salary (Unknown)"));
  revision(QStringLiteral("E1"), QDate(2023, 1, 1), {{"BASIC", 20000}});
  revision(QStringLiteral("E1"), QDate(2024, 1, 1), {{"BASIC", 30000}});
  // The head was redefined: an old validity row and the one in force.
  conn().exec(QStringLiteral("INSERT INTO pay_salary_structure (company, wef, wet, tp, code, description, col_name) "
                             "VALUES (1, '20200101', '20231231', 'A', 1, 'BASIC', 'BASIC')"));
  const std::optional<double> basic = basic_salary(conn(), 1, QStringLiteral("E1"), kToday);
  // The revision of 2024 replaces that of 2023. Counted once for each validity row, the head would
  // give 60000.
  EXPECT_EQ(basic, 30000);
  EXPECT_EQ(basic_salary_label(basic), QStringLiteral("Basic Salary : 30000"));
}

TEST_F(LoanEmployees, OutstandingCountsApprovedLoansOnly)
{
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  EXPECT_DOUBLE_EQ(loan_outstanding(conn(), 1, QStringLiteral("E1")), 0);
  loan(loan_status::Approved, QDate(2024, 1, 1), 5000, 1000);
  loan(loan_status::Approved, QDate(2024, 2, 1), 700);
  loan(loan_status::NotApproved, QDate(2024, 2, 1), 900, 0);
  loan(loan_status::Closed, QDate(2023, 2, 1), 900, 0);
  // Moves the loan of 700 to another field, picking it by its amount, which no other loan here
  // has.
  conn().exec(QStringLiteral("UPDATE employee_loan SET loan_field = 'ADV' WHERE total_loan_amount = 700"));
  // 5000 less 1000 recovered, plus 700, is 4700. The two loans of 900 are left out for their
  // status, and naming the field below drops the 700 as well.
  EXPECT_DOUBLE_EQ(loan_outstanding(conn(), 1, QStringLiteral("E1")), 4700);
  EXPECT_DOUBLE_EQ(loan_outstanding(conn(), 1, QStringLiteral("E1"), QStringLiteral("loan")), 4000);
  const OutstandingLabel owing = outstanding_label(4700);
  EXPECT_EQ(owing.text, QStringLiteral("Oustanding Amount : 4700"));
  EXPECT_TRUE(owing.owing);
  EXPECT_FALSE(outstanding_label(0).owing);
}

} // namespace
