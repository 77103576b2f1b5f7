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
// by cash receipts and by the deductions through the column in earlier months; the month's
// instalment is the loan's flat instalment, or its balance when that is smaller.

// One approved loan with what has been repaid on it.
struct LoanState {
  EmployeeLoan loan;
  std::optional<double> installment_amt; // none when the loan has no recovery months
  double paid_amt = 0;      // cash receipts
  double recovered_amt = 0; // deductions through the column before the month
};

// What the month takes from the employee's loans of one column.
struct LoanInstalment {
  double total = 0;                           // whole units
  QString loans;                              // "(number)" per loan with a balance
  QList<QPair<int, double>> recovered_amount; // ROWPOS of the loan, its new RECOVERED_AMOUNT
};

// The instalments of the loans, in their order. A loan without recovery months throws
// std::invalid_argument: its instalment cannot be worked out.
LoanInstalment loan_instalment(const QList<LoanState>& loans, const QString& field);

// The approved loans of the column, in approval order, by employee; only those of the employees
// listed when some are. Deductions count when their row's MTH is before `upto`. `field` must be a
// column name.
QHash<QString, QList<LoanState>> read_loan_states(db::Connection& conn, int company, const QString& field,
                                                  const QDate& upto, const QStringList& ecodes);
// The same for every employee, or for one when `ecode` is given.
QHash<QString, QList<LoanState>> read_loan_states(db::Connection& conn, int company, const QString& field,
                                                  const QDate& upto, const QString& ecode = {});

// The month's instalment of the employee's approved loans of FIELD, with RECOVERED_AMOUNT of each
// repaid loan written at once; the numbers of the loans with a balance are appended to LOANS.
double GET_LOAN_INSTALLMENT(AppContext& ctx, const QString& ECODE, const QString& FIELD, const QDate& UPTO,
                            QString& LOANS);
