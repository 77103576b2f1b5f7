/*
 * Holds the arithmetic and the checks of a posting plan, all in whole cents so that sums compare
 * exactly. Amounts become one-sided ledger lines, and the lines to an account are netted by
 * voucher into bill-wise rows. Two checks then read the plan: check_balance wants equal debits and
 * credits in each voucher, and check_bills wants the bill rows of each billed account to agree
 * with its ledger lines. Both throw at the first voucher that fails.
 */
#include "ledger/posting_plan.h"

#include "common/decimal_rounding.h"
#include "db/record_map.h"

#include <algorithm>
#include <cmath>

qint64 cents_of(double amount)
{
  // The product can fall just short of a whole number: 1.15 * 100 is 114.99999999999999 in binary,
  // which llround makes 115 where a plain cast would give 114.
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
  // Adds to the voucher's entry if there is one, so a caller can collect sums over several calls;
  // vouchers stay in the order they first appeared.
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
  // The sign picks the side and the amount is stored positive: -500 with debit_when_positive set
  // becomes a credit of 500, and with it unset a debit of 500. Zero leaves both sides 0.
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
  // Each voucher is compared by itself, because two vouchers wrong by opposite amounts would still
  // agree in the plan's total.
  for (const VoucherSums& s : sums)
    if (s.debits != s.credits)
      throw UnbalancedPlan(s);
}

BillSide PostingPlan::side_of(int company, const QString& account) const
{
  // An account is billed on the debit side unless the plan lists it in credit_side.
  return credit_side.contains(CompanyAccount{company, account}) ? BillSide::Credit : BillSide::Debit;
}

QString voucher_bill_number(const QString& fy, const QString& vctp, int vcno)
{
  // Year 2024-25, type JV and number 12 give "2024-25/JV-12".
  return fy.trimmed() + u'/' + vctp.trimmed() + u'-' + QString::number(vcno);
}

QString document_bill_number(const QString& kind, const QString& series, int sn)
{
  // The number is padded with spaces to six places, so 42 gets four in front; a longer number
  // keeps all its digits.
  return kind + u'\\' + series + u'\\' + QString::number(sn).rightJustified(6, u' ');
}

PlanBill voucher_bill(const VoucherLines& lines, BillSide side, const QString& bill_number)
{
  const LedgerVoucher& v = lines.voucher;
  PlanBill b;
  b.company = v.company;
  b.fy = v.fy;
  b.vcdt = b.bdt = v.vcdt;
  b.vctp = v.vctp;
  b.vcno = v.vcno;
  b.mcode = lines.account;
  b.vamt = lines.net;
  // Turns the net so that positive means billed on the account's own side. A net of -5000 is a
  // bill of 5000 on the credit side, but a payment of 5000 on account on the debit side. vamt
  // keeps the ledger's sign either way, and a net of zero takes the payment branch.
  const qint64 billed = side == BillSide::Debit ? lines.net : -lines.net;
  if (billed > 0) {
    b.bamt = billed;
    b.bno = bill_number;
  } else {
    b.bpmnt = -billed;
    b.bno = kOnAccount;
  }
  b.currency = lines.currency;
  b.currency_rate = lines.currency_rate;
  b.rowlink = lines.rowlink;
  return b;
}

QList<PlanBill> voucher_bills(const QList<PlanLine>& lines, int company, const QString& account, BillSide side,
                              const QString& bill_number)
{
  QList<VoucherLines> vouchers;
  for (const PlanLine& l : lines) {
    if (l.company != company || l.mcode != account)
      continue;
    const LedgerVoucher v{l.company, l.fy, l.vcdt, l.vctp, l.vcno};
    auto it = std::find_if(vouchers.begin(), vouchers.end(), [&](const VoucherLines& s) {
      // A bill row has room for one currency and one rate, so lines of the same voucher that
      // differ in either are netted apart.
      return s.voucher == v && s.currency == l.currency && s.currency_rate == l.currency_rate;
    });
    if (it == vouchers.end())
      vouchers << VoucherLines{v, account, l.debit - l.credit, l.currency, l.currency_rate, 0};
    else
      it->net += l.debit - l.credit;
  }
  QList<PlanBill> bills;
  for (const VoucherLines& v : vouchers)
    bills << voucher_bill(v, side, bill_number);
  return bills;
}

