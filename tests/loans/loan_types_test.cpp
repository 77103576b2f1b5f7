/*
 * Pins how a loan type's nature text and recovery text settle which salary field it uses and
 * whether it merges, first on values built in memory and then on rows read from the parameter
 * table. The same built types feed the list of fields offered by the status report, and the table
 * test shows that reading applies the same rules as building.
 */
#include "loans/loan_types.h"

#include "loan_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(LoanTypes, TheNatureAndRecoveryDecideTheLoanFieldAndTheMerge)
{
  // Nature is tested before recovery: a grant stays in GRANT and does not merge even with the
  // merge text. For the rest, merging needs that exact recovery; a missing one gives LOAN too, but
  // with merges false.
  const struct {
    const char* label;
    const char* line1;
    std::optional<QString> line2;
    const char* field;
    bool merges;
  } cases[] = {
    {"grant, whatever its recovery", "GRANT   (NOT RECOVERABLE, PAID SEPERATELY)", kMergeInLoan, "GRANT", false},
    {"loan shown separately", "LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)", kSeparateLoan, "SAL_ADV", false},
    {"advance with another recovery text", "ADVANCE (RECOVERED WITH SALARY)", QStringLiteral("ANY"), "SAL_ADV", false},
    {"loan merged", "LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)", kMergeInLoan, "LOAN", true},
    {"advance without a recovery", "ADVANCE (RECOVERED WITH SALARY)", std::nullopt, "LOAN", false},
    {"no nature, shown separately", "", kSeparateLoan, "SAL_ADV", false},
    {"another nature", "BONUS   (ONCE)", kSeparateLoan, "LOAN", false},
    {"another nature merged", "BONUS   (ONCE)", kMergeInLoan, "LOAN", true},
  };
  for (const auto& c : cases) {
    const LoanType t = make_loan_type(QStringLiteral("Name"), QStringLiteral("SAL_ADV"), QString::fromLatin1(c.line1), c.line2);
    EXPECT_EQ(t.field, QString::fromLatin1(c.field)) << c.label;
    EXPECT_EQ(t.merges, c.merges) << c.label;
  }
}

TEST(LoanTypes, TheStatusReportListsOwnColumnsThatNoEntryBeginsWithAlready)
{
  // The three fixed names come first, then own columns in the order of the types. The comparison
  // ignores case, so "car" adds nothing after CAR.
  const QList<LoanType> types{
    make_loan_type("Advance", "ADV", "ADVANCE (RECOVERED WITH SALARY)", kSeparateLoan),       // begins "ADVANCE"
    make_loan_type("Car", "CAR", "LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)", kSeparateLoan),
    make_loan_type("House", "HL", "LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)", kMergeInLoan), // no own column
    make_loan_type("Medical", "MED", "GRANT   (NOT RECOVERABLE, PAID SEPERATELY)", kSeparateLoan),
    make_loan_type("Car again", "car", "ADVANCE (RECOVERED WITH SALARY)", kSeparateLoan),      // already listed
  };
  EXPECT_EQ(status_report_fields(types), (QStringList{"ADVANCE", "GRANT", "LOAN", "CAR", "MED"}));
}

using LoanTypeTable = LoanFixture;

TEST_F(LoanTypeTable, TypesAreReadInNameOrderWithANullRecoveryKept)
{
  // line2 is left out, so it is stored as NULL and must come back as an empty optional. The
  // fixture supplies the other two types.
  conn().exec(QStringLiteral("INSERT INTO parameter (type, description, abvr, line1) VALUES ('LOAN', 'Advance', 'ADV', "
                             "'ADVANCE (RECOVERED WITH SALARY)')"));
  const QList<LoanType> types = read_loan_types(conn());
  ASSERT_EQ(types.size(), 3);
  EXPECT_EQ(types[0].description, QStringLiteral("Advance"));
  EXPECT_FALSE(types[0].recovery.has_value());
  EXPECT_EQ(types[0].field, kMergedField);
  EXPECT_EQ(types[1].field, kGrantField);
  EXPECT_TRUE(types[2].merges);
}

} // namespace
