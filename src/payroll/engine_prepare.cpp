#include "payroll/engine_prepare.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "payroll/engine_calendar.h"
#include "payroll/engine_overtime.h"
#include "payroll/engine_sql.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <stdexcept>

namespace {

const QString kTable = QStringLiteral("employee_salary");
const QString kLoans = QStringLiteral("employee_loan");
const QString kRecovered = QStringLiteral("recovered_amount");

// Employees whose days added and salary rows go to the server together: enough to make a few
// statements of many rows, few enough that the server writes them while the next are worked out.
constexpr qsizetype kPlansPerRowWrite = 50;

void set(const MonthData& m, PreparationPlan& plan, const QString& column, const Value& value)
{
  // A head or leave code without its salary-row column is passed over.
  const QString c = column.toLower();
  if (!m.has_column(c))
    return;
  if (value.type() == Value::Type::Double && !std::isfinite(value.toDouble())) {
    plan.skipped << QStringLiteral("%1 %2: the amount worked out is not a number").arg(plan.ecode, column.toUpper());
    return;
  }
  plan.row.insert(c, value);
}

void add_logged(PreparationPlan& plan, const Statement& statement)
{
  plan.logged.insert(static_cast<int>(plan.statements.size()));
  plan.statements << statement;
}

// The statutory leave earned in the month by each of `ecodes`: one accrual row per type, next to
// any opening entered for the same month end, which is never overwritten. The one routine that
// writes accruals; a batch writes its employees' accruals in these two statements.
QList<Statement> accrual_statements(const AppContext& ctx, const MonthData& m, const QStringList& ecodes)
{
  if (m.statutory_accruals().isEmpty() || ecodes.isEmpty())
    return {};
  const QList<Value> who{Value(ctx.mCOMPANY_NUMBER), Value(db::array_literal(ecodes)), Value(m.frame.last)};
  Statement remove{{}, who};
  Statement add{{}, who};
  QStringList codes, kinds;
  for (const auto& [code, days] : m.statutory_accruals()) {
    remove.values << Value(code);
    codes << QStringLiteral("$%1").arg(remove.values.size());
    add.values << Value(code) << Value(days);
    kinds << QStringLiteral("($%1::varchar, $%2::numeric, %3)").arg(add.values.size() - 1).arg(add.values.size()).arg(kinds.size());
  }
  remove.text = QStringLiteral("DELETE FROM employee_leave_master WHERE company = $1 AND ecode = ANY($2::varchar[]) "
                               "AND mth = $3::date AND lcode IN (%1) AND COALESCE(opval, 0) = 0")
                  .arg(codes.join(QStringLiteral(", ")));
  // In a company's first month the table is empty when its statistics are taken and fills as the
  // month is prepared: a plan kept from then would read the whole table for every batch.
  remove.planned_each_run = true;
  // Employee by employee, each employee's types in their order.
  add.text = QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
                            "SELECT $1, e.ecode, $3::date, k.lcode, k.edays, 0 "
                            "FROM unnest($2::varchar[]) WITH ORDINALITY AS e(ecode, n) CROSS JOIN (VALUES %1) AS k(lcode, edays, i) "
                            "ORDER BY e.n, k.i")
               .arg(kinds.join(QStringLiteral(", ")));
  return {remove, add};
}

// The month's regular row: the "A" row (a row without a type counts as one), else a row of
// exactly this period. Any further rows are surplus and deleted.
const RowValues* choose_row(const MonthData& m, const QString& ecode, const RevisionPay& pay,
                            QList<const RowValues*>& surplus)
{
  QList<const RowValues*> candidates;
  for (const RowValues* row : m.rows(ecode)) {
    const RowValues& r = *row;
    const QString type = r.value(QStringLiteral("salarytype")).toString().trimmed();
    const bool same_period = r.value(QStringLiteral("salfrm")).toDate() == pay.salfrm
                             && r.value(QStringLiteral("salto")).toDate() == pay.salto;
    if (type.isEmpty() || type == QLatin1String("A") || same_period)
      candidates << row;
  }
  if (candidates.isEmpty())
    return nullptr;
  const RowValues* keep = candidates.first();
  for (const RowValues* r : candidates)
    if (r->value(QStringLiteral("salarytype")).toString() == QLatin1String("A")) {
      keep = r;
      break;
    }
  for (const RowValues* r : candidates)
    if (r != keep)
      surplus << r;
  return keep;
}

