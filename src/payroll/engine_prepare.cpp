#include "payroll/engine_prepare.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "payroll/engine_calendar.h"
#include "payroll/engine_overtime.h"
#include "payroll/engine_sql.h"

#include <QDebug>

#include <stdexcept>

namespace {

const QString kTable = QStringLiteral("employee_salary");

// What one employee's preparation will write.
struct Plan {
  QStringList logged;     // deletions, written to the work log before they run
  QStringList statements; // the script, deletions included
  QMap<QString, Value> row;
  QStringList skipped;
};

void set(const MonthData& m, Plan& plan, const QString& column, const Value& value)
{
  // A head or leave code without its salary-row column is passed over.
  if (m.has_column(column))
    plan.row.insert(column.toLower(), value);
}

// The statutory leave earned in the month: one accrual row per type, next to any opening entered
// for the same month end, which is never overwritten.
void accrue_leave(AppContext& ctx, const MonthData& m, const QString& ecode, Plan& plan)
{
  if (m.statutory_accruals.isEmpty())
    return;
  QStringList codes, values;
  const QString who = QStringLiteral("%1, %2, %3").arg(QString::number(ctx.mCOMPANY_NUMBER), db::quote_literal(ecode),
                                                       sql_literal(ctx, Value(m.frame.last)));
  for (const auto& [code, days] : m.statutory_accruals) {
    codes << db::quote_literal(code);
    values << QStringLiteral("(%1, %2, %3, 0)").arg(who, db::quote_literal(code), number_text(days));
  }
  plan.statements << QStringLiteral("DELETE FROM employee_leave_master WHERE company = %1 AND ecode = %2 AND mth = %3 "
                                    "AND lcode IN (%4) AND COALESCE(opval, 0) = 0")
                       .arg(QString::number(ctx.mCOMPANY_NUMBER), db::quote_literal(ecode),
                            sql_literal(ctx, Value(m.frame.last)), codes.join(QStringLiteral(", ")));
  plan.statements << QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) VALUES ")
                       + values.join(QStringLiteral(", "));
}

// The month's regular row: the "A" row (a row without a type counts as one), else a row of
// exactly this period. Any further rows are surplus and deleted.
int choose_row(const MonthData& m, const QString& ecode, const RevisionPay& pay, QList<int>& surplus)
{
  QList<int> candidates;
  for (int i : m.rows.value(ecode)) {
    const RowValues& r = m.row_values[i];
    const QString type = r.value(QStringLiteral("salarytype")).toString().trimmed();
    const bool same_period = r.value(QStringLiteral("salfrm")).toDate() == pay.salfrm
                             && r.value(QStringLiteral("salto")).toDate() == pay.salto;
    if (type.isEmpty() || type == QLatin1String("A") || same_period)
      candidates << i;
  }
  if (candidates.isEmpty())
    return -1;
  int keep = candidates.first();
  for (int i : candidates)
    if (m.row_values[i].value(QStringLiteral("salarytype")).toString() == QLatin1String("A")) {
      keep = i;
      break;
    }
  for (int i : candidates)
    if (i != keep)
      surplus << i;
  return keep;
}

// The value of a column as the row will hold it when the head's turn comes.
double current_amount(const Plan& plan, const RowValues& current, const QString& column)
{
  const QString c = column.toLower();
  return plan.row.contains(c) ? plan.row.value(c).toDouble() : current.value(c).toDouble();
}

void prepare_heads(MonthData& m, const Employee& e, const QList<SalaryHead>& heads,
                   const RevisionPay& pay, const RowValues& current, Plan& plan)
{
  const bool computed = current.value(QStringLiteral("calculated")).toDouble() != 0;
  const QList<DayRow> day_rows = m.days.value(e.ecode);
  auto overtime = [&](const SalaryHead& h, double rate, const QString& kind) {
    QList<TimedDay> timed;
    for (const DayRow& d : day_rows)
      timed << TimedDay{d.day, d.intime, d.outtime};
    const OvertimeResult r = overtime_of_days(timed, m.frame.first, m.frame.last,
                                              current_amount(plan, current, QStringLiteral("obasic")), rate, kind,
                                              m.settings.terms);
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
      if (computed)
        continue;
      try {
        const LoanInstalment li = loan_instalment(m.loans(h.description).value(e.ecode), h.description);
        set(m, plan, h.description, Value(li.total));
        if (m.is_text_column(h.full_month_column()))
          set(m, plan, h.full_month_column(), Value(li.loans.left(20)));
        for (const auto& [rowpos, recovered] : li.recovered_amount)
          plan.statements << QStringLiteral("UPDATE employee_loan SET recovered_amount = %1 WHERE rowpos = %2")
                               .arg(number_text(recovered), QString::number(rowpos));
      } catch (const std::exception& x) {
        plan.skipped << QStringLiteral("%1 %2: %3").arg(e.ecode, h.description, QString::fromUtf8(x.what()));
      }
    } else if (h.fix) {
      const double amount = pay.period_amount.value(h.description.toLower());
      if (!computed)
        set(m, plan, h.description, Value(amount));
      if (!m.is_text_column(h.full_month_column()))
        set(m, plan, h.full_month_column(), Value(amount));
    }
  }
}

