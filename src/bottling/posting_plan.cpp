/*
 * Replaces old vouchers in the ledger and bill tables with the lines and bills of a plan, in one
 * transaction. Amounts are whole cents from cents_of on, so the two sides are compared exactly,
 * and they become decimal text on the way out. The old lines are deleted first, since whatever
 * survives the delete counts towards the balance. The inserts follow only when both sides agree.
 */
#include "bottling/posting_plan.h"

#include "common/decimal_rounding.h"

#include <QStringList>

#include <cmath>

namespace bottling {
namespace {

QString cents_text(qint64 cents)
{
  // The sign is written separately because -5 / 100 is 0 in integers and would lose it: -5 comes
  // out as -0.05.
  const qint64 a = cents < 0 ? -cents : cents;
  return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

Value day(const QDate& date)
{
  return date.isValid() ? Value(date) : Value();
}

const QString kVoucher = QStringLiteral("company = $1 AND fy = $2 AND vctp = $3 AND vcno = $4");

QList<Value> voucher_values(const ReplacedVoucher& v)
{
  return {Value(v.company), Value(v.fy), Value(v.vctp), Value(v.vcno)};
}

void remove(db::Connection& conn, const ReplacedVoucher& v)
{
  QList<Value> values = voucher_values(v);
  QString keep;
  if (!v.keep_group.trimmed().isEmpty()) {
    // A line stays when its account's control code begins with the group; a line whose account
    // acname lacks is deleted. An empty group must not get here, as a prefix of length zero would
    // match every account.
    keep = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM acname a WHERE a.mcode = ledger.mcode "
                          "AND left(a.control, length($5)) = $5)");
    values << Value(v.keep_group);
  }
  conn.exec(QStringLiteral("DELETE FROM ledger WHERE ") + kVoucher + keep, values);
  // No group is spared here: the voucher's bill rows all go, even when some of its ledger lines
  // stay.
  conn.exec(QStringLiteral("DELETE FROM bill WHERE ") + kVoucher, voucher_values(v));
}

// Debits less credits of the lines the replaced vouchers keep, in cents.
qint64 kept_balance(db::Connection& conn, const ReplacedVoucher& v)
{
  // Reads what is in the table now, so remove must have run before. With no line left the sums are
  // null, and COALESCE makes the balance 0.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT (COALESCE(sum(debit), 0) - COALESCE(sum(credit), 0)) * 100 FROM ledger WHERE ") + kVoucher,
    voucher_values(v));
  return std::llround(r.value(0, 0).toDouble());
}

void insert_line(db::Connection& conn, const PlanLine& l)
{
  const LedgerHead& h = l.head;
  conn.exec(QStringLiteral("INSERT INTO ledger (fy, company, vcdt, vcno, auto, approved, currency, currency_rate, "
                           "edate, etime, euser, esystem, eversion, vctp, concode, mcode, nart, debit, credit) "
                           "VALUES ($1, $2, $3, $4, 1, 1, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, "
                           "$16::numeric, $17::numeric)"),
            {Value(h.fy), Value(h.company), day(h.vcdt), Value(h.vcno), Value(h.currency), Value(h.currency_rate),
             day(h.edate), Value(h.etime), Value(h.euser), Value(h.esystem), Value(h.eversion), Value(h.vctp),
             Value(h.concode), Value(l.mcode), Value(l.nart), Value(cents_text(l.debit)), Value(cents_text(l.credit))});
}

void insert_bill(db::Connection& conn, const PlanBill& b)
{
  // The bded placeholder, $15, stands out of column order because its value is bound last in the
  // list.
  conn.exec(QStringLiteral("INSERT INTO bill (company, fy, mcode, vcdt, vctp, vcno, vamt, bno, bdt, bamt, bpmnt, bded, "
                           "btds, trntp, itype, ofac, currency, currency_rate, chqno, chqbnk, chqpty, rowlink, remark) "
                           "VALUES ($1, $2, $3, $4, $5, $6, $7::numeric, $8, $9, $10::numeric, $11::numeric, $15::numeric, 0, "
                           "$12, '', '', $13, $14, '', '', '', 0, '')"),
            {Value(b.company), Value(b.fy), Value(b.mcode), day(b.vcdt), Value(b.vctp), Value(b.vcno),
             Value(cents_text(b.vamt)), Value(b.bno), day(b.bdt), Value(cents_text(b.bamt)),
             Value(cents_text(b.bpmnt)), Value(b.trntp), Value(b.currency), Value(b.currency_rate),
             Value(cents_text(b.bded))});
}

} // namespace

qint64 cents_of(double amount)
{
  // The second rounding absorbs the binary error of the product: 1.15 * 100 is 114.99999999999999
  // as a double and must give 115.
  return std::llround(decimal_round(amount, 2, true) * 100);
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

PlanLine sided_line(const LedgerHead& head, const QString& account, const QString& narration, double amount,
                    bool debit_when_positive)
{
  const qint64 cents = cents_of(std::abs(amount));
  // A negative amount changes sides instead of being stored negative: -12.50 with
  // debit_when_positive is a credit of 1250 cents. Zero gives a line with 0 on both sides.
  const bool debit = (amount > 0) == debit_when_positive;
  return PlanLine{head, account, narration, debit ? cents : 0, debit ? 0 : cents};
}

UnbalancedPlan::UnbalancedPlan(qint64 debits, qint64 credits)
  : std::runtime_error(QStringLiteral("The voucher does not balance: debits %1, credits %2")
                         .arg(cents_text(debits), cents_text(credits))
                         .toStdString()),
    debits(debits),
    credits(credits)
{
}

void write_posting_plan(db::Connection& conn, const PostingPlan& plan)
{
  db::Transaction tx(conn);
  qint64 kept = 0;
  for (const ReplacedVoucher& v : plan.replaces) {
    remove(conn, v);
    kept += kept_balance(conn, v);
  }
  // Kept lines count as one net figure on the side they lean to: with 300.00 of kept debits, the
  // plan's credits must exceed its own debits by 300.00.
  const qint64 debits = plan.debits() + (kept > 0 ? kept : 0);
  const qint64 credits = plan.credits() + (kept < 0 ? -kept : 0);
  if (debits != credits)
    throw UnbalancedPlan(debits, credits);
  for (const PlanLine& l : plan.lines)
    insert_line(conn, l);
  for (const PlanBill& b : plan.bills)
    insert_bill(conn, b);
  tx.commit();
}

} // namespace bottling
