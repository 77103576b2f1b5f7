// The rules every writer of a lookup list keeps.
#include "signin/lookup_rules.h"

#include <gtest/gtest.h>

namespace {

const LookupType& type(const char* t) { return *find_lookup_type(QString::fromLatin1(t)); }

TEST(LookupRules, NamesAreUpperCasedTrimmedAndRunsOfTwoBlanksHalved)
{
  EXPECT_EQ(normalised_name(QStringLiteral("  sales  and marketing ")), QStringLiteral("SALES AND MARKETING"));
  // One pass turns a pair of blanks into one and leaves the third, so three become two.
  EXPECT_EQ(normalised_name(QStringLiteral("a   b")), QStringLiteral("A  B")) << "three blanks keep two";
  // Qt compares a null and an empty string as equal, so this accepts either.
  EXPECT_EQ(normalised_name(QStringLiteral("   ")), QString());
}

TEST(LookupRules, AnAbbreviationLeftEmptyIsMadeFromTheDescriptionPerList)
{
  const QString description = QStringLiteral("NORTH/WEST STORE-NO.1 AND ANNEX OF THE CITY");
  // The lists differ in length and in the signs they drop: D cuts at 10 characters, R at 15 and V
  // at 20, while F leaves out the slash and the blank before cutting at 10. Z derives nothing.
  const struct {
    const char* type;
    const char* abvr;
  } cases[] = {
    {"D", "NORTH/WEST"},
    {"6", "NORTH/WEST"},
    {"F", "NORTHWESTS"},
    {"R", "NORTH/WEST STOR"},
    {"V", "NORTH/WEST STORE-NO."},
    {"TRIP TYPES", "NORTH/WEST STORE-NO."},
    {"Z", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(derived_abvr(type(c.type), description), QLatin1String(c.abvr)) << c.type;
  // Blanks go before the cut: WETSTRENGTH has 11 letters and loses the last.
  EXPECT_EQ(derived_abvr(type("6"), QStringLiteral("WET STRENGTH")), QStringLiteral("WETSTRENGT"));
  // A blank abbreviation falls back to the trimmed description, cut at 21 characters. The cut
  // falls just after the blank that follows LONGER, so that blank stays.
  EXPECT_EQ(saved_abvr(QStringLiteral("  "), QStringLiteral(" A DESCRIPTION LONGER THAN 21 ")), QStringLiteral("A DESCRIPTION LONGER "));
  EXPECT_EQ(cleaned_abvr(type("D"), QStringLiteral("A B")), QStringLiteral("A B")) << "other lists keep their blanks";
}

TEST(LookupRules, SeriesPartsHaveTheirLimit)
{
  EXPECT_TRUE(parts_fit(QStringLiteral("AB,CDEFG"), 5));
  EXPECT_FALSE(parts_fit(QStringLiteral("AB,CDEFGH"), 5));
  // The whole text is 14 characters long, but the limit applies to a part: RUPEES has 6 and
  // DOLLARS 7.
  EXPECT_TRUE(parts_fit(QStringLiteral("RUPEES,DOLLARS"), 10));
}

TEST(LookupRules, StatusTypesAreStoredWithTwoCommasAndShownWithOne)
{
  // The doubled comma exists in storage alone; the two functions undo each other for this value.
  EXPECT_EQ(stored_status_types(QStringLiteral("PASS,FAIL")), QStringLiteral("PASS,,FAIL"));
  EXPECT_EQ(shown_status_types(QStringLiteral("PASS,,FAIL")), QStringLiteral("PASS,FAIL"));
}

TEST(LookupRules, ALoanTypeIsDeductedThroughTheColumnItsNatureAndRecoveryGive)
{
  const QString advance = QStringLiteral("ADVANCE (RECOVERED WITH SALARY)");
  const QString grant = QStringLiteral("GRANT   (NOT RECOVERABLE, PAID SEPERATELY)");
  const QString loan = QStringLiteral("LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)");
  const struct {
    QString nature;
    const char* recovery;
    const char* column;
  } cases[] = {
    {advance, "FULL WITH SALARY", "FEST_ADV"},
    {grant, "NOT RECOVERABLE", ""},
    {loan, "MERGE IN LOAN", "LOAN"},
    {loan, "SHOW AS SEPERATE LOAN", "FEST_ADV"},
  };
  // The abbreviation fest adv gives FEST_ADV, in upper case with an underscore for the blank. A
  // merged loan ignores it and uses the column LOAN, and a grant has no column.
  for (const auto& c : cases)
    EXPECT_EQ(loan_salary_column(c.nature, QString::fromLatin1(c.recovery), QStringLiteral("fest adv")), QLatin1String(c.column))
      << c.recovery;
  EXPECT_EQ(loan_nature(grant), LoanNature::Grant);
  // Beginning with LOAN is not enough to be read as a loan.
  EXPECT_EQ(loan_nature(QStringLiteral("LOANS")), LoanNature::Unknown);
  EXPECT_EQ(fixed_recovery(LoanNature::Advance), QStringLiteral("FULL WITH SALARY"));
  // A loan can be recovered in more than one way, as the cases above show, so no text is fixed for
  // it.
  EXPECT_EQ(fixed_recovery(LoanNature::Loan), QString());
}

TEST(LookupRules, ListsInDetailColumnsAreReadByWholeElements)
{
  // Elements are trimmed, empty ones skipped and repeats dropped, with the first occurrence
  // keeping its place.
  EXPECT_EQ(comma_elements(QStringLiteral("ADM, ACC,,ADM,")), (QStringList{"ADM", "ACC"}));
  // The last element gets its comma too.
  EXPECT_EQ(comma_terminated({QStringLiteral("RP"), QStringLiteral("CN"), QStringLiteral("RP")}), QStringLiteral("RP,CN,"));
  EXPECT_EQ(quoted_elements(QStringLiteral("'OTHERS','MEDICAL'")), (QStringList{"OTHERS", "MEDICAL"}));
  EXPECT_EQ(quoted_list({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("'A','B'"));
  EXPECT_EQ(quoted_elements(QString()), QStringList());
  // A single dot stands for no series.
  EXPECT_EQ(series_of(QStringLiteral(".")), QStringList());
}

TEST(LookupRules, EntriesListLinesCarryTheCodeInFourCharacters)
{
  EXPECT_EQ(entry_line(type("D"), 7, QStringLiteral("ADMIN"), QStringLiteral("ADM"), {}), QStringLiteral("   7 -> ADMIN"));
  // The trailing blank of the abbreviation is dropped as well.
  EXPECT_EQ(entry_line(type("L"), 12, QStringLiteral("KILOGRAMMES"), QStringLiteral("GM "), QStringLiteral("1000")),
            QStringLiteral("  12 -> KILOGRAMME =  1000  GM")) << "the unit cut to ten characters";
  // A book line begins with the description and shows no code.
  EXPECT_EQ(entry_line(type("BOOK"), 1, QStringLiteral("Cash Book"), QStringLiteral("A030501"), {}),
            QStringLiteral("Cash Book -> A030501"));
  EXPECT_EQ(code_of_line(QStringLiteral("  12 -> X")), 12);
  // 9999 is the largest code that fits four characters.
  EXPECT_EQ(code_of_line(QStringLiteral("9999 -> X")), kLastCode);
}

} // namespace
