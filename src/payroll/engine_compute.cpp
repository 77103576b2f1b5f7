#include "payroll/engine_compute.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/value_format.h"
#include "employees/unpaid_salary.h"
#include "payroll/engine_evaluation.h"
#include "payroll/engine_formulas.h"
#include "payroll/engine_sql.h"
#include "payroll/salary_row.h"
#include "schema/salary_month_marks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

namespace {

const QString kTable = QStringLiteral("employee_salary");

using Status = ComputeResult::Status;

// The month's regular row: "A", or a row without a type.
const RowValues* regular_row(const MonthData& m, const QString& ecode)
{
  for (const RowValues* r : m.rows(ecode)) {
    const QString type = r->value(QStringLiteral("salarytype")).toString().trimmed();
    if (type.isEmpty() || type == QLatin1String("A"))
      return r;
  }
  return nullptr;
}

ComputeResult no_revision(const QString& ecode)
{
  return {Status::NoRevision, QStringLiteral("Salary details not found. Cannot process salary for ") + ecode};
}

// The employee as the month read it, among its active regular employees.
std::optional<Employee> employee_in(const MonthData& m, const QString& ecode)
{
  for (const Employee& e : m.employees())
    if (e.ecode == ecode)
      return e;
  return std::nullopt;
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
  for (const QString& code : m.leave_codes()) {
    if (code == QLatin1String("lop") || (m.settings().ignore_week_day_off_for_lop && code == QLatin1String("wdo")))
      continue;
    days += row.amount(code);
  }
  return days;
}

// Why the month cannot be paid from its days: they hold more days besides loss of pay than the
// month pays (those outside the employee's service and those no revision covers are loss of pay,
// and the month's loss of pay holds them). Its keyed days are never taken to mean something else:
// the clerk keys them again. Empty when the days fit.
QString days_refusal(const MonthData& m, const Employee& e, const UnpaidDays& unpaid, const Working& row)
{
  double besides = 0;
  for (const QString& code : m.leave_codes())
    if (code != QLatin1String("lop"))
      besides += row.amount(code);
  if (unpaid.total() == 0 || besides <= m.frame.days - unpaid.total())
    return {};
  return QStringLiteral("Salary of %1 not computed: %2, and the month's loss of pay is %3; %4 in Monthly Data")
    .arg(e.ecode, unpaid.reason(), number_text(row.amount(QStringLiteral("lop"))),
         unpaid.keying().section(QStringLiteral("; "), -1));
}

// The revisions' rates of the fixed heads (fixed_month_amount); a head that deducts loss of pay is
// prorated below, by the days paid, from its rate.
void copy_fixed_rates(const MonthData& m, const RevisionPay& pay, const UnpaidDays& unpaid,
                      const QList<SalaryHead>& fixed_heads, Working& row)
{
  for (const SalaryHead& h : fixed_heads) {
    const QString column = h.description.toLower();
    if (!m.has_column(column))
      continue;
    const std::optional<double> rate = pay.full_month.value(column);
    const std::optional<double> amount = fixed_month_amount(pay, unpaid, column, h.tp);
    row.changes.insert(column, amount ? Value(*amount) : Value());
    const QString full = h.full_month_column().toLower();
    if (h.tp != QLatin1String("D") && m.has_column(full) && !m.is_text_column(full))
      row.changes.insert(full, Value(rate.value_or(0)));
  }
}

// A head whose amount the clerk keys in Monthly Data: neither fixed nor a formula, nor worked out
// by the preparation (overtime, loans).
bool keyed_head(const SalaryHead& h)
{
  return !h.fix && !h.variable && (h.nature.isEmpty() || h.nature == QLatin1String("Salary"));
}

// The figures the keyed heads that deduct loss of pay are prorated from: as Monthly Data keyed
// them (none for a head left blank, which holds nothing). A figure the row holds that was not keyed
// there is taken as keyed (`taken` is then set), so that the month's column can hold what is paid
// or deducted and a month computed again prorates it once.
struct KeyedFigures {
  QMap<QString, std::optional<double>> figures;
  bool taken = false;