void prepare_calendar(AppContext& ctx, const MonthData& m, const Employee& e, const RevisionPay& pay, Plan& plan)
{
  CalendarInput in{m.frame, pay.salfrm, pay.salto, e.edoj, e.edol, e.wdoff};
  const CalendarChange change = complete_calendar(in, m.days.value(e.ecode));
  for (const auto& [from, to] : change.deleted) {
    const QString sql = delete_days_sql(ctx, e.ecode, from, to);
    plan.logged << sql;
    plan.statements << sql;
  }
  if (!change.added.isEmpty())
    plan.statements << insert_days_sql(ctx, e.ecode, change.added);
  for (const QString& code : m.month_leave_codes)
    set(m, plan, code, Value(0.0));
  const QMap<QString, double> counts = count_days(change.month_rows);
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    set(m, plan, it.key(), Value(it.value()));
}

void header(const AppContext& ctx, const MonthData& m, const Employee& e, const RevisionPay& pay, Plan& plan)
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

QString insert_row_sql(const AppContext& ctx, const QMap<QString, Value>& values)
{
  QStringList values_sql;
  for (const Value& v : values)
    values_sql << sql_literal(ctx, v);
  // Two workstations preparing the month at once: the regular row of the one that comes second
  // is already there, and the month keeps one.
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (company, ecode, mth) WHERE salarytype = 'A' DO NOTHING")
    .arg(kTable, values.keys().join(QStringLiteral(", ")), values_sql.join(QStringLiteral(", ")));
}

void write_plan(AppContext& ctx, const QString& ecode, Plan& plan)
{
  for (const QString& sql : plan.logged) {
    QString series = QStringLiteral("SET EMP REC");
    WORK_LOG_ENTRY(ctx, QStringLiteral("MOD_PERSONNEL"), ecode, series, 0,
                   SQL_DATE(ctx, Value(ctx.clock->now().date()), false, false), sql, false);
  }
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  if (!run_script(conn, plan.statements))
    return;
  // Go on past the failing statement: one savepoint per statement.
  db::Transaction tx(conn);
  for (const QString& sql : plan.statements) {
    QString error;
    if (!db::exec_in_savepoint(conn, sql, &error))
      plan.skipped << QStringLiteral("%1: %2 (%3)").arg(ecode, error, sql);
  }
  tx.commit();
}

} // namespace

PrepareResult prepare_employee(AppContext& ctx, MonthData& m, const Employee& e, const QList<SalaryHead>& heads)
{
  Plan plan;
  accrue_leave(ctx, m, e.ecode, plan);
  QStringList head_columns;
  for (const SalaryHead& h : heads)
    head_columns << h.description;
  const std::optional<RevisionPay> pay = revision_pay(e, m.revisions.value(e.ecode), m.frame, head_columns);
  if (!pay) {
    write_plan(ctx, e.ecode, plan);
    SHOW_MESSAGE(ctx, 1, QStringLiteral("!! Warning !!\nSalary not defined for Employee ") + e.ecode, QStringLiteral("16"));
    return {false, plan.skipped};
  }
  QList<int> surplus;
  const int keep = choose_row(m, e.ecode, *pay, surplus);
  for (int i : surplus) {
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowpos = %2")
                          .arg(kTable, QString::number(m.row_values[i].value(QStringLiteral("rowpos")).toInt()));
    plan.logged << sql;
    plan.statements << sql;
  }
  const RowValues current = keep >= 0 ? m.row_values[keep] : RowValues();
  header(ctx, m, e, *pay, plan);
  if (keep < 0)
    set(m, plan, QStringLiteral("wrk"), Value(static_cast<double>(m.frame.days)));
  prepare_heads(m, e, heads, *pay, current, plan);
  if (m.settings.leave_detail)
    prepare_calendar(ctx, m, e, *pay, plan);
  plan.statements << (keep >= 0 ? update_row_sql(ctx, kTable, current.value(QStringLiteral("rowpos")).toInt(), plan.row)
                                : insert_row_sql(ctx, plan.row));
  write_plan(ctx, e.ecode, plan);
  for (const QString& s : plan.skipped)
    qWarning().noquote() << "Preparation passed over" << s;
  return {true, plan.skipped};
}

bool SET_EMPLOYEE_SALARY_RECORD(AppContext& ctx, const QString& ECODE, const QList<SalaryHead>& HEADS, const QDate& DATE)
{
  const QString code = normal_code(ECODE);
  MonthData month(ctx, DATE, code);
  if (month.employees.isEmpty()) {
    Employee nobody;
    nobody.ecode = code;
    return prepare_employee(ctx, month, nobody, HEADS).prepared;
  }
  return prepare_employee(ctx, month, month.employees.first(), HEADS).prepared;
}

void SET_EMPLOYEE_LEAVE(AppContext& ctx, const QString& ECODE, const QDate& DATE, const QString& WDOFF)
{
  const QString code = normal_code(ECODE);
  const MonthFrame frame = MonthFrame::of(DATE);
  const db::Result r = ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT mth FROM employee_leave WHERE company = $1 "
                                                              "AND ecode = $2 AND mth BETWEEN $3 AND $4 ORDER BY mth"),
                                               {Value(ctx.mCOMPANY_NUMBER), Value(code), Value(frame.first), Value(frame.last)});
  QList<DayRow> existing;
  for (int row = 0; row < r.rows(); ++row)
    existing << DayRow{r.value(row, 0).toDate(), {}, 0, {}, {}};
  const QList<DayRow> added = missing_days(existing, frame.first, frame.last, WDOFF);
  if (!added.isEmpty())
    ctx.CS_BRIMVALETTA.exec(insert_days_sql(ctx, code, added));
}
