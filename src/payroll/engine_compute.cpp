#include "payroll/engine_compute.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/value_format.h"
#include "payroll/engine_formulas.h"
#include "payroll/engine_sql.h"

#include <algorithm>
#include <stdexcept>

namespace {

const QString kTable = QStringLiteral("employee_salary");

using Status = ComputeResult::Status;

// The month's regular row: "A", or a row without a type.
int regular_row(const MonthData& m, const QString& ecode)
{
  for (int i : m.rows.value(ecode)) {
    const QString type = m.row_values[i].value(QStringLiteral("salarytype")).toString().trimmed();
    if (type.isEmpty() || type == QLatin1String("A"))
      return i;
  }
  return -1;
}

bool is_paid(const RowValues& row)
{
  const Value spaid = row.value(QStringLiteral("spaid"));
  return is_paid_day(spaid.isNull() ? std::nullopt : std::optional<QDate>(spaid.toDate()));
}

// The row as the earlier steps leave it.
struct Working {
  const RowValues& stored;
  QMap<QString, Value> changes;

  Value value(const QString& column) const
  {
    const QString c = column.toLower();
    return changes.contains(c) ? changes.value(c) : stored.value(c);
  }
  double amount(const QString& column) const { return value(column).toDouble(); }
};

// Days paid: every leave-day column but loss of pay, and but weekly days off when the company
// leaves them out of the proration.
double paid_days(const MonthData& m, const Working& row)
{
  double days = 0;
  for (const QString& code : m.leave_codes) {
    if (code == QLatin1String("lop") || (m.settings.ignore_week_day_off_for_lop && code == QLatin1String("wdo")))
      continue;
    days += row.amount(code);
  }
  return days;
}

void copy_fixed_rates(const MonthData& m, const RevisionPay& pay, const QList<SalaryHead>& fixed_heads, Working& row)
{
  for (const SalaryHead& h : fixed_heads) {
    const QString column = h.description.toLower();
    if (!m.has_column(column))
      continue;
    const std::optional<double> rate = pay.full_month.value(column);
    const std::optional<double> amount = month_amount(pay, column);
    row.changes.insert(column, amount ? Value(*amount) : Value());
    const QString full = h.full_month_column().toLower();
    if (h.tp != QLatin1String("D") && m.has_column(full) && !m.is_text_column(full))
      row.changes.insert(full, Value(rate.value_or(0)));
  }
}

// `paid` is the days the heads are paid for, `base_days` the days of the month they are rated on.
void prorate(const MonthData& m, const HeadLists& heads, double paid, double base_days, Working& row)
{
  for (const QList<SalaryHead>* list : {&heads.a, &heads.b})
    for (const SalaryHead& h : *list)
      if (!h.description.isEmpty() && h.ded_lop && m.has_column(h.description))
        row.changes.insert(h.description.toLower(),
                           Value(ROUND_OFF(paid * row.amount(h.full_month_column()) / base_days)));
  for (const SalaryHead& h : heads.d) {
    if (h.description.isEmpty() || !h.ded_lop || !m.has_column(h.description))
      continue;
    double amount = ROUND_OFF(paid * row.amount(h.description) / base_days);
    if (h.maxvalue > 0 && amount > h.maxvalue)
      amount = h.maxvalue;
    row.changes.insert(h.description.toLower(), Value(amount));
  }
}

FormulaTarget target_of(const AppContext& ctx, const MonthData& m, const Employee& e, const HeadLists& heads,
                        const Working& row, int rowpos, const QDate& date)
{
  FormulaTarget t;
  t.rowpos = rowpos;
  t.company = ctx.mCOMPANY_NUMBER;
  t.ecode = e.ecode;
  t.first = m.frame.first;
  t.last = m.frame.last;
  t.slab_date = date;
  t.tax_year = ctx.YEAR_FROM.isValid() ? ctx.YEAR_FROM.year() : date.year();
  t.night_time = m.settings.night_shift_time;
  t.edob = e.edob;
  t.dependents = e.dependents;
  t.married = e.married;
  if (!heads.a.isEmpty())
    t.basic_full_month = row.amount(heads.a.first().full_month_column());
  return t;
}

// The formula statements of the employee: the run's prepared statements with the employee's
// values, or, when the server refuses to prepare one, the statements with the values written in.
QStringList prepared_formulas(const AppContext& ctx, MonthData& m, const HeadLists& heads, const FormulaTarget& target)
{
  QStringList key;
  for (const QList<SalaryHead>* list : {&heads.a, &heads.b, &heads.d, &heads.x})
    for (const SalaryHead& h : *list)
      key << h.description;
  const QString cache_key = key.join(u',');
  auto it = m.statement_cache.find(cache_key);
  if (it == m.statement_cache.end()) {
    FormulaTarget shape = target;
    shape.parameters = true;
    it = m.statement_cache.insert(cache_key, formula_statements(shape, formula_steps(ctx, shape, heads.a, heads.b, heads.d, heads.x)));
  }
  QStringList statements;
  for (const QString& text : *it) {
    const std::optional<QString> name = m.prepared(text, kFormulaParameterTypes);
    if (!name)
      return formula_statements(target, formula_steps(ctx, target, heads.a, heads.b, heads.d, heads.x));
    statements << QStringLiteral("EXECUTE ") + *name + execute_arguments(target);
  }
  return statements;
}

// Runs the steps again one by one to find the one the database refuses; nothing is kept.
QString failure_report(db::Connection& conn, const QString& ecode, const QList<FormulaStep>& steps, const db::Error& first)
{
  db::Transaction tx(conn);
  for (const FormulaStep& s : steps) {
    try {
      conn.exec(s.sql);
    } catch (const db::Error& e) {
      if (e.connection_lost())
        throw;
      return QStringLiteral("Salary of %1 not computed. Head %2, formula %3: %4").arg(ecode, s.head, s.formula, e.message());
    }
  }
  return QStringLiteral("Salary of %1 not computed: %2").arg(ecode, first.message());
}

// A leave-arrear row deducts nothing more than the month did: the month's regular row paid each
// deduction once already, so a positive amount the arrear would add is not taken again.
void leave_arrear_deductions(const MonthData& m, const QList<SalaryHead>& dheads, Working& row)
{
  for (const SalaryHead& h : dheads) {
    if (h.description.isEmpty() || !m.has_column(h.description))
      continue;
    double amount = std::min(ROUND_OFF(row.amount(h.description)), 0.0);
    if (h.maxvalue > 0 && amount > h.maxvalue)
      amount = h.maxvalue;
    row.changes.insert(h.description.toLower(), Value(amount));
  }
}

// The failure of an employee-month's script, named by the step that the database refuses.
ComputeResult failed_script(db::Connection& conn, const QString& ecode, QList<FormulaStep> steps,
                            const QList<FormulaStep>& formulas, const db::Error& error)
{
  steps << formulas;
  return {Status::Failed, failure_report(conn, ecode, steps, error)};
}

} // namespace

