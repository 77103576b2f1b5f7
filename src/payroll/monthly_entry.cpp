#include "payroll/monthly_entry.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/decimal_rounding.h"
#include "db/advisory_locks.h"
#include "employees/audit_stamp.h"
#include "employees/employee.h"
#include "payroll/engine_month.h"
#include "payroll/engine_sql.h"
#include "payroll/paid_salary.h"
#include "payroll/salary_columns.h"
#include "payroll/salary_row.h"

#include <cmath>

namespace {

long long half_days(double days) { return std::llround(days * 2); }

// The refusal of `others` half days besides loss of pay when they take days the month does not
// pay, in the clerk's words: "Joined on 10-04-2024: the 9 days before are loss of pay; key them and
// the days absent after".
QString unpaid_refusal(long long others, int days_in_month, const UnpaidDays& unpaid)
{
  if (others <= 2LL * (days_in_month - unpaid.total()))
    return {};
  const QString keying = unpaid.keying();
  return keying.left(1).toUpper() + keying.mid(1);
}

} // namespace

LossOfPay loss_of_pay_rule(const QList<double>& days, int lop_index, int days_in_month, const UnpaidDays& unpaid)
{
  long long total = 0;
  for (double d : days)
    total += half_days(d);
  const long long lop = lop_index >= 0 && lop_index < days.size() ? half_days(days[lop_index]) : 0;
  const long long others = total - lop;
  const long long month = 2LL * days_in_month;
  if (others > month || (lop_index < 0 && total > month))
    return {QStringLiteral("Total Days can not be more than %1").arg(days_in_month), std::nullopt};
  if (const QString refusal = unpaid_refusal(others, days_in_month, unpaid); !refusal.isEmpty())
    return {refusal, std::nullopt};
  if (lop_index < 0 || total == month)
    return {};
  return {{}, (month - others) / 2.0};
}

MonthlyEntrySource monthly_entry_source(int company, const QDate& month, const QList<LeaveDefinition>& leave,
                                        const QList<SalaryHead>& heads)
{
  const QDate first = MONTH_FIRST_DATE(month);
  QString columns;
  for (const LeaveDefinition& d : leave)
    if (db::is_safe_identifier(d.lcode.trimmed()))
      columns += QStringLiteral(", s.%1 AS %2").arg(d.lcode.trimmed().toLower(), db::quote_identifier(d.description));
  // A head as it was keyed, though the computation prorated it.
  for (const SalaryHead& h : heads)
    if (db::is_safe_identifier(h.description))
      columns += QStringLiteral(", %1 AS %2")
                   .arg(keyed_figure_sql(QStringLiteral("s"), h.description), db::quote_identifier(h.print_name()));
  return {QStringLiteral("SELECT m.ecode AS \"Code\", rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || "
                         "rtrim(COALESCE(m.lname, '')) AS \"Name\", m.edesignation AS \"Designation\", "
                         "m.edepartment AS \"Department\", m.ecategory AS \"Category\", m.wdoff AS \"Off Day\"%1 "
                         "FROM employee_master m LEFT JOIN employee_salary s ON s.company = m.company AND "
                         "s.ecode = m.ecode AND s.mth = $2 AND COALESCE(s.salarytype, 'A') = 'A' "
                         "WHERE m.company = $1 AND ")
            .arg(columns)
            + in_service_sql(QStringLiteral("m"), 2, 3) + QStringLiteral(" ORDER BY \"Name\", m.ecode"),
          {Value(company), Value(first), Value(first.addDays(DAYS_IN_MONTH(first) - 1))}};
}

