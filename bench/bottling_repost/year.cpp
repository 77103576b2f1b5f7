/*
 * Generates a repeatable benchmark year inside the database: values are arithmetic on a document,
 * line or row counter, with nothing random, so the same count gives the same figures. The plant's
 * accounts come first, then the bottle lines that use their codes, then journals and receipts
 * under voucher types the documents do not use. Those types, JVA and BRA, are also how
 * mark_postings_old tells other vouchers from the documents' postings.
 */
#include "year.h"

namespace bench {
namespace {

// The codes here must match those the other functions compute: D001 to D400, H01 to H10, SALE1 to
// SALE3, VAT1 and VAT2. No control value starts with L0401, so bill rows for these accounts take
// the debit side.
void create_plant(db::Connection& conn)
{
  conn.exec_script(QStringLiteral(
    "INSERT INTO brimvaletta (company, company_name, year_from, year_to, currency, version) "
    "VALUES (1, 'Benchmark Bottlers', '20240401', '20250331', 'INR', '7.3.2');"
    "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20240401', '20250331');"
    "INSERT INTO bottle_control (company, sale_book_plant_ac, sale_book_trading_ac, credit_book_ac, debit_book_ac, "
    "trade_ac, frt_sale_ac, roc_ac, empty_ac, schg_ac, gstcess_ac, excise_consumed_ac, excise_paid_ac, "
    "edcess_consumed_ac, edcess_paid_ac, shedcess_consumed_ac, shedcess_paid_ac, frt_roc, gstcess_onbasicvalue) "
    "VALUES (1, 'PLANTSALES', 'TRADESALES', 'PURCHASES', 'EMPTYBOOK', 'DISCOUNT', 'FREIGHT', 'ROC', 'EMPTIES', "
    "'SURCHARGE', 'GSTCESS', 'EXCISECONS', 'EXCISEPAID', 'EDCESSCONS', 'EDCESSPAID', 'SHECESSCONS', 'SHECESSPAID', 0, 0);"
    "INSERT INTO acname (mcode, acname, control) SELECT 'D' || lpad(g::text, 3, '0'), 'Dealer ' || g, 'DEBTORS' "
    "FROM generate_series(1, 400) g;"
    "INSERT INTO acname (mcode, acname, control) SELECT 'H' || lpad(g::text, 2, '0'), 'Head Office ' || g, 'DEBTORS' "
    "FROM generate_series(1, 10) g;"
    "INSERT INTO acname (mcode, acname, control) SELECT a, a, 'SALES' FROM unnest(ARRAY['SALE1', 'SALE2', 'SALE3', "
    "'VAT1', 'VAT2', 'CASH', 'BANK']) a;"
    // The plant's books and control accounts, which every posting names.
    "INSERT INTO acname (mcode, acname, control) SELECT a, a, 'CONTROL' FROM unnest(ARRAY['PLANTSALES', 'TRADESALES', "
    "'PURCHASES', 'EMPTYBOOK', 'DISCOUNT', 'FREIGHT', 'ROC', 'EMPTIES', 'SURCHARGE', 'GSTCESS', 'EXCISECONS', "
    "'EXCISEPAID', 'EDCESSCONS', 'EDCESSPAID', 'SHECESSCONS', 'SHECESSPAID']) a;"));
}

// The documents' lines, in document and line order (the order their row numbers keep).
void create_documents(db::Connection& conn, int documents)
{
  conn.exec(QStringLiteral(
              "INSERT INTO bottle (company, fill_empty, series, sn, edt, party, billto, chno, chdt, vehno, euser, esystem, "
              "id, prod, type, complete, bottle, shell, pack, filledrate, filledamt, discountam, bedamt, lstamt, "
              "taxcessamt, frtamt, emptyamt, slcode, saletaxac) "
              "SELECT 1, k.kind, '2024-2025' || CASE WHEN d % 3 = 0 THEN 'B' ELSE 'A' END, d, k.day, "
              "'D' || lpad((d % 400 + 1)::text, 3, '0'), "
              // One excisable invoice in 25 bills its last two lines to a head office.
              "CASE WHEN k.kind = 'F' AND d % 25 = 3 AND l >= 4 THEN 'H' || lpad((d % 10 + 1)::text, 2, '0') END, "
              "'CH' || d, k.day - 2, 'KA01 ' || (d % 90 + 10), 'CLERK' || (d % 3 + 1), 'PC' || (d % 4 + 1), "
              "'P' || q.p, 'Product ' || q.p, CASE WHEN k.filled THEN 'Filled' ELSE 'Empty' END, "
              "CASE WHEN k.filled THEN q.cases ELSE 0 END, "
              "CASE WHEN k.filled THEN CASE WHEN l = 5 THEN d % 12 ELSE 0 END ELSE q.cases * 24 END, "
              "CASE WHEN k.filled THEN 0 ELSE q.cases END, 24, q.rate, "
              "CASE WHEN k.filled THEN a.filled ELSE 0 END, "
              "CASE WHEN k.filled THEN a.discount ELSE 0 END, "
              "CASE WHEN k.kind IN ('F', 'V') THEN round(q.cases * 4.25, 2) ELSE 0 END, "
              "CASE WHEN k.filled THEN round((a.filled - a.discount) * CASE WHEN q.p % 2 = 0 THEN 0.05 ELSE 0.125 END, 2) "
              "ELSE 0 END, "
              "CASE WHEN k.kind IN ('F', 'O') AND d % 5 = 0 THEN round(a.filled * 0.01, 2) ELSE 0 END, "
              "CASE WHEN k.filled AND d % 3 = 0 THEN round(q.cases * 1.5, 2) ELSE 0 END, "
              "CASE WHEN k.kind IN ('F', 'O') AND d % 6 = 0 THEN round(q.cases * 18, 2) "
              "WHEN k.kind = 'V' AND d % 2 = 0 THEN round(q.cases * 18, 2) "
              "WHEN NOT k.filled THEN round(q.cases * 60 + q.cases * 24 * 0.75, 2) ELSE 0 END, "
              "CASE WHEN k.filled THEN 'SALE' || (q.p % 3 + 1) END, CASE WHEN k.filled THEN 'VAT' || (q.p % 2 + 1) END "
              "FROM generate_series(1, $1) d CROSS JOIN generate_series(1, 5) l "
              "CROSS JOIN LATERAL (SELECT x.kind, x.kind IN ('F', 'O', 'V') AS filled, "
              "DATE '2024-04-01' + (d::bigint * 365 / ($1 + 1))::int AS day FROM (SELECT CASE WHEN d % 20 < 8 THEN 'F' "
              "WHEN d % 20 < 13 THEN 'O' WHEN d % 20 < 15 THEN 'V' WHEN d % 20 < 18 THEN 'E' ELSE 'D' END AS kind) x) k "
              "CROSS JOIN LATERAL (SELECT (d + l) % 12 + 1 AS p, (d * 7 + l * 3) % 50 + 1 AS cases, "
              "100 + ((d + l) % 12 + 1) * 13.5 AS rate) q "
              "CROSS JOIN LATERAL (SELECT round(q.cases * q.rate + CASE WHEN l = 5 THEN d % 12 ELSE 0 END * q.rate / 24, 2) "
              "AS filled) f "
              "CROSS JOIN LATERAL (SELECT f.filled, CASE WHEN d % 4 = 0 THEN round(f.filled * 0.02, 2) ELSE 0 END "
              "AS discount) a "
              "ORDER BY d, l"),
            {Value(documents)});
}

// A year of vouchers no document owns: journals, and dealers' receipts with their bill-wise rows.
void create_other_vouchers(db::Connection& conn, int documents)
{
  // Rows g and g + 1, for even g, form one voucher: the even row debits CASH and the odd one
  // credits a dealer with the same sum. Rows 6 and 7 make voucher 3, with 106 debited to CASH and
  // credited to D008.
  conn.exec(QStringLiteral("INSERT INTO ledger (auto, company, fy, vcdt, vctp, vcno, concode, mcode, nart, debit, credit, "
                           "approved, currency, currency_rate) "
                           "SELECT 0, 1, '2024-2025', DATE '2024-04-01' + g % 365, 'JVA', g / 2, 'JOURNAL', "
                           "CASE WHEN g % 2 = 0 THEN 'CASH' ELSE 'D' || lpad((g % 400 + 1)::text, 3, '0') END, "
                           "'Journal ' || g / 2, CASE WHEN g % 2 = 0 THEN 100 + g % 900 ELSE 0 END, "
                           "CASE WHEN g % 2 = 1 THEN 100 + (g - 1) % 900 ELSE 0 END, 1, 'INR', 1 "
                           "FROM generate_series(0, $1 * 4 - 1) g"),
            {Value(documents)});
  // A receipt has a negative vamt and the same sum as a positive payment: row 10 gives D011 -510
  // and 510.
  conn.exec(QStringLiteral("INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, vamt, bno, bdt, bamt, bpmnt, bded, "
                           "trntp) SELECT 1, '2024-2025', DATE '2024-04-01' + g % 365, 'BRA', g, "
                           "'D' || lpad((g % 400 + 1)::text, 3, '0'), -(500 + g % 5000), 'RCPT' || g, "
                           "DATE '2024-04-01' + g % 365, 0, 500 + g % 5000, 0, 'RECEIPT' FROM generate_series(1, $1) g"),
            {Value(documents)});
}

} // namespace

// Only inserts and clears nothing, so it expects tables without an earlier year. A count of 1000
// gives 5000 bottle lines, 4000 journal rows and 1000 receipts; a count of 0 gives the plant
// alone.
void create_year(db::Connection& conn, int documents)
{
  create_plant(conn);
  create_documents(conn, documents);
  create_other_vouchers(conn, documents);
}

// Has an effect only once the documents' postings exist, so it must follow a posting run.
void mark_postings_old(db::Connection& conn)
{
  // The prefix is added on each call, so a second call without a new posting between would mark a
  // narration twice.
  conn.exec(QStringLiteral("UPDATE ledger SET nart = 'old ' || nart, etime = '00:00' WHERE vctp <> 'JVA'"));
  // Bill rows carry no narration, so the mark goes into remark, which bill_statement writes empty.
  conn.exec(QStringLiteral("UPDATE bill SET remark = 'old' WHERE vctp <> 'BRA'"));
}

} // namespace bench