// The value of a column as the row will hold it when the head's turn comes.
double current_amount(const PreparationPlan& plan, const RowValues& current, const QString& column)
{
  const QString c = column.toLower();
  return plan.row.contains(c) ? plan.row.value(c).toDouble() : current.value(c).toDouble();
}

// `day_times` are the times of the month's day rows as the preparation leaves them. A row already
// computed, or paid, keeps its amounts, but for the loans' instalments of an unpaid month computed
// again (`recomputed`): they are the ones due in it now, a loan approved since included. Overtime
// comes from the in and out times; where none is recorded in the month, the overtime keyed stands.
void prepare_heads(const MonthData& m, const Employee& e, const QList<SalaryHead>& heads, const RevisionPay& pay,
                   const RowValues& current, const QList<TimedDay>& day_times, bool recomputed, PreparationPlan& plan)
{
  const bool paid = row_is_paid(current);
  const bool computed = current.value(QStringLiteral("calculated")).toDouble() != 0 || paid;
  auto overtime = [&](const SalaryHead& h, double rate, const QString& kind) {
    QList<TimedDay> timed;
    for (const TimedDay& d : day_times)
      if (time_booked(d.intime) && time_booked(d.outtime))
        timed << d;
    if (timed.isEmpty() && !current.value(h.description.toLower()).isNull())
      return;
    const OvertimeResult r = overtime_of_days(timed, m.frame.first, m.frame.last,
                                              current_amount(plan, current, QStringLiteral("obasic")), rate, kind,
                                              m.settings().terms);
    set(m, plan, h.description, Value(r.amount));
    set(m, plan, h.full_month_column(),
        m.is_text_column(h.full_month_column()) ? Value(hours_text(r.hours)) : Value(r.hours));
  };
  for (const SalaryHead& h : heads) {
    if (h.description.isEmpty())
      continue;
    if (h.nature == QLatin1String("Over Time")) {
      if (!computed)
        overtime(h, e.otrate, QStringLiteral("W"));
    } else if (h.nature == QLatin1String("Double OT")) {
      if (!computed)
        overtime(h, 2, QStringLiteral("O"));
    } else if (h.nature == QLatin1String("Loan")) {
      if (paid || (computed && !recomputed))
        continue;
      try {
        const LoanInstalment li = loan_instalment(m.loans(h.description, e.ecode), h.description);
        set(m, plan, h.description, Value(li.total));
        if (m.is_text_column(h.full_month_column()))
          set(m, plan, h.full_month_column(), Value(li.loans.left(20)));
        for (const auto& [rowpos, recovered] : li.recovered_amount)
          plan.recovered << RowWrite{rowpos, {}, {{kRecovered, Value(recovered)}}};
      } catch (const std::exception& x) {
        plan.skipped << QStringLiteral("%1 %2: %3").arg(e.ecode, h.description, QString::fromUtf8(x.what()));
      }
    } else if (h.fix && !computed) {
      // A computed row keeps its full-month amounts as the computation wrote them (the revision's
      // rates): refreshed here with the period's share, a slip printed without recalculating would
      // show that share as the month's full amount, and another slip of the same row the rate.
      const double amount = pay.period_amount.value(h.description.toLower());
      set(m, plan, h.description, Value(amount));
      if (!m.is_text_column(h.full_month_column()))
        set(m, plan, h.full_month_column(), Value(amount));
    }
  }
}

// True when the days the plan counts differ from those the row holds.
bool days_recounted(const MonthData& m, const PreparationPlan& plan, const RowValues& current)
{
  return std::any_of(m.leave_codes().cbegin(), m.leave_codes().cend(), [&](const QString& code) {
    return plan.row.contains(code) && plan.row.value(code).toDouble() != current.value(code).toDouble();
  });
}