ComputeResult compute_arrear_rows(AppContext& ctx, MonthData& m, const QString& table, const Employee& e,
                                  const HeadLists& heads, const RowValues& paid)
{
  if (!db::is_safe_identifier(table))
    return {Status::Failed, QStringLiteral("%1 is not a table name").arg(table)};
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const db::Result r = conn.exec(QStringLiteral("SELECT * FROM %1 WHERE company = $1 AND ecode = $2 AND salmth = $3 "
                                                "ORDER BY mth DESC, rowpos").arg(table),
                                 {Value(ctx.mCOMPANY_NUMBER), Value(e.ecode), Value(m.frame.first)});
  if (r.rows() == 0)
    return {Status::NotDefined, QStringLiteral("Salary not defined for ") + e.ecode};
  const QList<RowValues> rows = row_values_of(r);
  if (rows.first().value(QStringLiteral("calculated")).toDouble() != 0)
    return {Status::LeftAlone, {}};
  const double paid_in_rows = paid_days(m, Working{rows.first(), {}});
  QHash<QString, double> paid_amounts;
  for (auto it = paid.cbegin(); it != paid.cend(); ++it)
    paid_amounts.insert(it.key(), it.value().toDouble());

  for (const RowValues& stored : rows) {
    Working row{stored, {}};
    const bool leave = stored.value(QStringLiteral("salarytype")).toString().trimmed() == QLatin1String("L");
    const double base_days = m.frame.days - (m.settings.ignore_week_day_off_for_lop ? row.amount(QStringLiteral("wdo")) : 0);
    if (base_days == 0)
      return {Status::Failed, QStringLiteral("Salary of %1 not computed: the month has no days to prorate over").arg(e.ecode)};
    // A leave arrear pays the days of its own period, a salary arrear the days the month paid.
    prorate(m, heads, leave ? row.amount(QStringLiteral("wrk")) : paid_in_rows, base_days, row);
    if (leave)
      leave_arrear_deductions(m, heads.d, row);
    row.changes.insert(QStringLiteral("calculated"), Value(1));
    const int rowpos = static_cast<int>(stored.value(QStringLiteral("rowpos")).toInt());
    FormulaTarget target = target_of(ctx, m, e, heads, row, rowpos, m.frame.first);
    target.table = table.toLower();
    target.paid_in_month = paid_amounts;
    QList<FormulaStep> steps;
    QList<FormulaStep> formulas;
    try {
      steps << FormulaStep{QStringLiteral("prorated heads"), QString(), literal_text(ctx, update_row(target.table, rowpos, row.changes)), {}, {}};
      formulas = formula_steps(ctx, target, heads.a, heads.b, heads.d, heads.x);
    } catch (const std::invalid_argument& x) {
      return {Status::Failed, QStringLiteral("Salary of %1 not computed. Head %2").arg(e.ecode, QString::fromUtf8(x.what()))};
    }
    QStringList script{steps.first().sql};
    script << formula_statements(target, formulas);
    // Weekly days off of a leave arrear are not paid again: its days are all in WRK.
    if (leave && m.has_column(QStringLiteral("wdo")))
      script << QStringLiteral("UPDATE %1 SET wdo = 0 WHERE rowpos = %2").arg(target.table).arg(rowpos);
    if (const std::optional<db::Error> error = run_script(conn, script))
      return failed_script(conn, e.ecode, steps, formulas, *error);
  }
  return {Status::Computed, {}};
}

