/*
 * Checks the rules that decide whether a salary head's formula may be accepted. FormulaTest
 * prepares a BASIC head, a table and a writing function in the database, then hands single formula
 * texts to formula_test_problem through its helper and looks at whether a problem text comes back.
 * The other tests need no database: one maps head types between letters, captions and positions,
 * the last fills a SalaryHead in memory and compares the whole message of formula_field_problem.
 * In both kinds of check an empty string means that the head is accepted.
 */
#include "head_fixture.h"

#include "payroll/salary_structure.h"

namespace {

// Set up anew for each test, so a row or table that one formula leaves behind cannot reach another
// test. BASIC is the head that the passing expressions refer to.
class FormulaTest : public HeadFixture {
protected:
  FormulaTest()
  {
    define(head(QStringLiteral("BASIC"), QStringLiteral("A")));
    conn().exec(QStringLiteral("CREATE TABLE written (n integer)"));
    // The function inserts a row and also returns a numeric calculatedvalue, so it has a result
    // like a calculating procedure, and the row in written gives away a call whose insert was
    // kept.
    conn().exec(QStringLiteral("CREATE FUNCTION writer(p_company integer) RETURNS TABLE (calculatedvalue numeric) "
                               "LANGUAGE plpgsql AS $$ BEGIN INSERT INTO written VALUES (1); RETURN QUERY SELECT 1::numeric; END $$"));
  }
  // Puts the text into the one field chosen by the second argument, leaves the others as head()
  // made them, and returns the problem found, empty when the formula is accepted.
  QString problem(const QString& tp, FormulaField field, const QString& text, const QString& name = QStringLiteral("NEWHEAD"))
  {
    SalaryHead h = head(name, tp);
    (field == FormulaField::Query ? h.query : field == FormulaField::Calcval ? h.calcval : h.calcmethod) = text;
    return formula_test_problem(c.ctx, h, field);
  }
};

TEST_F(FormulaTest, TriesTheFormulaAsTheRunWillUseIt)
{
  // Two rows are built to reveal how the test is run. The CASE divides by 1 if the transaction is
  // read-only and has a time-out, and otherwise by 0, which is an error, so a pass proves both
  // settings. The text with DROP TABLE closes a bracket before it and opens one after it, so that
  // it would still parse if pasted between brackets as several statements.
  struct Case {
    const char* label;
    const char* tp;
    FormulaField field;
    const char* text;
    bool passes;
  } cases[] = {
    {"expression over the row", "B", FormulaField::Calcmethod, "BASIC * 0.4", true},
    {"a column that is not there", "B", FormulaField::Calcmethod, "BASIC * NO_SUCH", false},
    {"the new head's own column", "D", FormulaField::Query, "night_shift_count @company,@ecode,@fromdate,@todate,@time", true},
    // The run fills no "@EMPLOYEECODE" in a deduction's call, so neither does the test.
    {"a placeholder the run leaves", "D", FormulaField::Query, "night_shift_count @company,@employeecode,@fromdate,@todate,@time", false},
    {"an allowance's call with the run's placeholders", "B", FormulaField::Query, "night_shift_count @COMPANY,@ECODE,@FROMDATE,@TODATE,@TIME", true},
    {"tax base expression", "D", FormulaField::Calcval, "COALESCE(BASIC, 0) + 1", true},
    {"read-only, with a time-out", "B", FormulaField::Calcmethod,
     "1 / CASE WHEN current_setting('transaction_read_only') = 'on' AND current_setting('statement_timeout') <> '0' "
     "THEN 1 ELSE 0 END", true},
    {"a second statement", "B", FormulaField::Calcmethod, "1) AS val; DROP TABLE written; SELECT (1", false},
    {"a procedure that writes", "B", FormulaField::Query, "writer @COMPANY", false},
    {"an empty field", "B", FormulaField::Calcmethod, "  ", true},
  };
  // The label is printed on failure, since the comparison itself would show just true against
  // false.
  for (const Case& k : cases)
    EXPECT_EQ(problem(QString::fromLatin1(k.tp), k.field, QString::fromLatin1(k.text)).isEmpty(), k.passes) << k.label;
  // This one query covers both harmful rows: it fails if the table was dropped, and counts more
  // than 0 if the insert of writer was kept.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM written")).value(0, 0).toInt(), 0);
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT 1")).value(0, 0).toInt(), 1); // the connection goes on
}

TEST_F(FormulaTest, FailureIsAskedWithTheFieldsHeading)
{
  const QString problem_text = problem(QStringLiteral("B"), FormulaField::Calcmethod, QStringLiteral("NO_SUCH"));
  // PostgreSQL folds unquoted names to lower case, so its message speaks of no_such although the
  // formula says NO_SUCH.
  EXPECT_TRUE(problem_text.contains(QStringLiteral("no_such"))) << problem_text.toStdString();
  // The first line of the question depends on the field, here the heading for Query; the closing
  // words are checked with the other field.
  EXPECT_TRUE(formula_test_question(FormulaField::Query, problem_text).startsWith(QStringLiteral("Error in Procedure / Slab Calculation.\n")));
  EXPECT_TRUE(formula_test_question(FormulaField::Calcmethod, problem_text).endsWith(QStringLiteral("Accept with error ?")));
}

TEST(HeadTypes, LettersAndCaptions)
{
  EXPECT_EQ(head_type_position(QStringLiteral("E")), 3);
  EXPECT_EQ(head_type_position(QStringLiteral("D")), 4);
  // An unknown letter gives -1, so a caller must test for it before using the position as an
  // index.
  EXPECT_EQ(head_type_position(QStringLiteral("Q")), -1);
  // The caption is found although it is written in lower case here.
  EXPECT_EQ(head_type_letter(QStringLiteral("employer contribution")), QStringLiteral("X"));
  EXPECT_EQ(head_type_letter(QStringLiteral("Perks")), QStringLiteral("E"));
  // Part of a caption is not enough: "Basic Salary" exists, yet "Salary" gives an empty letter.
  EXPECT_EQ(head_type_letter(QStringLiteral("Salary")), QString());
  EXPECT_EQ(head_type_captions().first(), QStringLiteral("Basic Salary"));
}

} // namespace

