#include "payroll/engine_compute.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/value_format.h"
#include "payroll/engine_formulas.h"
#include "payroll/engine_sql.h"

#include <algorithm>
#include <cmath>
#include <optional>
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

// The employee-month computed in one statement that writes the row once: the rates and prorated
// amounts (the parameters after the employee's own six) and then the formula heads, each group of
// them worked out on the row as the groups before it left it, in their order. Each group is a
// level of the statement that passes every column of the row on, with the group's heads replaced.
// The text serves every employee of the run: [text, the columns of the parameters from $7].
QStringList one_write(const AppContext& ctx, MonthData& m, const HeadLists& heads, const QStringList& changes,
                      const FormulaTarget& target)
{
  QStringList key{changes.join(u',')};
  for (const QList<SalaryHead>* list : {&heads.a, &heads.b, &heads.d, &heads.x})
    for (const SalaryHead& h : *list)
      key << h.description;
  const QString cache_key = QStringLiteral("one write:") + key.join(u',');
  const auto cached = m.statement_cache.constFind(cache_key);
  if (cached != m.statement_cache.cend())
    return *cached;

  FormulaTarget shape = target;
  shape.parameters = true;
  shape.row_in_scope = true;
  const QList<FormulaStep> steps = formula_steps(ctx, shape, heads.a, heads.b, heads.d, heads.x);
  const QList<db::catalog::Column>& columns = m.salary_columns();
  auto level = [&](const QHash<QString, QString>& replaced, const QString& from) {
    QStringList list;
    for (const db::catalog::Column& c : columns)
      list << (replaced.contains(c.name) ? QStringLiteral("CAST((%1) AS %2) AS %3").arg(replaced.value(c.name), c.type, c.name)
                                         : c.name);
    return QStringLiteral("SELECT %1 FROM %2").arg(list.join(QStringLiteral(", ")), from);
  };
  QHash<QString, QString> values;
  for (int i = 0; i < changes.size(); ++i)
    values.insert(changes[i], QStringLiteral("$%1").arg(i + 7));
  // OFFSET 0 keeps each level apart, so that a head is worked out once however often later heads
  // read it.
  QString text = level(values, QStringLiteral("%1 AS s WHERE s.rowpos = $1 OFFSET 0").arg(kTable));
  QStringList written = changes;
  for (const QList<int>& group : formula_groups(steps)) {
    QHash<QString, QString> heads_of_group;
    for (int i : group) {
      const QString column = steps[i].head.toLower();
      heads_of_group.insert(column, steps[i].value);
      if (!written.contains(column))
        written << column;
    }
    text = level(heads_of_group, QStringLiteral("(%1) AS l OFFSET 0").arg(text));
  }
  QStringList sets;
  for (const QString& column : written)
    sets << QStringLiteral("%1 = v.%1").arg(column);
  const QStringList shape_of_text = QStringList{QStringLiteral("UPDATE %1 AS t SET %2 FROM (%3) AS v WHERE t.rowpos = $1")
                                                  .arg(kTable, sets.join(QStringLiteral(", ")), text)}
                                    + changes;
  m.statement_cache.insert(cache_key, shape_of_text);
  return shape_of_text;
}

// A statement of an employee-month with the head a failure of it is reported with.
struct HeadStatement {
  QString head;
  QString formula;
  Statement statement;
};

// The formula steps as statements of their own, each with the employee's values bound.
QList<HeadStatement> head_statements(const FormulaTarget& target, const QList<FormulaStep>& steps)
{
  QList<HeadStatement> statements;
  for (const FormulaStep& s : steps)
    statements << HeadStatement{s.head, s.formula, {s.sql, formula_parameters(target), formula_parameter_types()}};
  return statements;
}

