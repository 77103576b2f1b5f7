/*
 * Pins down the SQL text made from head formulas. Procedure calls get their placeholders filled
 * and turn into selects, while plain expressions are sorted into levels and nested into one row
 * query. Results are compared as text, so casts, spacing and parameter numbers in the generated
 * SQL are part of what is tested.
 */
#include "payroll/engine_formulas.h"

#include "payroll/engine_evaluation.h"

#include "support/test_doubles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(FormulaText, PlaceholdersAreFilledOnceAndLongerNamesFirst)
{
  TestContext c;
  FormulaTarget t;
  t.rowpos = 9;
  t.company = 1;
  // The code is itself spelled like a placeholder: a second pass over text already filled in would
  // turn it into 22:00, so it has to come out unchanged.
  t.ecode = QStringLiteral("@TIME");
  t.first = QDate(2024, 4, 1);
  t.last = QDate(2024, 4, 30);
  t.night_time = QStringLiteral("22:00");
  t.basic_full_month = 15000;
  SalaryHead pt;
  pt.tp = QStringLiteral("D");
  pt.description = QStringLiteral("PT");
  pt.col_name = QStringLiteral("PROF TAX");
  pt.variable = true;
  // Written in lower case, read in capitals; "@SALARY" begins two longer names.
  pt.query = QStringLiteral("pt_sp @ecode,@time,@salaryhead,@salarydate,@salary,@salary");
  const QList<FormulaStep> steps = formula_steps(c.ctx, t, {}, {}, {pt}, {});
  ASSERT_EQ(steps.size(), 1);
  // Filling @SALARY first would break @SALARYHEAD and @SALARYDATE into '15000' plus a leftover.
  // The head is passed by its column name, PROF TAX, not by its description, PT.
  EXPECT_TRUE(steps[0].value.contains(
    QStringLiteral("SELECT * FROM pt_sp('@TIME','22:00','PROF TAX','20240401','15000','15000')")))
    << steps[0].value.toStdString();
}

TEST(FormulaText, ProcedureCallsBecomeSelects)
{
  struct Case {
    const char* label;
    const char* call;
    const char* select;
  } cases[] = {
    {"exec with arguments", "EXEC PT_SP 1,'E1'", "SELECT * FROM pt_sp(1,'E1')"},
    {"lower-case exec and owner", "exec dbo.Night_Shift_Count 1, 'E1';", "SELECT * FROM night_shift_count(1, 'E1')"},
    {"no exec, no arguments", "MY_PROC", "SELECT * FROM my_proc()"},
    {"bracketed arguments", "EXEC PAY_SLAB_SP(1, 2)", "SELECT * FROM pay_slab_sp(1, 2)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call_as_select(QString::fromLatin1(c.call)), QString::fromLatin1(c.select)) << c.label;
}

TEST(FormulaText, CallOfSomethingElseThanARoutineIsRefused)
{
  // The parenthesis follows EXEC directly, so there is no routine name to select from.
  EXPECT_THROW(call_as_select(QStringLiteral("EXEC (SELECT 1)")), std::invalid_argument);
  EXPECT_THROW(call_as_select(QStringLiteral("EXEC select 1")), std::invalid_argument); // reserved word
}

} // namespace

namespace {

// For DA and BASIC * 0.1 the third field becomes the assignment "da = BASIC * 0.1" and the fourth
// the bare formula.
FormulaStep expression(const char* head, const char* formula)
{
  return {QString::fromLatin1(head), QString::fromLatin1(formula),
          QStringLiteral("%1 = %2").arg(QString::fromLatin1(head).toLower(), QString::fromLatin1(formula)),
          QString::fromLatin1(formula), {}};
}

TEST(FormulaText, ExpressionsShareALevelUntilOneReadsAnEarlierOne)
{
  const FormulaStep call{QStringLiteral("PT"), QStringLiteral("PT_SP @ECODE"), {}, QStringLiteral("call"), {}};
  const QList<QList<int>> groups = formula_groups(
    {expression("DA", "BASIC * 0.1"), expression("WASH", "WRK"), expression("CCA", "(basic + da) / 40"), call,
     expression("LWF", "25")});
  // CCA reads da, which group 0 works out, so it needs a group of its own; the match ignores case.
  // The call stands alone, and LWF starts afresh after it although it reads no head.
  EXPECT_EQ(groups, (QList<QList<int>>{{0, 1}, {2}, {3}, {4}}));
}

// Whole words only, so that a short name such as da is not found inside a longer one.
bool mentions(const QString& sql, const char* column)
{
  return sql.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QString::fromLatin1(column))));
}

// Each level passes on what is read after it, and nothing else: the heads worked out so far and
// the columns later values mention, the first level the columns read, given as parameters.
TEST(RowEvaluation, ALevelPassesOnOnlyWhatIsReadAfterIt)
{
  QList<db::catalog::Column> columns;
  for (const char* name : {"rowpos", "basic", "da", "cca", "lwf", "wrk", "society", "ophone"})
    columns << db::catalog::Column{QString::fromLatin1(name), QStringLiteral("numeric")};
  const QList<FormulaStep> steps{expression("DA", "BASIC * 0.1"), expression("CCA", "(basic + da) / 40"),
                                 expression("LWF", "25")};
  const RowEvaluation e = row_evaluation(columns, steps, steps);
  ASSERT_EQ(e.levels.size(), 3); // the row, DA, then CCA with LWF
  // These take $7 and $8 in this order. No formula mentions the other columns, so they get no
  // parameter.
  EXPECT_EQ(e.inputs, (QStringList{"basic", "da"}));
  EXPECT_EQ(e.levels[0], QStringLiteral("SELECT CAST(($7) AS numeric) AS basic, CAST(($8) AS numeric) AS da OFFSET 0"));
  EXPECT_TRUE(e.levels[1].startsWith(QStringLiteral("SELECT basic, CAST((BASIC * 0.1) AS numeric) AS da FROM ("))) << e.levels[1].toStdString();
  // basic is dropped here because nothing further out reads it, while da stays as a result.
  EXPECT_TRUE(e.levels[2].startsWith(
    QStringLiteral("SELECT da, CAST(((basic + da) / 40) AS numeric) AS cca, CAST((25) AS numeric) AS lwf FROM (")))
    << e.levels[2].toStdString();
  EXPECT_TRUE(e.text.startsWith(QStringLiteral("SELECT da, cca, lwf FROM ("))) << e.text.toStdString();
  for (const char* unread : {"society", "ophone", "wrk"})
    EXPECT_FALSE(mentions(e.text, unread)) << unread;
}

} // namespace
