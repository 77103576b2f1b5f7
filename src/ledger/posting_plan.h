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

// The side an account's bills stand on: a debtor's on the debit side (what it is debited it owes),
// a creditor's on the credit side (what it is credited it is owed).
enum class BillSide { Debit, Credit };

// An account of a company.
struct CompanyAccount {
  int company = 0;
  QString code;

  bool operator==(const CompanyAccount&) const = default;
};

struct PostingPlan {
  QList<ReplacedVoucher> replaces;
  QList<PlanLine> lines;
  QList<PlanBill> bills;
  // The accounts the plan bills whose bills stand on the credit side (creditors); every other
  // account's bills stand on the debit side.
  QList<CompanyAccount> credit_side;

  qint64 debits() const;
  qint64 credits() const;
  BillSide side_of(int company, const QString& account) const;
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

// The bill-wise rows of an account keep its ledger voucher by voucher, by one rule, whoever writes
// them (a posting, or Re-Post Ageing, which rebuilds them from the ledger): the lines of one voucher
// to the account (of one currency and row link) make one row, whose voucher-line amount is what they
// add up to, debit positive. On the account's bill side it is a bill, under the bill number given
// and dated the voucher's day; on the other side a payment "On Account", set against no bill yet.
// So the rows of a voucher leave outstanding just what its lines carry, and Re-Post Ageing, which
// keeps the rows that agree with the ledger so, keeps every row a posting wrote and the payments
// set against them.

// The bill number of a payment not yet set against a bill.
inline const QString kOnAccount = QStringLiteral("On Account");

// The bill number of a voucher that no document numbers: year, type and number ("2023-2024/JV-5").
QString voucher_bill_number(const QString& fy, const QString& vctp, int vcno);

// The bill number of a document numbered within its series, which its party pays against: kind,
// series and the number right-aligned in six places ("F\2023-2024A\     7"), for each of the
// vouchers the document posts.
QString document_bill_number(const QString& kind, const QString& series, int sn);

// What the lines of one voucher to one account add up to.
struct VoucherLines {
  LedgerVoucher voucher;
  QString account;
  qint64 net = 0; // debits less credits, in cents
  QString currency;
  double currency_rate = 1;
  int rowlink = 0;
};

// The bill-wise row those lines make.
PlanBill voucher_bill(const VoucherLines& lines, BillSide side, const QString& bill_number);

// The bill-wise rows the plan's lines to the account make: one for each voucher with a line to it
// (of no cents too), in the order the vouchers first appear.
QList<PlanBill> voucher_bills(const QList<PlanLine>& lines, int company, const QString& account, BillSide side,
                              const QString& bill_number);

// The bill-wise rows of an account in one voucher, set against the voucher's lines to the account.
struct BilledVoucher {
  LedgerVoucher voucher;
  QString account;
  BillSide side = BillSide::Debit;
  QList<qint64> rows;     // the rows' voucher-line amounts, in cents
  bool has_lines = false; // the voucher has a line to the account
  qint64 ledger = 0;      // what those lines carry: debits less credits
  qint64 outstanding = 0; // what the rows leave outstanding: billed less paid, deducted and tax deducted
  qint64 parts = 0;       // billed, paid, deducted and tax deducted together

  // The rows meet the lines as the rule makes them, sign for sign: each row carries what the lines
  // carry, and they leave it outstanding on the account's bill side (a debtor's debit is billed, its
  // credit paid; a creditor's the other way round), its parts adding up to it.
  bool meets_ledger() const;
  // Why they do not, in words.
  QString apart() const;
};

// Every voucher of an account the plan bills that has a bill-wise row or a line to the account, in
// the order they first appear.
QList<BilledVoucher> billed_vouchers(const PostingPlan& plan);

// The accounts the plan bills, each once, in the order their rows first appear.
QList<CompanyAccount> billed_accounts(const PostingPlan& plan);

// Thrown, with nothing written, for a plan whose bill-wise rows of a voucher do not meet the
// voucher's lines to their account: a fault of the rule that made it, which would keep the
// account's bills and its ledger apart, and which Re-Post Ageing would rewrite, leaving the
// payments set against them on account. Names the account and the voucher.
class BillsApartFromLedger : public std::logic_error {
public:
  explicit BillsApartFromLedger(const BilledVoucher& voucher);
};

// Throws BillsApartFromLedger for the first voucher whose rows do not meet its lines.
void check_bills(const PostingPlan& plan);
