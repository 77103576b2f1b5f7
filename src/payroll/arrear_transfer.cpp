/*
 * Turns computed arrear rows into rows of the salary table with their arrear records, and deletes
 * such pairs again. A transfer is first planned, with refusals and questions to the user, and then
 * written under a layout lock and a lock on the employee's transfers. Since the plan is made
 * before the locks are held, the writing step repeats the check for arrears already paid. The
 * caller can run both steps at once or carry the plan and the rows, as JSON, to another
 * connection.
 */
#include "payroll/arrear_transfer.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "employees/audit_stamp.h"
#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "db/in_the_way.h"
#include "payroll/arrear_work.h"
#include "payroll/salary_columns.h"
#include "payroll/salary_row.h"

namespace {

const QString kWindow = QStringLiteral("FRM_EMPLOYEE_ARREAR_PAYABLE");

using Planned = ArrearTransferRow;

// The salary type letter becomes the stored text, "S" giving "Salary Arrear". rowpos stays 0,
// which marks the arrear as not recorded yet.
ArrearRecord record_of(const RowValues& row)
{
  ArrearRecord a;
  a.company = static_cast<int>(row.value(QStringLiteral("company")).toInt());
  a.ecode = row.value(QStringLiteral("ecode")).toString();
  a.arreartype = arrear_type_text(arrear_kind_of(row.value(QStringLiteral("salarytype")).toString()));
  a.wef = row.value(QStringLiteral("salfrm")).toDate();
  a.wet = row.value(QStringLiteral("salto")).toDate();
  a.mth = row.value(QStringLiteral("mth")).toDate();
  return a;
}

// The months in which an arrear of the record's kind and period has been paid, one a line.
QString paid_before(AppContext& ctx, const ArrearRecord& a)
{
  // Neither the month of payment nor the paid mark is part of the condition: a row of this kind
  // and exact period counts in whatever month it stands, even while unpaid. Empty text therefore
  // means that no such row exists.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT mth FROM employee_salary WHERE company = $1 AND upper(ecode) = $2 AND salfrm = $3 "
                   "AND salto = $4 AND salarytype = $5 ORDER BY mth"),
    {Value(a.company), Value(a.ecode.toUpper()), Value(a.wef), Value(a.wet),
     Value(arrear_letter(arrear_kind_of(a.arreartype)))});
  QString months;
  for (int row = 0; row < r.rows(); ++row)
    months += SQL_DATE(ctx, r.value(row, 0), false, false) + u'\n';
  return months;
}

// Unlike paid_before, this also matches the month of payment. Should several records fit, the one
// with the lowest rowpos is taken.
std::optional<ArrearRecord> recorded(db::Connection& conn, const ArrearRecord& a)
{
  const QList<ArrearRecord> found = arrear_record_map().select(
    conn,
    QStringLiteral("company = $1 AND upper(ecode) = $2 AND mth = $3 AND arreartype = $4 AND wef = $5 AND wet = $6 "
                   "ORDER BY rowpos LIMIT 1"),
    {Value(a.company), Value(a.ecode.toUpper()), Value(a.mth), Value(a.arreartype), Value(a.wef), Value(a.wet)});
  if (found.isEmpty())
    return std::nullopt;
  return found.first();
}

bool refuse_paid(AppContext& ctx, const QString& months)
{
  if (months.isEmpty())
    return false;
  SHOW_MESSAGE(ctx, 1, QStringLiteral("Arrear for this period Already Paid in the Month of ") + months
                         + QStringLiteral("Arrear not Allowed"));
  return true;
}

// The transfer's rows and records, or nothing when it is refused.
std::optional<QList<Planned>> plan_transfer(AppContext& ctx, const QList<RowValues>& rows)
{
  QList<Planned> plan;
  for (const RowValues& row : rows) {
    Planned p{static_cast<int>(row.value(QStringLiteral("rowpos")).toInt()), record_of(row)};
    if (refuse_paid(ctx, paid_before(ctx, p.record)))
      return std::nullopt;
    // Reached only when no salary row has this kind and period, so the question concerns a record
    // standing without its row. It is asked for each such row, and any answer but 6 drops the
    // whole plan.
    if (const std::optional<ArrearRecord> existing = recorded(ctx.CS_BRIMVALETTA, p.record)) {
      if (SHOW_MESSAGE(ctx, 1, QStringLiteral("You want to recalculate Arrear"), QStringLiteral("4")) != 6)
        return std::nullopt;
      // Keeping the recorded rowpos makes the write update that record instead of adding a second
      // one.
      p.record.rowpos = existing->rowpos;
    }
    plan << p;
  }
  return plan;
}