std::optional<EmployeeMonth> employee_month(AppContext& ctx, const QString& ecode, const QDate& month,
                                            const QList<LeaveDefinition>& leave, const QList<SalaryHead>& heads)
{
  const std::optional<SalaryRow> row = load_salary_row(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, ecode, MONTH_FIRST_DATE(month));
  if (!row)
    return std::nullopt;
  EmployeeMonth shown;
  shown.unpaid = month_unpaid_days(ctx, ecode, month);
  double recorded = 0;
  for (const LeaveDefinition& d : leave) {
    const double days = round_half_even(row->amount(d.lcode.trimmed()), 2);
    shown.leave.insert(d.lcode.trimmed(), days);
    recorded += days;
  }
  if (recorded == 0 && !leave.isEmpty()) {
    shown.leave.insert(leave.first().lcode.trimmed(), DAYS_IN_MONTH(month) - shown.unpaid.total());
    if (shown.leave.contains(QStringLiteral("LOP")))
      shown.leave.insert(QStringLiteral("LOP"), shown.leave.value(QStringLiteral("LOP")) + shown.unpaid.total());
  }
  for (const SalaryHead& h : heads) {
    const QString column = h.description.toLower();
    const double keyed = row->keyed.contains(column) ? row->keyed.value(column).value_or(0) : row->amount(column);
    shown.heads.insert(h.description, round_half_even(keyed, 2));
  }
  return shown;
}

QString save_employee_month(AppContext& ctx, const QString& ecode, const QDate& month,
                            const QMap<QString, double>& leave, const QMap<QString, std::optional<double>>& heads)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QDate first = MONTH_FIRST_DATE(month);
  const QString code = normal_code(ecode);
  // The columns named stay while the row is written; the employee-month is written by one
  // workstation at a time, preparation included, and its days are checked against the employee's
  // dates and revisions as they stay until the row is saved.
  SalaryLayoutLock layout(conn);
  db::Transaction tx(conn);
  db::LockSet locks;
  locks.add(db::employee_month_lock(ctx.mCOMPANY_NUMBER, code, first))
    .add_shared(db::employee_pay_lock(ctx.mCOMPANY_NUMBER, code));
  locks.take(conn);
  // A paid month is the record of the money that went out.
  if (QString refusal = paid_month_refusal(conn, ctx.mCOMPANY_NUMBER, code, first); !refusal.isEmpty())
    return refusal;
  long long others = 0;
  for (auto it = leave.cbegin(); it != leave.cend(); ++it)
    if (it.key().compare(QLatin1String("LOP"), Qt::CaseInsensitive) != 0)
      others += half_days(it.value());
  if (!leave.isEmpty())
    if (QString refusal = unpaid_refusal(others, DAYS_IN_MONTH(first), month_unpaid_days(ctx, code, first));
        !refusal.isEmpty())
      return refusal;
  SalaryRow row = load_salary_row(conn, ctx.mCOMPANY_NUMBER, code, first).value_or(SalaryRow{});
  row.company = ctx.mCOMPANY_NUMBER;
  row.ecode = code;
  row.mth = row.salmth = first;
  row.salfrm = first;
  row.salto = first.addDays(DAYS_IN_MONTH(first) - 1);
  row.salarytype = QStringLiteral("A");
  // Only what is keyed here is written back.
  row.amounts.clear();
  row.texts.clear();
  // The figures keyed are kept as keyed: the computation prorates from them what deducts loss of
  // pay, and the database marks the month for computing when they change.
  for (auto it = leave.cbegin(); it != leave.cend(); ++it) {
    row.set_amount(it.key(), it.value());
    row.keyed.insert(it.key().toLower(), it.value());
  }
  for (auto it = heads.cbegin(); it != heads.cend(); ++it) {
    row.set_amount(it.key(), it.value());
    row.keyed.insert(it.key().toLower(), it.value());
  }
  save_salary_row(conn, row);
  const AuditStamp stamp = audit_stamp(ctx);
  QList<Value> values = audit_values(stamp);
  values << Value(row.rowpos);
  conn.exec(QStringLiteral("UPDATE employee_salary SET (%1) = ROW($1, $2, $3, $4) WHERE rowpos = $5")
              .arg(audit_columns().join(QStringLiteral(", "))),
            values);
  tx.commit();
  return {};
}

UnpaidDays month_unpaid_days(AppContext& ctx, const QString& ecode, const QDate& month)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const std::optional<Employee> e = load_employee(conn, ctx.mCOMPANY_NUMBER, ecode);
  if (!e)
    return {};
  return unpaid_days(*e, revisions_of(conn, ctx.mCOMPANY_NUMBER, e->ecode), MonthFrame::of(month));
}