// The day rows written and counted: the days the month does not pay count as loss of pay,
// whatever their rows say (a day worked before the first revision is not paid), and their rows
// stay as they are. A paid month keeps the days it was paid for; a computed month whose days the
// count changes, or whose day rows the preparation adds or removes (which marks it for computing
// in the database), no longer agrees with its pay, and is computed again.
void prepare_calendar(const AppContext& ctx, const MonthData& m, const Employee& e, const CalendarChange& change,
                      const UnpaidDays& unpaid, const RowValues& current, PreparationPlan& plan)
{
  const bool paid = row_is_paid(current);
  for (const auto& [from, to] : change.deleted)
    add_logged(plan, delete_days(ctx.mCOMPANY_NUMBER, e.ecode, from, to));
  plan.added_days = change.added;
  if (paid)
    return;
  for (const QString& code : m.month_leave_codes())
    set(m, plan, code, Value(0.0));
  MonthDayBits paid_days = 0;
  for (QDate d = m.frame.first; d <= m.frame.last; d = d.addDays(1))
    if (unpaid.paid(d))
      paid_days |= day_bit(m.frame.first, d);
  QMap<QString, double> counts = count_days(m.frame.first, m.days(e.ecode), change.added, change.kept & paid_days);
  if (unpaid.total() > 0)
    counts[QStringLiteral("lop")] += unpaid.total();
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    set(m, plan, it.key(), Value(it.value()));
  const bool days_written = !change.added.isEmpty() || !change.deleted.isEmpty();
  if (current.value(QStringLiteral("calculated")).toDouble() != 0 && (days_written || days_recounted(m, plan, current)))
    set(m, plan, QStringLiteral("calculated"), Value(0));
}

// A new row works the days the month pays, and, where the clerk keys the month's days as totals,
// its loss of pay is the days it does not pay. A row there is the clerk's: its days stay as keyed.
void new_row_days(const MonthData& m, const UnpaidDays& unpaid, PreparationPlan& plan)
{
  set(m, plan, QStringLiteral("wrk"), Value(static_cast<double>(m.frame.days - unpaid.total())));
  if (!m.settings().leave_detail && unpaid.total() > 0)
    set(m, plan, QStringLiteral("lop"), Value(static_cast<double>(unpaid.total())));
}

void header(const AppContext& ctx, const MonthData& m, const Employee& e, const RevisionPay& pay, PreparationPlan& plan)
{
  set(m, plan, QStringLiteral("company"), Value(ctx.mCOMPANY_NUMBER));
  set(m, plan, QStringLiteral("ecode"), Value(e.ecode));
  set(m, plan, QStringLiteral("mth"), Value(m.frame.first));
  set(m, plan, QStringLiteral("salfrm"), Value(pay.salfrm));
  set(m, plan, QStringLiteral("salto"), Value(pay.salto));
  set(m, plan, QStringLiteral("salmth"), Value(m.frame.first));
  set(m, plan, QStringLiteral("salarytype"), Value(QStringLiteral("A")));
  // The age at the salary month, so that preparing an old month again gives the same age.
  set(m, plan, QStringLiteral("age"), e.edob ? Value(m.frame.first.year() - e.edob->year() - 1) : Value());
  set(m, plan, QStringLiteral("esipcnt"), Value(e.esipcnt));
  set(m, plan, QStringLiteral("esi_emplr_pcnt"), Value(e.esi_emplr_pcnt));
  set(m, plan, QStringLiteral("pfpcnt"), Value(e.pfpcnt));
  set(m, plan, QStringLiteral("pf_emplr_pcnt"), Value(e.pf_emplr_pcnt));
  set(m, plan, QStringLiteral("pfceling"), Value(e.pfceling ? 1 : 0));
  set(m, plan, QStringLiteral("married"), Value(e.married ? 1 : 0));
  set(m, plan, QStringLiteral("dependents"), Value(e.dependents));
}

