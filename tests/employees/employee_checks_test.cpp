/*
 * Checks the queries and messages behind employee entry against a real database: numbers and names
 * already in use, unpaid salary after leaving, lookup lists, code settings and salary totals. Each
 * test starts from a new fixture, which opens its own context and inserts the same three
 * employees, then adds the rows it needs. Company 2 holds rows that resemble those of company 1,
 * so a query that drops its company condition gives a wrong result here.
 */
#include "employees/employee_checks.h"

#include "employees/employee.h"
#include "employees/employee_codes.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

// E1 exists in both companies, and all three employees have the same passport number apart from
// its case. The apostrophe in it also shows that values reach the SQL without breaking it.
class EmployeeChecks : public ::testing::Test {
protected:
  EmployeeChecks()
  {
    // The number is stored in lower case here and in upper case for C1, so finding both holders
    // proves that case is ignored.
    add(1, QStringLiteral("E1"), QStringLiteral("Anil"), false, [](Employee& e) {
      e.ppno = QStringLiteral("o'z123");
      e.pfno = QStringLiteral("PF/1");
      e.time_sheet = QStringLiteral("PACKING");
      e.bankname = QStringLiteral("SBI");
    });
    add(1, QStringLiteral("C1"), QStringLiteral("Ramu"), true, [](Employee& e) { e.ppno = QStringLiteral("O'Z123"); });
    add(2, QStringLiteral("E1"), QStringLiteral("Other"), false, [](Employee& e) {
      e.ppno = QStringLiteral("O'Z123");
      e.time_sheet = QStringLiteral("SECRET");
      e.bankname = QStringLiteral("OTHER BANK");
    });
  }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }
  // `fill` runs after the common fields are set and before the insert, so it can add to them or
  // replace them.
  void add(int company, const QString& code, const QString& first, bool casual, const std::function<void(Employee&)>& fill)
  {
    Employee e;
    e.company = company;
    e.ecode = code;
    e.fname = first;
    e.lname = QStringLiteral("Rao");
    e.casual = casual;
    fill(e);
    insert_employee(conn(), e);
  }
  ConnectedContext c;
};

TEST_F(EmployeeChecks, NumbersHeldByOtherEmployeesOfTheCompanyAreNamed)
{
  // The blanks around the number are ignored. No employee has the code E9, so nobody is left out
  // as the one being edited, and Other of company 2 is not named.
  const QString holders = duplicate_holders(conn(), 1, UniqueNumber::Passport, QStringLiteral(" O'Z123 "), QStringLiteral("E9"));
  EXPECT_EQ(holders, QStringLiteral("\rRamu  Rao (Casual Employee)\rAnil  Rao (Regular Employee)"));
  // The message shows the number in upper case. Each holder begins with its own \r, and the
  // passport message puts one more before the list; the PF message further down does not.
  EXPECT_EQ(duplicate_message(UniqueNumber::Passport, QStringLiteral("Passport"), QStringLiteral("o'z123"), holders),
            QStringLiteral("Passport O'Z123 already Assigned to \r\rRamu  Rao (Casual Employee)\rAnil  Rao (Regular Employee)"));
  // The employee's own row does not count.
  EXPECT_EQ(duplicate_holders(conn(), 1, UniqueNumber::Passport, QStringLiteral("O'Z123"), QStringLiteral("e1")),
            QStringLiteral("\rRamu  Rao (Casual Employee)"));
  EXPECT_EQ(duplicate_holders(conn(), 1, UniqueNumber::PfNumber, QStringLiteral("pf/1"), {}),
            QStringLiteral("\rAnil  Rao (Regular Employee)"));
  // With an empty caption the PF message still supplies its own, "PF Number".
  EXPECT_EQ(duplicate_message(UniqueNumber::PfNumber, {}, QStringLiteral("pf/1"), QStringLiteral("\rX")),
            QStringLiteral("PF Number PF/1 already Assigned to \rX"));
  // An empty number has no holders, although the fixture gives no employee an ESI number that
  // would set them apart.
  EXPECT_TRUE(duplicate_holders(conn(), 1, UniqueNumber::EsiNumber, QString(), {}).isEmpty());
  EXPECT_TRUE(duplicate_holders(conn(), 3, UniqueNumber::Passport, QStringLiteral("O'Z123"), {}).isEmpty());
}

