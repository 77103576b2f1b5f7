/*
 * Checks two monthly reports, gratuity for contracts that end in the month and benefits for those
 * who retire in it. person() puts employees into the database, lines() asks benefit_lines() for
 * June 2024, and the written text is compared with a golden file. Who is listed or paid hangs
 * partly on settings in the brimvaletta table, which the tests change between calls, so the order
 * of the steps matters.
 */
#include "statutory/gratuity_report.h"

#include "common/ansi_text.h"
#include "golden_files.h"
#include "statutory_fixture.h"
#include "support/connected_context.h"

#include <QFile>

namespace {

// Contract employees and retirees of June 2024, each with a revision of basic 10000 and
// GRATUITY_PCNT 5 (the company's minimum is 12 months).
class BenefitReports : public StatutoryTest {
protected:
  // person() fills an hra column, so the column has to be added first; the HRA head goes with it
  // so that the retirement report can count HRA beside the basic.
  BenefitReports()
  {
    conn().exec(QStringLiteral("ALTER TABLE employee_change ADD hra numeric"));
    conn().exec(QStringLiteral("INSERT INTO pay_salary_structure (company, wef, wet, tp, code, description, fix) "
                               "VALUES (1, '20200101', '20781231', 'A', 2, 'HRA', 1)"));
  }
  // The last name is stored with blanks around it, which must be gone from the report's Twelve
  // Test.
  void person(const char* code, const char* fname, bool contract, const QDate& edob, const QDate& edoj,
              const std::optional<QDate>& edol, double basic, double hra = 0)
  {
    conn().exec(QStringLiteral("INSERT INTO employee_master (company, ecode, fname, lname, edob, edoj, edol, "
                               "contract_employee, gratuity_pcnt) VALUES (1, $1, $2, ' Test ', $3, $4, $5, $6, 5)"),
                {Value(QString::fromLatin1(code)), Value(QString::fromLatin1(fname)), Value(edob), Value(edoj),
                 edol ? Value(*edol) : Value(), Value(contract ? 1 : 0)});
    // A basic of 0 means no revision row at all, which is how C3 comes to an amount of zero.
    if (basic > 0)
      conn().exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet, basic, hra) "
                                 "VALUES (1, $1, '20200101', '20781231', $2, $3)"),
                  {Value(QString::fromLatin1(code)), Value(basic), Value(hra)});
  }
  QList<BenefitLine> lines(BenefitReport r) { return benefit_lines(c.ctx, r, QDate(2024, 6, 1)); }
};

TEST_F(BenefitReports, GratuityOfContractsEndingInTheMonth)
{
  person("C1", "Twelve", true, QDate(1990, 1, 1), QDate(2023, 6, 10), QDate(2024, 6, 30), 10000);
  person("C2", "Eleven", true, QDate(1990, 1, 1), QDate(2023, 7, 1), QDate(2024, 6, 15), 10000);
  person("C3", "Norevision", true, QDate(1990, 1, 1), QDate(2022, 1, 1), QDate(2024, 6, 1), 0);
  person("C4", "Later", true, QDate(1990, 1, 1), QDate(2022, 1, 1), QDate(2024, 7, 1), 10000);
  // Service is in whole months up to the leaving date: C2, from 1 July 2023 to 15 June 2024, has
  // 11, under the minimum of 12, so no amount is set. C1 reaches 12 and gets 10000 x 5 percent x
  // 12 = 6000. C3 has the months but no basic, so its amount is 0 and not missing. C4 leaves on 1
  // July and is not listed.
  struct Row {
    const char* code;
    int months;
    std::optional<double> amount;
  };
  // By first name: Eleven, Norevision, Twelve.
  const Row expected[] = {{"C2", 11, std::nullopt}, {"C3", 29, 0.0}, {"C1", 12, 6000.0}};
  const QList<BenefitLine> got = lines(BenefitReport::Gratuity);
  ASSERT_EQ(got.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].ecode, QString::fromLatin1(expected[i].code));
    EXPECT_EQ(got[i].service_months, expected[i].months) << expected[i].code;
    EXPECT_EQ(got[i].amount, expected[i].amount) << expected[i].code;
  }
  EXPECT_EQ(got[2].name, QStringLiteral("Twelve Test"));
  // Without a minimum every contract is eligible.
  conn().exec(QStringLiteral("UPDATE brimvaletta SET minimum_gratuity_months = NULL"));
  EXPECT_TRUE(lines(BenefitReport::Gratuity)[0].amount.has_value());

  // This first file has an amount for C2. The second run, with the minimum back at 12, has to
  // replace it to match the golden file.
  ASSERT_TRUE(write_benefit_report(c.ctx, BenefitReport::Gratuity, QDate(2024, 6, 1)).written);
  conn().exec(QStringLiteral("UPDATE brimvaletta SET minimum_gratuity_months = 12"));
  ASSERT_TRUE(write_benefit_report(c.ctx, BenefitReport::Gratuity, QDate(2024, 6, 1)).written);
  EXPECT_TRUE(matches_golden(benefit_report_path(BenefitReport::Gratuity), QStringLiteral("GRATUITY_REPORT.TXT")));
}