// Two workstations preparing the month at once: the regular row of the one that comes second is
// already there, and the month keeps one.
const QString kOneRegularRow = QStringLiteral(" ON CONFLICT (company, ecode, mth) WHERE salarytype = 'A' DO NOTHING");

Statement insert_row(const QMap<QString, Value>& values)
{
  Statement s{{}, values.values()};
  QStringList placeholders;
  for (int i = 1; i <= values.size(); ++i)
    placeholders << QStringLiteral("$%1").arg(i);
  s.text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
             .arg(kTable, values.keys().join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")),
                  kOneRegularRow);
  return s;
}

// The statement that writes the plan's salary row on its own.
Statement row_statement(const PreparationPlan& plan)
{
  return plan.kept_row ? update_row(kTable, *plan.kept_row, plan.row) : insert_row(plan.row);
}

} // namespace

Statement add_salary_rows(const MonthData& m, const QStringList& columns, const QList<QList<Value>>& values)
{
  return insert_table(kTable, m.salary_types(), columns, values, kOneRegularRow + QStringLiteral(" RETURNING ecode"));
}

std::vector<Statement> change_salary_rows(const MonthData& m, const QList<RowWrite>& rows)
{
  return update_rows(kTable, m.salary_types(), rows);
}

namespace {

// The employee's statements as the preparation on its own writes them, in order: the plan's, the
// days added, the salary row last (when there is one).
std::vector<Statement> own_statements(const AppContext& ctx, const PreparationPlan& plan)
{
  std::vector<Statement> own(plan.statements.cbegin(), plan.statements.cend());
  for (const RowWrite& loan : plan.recovered)
    own.push_back(update_row(kLoans, loan.rowpos, loan.values));
  if (!plan.added_days.isEmpty())
    own.push_back(insert_days(ctx.mCOMPANY_NUMBER, plan.ecode, plan.added_days));
  if (!plan.row.isEmpty())
    own.push_back(row_statement(plan));
  return own;
}

bool all_finite(const PreparationPlan& plan)
{
  return std::all_of(plan.accrual.cbegin(), plan.accrual.cend(), finite_values)
         && std::all_of(plan.statements.cbegin(), plan.statements.cend(), finite_values)
         && std::all_of(plan.recovered.cbegin(), plan.recovered.cend(),
                        [](const RowWrite& loan) {
                          return finite_values(Statement{{}, loan.values.values()});
                        })
         && std::all_of(plan.row.cbegin(), plan.row.cend(),
                        [](const Value& v) { return v.type() != Value::Type::Double || std::isfinite(v.toDouble()); });
}

// The work-log entries of the deletions, written in the transaction that runs them.
void log_deletions(AppContext& ctx, const PreparationPlan& plan)
{
  for (int i : std::as_const(plan.logged))
    log_action(ctx, {QStringLiteral("MOD_PERSONNEL"), plan.ecode, QStringLiteral("SET EMP REC"), 0, ctx.clock->today(),
                     literal_text(ctx, plan.statements[i])});
}

} // namespace

QString write_alone(AppContext& ctx, PreparationPlan& plan)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  if (all_finite(plan)) {
    std::vector<Statement> batch(plan.accrual.cbegin(), plan.accrual.cend());
    for (Statement& s : own_statements(ctx, plan))
      batch.push_back(std::move(s));
    try {
      db::exec_batch_in_savepoint(conn, batch);
      return {};
    } catch (const db::Error& e) {
      if (e.connection_lost())
        throw;
    }
  }
  // Go on past the failing statement: one statement at a time, each in a savepoint.
  db::Transaction tx(conn);
  for (const Statement& s : std::as_const(plan.accrual)) {
    QString error = QStringLiteral("a value is not a number");
    if (!finite_values(s) || !db::exec_in_savepoint(conn, s.text, &error, s.values))
      plan.skipped << QStringLiteral("%1: %2 (%3)").arg(plan.ecode, error, s.text);
  }
  QString row_failure;
  const std::vector<Statement> own = own_statements(ctx, plan);
  for (size_t i = 0; i < own.size(); ++i) {
    const Statement& s = own[i];
    const bool row = !plan.row.isEmpty() && i + 1 == own.size();
    QString error = QStringLiteral("a value is not a number");
    if (finite_values(s) && db::exec_in_savepoint(conn, s.text, &error, s.values))
      continue;
    if (row)
      row_failure = error;
    else
      plan.skipped << QStringLiteral("%1: %2 (%3)").arg(plan.ecode, error, s.text);
  }
  tx.commit();
  return row_failure;
}

