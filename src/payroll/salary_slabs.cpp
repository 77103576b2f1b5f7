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

QList<SlabMatch> find_slabs(db::Connection& conn, const SlabQuery& q)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT * FROM pay_slab_sp($1, $2, $3, $4, $5, $6, $7, $8) ORDER BY salary_from, rowpos"),
    {Value(q.company), Value(q.date.toString(QStringLiteral("yyyyMMdd"))), Value(q.salary_head), Value(q.salary),
     Value(q.formula), Value(q.age_more_than), Value(q.dependents_at_most),
     Value(q.married.isEmpty() ? QStringLiteral("X") : q.married)});
  QList<SlabMatch> matches;
  for (int row = 0; row < r.rows(); ++row) {
    using namespace fields;
    SlabMatch m;
    m.slab.rowpos = static_cast<int>(number_or(r, row, "rowpos", 0));
    m.slab.company = static_cast<int>(number_or(r, row, "company", 0));
    m.slab.salary_head = text(r, row, "salary_head");
    m.slab.wef = date(r, row, "wef").value_or(QDate());
    m.slab.wet = date(r, row, "wet").value_or(QDate());
    m.slab.salary_from = number_or(r, row, "salary_from", 0);
    m.slab.salary_to = number_or(r, row, "salary_to", 0);
    m.slab.nos = static_cast<int>(number_or(r, row, "nos", 0));
    m.slab.percentage = number_or(r, row, "percentage", 0);
    m.slab.addl_amt = number_or(r, row, "addl_amt", 0);
    m.slab.age = static_cast<int>(number_or(r, row, "age", 0));
    m.slab.married = flag(r, row, "married");
    m.return_value = number(r, row, "returnvalue");
    matches << m;
  }
  return matches;
}