namespace {

// A Formula Based head is saved only with the field its amount is worked out from: the payment
// formula, or a stored procedure (a tax slab's fills the payment formula, so it needs that too).
TEST(FormulaFields, AFormulaHeadNeedsTheFieldItsAmountIsWorkedOutFrom)
{
  // Common start of two messages. The cases add the ending, which differs when a taxable salary
  // formula was typed in the wrong field.
  const QString missing = QStringLiteral("PF is Formula Based, and its amount is worked out from its \"Salary Payment "
                                         "Calculation Formula\" (or the stored procedure above it), which is empty");
  // Fields holding just blanks count as empty, as the row with no formula at all shows. An
  // ordinary procedure is enough by itself, while the tax slab procedure still needs calcmethod.
  // With variable false, or with type C, nothing is required.
  const struct {
    const char* label;
    const char* tp;
    bool variable;
    const char* query;
    const char* calcval;
    const char* calcmethod;
    QString problem; // empty: saved
  } cases[] = {
    {"a payment formula", "D", true, "", "", "BASIC * 0.12", {}},
    {"a stored procedure", "B", true, "night_shift_count @COMPANY", "", "", {}},
    {"the formula in the taxable salary only", "D", true, "", "BASIC * 0.12", "",
     missing
       + QStringLiteral("; the \"Actual Calculation Formula\" is only the taxable salary of a tax slab, and "
                        "works out no amount: type the formula in \"Salary Payment Calculation Formula\". "
                        "Cannot Update")},
    {"no formula at all", "X", true, "  ", "", " ",
     missing + QStringLiteral(": type the formula in \"Salary Payment Calculation Formula\". Cannot Update")},
    {"a tax slab without its formula", "D", true, "PAY_TDS_SLAB_SP_IND_2024", "BASIC * 12", "",
     QStringLiteral("The tax slab of the stored procedure fills the \"Salary Payment Calculation Formula\" of PF, which "
                    "is empty: type the head's formula there (with @PERCENTAGE, @SALARY_FROM, @ADD_AMT and "
                    "@ADDL_AMT). Cannot Update")},
    {"a tax slab with its formula", "D", true, "PAY_TDS_SLAB_SP_IND_2024", "BASIC * 12", "@PERCENTAGE", {}},
    {"a head keyed each month", "D", false, "", "", "", {}},
    {"a reimbursement, never computed", "C", true, "", "", "", {}},
  };
  for (const auto& k : cases) {
    // A fresh head for each row, so that no formula is carried over from the row before.
    SalaryHead h;
    h.description = QStringLiteral("PF");
    h.tp = QString::fromLatin1(k.tp);
    h.variable = k.variable;
    h.query = QString::fromLatin1(k.query);
    h.calcval = QString::fromLatin1(k.calcval);
    h.calcmethod = QString::fromLatin1(k.calcmethod);
    EXPECT_EQ(formula_field_problem(h), k.problem) << k.label;
  }
}

} // namespace