TEST_F(EmployeeChecks, SameNameFindsAnotherEmployee)
{
  // Case and outer blanks do not matter in a name, but every part has to agree: with K between the
  // names, as two lines below, Anil Rao is no match.
  EXPECT_EQ(same_name_code(conn(), 1, QStringLiteral(" anil"), {}, QStringLiteral("RAO "), QStringLiteral("E7")),
            QStringLiteral("E1"));
  EXPECT_TRUE(same_name_code(conn(), 1, QStringLiteral("Anil"), {}, QStringLiteral("Rao"), QStringLiteral("e1")).isEmpty());
  EXPECT_TRUE(same_name_code(conn(), 1, QStringLiteral("Anil"), QStringLiteral("K"), QStringLiteral("Rao"), {}).isEmpty());
  EXPECT_EQ(same_name_message(QStringLiteral("E1")), QStringLiteral("Employee already exists\rRefer Employee Code E1"));
}

TEST_F(EmployeeChecks, SalaryAfterLeavingRemovesOnlyUnpaidRowsOfThisCompany)
{
  // Unpaid is stored in two ways, as NULL and as 1 January 1900, and both must be found. The other
  // rows must stay: one paid, one dated before the leaving date and one of company 2.
  conn().exec(QStringLiteral(
    "INSERT INTO employee_salary (company, ecode, mth, salarytype, spaid) VALUES "
    "(1, 'E1', '20240301', 'A', NULL), (1, 'E1', '20240401', 'A', '19000101'), (1, 'E1', '20240501', 'A', '20240605'), "
    "(1, 'E1', '20240201', 'A', NULL), (2, 'E1', '20240401', 'A', NULL)"));
  // Salary rows carry the first day of their month, so February's row, dated the 1st, is not after
  // this date, while March's is.
  const QDate leaving(2024, 2, 29);
  // The list is read before the delete, which removes the very rows it names.
  EXPECT_EQ(unpaid_salary_after(conn(), 1, QStringLiteral("e1"), leaving), (QList<QDate>{QDate(2024, 3, 1), QDate(2024, 4, 1)}));
  // Returns the number of rows removed, here March and April.
  EXPECT_EQ(delete_unpaid_salary_after(c.ctx, QStringLiteral("e1"), leaving), 2);
  const db::Result left = conn().exec(QStringLiteral("SELECT company || ':' || mth FROM employee_salary ORDER BY company, mth"));
  ASSERT_EQ(left.rows(), 3);
  EXPECT_EQ(left.text(0, 0), QStringLiteral("1:2024-02-01"));
  EXPECT_EQ(left.text(1, 0), QStringLiteral("1:2024-05-01")); // paid
  EXPECT_EQ(left.text(2, 0), QStringLiteral("2:2024-04-01")); // another company's
  // Two rows removed make one log entry, which holds the statement too; only its beginning is
  // compared.
  const db::Result log = conn().exec(QStringLiteral("SELECT doc_form, doc_series, action_log FROM work_log"));
  ASSERT_EQ(log.rows(), 1);
  EXPECT_EQ(log.text(0, 0), QStringLiteral("FRM_EMPLOYEE_MASTER"));
  EXPECT_TRUE(log.text(0, 2).startsWith(QStringLiteral("DELETED SALARY RECORDS AFTER EDOL 29-FEB-2024 - DELETE FROM")));
}

TEST_F(EmployeeChecks, LookupEntriesAndCompanyLists)
{
  // Codes are handed out in order of entry, so SALES gets 1 and the next entry 2.
  add_lookup_entry(conn(), QStringLiteral("D"), QStringLiteral("SALES"));
  add_lookup_entry(conn(), QStringLiteral("D"), QStringLiteral("O'NEIL'S RESEARCH AND DEVELOPMENT"));
  const db::Result r = conn().exec(QStringLiteral("SELECT code, description, abvr FROM parameter WHERE type = 'D' ORDER BY code"));
  ASSERT_EQ(r.rows(), 2);
  EXPECT_EQ(r.text(1, 0), QStringLiteral("2"));
  // The abbreviation is a shortened description, here its first 21 characters; the description
  // itself stays whole.
  EXPECT_EQ(r.text(1, 2), QStringLiteral("O'NEIL'S RESEARCH AND"));
  // Sorted by text, not by code: entry 2 comes before entry 1.
  EXPECT_EQ(lookup_descriptions(conn(), QStringLiteral("D")),
            (QStringList{QStringLiteral("O'NEIL'S RESEARCH AND DEVELOPMENT"), QStringLiteral("SALES")}));
  // C1 has no time sheet, and that adds no blank entry to the list.
  EXPECT_EQ(company_employee_values(conn(), 1, QStringLiteral("time_sheet")), QStringList{QStringLiteral("PACKING")});
  EXPECT_EQ(company_employee_values(conn(), 1, QStringLiteral("bankname")), QStringList{QStringLiteral("SBI")});
}

