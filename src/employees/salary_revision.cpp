#include "employees/salary_revision.h"

#include "db/catalog.h"
#include "employees/employee.h"
#include "employees/record_fields.h"

namespace {

const QStringList kFixedColumns = {
  QStringLiteral("rowpos"), QStringLiteral("company"), QStringLiteral("ecode"), QStringLiteral("chgdate"),
  QStringLiteral("wet"), QStringLiteral("egrade"), QStringLiteral("elevel"), QStringLiteral("elocation"),
  QStringLiteral("edepartment"), QStringLiteral("edesignation"), QStringLiteral("ecategory"),
  QStringLiteral("remarks"), QStringLiteral("edate"), QStringLiteral("esystem"), QStringLiteral("eversion"),
  QStringLiteral("euser"),
};

QList<SalaryRevision> revisions_from(db::Connection& conn, const QString& where, const QList<Value>& params)
{
  const QStringList heads = revision_head_columns(conn);
  return fields::read_records(conn, QStringLiteral("employee_change"), where, params,
                              [&](const db::Result& r, int row) { return revision_from_row(r, row, heads); });
}

} // namespace

SalaryRevision revision_from_row(const db::Result& r, int row, const QStringList& heads)
{
  using namespace fields;
  SalaryRevision v;
  v.rowpos = static_cast<int>(number_or(r, row, "rowpos", 0));
  v.company = static_cast<int>(number_or(r, row, "company", 0));
  v.ecode = text(r, row, "ecode");
  v.chgdate = date(r, row, "chgdate").value_or(QDate());
  v.wet = date(r, row, "wet").value_or(kOpenEndDate);
  v.egrade = text(r, row, "egrade");
  v.elevel = text(r, row, "elevel");
  v.elocation = text(r, row, "elocation");
  v.edepartment = text(r, row, "edepartment");
  v.edesignation = text(r, row, "edesignation");
  v.ecategory = text(r, row, "ecategory");
  v.remarks = text(r, row, "remarks");
  for (const QString& head : heads) {
    const int c = r.column_index(head);
    v.amounts.insert(head, r.is_null(row, c) ? std::nullopt : std::optional<double>(r.value(row, c).toDouble()));
  }
  return v;
}

double SalaryRevision::amount(const QString& head) const
{
  return amounts.value(head.toLower()).value_or(0);
}

QStringList revision_head_columns(db::Connection& conn)
{
  QStringList heads;
  for (const QString& column : db::catalog::column_names(conn, QStringLiteral("employee_change")))
    if (!kFixedColumns.contains(column))
      heads << column;
  return heads;
}

QList<SalaryRevision> revisions_of(db::Connection& conn, int company, const QString& ecode)
{
  return revisions_from(conn, QStringLiteral("company = $1 AND upper(ecode) = $2 ORDER BY chgdate DESC, rowpos DESC"),
                        {Value(company), Value(normal_code(ecode))});
}

std::optional<SalaryRevision> revision_in_force(db::Connection& conn, int company, const QString& ecode,
                                                const QDate& day)
{
  const QList<SalaryRevision> list = revisions_from(
    conn,
    QStringLiteral("company = $1 AND upper(ecode) = $2 AND chgdate <= $3::date AND wet >= $3::date "
                   "ORDER BY chgdate DESC, rowpos DESC LIMIT 1"),
    {Value(company), Value(normal_code(ecode)), Value(day)});
  if (list.isEmpty())
    return std::nullopt;
  return list.first();
}

Outcome add_revision(db::Connection& conn, const SalaryRevision& revision, const AuditStamp& stamp)
{
  const std::optional<Employee> employee = load_employee(conn, revision.company, revision.ecode);
  if (!employee)
    return Outcome::refused(QStringLiteral("Employee %1 not found").arg(revision.ecode));
  if (!revision.chgdate.isValid() || (employee->edoj && revision.chgdate < *employee->edoj))
    return Outcome::refused(QStringLiteral("Effective date can not be before the date of joining"));
  if (revision.wet < revision.chgdate)
    return Outcome::refused(QStringLiteral("Valid Upto can not be before Effective From"));
  const QStringList heads = revision_head_columns(conn);
  for (auto it = revision.amounts.cbegin(); it != revision.amounts.cend(); ++it)
    if (!heads.contains(it.key().toLower()))
      return Outcome::refused(QStringLiteral("%1 is not a salary head").arg(it.key()));

  const QString code = employee->ecode;
  db::Transaction tx(conn);
  const QList<SalaryRevision> current = revisions_of(conn, revision.company, code);
  if (!current.isEmpty())
    conn.exec(QStringLiteral("UPDATE employee_change SET wet = $1 WHERE rowpos = $2"),
              {Value(revision.chgdate.addDays(-1)), Value(current.first().rowpos)});

  QStringList columns = {
    QStringLiteral("company"), QStringLiteral("ecode"), QStringLiteral("chgdate"), QStringLiteral("wet"),
    QStringLiteral("elocation"), QStringLiteral("egrade"), QStringLiteral("elevel"), QStringLiteral("edepartment"),
    QStringLiteral("edesignation"), QStringLiteral("ecategory"), QStringLiteral("remarks"), QStringLiteral("edate"),
    QStringLiteral("euser"), QStringLiteral("esystem"), QStringLiteral("eversion"),
  };
  QList<Value> values = {
    Value(revision.company), Value(code), Value(revision.chgdate), Value(revision.wet), Value(revision.elocation),
    Value(revision.egrade), Value(revision.elevel), Value(revision.edepartment), Value(revision.edesignation),
    Value(revision.ecategory), Value(revision.remarks), Value(stamp.when), Value(stamp.user), Value(stamp.system),
    Value(stamp.version),
  };
  // Head names are catalogue columns (checked above), so they go into the text as they stand.
  for (auto it = revision.amounts.cbegin(); it != revision.amounts.cend(); ++it) {
    columns << it.key().toLower();
    values << fields::bind(it.value());
  }
  QStringList params;
  for (int i = 1; i <= values.size(); ++i)
    params << QStringLiteral("$%1").arg(i);
  conn.exec(QStringLiteral("INSERT INTO employee_change (%1) VALUES (%2)").arg(columns.join(u','), params.join(u',')),
            values);
  conn.exec(QStringLiteral("UPDATE employee_master SET elocation = $1, egrade = $2, elevel = $3, edepartment = $4, "
                           "edesignation = $5 WHERE company = $6 AND ecode = $7"),
            {Value(revision.elocation), Value(revision.egrade), Value(revision.elevel), Value(revision.edepartment),
             Value(revision.edesignation), Value(revision.company), Value(code)});
  tx.commit();
  return {};
}
