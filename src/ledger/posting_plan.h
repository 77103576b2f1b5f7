#pragma once

#include "ledger/ledger_rows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// A posting as a plan: the ledger lines and bill-wise rows a document gives, worked out by a pure
// function, and the vouchers they replace. One writer (posting_writer.h) puts a plan into LEDGER
// and BILL, all or nothing, and refuses a plan that would leave one of its vouchers out of
// balance. Every module that posts (the salary journals, the bottling documents, the accounting
// tools) writes through it, so the lines keep one shape whoever wrote them. What makes a plan
// needs nothing of the database: it includes this header only.

// Amounts are whole cents: what the books hold, so that a balance is exact. Rounded half to even.
qint64 cents_of(double amount);

// Cents as plain decimal text with two decimals ("-7.05"), the form bound to a numeric column.
QString cents_text(qint64 cents);

// A line of the plan is the LEDGER row it becomes, as a bill-wise row is the BILL row: a column
// of LEDGER is added to the row and its description alone, and reaches the table from every plan.
using PlanLine = LedgerRow;

// What the lines of one voucher share (the voucher key, the book account, the currency and the
// entry stamp): the row each of its lines starts from, the line giving the account, the
// narration and the amounts.
using LedgerHead = LedgerRow;

// A bill-wise row of a debtor or creditor account, as BILL keeps it.
using PlanBill = BillRow;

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
  // Why the bill-wise rows bill what the lines do not carry, where the rule that made the plan
  // says so; empty for every other plan, whose rows the writer holds to its lines (check_bills).
  QString bills_apart;

  qint64 debits() const;
  qint64 credits() const;
};

// A voucher: the lines that share company, year, day, type and number.
struct LedgerVoucher {
  int company = 0;
  QString fy;
  QDate vcdt;
  QString vctp;
  int vcno = 0;

  bool operator==(const LedgerVoucher&) const = default;
  // "FEA 81 of 10/06/2023 (2023-2024, company 1)"
  QString name() const;
};

// What one voucher adds up to, in cents.
struct VoucherSums {
  LedgerVoucher voucher;
  qint64 debits = 0;
  qint64 credits = 0;
};

// The plan's lines voucher by voucher, in the order the vouchers first appear.
QList<VoucherSums> voucher_sums(const PostingPlan& plan);

// Adds the cents to the voucher's sums, the voucher added when it is new.
void add_to_sums(QList<VoucherSums>& sums, const LedgerVoucher& voucher, qint64 debits, qint64 credits);

// The line that carries `cents` on the debit side when `debit_when_positive` says so for a positive
// amount, and on the other side, made positive, for a negative one.
PlanLine sided_cents(const LedgerHead& head, const QString& account, const QString& narration, qint64 cents,
                     bool debit_when_positive);

// The same for an amount, rounded to cents first.
PlanLine sided_line(const LedgerHead& head, const QString& account, const QString& narration, double amount,
                    bool debit_when_positive);

// Thrown, with nothing written, for a plan one of whose vouchers would not balance; names it.
class UnbalancedPlan : public std::runtime_error {
public:
  explicit UnbalancedPlan(const VoucherSums& sums);
  LedgerVoucher voucher;
  qint64 debits;
  qint64 credits;
};

// Throws UnbalancedPlan for the first voucher whose debits and credits differ.
void check_balance(const QList<VoucherSums>& sums);

// What the plan's bill-wise rows of an account bill and what its lines to that account carry, in
// cents: the rows' voucher-line amounts, what they leave outstanding (billed less paid, deducted
// and tax deducted) and the lines' debits less credits.
struct BilledAccount {
  int company = 0;
  QString account;
  LedgerVoucher voucher; // of the account's first bill-wise row
  qint64 voucher_lines = 0;
  qint64 outstanding = 0;
  qint64 ledger = 0;

  // The rows carry the lines' amount, and leave it outstanding: on the debit side for a debtor,
  // on the credit side for a creditor, whose bills stand there (which of the two the account is,
  // the plan does not say).
  bool meets_ledger() const { return voucher_lines == ledger && (outstanding == ledger || outstanding == -ledger); }
};

// Every account the plan bills, in the order its rows first appear.
QList<BilledAccount> billed_accounts(const PostingPlan& plan);

// Thrown, with nothing written, for a plan whose bill-wise rows of an account do not carry what
// its lines to the account carry: a fault of the rule that made it, which would leave the
// account's outstanding bills and its ledger apart for ever. Names the account.
class BillsApartFromLedger : public std::logic_error {
public:
  explicit BillsApartFromLedger(const BilledAccount& account);
};

// Throws BillsApartFromLedger for the first account whose rows do not meet its lines, unless the
// plan says why its rows bill apart from its lines.
void check_bills(const PostingPlan& plan);
