#include "payroll/engine_loans.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/decimal_rounding.h"
#include "db/record_map.h"
#include "payroll/engine_month.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Amounts are whole cents; what is left below half a cent is nothing.
constexpr double kNothing = 0.005;

} // namespace

// What the query below works out beside the loan's own columns.
const db::RecordMap<LoanState>& repayment_map()
{
  static const db::RecordMap<LoanState> map = db::RecordMap<LoanState>(QStringLiteral("employee_loan"))
    .column("installment_amt", &LoanState::installment_amt)
    .column("paid_amt", &LoanState::paid_amt);
  return map;
}

namespace {

// Only the listed employees' rows when some are listed: the condition on `column` and its value.
QString only_employees(const QString& column, const QStringList& ecodes, QList<Value>& params)
{
  if (ecodes.isEmpty())
    return {};
  params << Value(db::array_literal(ecodes));
  return QStringLiteral(" AND %1 = ANY($%2::varchar[])").arg(column).arg(params.size());
}

// Each employee's deductions through the column, month by month: those before `upto`, and those
// of the months after `after`.
struct Deductions {
  QHash<QString, QList<MonthDeduction>> before;
  QHash<QString, QList<MonthDeduction>> later;
};
Deductions read_deductions(db::Connection& conn, int company, const QString& field, const QDate& upto,
                           const QDate& after, const QStringList& ecodes)
{
  QList<Value> params{Value(company), Value(upto), Value(after)};
  const QString only = only_employees(QStringLiteral("s.ecode"), ecodes, params);
  const db::Result r = conn.exec(
    QStringLiteral("SELECT s.ecode, s.mth, sum(s.%1) FROM employee_salary s WHERE s.company = $1 AND s.%1 <> 0 "
                   "AND (s.mth < $2 OR s.mth > $3)%2 GROUP BY s.ecode, s.mth ORDER BY s.ecode, s.mth")
      .arg(field.toLower(), only),
    params);
  Deductions d;
  for (int row = 0; row < r.rows(); ++row) {
    const MonthDeduction m{r.value(row, 1).toDate(), r.value(row, 2).toDouble()};
    (m.mth < upto ? d.before : d.later)[r.text(row, 0)] << m;
  }
  return d;
}

double owed(const LoanState& s)
{
  return s.loan.total_loan_amount.value_or(0) - s.paid_amt - s.recovered_amt;
}

// Gives each loan in turn, from what is `left`, what it still owes: at most its instalment when asked.
void give(const QList<LoanState*>& loans, double& left, bool up_to_instalment)
{
  for (LoanState* s : loans) {
    if (left < kNothing)
      return;
    double take = std::min(left, owed(*s));
    if (up_to_instalment && s->installment_amt)
      take = std::min(take, *s->installment_amt);
    if (take < kNothing)
      continue;
    s->recovered_amt += take;
    left -= take;
  }
}

} // namespace

QDate deduction_month(const QDate& upto)
{
  const QDate first = MONTH_FIRST_DATE(upto);
  return first == upto ? first : first.addMonths(1);
}

bool deducts_in(const EmployeeLoan& loan, const QDate& month)
{
  return !loan.start_date.isValid() || MONTH_FIRST_DATE(loan.start_date) <= month;
}

void share_deductions(QList<LoanState>& loans, const QList<MonthDeduction>& months)
{
  for (const MonthDeduction& m : months) {
    QList<LoanState*> deducting;
    for (LoanState& s : loans)
      if (deducts_in(s.loan, MONTH_FIRST_DATE(m.mth)))
        deducting << &s;
    if (deducting.isEmpty())
      continue; // a deduction for loans that are no longer approved (closed by a merge)
    double left = m.amount;
    give(deducting, left, true);
    give(deducting, left, false);
    if (left >= kNothing || left <= -kNothing)
      deducting.last()->recovered_amt += left;
  }
}