  std::optional<double> of(const SalaryHead& h, const Working& row)
  {
    const QString column = h.description.toLower();
    if (!figures.contains(column)) {
      const Value held = row.value(column);
      if (held.isNull())
        return std::nullopt;
      figures.insert(column, held.toDouble());
      taken = true;
    }
    return figures.value(column);
  }
};

// `paid` is the days the heads are paid for, `base_days` the days of the month they are rated on.
// The keyed heads are prorated from their keyed figures when `keyed` is given, from the row's
// amounts otherwise (an arrear's).
void prorate(const MonthData& m, const HeadLists& heads, double paid, double base_days, Working& row,
             KeyedFigures* keyed = nullptr)
{
  for (const QList<SalaryHead>* list : {&heads.a, &heads.b})
    for (const SalaryHead& h : *list)
      if (!h.description.isEmpty() && h.ded_lop && m.has_column(h.description)) {
        const std::optional<double> figure = keyed && list == &heads.b && keyed_head(h)
                                               ? keyed->of(h, row)
                                               : std::optional<double>(row.amount(h.full_month_column()));
        if (figure)
          row.changes.insert(h.description.toLower(), Value(ROUND_OFF(paid * *figure / base_days)));
      }
  for (const SalaryHead& h : heads.d) {
    if (h.description.isEmpty() || !h.ded_lop || !m.has_column(h.description))
      continue;
    const std::optional<double> figure = keyed && keyed_head(h) ? keyed->of(h, row)
                                                                : std::optional<double>(row.amount(h.description));
    if (!figure)
      continue;
    double amount = ROUND_OFF(paid * *figure / base_days);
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
  t.night_time = m.settings().night_shift_time;
  t.edob = e.edob;
  t.dependents = e.dependents;
  t.married = e.married;
  if (!heads.a.isEmpty())
    t.basic_full_month = row.amount(heads.a.first().full_month_column());
  return t;
}

// How the heads' formulas are worked out on rows of `table`: one statement for every employee of
// the month, and one for many rows of them at once.
std::shared_ptr<const RowEvaluation> evaluation_for(const AppContext& ctx, MonthData& m, const HeadLists& heads,
                                                    const QString& table, const FormulaTarget& target)
{
  // An arrear gives a provident-fund head that the month paid in full no formula.
  QStringList key{table, target.paid_in_month ? QStringLiteral("arrear") : QString()};
  for (const QList<SalaryHead>* list : {&heads.a, &heads.b, &heads.d, &heads.x})
    for (const SalaryHead& h : *list)
      key << h.description
               + (target.paid_in_month && fund_paid_in_full(h, target.paid_in_month->value(h.description.toLower()))
                    ? QStringLiteral("=paid")
                    : QString());
  const QString cache_key = key.join(u'|');
  if (std::shared_ptr<const RowEvaluation> cached = m.evaluations().find(cache_key))
    return cached;
  FormulaTarget one = target;
  one.parameters = QStringLiteral("$");
  one.row_in_scope = true;
  FormulaTarget many = one;
  many.parameters = kManyRowsParameters;
  QSet<QString> keyed;
  for (const QList<SalaryHead>* list : {&heads.b, &heads.d})
    for (const SalaryHead& h : *list)
      if (!h.fix && !h.variable && !h.description.isEmpty())
        keyed.insert(h.description.toLower());
  auto evaluation = std::make_shared<const RowEvaluation>(
    row_evaluation(m.salary_columns(), formula_steps(ctx, one, heads.a, heads.b, heads.d, heads.x),
                   formula_steps(ctx, many, heads.a, heads.b, heads.d, heads.x), keyed));
  m.evaluations().insert(cache_key, evaluation);
  return evaluation;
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

bool all_finite(const QMap<QString, Value>& values)
{
  return finite_values(Statement{{}, values.values()});
}

// The amounts worked out and the formulas' values, written by the program's own statement to the
// row it means, and only while the row is as the computation read it.
Statement write_of(const QString& table, const ComputePlan& plan, const HeadValues& values,
                   const QMap<QString, Value>& after = {})
{
  QMap<QString, Value> written = plan.changes;
  written.insert(values.values);
  written.insert(plan.after);
  written.insert(after);
  return update_row(table, plan.rowpos, written, plan.version);
}

RowFormulas formulas_of(const QString& ecode, const ComputePlan& plan)
{
  return {ecode, plan.evaluation.get(), plan.parameters};
}

// The plan's formulas for `row` of `table`, the formulas reading it as the earlier steps leave it;
// false (with the result) when a head cannot be turned into SQL.
bool plan_formulas(const AppContext& ctx, MonthData& m, const Employee& e, const HeadLists& heads, const QString& table,
                   const FormulaTarget& target, const Working& row, ComputePlan& plan)
{
  try {
    plan.evaluation = evaluation_for(ctx, m, heads, table, target);
  } catch (const std::invalid_argument& x) {
    plan.result = {Status::Failed, QStringLiteral("Salary of %1 not computed. Head %2").arg(e.ecode, QString::fromUtf8(x.what()))};
    return false;
  }
  plan.parameters = formula_parameters(target);
  for (const QString& column : plan.evaluation->inputs)
    plan.parameters << row.value(column);
  plan.write = true;
  return true;
}

} // namespace

ComputePlan plan_compute(const AppContext& ctx, MonthData& m, const Employee& e, const RowValues* regular,
                         const HeadLists& heads, const QList<SalaryHead>& fixed_heads, bool recalc)
{
  ComputePlan plan;
  if (!regular) {
    plan.result = {Status::NotDefined, QStringLiteral("Salary not defined for ") + e.ecode};
    return plan;
  }
  const RowValues& stored = *regular;
  if (row_is_paid(stored)) {
    plan.result = {Status::Paid, {}};
    return plan;
  }
  if (!recalc && stored.value(QStringLiteral("calculated")).toDouble() != 0) {
    plan.result = {Status::LeftAlone, {}};
    return plan;
  }
  QStringList fixed_names;
  for (const SalaryHead& h : fixed_heads)
    fixed_names << h.description;
  const QList<SalaryRevision> revisions = m.revisions(e.ecode);
  const std::optional<RevisionPay> pay = revision_pay(e, revisions, m.frame, fixed_names);
  if (!pay) {
    plan.result = no_revision(e.ecode);
    return plan;
  }

  Working row{stored, {}};
  const UnpaidDays unpaid = unpaid_days(e, revisions, m.frame);
  if (const QString refusal = days_refusal(m, e, unpaid, row); !refusal.isEmpty()) {
    plan.result = {Status::Failed, refusal};
    return plan;
  }
  plan.rowpos = static_cast<int>(stored.value(QStringLiteral("rowpos")).toInt());
  plan.version = stored.value(QStringLiteral("xmin")).toString();
  copy_fixed_rates(m, *pay, unpaid, fixed_heads, row);
  const double base_days = m.frame.days - (m.settings().ignore_week_day_off_for_lop ? row.amount(QStringLiteral("wdo")) : 0);
  if (base_days == 0) {
    plan.result = {Status::Failed, QStringLiteral("Salary of %1 not computed: the month has no days to prorate over").arg(e.ecode)};
    return plan;
  }
  KeyedFigures keyed{keyed_amounts_of(stored.value(kKeyedAmounts)), false};
  prorate(m, heads, paid_days(m, row), base_days, row, m.has_column(kKeyedAmounts) ? &keyed : nullptr);
  if (keyed.taken)
    plan.after.insert(kKeyedAmounts, keyed_amounts_value(keyed.figures));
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
  plan_formulas(ctx, m, e, heads, kTable, target_of(ctx, m, e, heads, row, plan.rowpos, m.frame.first), row, plan);
  return plan;
}

namespace {

QString changed_meanwhile(const QString& ecode)
{
  return QStringLiteral("Salary of %1 not computed: its month was changed on another workstation while it was being "
                        "computed; it is left for the next run")
    .arg(ecode);
}

// One employee-month read again under its lock, worked out and written in a savepoint of its own
// within `tx`: a failure takes back this employee's work alone.
ComputeResult compute_alone(AppContext& ctx, MonthData& m, db::Transaction& tx, const QString& ecode,
                            const HeadLists& heads, const QList<SalaryHead>& fixed_heads, bool recalc)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction alone(conn);
  m.lock_and_read(tx, {ecode}, MonthData::For::Computation);
  const std::optional<Employee> e = employee_in(m, ecode);
  if (!e)
    return no_revision(ecode);
  const ComputePlan plan = plan_compute(ctx, m, *e, regular_row(m, ecode), heads, fixed_heads, recalc);
  if (!plan.write)
    return plan.result;
  const HeadValues values = evaluate_formulas(conn, {formulas_of(ecode, plan)}).front();
  if (!values.failure.isEmpty())
    return {Status::Failed, values.failure};
  try {
    // Only a writer that takes no lock (the salary paid mark) can have changed the row since.
    if (conn.exec_batch({schema::computation_writes_statement(), write_of(kTable, plan, values)}).back().affected_rows()
        != 1)
      return {Status::Failed, changed_meanwhile(ecode)};
  } catch (const db::Error& x) {
    if (x.connection_lost())
      throw;
    return {Status::Failed, QStringLiteral("Salary of %1 not computed: %2").arg(ecode, x.message())};
  }
  alone.commit();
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
    const double base_days = m.frame.days - (m.settings().ignore_week_day_off_for_lop ? row.amount(QStringLiteral("wdo")) : 0);
    if (base_days == 0)
      return {Status::Failed, QStringLiteral("Salary of %1 not computed: the month has no days to prorate over").arg(e.ecode)};
    // A leave arrear pays the days of its own period, a salary arrear the days the month paid.
    prorate(m, heads, leave ? row.amount(QStringLiteral("wrk")) : paid_in_rows, base_days, row);
    if (leave)
      leave_arrear_deductions(m, heads.d, row);
    row.changes.insert(QStringLiteral("calculated"), Value(1));
    if (!all_finite(row.changes))
      return {Status::Failed, QStringLiteral("Salary of %1 not computed: an amount is not a finite number").arg(e.ecode)};
    ComputePlan plan;
    plan.rowpos = static_cast<int>(stored.value(QStringLiteral("rowpos")).toInt());
    plan.changes = row.changes;
    FormulaTarget target = target_of(ctx, m, e, heads, row, plan.rowpos, m.frame.first);
    target.table = table.toLower();
    target.paid_in_month = paid_amounts;
    if (!plan_formulas(ctx, m, e, heads, target.table, target, row, plan))
      return plan.result;
    const HeadValues values = evaluate_formulas(conn, {formulas_of(e.ecode, plan)}).front();
    if (!values.failure.isEmpty())
      return {Status::Failed, values.failure};
    // The weekly days off of a leave arrear are not paid again (its days are all in WRK); its
    // formulas saw them as they were.
    QMap<QString, Value> after;
    if (leave && m.has_column(QStringLiteral("wdo")))
      after.insert(QStringLiteral("wdo"), Value(0));
    try {
      if (conn.exec_batch({write_of(target.table, plan, values, after)}).front().affected_rows() != 1)
        return {Status::Failed, QStringLiteral("Salary of %1 not computed: its arrear row is gone").arg(e.ecode)};
    } catch (const db::Error& x) {
      if (x.connection_lost())
        throw;
      return {Status::Failed, QStringLiteral("Salary of %1 not computed: %2").arg(e.ecode, x.message())};
    }
  }
  return {Status::Computed, {}};
}

namespace {

// A month the computation refuses is no longer what its inputs give: it is marked not computed, so
// that no document reads it until it is computed again. A paid month stays as it was paid.
void unmark_refused(db::Connection& conn, const MonthData& m, const QStringList& ecodes,
                    const QList<ComputeResult>& results)
{
  QStringList rows;
  for (qsizetype i = 0; i < results.size(); ++i) {
    if (results[i].status != Status::Failed && results[i].status != Status::NoRevision)
      continue;
    const RowValues* r = regular_row(m, ecodes[i]);
    if (r && r->value(QStringLiteral("calculated")).toDouble() != 0 && !row_is_paid(*r))
      rows << r->value(QStringLiteral("rowpos")).toString();
  }
  if (!rows.isEmpty())
    conn.exec_batch({Statement{
      QStringLiteral("UPDATE %1 SET calculated = 0 WHERE rowpos = ANY($1::integer[]) AND %2").arg(kTable, kUnpaidSalary),
      {Value(db::array_literal(rows))}}});
}

// The computed rows written by their keys, each only while it is as the computation read it; the
// keys of those written, none when the server refused the lot.
QSet<int> write_computed_rows(db::Connection& conn, const MonthData& m, const QList<RowWrite>& rows)
{
  QSet<int> saved;
  std::vector<Statement> writes{schema::computation_writes_statement()};
  for (Statement& s : update_rows(kTable, m.salary_types(), rows))
    writes.push_back(std::move(s));
  try {
    const std::vector<db::Result> written_rows = db::exec_batch_in_savepoint(conn, writes);
    for (const db::Result& r : std::span<const db::Result>(written_rows).subspan(1))
      for (int row = 0; row < r.rows(); ++row)
        saved.insert(static_cast<int>(r.value(row, 0).toInt()));
  } catch (const db::Error& x) {
    if (x.connection_lost())
      throw;
    saved.clear();
  }
  return saved;
}

} // namespace

QList<SalaryHead> fixed_heads_of(db::Connection& conn, int company)
{
  return read_heads(conn, QStringLiteral("company = $1 AND fix = 1 ORDER BY tp, code"), {Value(company)});
}

void work_out_formulas(db::Connection& conn, const QStringList& ecodes, QList<ComputePlan>& plans)
{
  QList<RowFormulas> formulas;
  QList<qsizetype> planned;
  for (qsizetype i = 0; i < plans.size(); ++i)
    if (plans[i].write) {
      formulas << formulas_of(ecodes[i], plans[i]);
      planned << i;
    }
  if (formulas.isEmpty())
    return;
  QList<HeadValues> values = evaluate_formulas(conn, formulas);
  for (qsizetype k = 0; k < planned.size(); ++k) {
    ComputePlan& plan = plans[planned[k]];
    if (!values[k].failure.isEmpty()) {
      plan.result = {Status::Failed, values[k].failure};
      plan.write = false;
      continue;
    }
    plan.changes.insert(std::exchange(values[k].values, {}));
    plan.changes.insert(std::exchange(plan.after, {}));
    plan.evaluation.reset();
    plan.parameters.clear();
  }
}

QList<ComputeResult> compute_batch(AppContext& ctx, MonthData& m, db::Transaction& tx, const QStringList& ecodes,
                                   const HeadLists& heads, const QList<SalaryHead>& fixed_heads, bool recalc)
{
  QList<ComputeResult> results;
  if (ecodes.isEmpty())
    return results;
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  m.lock_and_read(tx, ecodes, MonthData::For::Computation);
  QList<ComputePlan> plans;
  for (const QString& ecode : ecodes) {
    const std::optional<Employee> e = employee_in(m, ecode);
    ComputePlan plan;
    if (e)
      plan = plan_compute(ctx, m, *e, regular_row(m, ecode), heads, fixed_heads, recalc);
    else
      plan.result = no_revision(ecode);
    plans << plan;
  }
  work_out_formulas(conn, ecodes, plans);
  QList<RowWrite> rows;
  QList<qsizetype> written;
  for (qsizetype i = 0; i < plans.size(); ++i) {
    results << plans[i].result;
    if (!plans[i].write)
      continue;
    written << i;
    rows << RowWrite{plans[i].rowpos, plans[i].version, std::exchange(plans[i].changes, {})};
  }
  if (written.isEmpty()) {
    unmark_refused(conn, m, ecodes, results);
    return results;
  }
  // The rows go in a few statements of many rows each, every row named by its key and written only
  // while it is as it was read, so that each changes its row or, when the row changed meanwhile,
  // nothing. Such an employee, and every one of a batch that failed, is done again on their own,
  // so that a failure is reported for the one it belongs to.
  const QSet<int> saved = write_computed_rows(conn, m, rows);
  for (qsizetype k = 0; k < written.size(); ++k) {
    const qsizetype i = written[k];
    results[i] = saved.contains(rows[k].rowpos) ? ComputeResult{Status::Computed, {}}
                                                : compute_alone(ctx, m, tx, ecodes[i], heads, fixed_heads, recalc);
  }
  unmark_refused(conn, m, ecodes, results);
  return results;
}

ComputeResult CALCULATE_SALARY(AppContext& ctx, const Employee& EMP, const QDate& DATE, const QList<SalaryHead>& AHEADS,
                               const QList<SalaryHead>& BHEADS, const QList<SalaryHead>& DHEADS,
                               const QList<SalaryHead>& XHEADS, bool RECALC)
{
  MonthData month(ctx, DATE);
  db::Transaction tx(ctx.CS_BRIMVALETTA);
  const ComputeResult r = compute_batch(ctx, month, tx, {EMP.ecode}, {AHEADS, BHEADS, DHEADS, XHEADS},
                                        fixed_heads_of(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER), RECALC)
                            .front();
  tx.commit();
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
