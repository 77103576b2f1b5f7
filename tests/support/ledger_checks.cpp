#include "support/ledger_checks.h"

#include "support/result_rows.h"

QStringList unbalanced_vouchers(db::Connection& conn)
{
  return column_of(conn, QStringLiteral(
    "SELECT company || '/' || fy || '/' || COALESCE(to_char(vcdt, 'YYYY-MM-DD'), '-') || '/' || vctp || '/' || vcno "
    "|| ': debits ' || sum(debit) || ', credits ' || sum(credit) "
    "FROM ledger GROUP BY company, fy, vcdt, vctp, vcno "
    "HAVING COALESCE(sum(debit), 0) <> COALESCE(sum(credit), 0) ORDER BY 1"));
}
