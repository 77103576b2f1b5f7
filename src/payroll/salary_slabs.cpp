#include "payroll/salary_slabs.h"

#include "employees/record_fields.h"

#include <cmath>

QString slab_problem(SalarySlab& slab)
{
  if (slab.salary_from < 0 || slab.salary_to < 0 || slab.nos < 0 || slab.percentage < 0)
    return QStringLiteral("Value can not be Negative");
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
  const db::Result r = conn.exec(
    QStringLiteral("INSERT INTO pay_salary_slab (company, salary_head, wef, wet, salary_from, salary_to, nos, "
                   "percentage, addl_amt, age, married) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11) RETURNING rowpos"),
    {Value(slab.company), Value(slab.salary_head), Value(slab.wef), Value(slab.wet), Value(slab.salary_from),
     Value(slab.salary_to), Value(slab.nos), Value(slab.percentage), Value(slab.addl_amt), Value(slab.age),
     Value(slab.married ? 1 : 0)});
  slab.rowpos = static_cast<int>(r.value(0, 0).toInt());
  return {};
}

namespace {

SalarySlab slab_of(const db::Result& r, int row)
{
  using namespace fields;
  SalarySlab s;
  s.rowpos = static_cast<int>(number_or(r, row, "rowpos", 0));
  s.company = static_cast<int>(number_or(r, row, "company", 0));
  s.salary_head = text(r, row, "salary_head");
  s.wef = date(r, row, "wef").value_or(QDate());
  s.wet = date(r, row, "wet").value_or(QDate());
  s.salary_from = number_or(r, row, "salary_from", 0);
  s.salary_to = number_or(r, row, "salary_to", 0);
  s.nos = static_cast<int>(number_or(r, row, "nos", 0));
  s.percentage = number_or(r, row, "percentage", 0);
  s.addl_amt = number_or(r, row, "addl_amt", 0);
  s.age = static_cast<int>(number_or(r, row, "age", 0));
  s.married = flag(r, row, "married");
  return s;
}

} // namespace

QString update_slab(db::Connection& conn, SalarySlab& slab)
{
  if (QString p = slab_problem(slab); !p.isEmpty())
    return p;
  conn.exec(QStringLiteral("UPDATE pay_salary_slab SET wef = $1, wet = $2, salary_from = $3, salary_to = $4, nos = $5, "
                           "percentage = $6, addl_amt = $7 WHERE rowpos = $8"),
            {Value(slab.wef), Value(slab.wet), Value(slab.salary_from), Value(slab.salary_to), Value(slab.nos),
             Value(slab.percentage), Value(slab.addl_amt), Value(slab.rowpos)});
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
  const db::Result r = conn.exec(
    QStringLiteral("SELECT * FROM pay_slab_sp($1, $2, $3, $4, $5, $6, $7, $8) ORDER BY salary_from, rowpos"),
    {Value(q.company), Value(q.date.toString(QStringLiteral("yyyyMMdd"))), Value(q.salary_head), Value(q.salary),
     Value(q.formula), Value(q.age_more_than), Value(q.dependents_at_most),
     Value(q.married.isEmpty() ? QStringLiteral("X") : q.married)});
  QList<SlabMatch> matches;
  for (int row = 0; row < r.rows(); ++row) {
    SlabMatch m;
    m.slab = slab_of(r, row);
    m.return_value = fields::number(r, row, "returnvalue");
    matches << m;
  }
  return matches;
}
