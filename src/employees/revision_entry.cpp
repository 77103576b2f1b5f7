/*
 * Works out the proposed start date, totals, refusals and notes shown while a salary revision is
 * entered, and reads which monthly salary rows the revision touches. The date, total and text
 * functions work on their arguments alone; the month queries take the connection and change
 * nothing in the database. Two of the queries form a pair around a save or delete:
 * computed_months() is taken before the change, and its result is handed to months_marked()
 * afterwards. The month lists then feed the two notes.
 */
#include "employees/revision_entry.h"

#include "common/dates.h"
#include "employees/unpaid_salary.h"

#include <QLocale>

#include <algorithm>

namespace {

// The rows whose month begins within $3 to $4, and the unpaid ones among them.
const QString kWithin = kRowsOfEmployee + QStringLiteral(" AND mth >= $3::date AND mth <= $4::date");

// The order is that of the placeholders: $1 and $2 belong to kRowsOfEmployee, $3 and $4 to the
// dates kWithin adds.
QList<Value> params(int company, const QString& code, const QDate& from, const QDate& to)
{
  return {Value(company), Value(code.trimmed().toUpper()), Value(from), Value(to)};
}

} // namespace

QDate proposed_effective_date(const std::optional<QDate>& current_wet, const QDate& work_date, const QDate& today,
                              const std::optional<QDate>& joined)
{
  QDate proposed;
  if (!current_wet)
    proposed = MONTH_FIRST_DATE(work_date);
  else
    proposed = *current_wet > today ? today : current_wet->addDays(1);
  return joined && joined->isValid() ? std::max(proposed, *joined) : proposed;
}

QString no_fixed_heads_message(const QDate& work_date)
{
  const QDate first = MONTH_FIRST_DATE(work_date);
  return QStringLiteral("No fixed salary head is in force for the whole of %1, so no amount can be entered.\r"
                        "In Payroll Salary Structure, give the salary heads a \"With Effect From\" on or before %2.")
    .arg(QLocale::c().toString(first, QStringLiteral("MMMM yyyy")), first.toString(QStringLiteral("dd/MM/yyyy")));
}

bool all_amounts_zero(const QList<double>& amounts)
{
  // An empty list also gives true.
  return std::all_of(amounts.cbegin(), amounts.cend(), [](double a) { return a == 0; });
}

QString revision_row_lock(int row, bool deleting)
{
  if (row == 0)
    return {};
  return deleting ? QStringLiteral("Can not Delete History Record") : QStringLiteral("Can not Edit History Record");
}

CtcTotals ctc_totals(const QList<HeadAmount>& amounts)
{
  // A head of any other type letter is left out of every total. Amounts A 1000, B 400 and D 120
  // give a salary() of 1520.
  CtcTotals t;
  for (const HeadAmount& a : amounts) {
    if (a.type == QLatin1String("A"))
      t.basic += a.amount;
    else if (a.type == QLatin1String("B"))
      t.allowances += a.amount;
    else if (a.type == QLatin1String("C"))
      t.reimbursement += a.amount;
    else if (a.type == QLatin1String("D"))
      t.contribution += a.amount;
    else if (a.type == QLatin1String("E"))
      t.perk += a.amount;
  }
  return t;
}

RevisedMonths revised_months(db::Connection& conn, int company, const QString& code, const QDate& from,
                             const QDate& to)
{
  // DISTINCT folds several rows of one month into one, but a month holding both a paid and an
  // unpaid row comes back twice and lands in both lists. The bounds test mth itself: a revision
  // from 15 April does not reach a row dated 1 April.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT DISTINCT mth, ") + kUnpaidSalary + QStringLiteral(" AS unpaid FROM employee_salary WHERE ")
      + kWithin + QStringLiteral(" ORDER BY mth, unpaid"),
    params(company, code, from, to));
  RevisedMonths months;
  for (int row = 0; row < r.rows(); ++row)
    (r.value(row, 1).toBool() ? months.unpaid : months.paid) << r.value(row, 0).toDate();
  return months;
}

namespace {

// The first column of the result, the months of salary rows.
QList<QDate> month_column(const db::Result& r)
{
  QList<QDate> months;
  for (int row = 0; row < r.rows(); ++row)
    months << r.value(row, 0).toDate();
  return months;
}

QString month_lines(const QList<QDate>& months)
{
  // Each month ends with its own break, so the sentence the notes append starts on a new line.
  QString text;
  for (const QDate& m : months)
    text += m.toString(QStringLiteral("MMM-yyyy")) + u'\r';
  return text;
}

} // namespace

QString paid_months_note(const QList<QDate>& months)
{
  return QStringLiteral("Salary already paid for \r") + month_lines(months)
         + QStringLiteral("The difference for these months is paid through Arrear Payable");
}

QString marked_months_note(const QList<QDate>& months)
{
  return QStringLiteral("Salary already processed for \r") + month_lines(months)
         + QStringLiteral("Marked for Recalculation: the Salary Slip run computes these months again");
}

QList<QDate> computed_months(db::Connection& conn, int company, const QString& code)
{
  // A Null salarytype counts as regular, and a Null calculated as not computed.
  const db::Result r = conn.exec(QStringLiteral("SELECT mth FROM employee_salary WHERE ") + kUnpaidSalaryOfEmployee
                                   + QStringLiteral(
                                     " AND COALESCE(salarytype, 'A') = 'A' AND COALESCE(calculated, 0) <> 0 "
                                     "ORDER BY mth"),
                                 {Value(company), Value(code.trimmed().toUpper())});
  return month_column(r);
}

QList<QDate> months_marked(db::Connection& conn, int company, const QString& code, const QList<QDate>& months)
{
  if (months.isEmpty())
    return {};
  QStringList days;
  for (const QDate& m : months)
    days << m.toString(Qt::ISODate);
  // Paid or unpaid is not tested again here: `months` already came from unpaid computed rows, so
  // one now at calculated 0 has lost its computed state since. If April and May were passed and
  // only May is now 0, May is returned.
  const db::Result r = conn.exec(QStringLiteral("SELECT mth FROM employee_salary WHERE ") + kRowsOfEmployee
                                   + QStringLiteral(" AND COALESCE(salarytype, 'A') = 'A' AND COALESCE(calculated, 0) = 0 "
                                                    "AND mth = ANY($3::date[]) ORDER BY mth"),
                                 {Value(company), Value(code.trimmed().toUpper()), Value(db::array_literal(days))});
  return month_column(r);
}
