/*
 * Supplies the salary structure window with its lists and tries a head's formula against the
 * database before the head is saved. For a trial, test values and the engine's own step builder
 * turn the head into SQL, which runs over one row of Nulls; what goes wrong comes back as text
 * that can be put into a question to the user. A separate check, which needs no database, tells
 * whether a formula based head has a text from which its amount can be worked out.
 */
#include "payroll/salary_structure.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "db/catalog.h"
#include "payroll/engine_formulas.h"
#include "payroll/engine_settings.h"
#include "payroll/engine_sql.h"
#include "payroll/salary_columns.h"
#include "schema/account.h"

#include <stdexcept>

namespace {

// How long a formula may run when it is tried.
const QString kTestTimeout = QStringLiteral("5s");

// Company, tax year and night shift time come from the running program, while the employee and the
// amounts are fixed test values. The tax year falls back to the year of the current month when
// YEAR_FROM is not valid.
FormulaTarget test_target(AppContext& ctx)
{
  FormulaTarget t;
  t.company = ctx.mCOMPANY_NUMBER;
  t.ecode = QStringLiteral("1");
  t.first = MONTH_FIRST_DATE(ctx.clock->now().date());
  // The first day counts too, hence the minus 1: in a 30-day month, the 1st plus 29 days is the
  // 30th.
  t.last = t.first.addDays(DAYS_IN_MONTH(t.first) - 1);
  t.slab_date = t.first;
  t.tax_year = ctx.YEAR_FROM.isValid() ? ctx.YEAR_FROM.year() : t.first.year();
  t.night_time = read_pay_settings(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER).night_shift_time;
  t.basic_full_month = 10000000;
  t.dependents = 2;
  return t;
}

// The value SQL the engine gives the head for its type.
QString engine_value(AppContext& ctx, SalaryHead head)
{
  // The head is a copy, so it can be tried as formula based whatever its flag says, and the
  // caller's head keeps its flag.
  head.variable = true;
  const QList<SalaryHead> one{head};
  const QString tp = head.tp;
  // The engine takes the heads in four lists: A, the other types, D and X. The head goes into one
  // of them and the rest stay empty, so the first step is its own; a B, C or E head lands in the
  // second list.
  const QList<FormulaStep> steps =
    formula_steps(ctx, test_target(ctx), tp == QLatin1String("A") ? one : QList<SalaryHead>{},
                  tp == QLatin1String("D") || tp == QLatin1String("A") || tp == QLatin1String("X") ? QList<SalaryHead>{} : one,
                  tp == QLatin1String("D") ? one : QList<SalaryHead>{}, tp == QLatin1String("X") ? one : QList<SalaryHead>{});
  return steps.isEmpty() ? QString() : steps.first().value;
}

} // namespace

int head_type_position(const QString& letter)
{
  return static_cast<int>(head_types().indexOf(letter.trimmed().toUpper()));
}

QString head_type_letter(const QString& caption)
{
  for (const QString& tp : head_types())
    if (head_type_caption(tp).compare(caption.trimmed(), Qt::CaseInsensitive) == 0)
      return tp;
  return {};
}

QStringList head_type_captions()
{
  QStringList captions;
  for (const QString& tp : head_types())
    captions << head_type_caption(tp);
  return captions;
}

Recordset salary_structure_list(db::Connection& conn, int company)
{
  return Recordset::open(conn,
                         QStringLiteral("SELECT wef AS \"Effective From\", wet AS \"Valid Upto\", CASE tp WHEN 'A' THEN "
                                        "'Basic Salary' WHEN 'B' THEN 'Allowance' WHEN 'C' THEN 'Reimbursement' WHEN 'E' "
                                        "THEN 'Perks' WHEN 'D' THEN 'Deduction' ELSE 'Employer Contribution' END AS \"Type\", "
                                        "code AS \"Sequence\", COALESCE(NULLIF(nature, ''), 'Salary') AS \"Nature of Head\", "
                                        "description AS \"Payment Head\", COALESCE(col_name, description) AS \"Display Name\", "
                                        "rowpos FROM pay_salary_structure WHERE company = $1 ORDER BY tp, code, wef, rowpos"),
                         ado::LockReadOnly, {Value(company)});
}

