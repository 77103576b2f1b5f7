/*
 * Keeps the opening rows of statutory leave in employee_leave_master and lists the types and
 * employees they are entered for. Showing an employee adds the openings that are missing, and
 * updating then rewrites the ones that exist. Both find a row through the same search and work
 * under the employee's pay lock in one transaction, so each sees the other's finished result.
 */
#include "attendance/entitlements.h"

#include "common/dates.h"
#include "employees/employee.h"
#include "db/advisory_locks.h"
#include "db/record_map.h"

namespace {

QDate month_end(const QDate& day)
{
  // Counted from the first of the month: for 14 February 2024 that is 1 February plus 28 days, the
  // 29th.
  const QDate first = MONTH_FIRST_DATE(day);
  return first.addDays(DAYS_IN_MONTH(first) - 1);
}

} // namespace

const db::RecordMap<EntitlementRow>& entitlement_map()
{
  static const db::RecordMap<EntitlementRow> map = db::RecordMap<EntitlementRow>(QStringLiteral("employee_leave_master"))
    .key("rowpos", &EntitlementRow::rowpos)
    .column("company", &EntitlementRow::company)
    .column("ecode", &EntitlementRow::ecode)
    .column("mth", &EntitlementRow::mth)
    .column("lcode", &EntitlementRow::lcode)
    .column("edays", &EntitlementRow::edays)
    .column("opval", &EntitlementRow::opening);
  return map;
}

namespace {

QList<EntitlementRow> rows_where(db::Connection& conn, const QString& where, const QList<Value>& params)
{
  // The text in `where` may go on after the condition with ORDER BY and LIMIT, as first_opening
  // does.
  return entitlement_map().select(conn, where, params);
}

std::optional<EntitlementRow> first_opening(db::Connection& conn, int company, const QString& ecode,
                                            const QString& lcode)
{
  // Codes are compared in upper case on both sides. The order by rowpos makes show_openings and
  // update_openings settle on the same row when a type has several openings.
  const QList<EntitlementRow> rows = rows_where(
    conn,
    QStringLiteral("company = $1 AND upper(ecode) = $2 AND upper(lcode) = $3 AND opval = 1 ORDER BY rowpos LIMIT 1"),
    {Value(company), Value(normal_code(ecode)), Value(lcode.trimmed().toUpper())});
  if (rows.isEmpty())
    return std::nullopt;
  return rows.first();
}

} // namespace

QList<LeaveDefinition> statutory_types(db::Connection& conn, int company, const QDate& work_date)
{
  // Both date limits are strict, so a type that starts or ends on the work date itself is left
  // out. A null statutory counts as 0.
  return read_leave_definitions(
    conn, QStringLiteral("COALESCE(statutory, 0) = 1 AND company = $1 AND wef < $2::date AND wet > $2::date ORDER BY rowpos"),
    {Value(company), Value(work_date)});
}

QList<QPair<QString, QString>> entitlement_employees(db::Connection& conn, int company, const QDate& work_date)
{
  const QDate first = MONTH_FIRST_DATE(work_date);
  // From 15 March, 30 days on is 14 April, giving 1 April; from 1 March it is 31 March, giving 1
  // March.
  const QDate joined_by = MONTH_FIRST_DATE(work_date.addDays(DAYS_IN_MONTH(work_date) - 1));
  // A null edol is read as a far-off date, so someone with no leaving date stays listed; someone
  // who left on 20 March is not listed for March. The null mname is replaced because joining a
  // null would make the whole name null.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT m.ecode, rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname) AS name "
                   "FROM employee_master m WHERE m.company = $1 AND m.edoj <= $2::date "
                   "AND COALESCE(m.edol, DATE '2078-12-31') >= $3::date AND m.ecode IN "
                   "(SELECT DISTINCT ecode FROM employee_change WHERE company = $1) ORDER BY name, m.ecode"),
    {Value(company), Value(joined_by), Value(month_end(first))});
  QList<QPair<QString, QString>> list;
  for (const NamedEmployee& n : named_employees_from(r))
    list << qMakePair(n.employee.ecode, n.name);
  return list;
}

QList<EntitlementRow> show_openings(db::Connection& conn, int company, const QString& ecode,
                                    const QList<LeaveDefinition>& types, QDate& month)
{
  // The employee's leave is what the months accrue to: the openings it lacks are read and written
  // under the lock the update takes, all in one transaction, so that a show kept out past the lock
  // wait writes none, and one that waited for another workstation's show finds its openings.
  db::Transaction tx(conn);
  db::lock_for_transaction(conn, db::employee_pay_lock(company, ecode));
  QList<EntitlementRow> shown;
  for (const LeaveDefinition& type : types) {
    // `month` changes as the loop runs, and a row added later takes the changed value: called with
    // May, a first type whose opening is dated 30 April makes a missing second one 30 April as
    // well. An opening without a valid date leaves `month` alone.
    if (std::optional<EntitlementRow> row = first_opening(conn, company, ecode, type.lcode)) {
      if (row->mth.isValid())
        month = row->mth;
      shown << *row;
      continue;
    }
    // The fields follow the order of EntitlementRow: rowpos 0 for a row not yet stored, 0 days,
    // and true for an opening.
    EntitlementRow added{0, company, normal_code(ecode), month_end(month), type.lcode, 0, true};
    entitlement_map().insert(conn, added);
    shown << added;
  }
  tx.commit();
  return shown;
}

void update_openings(db::Connection& conn, int company, const QString& ecode, const QList<LeaveDefinition>& types,
                     const QDate& month, const QMap<QString, double>& days)
{
  db::Transaction tx(conn);
  // The employee's months accrue to these balances, and their formulas may read them: an opening
  // waits for a month being worked out, or it for the opening.
  db::lock_for_transaction(conn, db::employee_pay_lock(company, ecode));
  for (const LeaveDefinition& type : types) {
    // The row is read again under the lock, so the update starts from what is stored now and not
    // from what was shown earlier.
    std::optional<EntitlementRow> row = first_opening(conn, company, ecode, type.lcode);
    if (!row)
      continue;
    row->mth = month_end(month);
    // A code missing from `days` keeps its stored days and only gets the new date. The lookup uses
    // the code exactly as the definition spells it, blanks and case included.
    row->edays = days.value(type.lcode, row->edays);
    row->opening = true;
    entitlement_map().update(conn, *row);
  }
  // The types are committed together, so the openings of one employee do not end up dated to
  // different months by a failure halfway.
  tx.commit();
}