// Runs the statements again one by one to find the one the database refuses; nothing is kept.
// Each goes as a prepared statement: a formula's text can never carry a second statement.
QString failure_report(db::Connection& conn, const QString& ecode, const QList<HeadStatement>& steps, const db::Error& first)
{
  db::Transaction tx(conn);
  for (const HeadStatement& s : steps) {
    try {
      conn.exec_batch({s.statement});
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

// The failure of an employee-month's statements, named by the one that the database refuses:
// `written` (the fixed and prorated amounts) and then the formula heads one by one.
ComputeResult failed_heads(db::Connection& conn, const QString& ecode, const Statement& written,
                           const QList<HeadStatement>& formulas, const db::Error& error)
{
  const QList<HeadStatement> steps = QList<HeadStatement>{{QStringLiteral("fixed heads"), QString(), written}} + formulas;
  return {Status::Failed, failure_report(conn, ecode, steps, error)};
}

// What computing an employee-month comes to: a result known without writing, or the one
// statement that writes it, with what a failure report needs.
struct ComputePlan {
  ComputeResult result;
  std::optional<Statement> statement;
  QMap<QString, Value> changes;
  FormulaTarget target;
};

ComputePlan plan_compute(const AppContext& ctx, MonthData& m, const Employee& e, const HeadLists& heads,
                         const QList<SalaryHead>& fixed_heads, bool recalc)
{
  ComputePlan plan;
  const int index = regular_row(m, e.ecode);
  if (index < 0) {
    plan.result = {Status::NotDefined, QStringLiteral("Salary not defined for ") + e.ecode};
    return plan;
  }
  const RowValues& stored = m.row_values[index];
  if (!recalc && (stored.value(QStringLiteral("calculated")).toDouble() != 0 || is_paid(stored))) {
    plan.result = {Status::LeftAlone, {}};
    return plan;
  }
  QStringList fixed_names;
  for (const SalaryHead& h : fixed_heads)
    fixed_names << h.description;
  const std::optional<RevisionPay> pay = revision_pay(e, m.revisions.value(e.ecode), m.frame, fixed_names);
  if (!pay) {
    plan.result = {Status::NoRevision, QStringLiteral("Salary details not found. Cannot process salary for ") + e.ecode};
    return plan;
  }

  Working row{stored, {}};
  const int rowpos = static_cast<int>(stored.value(QStringLiteral("rowpos")).toInt());
  copy_fixed_rates(m, *pay, fixed_heads, row);
  const double base_days = m.frame.days - (m.settings.ignore_week_day_off_for_lop ? row.amount(QStringLiteral("wdo")) : 0);
  if (base_days == 0) {
    plan.result = {Status::Failed, QStringLiteral("Salary of %1 not computed: the month has no days to prorate over").arg(e.ecode)};
    return plan;
  }
  prorate(m, heads, paid_days(m, row), base_days, row);
  // The mark goes with the fixed rates: the whole month is saved or none of it.
  row.changes.insert(QStringLiteral("calculated"), Value(1));
  for (const Value& v : std::as_const(row.changes))
    if (v.type() == Value::Type::Double && !std::isfinite(v.toDouble())) {
      plan.result = {Status::Failed, QStringLiteral("Salary of %1 not computed: %2 is not a finite number").arg(e.ecode).arg(v.toDouble())};
      return plan;
    }
  plan.changes = row.changes;
  // The tax slab of a month is looked up on the month's first day, whatever day of the month the
  // work date holds, so that a month computed again later gives the same tax.
  plan.target = target_of(ctx, m, e, heads, row, rowpos, m.frame.first);
  QStringList shape;
  try {
    shape = one_write(ctx, m, heads, row.changes.keys(), plan.target);
  } catch (const std::invalid_argument& x) {
    plan.result = {Status::Failed, QStringLiteral("Salary of %1 not computed. Head %2").arg(e.ecode, QString::fromUtf8(x.what()))};
    return plan;
  }
  Statement s{shape.first(), formula_parameters(plan.target), formula_parameter_types()};
  for (qsizetype i = 1; i < shape.size(); ++i)
    s.values << row.changes.value(shape[i]);
  plan.statement = s;
  return plan;
}

// The employee-month in a transaction of its own; a refused statement is reported with the head
// it belongs to.
ComputeResult compute_alone(AppContext& ctx, const MonthData& m, const Employee& e, const HeadLists& heads,
                            const ComputePlan& plan)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  try {
    conn.exec_batch({employee_month_lock(ctx.mCOMPANY_NUMBER, e.ecode, m.frame.first), *plan.statement});
  } catch (const db::Error& error) {
    if (error.connection_lost())
      throw;
    FormulaTarget target = plan.target;
    target.parameters = true;
    return failed_heads(conn, e.ecode, update_row(kTable, target.rowpos, plan.changes),
                        head_statements(target, formula_steps(ctx, target, heads.a, heads.b, heads.d, heads.x)), error);
  }
  return {Status::Computed, {}};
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
    // The employee's values bound, so that each formula goes as a statement of its own.
    target.parameters = true;
    QList<FormulaStep> formulas;
    try {
      formulas = formula_steps(ctx, target, heads.a, heads.b, heads.d, heads.x);
    } catch (const std::invalid_argument& x) {
      return {Status::Failed, QStringLiteral("Salary of %1 not computed. Head %2").arg(e.ecode, QString::fromUtf8(x.what()))};
    }
    const Statement prorated = update_row(target.table, rowpos, row.changes);
    if (!finite_values(prorated))
      return {Status::Failed, QStringLiteral("Salary of %1 not computed: an amount is not a finite number").arg(e.ecode)};
    // One transaction for the row: the prorated amounts, the formula heads, and the weekly days
    // off of a leave arrear, which are not paid again (its days are all in WRK).
    std::vector<Statement> batch{prorated};
    for (const QString& text : formula_statements(target, formulas))
      batch.push_back({text, formula_parameters(target), formula_parameter_types()});
    if (leave && m.has_column(QStringLiteral("wdo")))
      batch.push_back({QStringLiteral("UPDATE %1 SET wdo = 0 WHERE rowpos = $1").arg(target.table), {Value(rowpos)}});
    try {
      conn.exec_batch(batch);
    } catch (const db::Error& error) {
      if (error.connection_lost())
        throw;
      return failed_heads(conn, e.ecode, prorated, head_statements(target, formulas), error);
    }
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
  const ComputePlan plan = plan_compute(ctx, m, e, heads, fixed_heads, recalc);
  return plan.statement ? compute_alone(ctx, m, e, heads, plan) : plan.result;
}

QList<ComputeResult> compute_batch(AppContext& ctx, MonthData& m, const QList<const Employee*>& employees,
                                   const HeadLists& heads, const QList<SalaryHead>& fixed_heads, bool recalc)
{
  QList<ComputePlan> plans;
  QStringList locked;
  std::vector<Statement> statements{Statement{}};
  for (const Employee* e : employees) {
    plans << plan_compute(ctx, m, *e, heads, fixed_heads, recalc);
    if (plans.last().statement) {
      locked << e->ecode;
      statements.push_back(*plans.last().statement);
    }
  }
  QList<ComputeResult> results;
  if (locked.isEmpty()) {
    for (const ComputePlan& p : std::as_const(plans))
      results << p.result;
    return results;
  }
  statements.front() = employee_month_locks(ctx.mCOMPANY_NUMBER, locked, m.frame.first);
  bool together = true;
  try {
    ctx.CS_BRIMVALETTA.exec_batch(statements);
  } catch (const db::Error& x) {
    if (x.connection_lost())
      throw;
    together = false;
  }
  // Should the batch fail, every employee is done again on their own, so that the failure is
  // reported for the one it belongs to and the others are saved.
  for (qsizetype i = 0; i < plans.size(); ++i)
    results << (!plans[i].statement ? plans[i].result
                : together         ? ComputeResult{Status::Computed, {}}
                                   : compute_alone(ctx, m, *employees[i], heads, plans[i]));
  return results;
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
