/*
 * Checks the income tax worksheet by keying text into named boxes, recalculating and comparing the
 * result boxes as text. The worked cases start from a sheet whose amounts are emptied, so that one
 * rule at a time shows, and compare just the boxes each case lists. The slab test writes total
 * income and age directly and calls SLAB_TAX without a recalculation. The last two tests take the
 * opening figures through one recalculation and pin how the age is counted.
 */
#include "statutory/income_tax_worksheet.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A worksheet with every amount box empty and the opening caps, the age below the senior band.
TaxWorksheet blank(int age = 45)
{
  TaxWorksheet s = TaxWorksheet::opening();
  // The opening sheet comes with amounts of its own, among them a salary of 16,00,000; left in,
  // they would mix with whatever a case keys.
  for (const QString& box : worksheet_amount_boxes())
    s.set_text(box, QString());
  s.set_text(QStringLiteral("LBL_AGE"), QString::number(age));
  return s;
}

// Sets the salary so that, with nothing else keyed, the total income is the given amount.
void income(TaxWorksheet& s, double total)
{
  // Format 'f' with no decimals writes 1600000 in full, where the default format would give
  // 1.6e+06.
  s.set_text(QStringLiteral("TXT_Salary"), QString::number(total, 'f', 0));
}

struct Case {
  const char* label;
  std::function<void(TaxWorksheet&)> keyed;
  QList<QPair<QString, QString>> expected; // box, text
};

} // namespace