bool BilledVoucher::meets_ledger() const
{
  if (rows.isEmpty() || !has_lines)
    return false;
  // Every row repeats the voucher's whole net in vamt, however many rows share it out.
  for (const qint64 vamt : rows)
    if (vamt != ledger)
      return false;
  // A net of 10000 split into bills of 6000 and 4000 passes, as both totals are 10000. parts
  // catches what outstanding alone would miss: a bill of 12000 with 2000 paid also leaves 10000
  // outstanding, but its parts add up to 14000.
  return outstanding == (side == BillSide::Debit ? ledger : -ledger) && parts == (ledger < 0 ? -ledger : ledger);
}

QString BilledVoucher::apart() const
{
  const QString where = QStringLiteral("The voucher %1").arg(voucher.name());
  // This arises when an account has bill rows for one voucher of the plan and ledger lines in
  // another voucher without any.
  if (rows.isEmpty())
    return QStringLiteral("%1 posts %2 to %3, which no bill-wise row of %3 carries")
      .arg(where, cents_text(ledger), account);
  QStringList amounts;
  for (const qint64 vamt : rows)
    amounts << cents_text(vamt);
  const QString carried = QStringLiteral("%1 has bill-wise rows of %2 carrying %3, %4 outstanding")
                            .arg(where, account, amounts.join(QStringLiteral(" and ")), cents_text(outstanding));
  if (!has_lines)
    return QStringLiteral("%1, where it has no line to %2").arg(carried, account);
  return QStringLiteral("%1, where its lines to %2 carry %3, billed on the %4 side")
    .arg(carried, account, cents_text(ledger),
         side == BillSide::Debit ? QStringLiteral("debit") : QStringLiteral("credit"));
}

QList<BilledVoucher> billed_vouchers(const PostingPlan& plan)
{
  QList<BilledVoucher> vouchers;
  // The reference points into the list and may dangle once another entry is added, so each loop
  // below finishes with it before calling find again.
  const auto find = [&vouchers](const LedgerVoucher& v, const QString& account) -> BilledVoucher& {
    for (BilledVoucher& b : vouchers)
      if (b.voucher == v && b.account == account)
        return b;
    BilledVoucher added;
    added.voucher = v;
    added.account = account;
    vouchers << added;
    return vouchers.last();
  };
  const QList<CompanyAccount> billed = billed_accounts(plan);
  // Rows and lines in the order of the plan, the accounts' vouchers in the order they first appear.
  for (const PlanBill& b : plan.bills) {
    BilledVoucher& v = find({b.company, b.fy, b.vcdt, b.vctp, b.vcno}, b.mcode);
    v.side = plan.side_of(b.company, b.mcode);
    v.rows << b.vamt;
    // btds is a double, so it is brought to cents before it joins the other amounts.
    v.outstanding += b.bamt - b.bpmnt - b.bded - cents_of(b.btds);
    v.parts += b.bamt + b.bpmnt + b.bded + cents_of(b.btds);
  }
  for (const PlanLine& l : plan.lines) {
    // Lines to accounts without a bill row anywhere in the plan are passed over, so such accounts
    // are not checked at all.
    if (!billed.contains(CompanyAccount{l.company, l.mcode}))
      continue;
    BilledVoucher& v = find({l.company, l.fy, l.vcdt, l.vctp, l.vcno}, l.mcode);
    v.side = plan.side_of(l.company, l.mcode);
    v.has_lines = true;
    v.ledger += l.debit - l.credit;
  }
  return vouchers;
}

QList<CompanyAccount> billed_accounts(const PostingPlan& plan)
{
  QList<CompanyAccount> accounts;
  for (const PlanBill& b : plan.bills)
    if (!accounts.contains(CompanyAccount{b.company, b.mcode}))
      accounts << CompanyAccount{b.company, b.mcode};
  return accounts;
}

BillsApartFromLedger::BillsApartFromLedger(const BilledVoucher& voucher)
  : std::logic_error(voucher.apart().toStdString())
{
}

void check_bills(const PostingPlan& plan)
{
  // A plan without bill rows yields no vouchers here and passes.
  for (const BilledVoucher& v : billed_vouchers(plan))
    if (!v.meets_ledger())
      throw BillsApartFromLedger(v);
}
