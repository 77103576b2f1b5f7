#include "accounting/fifo_adjustment.h"

#include "accounting/accounting_settings.h"
#include "common/app_context.h"
#include "common/ledger_posting.h"

#include <QDate>

namespace accounting {
namespace {

struct OutstandingBill {
  QString bno;
  QDate bdt;
  qint64 cents = 0; // outstanding, company currency
};

struct OpenPayment {
  qint64 rowpos = 0;
  double bpmnt = 0;
  double rate = 1;
  qint64 cents = 0; // payment, deduction and tax, company currency
};

// Rows of the account; $2 NULL for every company.
const QString kCompanyRows = QStringLiteral("mcode = $1 AND (company = $2 OR $2::integer IS NULL)");

QList<OutstandingBill> outstanding_bills(db::Connection& conn, const QList<Value>& v)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT bno, bdt, round(sum((COALESCE(bamt, 0) - (COALESCE(bpmnt, 0) + COALESCE(btds, 0) + "
                   "COALESCE(bded, 0))) * COALESCE(NULLIF(currency_rate, 0), 1)), 2) AS outstanding FROM bill WHERE ")
      + kCompanyRows
      + QStringLiteral(" GROUP BY company, mcode, bno, bdt HAVING round(sum((COALESCE(bamt, 0) - (COALESCE(bpmnt, 0) + "
                       "COALESCE(btds, 0) + COALESCE(bded, 0))) * COALESCE(NULLIF(currency_rate, 0), 1)), 2) > 0 "
                       "ORDER BY bdt, bno"),
    v);
  QList<OutstandingBill> bills;
  for (int row = 0; row < r.rows(); ++row)
    bills << OutstandingBill{r.text(row, 0), r.value(row, 1).toDate(), cents_of(r.value(row, 2).toDouble())};
  return bills;
}

QList<OpenPayment> open_payments(db::Connection& conn, const QList<Value>& v)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT rowpos, COALESCE(bpmnt, 0), COALESCE(NULLIF(currency_rate, 0), 1), "
                   "round((COALESCE(bpmnt, 0) + COALESCE(btds, 0) + COALESCE(bded, 0)) * "
                   "COALESCE(NULLIF(currency_rate, 0), 1), 2) FROM bill WHERE ")
      + kCompanyRows
      + QStringLiteral(" AND bno IN ('OPBAL', 'On A/c', 'On Account') AND COALESCE(bamt, 0) = 0 "
                       "AND COALESCE(bpmnt, 0) + COALESCE(btds, 0) + COALESCE(bded, 0) <> 0 ORDER BY vcdt, rowpos"),
    v);
  QList<OpenPayment> payments;
  for (int row = 0; row < r.rows(); ++row)
    payments << OpenPayment{static_cast<qint64>(r.value(row, 0).toInt()), r.value(row, 1).toDouble(), r.value(row, 2).toDouble(),
                            cents_of(r.value(row, 3).toDouble())};
  return payments;
}

void tag_payment(db::Connection& conn, const OpenPayment& p, const OutstandingBill& b)
{
  conn.exec(QStringLiteral("UPDATE bill SET bno = $1, bdt = $2, remark = 'FIFO' WHERE rowpos = $3"),
            {Value(b.bno), Value(b.bdt), Value(p.rowpos)});
}

// The part of the payment that settles what is left of the bill becomes a row of its own, with
// the payment's voucher, currency and cheque; the payment keeps the rest.
void split_payment(db::Connection& conn, OpenPayment& p, const OutstandingBill& b, qint64 left)
{
  const qint64 part = cents_of(left / 100.0 / p.rate);
  conn.exec(QStringLiteral("INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, vamt, bno, bdt, bamt, bpmnt, bded, "
                           "btds, remark, currency, currency_rate, chqno, chqdt, chqbnk, chqpty, rowlink) "
                           "SELECT company, fy, vcdt, vctp, vcno, mcode, vamt, $1, $2, 0, $3::numeric, 0, 0, 'FIFO INSERT', "
                           "currency, currency_rate, chqno, chqdt, chqbnk, chqpty, rowlink FROM bill WHERE rowpos = $4"),
            {Value(b.bno), Value(b.bdt), Value(cents_text(part)), Value(p.rowpos)});
  p.bpmnt = (cents_of(p.bpmnt) - part) / 100.0;
  conn.exec(QStringLiteral("UPDATE bill SET bpmnt = $1::numeric WHERE rowpos = $2"),
            {Value(cents_text(cents_of(p.bpmnt))), Value(p.rowpos)});
  p.cents -= left;
}

} // namespace

FifoReport FIFO_BILL_ADJUSTMENT(AppContext& ctx, const QString& account)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const bool corporate = company_accounts(conn, ctx.mCOMPANY_NUMBER).corporate_ageing;
  const QList<Value> v{Value(account), corporate ? Value() : Value(ctx.mCOMPANY_NUMBER)};
  FifoReport report;
  db::Transaction tx(conn);
  const QList<OutstandingBill> bills = outstanding_bills(conn, v);
  QList<OpenPayment> payments = open_payments(conn, v);
  qsizetype next = 0;
  for (const OutstandingBill& b : bills) {
    qint64 left = b.cents;
    while (left != 0 && next < payments.size()) {
      OpenPayment& p = payments[next];
      if (left >= p.cents) {
        tag_payment(conn, p, b);
        left -= p.cents;
        ++next;
        ++report.tagged;
      } else {
        split_payment(conn, p, b, left);
        left = 0;
        ++report.split;
      }
    }
  }
  tx.commit();
  return report;
}

} // namespace accounting
