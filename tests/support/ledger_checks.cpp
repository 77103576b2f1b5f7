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

void add_accounts(db::Connection& conn, const QStringList& codes)
{
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname) SELECT DISTINCT c, c FROM unnest($1::text[]) AS c "
                           "WHERE NOT EXISTS (SELECT 1 FROM acname a WHERE a.mcode = c)"),
            {Value(db::array_literal(codes))});
}