TEST_F(BenefitReports, RetirementBenefitOfThoseRetiringInTheMonth)
{
  // Born 1964: 60 in 2024. Twelve months of service to July's first day; the basic heads together.
  person("R1", "Retiree", false, QDate(1964, 9, 1), QDate(2023, 7, 1), QDate(2024, 6, 30), 10000);
  person("R2", "Young", false, QDate(1970, 1, 1), QDate(2023, 7, 1), QDate(2024, 6, 30), 10000);
  person("R3", "Notleaving", false, QDate(1960, 1, 1), QDate(2023, 7, 1), std::nullopt, 10000);
  person("R4", "Twoheads", false, QDate(1950, 1, 1), QDate(2022, 7, 1), QDate(2024, 6, 1), 8000, 2000);
  // Only the years count for the age: R1 turns 60 in September but is listed for June. R3 has no
  // leaving date and is left out whatever the age. Service here runs to the first of the next
  // month, so R4, leaving on 1 June 2024, has 24 months and not 23.
  const QList<BenefitLine> got = lines(BenefitReport::Retirement);
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0].ecode, QStringLiteral("R1"));
  EXPECT_EQ(got[0].service_months, 12);
  EXPECT_EQ(got[0].amount, 50000.0) << "10000 x 5 x 12 / 12";
  EXPECT_EQ(got[1].ecode, QStringLiteral("R4"));
  EXPECT_EQ(got[1].current_basic, 10000.0) << "BASIC and HRA of the revision";
  EXPECT_EQ(got[1].service_months, 24);
  // At a retirement age of 54 the one born 1970 retires too; with none the age is 60 again.
  conn().exec(QStringLiteral("UPDATE brimvaletta SET retirement_age = 54"));
  // 2024 - 1970 = 54, so R2 just reaches the lowered age.
  EXPECT_EQ(lines(BenefitReport::Retirement).size(), 3);
  conn().exec(QStringLiteral("UPDATE brimvaletta SET retirement_age = NULL"));
  EXPECT_EQ(lines(BenefitReport::Retirement).size(), 2);
  ASSERT_TRUE(write_benefit_report(c.ctx, BenefitReport::Retirement, QDate(2024, 6, 1)).written);
  EXPECT_TRUE(matches_golden(benefit_report_path(BenefitReport::Retirement), QStringLiteral("RETIREMENT_REPORT.TXT")));
}

TEST_F(BenefitReports, AMonthWithoutEmployeesWritesNothing)
{
  struct Case {
    BenefitReport report;
    const char* message;
  };
  for (const Case& k : {Case{BenefitReport::Gratuity, "No Contracts Expiring in the month of Jun-2024"},
                        Case{BenefitReport::Retirement, "No Retirements in the month of Jun-2024"}}) {
    // This test enters no contract and no retiree, so the run ends with a message naming the
    // month; neither a text file nor a call to the desktop may follow.
    const BenefitOutcome o = benefit_report_excel(c.ctx, k.report, QDate(2024, 6, 1));
    EXPECT_FALSE(o.written);
    EXPECT_EQ(o.message, QString::fromLatin1(k.message));
    EXPECT_FALSE(QFile::exists(benefit_report_path(k.report)));
  }
  EXPECT_TRUE(c.desktop->calls.isEmpty());
  // 30 months are 2 x 12 + 6, and the text has no blank after the 2.
  EXPECT_EQ(service_text(30), QStringLiteral("2Years and 6 Months"));
}

} // namespace
