/*
 * Checks that a salary row survives being saved and loaded, including the columns that exist only
 * because a head was defined. The heads have to be defined before the row is saved, as
 * save_salary_row rejects an amount without a column. The second test covers which row is loaded
 * when an employee has several for one month, and when a row counts as paid.
 */
#include "payroll/salary_row.h"

#include "head_fixture.h"

namespace {

using SalaryRows = HeadFixture;

TEST_F(SalaryRows, DynamicAmountsAndTextsRoundTrip)
{
  define(head(QStringLiteral("BASIC"), QStringLiteral("A")));
  define(head(QStringLiteral("OT"), QStringLiteral("B"), QStringLiteral("Over Time")));
  SalaryRow row;
  row.company = 1;
  row.ecode = QStringLiteral("E1");
  row.mth = row.salmth = QDate(2024, 3, 1);
  row.salfrm = QDate(2024, 3, 1);
  row.salto = QDate(2024, 3, 31);
  row.set_amount(QStringLiteral("BASIC"), 12345.67);
  row.set_amount(QStringLiteral("OBASIC"), 0.1);
  // The oot column holds text, so 12.50 must keep its last zero, which a number would lose.
  row.texts.insert(QStringLiteral("oot"), QStringLiteral("12.50"));
  save_salary_row(conn(), row);
  // The first save fills in rowpos. The second save keeps it and so changes the same row.
  EXPECT_GT(row.rowpos, 0);
  row.set_amount(QStringLiteral("OT"), std::nullopt);
  row.calculated = true;
  save_salary_row(conn(), row);

  // The lower-case code must find the row stored as E1.
  const std::optional<SalaryRow> back = load_salary_row(conn(), 1, QStringLiteral("e1"), QDate(2024, 3, 1));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rowpos, row.rowpos);
  EXPECT_TRUE(back->calculated);
  EXPECT_DOUBLE_EQ(back->amount(QStringLiteral("basic")), 12345.67);
  // The value is read as text by the database itself, so a loss of precision on the way in would
  // show as extra digits.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT obasic::text FROM employee_salary")).text(0, 0), QStringLiteral("0.1"));
  // An amount saved as nullopt comes back as an empty value, not as 0.
  EXPECT_FALSE(back->amounts.value(QStringLiteral("ot")).has_value());
  EXPECT_EQ(back->texts.value(QStringLiteral("oot")), QStringLiteral("12.50"));
  // Fixed columns such as mth have their own members and must stay out of the amounts.
  EXPECT_FALSE(back->amounts.contains(QStringLiteral("mth")));

  // The copy is valid apart from the added name, so the exception can come from nothing else.
  SalaryRow wrong = row;
  wrong.set_amount(QStringLiteral("NOT_A_HEAD"), 1);
  EXPECT_THROW(save_salary_row(conn(), wrong), std::invalid_argument);
}

TEST_F(SalaryRows, RegularRowIncludesOneWithoutTypeAndPaidNeedsARealDay)
{
  // Both rows are for the same employee and month, and the salary type alone tells them apart. The
  // date of 1900 stands for no payment.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, spaid) VALUES "
                             "(1, 'E1', '20240301', NULL, '19000101'), (1, 'E1', '20240301', 'S', '20240405')"));
  const std::optional<SalaryRow> regular = load_salary_row(conn(), 1, QStringLiteral("E1"), QDate(2024, 3, 1));
  ASSERT_TRUE(regular);
  // A row without a type counts as the regular one, and reads so.
  EXPECT_EQ(regular->salarytype, QStringLiteral("A"));
  EXPECT_FALSE(regular->is_paid());
  const std::optional<SalaryRow> arrear =
    load_salary_row(conn(), 1, QStringLiteral("E1"), QDate(2024, 3, 1), QStringLiteral("S"));
  ASSERT_TRUE(arrear);
  EXPECT_TRUE(arrear->is_paid());
  // A type without a row gives an empty result and does not fall back on the regular row.
  EXPECT_FALSE(load_salary_row(conn(), 1, QStringLiteral("E1"), QDate(2024, 3, 1), QStringLiteral("L")));
}

} // namespace
