#include "payroll/engine_loans.h"

#include "common/app_context.h"
#include "common/value_format.h"
#include "db/record_map.h"

#include <stdexcept>

namespace {


// What the query below works out beside the loan's own columns.
const db::RecordMap<LoanState>& repayment_map()
{
  static const db::RecordMap<LoanState> map = db::RecordMap<LoanState>(QStringLiteral("employee_loan"))
    .column("installment_amt", &LoanState::installment_amt)
    .column("paid_amt", &LoanState::paid_amt)
    .column("recovered_amt", &LoanState::recovered_amt);
  return map;
}

} // namespace

LoanInstalment loan_instalment(const QList<LoanState>& loans, const QString& field)
{
  LoanInstalment result;
  // Grants are not repaid.
  if (field.compare(QLatin1String("GRANT"), Qt::CaseInsensitive) == 0)
    return result;
  for (const LoanState& loan : loans) {
    const double balance = loan.loan.total_loan_amount.value_or(0) - loan.paid_amt - loan.recovered_amt;
    if (balance <= 0)
      continue;
    if (!loan.installment_amt)
      throw std::invalid_argument(
        QStringLiteral("Loan %1 of %2 has no recovery months").arg(loan.loan.loan_number, loan.loan.ecode).toStdString());
    result.loans += QStringLiteral("(%1)").arg(loan.loan.loan_number);
    const double instalment = balance <= *loan.installment_amt ? balance : *loan.installment_amt;
    if (instalment <= 0)
      continue;
    result.recovered_amount << qMakePair(loan.loan.rowpos, loan.paid_amt + loan.recovered_amt + instalment);
    result.total += instalment;
  }
  result.total = round_half_even(result.total);
  return result;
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
  QList<Value> params{Value(company), Value(field), Value(upto)};
  QString only;
  if (!ecodes.isEmpty()) {
    only = QStringLiteral(" AND l.ecode = ANY($4::varchar[])");
    params << Value(db::array_literal(ecodes));
  }
  // Every loan of the column sees all the column's earlier deductions as its own repayment.
  const db::Result r = conn.exec(
    QStringLiteral(
      "SELECT %3, round(COALESCE(l.loan_sanctioned, 0) * (1 + COALESCE(l.interest_pcnt, 0) / 100) "
      "/ NULLIF(COALESCE(l.recovery_months, 1), 0)) AS installment_amt, "
      "COALESCE((SELECT sum(c.rec_amount) FROM employee_loan_cash c WHERE c.company = l.company "
      "AND c.ecode = l.ecode AND c.loan_number = l.loan_number AND upper(rtrim(c.type)) = 'RECEIPT'), 0) "
      "AS paid_amt, "
      "COALESCE((SELECT sum(s.%1) FROM employee_salary s WHERE s.company = l.company AND s.ecode = l.ecode "
      "AND s.%1 <> 0 AND s.mth < $3), 0) AS recovered_amt "
      "FROM employee_loan l WHERE l.company = $1 AND upper(l.loan_field) = upper($2) "
      "AND upper(rtrim(l.status)) = 'APPROVED'%2 "
      "ORDER BY l.ecode, l.approval_date NULLS FIRST, l.rowpos")
      .arg(field.toLower(), only, employee_loan_map().select_list(QStringLiteral("l"))),
    params);
  QList<LoanState> states = repayment_map().read(r);
  const QList<EmployeeLoan> rows = employee_loan_map().read(r);
  QHash<QString, QList<LoanState>> loans;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    states[i].loan = rows[i];
    loans[rows[i].ecode] << states[i];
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
