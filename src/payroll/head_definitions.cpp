/*
 * Creates, changes and deletes salary heads, each of which is a row of pay_salary_structure
 * together with real columns in the revision and salary tables. An operation first checks the
 * request and refuses it with a message, then opens a transaction, calls begin_layout_change, and
 * alters the columns and the row together before committing. PostgreSQL's table changes are
 * transactional, so a failure or an early return undoes both halves. Names become identifiers
 * inside the SQL text, where they cannot be bound as parameters, so the name checks have to come
 * before the table changes.
 */
#include "payroll/head_definitions.h"

#include "common/app_context.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "db/catalog.h"
#include "payroll/salary_columns.h"

namespace {

const QString kWindow = QStringLiteral("FRM_SALARY_STRUCTURE");
constexpr int kNameWidth = 20;
constexpr int kPrintNameWidth = 25;

// Brings the head to the form the later checks and comparisons rely on: upper-case names without
// outer blanks, so that a print name of blanks alone counts as empty. Type X forces the nature to
// Employer whatever the caller chose; another type gets Salary only when its nature was left
// empty. Has to run before rule_problem, which compares against upper(...) in the database and
// tests the nature.
void normalise(SalaryHead& head)
{
  head.description = head.description.trimmed().toUpper();
  head.col_name = head.col_name.trimmed().toUpper();
  if (head.tp == QLatin1String("X"))
    head.nature = QStringLiteral("Employer");
  if (head.nature.isEmpty())
    head.nature = QStringLiteral("Salary");
}

// The accounts a head may post to: those of the salary, provision and payable groups, the list the
// salary structure window offers. Codes compare without regard to case and trailing blanks.
bool is_head_account(db::Connection& conn, const QString& code)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT 1 FROM acname WHERE upper(trim(mcode)) = upper(trim($1)) AND "
                   "left(control, 5) IN ('A0308', 'P0206', 'L0406', 'L0403') LIMIT 1"),
    {Value(code)});
  return r.rows() > 0;
}

// The rules every saved head obeys, before anything is written.
QString rule_problem(db::Connection& conn, const SalaryHead& head)
{
  if (QString p = column_name_problem(head.description, QStringLiteral("Salary Head"), kNameWidth); !p.isEmpty())
    return p;
  // The system's own list of words a head may not be part of.
  if (QStringLiteral("SELECT,UNION").contains(head.description))
    return QStringLiteral("Reserved words can not be used");
  if (head.col_name.isEmpty())
    return QStringLiteral("Print Name can not be blank");
  if (head.col_name.size() > kPrintNameWidth)
    return QStringLiteral("Print Name can not be longer than %1 characters").arg(kPrintNameWidth);
  if (!head_types().contains(head.tp) || !head_natures().contains(head.nature))
    return QStringLiteral("Invalid Selection");
  // Equal dates pass, so a head may be in effect for a single day.
  if (!head.wef.isValid() || !head.wet.isValid() || head.wet < head.wef)
    return QStringLiteral("Valid Upto can not be before Effective From");
  if (head.fix && head.variable)
    return QStringLiteral("A head is either Fixed Amount or Formula Based");
  // An account outside the list cannot be chosen, so it counts as not defined.
  if (head.salary_ac.trimmed().isEmpty() || !is_head_account(conn, head.salary_ac))
    return QStringLiteral("Payable Account Name not Defined. Cannot Update");
  // An Employer head must have a contra account. For other natures it is optional, but one that is
  // given has to be in the same list as the payable account.
  const bool needs_contra = head.nature == QLatin1String("Employer");
  if ((needs_contra || !head.contra_ac.trimmed().isEmpty()) &&
      (head.contra_ac.trimmed().isEmpty() || !is_head_account(conn, head.contra_ac)))
    return QStringLiteral("Contra Account Name not Defined. Cannot Update");
  // Names are unique over the whole table, every company and period, because the columns are.
  const db::Result same = conn.exec(
    QStringLiteral("SELECT rowpos FROM pay_salary_structure WHERE upper(description) = $1 AND rowpos <> $2"),
    {Value(head.description), Value(head.rowpos)});
  // The head's own row is left out by its rowpos, so saving it under an unchanged name is no
  // duplicate; define_head sets rowpos to 0 beforehand for a new head.
  if (same.rows() > 0)
    return QStringLiteral("Salary Head already exists");
  const db::Result print = conn.exec(
    QStringLiteral("SELECT rowpos FROM pay_salary_structure WHERE upper(col_name) = $1 AND rowpos <> $2"),
    {Value(head.col_name), Value(head.rowpos)});
  if (print.rows() > 0)
    return QStringLiteral("Print Name already exists");
  return {};
}