QList<SalaryHead> fixed_heads_of(db::Connection& conn, int company)
{
  return read_heads(conn, QStringLiteral("company = $1 AND fix = 1 ORDER BY tp, code"), {Value(company)});
}

ComputeResult compute_employee(AppContext& ctx, MonthData& m, const Employee& e, const HeadLists& heads,
                               const QList<SalaryHead>& fixed_heads, bool recalc)
{
  const int index = regular_row(m, e.ecode);
  if (index < 0)
    return {Status::NotDefined, QStringLiteral("Salary not defined for ") + e.ecode};
  const RowValues& stored = m.row_values[index];
  if (!recalc && (stored.value(QStringLiteral("calculated")).toDouble() != 0 || is_paid(stored)))
    return {Status::LeftAlone, {}};
  QStringList fixed_names;
  for (const SalaryHead& h : fixed_heads)
    fixed_names << h.description;
  const std::optional<RevisionPay> pay = revision_pay(e, m.revisions.value(e.ecode), m.frame, fixed_names);
  if (!pay)
    return {Status::NoRevision, QStringLiteral("Salary details not found. Cannot process salary for ") + e.ecode};

  Working row{stored, {}};
  const int rowpos = static_cast<int>(stored.value(QStringLiteral("rowpos")).toInt());
  copy_fixed_rates(m, *pay, fixed_heads, row);
  const double base_days = m.frame.days - (m.settings.ignore_week_day_off_for_lop ? row.amount(QStringLiteral("wdo")) : 0);
  if (base_days == 0)
    return {Status::Failed, QStringLiteral("Salary of %1 not computed: the month has no days to prorate over").arg(e.ecode)};
  prorate(m, heads, paid_days(m, row), base_days, row);

  // The mark goes with the fixed rates: the whole month is saved or none of it.
  row.changes.insert(QStringLiteral("calculated"), Value(1));
  QList<FormulaStep> steps;
  try {
    steps << FormulaStep{QStringLiteral("fixed heads"), QString(), literal_text(ctx, update_row(kTable, rowpos, row.changes)), {}, {}};
  } catch (const std::invalid_argument& x) {
    return {Status::Failed, QStringLiteral("Salary of %1 not computed: %2").arg(e.ecode, QString::fromUtf8(x.what()))};
  }
  // The tax slab of a month is looked up on the month's first day, whatever day of the month the
  // work date holds, so that a month computed again later gives the same tax.
  const FormulaTarget target = target_of(ctx, m, e, heads, row, rowpos, m.frame.first);
  QStringList script{steps.first().sql};
  try {
    script << prepared_formulas(ctx, m, heads, target);
  } catch (const std::invalid_argument& x) {
    return {Status::Failed, QStringLiteral("Salary of %1 not computed. Head %2").arg(e.ecode, QString::fromUtf8(x.what()))};
  }
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  if (const std::optional<db::Error> error = run_script(conn, script))
    return failed_script(conn, e.ecode, steps, formula_steps(ctx, target, heads.a, heads.b, heads.d, heads.x), *error);
  return {Status::Computed, {}};
}

ComputeResult CALCULATE_SALARY(AppContext& ctx, const Employee& EMP, const QDate& DATE, const QList<SalaryHead>& AHEADS,
                               const QList<SalaryHead>& BHEADS, const QList<SalaryHead>& DHEADS,
                               const QList<SalaryHead>& XHEADS, bool RECALC)
{
  MonthData month(ctx, DATE, EMP.ecode);
  const ComputeResult r = compute_employee(ctx, month, EMP, {AHEADS, BHEADS, DHEADS, XHEADS},
                                           fixed_heads_of(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER), RECALC);
  switch (r.status) {
  case Status::NotDefined:
    ctx.ui->message_box(r.message, 0, QString());
    break;
  case Status::NoRevision:
  case Status::Failed:
    SHOW_MESSAGE(ctx, 1, r.message, QStringLiteral("16"));
    break;
  default:
    break;
  }
  return r;
}