TEST_F(EmployeeChecks, CodeSettingsAndSalaryTotals)
{
  // A company with no row in pay_setup does not get automatic codes.
  EXPECT_FALSE(code_settings(conn(), 1).automatic);
  conn().exec(QStringLiteral("INSERT INTO pay_setup (company, auto_emp_code, employee_code_prefix) VALUES (1, 1, 'QEL')"));
  EXPECT_TRUE(code_settings(conn(), 1).automatic);
  EXPECT_EQ(code_settings(conn(), 1).prefix, QStringLiteral("QEL"));

  conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD basic numeric"));
  // Company 1 has 100 and 10 in March and 200 in April. The 999 belongs to company 2 and would
  // show in any total that mixed the companies.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, basic) VALUES "
                             "(1, 'E1', '20240301', 'A', 100), (1, 'E1', '20240301', 'S', 10), "
                             "(1, 'E1', '20240401', 'A', 200), (2, 'E1', '20240401', 'A', 999)"));
  const QString sums = QStringLiteral("SUM(basic) AS \"Paid Basic\"");
  // Days within a month stand for the whole month: from 20 March to 2 April still takes in the
  // rows dated 1 March and 1 April.
  const QList<Value> period = salary_totals_params(1, QStringLiteral("e1"), QDate(2024, 3, 20), QDate(2024, 4, 2));
  auto rows = [&](TotalsGrouping g, const QString& items) {
    const db::Result r = conn().exec(salary_totals_sql(g, {}, items), period);
    QStringList lines;
    for (int row = 0; row < r.rows(); ++row) {
      QStringList cells;
      for (int col = 0; col < r.columns(); ++col)
        cells << r.text(row, col);
      lines << cells.join(u'|');
    }
    return lines;
  };
  // 100 + 10 + 200 = 310; the groupings below split the same sum by type, 300 and 10, and by
  // month, 110 and 200.
  EXPECT_EQ(rows(TotalsGrouping::Whole, sums), QStringList{QStringLiteral("All|All|310")});
  EXPECT_EQ(rows(TotalsGrouping::BySalaryType, sums),
            (QStringList{QStringLiteral("ALL|Salary|300"), QStringLiteral("ALL|Salary Arrear|10")}));
  EXPECT_EQ(rows(TotalsGrouping::Monthly, sums),
            (QStringList{QStringLiteral("01/03/2024|ALL|110"), QStringLiteral("01/04/2024|ALL|200")}));
  // Three rows: March salary, March arrear and April salary.
  EXPECT_EQ(rows(TotalsGrouping::MonthlyBySalaryType, {}).size(), 3);
  // A company without heads or leave types still gets a valid query; the whole period is one row.
  EXPECT_EQ(rows(TotalsGrouping::Whole, {}), QStringList{QStringLiteral("All|All")});
  const QList<Value> empty = salary_totals_params(1, QStringLiteral("NOBODY"), QDate(2024, 3, 1), QDate(2024, 4, 1));
  // An aggregate without groups returns one row even when nothing matches; grouped by month,
  // nothing matched means no rows.
  EXPECT_EQ(conn().exec(salary_totals_sql(TotalsGrouping::Whole, {}, sums), empty).rows(), 1);
  EXPECT_EQ(conn().exec(salary_totals_sql(TotalsGrouping::Monthly, {}, sums), empty).rows(), 0);

  // The period opens on 1 January of the previous year and closes on the last day of the month of
  // the second date, so 12 June becomes 30 June.
  const auto [from, to] = default_totals_period(QDate(2024, 4, 1), QDate(2024, 6, 12));
  EXPECT_EQ(from, QDate(2023, 1, 1));
  EXPECT_EQ(to, QDate(2024, 6, 30));
}

} // namespace
