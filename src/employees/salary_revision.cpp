#include "employees/salary_revision.h"

#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "db/record_map.h"
#include "common/app_context.h"
#include "common/system_log.h"
#include "employees/employee.h"

#include <cmath>

// The fixed columns; every later column of the table is a salary head's.
const db::RecordMap<SalaryRevision>& revision_map()
{
  static const db::RecordMap<SalaryRevision> map = db::RecordMap<SalaryRevision>(QStringLiteral("employee_change"))
    .key("rowpos", &SalaryRevision::rowpos)
    .column("company", &SalaryRevision::company)
    .column("ecode", &SalaryRevision::ecode)
    .column("chgdate", &SalaryRevision::chgdate)
    .column("wet", &SalaryRevision::wet)
    .column("egrade", &SalaryRevision::egrade)
    .column("elevel", &SalaryRevision::elevel)
    .column("elocation", &SalaryRevision::elocation)
    .column("edepartment", &SalaryRevision::edepartment)
    .column("edesignation", &SalaryRevision::edesignation)
    .column("ecategory", &SalaryRevision::ecategory)
    .column("remarks", &SalaryRevision::remarks);
  return map;
}

namespace {

QList<SalaryRevision> select_revisions(db::Connection& conn, const QString& where, const QList<Value>& params)
{
  return revisions_from(conn.exec(QStringLiteral("SELECT * FROM employee_change WHERE ") + where, params),
                        revision_head_columns(conn));
}

// Why an entered amount cannot be stored, or empty.
QString amount_problem(const QStringList& heads, const QString& head, const std::optional<double>& amount)
{
  if (!heads.contains(head.toLower()))
    return QStringLiteral("%1 is not a salary head").arg(head);
  if (amount && !std::isfinite(*amount))
    return QStringLiteral("The amount of %1 is not a number").arg(head);
  return {};
}

} // namespace

QList<SalaryRevision> revisions_from(const db::Result& r, const QStringList& heads)
{
  QList<SalaryRevision> list = revision_map().read(r);
  QList<int> at;
  for (const QString& head : heads)
    at << r.column_index(head);
  for (int row = 0; row < list.size(); ++row)
    for (int i = 0; i < heads.size(); ++i)
      list[row].amounts.insert(heads[i], at[i] < 0 || r.is_null(row, at[i])
                                           ? std::nullopt
                                           : std::optional<double>(r.value(row, at[i]).toDouble()));
  return list;
}

double SalaryRevision::amount(const QString& head) const
{
  return amounts.value(head.toLower()).value_or(0);
}

QStringList revision_head_columns(db::Connection& conn)
{
  const QStringList fixed = revision_map().names() + audit_columns();
  QStringList heads;
  for (const QString& column : db::catalog::column_names(conn, QStringLiteral("employee_change")))
    if (!fixed.contains(column))
      heads << column;
  return heads;
}

QList<SalaryRevision> revisions_of(db::Connection& conn, int company, const QString& ecode)
{
  return select_revisions(conn, kRowsOfEmployee + QStringLiteral(" ORDER BY chgdate DESC, rowpos DESC"),
                          {Value(company), Value(normal_code(ecode))});
}

QString revision_list_sql()
{
  return QStringLiteral("SELECT chgdate AS \"W.E.F\", wet AS \"W.E.T\", egrade AS \"Grade\", elevel AS \"LEVEL\", "
                        "elocation AS \"Location\", edepartment AS \"Department\", edesignation AS \"Designation\", "
                        "ecategory AS \"Category\", remarks AS \"Remarks\", rowpos FROM employee_change WHERE ")
         + kRowsOfEmployee + QStringLiteral(" ORDER BY chgdate DESC, rowpos DESC");
}

std::optional<SalaryRevision> revision_in_force(db::Connection& conn, int company, const QString& ecode,
                                                const QDate& day)
{
  const QList<SalaryRevision> list = select_revisions(
    conn,
    kRowsOfEmployee
      + QStringLiteral(" AND chgdate <= $3::date AND wet >= $3::date ORDER BY chgdate DESC, rowpos DESC LIMIT 1"),
    {Value(company), Value(normal_code(ecode)), Value(day)});
  if (list.isEmpty())
    return std::nullopt;
  return list.first();
}

