#include "ledger/posting_plan.h"

#include "common/decimal_rounding.h"
#include "db/record_map.h"

#include <cmath>

qint64 cents_of(double amount)
{
  return std::llround(round_half_even(amount, 2) * 100);
}

QString cents_text(qint64 cents)
{
  // The text a cents column of a record map binds, so that a message names an amount as the books
  // hold it.
  return db::cents_text(cents);
}

qint64 PostingPlan::debits() const
{
  qint64 sum = 0;
  for (const PlanLine& l : lines)
    sum += l.debit;
  return sum;
}

qint64 PostingPlan::credits() const
{
  qint64 sum = 0;
  for (const PlanLine& l : lines)
    sum += l.credit;
  return sum;
}

QString LedgerVoucher::name() const
{
  return QStringLiteral("%1 %2 of %3 (%4, company %5)")
    .arg(vctp)
    .arg(vcno)
    .arg(vcdt.toString(QStringLiteral("dd/MM/yyyy")), fy)
    .arg(company);
}

void add_to_sums(QList<VoucherSums>& sums, const LedgerVoucher& voucher, qint64 debits, qint64 credits)
{
  for (VoucherSums& s : sums)
    if (s.voucher == voucher) {
      s.debits += debits;
      s.credits += credits;
      return;
    }
  sums << VoucherSums{voucher, debits, credits};
}

QList<VoucherSums> voucher_sums(const PostingPlan& plan)
{
  QList<VoucherSums> sums;
  for (const PlanLine& l : plan.lines)
    add_to_sums(sums, {l.company, l.fy, l.vcdt, l.vctp, l.vcno}, l.debit, l.credit);
  return sums;
}

PlanLine sided_cents(const LedgerHead& head, const QString& account, const QString& narration, qint64 cents,
                     bool debit_when_positive)
{
  const qint64 positive = cents < 0 ? -cents : cents;
  const bool debit = (cents > 0) == debit_when_positive;
  PlanLine line = head;
  line.mcode = account;
  line.nart = narration;
  line.debit = debit ? positive : 0;
  line.credit = debit ? 0 : positive;
  return line;
}

PlanLine sided_line(const LedgerHead& head, const QString& account, const QString& narration, double amount,
                    bool debit_when_positive)
{
  return sided_cents(head, account, narration, cents_of(amount), debit_when_positive);
}

UnbalancedPlan::UnbalancedPlan(const VoucherSums& sums)
  : std::runtime_error(QStringLiteral("The voucher %1 does not balance: debits %2, credits %3")
                         .arg(sums.voucher.name(), cents_text(sums.debits), cents_text(sums.credits))
                         .toStdString()),
    voucher(sums.voucher),
    debits(sums.debits),
    credits(sums.credits)
{
}

void check_balance(const QList<VoucherSums>& sums)
{
  for (const VoucherSums& s : sums)
    if (s.debits != s.credits)
      throw UnbalancedPlan(s);
}

QList<BilledAccount> billed_accounts(const PostingPlan& plan)
{
  QList<BilledAccount> accounts;
  const auto find = [&accounts](int company, const QString& account) -> BilledAccount* {
    for (BilledAccount& a : accounts)
      if (a.company == company && a.account == account)
        return &a;
    return nullptr;
  };
  for (const PlanBill& b : plan.bills) {
    BilledAccount* a = find(b.company, b.mcode);
    if (!a) {
      accounts << BilledAccount{b.company, b.mcode, {b.company, b.fy, b.vcdt, b.vctp, b.vcno}};
      a = &accounts.last();
    }
    a->voucher_lines += b.vamt;
    a->outstanding += b.bamt - b.bpmnt - b.bded - cents_of(b.btds);
  }
  for (const PlanLine& l : plan.lines)
    if (BilledAccount* a = find(l.company, l.mcode))
      a->ledger += l.debit - l.credit;
  return accounts;
}

BillsApartFromLedger::BillsApartFromLedger(const BilledAccount& a)
  : std::logic_error(
    QStringLiteral("The bill-wise rows of %1 (company %2) from %3 carry %4, %5 outstanding, where "
                   "its lines carry %6")
      .arg(a.account)
      .arg(a.company)
      .arg(a.voucher.name(), cents_text(a.voucher_lines), cents_text(a.outstanding), cents_text(a.ledger))
      .toStdString())
{
}

void check_bills(const PostingPlan& plan)
{
  if (!plan.bills_apart.isEmpty())
    return;
  for (const BilledAccount& a : billed_accounts(plan))
    if (!a.meets_ledger())
      throw BillsApartFromLedger(a);
}