QList<AccountChoice> salary_head_accounts(db::Connection& conn)
{
  QList<AccountChoice> accounts;
  for (const schema::Account& a : schema::account_list(conn, {{"A0308", "P0206", "L0406", "L0403"}}))
    accounts << AccountChoice{a.mcode, a.acname};
  return accounts;
}

QString formula_test_problem(AppContext& ctx, const SalaryHead& head, FormulaField field)
{
  const QString text = field == FormulaField::Query ? head.query : field == FormulaField::Calcval ? head.calcval : head.calcmethod;
  if (text.trimmed().isEmpty())
    return {};
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  QString value;
  try {
    // The calcval text is tried as typed, in brackets. The other two fields go through the engine,
    // so leaving either of them tries the value built from the whole head.
    value = field == FormulaField::Calcval ? QStringLiteral("(%1)").arg(head.calcval.trimmed()) : engine_value(ctx, head);
  } catch (const std::invalid_argument& e) {
    return QString::fromUtf8(e.what());
  }
  if (value.isEmpty())
    return {};
  // One row of Nulls with the salary row's columns; a new head's own column is not one of them yet.
  QString probe = QStringLiteral("$1::integer AS brim_formula_probe");
  // The name becomes part of the SQL text, so it must be a plain identifier. Without this column a
  // new head's formula that refers to its own name would fail, and adding it when the table
  // already has it would make the name ambiguous.
  if (db::is_safe_identifier(head.description) && !db::catalog::has_column(conn, kSalaryTable, head.description))
    probe += QStringLiteral(", NULL::numeric AS %1").arg(head.description.toLower());
  // A statement of its own with its value bound: the text can never carry a second statement
  // that would end the read-only transaction.
  const QString sql = QStringLiteral("SELECT (%1) AS val FROM (SELECT %2) AS probe LEFT JOIN %3 ON false")
                        .arg(value, probe, kSalaryTable);
  try {
    const ReadOnlyTransaction tx(conn, kTestTimeout);
    conn.exec(sql, {Value(1)});
  } catch (const db::Error& e) {
    // A lost connection says nothing about the formula, so it goes on to the caller instead of
    // being shown as a formula error.
    if (e.connection_lost())
      throw;
    return e.message();
  }
  return {};
}

QString formula_test_question(FormulaField field, const QString& problem)
{
  const QString heading = field == FormulaField::Query ? QStringLiteral("Error in Procedure / Slab Calculation.")
                                                       : QStringLiteral("Error in Formula");
  // Both arguments are filled in one pass, so a percent sign followed by a digit inside the
  // problem text stays as it is.
  return QStringLiteral("%1\n%2\n\nContinuing Without Correction can cause UNEXPECTED ERRORS to halt the software."
                        "\n\nAccept with error ?")
    .arg(heading, problem);
}

QString formula_field_problem(const SalaryHead& head)
{
  const QStringList computed{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("X")};
  if (!head.variable || !computed.contains(head.tp))
    return {};
  const QString method = head.calcmethod.trimmed();
  const QString query = head.query.trimmed();
  // The tax slab procedure is told apart for types D and X alone, where it still needs calcmethod
  // beside it. For A and B a query with that name counts like any other procedure and is enough by
  // itself.
  const bool slab = (head.tp == QLatin1String("D") || head.tp == QLatin1String("X"))
                    && query.contains(QLatin1String("PAY_TDS_SLAB_SP_"), Qt::CaseInsensitive);
  if (!method.isEmpty() || (!query.isEmpty() && !slab))
    return {};
  if (slab)
    return QStringLiteral("The tax slab of the stored procedure fills the \"Salary Payment Calculation Formula\" of "
                          "%1, which is empty: type the head's formula there (with @PERCENTAGE, @SALARY_FROM, "
                          "@ADD_AMT and @ADDL_AMT). Cannot Update")
      .arg(head.description);
  return QStringLiteral("%1 is Formula Based, and its amount is worked out from its \"Salary Payment Calculation "
                        "Formula\" (or the stored procedure above it), which is empty%2: type the formula in "
                        "\"Salary Payment Calculation Formula\". Cannot Update")
    .arg(head.description, head.calcval.trimmed().isEmpty()
                             ? QString()
                             : QStringLiteral("; the \"Actual Calculation Formula\" is only the taxable salary of a "
                                              "tax slab, and works out no amount"));
}
