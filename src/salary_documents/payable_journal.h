#pragma once

#include "employees/audit_stamp.h"
#include "payroll/engine_month.h"
#include "payroll/salary_head.h"
#include "salary_documents/slip_employees.h"
#include "salary_documents/ledger_lines.h"
#include "salary_documents/slip_settings.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

struct AppContext;

// The month's salary-payable journal: one voucher of type JVSAL in LEDGER, dated and numbered by
// the last day of the salary month, replaced by every full recomputed slip run. It holds a credit
// per printed employee on the salary account (the net pay), a line per salary head, currency and
// rate on the head's account (earnings debit, deductions and employer contributions credit), and
// for a head with a contra account a line on that account on the other side. Amounts are gathered
// from the regular rows of the printed employees in whole cents, so the lines add up exactly.

struct EmployeePosting {
  QString salary_account;
  QString currency;
  double rate = 1;
  qint64 net_cents = 0; // earnings less deductions
};

struct HeadPosting {
  QString key; // type, head, and the employee's currency and rate as they stand
  QString tp;
  QString description;
  QString currency;
  double rate = 1;
  QString salary_ac;
  QString contra_ac;
  qint64 cents = 0; // earnings positive; deductions and employer contributions negative
};

class PayableJournal {
public:
  // `heads`: the month's heads of types A, B, D and X, in type and sequence order.
  PayableJournal(const SlipSettings& settings, QList<SalaryHead> heads);

  // Adds a printed employee's regular row of the month.
  void gather(const SlipEmployee& e, const RowValues& regular);

  // Replaces the month's voucher: the old lines go and the new ones come in one transaction,
  // under a lock on the company, voucher type and date, so that a failure leaves the old voucher
  // and two workstations posting the same month one after the other leave one voucher. A voucher
  // whose debits and credits differ (in any one currency and rate) is refused and nothing changes:
  // the message gives both totals and names the heads whose lines stand alone (a head other than
  // an employer contribution with a contra account, an employer contribution without one). A
  // voucher that balances is posted whatever its heads' accounts, and so a deduction posted to a
  // control account may meet an employer contribution without one. A voucher the database refuses
  // is refused too. Refusals come back with the message to show.
  Outcome post(AppContext& ctx, const QDate& month) const;

  const QList<EmployeePosting>& employees() const { return employees_; }
  const QList<HeadPosting>& heads() const { return postings_; }

private:
  QString balance_problem(const QList<PlanLine>& lines, const QString& month_text) const;

  const SlipSettings& settings_;
  QList<SalaryHead> heads_;
  QList<EmployeePosting> employees_;
  QList<HeadPosting> postings_;
  QHash<QString, int> posting_at_; // by key
};

// True when the month's salary-payable journal is in the ledger.
bool payable_journal_posted(db::Connection& conn, int company, const QDate& month);

// What a run of one employee says when it computed the salary of `ecode` in a month whose
// salary-payable journal is posted: the journal no longer agrees with the month's salaries, and a
// run of every employee with "Recalculate Paid Salary" ticked posts it again.
QString journal_disagrees_message(const QDate& month, const QString& ecode);
