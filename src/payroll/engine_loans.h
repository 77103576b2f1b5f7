#pragma once

#include "db/db_connection.h"
#include "payroll/loan_records.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct AppContext;

// Loan instalments deducted through a salary column. Every approved loan of the column is repaid
// by its cash receipts and by its share of the deductions through the column in earlier months;
// the month's instalment is the loan's flat instalment (whole units), or its balance to the cent
// when that is smaller, and nothing before the loan's first deduction month. A loan whose balance
// is not a cent is repaid: it is neither deducted from nor listed.
//
// One column may recover several loans of an employee, and its rows hold only what was deducted
// in all. Each month's deduction is shared out among the loans that deduct in that month, in
// approval order, the way the month's instalment was worked out: each takes its instalment (at
// most its balance) in turn, what is left over goes to the balances in the same order, and an
// excess beyond every balance stays with the last of them. So each loan is recovered in full, and
// a loan never counts what another one repaid.

// The deductions through the column of one employee in one salary month (MTH).
struct MonthDeduction {
  QDate mth;
  double amount = 0;
};

// One approved loan with what has been repaid on it.
struct LoanState {
  EmployeeLoan loan;
  std::optional<double> installment_amt; // none when the loan has no recovery months
  double paid_amt = 0;      // cash receipts
  double recovered_amt = 0; // the loan's share of the deductions through the column before the month
  bool started = true;      // the month is not before the loan's first deduction month
  // The employee's deductions through the column in the months after the month (a month computed
  // again after later ones): they repay the loans too, after the month's instalments.
  QList<MonthDeduction> later;
};
const db::RecordMap<LoanState>& repayment_map();

// What the month takes from the employee's loans of one column.
struct LoanInstalment {
  double total = 0;                           // to the cent
  QString loans;                              // "(number)" per loan with a balance
  QList<QPair<int, double>> recovered_amount; // ROWPOS of the loan, its new RECOVERED_AMOUNT
};

// The instalments of the loans, in their order, with the RECOVERED_AMOUNT of each loan with a
// balance: its receipts and its share of every month's deductions, the month's being its
// instalments, as a receipt's check counts them; so a month computed again before later ones
// leaves what they repaid repaid. A loan without recovery months throws std::invalid_argument: its
// instalment cannot be worked out.
LoanInstalment loan_instalment(const QList<LoanState>& loans, const QString& field);

// The salary month whose instalment is due when deductions count up to `upto` (rows whose MTH is
// before it): the month of `upto` when it is a first day, else the month after.
QDate deduction_month(const QDate& upto);

// True when the loan deducts in the month (a first day): its START_DATE lies in that month or an
// earlier one. A loan without a start date deducts in every month.
bool deducts_in(const EmployeeLoan& loan, const QDate& month);

// Shares the months' deductions (in month order) out among the loans (in approval order) as said
// above, into their `recovered_amt`.
void share_deductions(QList<LoanState>& loans, const QList<MonthDeduction>& months);

// The approved loans of the column, in approval order, by employee, with their instalment and cash
// receipts (nothing repaid through the salary yet); only those of the employees listed when some
// are. `field` is compared as a value: it need not be a column.
QHash<QString, QList<LoanState>> read_loan_rows(db::Connection& conn, int company, const QString& field,
                                                const QStringList& ecodes);

// The same loans with their shares of the deductions of the rows whose MTH is before `upto`, the
// deductions of the months after the month `upto` stands for, and marked started by that month.
// `field` must be a column name.
QHash<QString, QList<LoanState>> read_loan_states(db::Connection& conn, int company, const QString& field,
                                                  const QDate& upto, const QStringList& ecodes);
// The same for every employee, or for one when `ecode` is given.
QHash<QString, QList<LoanState>> read_loan_states(db::Connection& conn, int company, const QString& field,
                                                  const QDate& upto, const QString& ecode = {});

// The month's instalment of the employee's approved loans of FIELD, with RECOVERED_AMOUNT of each
// repaid loan written at once; the numbers of the loans with a balance are appended to LOANS.
double GET_LOAN_INSTALLMENT(AppContext& ctx, const QString& ECODE, const QString& FIELD, const QDate& UPTO,
                            QString& LOANS);