TEST(IncomeTaxWorksheet, WorkedCases)
{
  // The two incomes around 5,00,000 pin the edge of the rebate. At 499999 the tax is 5 % of
  // 249999, rounded to 12500, and the rebate takes it all back; at 500000 the same 12500 stays
  // due, with a cess of 4 %, 500, making 13000 or 2.6 % of the income.
  const QList<Case> cases{
    {"metro house rent",
     [](TaxWorksheet& s) {
       // A metro counts half of basic, 150000; the rent counts above a tenth of basic, 300000 -
       // 30000 = 270000; the allowance received counts whole, 160000. The exemption is the least
       // of the three.
       s.set_text(QStringLiteral("CMB_CITY"), QStringLiteral("Metro"));
       s.set_text(QStringLiteral("TXT_HRABasicDa"), QStringLiteral("300000"));
       s.set_text(QStringLiteral("TXT_HRARendPaid"), QStringLiteral("300000"));
       s.set_text(QStringLiteral("TXT_HRAHraReceived"), QStringLiteral("160000"));
     },
     {{QStringLiteral("LBL_HRABasicDaEligible"), QStringLiteral("150000")},
      {QStringLiteral("LBL_HRARendPaidEligible"), QStringLiteral("270000")},
      {QStringLiteral("LBL_HRAHraReceivedEligible"), QStringLiteral("160000")},
      {QStringLiteral("LBL_HRAExemptionEligible"), QStringLiteral("150000")}}},
    {"non-metro house rent",
     [](TaxWorksheet& s) {
       // The same figures outside a metro: basic counts at 40 %, 120000 instead of 150000, and is
       // again the least.
       s.set_text(QStringLiteral("CMB_CITY"), QStringLiteral("Non-Metro"));
       s.set_text(QStringLiteral("TXT_HRABasicDa"), QStringLiteral("300000"));
       s.set_text(QStringLiteral("TXT_HRARendPaid"), QStringLiteral("300000"));
       s.set_text(QStringLiteral("TXT_HRAHraReceived"), QStringLiteral("160000"));
     },
     {{QStringLiteral("LBL_HRABasicDaEligible"), QStringLiteral("120000")},
      {QStringLiteral("LBL_HRAExemptionEligible"), QStringLiteral("120000")}}},
    {"rent below a tenth of basic",
     [](TaxWorksheet& s) {
       s.set_text(QStringLiteral("TXT_HRABasicDa"), QStringLiteral("300000"));
       // A tenth of basic is 30000, so the rent falls 10000 short; the eligible amount stops at 0
       // instead of turning negative.
       s.set_text(QStringLiteral("TXT_HRARendPaid"), QStringLiteral("20000"));
       s.set_text(QStringLiteral("TXT_HRAHraReceived"), QStringLiteral("160000"));
     },
     {{QStringLiteral("LBL_HRARendPaidEligible"), QStringLiteral("0")},
      {QStringLiteral("LBL_HRAExemptionEligible"), QStringLiteral("0")}}},
    {"no house-rent allowance received",
     [](TaxWorksheet& s) {
       s.set_text(QStringLiteral("TXT_HRABasicDa"), QStringLiteral("300000"));
       s.set_text(QStringLiteral("TXT_HRARendPaid"), QStringLiteral("300000"));
     },
     {{QStringLiteral("LBL_HRAExemptionEligible"), QStringLiteral("0")}}},
    {"two equal eligible amounts below the third",
     [](TaxWorksheet& s) {
       s.set_text(QStringLiteral("CMB_CITY"), QStringLiteral("Metro"));
       s.set_text(QStringLiteral("TXT_HRABasicDa"), QStringLiteral("200000"));
       // Half of basic and the rent less a tenth of basic, 120000 - 20000, both give 100000: a tie
       // must still yield the least amount.
       s.set_text(QStringLiteral("TXT_HRARendPaid"), QStringLiteral("120000"));
       s.set_text(QStringLiteral("TXT_HRAHraReceived"), QStringLiteral("150000"));
     },
     {{QStringLiteral("LBL_HRAExemptionEligible"), QStringLiteral("100000")}}},
    {"standard deduction capped",
     [](TaxWorksheet& s) { s.set_text(QStringLiteral("TXT_StandardDeduction"), QStringLiteral("60000")); },
     {{QStringLiteral("LBL_StandardDeductionEligible"), QStringLiteral("50000")}}},
    {"section 80C capped",
     [](TaxWorksheet& s) {
       // The two boxes add up to 200000, above the cap of 150000. The allowed box carries the
       // deduction with a minus sign.
       s.set_text(QStringLiteral("TXT_DEDUS80C_0"), QStringLiteral("120000"));
       s.set_text(QStringLiteral("TXT_DEDUS80C_15"), QStringLiteral("80000"));
     },
     {{QStringLiteral("LBL_DEDUS80CElegible"), QStringLiteral("150000")},
      {QStringLiteral("LBL_DEDUS80CAllowed"), QStringLiteral("-150000")}}},
    {"section 80CCG half, to the even rupee",
     [](TaxWorksheet& s) { s.set_text(QStringLiteral("TXT_DEDUS80CCG"), QStringLiteral("30001")); },
     {{QStringLiteral("LBL_DEDUS80CCGAllowed"), QStringLiteral("-15000")}}},
    {"education loan interest has no cap",
     [](TaxWorksheet& s) { s.set_text(QStringLiteral("TXT_DEDUS6A_2"), QStringLiteral("300000")); },
     {{QStringLiteral("LBL_DEDUS6AEligible_2"), QStringLiteral("300000")},
      {QStringLiteral("LBL_DEDUS6AAllowed"), QStringLiteral("-300000")}}},
    {"employer pension within a tenth of salary",
     [](TaxWorksheet& s) {
       income(s, 1600000);
       s.set_text(QStringLiteral("TXT_DED8CCDNPS"), QStringLiteral("100000"));
     },
     {{QStringLiteral("LBL_DED8CCDNPSAllowed"), QStringLiteral("-100000")}}},
    {"income 4,99,999 below the senior age",
     [](TaxWorksheet& s) { income(s, 499999); },
     {{QStringLiteral("LBL_Final_TotalIncomeAllowed"), QStringLiteral("499999")},
      {QStringLiteral("LBL_FinalTaxRebate"), QStringLiteral("-12500")},
      {QStringLiteral("LBL_FinalTaxPayable"), QStringLiteral("0")},
      {QStringLiteral("LBL_FinalTaxSurcharge"), QStringLiteral("0")},
      {QStringLiteral("LBL_FinalEduCess"), QStringLiteral("0")},
      {QStringLiteral("LBL_FinalNetTaxPayable"), QStringLiteral("0")}}},
    {"income exactly 5,00,000",
     [](TaxWorksheet& s) { income(s, 500000); },
     {{QStringLiteral("LBL_FinalTaxRebate"), QStringLiteral("0")},
      {QStringLiteral("LBL_FinalTaxPayable"), QStringLiteral("12500")},
      {QStringLiteral("LBL_FinalEduCess"), QStringLiteral("500")},
      {QStringLiteral("LBL_FinalNetTaxPayable"), QStringLiteral("13000")},
      {QStringLiteral("LBL_FinalTaxRatio"), QStringLiteral("2.6%")}}},
    {"advance tax larger than the net tax",
     [](TaxWorksheet& s) {
       // The net tax on 500000 is 13000; with 20000 already paid the balance goes below zero and
       // is not cut off at 0.
       income(s, 500000);
       s.set_text(QStringLiteral("TXT_FinalTaxPaid"), QStringLiteral("20000"));
     },
     {{QStringLiteral("LBL_FinalBalanceTaxPayable"), QStringLiteral("-7000")}}},
    {"other income boxes",
     [](TaxWorksheet& s) {
       for (const char* b : {"TXT_OIBankSaving", "TXT_OINSC", "TXT_OIPostOfficeMIS", "TXT_OIPostOfficeDeposit", "TXT_OI1", "TXT_OI2"})
         s.set_text(QString::fromLatin1(b), QStringLiteral("1000"));
     },
     {{QStringLiteral("LBL_OtherIncomeEligible"), QStringLiteral("6000")},
      {QStringLiteral("LBL_OtherIncomeAllowed"), QStringLiteral("6000")}}},
    {"a box is normalised to a whole number, letters read as 0",
     [](TaxWorksheet& s) {
       s.set_text(QStringLiteral("TXT_OI1"), QStringLiteral("1000.5"));
       s.set_text(QStringLiteral("TXT_OI2"), QStringLiteral("abc"));
     },
     {{QStringLiteral("TXT_OI1"), QStringLiteral("1000")}, {QStringLiteral("TXT_OI2"), QStringLiteral("0")}}},
    {"savings interest capped at 10,000 below the senior age",
     [](TaxWorksheet& s) { s.set_text(QStringLiteral("TXT_DEDUS6A_8"), QStringLiteral("40000")); },
     {{QStringLiteral("LBL_DEDUS6AEligible_8"), QStringLiteral("10000")}}},
    {"savings interest up to 50,000 for a senior",
     [](TaxWorksheet& s) {
       // Replaces the age of 45 set by blank(). 61 is the first senior age, so the 40000 that the
       // case before cut to 10000 passes under the limit of 50000.
       s.set_text(QStringLiteral("LBL_AGE"), QStringLiteral("61"));
       s.set_text(QStringLiteral("TXT_DEDUS6A_8"), QStringLiteral("40000"));
     },
     {{QStringLiteral("LBL_DEDUS6AEligible_8"), QStringLiteral("40000")}}},
    {"surcharge above fifty lakhs",
     [](TaxWorksheet& s) { income(s, 6000000); },
     {{QStringLiteral("LBL_FinalTaxPayable"), QStringLiteral("1612500")},
      {QStringLiteral("LBL_FinalTaxSurcharge"), QStringLiteral("161250")},
      {QStringLiteral("LBL_FinalEduCess"), QStringLiteral("70950")},
      {QStringLiteral("LBL_FinalNetTaxPayable"), QStringLiteral("1844700")}}},
    {"no income: ratio 0",
     [](TaxWorksheet&) {},
     {{QStringLiteral("LBL_FinalTaxRatio"), QStringLiteral("0%")}}},
  };
  for (const Case& c : cases) {
    TaxWorksheet s = blank();
    c.keyed(s);
    // The charges build on each other. For 6000000 the slab tax is 12500 + 100000 + 1500000 =
    // 1612500, the surcharge 10 % of it, 161250, and the cess 4 % of the two together, 70950.
    RECALCULATE_WORKSHEET(s);
    // Comparing texts makes sign and rounding count: half of 30001 is 15000.5 and must read
    // -15000, the half going to the even rupee.
    for (const auto& [box, text] : c.expected)
      EXPECT_EQ(s.text(box), text) << c.label << ": " << box.toStdString();
  }
}