// Takes the employee's transfer lock unless another workstation holds it: false then, with the
// caller's transaction as it was.
bool took_transfer_lock(db::Connection& conn, int company, const QString& ecode)
{
  try {
    // In PostgreSQL a failed statement spoils the whole transaction. The savepoint confines the
    // failure to the lock attempt, so the caller can go on; errors other than a lock in the way
    // are passed on.
    db::exec_batch_in_savepoint(
      conn, {db::LockSet().add(db::arrear_transfer_lock(company, ecode)).statement_without_waiting()});
    return true;
  } catch (const db::Error& e) {
    if (db::signals_in_the_way(e))
      return false;
    throw;
  }
}

// Writes the planned rows of the work table, the caller holding the layout lock.
int write_transfer(AppContext& ctx, ArrearWorkTable& work, const QList<Planned>& plan)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const AuditStamp stamp = audit_stamp(ctx);
  // These replace the copied values. A leave arrear's work row is set up with the month's other
  // days as lop: for 3 days of a 31-day month it has lop 28 and wrk 3, and the transferred row
  // gets lop 0.
  QMap<QString, Value> values{{QStringLiteral("lop"), Value(0)},     {QStringLiteral("calculated"), Value(1)},
                              {QStringLiteral("spaid"), Value()},    {QStringLiteral("spaidac"), Value()}};
  for (int i = 0; i < audit_columns().size(); ++i)
    values.insert(audit_columns()[i], audit_values(stamp)[i]);
  const QStringList columns = db::catalog::column_names(conn, kSalaryTable);
  for (auto it = values.begin(); it != values.end();)
    it = columns.contains(it.key()) ? std::next(it) : values.erase(it);

  db::Transaction tx(conn);
  // The plan must not be empty and must concern a single employee, since the lock is taken for the
  // first row's code alone.
  const QString ecode = plan.first().record.ecode;
  if (!took_transfer_lock(conn, ctx.mCOMPANY_NUMBER, ecode)) {
    SHOW_MESSAGE(ctx, 1,
                 another_workstation_message(QStringLiteral("the arrears of %1 (transferring them)").arg(ecode)));
    return 0;
  }
  // Checked again under the lock, as another workstation may have transferred the same arrear
  // since the plan was made. The check covers all rows before the first is written; otherwise rows
  // written by this transaction would be found as well.
  for (const Planned& p : plan)
    if (refuse_paid(ctx, paid_before(ctx, p.record)))
      return 0;
  for (Planned p : plan) {
    copy_salary_row(conn, work.name(), kSalaryTable, p.work_rowpos, values);
    if (p.record.rowpos > 0)
      arrear_record_map().update(conn, p.record, audit_columns(), audit_values(stamp));
    else
      arrear_record_map().insert(conn, p.record, audit_columns(), audit_values(stamp));
  }
  tx.commit();
  // Emptied only after the commit, so a refusal above leaves the computed rows in place for
  // another try.
  work.clear();
  return static_cast<int>(plan.size());
}

// The transfer does not wait for another workstation: one transferring the employee's arrears, or
// changing the layout, makes it say so and change nothing.
bool took_layout_lock(AppContext& ctx, std::optional<SalaryLayoutLock>& layout)
{
  // The lock is built in the caller's optional so that it outlives this function and covers the
  // writing. The optional is filled even when the lock was not obtained, hence the test of held().
  layout.emplace(ctx.CS_BRIMVALETTA, SalaryLayoutLock::WithoutWaiting{});
  if (layout->held())
    return true;
  SHOW_MESSAGE(ctx, 1, kLayoutBeingChanged);
  return false;
}

} // namespace

