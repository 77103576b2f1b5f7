// What one slip holds, from hand-made salary rows.
#include "slip_samples.h"

#include <gtest/gtest.h>

namespace {

class SlipContent : public ::testing::Test {
protected:
  SlipContent() { samples::company_12(t.ctx); }

  SalarySlip build(const QList<RowValues>& rows, bool designation = true, const char* code = "E7")
  {
    kept = rows;
    QList<const RowValues*> pointers;
    for (const RowValues& r : kept)
      pointers << &r;
    SlipBuilder builder(t.ctx, settings, samples::heads(), samples::leaves(), QDate(2024, 3, 1));
    return builder.build(samples::employee(code, "Asha K Menon"), pointers, designation, false);
  }

  TestContext t;
  SlipSettings settings = samples::settings();
  QList<RowValues> kept;
};

TEST_F(SlipContent, HeadTableIsPaddedToTheLongestList)
{
  const SalarySlip s = build({samples::regular_row()});
  ASSERT_EQ(s.blocks.size(), 1);
  const SalaryBlock& b = s.blocks[0];
  ASSERT_EQ(b.salary.size(), 3);
  EXPECT_TRUE(b.salary[0].present);
  EXPECT_FALSE(b.salary[1].present);
  EXPECT_FALSE(b.salary[2].present);
  EXPECT_TRUE(b.allowances[1].present);
  EXPECT_FALSE(b.allowances[2].present);
  // The longest list's last head is there like every other.
  EXPECT_EQ(b.deductions[2].name, QStringLiteral("ADVANCE"));
  EXPECT_EQ(b.deductions[2].amount, 0);
}

TEST_F(SlipContent, FixedHeadsShowTheFullMonthAsActualOthersOnlyWhatIsPaid)
{
  const SalaryBlock b = build({samples::regular_row()}).blocks.value(0);
  EXPECT_EQ(b.salary[0].name, QStringLiteral("BASIC SALARY"));
  EXPECT_TRUE(b.salary[0].fixed);
  EXPECT_EQ(b.salary[0].actual, 31000);
  EXPECT_EQ(b.salary[0].amount, 30000);
  EXPECT_FALSE(b.allowances[1].fixed);
  EXPECT_EQ(b.allowances[1].actual, 0);
  EXPECT_EQ(b.allowances[1].amount, 1250.5);

  EXPECT_EQ(b.salary_actual, 31000);
  EXPECT_EQ(b.salary_payable, 30000);
  EXPECT_EQ(b.allowance_actual, 5000);
  EXPECT_EQ(b.allowance_payable, 6250.5);
  EXPECT_EQ(b.deduction_total, 2000);
  EXPECT_EQ(b.net_payable(), 34250.5);
  // Gross salary counts the full-month amounts of fixed heads only.
  EXPECT_EQ(b.gross_salary(), 36000);
  EXPECT_EQ(b.net_in_words, QStringLiteral("Rupees Thirty Four Thousand Two Hundred Fifty & Paise Fifty Only"));
  ASSERT_EQ(b.contributions.size(), 1);
  EXPECT_EQ(b.contributions[0].name, QStringLiteral("EMPLOYER PF"));
  EXPECT_EQ(b.contributions[0].amount, 1950);
}

TEST_F(SlipContent, EmployeeBlockAndLeaves)
{
  const SalarySlip s = build({samples::regular_row()});
  EXPECT_EQ(s.identity_label, QStringLiteral("P.F. Number"));
  EXPECT_EQ(s.identity_number, QStringLiteral("KR/KCH/00417"));
  EXPECT_EQ(s.month, QStringLiteral("Mar 2024"));
  EXPECT_EQ(s.designation, QStringLiteral("Accountant"));
  EXPECT_EQ(s.payment, SalarySlip::Payment::Bank);
  EXPECT_FALSE(s.paid_on.has_value());
  ASSERT_EQ(s.leaves.size(), 6);
  EXPECT_EQ(s.leave_days(QStringLiteral("present")), 26);
  EXPECT_EQ(s.leave_days(QStringLiteral("Casual")), 0);
  EXPECT_FALSE(s.leave_days(QStringLiteral("Medical")).has_value());
  EXPECT_TRUE(s.notes.isEmpty()) << s.notes.join(u'\n').toStdString();
  // "Print Employee Designation" unticked leaves the field empty.
  EXPECT_EQ(build({samples::regular_row()}, false).designation, QString());
}

TEST_F(SlipContent, IdentityLabelFollowsTheCompanyNumber)
{
  const struct {
    int company;
    const char* label;
  } cases[] = {{12, "P.F. Number"}, {8001, "NUIT Number"}, {8002, "P.F. Number"}, {9000, "P.F. Number"},
               {9001, " NRC Number"}};
  for (const auto& c : cases) {
    t.ctx.mCOMPANY_NUMBER = c.company;
    EXPECT_EQ(build({samples::regular_row()}).identity_label, QString::fromLatin1(c.label)) << c.company;
  }
}

TEST_F(SlipContent, ArrearRowsFollowTheRegularRowWithTheirHeadings)
{
  const SalarySlip s = build({samples::leave_arrear(), samples::regular_row(), samples::salary_arrear()});
  ASSERT_EQ(s.blocks.size(), 3);
  EXPECT_EQ(s.blocks[0].heading, QString());
  EXPECT_EQ(s.blocks[0].salary_payable, 30000);
  EXPECT_EQ(s.blocks[1].heading, QStringLiteral("Leave Arrear paid during 10/01/2024 And 12/01/2024"));
  EXPECT_EQ(s.blocks[1].salary_payable, 3000);
  EXPECT_EQ(s.blocks[2].heading, QStringLiteral("Salary Arrear paid For Feb- 2024(Working Day:29 )"));
  EXPECT_EQ(s.blocks[2].net_payable(), 880);
}

TEST_F(SlipContent, WithoutARegularRowTheSlipIsEmpty)
{
  const SalarySlip s = build({samples::salary_arrear()});
  EXPECT_FALSE(s.has_row);
  EXPECT_TRUE(s.blocks.isEmpty());
  EXPECT_TRUE(s.notes.isEmpty());
}

TEST_F(SlipContent, DaysThatDoNotAddUpAndNegativePayAreNoted)
{
  RowValues row = samples::regular_row();
  row.insert(QStringLiteral("wrk"), Value(25.0));
  row.insert(QStringLiteral("adv"), Value(40000.0));
  const SalarySlip s = build({row});
  EXPECT_EQ(s.notes, (QStringList{QStringLiteral("Work Days Mismatch. Please Verify Leaves for Employee ==>> (E7) Asha K Menon"),
                                  QStringLiteral("Negative Salary For Asha K Menon")}));
  EXPECT_LT(s.blocks[0].net_payable(), 0);
  EXPECT_EQ(s.blocks[0].net_in_words, QString());
  // A half day rounds to the even whole number: 30.5 days are 30, not the month's 31; 31.4 are 31.
  const struct {
    double worked;
    bool mismatch;
  } cases[] = {{25.5, true}, {26.4, false}};
  for (const auto& c : cases) {
    row = samples::regular_row();
    row.insert(QStringLiteral("wrk"), Value(c.worked));
    EXPECT_EQ(!build({row}).notes.isEmpty(), c.mismatch) << c.worked;
  }
}

TEST_F(SlipContent, WeekDaysOffAndDaysWithoutPayCountTowardsTheMonthWithoutLeaveTypesOfTheirOwn)
{
  // A company whose leave types are only "PRESENT" and "Casual": 26 days present, 4 days off and
  // 1 without pay make March's 31 days.
  const RowValues row = samples::regular_row();
  SlipBuilder builder(t.ctx, settings, samples::heads(),
                      {{QStringLiteral("PRESENT"), QStringLiteral("wrk")}, {QStringLiteral("Casual"), QStringLiteral("cl")}},
                      QDate(2024, 3, 1));
  EXPECT_EQ(builder.build(samples::employee("E7", "Asha K Menon"), {&row}, true, false).notes, QStringList());
  // One day short is still noted.
  RowValues short_row = row;
  short_row.insert(QStringLiteral("lop"), Value(0.0));
  EXPECT_EQ(builder.build(samples::employee("E7", "Asha K Menon"), {&short_row}, true, false).notes,
            QStringList{QStringLiteral("Work Days Mismatch. Please Verify Leaves for Employee ==>> (E7) Asha K Menon")});
}

TEST_F(SlipContent, PaidRowCarriesItsPayDate)
{
  RowValues row = samples::regular_row();
  row.insert(QStringLiteral("spaid"), Value(QDate(2024, 4, 5)));
  EXPECT_EQ(build({row}).paid_on, QDate(2024, 4, 5));
}

TEST_F(SlipContent, PaymentModes)
{
  const struct {
    const char* mode;
    SalarySlip::Payment payment;
  } cases[] = {{"", SalarySlip::Payment::Cash}, {"Cash", SalarySlip::Payment::Cash},
               {"Cheque", SalarySlip::Payment::Cheque}, {"NEFT", SalarySlip::Payment::Bank}};
  for (const auto& c : cases) {
    SlipEmployee e = samples::employee("E7", "Asha");
    e.epaymentmode = QString::fromLatin1(c.mode);
    const RowValues row = samples::regular_row();
    SlipBuilder builder(t.ctx, settings, samples::heads(), samples::leaves(), QDate(2024, 3, 1));
    EXPECT_EQ(builder.build(e, {&row}, true, false).payment, c.payment) << c.mode;
  }
}

} // namespace
