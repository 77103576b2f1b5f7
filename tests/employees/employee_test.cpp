/*
 * Checks who counts as in service in a month, both through the C++ function and through the SQL
 * conditions used for lists, and that a stored record reads back as expected. One table of
 * boundary dates feeds both forms of the rule, so a case added there is tried against each of
 * them. The rows are inserted directly, without the checks of a full save.
 */
#include "employees/employee.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

std::optional<QDate> d(int y, int m, int day)
{
  return QDate(y, m, day);
}

// A day in the middle, standing for the whole month: someone who left on 1 March still counts,
// although that is before the 15th.
const QDate kServiceMonth(2024, 3, 15);

// Joining and leaving dates around the month of March 2024, and whether each is in service in it.
struct ServiceCase {
  const char* label;
  std::optional<QDate> edoj;
  std::optional<QDate> edol;
  bool active;
};
// Both ends are inclusive. Joining on 31 March counts and on 1 April does not; leaving on 1 March
// counts and on 29 February does not. A missing leaving date means still employed, but a missing
// joining date means not in service.
const ServiceCase kServiceCases[] = {
  {"joined long before, no leaving date", d(2020, 1, 1), std::nullopt, true},
  {"leaving date the open end", d(2020, 1, 1), d(2078, 12, 31), true},
  {"joins on the last day", d(2024, 3, 31), std::nullopt, true},
  {"joins the day after", d(2024, 4, 1), std::nullopt, false},
  {"leaves on the first day", d(2020, 1, 1), d(2024, 3, 1), true},
  {"left the day before", d(2020, 1, 1), d(2024, 2, 29), false},
  {"joins and leaves within", d(2024, 3, 10), d(2024, 3, 20), true},
  {"no joining date", std::nullopt, std::nullopt, false},
};

TEST(EmployeeActiveInMonth, JoiningAndLeavingDatesDecide)
{
  for (const ServiceCase& k : kServiceCases)
    EXPECT_EQ(active_in_month(k.edoj, k.edol, kServiceMonth), k.active) << k.label;
}

class Employees : public ::testing::Test {
protected:
  void add(const QString& code, const QString& first, std::optional<QDate> edoj, std::optional<QDate> edol,
           bool casual = false, const QString& middle = {})
  {
    Employee e;
    e.company = 1;
    e.ecode = code;
    e.fname = first;
    e.mname = middle;
    e.lname = QStringLiteral("Rao");
    e.edoj = edoj;
    e.edol = edol;
    e.casual = casual;
    insert_employee(c.ctx.CS_BRIMVALETTA, e);
  }
  ConnectedContext c;
};

TEST_F(Employees, ActiveListTakesRegularEmployeesOfTheMonthByName)
{
  add(QStringLiteral("e3"), QStringLiteral("Zoya"), d(2020, 1, 1), std::nullopt);
  add(QStringLiteral("E1"), QStringLiteral("Anil"), d(2020, 1, 1), d(2078, 12, 31));
  add(QStringLiteral("E2"), QStringLiteral("Bina"), d(2024, 4, 1), std::nullopt);
  add(QStringLiteral("E4"), QStringLiteral("Chetan"), d(2020, 1, 1), d(2024, 2, 29));
  add(QStringLiteral("C1"), QStringLiteral("Arun"), d(2020, 1, 1), std::nullopt, true);
  // Bina joins too late, Chetan left the day before and Arun is casual. The code entered as "e3"
  // comes back as E3.
  EXPECT_EQ(active_employee_codes(c.ctx.CS_BRIMVALETTA, 1, QDate(2024, 3, 1)),
            (QStringList{QStringLiteral("E1"), QStringLiteral("E3")}));
}

// The lists' SQL keeps the same rule on every boundary day; the leaving half alone keeps everyone
// who had not left before the first day, whenever they joined.
TEST_F(Employees, ListsInServiceKeepTheRuleOnItsBoundaryDays)
{
  QStringList in_service, not_left;
  for (int i = 0; i < int(std::size(kServiceCases)); ++i) {
    const ServiceCase& k = kServiceCases[i];
    const QString code = QStringLiteral("K%1").arg(i);
    add(code, code, k.edoj, k.edol);
    if (k.active)
      in_service << code;
    // K3 (joins in April) and K7 (no joining date) belong here although they are not in service;
    // K5 alone drops out.
    if (!k.edol || *k.edol >= QDate(2024, 3, 1))
      not_left << code;
  }
  const QList<Value> month{Value(1), Value(QDate(2024, 3, 1)), Value(QDate(2024, 3, 31))};
  const auto codes = [&](const QString& condition) {
    QStringList list;
    // The leaving condition does not use $3. Mentioning it here lets both queries take the same
    // three values, as PostgreSQL rejects a bound value the statement has no place for.
    const db::Result r = c.ctx.CS_BRIMVALETTA.exec(
      QStringLiteral("SELECT m.ecode FROM employee_master m WHERE m.company = $1 AND %1 AND $3::date IS NOT NULL "
                     "ORDER BY m.ecode").arg(condition), month);
    for (int row = 0; row < r.rows(); ++row)
      list << r.text(row, 0);
    return list;
  };
  EXPECT_EQ(codes(in_service_sql(QStringLiteral("m"), 2, 3)), in_service);
  EXPECT_EQ(codes(not_left_before_sql(QString(), 2)), not_left);
}

TEST_F(Employees, RecordReadsBackByCodeInAnyCase)
{
  // Blanks and lower case are deliberate: the row must be stored as E9.
  add(QStringLiteral(" e9 "), QStringLiteral("Meena"), d(2021, 6, 1), std::nullopt);
  const std::optional<Employee> e = load_employee(c.ctx.CS_BRIMVALETTA, 1, QStringLiteral("E9"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->ecode, QStringLiteral("E9"));
  EXPECT_EQ(e->edoj, d(2021, 6, 1));
  EXPECT_FALSE(e->edol);
  EXPECT_TRUE(e->pfceling);
  EXPECT_EQ(e->display_name(), QStringLiteral("Meena  Rao"));
  // The same code in another company finds nothing.
  EXPECT_FALSE(load_employee(c.ctx.CS_BRIMVALETTA, 2, QStringLiteral("E9")));
}

} // namespace