TEST(IncomeTaxWorksheet, SlabTaxByAgeBand)
{
  // The first 250000 is free of tax up to age 60, 300000 from 61 to 80 and 500000 from 81; then 5
  // % applies up to 500000, 20 % up to 1000000 and 30 % above. So 1000000 at 70 gives 10000 +
  // 100000. The ages 60 and 61, 80 and 81 hold the band edges.
  const struct {
    double income;
    int age;
    double tax;
  } cases[] = {{1000000, 45, 112500},  {1000000, 70, 110000}, {1000000, 85, 100000}, {499999, 45, 12500},
               {300000, 60, 2500},     {300000, 61, 0},       {300000, 100, 0},     {0, 45, 0},
               {-5000, 70, 0},         {1200000, 45, 172500}, {1200000, 70, 170000}, {1200000, 85, 160000},
               {750000, 81, 50000},    {750000, 80, 60000}};
  for (const auto& c : cases) {
    TaxWorksheet s = blank(c.age);
    s.set_text(QStringLiteral("LBL_Final_TotalIncomeAllowed"), QString::number(c.income, 'f', 0));
    // Doubles can be compared exactly because the tax comes back in whole rupees: 499999 at 45
    // gives 12499.95, returned as 12500.
    EXPECT_EQ(SLAB_TAX(s), c.tax) << c.income << " at " << c.age;
  }
}