namespace {

// What the employee's preparation will write: everything when a revision covers the month, the
// leave accrual alone otherwise.
PreparationPlan plan_of(AppContext& ctx, const MonthData& m, const Employee& e, const QList<SalaryHead>& heads,
                        bool recomputed)
{
  PreparationPlan plan;
  plan.ecode = e.ecode;
  plan.accrual = accrual_statements(ctx, m, {e.ecode});
  QStringList head_columns;
  for (const SalaryHead& h : heads)
    head_columns << h.description;
  const QList<SalaryRevision> revisions = m.revisions(e.ecode);
  const std::optional<RevisionPay> pay = revision_pay(e, revisions, m.frame, head_columns);
  if (!pay) {
    plan.no_revision = true;
    // A month computed before no revision covered it is no longer what its inputs give: no
    // document reads it until it is computed again. A paid month stays as it was paid.
    for (const RowValues* r : m.rows(e.ecode))
      if (QStringList{QString(), QStringLiteral("A")}.contains(
            r->value(QStringLiteral("salarytype")).toString().trimmed())
          && r->value(QStringLiteral("calculated")).toDouble() != 0 && !row_is_paid(*r))
        plan.statements << Statement{QStringLiteral("UPDATE %1 SET calculated = 0 WHERE rowpos = $1").arg(kTable),
                                     {r->value(QStringLiteral("rowpos"))}};
    return plan;
  }
  const UnpaidDays unpaid = unpaid_days(e, revisions, m.frame);
  QList<const RowValues*> surplus;
  const RowValues* keep = choose_row(m, e.ecode, *pay, surplus);
  for (const RowValues* r : surplus)
    add_logged(plan,
               {QStringLiteral("DELETE FROM %1 WHERE rowpos = $1").arg(kTable), {r->value(QStringLiteral("rowpos"))}});
  const RowValues current = keep ? *keep : RowValues();
  header(ctx, m, e, *pay, plan);
  if (!keep)
    new_row_days(m, unpaid, plan);
  // Overtime counts the day rows the calendar keeps: rows booked before the joining date or after
  // the leaving date go in this same preparation, and counting them would give a month prepared
  // twice two different overtime figures.
  const MonthDays days = m.days(e.ecode);
  std::optional<CalendarChange> calendar;
  QList<TimedDay> day_times = days.timed;
  if (m.settings().leave_detail) {
    calendar = complete_calendar({m.frame, pay->salfrm, pay->salto, e.edoj, e.edol, e.wdoff}, days.present());
    day_times.removeIf([&](const TimedDay& d) { return !(calendar->kept & day_bit(m.frame.first, d.day)); });
  }
  prepare_heads(m, e, heads, *pay, current, day_times, recomputed, plan);
  if (calendar)
    prepare_calendar(ctx, m, e, *calendar, unpaid, current, plan);
  if (keep) {
    plan.kept_row = static_cast<int>(current.value(QStringLiteral("rowpos")).toInt());
    plan.kept = current;
  }
  return plan;
}

// The batch's day rows added, its loans' recovered amounts and (with `rows`) its salary rows (the
// new ones added in their order and the kept ones changed), each in statements of many rows; a
// row's values are those its own statement would write.
std::vector<Statement> row_statements(const AppContext& ctx, const MonthData& m, std::span<const PreparationPlan> plans,
                                      bool rows)
{
  QList<EmployeeDays> days;
  QList<RowWrite> loans;
  QList<QMap<QString, Value>> added;
  QList<RowWrite> changed;
  for (const PreparationPlan& plan : plans) {
    if (!plan.added_days.isEmpty())
      days << EmployeeDays{plan.ecode, plan.added_days};
    loans << plan.recovered;
    if (!rows || plan.row.isEmpty())
      continue;
    if (plan.kept_row)
      changed << RowWrite{*plan.kept_row, {}, plan.row};
    else
      added << plan.row;
  }
  const QHash<QString, QString>& types = m.salary_types();
  std::vector<Statement> statements = insert_days(ctx.mCOMPANY_NUMBER, days);
  for (Statement& s : update_rows(kLoans, {{kRecovered, QStringLiteral("numeric")}}, loans))
    statements.push_back(std::move(s));
  for (Statement& s : insert_rows(kTable, types, added, kOneRegularRow))
    statements.push_back(std::move(s));
  for (Statement& s : update_rows(kTable, types, changed))
    statements.push_back(std::move(s));
  return statements;
}

} // namespace

