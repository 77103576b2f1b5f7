/*
 * Posts company 1's bottle documents again by building SQL text and running it in one transaction.
 * Two temporary tables carry the data: floor_party holds one totalled row per party and bill-to
 * account of a document, and floor_line holds the ledger lines worked out from it. The ledger
 * insert adds the party's balancing line to those, and the bill insert then reads the ledger back.
 * The statements therefore depend on their order. Voucher types are a prefix by kind plus the
 * tenth character of the series; that mapping stands in both party_statement and
 * document_vouchers_sql, and the two must agree.
 */
#include "set_based.h"

#include <QElapsedTimer>
#include <QStringList>

namespace bench {
namespace {

// The amount columns of a line a posting totals; Null counts as 0.
const char* const kAmounts[] = {"filledamt", "frtinamt", "insuranceamt", "emptyamt", "bedamt", "sedamt",
                                "edcessamt", "shedcessamt", "frtamt", "rocamt", "discountam", "cstamt",
                                "lstamt", "schgamt", "taxcessamt", "othertaxamt", "clearancefeeamt",
                                "permitfeeamt", "agentcommamt"};

// Each sum keeps its column's name as alias, so party_statement and line_statement can refer to
// g.filledamt or p.frtamt as totals. A column missing from kAmounts would leave those names
// undefined.
QString totals()
{
  QStringList sums;
  for (const char* column : kAmounts)
    sums << QStringLiteral("sum(COALESCE(b.%1, 0)) AS %1").arg(QString::fromLatin1(column));
  return sums.join(QStringLiteral(", "));
}

// What goes to the sale accounts: the goods with the duties and charges in their value.
const char* const kSaleValue = "COALESCE(b.filledamt, 0) + COALESCE(b.frtinamt, 0) + COALESCE(b.insuranceamt, 0) "
                               "+ COALESCE(b.bedamt, 0) + COALESCE(b.sedamt, 0) + COALESCE(b.edcessamt, 0) "
                               "+ COALESCE(b.shedcessamt, 0) + COALESCE(b.clearancefeeamt, 0) "
                               "+ COALESCE(b.permitfeeamt, 0) + COALESCE(b.agentcommamt, 0)";

// A quantity as the narration shows it: two decimals, trailing zeros and point dropped.
QString quantity(const char* column)
{
  // The format always yields two decimals, so the pattern can strip zeros from the end without
  // touching the whole number: 120.00 becomes 120, 12.50 becomes 12.5 and 0.00 becomes 0.
  return QStringLiteral("regexp_replace(to_char(g.%1, 'FM999999999990.00'), '\\.?0+$', '')").arg(QString::fromLatin1(column));
}

// One row per party (or bill-to account) of each document: its totals, its kind's rules, its
// books and accounts, the narration and the stamps of its lines.
QString party_statement()
{
  // Dates, vehicle, challan, currency and user come from the party's first line (lowest rowpos). A
  // series such as 2024-2025A splits into the year 2024-2025 and the letter A, so kind F gets
  // vouchers FEA, PFA and PEA. The joins are inner: a party needs its acname row, and the company
  // its own row and a control row, to appear here. In bill_no, greatest() stops lpad from cutting
  // numbers longer than six digits; 42 becomes 000042. The owed total only decides later whether
  // the party's line is written, not its amount.
  return QStringLiteral(
           "CREATE TEMP TABLE floor_party ON COMMIT DROP AS "
           "WITH kinds (kind, main, direction, inward, plant_book, freight, empties, empties_rule, taxed) AS "
           "(VALUES ('F', 'FE', 'O', false, true, 'PF', 'PE', 'FOT', true), "
           "('O', 'FX', 'O', false, false, 'TF', 'TE', 'FOT', true), "
           "('V', 'RV', 'I', true, true, 'RV', 'RV', 'RV', true), "
           "('E', 'ER', 'I', false, false, 'ER', 'ER', 'BEXNS', false), "
           "('D', 'ED', 'O', false, false, 'ED', 'ED', 'DUY', false)), "
           "g AS (SELECT b.company, b.fill_empty AS kind, b.series, b.sn, b.party, COALESCE(b.billto, '') AS billto, "
           "min(b.rowpos) AS first_row, %1, sum(COALESCE(b.complete, 0)) AS cases, sum(COALESCE(b.bottle, 0)) AS bottles, "
           "sum(COALESCE(b.shell, 0)) AS shells FROM bottle b WHERE b.company = 1 AND b.fill_empty IN ('F', 'O', 'V', 'E', 'D') "
           "GROUP BY b.company, b.fill_empty, b.series, b.sn, b.party, COALESCE(b.billto, '')) "
           "SELECT g.*, k.inward, k.taxed, k.empties_rule, "
           "CASE WHEN btrim(g.billto) = '' THEN g.party ELSE g.billto END AS account, "
           "k.main || substr(g.series, 10, 1) AS main_vctp, k.freight || substr(g.series, 10, 1) AS freight_vctp, "
           "k.empties || substr(g.series, 10, 1) AS empties_vctp, "
           "CASE WHEN k.plant_book THEN c.sale_book_plant_ac ELSE c.sale_book_trading_ac END AS book, "
           "c.debit_book_ac AS debit_book, c.trade_ac, c.frt_sale_ac, c.roc_ac, c.empty_ac, c.schg_ac, c.gstcess_ac, "
           "c.excise_consumed_ac, c.excise_paid_ac, c.edcess_consumed_ac, c.edcess_paid_ac, c.shedcess_consumed_ac, "
           "c.shedcess_paid_ac, "
           "CASE WHEN k.direction = 'I' THEN 'Pty Inv/Chl:' || COALESCE(f.chno, '') || ' Dt:' "
           "|| COALESCE(to_char(f.chdt, 'DD/MM/YYYY'), '') ELSE '' END || ' PARTY:' || COALESCE(a.acname, '') "
           "|| ' Trk No:' || COALESCE(f.vehno, '') || ' C/s:' || %2 || ' B/s:' || %3 || ' S/s:' || %4 AS nart, "
           "left(g.series, 9) AS fy, f.edt AS vcdt, "
           "CASE WHEN btrim(COALESCE(f.currency, '')) = '' THEN COALESCE(co.currency, '') ELSE f.currency END AS currency, "
           "COALESCE(f.currency_rate, 1) AS currency_rate, f.euser, f.esystem, co.version AS eversion, "
           "g.kind || '\\' || g.series || '\\' || lpad(g.sn::text, greatest(6, length(g.sn::text))) AS bill_no, "
           "g.filledamt + g.bedamt + g.sedamt + g.edcessamt + g.shedcessamt - g.discountam + g.cstamt + g.lstamt "
           "+ g.schgamt + g.taxcessamt + g.othertaxamt AS owed "
           "FROM g JOIN kinds k ON k.kind = g.kind JOIN bottle f ON f.rowpos = g.first_row "
           "JOIN acname a ON a.mcode = g.party JOIN brimvaletta co ON co.company = g.company "
           "CROSS JOIN (SELECT * FROM bottle_control WHERE company = 1 ORDER BY rowpos LIMIT 1) c")
    .arg(totals(), quantity("cases"), quantity("bottles"), quantity("shells"));
}

// Every line of the heads but the party's, with its side when positive and what it does to the
// balance the party's line settles (1 adds, -1 subtracts).
QString line_statement()
{
  const QString key = QStringLiteral("p.kind, p.series, p.sn, p.party, p.billto");
  // Sums one amount expression per account named by a column of the lines. An absent billto
  // becomes an empty string exactly as in floor_party, because the USING join would never match
  // nulls.
  const QString per_account =
    QStringLiteral("(SELECT b.fill_empty AS kind, b.series, b.sn, b.party, COALESCE(b.billto, '') AS billto, b.%1 AS "
                   "account, sum(%2) AS amount FROM bottle b WHERE b.company = 1 GROUP BY b.fill_empty, b.series, b.sn, "
                   "b.party, COALESCE(b.billto, ''), b.%1)");
  // A CASE without ELSE gives null, and the test for a nonzero rounded amount drops null and zero
  // alike; that is how a rule is switched off for a kind. Effect is 1 for a natural debit and -1
  // for a natural credit that the party's line must balance. It is 0 for lines that balance among
  // themselves: outward freight, empties, and duties consumed against paid. A new line needs a
  // matching effect, or a partner with effect 0, to keep its voucher balanced. The three texts go
  // in with one arg call, which does not rescan inserted text for place markers.
  return QStringLiteral(
           "CREATE TEMP TABLE floor_line ON COMMIT DROP AS "
           "SELECT %1, x.vctp, x.concode, x.mcode, x.nart, round(x.amount, 2) AS amount, x.natural_debit, x.effect "
           "FROM floor_party p CROSS JOIN LATERAL (VALUES "
           // discount
           "(p.main_vctp, p.book, p.trade_ac, p.nart, p.discountam, NOT p.inward, CASE WHEN p.inward THEN -1 ELSE 1 END), "
           // freight: inward on the main voucher, outward in a voucher of its own with the party's line
           "(p.main_vctp, p.book, p.frt_sale_ac, p.nart, CASE WHEN p.inward AND round(p.frtamt + p.rocamt, 2) <> 0 "
           "THEN p.frtamt END, true, 1), "
           "(p.main_vctp, p.book, p.roc_ac, p.nart, CASE WHEN p.inward AND round(p.frtamt + p.rocamt, 2) <> 0 "
           "THEN p.rocamt END, true, 1), "
           "(p.freight_vctp, p.debit_book, p.account, p.nart, CASE WHEN NOT p.inward THEN p.frtamt + p.rocamt END, true, 0), "
           "(p.freight_vctp, p.debit_book, p.frt_sale_ac, p.nart, CASE WHEN NOT p.inward AND round(p.frtamt + p.rocamt, 2) "
           "<> 0 THEN p.frtamt END, false, 0), "
           "(p.freight_vctp, p.debit_book, p.roc_ac, p.nart, CASE WHEN NOT p.inward AND round(p.frtamt + p.rocamt, 2) "
           "<> 0 THEN p.rocamt END, false, 0), "
           // empties: invoices in their empties voucher, empties documents and returns in the main one
           "(p.empties_vctp, p.debit_book, p.account, p.nart, CASE WHEN p.empties_rule = 'FOT' THEN p.emptyamt END, true, 0), "
           "(p.empties_vctp, p.debit_book, p.empty_ac, p.nart, CASE WHEN p.empties_rule = 'FOT' THEN p.emptyamt END, false, 0), "
           "(p.main_vctp, p.debit_book, p.account, p.nart, CASE WHEN p.empties_rule IN ('BEXNS', 'DUY') THEN p.emptyamt END, "
           "p.empties_rule = 'DUY', 0), "
           "(p.main_vctp, p.debit_book, p.empty_ac, p.nart, CASE WHEN p.empties_rule IN ('BEXNS', 'DUY') THEN p.emptyamt END, "
           "p.empties_rule = 'BEXNS', 0), "
           "(p.main_vctp, p.book, p.account, 'Glass Bottle Value. ' || p.nart, CASE WHEN p.empties_rule = 'RV' THEN "
           "p.emptyamt END, false, 0), "
           "(p.main_vctp, p.book, p.empty_ac, 'Glass Bottle Value. ' || p.nart, CASE WHEN p.empties_rule = 'RV' THEN "
           "p.emptyamt END, true, 0), "
           // surcharge and GST cess, with the taxes
           "(p.main_vctp, p.book, p.schg_ac, p.nart, p.schgamt, p.inward, CASE WHEN p.inward THEN 1 ELSE -1 END), "
           "(p.main_vctp, p.book, p.gstcess_ac, p.nart, p.taxcessamt, p.inward, CASE WHEN p.inward THEN 1 ELSE -1 END), "
           // duties consumed and paid
           "(p.main_vctp, p.book, p.excise_consumed_ac, p.nart, p.bedamt + p.sedamt, NOT p.inward, 0), "
           "(p.main_vctp, p.book, p.excise_paid_ac, p.nart, p.bedamt + p.sedamt, p.inward, 0), "
           "(p.main_vctp, p.book, p.edcess_consumed_ac, p.nart, p.edcessamt, NOT p.inward, 0), "
           "(p.main_vctp, p.book, p.edcess_paid_ac, p.nart, p.edcessamt, p.inward, 0), "
           "(p.main_vctp, p.book, p.shedcess_consumed_ac, p.nart, p.shedcessamt, NOT p.inward, 0), "
           "(p.main_vctp, p.book, p.shedcess_paid_ac, p.nart, p.shedcessamt, p.inward, 0)"
           ") x (vctp, concode, mcode, nart, amount, natural_debit, effect) WHERE round(x.amount, 2) <> 0 "
           // the goods per sale account
           "UNION ALL SELECT %1, p.main_vctp, p.book, s.account, p.nart, round(s.amount, 2), p.inward, "
           "CASE WHEN p.inward THEN 1 ELSE -1 END FROM floor_party p JOIN %2 s USING (kind, series, sn, party, billto) "
           "WHERE round(p.filledamt + p.insuranceamt + p.bedamt + p.sedamt + p.edcessamt + p.shedcessamt "
           "+ p.clearancefeeamt + p.permitfeeamt + p.agentcommamt, 2) <> 0 AND round(s.amount, 2) <> 0 "
           // the sales taxes per tax account
           "UNION ALL SELECT %1, p.main_vctp, p.book, t.account, p.nart, round(t.amount, 2), p.inward, "
           "CASE WHEN p.inward THEN 1 ELSE -1 END FROM floor_party p JOIN %3 t USING (kind, series, sn, party, billto) "
           "WHERE p.taxed AND round(p.cstamt + p.lstamt, 2) <> 0 AND round(t.amount, 2) <> 0")
    .arg(key, per_account.arg(QStringLiteral("slcode"), QString::fromLatin1(kSaleValue)),
         per_account.arg(QStringLiteral("saletaxac"), QStringLiteral("COALESCE(b.cstamt, 0) + COALESCE(b.lstamt, 0)")));
}

// Matches rows by company, year, voucher type and number, so journals and receipts under other
// types stay. All voucher types of a kind are cleared, even one the new posting will not use, such
// as the freight voucher of an invoice without freight. The table name is pasted into the SQL, so
// it must be a fixed name from the code.
QString delete_statement(const QString& table)
{
  return QStringLiteral("WITH %1 DELETE FROM %2 t USING document_vouchers v WHERE t.company = v.company AND t.fy = v.fy "
                        "AND t.vctp = v.vctp AND t.vcno = v.sn")
    .arg(document_vouchers_sql(), table);
}

// The lines of the heads and each party's own line, which settles the balance of the main voucher.
QString ledger_statement()
{
  // A positive amount goes to its natural side and a negative one to the other, as a positive
  // number. The party's line is the negated balance with debit as its natural side. For an invoice
  // with sale value 1042.50, sales tax 49.00 and discount 20.00, the balance is -1042.50 - 49.00 +
  // 20.00 = -1071.50, so the party is debited 1071.50; a return gives a positive balance and a
  // credit. The balance adds amounts already rounded in floor_line, so no rounding difference is
  // left in the voucher.
  return QStringLiteral(
    "INSERT INTO ledger (auto, fy, company, vcdt, vcno, approved, currency, currency_rate, edate, etime, euser, esystem, "
    "eversion, vctp, concode, mcode, nart, debit, credit) "
    "SELECT 1, p.fy, p.company, p.vcdt, p.sn, 1, p.currency, p.currency_rate, date_trunc('day', LOCALTIMESTAMP), "
    "to_char(LOCALTIMESTAMP, 'HH24:MI'), p.euser, p.esystem, p.eversion, l.vctp, l.concode, l.mcode, l.nart, "
    "round(CASE WHEN (l.amount > 0) = l.natural_debit THEN abs(l.amount) ELSE 0 END, 2), "
    "round(CASE WHEN (l.amount > 0) = l.natural_debit THEN 0 ELSE abs(l.amount) END, 2) "
    "FROM floor_party p JOIN (SELECT kind, series, sn, party, billto, vctp, concode, mcode, nart, amount, natural_debit "
    "FROM floor_line UNION ALL SELECT q.kind, q.series, q.sn, q.party, q.billto, q.main_vctp, q.book, q.account, q.nart, "
    "-COALESCE(s.balance, 0), true FROM floor_party q LEFT JOIN (SELECT kind, series, sn, party, billto, "
    "sum(effect * amount) AS balance FROM floor_line GROUP BY kind, series, sn, party, billto) s "
    "USING (kind, series, sn, party, billto) WHERE round(q.owed, 2) <> 0 AND COALESCE(s.balance, 0) <> 0) l "
    "USING (kind, series, sn, party, billto)");
}

// The bill-wise rows, by the one rule of the postings: each account the document posts a party's
// lines to is billed, voucher by voucher, what its lines there carry, under the document's number
// on its bill side (a creditor's is the credit side), else paid on account.
QString bill_statement()
{
  // Nets come from the ledger rows just inserted, summed over the whole document for the account.
  // DISTINCT ON therefore keeps one floor_party row per account; two parties billed to one head
  // office would otherwise each write the full net. Returns name the same voucher type three times
  // in the IN list, which still gives one row. A debtor's net of 1071.50 becomes a bill of
  // 1071.50, and a net of -300.00 becomes a payment of 300.00 on account; for accounts whose
  // control starts with L0401 the sign is turned first.
  return QStringLiteral(
    "INSERT INTO bill (company, fy, mcode, vcdt, vctp, vcno, vamt, bno, bdt, bamt, bpmnt, bded, btds, tdsrcvd, trntp, "
    "itype, ofac, currency, currency_rate, chqno, chqbnk, chqpty, rowlink, remark, approved) "
    "SELECT p.company, p.fy, p.account, p.vcdt, l.vctp, p.sn, l.net, CASE WHEN l.billed > 0 THEN p.bill_no "
    "ELSE 'On Account' END, p.vcdt, round(greatest(l.billed, 0), 2), round(greatest(-l.billed, 0), 2), 0.00, 0, 0, "
    "'BOTTLE_ENTRY', '', '', "
    "p.currency, p.currency_rate, '', '', '', 0, '', 1 "
    "FROM (SELECT DISTINCT ON (kind, series, sn, account) * FROM floor_party ORDER BY kind, series, sn, account, "
    "first_row) p CROSS JOIN LATERAL (SELECT s.vctp, s.net, CASE WHEN EXISTS (SELECT 1 FROM acname a WHERE "
    "a.mcode = p.account AND left(a.control, 5) = 'L0401') THEN -s.net ELSE s.net END AS billed FROM (SELECT "
    "l.vctp, sum(l.debit - l.credit) AS net FROM ledger l WHERE l.company = p.company AND l.fy = p.fy AND l.vcno = p.sn "
    "AND l.vctp IN (p.main_vctp, p.freight_vctp, p.empties_vctp) AND l.mcode = p.account GROUP BY l.vctp) s) l");
}

} // namespace

// Returns only the named query, without WITH, so the caller supplies that word. Each distinct
// document is paired with every prefix of its kind: an F document gives three rows, an E document
// one.
QString document_vouchers_sql()
{
  return QStringLiteral(
    "document_vouchers AS (SELECT d.company, d.kind, d.series, d.sn, left(d.series, 9) AS fy, "
    "t.prefix || substr(d.series, 10, 1) AS vctp FROM (SELECT DISTINCT company, fill_empty AS kind, series, sn "
    "FROM bottle WHERE company = 1 AND fill_empty IN ('F', 'O', 'V', 'E', 'D')) d JOIN (VALUES ('F', 'FE'), "
    "('F', 'PE'), ('F', 'PF'), ('O', 'FX'), ('O', 'TE'), ('O', 'TF'), ('V', 'RV'), ('E', 'ER'), ('D', 'ED')) "
    "t (kind, prefix) ON t.kind = d.kind)");
}

FloorRun run_set_based_year(db::Connection& conn)
{
  // The order matters. floor_line reads floor_party, and the deletes must come before the inserts,
  // since new rows carry the same voucher keys and would be deleted too. The bill rows come last
  // because they are summed from the new ledger.
  const QStringList statements{party_statement(),  line_statement(),   delete_statement(QStringLiteral("bill")),
                               delete_statement(QStringLiteral("ledger")), ledger_statement(), bill_statement()};
  FloorRun run;
  run.statements = static_cast<int>(statements.size());
  QElapsedTimer t;
  t.start();
  {
    // The temporary tables are dropped at commit, so they need this shared transaction, and a
    // later run on the same connection can create them again. The block ends before the clock is
    // read, so the time includes the commit.
    db::Transaction tx(conn);
    for (const QString& sql : statements) {
      const db::Result r = conn.exec(sql);
      // Only the ledger insert counts towards the lines; the test relies on ledger_statement
      // beginning with exactly these words.
      if (sql.startsWith(QLatin1String("INSERT INTO ledger")))
        run.lines = r.affected_rows();
    }
    tx.commit();
  }
  run.seconds = t.nsecsElapsed() / 1e9;
  return run;
}

} // namespace bench
