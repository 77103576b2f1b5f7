#include "employees/revision_entry.h"

#include "common/dates.h"
#include "employees/unpaid_salary.h"

namespace {

// The unpaid rows whose month begins within $3 to $4.
const QString kUnpaidWithin = kUnpaidSalaryOfEmployee + QStringLiteral(" AND mth >= $3::date AND mth <= $4::date");

QList<Value> params(int company, const QString& code, const QDate& from, const QDate& to)
{
  return {Value(company), Value(code.trimmed().toUpper()), Value(from), Value(to)};
}

} // namespace

QDate proposed_effective_date(const std::optional<QDate>& current_wet, const QDate& work_date, const QDate& today)
{
  if (!current_wet)
    return MONTH_FIRST_DATE(work_date);
  return *current_wet > today ? today : current_wet->addDays(1);
}

CtcTotals ctc_totals(const QList<HeadAmount>& amounts)
{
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

QList<QDate> months_to_recalculate(db::Connection& conn, int company, const QString& code, const QDate& from,
                                   const QDate& to)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT mth FROM employee_salary WHERE ") + kUnpaidWithin + QStringLiteral(" ORDER BY mth"),
    params(company, code, from, to));
  QList<QDate> months;
  for (int row = 0; row < r.rows(); ++row)
    months << r.value(row, 0).toDate();
  return months;
}

QString recalculation_question(const QList<QDate>& months)
{
  QString text = QStringLiteral("Salary already processed for \r");
  for (const QDate& m : months)
    text += m.toString(QStringLiteral("MMM-yyyy")) + u'\r';
  return text + QStringLiteral("Please take corrective measures\r\rMark all for Recalculation ?");
}

int mark_for_recalculation(db::Connection& conn, int company, const QString& code, const QDate& from, const QDate& to)
{
  const db::Result r = conn.exec(QStringLiteral("UPDATE employee_salary SET calculated = 0 WHERE ") + kUnpaidWithin,
                                 params(company, code, from, to));
  return static_cast<int>(r.affected_rows());
}
