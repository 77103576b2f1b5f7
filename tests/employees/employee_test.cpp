#include "employees/employee.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

std::optional<QDate> d(int y, int m, int day)
{
  return QDate(y, m, day);
}

TEST(EmployeeActiveInMonth, JoiningAndLeavingDatesDecide)
{
  const QDate march(2024, 3, 15);
  struct Case {
    const char* label;
    std::optional<QDate> edoj;
    std::optional<QDate> edol;
    bool active;
  } cases[] = {
    {"joined long before, no leaving date", d(2020, 1, 1), std::nullopt, true},
    {"leaving date the open end", d(2020, 1, 1), d(2078, 12, 31), true},
    {"joins on the last day", d(2024, 3, 31), std::nullopt, true},
    {"joins the day after", d(2024, 4, 1), std::nullopt, false},
    {"leaves on the first day", d(2020, 1, 1), d(2024, 3, 1), true},
    {"left the day before", d(2020, 1, 1), d(2024, 2, 29), false},
    {"joins and leaves within", d(2024, 3, 10), d(2024, 3, 20), true},
    {"no joining date", std::nullopt, std::nullopt, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(active_in_month(k.edoj, k.edol, march), k.active) << k.label;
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
  EXPECT_EQ(active_employee_codes(c.ctx.CS_BRIMVALETTA, 1, QDate(2024, 3, 1)),
            (QStringList{QStringLiteral("E1"), QStringLiteral("E3")}));
}

TEST_F(Employees, RecordReadsBackByCodeInAnyCase)
{
  add(QStringLiteral(" e9 "), QStringLiteral("Meena"), d(2021, 6, 1), std::nullopt);
  const std::optional<Employee> e = load_employee(c.ctx.CS_BRIMVALETTA, 1, QStringLiteral("E9"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->ecode, QStringLiteral("E9"));
  EXPECT_EQ(e->edoj, d(2021, 6, 1));
  EXPECT_FALSE(e->edol);
  EXPECT_TRUE(e->pfceling);
  EXPECT_EQ(e->display_name(), QStringLiteral("Meena  Rao"));
  EXPECT_FALSE(load_employee(c.ctx.CS_BRIMVALETTA, 2, QStringLiteral("E9")));
}

} // namespace