int transfer_arrear(AppContext& ctx, ArrearWorkTable& work)
{
  const QList<RowValues> rows = work.rows();
  if (rows.isEmpty())
    return 0;
  // Planning comes before the layout lock, so the lock is not held while the user is being asked.
  const std::optional<QList<Planned>> plan = plan_transfer(ctx, rows);
  std::optional<SalaryLayoutLock> layout;
  if (!plan || !took_layout_lock(ctx, layout))
    return 0;
  return write_transfer(ctx, work, *plan);
}

std::optional<QList<ArrearTransferRow>> plan_arrear_transfer(AppContext& ctx, const QString& rows_json)
{
  // Reads the rows straight from the JSON without making a table. No rows gives nothing, just as a
  // refusal does.
  const QList<RowValues> rows = arrear_rows_of(ctx.CS_BRIMVALETTA, rows_json);
  if (rows.isEmpty())
    return std::nullopt;
  return plan_transfer(ctx, rows);
}

int transfer_arrear_rows(AppContext& ctx, const QString& rows_json, const QList<ArrearTransferRow>& plan)
{
  std::optional<SalaryLayoutLock> layout;
  if (plan.isEmpty() || !took_layout_lock(ctx, layout))
    return 0;
  // Made after the layout lock, because the work table copies the salary table's layout and must
  // still match it when its rows are transferred. Loading keeps each row's rowpos from the JSON,
  // which is how the plan's work_rowpos still finds its row here.
  ArrearWorkTable work(ctx);
  work.recreate();
  work.load(rows_json);
  return write_transfer(ctx, work, plan);
}

bool delete_arrear(AppContext& ctx, const ArrearRecord& a)
{
  return arrear_may_be_deleted(ctx, a) && remove_arrear(ctx, a);
}

bool arrear_may_be_deleted(AppContext& ctx, const ArrearRecord& a)
{
  // The paid mark is looked up for the month of payment, not for the months the arrear covers: an
  // arrear for January payable in March depends on March. With no salary row there, only the
  // question remains.
  const std::optional<SalaryRow> regular = load_salary_row(ctx.CS_BRIMVALETTA, a.company, a.ecode, a.mth);
  if (regular && regular->is_paid()) {
    SHOW_MESSAGE(ctx, 1, QStringLiteral("Arrear Already Paid. Can not Delete."));
    return false;
  }
  // Yes and No, No the default, warning icon.
  return SHOW_MESSAGE(ctx, 1, QStringLiteral("Delete Unpaid Arrear ?"), QStringLiteral("308")) == 6;
}

bool remove_arrear(AppContext& ctx, const ArrearRecord& a)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QString letter = arrear_letter(arrear_kind_of(a.arreartype));
  auto date = [&](const QDate& d) { return SQL_DATE(ctx, Value(d)); };
  // This text is for the work log; the deletion itself runs with parameters further down. The
  // company fills %1, and the five strings of the second arg fill %2 to %6 in order.
  const QString rows_statement =
    QStringLiteral("DELETE FROM EMPLOYEE_SALARY WHERE COMPANY='%1' AND ECODE=%2 AND SALARYTYPE='%3' AND MTH=%4 AND "
                   "SALFRM=%5 AND SALTO=%6")
      .arg(a.company)
      .arg(db::quote_literal(a.ecode), letter, date(a.mth), date(a.wef), date(a.wet));
  // Log entries and deletions share the transaction, so the log does not keep a deletion that
  // failed. A failure leaves by exception; the function returns nothing but true.
  db::Transaction tx(conn);
  for (const QString& action : {rows_statement, QStringLiteral("DELETE FROM EMPLOYEE_ARREAR WHERE ROWPOS=%1").arg(a.rowpos)})
    log_action(ctx, {kWindow, a.ecode, QStringLiteral("DEL CLK"), 0, ctx.clock->today(), action});
  conn.exec(QStringLiteral("DELETE FROM employee_salary WHERE company = $1 AND upper(ecode) = $2 AND salarytype = $3 "
                           "AND mth = $4 AND salfrm = $5 AND salto = $6"),
            {Value(a.company), Value(a.ecode.toUpper()), Value(letter), Value(a.mth), Value(a.wef), Value(a.wet)});
  conn.exec(QStringLiteral("DELETE FROM employee_arrear WHERE rowpos = $1"), {Value(a.rowpos)});
  tx.commit();
  return true;
}
