#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// A posting as a plan: the ledger lines and bill-wise rows a document gives, worked out by a pure
// function, and the vouchers they replace. One writer puts a plan into LEDGER and BILL, all or
// nothing, and refuses a plan that would leave its vouchers out of balance. Every module that posts
// (the salary journals, the bottling documents, the accounting tools) writes through it, so the
// lines keep one shape whoever wrote them.

// Amounts are whole cents: what the books hold, so that a balance is exact. Rounded half to even.
qint64 cents_of(double amount);

// Cents as plain decimal text with two decimals, the form bound to a numeric column.
QString cents_text(qint64 cents);

// What the lines of one voucher share: the voucher key, the book account and the entry stamp.
struct LedgerHead {
  int company = 0;
  QString fy;
  QDate vcdt;
  QString vctp;
  int vcno = 0;
  QString concode; // book account
  QString currency;
  double currency_rate = 1;
  bool approved = true;
  QDateTime edate;
  QString etime;
  QString euser;
  QString esystem;
  QString eversion;
};

struct PlanLine {
  LedgerHead head;
  QString mcode;
  QString nart;
  qint64 debit = 0;
  qint64 credit = 0;
};

// A bill-wise row of a debtor or creditor account.
struct PlanBill {
  int company = 0;
  QString fy;
  QDate vcdt;
  QString vctp;
  int vcno = 0;
  QString mcode;
  qint64 vamt = 0; // the voucher line's amount, debit positive
  QString bno;
  QDate bdt;
  qint64 bamt = 0;  // billed
  qint64 bpmnt = 0; // paid
  qint64 bded = 0;  // deducted
  QString trntp;
  QString currency;
  double currency_rate = 1;
};

// The lines (and their bill-wise rows) that a plan replaces: those of the company and voucher type
// that match every key given. Lines to accounts whose group code (ACNAME.CONTROL) begins with
// `keep_group` stay: another entry owns them. A blank group keeps nothing.
struct ReplacedVoucher {
  int company = 0;
  QString fy; // blank: any year
  QString vctp;
  std::optional<int> vcno;
  QString keep_group;
  std::optional<QDate> vcdt;
  std::optional<QString> nart; // lines of this narration, and the bill rows of their vouchers
};

struct PostingPlan {
  QList<ReplacedVoucher> replaces;
  QList<PlanLine> lines;
  QList<PlanBill> bills;

  qint64 debits() const;
  qint64 credits() const;
};

// The line that carries `cents` on the debit side when `debit_when_positive` says so for a positive
// amount, and on the other side, made positive, for a negative one.
PlanLine sided_cents(const LedgerHead& head, const QString& account, const QString& narration, qint64 cents,
                     bool debit_when_positive);

// The same for an amount, rounded to cents first.
PlanLine sided_line(const LedgerHead& head, const QString& account, const QString& narration, double amount,
                    bool debit_when_positive);

// Thrown, with nothing written, for a plan whose vouchers would not balance.
class UnbalancedPlan : public std::runtime_error {
public:
  UnbalancedPlan(qint64 debits, qint64 credits);
  qint64 debits;
  qint64 credits;
};

// Checks that the plan's lines with the lines the replaced vouchers keep balance; then, in one
// transaction (a savepoint inside the caller's) sent in one round trip, removes what the plan
// replaces and writes the lines and bill-wise rows with bound values.
void write_posting_plan(db::Connection& conn, const PostingPlan& plan);
