/*
 * Records payments and cash receipts on employee loans and works out what has been paid out and
 * what is still owed. A save runs as one transaction: it takes the employee's pay lock, locks and
 * re-reads the loan row, checks the entry against the sums so far, then takes the number lock,
 * inserts and commits. What is owed starts from the loan's own total and takes off what the
 * payroll engine counts as repaid. Cash rows belong to a loan by company, employee code and loan
 * number, not by the loan's row position.
 */
#include "loans/loan_cash.h"

#include "common/app_context.h"
#include "db/advisory_locks.h"
#include "loans/loan_recovery.h"
#include "loans/loan_sanction.h"

namespace {

// Far beyond any salary month: every deduction so far counts.
const QDate kEveryMonth(2079, 1, 1);

// Reads the first column of the first row, so the query has to return a row; the callers'
// aggregates do, and their COALESCE turns a sum over no rows into 0.
double sum_of(db::Connection& conn, const QString& sql, const QList<Value>& params)
{
  return conn.exec(sql, params).value(0, 0).toDouble();
}

// The loan's receipts and its share of the deductions before `upto`, as the engine counts them;
// none when the loan is no longer approved.
std::optional<LoanState> repayment(AppContext& ctx, const EmployeeLoan& loan, const QDate& upto)
{
  // The engine answers for the employee and salary column together, which may cover several loans,
  // so this loan is picked out by its row position.
  for (const LoanState& s : loan_repayments(ctx, loan.ecode, loan.loan_field, upto))
    if (s.loan.rowpos == loan.rowpos)
      return s;
  return std::nullopt;
}

} // namespace

namespace {

// Holds the condition and the ordering together, so it must end the statement, and its callers
// must bind company, employee code and loan number in that order.
const QString kCashOfLoan =
  QStringLiteral("company = $1 AND ecode = $2 AND COALESCE(loan_number, '') = $3 ORDER BY rowpos");

} // namespace

QList<LoanCash> loan_cash_rows(AppContext& ctx, const EmployeeLoan& loan)
{
  return loan_cash_map().select(ctx.CS_BRIMVALETTA, kCashOfLoan,
                                {Value(ctx.mCOMPANY_NUMBER), Value(loan.ecode), Value(loan.loan_number)});
}

Recordset loan_cash_list(AppContext& ctx, const EmployeeLoan& loan)
{
  return Recordset::open(ctx.CS_BRIMVALETTA,
                         QStringLiteral("SELECT rec_no AS \"Rec No\", rec_date AS \"Dated\", type AS \"Receipt Payment\", "
                                        "rec_amount AS \"Amount\", remarks AS \"Details\", euser AS \"Staff Name\", c.* "
                                        "FROM employee_loan_cash c WHERE ")
                           + kCashOfLoan,
                         ado::LockReadOnly, {Value(ctx.mCOMPANY_NUMBER), Value(loan.ecode), Value(loan.loan_number)});
}

double loan_payments(AppContext& ctx, const EmployeeLoan& loan)
{
  return sum_of(ctx.CS_BRIMVALETTA,
                QStringLiteral("SELECT COALESCE(sum(rec_amount), 0) FROM employee_loan_cash WHERE company = $1 "
                               "AND upper(rtrim(type)) = upper($2) AND ecode = $3 AND COALESCE(loan_number, '') = $4"),
                {Value(ctx.mCOMPANY_NUMBER), Value(loan_cash_type::Payment), Value(loan.ecode), Value(loan.loan_number)});
}

double loan_balance(AppContext& ctx, const EmployeeLoan& loan)
{
  // A loan the engine does not return counts as having nothing repaid, so its whole total is the
  // balance. With a total of 12000, receipts of 2000 and deductions of 3000, the result is 7000.
  const std::optional<LoanState> s = repayment(ctx, loan, kEveryMonth);
  const double repaid = s ? s->paid_amt + s->recovered_amt : 0;
  return loan.total_loan_amount.value_or(0) - repaid;
}

