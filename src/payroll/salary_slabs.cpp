/*
 * Checks, stores, lists and looks up the salary bands of formula heads in pay_salary_slab.
 * Inserting and updating pass through the same entry rules first, and a returned text means that
 * nothing was written. Those rules may change the slab they are given, even when they go on to
 * refuse it. For a lookup the database routine picks the bands, and each returned row is paired
 * with the formula's value for it.
 */
#include "payroll/salary_slabs.h"

#include "db/record_map.h"

#include <cmath>

const db::RecordMap<SalarySlab>& slab_map()
{
  static const db::RecordMap<SalarySlab> map = db::RecordMap<SalarySlab>(QStringLiteral("pay_salary_slab"))
    .key("rowpos", &SalarySlab::rowpos)
    .column("company", &SalarySlab::company)
    .column("salary_head", &SalarySlab::salary_head)
    .column("wef", &SalarySlab::wef)
    .column("wet", &SalarySlab::wet)
    .column("salary_from", &SalarySlab::salary_from)
    .column("salary_to", &SalarySlab::salary_to)
    .column("nos", &SalarySlab::nos)
    .column("percentage", &SalarySlab::percentage)
    .column("addl_amt", &SalarySlab::addl_amt)
    .column("age", &SalarySlab::age)
    .column("married", &SalarySlab::married);
  return map;
}

// The first broken rule ends the check, so the order of the rules decides which message the user
// sees.
QString slab_problem(SalarySlab& slab)
{
  if (slab.salary_from < 0 || slab.salary_to < 0 || slab.nos < 0 || slab.percentage < 0)
    return QStringLiteral("Value can not be Negative");
  // Must come before the two bounds are compared: a slab from 50000 with To 0 becomes 50000 to
  // 9999999 and passes, while the bare 0 would be refused as less than From.
  if (slab.salary_to == 0)
    slab.salary_to = kNoUpperBound;
  if (slab.salary_to < slab.salary_from)
    return QStringLiteral("To Salary Can not be less than From Salary");
  if (slab.nos > 100)
    return QStringLiteral("Age Value should be Between 0 and 100");
  if (slab.percentage > 100)
    return QStringLiteral("Percentage Value should be Between 0 and 100");
  if (std::abs(slab.addl_amt) > slab.salary_to)
    return QStringLiteral("Amount should be Between From Salary and To Salary");
  if (!slab.wef.isValid() || !slab.wet.isValid() || slab.wet < slab.wef)
    return QStringLiteral("Valid Upto can not be before Effective From");
  if (slab.salary_head.trimmed().isEmpty())
    return QStringLiteral("Salary Component not Selected");
  return {};
}

QString insert_slab(db::Connection& conn, SalarySlab& slab)
{
  if (QString p = slab_problem(slab); !p.isEmpty())
    return p;
  slab_map().insert(conn, slab);
  return {};
}

QString update_slab(db::Connection& conn, SalarySlab& slab)
{
  if (QString p = slab_problem(slab); !p.isEmpty())
    return p;
  slab_map().update(conn, slab);
  return {};
}

void delete_slab(db::Connection& conn, int rowpos)
{
  conn.exec(QStringLiteral("DELETE FROM pay_salary_slab WHERE rowpos = $1"), {Value(rowpos)});
}

Recordset slab_list(db::Connection& conn, int company, const QString& salary_head, const QDate& from, const QDate& to)
{
  return Recordset::open(
    conn,
    QStringLiteral("SELECT wef AS \"Effective From\", wet AS \"Valid Upto\", salary_from AS \"Salary From\", "
                   "salary_to AS \"Salary To\", nos AS \"Age\", percentage AS \"Percentage\", "
                   "addl_amt AS \"Additional Amount\", rowpos, company, salary_head FROM pay_salary_slab "
                   "WHERE company = $1 AND salary_head = $2 AND wef >= $3::date AND wet <= $4::date "
                   "ORDER BY wef DESC, nos, salary_from, percentage, rowpos"),
    ado::LockReadOnly, {Value(company), Value(salary_head), Value(from), Value(to)});
}

QList<QPair<QString, QString>> formula_heads(db::Connection& conn, int company)
{
  // A Null or empty col_name falls back to the description, and a head whose variable flag is Null
  // counts as not formula based.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT DISTINCT COALESCE(NULLIF(col_name, ''), description), description FROM pay_salary_structure "
                   "WHERE company = $1 AND COALESCE(variable, 0) = 1 ORDER BY 1, 2"),
    {Value(company)});
  QList<QPair<QString, QString>> heads;
  for (int row = 0; row < r.rows(); ++row)
    heads << qMakePair(r.text(row, 0), r.text(row, 1));
  return heads;
}

QList<SlabMatch> find_slabs(db::Connection& conn, const SlabQuery& q)
{
  // The date goes to the routine as text, 5 April 2024 as 20240405. An empty married filter goes
  // as X, which is neither Y nor N and so asks for either.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT * FROM pay_slab_sp($1, $2, $3, $4, $5, $6, $7, $8) ORDER BY salary_from, rowpos"),
    {Value(q.company), Value(q.date.toString(QStringLiteral("yyyyMMdd"))), Value(q.salary_head), Value(q.salary),
     Value(q.formula), Value(q.age_more_than), Value(q.dependents_at_most),
     Value(q.married.isEmpty() ? QStringLiteral("X") : q.married)});
  // This read and the loop below walk the same result in the same row order, so slabs[row] and
  // that row's return value belong together.
  const QList<SalarySlab> slabs = slab_map().read(r);
  const int returned = r.column_index(QStringLiteral("returnvalue"));
  QList<SlabMatch> matches;
  // A result without the returnvalue column, or a Null in it, gives no value, which keeps it apart
  // from a formula that works out to 0.
  for (int row = 0; row < r.rows(); ++row)
    matches << SlabMatch{slabs[row], returned < 0 || r.is_null(row, returned)
                                       ? std::nullopt
                                       : std::optional<double>(r.value(row, returned).toDouble())};
  return matches;
}
