// What one slip holds, from hand-made salary rows.
#include "slip_samples.h"

#include <gtest/gtest.h>

namespace {

// Checks the SalarySlip that SlipBuilder makes for March 2024 from salary rows: the head tables
// and totals, the leaves, the notes, the pay date and the headings. Most tests change a sample row
// and pass it to build(), which keeps the rows in the fixture, hands pointers to them to a fresh
// builder and returns the finished slip. Tests that need another employee or other leave types
// construct the builder themselves. Settings and company context are shared through the fixture,
// so a change to either must come before the builder is made.
class SlipContent : public ::testing::Test {
protected:
  SlipContent() { samples::company_12(t.ctx); }

  SalarySlip build(const QList<RowValues>& rows, bool designation = true, const char* code = "E7")
  {
    // The builder takes pointers to rows, so the rows are held in a member and the pointers taken
    // from there. Each call replaces the rows of the call before.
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
  // The deductions have three heads, so the salary list gets two fillers after its one head and
  // the allowances one after their two.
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
  // value(0) copies the block out of the temporary slip; a reference into it would dangle after
  // this statement.
  const SalaryBlock b = build({samples::regular_row()}).blocks.value(0);
  EXPECT_EQ(b.salary[0].name, QStringLiteral("BASIC SALARY"));
  EXPECT_TRUE(b.salary[0].fixed);
  EXPECT_EQ(b.salary[0].actual, 31000);
  // One of March's 31 days is without pay: 31000 * 30 / 31 = 30000.
  EXPECT_EQ(b.salary[0].amount, 30000);
  EXPECT_FALSE(b.allowances[1].fixed);
  // Overtime has no full-month amount, so its actual stays 0 while 1250.5 is paid.
  EXPECT_EQ(b.allowances[1].actual, 0);
  EXPECT_EQ(b.allowances[1].amount, 1250.5);

  EXPECT_EQ(b.salary_actual, 31000);
  EXPECT_EQ(b.salary_payable, 30000);
  EXPECT_EQ(b.allowance_actual, 5000);
  EXPECT_EQ(b.allowance_payable, 6250.5);
  EXPECT_EQ(b.deduction_total, 2000);
  // 30000 + 6250.5 - 2000. The employer's 1950 is listed apart and does not reduce the net pay.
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
  EXPECT_EQ(s.leave_days(QStringLiteral("WRK")), 26) << "read by its code";
  // A leave type without days taken gives 0; a type the company does not have gives no value at
  // all, as the next check shows.
  EXPECT_EQ(s.leave_days(QStringLiteral("cl")), 0);
  EXPECT_FALSE(s.leave_days(QStringLiteral("ml")).has_value()) << "the company has no medical leave";
  EXPECT_TRUE(s.notes.isEmpty()) << s.notes.join(u'\n').toStdString();
  // "Print Employee Designation" unticked leaves the field empty.
  EXPECT_EQ(build({samples::regular_row()}, false).designation, QString());
}

TEST_F(SlipContent, DaysOutsideTheServiceAreNamedNotCountedAsLossOfPay)
{
  // March 2024 has 31 days; the calendar books every day outside the service as loss of pay.
  struct Case {
    const char* label;
    std::optional<QDate> joined, left;
    double lop;
    // The three expected figures share out the booked days: in each case loss_of_pay + before +
    // after equals lop. Joining on the 15th leaves 14 days before it, so 15 booked days become 14
    // before joining and 1 of real loss of pay. With 2 booked there are just 2 to rename.
    double loss_of_pay, before, after;
  } const cases[] = {
    {"joined on the 15th", QDate(2024, 3, 15), std::nullopt, 15, 1, 14, 0},
    {"left on the 20th", QDate(2020, 1, 1), QDate(2024, 3, 20), 11, 0, 0, 11},
    {"joined on the 5th and left on the 28th", QDate(2024, 3, 5), QDate(2024, 3, 28), 7, 0, 4, 3},
    {"fewer days booked than outside (keyed, not day by day)", QDate(2024, 3, 15), std::nullopt, 2, 0, 2, 0},
    {"in service the whole month", QDate(2020, 1, 1), std::nullopt, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    RowValues row = samples::regular_row();
    row.insert(QStringLiteral("lop"), Value(c.lop));
    kept = {row};
    // build() makes its own employee, so the service dates are set on one made here.
    SlipEmployee e = samples::employee("E7", "Asha K Menon");
    e.edoj = c.joined;
    e.edol = c.left;
    SlipBuilder builder(t.ctx, settings, samples::heads(), samples::leaves(), QDate(2024, 3, 1));
    const SalarySlip s = builder.build(e, {&kept[0]}, true, false);
    EXPECT_EQ(s.leave_days(QStringLiteral("LOP")), c.loss_of_pay) << c.label;
    EXPECT_EQ(s.days_before_joining, c.before) << c.label;
    EXPECT_EQ(s.days_after_leaving, c.after) << c.label;
    QStringList named;
    // Days outside the service stand among the leaves without a code, which tells them from the
    // company's leave types.
    for (const LeaveDays& l : s.leaves)
      if (l.code.isEmpty())
        named << QStringLiteral("%1 %2").arg(l.description).arg(l.days);
    // Zero days give no entry, and the days before joining come ahead of those after leaving.
    QStringList expected;
    if (c.before > 0)
      expected << QStringLiteral("Before Joining %1").arg(c.before);
    if (c.after > 0)
      expected << QStringLiteral("After Leaving %1").arg(c.after);
    EXPECT_EQ(named, expected) << c.label;
  }
}

TEST_F(SlipContent, IdentityLabelFollowsTheCompanyNumber)
{
  const struct {
    int company;
    // 8002 and 9000 stand beside the two special numbers, so a range test in place of an exact one
    // would fail here. The leading space of the last label is part of the expected text.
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
  // The regular row is passed second on purpose: it must still become the first block, with the
  // arrears after it in the order given.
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
  // An arrear alone makes no slip, and its absence of a regular row is not noted either.
  EXPECT_FALSE(s.has_row);
  EXPECT_TRUE(s.blocks.isEmpty());
  EXPECT_TRUE(s.notes.isEmpty());
}

TEST_F(SlipContent, DaysThatDoNotAddUpAndNegativePayAreNoted)
{
  RowValues row = samples::regular_row();
  // 25 worked, 4 off and 1 without pay make 30 days, not 31.
  row.insert(QStringLiteral("wrk"), Value(25.0));
  // The advance brings the deductions to 42000 against 36250.5 payable, a net of -5749.5.
  row.insert(QStringLiteral("adv"), Value(40000.0));
  const SalarySlip s = build({row});
  EXPECT_EQ(s.notes, (QStringList{QStringLiteral("Work Days Mismatch. Please Verify Leaves for Employee ==>> (E7) Asha K Menon"),
                                  QStringLiteral("Negative Salary For Asha K Menon")}));
  EXPECT_LT(s.blocks[0].net_payable(), 0);
  // A negative net pay is not put into words.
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
  // This leaves 26 + 4 = 30 days. The row's loss of pay is counted although no leave type given to
  // this builder names it.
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