// Looks for both names the head would occupy, its own and its full-month column. Call it only for
// a new or changed name: the columns of a head already saved would be reported as taken.
QString column_clash(db::Connection& conn, const SalaryHead& head)
{
  const QString taken = existing_salary_column(conn, {head.description, head.full_month_column()});
  if (taken.isEmpty())
    return {};
  return QStringLiteral("Salary Head %1 can not be used: %2 is already a column of the salary tables")
    .arg(head.description, taken.toUpper());
}

// Adds the head's column to both tables and, on the salary table alone, the companion column
// prefixed with O when the type and nature call for one. A head HRA of the Amount kind gives "ADD
// HRA numeric NULL, ADD OHRA numeric NULL", sent as one ALTER. The columns allow NULL, so rows
// already there need no value.
void add_head_columns(db::Connection& conn, const SalaryHead& head)
{
  const QString n = head.description;
  alter_salary_table(conn, kRevisionTable, QStringLiteral("ADD %1 numeric NULL").arg(n));
  QString action = QStringLiteral("ADD %1 numeric NULL").arg(n);
  switch (full_month_column_kind(head.tp, head.nature)) {
  case FullMonthColumn::Amount:
    action += QStringLiteral(", ADD O%1 numeric NULL").arg(n);
    break;
  case FullMonthColumn::Text:
    action += QStringLiteral(", ADD O%1 varchar(20) NULL").arg(n);
    break;
  case FullMonthColumn::None:
    break;
  }
  alter_salary_table(conn, kSalaryTable, action);
}

// Heads whose formula or procedure call names the column as a whole word.
QStringList formulas_naming(db::Connection& conn, const QStringList& columns, int except_rowpos)
{
  QStringList heads;
  for (const QString& column : columns) {
    // The word boundaries keep BASIC from matching inside BASIC_DA, as an underscore counts as
    // part of a word, while "basic*0.4" does match because ~* ignores case. COALESCE is needed
    // because one NULL part would turn the whole joined text into NULL and hide the others.
    const db::Result r = conn.exec(
      QStringLiteral("SELECT description FROM pay_salary_structure WHERE rowpos <> $2 AND "
                     "(COALESCE(query, '') || ' ' || COALESCE(calcval, '') || ' ' || COALESCE(calcmethod, '')) "
                     "~* ('\\m' || $1 || '\\M') ORDER BY description"),
      {Value(column), Value(except_rowpos)});
    for (int row = 0; row < r.rows(); ++row)
      if (!heads.contains(r.text(row, 0)))
        heads << r.text(row, 0);
  }
  return heads;
}

// Renames the columns in place, which keeps the amounts stored in them. Each is looked up first,
// since a head need not have an O column and renaming a missing one would fail the transaction.
void rename_head_columns(db::Connection& conn, const QString& from, const QString& to)
{
  for (const QString& table : {kRevisionTable, kSalaryTable})
    if (db::catalog::has_column(conn, table, from))
      alter_salary_table(conn, table, QStringLiteral("RENAME COLUMN %1 TO %2").arg(from, to));
  if (db::catalog::has_column(conn, kSalaryTable, QStringLiteral("O") + from))
    alter_salary_table(conn, kSalaryTable, QStringLiteral("RENAME COLUMN O%1 TO O%2").arg(from, to));
}

// A sum of a column over a table, 0 when the column is missing.
double column_sum(db::Connection& conn, const QString& table, const QString& column)
{
  // The catalogue is consulted before the query is built, because selecting a missing column would
  // be an error rather than a zero.
  const QList<db::catalog::Column> columns = db::catalog::columns(conn, table);
  for (const db::catalog::Column& c : columns) {
    if (c.name != column.toLower())
      continue;
    // Text columns may hold words as well as figures, so only plain decimals are cast: "-3" adds
    // 3, "12.50" adds 12.5, and "abc" or NULL adds 0. Casting without the test would make the
    // query fail on the first word.
    const QString expression =
      c.is_text() ? QStringLiteral("SUM(abs(CASE WHEN trim(%1) ~ '^-?[0-9]+(\\.[0-9]+)?$' THEN trim(%1)::numeric "
                                   "ELSE 0 END))")
                      .arg(c.name)
                  : QStringLiteral("SUM(%1)").arg(c.name);
    const db::Result r = conn.exec(QStringLiteral("SELECT COALESCE(%1, 0) FROM %2").arg(expression, table));
    return r.value(0, 0).toDouble();
  }
  return 0;
}

