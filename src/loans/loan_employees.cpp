/*
 * Supplies the loan screens with employee lists, lookups in those lists, and the salary and
 * outstanding figures shown beside a loan. One query builds every kind of list, varying only the
 * form of the name and an extra condition on the employee's loans. In all but one kind the name
 * carries the employee code in braces, and the brace helpers take such a text apart again. The
 * salary and outstanding figures are read apart from the lists and turned into label texts here.
 */
#include "loans/loan_employees.h"

#include "db/catalog.h"
#include "employees/employee.h"

#include <QStringList>

namespace {

// A null joined into a text makes the whole text null in SQL, so the middle name is replaced by an
// empty one when missing. Two blanks then remain between first and last name, and a lookup by name
// must match them.
const char* const kName = "rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname)";

QString list_condition(LoanEmployeeList list)
{
  // Each condition begins with AND because it is appended to a finished WHERE clause. The first
  // two kinds add nothing and differ only in how the name is written.
  switch (list) {
  case LoanEmployeeList::Everyone:
  case LoanEmployeeList::People:
    return {};
  case LoanEmployeeList::PendingRequests:
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM employee_loan l WHERE l.company = m.company "
                          "AND l.ecode = m.ecode AND COALESCE(trim(l.status), '') = '')");
  case LoanEmployeeList::Outstanding:
    // One approved loan with something left is enough to be listed, even if another loan is
    // overrecovered and the employee's sum comes to zero.
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM employee_loan l WHERE l.company = m.company "
                          "AND l.ecode = m.ecode AND upper(rtrim(l.status)) = 'APPROVED' "
                          "AND COALESCE(l.total_loan_amount, 0) - COALESCE(l.recovered_amount, 0) > 0)");
  }
  return {};
}

} // namespace

QList<LoanEmployee> read_loan_employees(db::Connection& conn, int company, const QDate& today, LoanEmployeeList list)
{
  // Employees must have joined by the first of this month and not leave before the first of the
  // next. On 15 March 2024 that means joined by 1 March and no leaving date before 1 April;
  // someone who joined on 10 March appears from April on.
  const QDate first(today.year(), today.month(), 1);
  const QString name = list == LoanEmployeeList::Everyone
                         ? QString::fromLatin1(kName)
                         : QStringLiteral("%1 || ' {' || m.ecode || '}'").arg(QString::fromLatin1(kName));
  const db::Result r = conn.exec(
    QStringLiteral("SELECT m.ecode, %1 AS name, m.edesignation, m.ecategory, m.edepartment, m.elocation, m.currency "
                   "FROM employee_master m WHERE m.company = $1 AND m.edoj <= $2 "
                   "AND COALESCE(m.edol, '20781231') >= $3%2 ORDER BY name, m.ecode")
      .arg(name, list_condition(list)),
    {Value(company), Value(first), Value(first.addMonths(1))});
  QList<LoanEmployee> employees;
  for (const NamedEmployee& n : named_employees_from(r)) {
    const Employee& e = n.employee;
    employees << LoanEmployee{e.ecode, n.name, e.edesignation, e.ecategory, e.edepartment, e.elocation, e.currency};
  }
  return employees;
}

// The result points into the caller's list, so that list must outlive it and stay unchanged. Where
// two employees share a plain name, the first in the list is returned.
const LoanEmployee* employee_named(const QList<LoanEmployee>& list, const QString& name)
{
  for (const LoanEmployee& e : list)
    if (e.name == name)
      return &e;
  return nullptr;
}

const LoanEmployee* employee_coded(const QList<LoanEmployee>& list, const QString& code)
{
  for (const LoanEmployee& e : list)
    if (e.ecode == code)
      return &e;
  return nullptr;
}

QString braced_code(const QString& entry)
{
  const qsizetype brace = entry.indexOf(u'{');
  if (brace < 0)
    return {};
  // The last character is taken to be the closing brace and dropped: in "Clerk {E12}" the brace is
  // at 6 and the size is 11, so 3 characters from position 7 give "E12".
  return entry.mid(brace + 1, entry.size() - brace - 2);
}