PrepareResult result_of(const PreparationPlan& plan, const QString& failure)
{
  for (const QString& s : plan.skipped)
    qWarning().noquote() << "Preparation passed over" << s;
  if (plan.no_revision)
    return {plan.ecode, false, QStringLiteral("Salary not defined for Employee ") + plan.ecode, plan.skipped};
  if (!failure.isEmpty())
    return {plan.ecode, false, QStringLiteral("Salary of %1 not prepared: %2").arg(plan.ecode, failure), plan.skipped};
  return {plan.ecode, true, {}, plan.skipped};
}

namespace {

// The employees of the month among `ecodes`, in its order, then those that name none active in
// it: the preparation of such a code accrues its leave and finds no revision.
QList<Employee> employees_of(const MonthData& m, const QStringList& ecodes)
{
  QList<Employee> list;
  QSet<QString> found;
  const QSet<QString> asked(ecodes.cbegin(), ecodes.cend());
  for (const Employee& e : m.employees())
    if (asked.contains(e.ecode)) {
      list << e;
      found.insert(e.ecode);
    }
  for (const QString& ecode : ecodes)
    if (!found.contains(ecode)) {
      Employee nobody;
      nobody.ecode = ecode;
      list << nobody;
    }
  return list;
}

} // namespace

bool prepare_plans(AppContext& ctx, MonthData& m, db::Transaction& tx, const QStringList& ecodes,
                   const QList<SalaryHead>& heads, const QSet<QString>& recomputed, bool rows,
                   QList<PreparationPlan>& plans,
                   const std::function<void(const Employee&, const PreparationPlan&)>& each)
{
  if (ecodes.isEmpty())
    return true;
  QStringList loan_fields;
  for (const SalaryHead& h : heads)
    if (h.nature == QLatin1String("Loan") && !h.description.isEmpty())
      loan_fields << h.description;
  // Nothing of the months is read before their locks: a day marked, a month keyed, a revision, a
  // loan or a receipt saved on another workstation is either read here or waits until the months
  // are written, and the loans' balances the month deducts from are the ones it reads.
  m.lock_and_read(tx, ecodes, MonthData::For::Preparation, loan_fields);
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QList<Employee> employees = employees_of(m, ecodes);
  // Each employee's statements go to the server as soon as they are made, so that it writes them
  // while the next employee's are worked out; the days added and the salary rows go after them,
  // dozens of employees' to a statement, as the employees are worked out. The batch is still
  // written all or nothing.
  std::optional<db::StatementStream> stream(std::in_place, conn);
  for (const Statement& s : accrual_statements(ctx, m, ecodes))
    send_while_whole(stream, s);
  const qsizetype first = plans.size();
  qsizetype rows_sent = first; // the plans whose rows went
  const auto send_rows = [&] {
    if (stream)
      for (const Statement& s :
           row_statements(ctx, m, std::span<const PreparationPlan>(plans.constData(), plans.size()).subspan(rows_sent),
                          rows))
        send_while_whole(stream, s);
    rows_sent = plans.size();
  };
  QSet<QString> texts;
  for (const Employee& e : employees) {
    plans << plan_of(ctx, m, e, heads, recomputed.contains(e.ecode));
    // The employee's day rows are in the plan now.
    m.forget_days(e.ecode);
    for (Statement& s : plans.last().statements)
      share_text(texts, s);
    if (stream && !all_finite(plans.last()))
      stream.reset(); // nothing of it is kept
    for (const Statement& s : std::as_const(plans.last().statements))
      send_while_whole(stream, s);
    if (plans.size() - rows_sent == kPlansPerRowWrite)
      send_rows();
    if (each)
      each(e, plans.last());
  }
  send_rows();
  bool together = stream.has_value();
  if (together) {
    try {
      stream->finish();
    } catch (const db::Error& e) {
      if (e.connection_lost())
        throw;
      together = false;
    }
  }
  // The deletions are logged in the same transaction as they run.
  for (qsizetype i = first; i < plans.size(); ++i)
    log_deletions(ctx, plans[i]);
  return together;
}

