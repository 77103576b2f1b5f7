/*
 * Looks for vouchers that break the bookkeeping rules, either in the tables of a database or in a
 * posting plan still in memory. Each check returns one line of text per offending voucher, sorted,
 * and an empty list when the rule holds. The database checks do their work in a single SQL query,
 * while the plan checks go through sums gathered by the ledger code. A helper adds the accounts
 * that postings need.
 */
#include "support/ledger_checks.h"

#include "ledger/posting_plan.h"
#include "support/result_rows.h"

// The day is part of the grouping, so two vouchers with the same type and number on different days
// are summed apart and cannot make up for each other.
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
      // Each arg call fills the lowest places still open: the company takes %1, the three texts %2
      // to %4, the number %5 and the sums %6 and %7. The order of the calls must therefore follow
      // the text.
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
  for (const BilledVoucher& v : billed_vouchers(plan))
    if (!v.meets_ledger()) {
      // Stays empty for a voucher that has ledger lines but no bill rows, which is then shown as
      // "none".
      QStringList rows;
      for (const qint64 vamt : v.rows)
        rows << cents_text(vamt);
      apart << QStringLiteral("%1/%2/%3/%4: rows %5, outstanding %6, ledger %7")
                 .arg(v.voucher.company)
                 .arg(v.account, v.voucher.vctp)
                 .arg(v.voucher.vcno)
                 .arg(rows.isEmpty() ? QStringLiteral("none") : rows.join(u' '), cents_text(v.outstanding),
                      v.has_lines ? cents_text(v.ledger) : QStringLiteral("none"));
    }
  apart.sort();
  return apart;
}

// The full join keeps a voucher found on one side only, and its missing side is then null.
// Otherwise every row's vamt must equal the ledger's debit less credit, so the lowest and the
// highest are both compared with it. For a debit of 100.00 billed in two rows of 60.00 and 40.00,
// both rows carry vamt 100.00, and outstanding and parts both come to 100.00. For a creditor
// credited 100.00 the ledger gives -100.00, so the outstanding must be 100.00.
QStringList bills_apart_from_ledger(db::Connection& conn)
{
  // The rows of each voucher of an account that has bill-wise rows (but its opening rows) against
  // the voucher's lines to the account, as billed_vouchers does for a plan; a creditor's bills
  // stand on the credit side.
  return column_of(
    conn,
    QStringLiteral(
      "WITH b AS (SELECT company, mcode, vcdt, vctp, vcno, "
      "string_agg(round(COALESCE(vamt, 0), 2)::text, ' ' ORDER BY rowpos) AS rows, "
      "min(round(COALESCE(vamt, 0), 2)) AS low, max(round(COALESCE(vamt, 0), 2)) AS high, "
      "round(sum(COALESCE(bamt, 0) - COALESCE(bpmnt, 0) - COALESCE(bded, 0) - COALESCE(btds, 0)), 2) AS o, "
      "round(sum(COALESCE(bamt, 0) + COALESCE(bpmnt, 0) + COALESCE(bded, 0) + COALESCE(btds, 0)), 2) AS parts "
      "FROM bill WHERE COALESCE(bno, '') <> 'OPBAL' GROUP BY company, mcode, vcdt, vctp, vcno), "
      "l AS (SELECT company, mcode, vcdt, vctp, vcno, "
      "round(sum(COALESCE(debit, 0) - COALESCE(credit, 0)), 2) AS d FROM ledger "
      "WHERE (company, mcode) IN (SELECT company, mcode FROM bill) GROUP BY company, mcode, vcdt, vctp, vcno), "
      "v AS (SELECT * FROM b FULL JOIN l USING (company, mcode, vcdt, vctp, vcno)) "
      "SELECT v.company || '/' || v.mcode || '/' || v.vctp || '/' || v.vcno || ': rows ' || COALESCE(v.rows, 'none') "
      "|| ', outstanding ' || COALESCE(v.o, 0.00) || ', ledger ' || COALESCE(v.d::text, 'none') FROM v "
      "WHERE v.rows IS NULL OR v.d IS NULL OR v.low <> v.d OR v.high <> v.d OR v.parts <> abs(v.d) "
      "OR v.o <> CASE WHEN EXISTS (SELECT 1 FROM acname a WHERE a.mcode = v.mcode AND left(a.control, 5) = 'L0401') "
      "THEN -v.d ELSE v.d END "
      "ORDER BY 1"));
}

void add_accounts(db::Connection& conn, const QStringList& codes)
{
  // DISTINCT is needed because NOT EXISTS sees only the rows there before the statement: a new
  // code listed twice would otherwise be inserted twice.
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname) SELECT DISTINCT c, c FROM unnest($1::text[]) AS c "
                           "WHERE NOT EXISTS (SELECT 1 FROM acname a WHERE a.mcode = c)"),
            {Value(db::array_literal(codes))});
}
