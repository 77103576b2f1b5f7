#include "attendance/leave_balance.h"

#include "attendance/attendance_fixture.h"
#include "payroll/leave_definition.h"

namespace {

class LeaveBalances : public AttendanceFixture {
protected:
  LeaveDefinition type(const char* code)
  {
    return read_leave_definitions(conn, QStringLiteral("lcode = $1"), {Value(QString::fromLatin1(code))}).first();
  }
  std::optional<LeaveBalance> of(const char* ecode, const LeaveDefinition& t, const QDate& work_date)
  {
    return leave_balance(conn, 1, QString::fromLatin1(ecode), t, work_date, c.ctx.YEAR_FROM);
  }
};

TEST_F(LeaveBalances, FiguresOfTheYearSoFar)
{
  // 1.25 days at each month end from January; in April one whole and two half days taken.
  for (int month = 1; month <= 4; ++month)
    add_entitlement(QStringLiteral("E1"), QStringLiteral("CL"), QDate(2025, month, 1).addMonths(1).addDays(-1), 1.25);
  add_day(QStringLiteral("E1"), QDate(2025, 4, 2), QStringLiteral("CL"));
  add_day(QStringLiteral("E1"), QDate(2025, 4, 3), QStringLiteral("CL"), 1);
  add_day(QStringLiteral("E1"), QDate(2025, 4, 4), QStringLiteral("CL"), 2);
  // Taken last year: not availed this year. Entitled after the work month: not yet.
  add_day(QStringLiteral("E1"), QDate(2024, 12, 30), QStringLiteral("CL"));
  add_entitlement(QStringLiteral("E1"), QStringLiteral("CL"), QDate(2025, 5, 31), 1.25);

  struct Case {
    const char* label;
    const char* lvreset;
    QDate work_date;
    double opening, entitled, availed, balance;
  } const cases[] = {
    {"reset yearly, in April", "YEARLY", QDate(2025, 4, 20), 0, 5, 2, 3},
    {"reset yearly, in March", "YEARLY", QDate(2025, 3, 1), 0, 3.75, 0, 3.75},
  };
  for (const Case& k : cases) {
    LeaveDefinition cl = type("CL");
    cl.lvreset = QString::fromLatin1(k.lvreset);
    const std::optional<LeaveBalance> b = of("E1", cl, k.work_date);
    ASSERT_TRUE(b) << k.label;
    EXPECT_DOUBLE_EQ(b->opening, k.opening) << k.label;
    EXPECT_DOUBLE_EQ(b->entitled, k.entitled) << k.label;
    EXPECT_DOUBLE_EQ(b->availed, k.availed) << k.label;
    EXPECT_DOUBLE_EQ(b->balance, k.balance) << k.label;
  }
}

TEST_F(LeaveBalances, CarriedBalanceAndTypesWithoutFigures)
{
  // 10 days dated before the financial year's first month, in earlier calendar years and in it.
  add_entitlement(QStringLiteral("E2"), QStringLiteral("CL"), QDate(2023, 12, 31), 6);
  add_entitlement(QStringLiteral("E2"), QStringLiteral("CL"), QDate(2024, 3, 31), 4);
  add_entitlement(QStringLiteral("E2"), QStringLiteral("CL"), QDate(2025, 1, 31), 1);
  LeaveDefinition carried = type("CL");
  carried.lvreset = QStringLiteral("No");
  const std::optional<LeaveBalance> b = of("E2", carried, march(15));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->carried);
  EXPECT_DOUBLE_EQ(b->opening, 10);
  EXPECT_DOUBLE_EQ(b->balance, 11);

  EXPECT_FALSE(of("E2", type("OD"), march(15))) << "a time leave shows no figures";
  EXPECT_FALSE(of("E2", type("SL"), march(15))) << "a type that does not accumulate shows no figures";
}

TEST(LeaveBalanceRounding, HalvesGoToTheEvenDigit)
{
  EXPECT_DOUBLE_EQ(round_balance(0.125), 0.12);
  EXPECT_DOUBLE_EQ(round_balance(0.135), 0.14);
  EXPECT_DOUBLE_EQ(round_balance(2.675), 2.68);
  EXPECT_DOUBLE_EQ(round_balance(-0.125), -0.12);
}

} // namespace