void audit(AppContext& ctx, const QString& prefix, const QString& action)
{
  log_action(ctx, {kWindow, prefix, QStringLiteral("DEL CLK"), 0, ctx.clock->today(), action});
}

} // namespace

// Codes run separately within each type but across all companies. A type with no heads yet starts
// at 1, since MAX is then NULL.
int next_head_code(db::Connection& conn, const QString& tp)
{
  const db::Result r =
    conn.exec(QStringLiteral("SELECT COALESCE(MAX(code), 0) + 1 FROM pay_salary_structure WHERE tp = $1"), {Value(tp)});
  return static_cast<int>(r.value(0, 0).toInt());
}

// Works on the caller's head, which comes back normalised and with its code filled in. The code is
// chosen inside the transaction, after begin_layout_change has succeeded.
Outcome define_head(AppContext& ctx, SalaryHead& head)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  head.rowpos = 0;
  normalise(head);
  if (QString p = rule_problem(conn, head); !p.isEmpty())
    return Outcome::refused(p);
  if (QString p = column_clash(conn, head); !p.isEmpty())
    return Outcome::refused(p);

  db::Transaction tx(conn);
  if (!begin_layout_change(conn))
    return Outcome::refused(kLayoutInUse);
  if (head.code <= 0)
    head.code = next_head_code(conn, head.tp);
  add_head_columns(conn, head);
  salary_head_map().insert(conn, head);
  // A PostgreSQL view keeps the column list it was created with, so the views are built again once
  // the new columns exist.
  drop_salary_views(conn);
  create_salary_views(conn, ctx.mCOMPANY_NUMBER);
  tx.commit();
  return {};
}

// Saves an edited head, treating a new name as a rename of its columns and a new code as an
// exchange with the head that holds it. The saved row is read first because the old name, type and
// code are all needed for comparison.
Outcome change_head(AppContext& ctx, SalaryHead& head)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const std::optional<SalaryHead> saved = head_by_rowpos(conn, head.rowpos);
  if (!saved)
    return Outcome::refused(QStringLiteral("Salary Head not found"));
  normalise(head);
  if (head.tp != saved->tp)
    return Outcome::refused(QStringLiteral("The type of a saved Salary Head can not be changed"));
  if (QString p = rule_problem(conn, head); !p.isEmpty())
    return Outcome::refused(p);

  const QString from = saved->description.toUpper();
  // Compared in upper case, so a saved "Hra" edited to "HRA" alters no columns.
  const bool renamed = head.description != from;
  if (renamed) {
    if (QString p = column_clash(conn, head); !p.isEmpty())
      return Outcome::refused(p);
    // Formulas are text and are not rewritten here, so a rename is refused while another head's
    // formula still mentions the old column or its full-month column. The head's own formula is
    // exempt.
    const QStringList users = formulas_naming(conn, {from, saved->full_month_column()}, head.rowpos);
    if (!users.isEmpty())
      return Outcome::refused(QStringLiteral("Salary Head %1 is named in the formulas of %2. Change those formulas "
                                             "before renaming it")
                                .arg(from, users.join(QStringLiteral(", "))));
  }

  db::Transaction tx(conn);
  if (!begin_layout_change(conn))
    return Outcome::refused(kLayoutInUse);
  if (renamed) {
    rename_head_columns(conn, from, head.description);
    // Slabs and loans refer to a head by its name, so they follow the rename in the same
    // transaction; otherwise they would point to a column that is gone.
    conn.exec(QStringLiteral("UPDATE pay_salary_slab SET salary_head = $1 WHERE upper(salary_head) = $2"),
              {Value(head.description), Value(from)});
    conn.exec(QStringLiteral("UPDATE employee_loan SET loan_field = $1 WHERE upper(loan_field) = $2"),
              {Value(head.description), Value(from)});
  }
  if (head.code <= 0)
    head.code = saved->code;
  // The codes are swapped: when a head moves from 3 to 5, the head of the same company and type
  // that holds 5 receives 3. With several holders, only the one with the lowest rowpos changes. If
  // nobody holds the new code, no row is touched.
  if (head.code != saved->code) {
    conn.exec(QStringLiteral("UPDATE pay_salary_structure SET code = $1 WHERE rowpos = (SELECT rowpos FROM "
                             "pay_salary_structure WHERE company = $2 AND code = $3 AND tp = $4 AND rowpos <> $5 "
                             "ORDER BY rowpos LIMIT 1)"),
              {Value(saved->code), Value(head.company), Value(head.code), Value(head.tp), Value(head.rowpos)});
  }
  salary_head_map().update(conn, head);
  tx.commit();
  return {};
}