QString braced_name(const QString& entry)
{
  // The blank before the brace is part of the search, so the name comes back without it; a text
  // with no code is returned whole.
  const qsizetype brace = entry.indexOf(QStringLiteral(" {"));
  return brace < 0 ? entry : entry.left(brace);
}

QString no_match_message(const QString& column, const QString& value)
{
  return QStringLiteral("No matching data found for %1='%2'").arg(column, value);
}

std::optional<double> basic_salary(db::Connection& conn, int company, const QString& ecode, const QDate& today)
{
  // A head with several validity rows is one column: only its row in force counts, once.
  const db::Result heads = conn.exec(
    QStringLiteral("SELECT DISTINCT lower(description) FROM pay_salary_structure WHERE company = $1 AND tp = 'A' "
                   "AND COALESCE(wef, '19000101') <= $2 AND COALESCE(wet, '20781231') >= $2"),
    {Value(company), Value(today)});
  const QStringList columns = db::catalog::column_names(conn, QStringLiteral("employee_change"));
  QStringList terms;
  for (int row = 0; row < heads.rows(); ++row) {
    const QString head = heads.text(row, 0);
    // A salary head is used as a column name, which cannot be bound as a value, so it enters the
    // SQL only if it is a safe identifier and the table really has that column. Other heads are
    // skipped.
    if (db::is_safe_identifier(head) && columns.contains(head, Qt::CaseInsensitive))
      terms << QStringLiteral("COALESCE(%1, 0)").arg(head);
  }
  // With no usable head the sum would have no operand and the SQL would be invalid. An empty
  // result means unknown, which the label shows differently from a salary of zero.
  if (terms.isEmpty())
    return std::nullopt;
  // Rows are summed per change date and only the latest date still in force is kept: with changes
  // on 1 January and 1 April both valid on 1 May, only the April rows count.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT sum(%1) FROM employee_change WHERE company = $1 AND ecode = $2 AND chgdate <= $3 "
                   "AND wet >= $3 GROUP BY chgdate ORDER BY chgdate DESC LIMIT 1")
      .arg(terms.join(u'+')),
    {Value(company), Value(ecode), Value(today)});
  if (r.rows() == 0)
    return std::nullopt;
  return r.value(0, 0).toDouble();
}

QString basic_salary_label(const std::optional<double>& basic)
{
  return basic ? QStringLiteral("Basic Salary : ") + amount_text(*basic) : QStringLiteral("Basic Salary (Unknown)");
}

double loan_outstanding(db::Connection& conn, int company, const QString& ecode, const QString& field)
{
  QList<Value> params{Value(company), Value(ecode)};
  QString only;
  // An empty field covers all the employee's approved loans. The third value is bound only
  // together with its placeholder, because the number of values must match the statement.
  if (!field.isEmpty()) {
    only = QStringLiteral(" AND upper(rtrim(loan_field)) = upper(rtrim($3))");
    params << Value(field);
  }
  // This uses the recovered amount stored on each loan. Loans of 10000 with 4000 recovered and
  // 5000 with none recorded give 11000, and no loans give 0.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT COALESCE(sum(COALESCE(total_loan_amount, 0) - COALESCE(recovered_amount, 0)), 0) "
                   "FROM employee_loan WHERE company = $1 AND ecode = $2 AND upper(rtrim(status)) = 'APPROVED'")
      + only,
    params);
  return r.value(0, 0).toDouble();
}

OutstandingLabel outstanding_label(double outstanding)
{
  return {QStringLiteral("Oustanding Amount : ") + amount_text(outstanding), outstanding > 0};
}

QString amount_text(double value) { return number_text(value); }

// A missing amount becomes empty text, not a zero.
QString amount_text(const std::optional<double>& value) { return value ? amount_text(*value) : QString(); }