QList<PrepareResult> prepare_batch(AppContext& ctx, MonthData& m, db::Transaction& tx, const QStringList& ecodes,
                                   const QList<SalaryHead>& heads, const QSet<QString>& recomputed)
{
  QList<PreparationPlan> plans;
  const bool together = prepare_plans(ctx, m, tx, ecodes, heads, recomputed, true, plans);
  // Should the batch fail, every employee is done again on their own, passing over what fails.
  QList<PrepareResult> results;
  for (PreparationPlan& plan : plans)
    results << result_of(plan, together ? QString() : write_alone(ctx, plan));
  return results;
}

QString write_row_alone(AppContext& ctx, const PreparationPlan& plan)
{
  QString error;
  if (plan.row.isEmpty())
    return error;
  const Statement s = row_statement(plan);
  if (!finite_values(s))
    return QStringLiteral("a value is not a number");
  return db::exec_in_savepoint(ctx.CS_BRIMVALETTA, s.text, &error, s.values) ? QString() : error;
}

RowValues prepared_row(const PreparationPlan& plan)
{
  RowValues row = plan.kept;
  for (auto it = plan.row.cbegin(); it != plan.row.cend(); ++it)
    row.insert(it.key(), it.value());
  return row;
}

bool SET_EMPLOYEE_SALARY_RECORD(AppContext& ctx, const QString& ECODE, const QList<SalaryHead>& HEADS, const QDate& DATE)
{
  MonthData month(ctx, DATE);
  db::Transaction tx(ctx.CS_BRIMVALETTA);
  const PrepareResult r = prepare_batch(ctx, month, tx, {normal_code(ECODE)}, HEADS).front();
  tx.commit();
  if (!r.prepared)
    SHOW_MESSAGE(ctx, 1, QStringLiteral("!! Warning !!\n") + r.problem, QStringLiteral("16"));
  return r.prepared;
}

QString employee_month_held_message(const QString& ecode)
{
  return another_workstation_message(
    QStringLiteral("the month of %1 (preparing, computing or marking its attendance)").arg(ecode));
}

void SET_EMPLOYEE_LEAVE(AppContext& ctx, const QString& ECODE, const QDate& DATE, const QString& WDOFF)
{
  const QString code = normal_code(ECODE);
  const MonthFrame frame = MonthFrame::of(DATE);
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // The days are read under the month's lock, so that a day marked meanwhile keeps its mark.
  db::Transaction tx(conn);
  const Statement lock = employee_month_lock_statement(ctx.mCOMPANY_NUMBER, code, frame.first);
  conn.exec(lock.text, lock.values);
  const QList<DayRow> existing =
    day_row_map().select(conn, QStringLiteral("company = $1 AND ecode = $2 AND mth BETWEEN $3 AND $4 ORDER BY mth"),
                         {Value(ctx.mCOMPANY_NUMBER), Value(code), Value(frame.first), Value(frame.last)});
  const QList<DayRow> added = missing_days(existing, frame.first, frame.last, WDOFF);
  if (!added.isEmpty()) {
    const Statement insert = insert_days(ctx.mCOMPANY_NUMBER, code, added);
    conn.exec(insert.text, insert.values);
  }
  tx.commit();
}