namespace {

// Why the revision cannot be saved over `previous` (the revision it follows, if any), or empty.
QString revision_problem(db::Connection& conn, const Employee& employee, const SalaryRevision& revision,
                         const std::optional<SalaryRevision>& previous)
{
  if (!revision.chgdate.isValid() || (employee.edoj && revision.chgdate < *employee.edoj))
    return QStringLiteral("Effective date can not be before the date of joining");
  if (revision.wet < revision.chgdate)
    return QStringLiteral("Valid Upto can not be before Effective From");
  if (previous && revision.chgdate <= previous->chgdate)
    return QStringLiteral("Effective From must be after %1, the Effective From of the revision before it")
      .arg(previous->chgdate.toString(QStringLiteral("dd-MMM-yyyy")));
  const QStringList heads = revision_head_columns(conn);
  for (auto it = revision.amounts.cbegin(); it != revision.amounts.cend(); ++it)
    if (QString p = amount_problem(heads, it.key(), it.value()); !p.isEmpty())
      return p;
  return {};
}

// The head columns written and their amounts (a head given without an amount was left empty in the
// window and counts 0), after the audit stamp. Head names are catalogue columns (checked before),
// so they go into the statement's text as they stand.
void written_columns(const SalaryRevision& revision, const AuditStamp& stamp, QStringList& columns,
                     QList<Value>& values)
{
  columns = audit_columns();
  values = audit_values(stamp);
  for (auto it = revision.amounts.cbegin(); it != revision.amounts.cend(); ++it) {
    columns << it.key().toLower();
    values << Value(it.value().value_or(0));
  }
}

void write_posting(db::Connection& conn, const SalaryRevision& revision, const QString& ecode)
{
  conn.exec(QStringLiteral("UPDATE employee_master SET elocation = $1, egrade = $2, elevel = $3, edepartment = $4, "
                           "edesignation = $5 WHERE company = $6 AND ecode = $7"),
            {Value(revision.elocation), Value(revision.egrade), Value(revision.elevel), Value(revision.edepartment),
             Value(revision.edesignation), Value(revision.company), Value(ecode)});
}

} // namespace

namespace {

// Adds a revision after the current one, or changes the current one, in one transaction.
Outcome save_revision(db::Connection& conn, const SalaryRevision& revision, const AuditStamp& stamp, bool adding)
{
  const std::optional<Employee> employee = load_employee(conn, revision.company, revision.ecode);
  if (!employee)
    return Outcome::refused(QStringLiteral("Employee %1 not found").arg(revision.ecode));
  db::Transaction tx(conn);
  // The employee's months read their revisions under this lock: a month being worked out is done
  // with the revisions as they were, and this save waits for it (or it for the save).
  db::lock_for_transaction(conn, db::employee_pay_lock(revision.company, employee->ecode));
  const QList<SalaryRevision> all = revisions_of(conn, revision.company, employee->ecode);
  if (!adding && (all.isEmpty() || all.first().rowpos != revision.rowpos))
    return Outcome::refused(QStringLiteral("Can not Edit History Record"));
  // The revision the saved one follows: the current one for a new revision, the one before it
  // for the current one.
  const int before = adding ? 0 : 1;
  const std::optional<SalaryRevision> previous =
    all.size() > before ? std::optional<SalaryRevision>(all[before]) : std::nullopt;
  if (const QString p = revision_problem(conn, *employee, revision, previous); !p.isEmpty())
    return Outcome::refused(p);

  SalaryRevision saved = revision;
  saved.ecode = employee->ecode;
  // The category is the employee's as it stands when the revision is saved.
  saved.ecategory = employee->ecategory;
  QStringList columns;
  QList<Value> values;
  written_columns(revision, stamp, columns, values);
  if (adding) {
    if (previous)
      conn.exec(QStringLiteral("UPDATE employee_change SET wet = $1 WHERE rowpos = $2"),
                {Value(revision.chgdate.addDays(-1)), Value(previous->rowpos)});
    revision_map().insert(conn, saved, columns, values);
  } else {
    revision_map().update(conn, saved, columns, values);
  }
  write_posting(conn, revision, saved.ecode);
  tx.commit();
  return {};
}

} // namespace

Outcome add_revision(db::Connection& conn, const SalaryRevision& revision, const AuditStamp& stamp)
{
  return save_revision(conn, revision, stamp, true);
}

Outcome edit_revision(db::Connection& conn, const SalaryRevision& revision, const AuditStamp& stamp)
{
  return save_revision(conn, revision, stamp, false);
}

Outcome delete_revision(AppContext& ctx, const QString& ecode, int rowpos)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QString code = normal_code(ecode);
  // As a save: the employee's months read their revisions under this lock.
  db::Transaction tx(conn);
  db::lock_for_transaction(conn, db::employee_pay_lock(ctx.mCOMPANY_NUMBER, code));
  const QList<SalaryRevision> all = revisions_of(conn, ctx.mCOMPANY_NUMBER, code);
  if (all.isEmpty() || all.first().rowpos != rowpos)
    return Outcome::refused(QStringLiteral("Can not Delete History Record"));
  log_action(ctx, {QStringLiteral("FRM_EMPLOYEE_CHANGE"), code, QStringLiteral("DEL CLK"), 0, ctx.clock->today(),
                   QStringLiteral("SELECT * FROM EMPLOYEE_CHANGE WHERE COMPANY='%1' AND ECODE='%2' ORDER BY CHGDATE desc "
                                "{ROWPOS=%3}")
                   .arg(ctx.mCOMPANY_NUMBER)
                   .arg(code)
                   .arg(rowpos)});
  conn.exec(QStringLiteral("DELETE FROM employee_change WHERE rowpos = $1 AND company = $2"),
            {Value(rowpos), Value(ctx.mCOMPANY_NUMBER)});
  tx.commit();
  return {};
}
