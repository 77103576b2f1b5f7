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
  std::optional<LeaveBalance> of(const char* ecode, const LeaveDefinition& t, const QDate& work_date,
                                 std::optional<QDate> year_from = {})
  {
    return leave_balance(conn, 1, QString::fromLatin1(ecode), t, work_date, year_from.value_or(c.ctx.YEAR_FROM));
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

  const QDate calendar_years(2025, 1, 1);
  struct Case {
    const char* label;
    const char* lvreset;
    QDate work_date;
    QDate year_from;
    double opening, entitled, availed, balance;
  } const cases[] = {
    {"calendar leave year, reset yearly, in April", "YEARLY", QDate(2025, 4, 20), calendar_years, 0, 5, 2, 3},
    {"calendar leave year, reset yearly, in March", "YEARLY", QDate(2025, 3, 1), calendar_years, 0, 3.75, 0, 3.75},
    {"leave year from April, in March: December's day is of the year", "YEARLY", QDate(2025, 3, 1), QDate(2024, 4, 1), 0,
     3.75, 1, 2.75},
    {"leave year from April, in April: a new year", "YEARLY", QDate(2025, 4, 20), QDate(2024, 4, 1), 0, 1.25, 2, -0.75},
    {"leave year from April, carried: January to March are the opening", "NO", QDate(2025, 4, 20), QDate(2024, 4, 1),
     3.75, 1.25, 2, 3},
  };
  for (const Case& k : cases) {
    LeaveDefinition cl = type("CL");
    cl.lvreset = QString::fromLatin1(k.lvreset);
    const std::optional<LeaveBalance> b = of("E1", cl, k.work_date, k.year_from);
    ASSERT_TRUE(b) << k.label;
    EXPECT_DOUBLE_EQ(b->opening, k.opening) << k.label;
    EXPECT_DOUBLE_EQ(b->entitled, k.entitled) << k.label;
    EXPECT_DOUBLE_EQ(b->availed, k.availed) << k.label;
    EXPECT_DOUBLE_EQ(b->balance, k.balance) << k.label;
  }
}

// A financial year from April: the accruals of April to January and the leave taken in them are
// all of the year, whether the balance is asked in December or in January.
TEST_F(LeaveBalances, AFinancialYearFromAprilCountsItsMonthsBeforeJanuary)
{
  for (QDate end(2024, 4, 30); end <= QDate(2025, 1, 31); end = end.addDays(1).addMonths(1).addDays(-1))
    add_entitlement(QStringLiteral("E2"), QStringLiteral("CL"), end, 1.5);
  LeaveDefinition earned = type("CL");
  earned.lvreset = QStringLiteral("YEARLY");
  const std::optional<LeaveBalance> january = of("E2", earned, QDate(2025, 1, 20), QDate(2024, 4, 1));
  ASSERT_TRUE(january);
  EXPECT_DOUBLE_EQ(january->entitled, 15);
  EXPECT_DOUBLE_EQ(january->balance, 15);
  const std::optional<LeaveBalance> december = of("E2", earned, QDate(2024, 12, 20), QDate(2024, 4, 1));
  ASSERT_TRUE(december);
  EXPECT_DOUBLE_EQ(december->balance, 13.5);

  add_day(QStringLiteral("E2"), QDate(2024, 11, 4), QStringLiteral("CL"));
  add_day(QStringLiteral("E2"), QDate(2025, 1, 6), QStringLiteral("CL"), 1);
  const std::optional<LeaveBalance> taken = of("E2", earned, QDate(2025, 1, 20), QDate(2024, 4, 1));
  ASSERT_TRUE(taken);
  EXPECT_DOUBLE_EQ(taken->availed, 1.5);
  EXPECT_DOUBLE_EQ(taken->balance, 13.5);
  // A work date in the next financial year than the one signed in to starts a new leave year.
  EXPECT_EQ(leave_year_start(QDate(2025, 4, 1), QDate(2024, 4, 1)), QDate(2025, 4, 1));
  EXPECT_EQ(leave_year_start(QDate(2025, 3, 31), QDate(2024, 4, 1)), QDate(2024, 4, 1));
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