CashOutcome save_loan_cash(AppContext& ctx, const EmployeeLoan& loan, const CashEntry& entry)
{
  // Written as a negated comparison so that a NaN amount is refused along with zero and negative
  // ones.
  if (!(entry.amount > 0))
    return {false, QStringLiteral("Amount not Specified. Entry Ignored"), {}, {}};
  if (entry.type != loan_cash_type::Payment && entry.type != loan_cash_type::Receipt)
    return {false, QStringLiteral("Invalid Selection"), {}, {}};
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  // A month being prepared deducts from the balance it read under this lock, so the balance
  // checked below already holds that deduction, and the month's reading waits for this receipt.
  db::lock_for_transaction(conn, db::employee_pay_lock(ctx.mCOMPANY_NUMBER, loan.ecode));
  // The loan as it stands now, kept so while its money is counted.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT %1 FROM employee_loan WHERE rowpos = $1 FOR UPDATE").arg(employee_loan_map().select_list()),
    {Value(loan.rowpos)});
  if (r.rows() == 0 || !employee_loan_map().read(r, 0).approved())
    return {false, QStringLiteral("Loan not Approved. Entry Ignored"), {}, {}};
  // From here on the locked row is used, not the caller's copy, which may hold an older approval
  // date, sanctioned amount or loan number.
  const EmployeeLoan current = employee_loan_map().read(r, 0);
  // The date is checked first and the amount only if the date passes. A payment is measured
  // against the sanctioned amount and what is already paid out, a receipt against the balance
  // still owed.
  FieldCheck check = check_cash_date(entry.date, current.approval_date);
  if (check.accepted)
    check = entry.type == loan_cash_type::Payment
              ? check_payment(entry.amount, loan_payments(ctx, current), current.loan_sanctioned.value_or(0))
              : check_receipt(entry.amount, loan_balance(ctx, current));
  // A refused entry leaves before the number lock is taken, so it does not hold up other saves of
  // the series.
  if (!check.accepted)
    return {false, check.message, check.value, {}};
  // One number at a time per company and series; the unique key guards what this lock orders.
  db::lock_for_transaction(conn, db::loan_cash_number_lock(ctx.mCOMPANY_NUMBER, entry.type));
  LoanCash row;
  row.company = ctx.mCOMPANY_NUMBER;
  row.ecode = current.ecode;
  row.loan_number = current.loan_number;
  // The next number follows the highest one stored for this company and type: 42 after 41, and 1
  // for an empty series. It must be read after the number lock, or two saves could read the same
  // maximum.
  row.rec_no = static_cast<int>(sum_of(conn,
                                       QStringLiteral("SELECT COALESCE(max(rec_no), 0) + 1 FROM employee_loan_cash "
                                                      "WHERE company = $1 AND type = $2"),
                                       {Value(ctx.mCOMPANY_NUMBER), Value(entry.type)}));
  row.rec_date = entry.date;
  row.type = entry.type;
  row.rec_amount = entry.amount;
  row.remarks = entry.remarks;
  row.euser = ctx.DCMB_USERNAME;
  row.edate = ctx.clock->now();
  row.esystem = ctx.mSystemName;
  loan_cash_map().insert(conn, row);
  tx.commit();
  return {true, {}, {}, row};
}

double outstanding_before(AppContext& ctx, const EmployeeLoan& loan, const LoanCash& receipt)
{
  // The engine counts deductions before the date it is given, so the first of the next month takes
  // in the receipt's own month: a receipt of 17 March 2024 gives 1 April 2024.
  const QDate month_after = QDate(receipt.rec_date.year(), receipt.rec_date.month(), 1).addMonths(1);
  const std::optional<LoanState> s = repayment(ctx, loan, month_after);
  const double deducted = s ? s->recovered_amt : 0;
  // Earlier means entered earlier, by row position and not by date, so the receipt passed in must
  // carry its stored position. The engine's own receipt figure is left aside because it would
  // include this receipt and later ones.
  const double earlier_receipts =
    sum_of(ctx.CS_BRIMVALETTA,
           QStringLiteral("SELECT COALESCE(sum(rec_amount), 0) FROM employee_loan_cash WHERE company = $1 "
                          "AND ecode = $2 AND COALESCE(loan_number, '') = $3 AND upper(rtrim(type)) = upper($4) AND rowpos < $5"),
           {Value(ctx.mCOMPANY_NUMBER), Value(loan.ecode), Value(loan.loan_number), Value(loan_cash_type::Receipt),
            Value(receipt.rowpos)});
  // With a total of 10000, earlier receipts of 2000 and deductions of 3000, the loan owed 5000
  // before this receipt.
  return loan.total_loan_amount.value_or(0) - earlier_receipts - deducted;
}
