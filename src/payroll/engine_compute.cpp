#include "payroll/engine_compute.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/value_format.h"
#include "payroll/engine_formulas.h"
#include "payroll/engine_sql.h"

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
    // A rate blended from two revisions is an amount the engine worked out, so the head takes it
    // in whole units as every computed amount; a revision's own rate goes in as it was entered.
    const std::optional<double> amount = rate && pay.blended ? std::optional<double>(ROUND_OFF(*rate)) : rate;
    row.changes.insert(column, amount ? Value(*amount) : Value());
    const QString full = h.full_month_column().toLower();
    if (h.tp != QLatin1String("D") && m.has_column(full) && !m.is_text_column(full))
      row.changes.insert(full, Value(rate.value_or(0)));
  }
}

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

} // namespace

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
    steps << FormulaStep{QStringLiteral("fixed heads"), QString(), literal_text(ctx, update_row(kTable, rowpos, row.changes)), {}};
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
  if (const std::optional<db::Error> error = run_script(conn, script)) {
    steps << formula_steps(ctx, target, heads.a, heads.b, heads.d, heads.x);
    return {Status::Failed, failure_report(conn, e.ecode, steps, *error)};
  }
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
