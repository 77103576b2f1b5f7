/*
 * Settles an account's open payments against its outstanding bills by walking two sorted lists
 * side by side. Both lists are read after the locks are taken, inside the transaction that writes
 * the result. Amounts are compared as whole cents in the company currency, while the payment
 * written to a row stays in that row's own currency. A write that does not hit exactly one row
 * throws before the commit, so a run is not kept in part.
 */
#include "accounting/fifo_adjustment.h"

#include "accounting/account_locks.h"
#include "accounting/accounting_settings.h"
#include "common/app_context.h"
#include "ledger/ledger_row_maps.h"
#include "ledger/posting_plan.h"

#include <QDate>

namespace accounting {
namespace {

// One bill as the sum of its rows, not a single row of the table.
struct OutstandingBill {
  QString bno;
  QDate bdt;
  qint64 cents = 0; // outstanding, company currency
};

// A payment row still to be placed. The list entry is changed as bills use it up, so bpmnt and
// cents show what remains after the splits so far.
struct OpenPayment {
  qint64 rowpos = 0;
  // In the payment's own currency, without deduction and tax; cents includes both and is converted
  // at rate.
  double bpmnt = 0;
  double rate = 1;
  qint64 cents = 0; // payment, deduction and tax, company currency
};

// Rows of the account; $2 NULL for every company.
const QString kCompanyRows = QStringLiteral("mcode = $1 AND (company = $2 OR $2::integer IS NULL)");

QList<OutstandingBill> outstanding_bills(db::Connection& conn, const QList<Value>& v)
{
  // Payments already tagged to a bill carry its number and date, so they fall into its group and
  // lower the sum: a bill of 1000.00 with 400.00 tagged leaves 60000 cents. Groups that come to
  // zero or less are left out. HAVING repeats the whole expression because PostgreSQL does not
  // accept an output alias there.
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
  // Only rows without a bill amount count as payments, so an opening bill under OPBAL is not taken
  // for one. The rowpos settles the order of payments on the same date.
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

// A write that changed no row found the payment gone: what was read no longer holds.
void changed_one(const db::Result& r, const char* what)
{
  if (r.affected_rows() != 1)
    throw db::Error(QString(), QStringLiteral("The payment row to %1 was not found: nothing was adjusted.").arg(QString::fromLatin1(what)));
}

void tag_payment(db::Connection& conn, const OpenPayment& p, const OutstandingBill& b)
{
  // Only the bill reference and the remark change; the row keeps its amounts, deduction and tax
  // included.
  changed_one(conn.exec(QStringLiteral("UPDATE bill SET bno = $1, bdt = $2, remark = 'FIFO' WHERE rowpos = $3"),
                        {Value(b.bno), Value(b.bdt), Value(p.rowpos)}),
              "tag");
}

// The part of the payment that settles what is left of the bill becomes a row of its own, with
// the payment's voucher, currency and cheque; the payment keeps the rest.
void split_payment(db::Connection& conn, OpenPayment& p, const OutstandingBill& b, qint64 left)
{
  // Turns the company currency back into the payment's: 60000 cents left at a rate of 80 is 600.00
  // / 80 = 7.50, so part is 750.
  const qint64 part = cents_of(left / 100.0 / p.rate);
  // The new row is copied from the payment, so this runs while that row still exists under its
  // rowpos. Deduction and tax are set to 0 here because they stay on the original row; copying
  // them would count them twice.
  changed_one(conn.exec(bill_row_map().insert_select(
                          {{"company", QStringLiteral("company")}, {"fy", QStringLiteral("fy")},
                           {"vcdt", QStringLiteral("vcdt")}, {"vctp", QStringLiteral("vctp")},
                           {"vcno", QStringLiteral("vcno")}, {"mcode", QStringLiteral("mcode")},
                           {"vamt", QStringLiteral("vamt")}, {"bno", QStringLiteral("$1")},
                           {"bdt", QStringLiteral("$2")}, {"bamt", QStringLiteral("0")},
                           {"bpmnt", QStringLiteral("$3::numeric")}, {"bded", QStringLiteral("0")},
                           {"btds", QStringLiteral("0")}, {"remark", QStringLiteral("'FIFO INSERT'")},
                           {"currency", QStringLiteral("currency")}, {"currency_rate", QStringLiteral("currency_rate")},
                           {"chqno", QStringLiteral("chqno")}, {"chqdt", QStringLiteral("chqdt")},
                           {"chqbnk", QStringLiteral("chqbnk")}, {"chqpty", QStringLiteral("chqpty")},
                           {"rowlink", QStringLiteral("rowlink")}},
                          QStringLiteral("FROM bill WHERE rowpos = $4")),
                        {Value(b.bno), Value(b.bdt), Value(cents_text(part)), Value(p.rowpos)}),
              "split");
  p.bpmnt = (cents_of(p.bpmnt) - part) / 100.0;
  changed_one(conn.exec(QStringLiteral("UPDATE bill SET bpmnt = $1::numeric WHERE rowpos = $2"),
                        {Value(cents_text(cents_of(p.bpmnt))), Value(p.rowpos)}),
              "split");
  // Lowers the balance by what the bill took, not by the rounded part converted back. A split
  // happens only when left is smaller than cents, so something always remains for the next bill.
  p.cents -= left;
}

} // namespace

FifoReport FIFO_BILL_ADJUSTMENT(AppContext& ctx, const QString& account)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const bool corporate = company_accounts(conn, ctx.mCOMPANY_NUMBER).corporate_ageing;
  // The null value makes kCompanyRows match the account in every company.
  const QList<Value> v{Value(account), corporate ? Value() : Value(ctx.mCOMPANY_NUMBER)};
  FifoReport report;
  db::Transaction tx(conn);
  // The account's bill-wise rows are read and set against each other by one run at a time; a run
  // that waited reads what the other left.
  const QList<int> companies = companies_reached(ctx, corporate);
  db::LockSet locks;
  add_code_locks(locks, db::bill_rows_lock, companies, account);
  add_code_locks(locks, db::account_lock, companies, account, true);
  locks.take(conn);
  const QList<OutstandingBill> bills = outstanding_bills(conn, v);
  QList<OpenPayment> payments = open_payments(conn, v);
  // The position outlives the bill loop, so a payment that was split goes on to the next bill.
  // Bills of 600 and 500 against one payment of 1000: 600 is split off, the remaining 400 is
  // tagged to the second bill, and 100 of that bill stays open.
  qsizetype next = 0;
  for (const OutstandingBill& b : bills) {
    qint64 left = b.cents;
    while (left != 0 && next < payments.size()) {
      OpenPayment& p = payments[next];
      // An exact fit is tagged, not split, so no row with nothing left is made. A payment with a
      // negative amount also passes this test and raises what is left of the bill.
      if (left >= p.cents) {
        tag_payment(conn, p, b);
        left -= p.cents;
        ++next;
        ++report.tagged;
      } else {
        split_payment(conn, p, b, left);
        left = 0;
        // Counts splits, not payments: one payment spread over bills of 300, 300 and 600 by an
        // amount of 1000 adds two here and one to tagged.
        ++report.split;
      }
    }
  }
  tx.commit();
  return report;
}

} // namespace accounting