TEST(IncomeTaxWorksheet, OpeningFiguresGiveTheOpeningResult)
{
  TaxWorksheet s = TaxWorksheet::opening();
  for (const QString& box : worksheet_result_boxes())
    EXPECT_TRUE(s.text(box).isEmpty()) << box.toStdString();
  EXPECT_EQ(s.text(QStringLiteral("LBL_AGE")), QStringLiteral("100"));
  RECALCULATE_WORKSHEET(s);
  // Salary 16,00,000 less exemptions 1,70,000 (HRA 1,20,000 at the rate of a city other than a
  // metro, standard deduction 50,000), other income 50,000, home loan -1,35,836; 80C capped at
  // 1,50,000, 80CCD 50,000, VI-A 22,251 + 10,000, employer pension 1,00,000, 80EEA 1,50,000 twice.
  // At the opening age 100: 20 % of the income above 5,00,000.
  EXPECT_EQ(s.text(QStringLiteral("LBL_GrossIncomeAllowed")), QStringLiteral("1344164"));
  EXPECT_EQ(s.text(QStringLiteral("LBL_Final_TotalIncomeAllowed")), QStringLiteral("711913"));
  EXPECT_EQ(s.text(QStringLiteral("LBL_FinalTaxPayable")), QStringLiteral("42383"));
}

// Month and day play no part: someone born on 31-12-1964 has completed 60 years on 31-03-2025 but
// counts as 61, which is already the senior band.
TEST(IncomeTaxWorksheet, AgeIsTheDifferenceOfTheYears)
{
  EXPECT_EQ(worksheet_age(QDate(1964, 12, 31), QDate(2025, 3, 31)), 61);
  EXPECT_EQ(worksheet_age(QDate(1964, 1, 1), QDate(2025, 3, 31)), 61);
  EXPECT_EQ(worksheet_age(QDate(1980, 6, 15), QDate(2025, 3, 31)), 45);
}
