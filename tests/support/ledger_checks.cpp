#include "support/ledger_checks.h"

#include "ledger/posting_plan.h"
#include "support/result_rows.h"

QStringList unbalanced_vouchers(db::Connection& conn)
{
  return column_of(conn, QStringLiteral(
    "SELECT company || '/' || fy || '/' || COALESCE(to_char(vcdt, 'YYYY-MM-DD'), '-') || '/' || vctp || '/' || vcno "
    "|| ': debits ' || sum(debit) || ', credits ' || sum(credit) "
    "FROM ledger GROUP BY company, fy, vcdt, vctp, vcno "
    "HAVING COALESCE(sum(debit), 0) <> COALESCE(sum(credit), 0) ORDER BY 1"));
}

QStringList unbalanced_vouchers(const PostingPlan& plan)
{
  QStringList unbalanced;
  for (const VoucherSums& s : voucher_sums(plan))
    if (s.debits != s.credits) {
      const LedgerVoucher& v = s.voucher;
      unbalanced << QStringLiteral("%1/%2/%3/%4/%5: debits %6, credits %7")
                      .arg(v.company)
                      .arg(v.fy, v.vcdt.isValid() ? v.vcdt.toString(Qt::ISODate) : QStringLiteral("-"), v.vctp)
                      .arg(v.vcno)
                      .arg(cents_text(s.debits), cents_text(s.credits));
    }
  unbalanced.sort();
  return unbalanced;
}

QStringList bills_apart_from_ledger(const PostingPlan& plan)
{
  QStringList apart;
  for (const BilledAccount& a : billed_accounts(plan))
    if (!a.meets_ledger())
      apart << QStringLiteral("%1/%2: voucher lines %3, outstanding %4, ledger %5")
                 .arg(a.company)
                 .arg(a.account, cents_text(a.voucher_lines), cents_text(a.outstanding), cents_text(a.ledger));
  apart.sort();
  return apart;
}

QStringList bills_apart_from_ledger(db::Connection& conn)
{
  return column_of(
    conn, QStringLiteral(
            "WITH b AS (SELECT company, mcode, round(sum(COALESCE(vamt, 0))::numeric, 2) AS v, "
            "round(sum(COALESCE(bamt, 0) - COALESCE(bpmnt, 0) - COALESCE(bded, 0) - COALESCE(btds, 0))::numeric, 2) AS o "
            "FROM bill GROUP BY company, mcode), "
            "l AS (SELECT company, mcode, round(sum(COALESCE(debit, 0) - COALESCE(credit, 0))::numeric, 2) AS d "
            "FROM ledger GROUP BY company, mcode) "
            "SELECT b.company || '/' || b.mcode || ': voucher lines ' || b.v || ', outstanding ' || b.o || ', ledger ' "
            "|| COALESCE(l.d, 0.00) FROM b LEFT JOIN l USING (company, mcode) "
            "WHERE b.v <> COALESCE(l.d, 0) OR abs(b.o) <> abs(COALESCE(l.d, 0)) "
            "ORDER BY 1"));
}

void add_accounts(db::Connection& conn, const QStringList& codes)
{
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname) SELECT DISTINCT c, c FROM unnest($1::text[]) AS c "
                           "WHERE NOT EXISTS (SELECT 1 FROM acname a WHERE a.mcode = c)"),
            {Value(db::array_literal(codes))});
}