// Absolute values are taken before adding so that one table cannot cancel another: -100 in the
// revisions and 100 in the salaries give 200, not 0.
bool HEAD_IN_USE(db::Connection& conn, const QString& name)
{
  const double s1 = column_sum(conn, kRevisionTable, name);
  const double s2 = column_sum(conn, kSalaryTable, name);
  const double s3 = column_sum(conn, kSalaryTable, QStringLiteral("O") + name);
  return std::abs(s1) + std::abs(s2) + std::abs(s3) != 0;
}

Outcome delete_head(AppContext& ctx, int rowpos)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const std::optional<SalaryHead> head = head_by_rowpos(conn, rowpos);
  if (!head)
    return Outcome::refused(QStringLiteral("Salary Head not found"));
  const QString n = head->description.toUpper();
  // The saved name has not been through rule_problem here, yet it is about to be joined into DROP
  // COLUMN, so it is tested on its own.
  if (!db::is_safe_identifier(n))
    return Outcome::refused(QStringLiteral("Salary Head %1 is no valid column name").arg(n));
  if (HEAD_IN_USE(conn, n))
    return Outcome::refused(QStringLiteral("Salary Head in use. Cannot Delete"));
  // A head still named by a formula or a loan would leave them failing at the next salary run.
  const QStringList users = formulas_naming(conn, {n, head->full_month_column()}, rowpos);
  if (!users.isEmpty())
    return Outcome::refused(QStringLiteral("Salary Head %1 is named in the formulas of %2. Cannot Delete")
                              .arg(n, users.join(QStringLiteral(", "))));
  const db::Result loans =
    conn.exec(QStringLiteral("SELECT 1 FROM employee_loan WHERE upper(loan_field) = $1 LIMIT 1"), {Value(n)});
  if (loans.rows() > 0)
    return Outcome::refused(QStringLiteral("Salary Head %1 is deducted by loans. Cannot Delete").arg(n));

  // Only columns that exist are listed, for example "DROP COLUMN HRA, DROP COLUMN OHRA". The list
  // may be empty, and then the salary table is neither logged nor altered.
  QStringList drops;
  for (const QString& column : {n, QStringLiteral("O") + n})
    if (db::catalog::has_column(conn, kSalaryTable, column))
      drops << QStringLiteral("DROP COLUMN ") + column;
  const QString salary_action = drops.join(QStringLiteral(", "));
  const bool in_revisions = db::catalog::has_column(conn, kRevisionTable, n);
  if (!salary_action.isEmpty())
    audit(ctx, QString(), QStringLiteral("ALTER TABLE EMPLOYEE_SALARY ") + salary_action);
  if (in_revisions)
    audit(ctx, n, QStringLiteral("ALTER TABLE EMPLOYEE_CHANGE DROP COLUMN ") + n);
  audit(ctx, n, QStringLiteral("DELETE FROM PAY_SALARY_STRUCTURE WHERE ROWPOS=%1").arg(rowpos));

  db::Transaction tx(conn);
  if (!begin_layout_change(conn))
    return Outcome::refused(kLayoutInUse);
  // The views go first, because PostgreSQL refuses to drop a column that a view still uses. They
  // are created again only after the columns and the head's row are gone.
  drop_salary_views(conn);
  if (!salary_action.isEmpty())
    alter_salary_table(conn, kSalaryTable, salary_action);
  if (in_revisions)
    alter_salary_table(conn, kRevisionTable, QStringLiteral("DROP COLUMN ") + n);
  conn.exec(QStringLiteral("DELETE FROM pay_salary_structure WHERE rowpos = $1"), {Value(rowpos)});
  create_salary_views(conn, ctx.mCOMPANY_NUMBER);
  tx.commit();
  return {};
}