LoanInstalment loan_instalment(const QList<LoanState>& loans, const QString& field)
{
  LoanInstalment result;
  // Grants are not repaid.
  if (field.compare(QLatin1String("GRANT"), Qt::CaseInsensitive) == 0)
    return result;
  // The loans as every month's deductions leave them: the months before, this month's
  // instalments, then the months after.
  QList<LoanState> repaid = loans;
  QList<qsizetype> written;
  for (qsizetype i = 0; i < loans.size(); ++i) {
    const LoanState& loan = loans[i];
    const double balance = round_half_even(owed(loan), 2);
    if (balance <= 0)
      continue;
    if (!loan.installment_amt)
      throw std::invalid_argument(
        QStringLiteral("Loan %1 of %2 has no recovery months").arg(loan.loan.loan_number, loan.loan.ecode).toStdString());
    result.loans += QStringLiteral("(%1)").arg(loan.loan.loan_number);
    if (!loan.started) {
      // Nothing is deducted yet; the loan shows what it has been repaid so far.
      written << i;
      continue;
    }
    const double instalment = balance <= *loan.installment_amt ? balance : *loan.installment_amt;
    if (instalment <= 0)
      continue;
    repaid[i].recovered_amt += instalment;
    result.total += instalment;
    written << i;
  }
  if (!loans.isEmpty())
    share_deductions(repaid, loans.first().later);
  for (const qsizetype i : written)
    result.recovered_amount << qMakePair(loans[i].loan.rowpos,
                                         round_half_even(repaid[i].paid_amt + repaid[i].recovered_amt, 2));
  // The instalments are whole units and a last one the balance to the cent, so a total that holds
  // cents is recovered in full: rounded to a whole unit, its cents would be left owing for ever.
  result.total = round_half_even(result.total, 2);
  return result;
}

QHash<QString, QList<LoanState>> read_loan_rows(db::Connection& conn, int company, const QString& field,
                                                const QStringList& ecodes)
{
  // Through a plan the connection keeps: a month's run reads the loans of each batch alike and
  // changes no loan's row count.
  db::Statement s{{}, {Value(company), Value(field)}};
  const QString only = only_employees(QStringLiteral("l.ecode"), ecodes, s.values);
  s.text =
    QStringLiteral(
      "SELECT %2, round(COALESCE(l.loan_sanctioned, 0) * (1 + COALESCE(l.interest_pcnt, 0) / 100) "
      "/ NULLIF(COALESCE(l.recovery_months, 1), 0)) AS installment_amt, "
      "COALESCE((SELECT sum(c.rec_amount) FROM employee_loan_cash c WHERE c.company = l.company "
      "AND c.ecode = l.ecode AND c.loan_number = l.loan_number AND upper(rtrim(c.type)) = 'RECEIPT'), 0) "
      "AS paid_amt "
      "FROM employee_loan l WHERE l.company = $1 AND upper(l.loan_field) = upper($2) "
      "AND upper(rtrim(l.status)) = 'APPROVED'%1 "
      "ORDER BY l.ecode, l.approval_date NULLS FIRST, l.rowpos")
      .arg(only, employee_loan_map().select_list(QStringLiteral("l")));
  const db::Result r = conn.exec_batch({s}).front();
  QList<LoanState> states = repayment_map().read(r);
  const QList<EmployeeLoan> rows = employee_loan_map().read(r);
  QHash<QString, QList<LoanState>> loans;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    states[i].loan = rows[i];
    loans[rows[i].ecode] << states[i];
  }
  return loans;
}

QHash<QString, QList<LoanState>> read_loan_states(db::Connection& conn, int company, const QString& field,
                                                  const QDate& upto, const QString& ecode)
{
  return read_loan_states(conn, company, field, upto, ecode.isEmpty() ? QStringList() : QStringList{ecode});
}

QHash<QString, QList<LoanState>> read_loan_states(db::Connection& conn, int company, const QString& field,
                                                  const QDate& upto, const QStringList& ecodes)
{
  if (!db::is_safe_identifier(field))
    throw std::invalid_argument(QStringLiteral("\"%1\" is not a salary column").arg(field).toStdString());
  QHash<QString, QList<LoanState>> loans = read_loan_rows(conn, company, field, ecodes);
  const QDate month = deduction_month(upto);
  const Deductions months = read_deductions(conn, company, field, upto, month, ecodes);
  for (auto it = loans.begin(); it != loans.end(); ++it) {
    share_deductions(*it, months.before.value(it.key()));
    for (LoanState& s : *it) {
      s.started = deducts_in(s.loan, month);
      s.later = months.later.value(it.key());
    }
  }
  return loans;
}

double GET_LOAN_INSTALLMENT(AppContext& ctx, const QString& ECODE, const QString& FIELD, const QDate& UPTO,
                            QString& LOANS)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QList<LoanState> loans = read_loan_states(conn, ctx.mCOMPANY_NUMBER, FIELD, UPTO, ECODE).value(ECODE);
  const LoanInstalment instalment = loan_instalment(loans, FIELD);
  db::Transaction tx(conn);
  for (const auto& [rowpos, recovered] : instalment.recovered_amount)
    conn.exec(QStringLiteral("UPDATE employee_loan SET recovered_amount = $1 WHERE rowpos = $2"),
              {Value(recovered), Value(rowpos)});
  tx.commit();
  LOANS += instalment.loans;
  return instalment.total;
}
