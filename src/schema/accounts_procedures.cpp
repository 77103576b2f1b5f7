// The accounting module's routines of the wider suite. Their callers read the columns by the
// captions their grids show ("Sl No", "Dr/Cr", "F/y", ...), so those keep their spelling; the
// other columns are plain lower-case names.
//
// Every value a caller hands over is a bound parameter: a list of company numbers ('3' or '3,5',
// with or without quotes round each number) becomes an array, and the filters compare with it.
// A flag "in local currency" (1, the default) multiplies the amounts by the line's rate (a rate of
// 0 or none counting as 1) and shows the company's currency; at 0 the amounts stay in the
// document's currency, one row per currency.
#include "schema/stored_procedures.h"

namespace schema {
namespace {

// The currency of the company table's first row: the currency the books are kept in.
const char* const kLocalCurrency = "(SELECT currency FROM brimvaletta ORDER BY company LIMIT 1)";
// The factor that turns the amounts of a row (of the alias) into the company's currency.
QString local_rate(const char* alias)
{
  return QStringLiteral("COALESCE(NULLIF(%1.currency_rate, 0), 1)").arg(QLatin1String(alias));
}

// The factor and the currency of a line of AC_DAY (alias d) under the flag p_local.
const char* const kCurrency = "CASE WHEN p_local = 1 THEN {local_currency} ELSE d.currency END";

QString expand(const char* text)
{
  return QString::fromLatin1(text)
    .replace(QLatin1String("{rate}"), QStringLiteral("CASE WHEN p_local = 1 THEN %1 ELSE 1 END").arg(local_rate("d")))
    .replace(QLatin1String("{line_rate}"), local_rate("l"))
    .replace(QLatin1String("{currency}"), QLatin1String(kCurrency))
    .replace(QLatin1String("{local_currency}"), QLatin1String(kLocalCurrency));
}

// The condition is the caller's own SQL over the account (alias a); it is the one piece of text
// taken as SQL, so the question is asked read-only: the server refuses any write in it, also one
// made by a routine the condition calls (the caller's transaction is read-write again after it).
// The groups and the year are values: the year names a group column only once it has been checked.
const char* const kAccountList = R"SQL(
CREATE FUNCTION ac_account_list(p_condition text DEFAULT '', p_location_groups text DEFAULT '',
  p_fy varchar DEFAULT '')
RETURNS TABLE (salutation varchar, mcode varchar, acname varchar, alias varchar, tele varchar, contact varchar,
  address text, mail varchar, control varchar, state varchar, pin integer, country varchar, state_code varchar,
  lock_date date, gst_no varchar, tdsdedpcnt numeric, tdspcnt numeric, agethisaccount smallint)
LANGUAGE plpgsql STABLE SET transaction_read_only = on AS $f$
DECLARE
  groups text[] := ARRAY(SELECT brim_list_items(p_location_groups));
  query text := 'SELECT a.salutation, a.mcode, a.acname, a.alias, a.tele, a.contact, a.add1 || '', '' || a.add2, '
    'COALESCE(a.mail, ''''), a.control, a.state, a.pin, a.country, '
    'COALESCE((SELECT min(p.line1) FROM parameter p WHERE p.type = ''U'' AND p.description = a.state), ''0'')::varchar, '
    'COALESCE(a.lock_date, ''19000101''), a.gst_no, COALESCE(a.tdsdedpcnt, 0), COALESCE(a.tdspcnt, 0), '
    'COALESCE(a.agethisaccount, 0)::smallint FROM acname a WHERE COALESCE(a.acname, '''') <> ''''';
BEGIN
  IF TRIM(COALESCE(p_condition, '')) <> '' THEN
    query := query || ' AND (' || p_condition || ')';
  END IF;
  IF cardinality(groups) > 0 THEN
    IF COALESCE(p_fy, '') !~ '^[0-9]{4}[-_][0-9]{4}$' THEN
      RAISE EXCEPTION 'The financial year of the location groups must read like 2017-2018, not "%"', p_fy;
    END IF;
    query := query || format(' AND a.mcode IN (SELECT g.mcode FROM acname_bs_group g WHERE g.%I = ANY ($1))',
                             'sbs' || replace(p_fy, '-', '_'));
  END IF;
  RETURN QUERY EXECUTE query || ' ORDER BY a.acname, a.mcode' USING groups;
END $f$)SQL";

// Without a from date there is no opening: everything up to the to date is the period's.
const char* const kTrialBalance = R"SQL(
CREATE FUNCTION ac_trialbalance_sp(p_companies varchar, p_from date, p_to date, p_local integer DEFAULT 1,
  p_control varchar DEFAULT '')
RETURNS TABLE ("*" text, "Sl No" bigint, "Account Name" varchar, "Opening Debit" numeric, "Opening Credit" numeric,
  debit numeric, credit numeric, "Closing Debit" numeric, "Closing Credit" numeric, currency varchar,
  classification varchar, mcode varchar)
LANGUAGE sql STABLE AS $f$
WITH lines AS (
  SELECT a.acname, d.mcode, b.description AS classification, {currency} AS currency, d.vcdt,
    COALESCE(d.debit, 0) * {rate} AS debit, COALESCE(d.credit, 0) * {rate} AS credit
  FROM ac_day d JOIN acname a ON a.mcode = d.mcode LEFT JOIN balance_sheet b ON b.bcd = a.control
  WHERE d.company::text IN (SELECT brim_list_items(p_companies)) AND d.vcdt <= p_to
    AND (COALESCE(p_control, '') = '' OR a.control LIKE p_control || '%')),
sums AS (
  SELECT acname, mcode, classification, currency,
    sum(CASE WHEN vcdt < p_from THEN debit - credit ELSE 0 END) AS op,
    sum(CASE WHEN p_from IS NULL OR vcdt >= p_from THEN debit ELSE 0 END) AS dr,
    sum(CASE WHEN p_from IS NULL OR vcdt >= p_from THEN credit ELSE 0 END) AS cr,
    sum(debit - credit) AS cl
  FROM lines GROUP BY acname, mcode, classification, currency)
SELECT '+'::text, row_number() OVER (ORDER BY acname, mcode, classification, currency), acname,
  greatest(op, 0), greatest(-op, 0), dr, cr, greatest(cl, 0), greatest(-cl, 0), currency, classification, mcode
FROM sums ORDER BY acname, mcode, classification, currency
$f$)SQL";

// The running balance starts from the opening row (when there is one) and follows the rows' order.
const char* const kMonthBalance = R"SQL(
CREATE FUNCTION ac_monthbalance_sp(p_companies varchar, p_from date, p_to date, p_local integer, p_mcode varchar,
  p_opbal numeric DEFAULT 0)
RETURNS TABLE ("*" text, "Sl No" bigint, mth text, year integer, debit numeric, credit numeric, bal numeric,
  "Dr/Cr" text, currency varchar, mcode varchar, mnth integer)
LANGUAGE sql STABLE AS $f$
WITH months AS (
  SELECT 'Opening'::text AS mth, 0 AS year, 0 AS mnth, 0 AS company, {local_currency} AS currency,
    greatest(p_opbal, 0) AS debit, greatest(-p_opbal, 0) AS credit
  WHERE COALESCE(p_opbal, 0) <> 0
  UNION ALL
  SELECT d.mth, d.year, extract(month FROM d.vcdt)::integer, d.company, {currency},
    sum(COALESCE(d.debit, 0) * {rate}), sum(COALESCE(d.credit, 0) * {rate})
  FROM ac_day d
  WHERE d.company::text IN (SELECT brim_list_items(p_companies)) AND d.mcode = p_mcode AND (p_from IS NULL OR d.vcdt >= p_from)
    AND d.vcdt <= p_to
  GROUP BY d.company, d.year, d.mth, extract(month FROM d.vcdt), 5)
SELECT ''::text, row_number() OVER w, mth, year, debit, credit, abs(sum(debit - credit) OVER w),
  CASE WHEN sum(debit - credit) OVER w > 0 THEN 'Dr' ELSE 'Cr' END, currency, p_mcode, mnth
FROM months WINDOW w AS (ORDER BY year, mnth, company, currency ROWS UNBOUNDED PRECEDING)
ORDER BY year, mnth, company, currency
$f$)SQL";

const char* const kDayBalance = R"SQL(
CREATE FUNCTION ac_daybalance_sp(p_companies varchar, p_month integer, p_year integer, p_local integer,
  p_mcode varchar, p_opbal numeric DEFAULT 0)
RETURNS TABLE ("*" text, "Sl No" bigint, date date, debit numeric, credit numeric, bal numeric, "Dr/Cr" text,
  currency varchar, mcode varchar, company integer)
LANGUAGE sql STABLE AS $f$
WITH days AS (
  SELECT NULL::date AS vcdt, 0 AS company, {local_currency} AS currency,
    greatest(p_opbal, 0) AS debit, greatest(-p_opbal, 0) AS credit
  WHERE COALESCE(p_opbal, 0) <> 0
  UNION ALL
  SELECT d.vcdt, d.company, {currency}, sum(COALESCE(d.debit, 0) * {rate}), sum(COALESCE(d.credit, 0) * {rate})
  FROM ac_day d
  WHERE d.company::text IN (SELECT brim_list_items(p_companies)) AND d.mcode = p_mcode AND extract(month FROM d.vcdt) = p_month
    AND extract(year FROM d.vcdt) = p_year
  GROUP BY d.vcdt, d.company, 3)
SELECT ''::text, row_number() OVER w, vcdt, debit, credit, abs(sum(debit - credit) OVER w),
  CASE WHEN sum(debit - credit) OVER w > 0 THEN 'Dr' ELSE 'Cr' END, currency, p_mcode, company
FROM days WINDOW w AS (ORDER BY vcdt NULLS FIRST, company, currency ROWS UNBOUNDED PRECEDING)
ORDER BY vcdt NULLS FIRST, company, currency
$f$)SQL";

const char* const kLedgerBalance = R"SQL(
CREATE FUNCTION ac_ledgerbalance_sp(p_company integer, p_date date, p_mcode varchar)
RETURNS TABLE ("Sl No" bigint, "F/y" varchar, date date, type varchar, number integer, debit numeric,
  credit numeric, currency varchar, "@" numeric, login varchar, system varchar, "On Date" timestamp, mcode varchar,
  concode varchar)
LANGUAGE sql STABLE AS $f$
SELECT row_number() OVER (ORDER BY vctp, vcno, rowpos), fy, vcdt, vctp, vcno, debit, credit, currency,
  currency_rate, euser, esystem, edate, mcode, concode
FROM ledger WHERE company = p_company AND vcdt = p_date AND mcode = p_mcode
ORDER BY vctp, vcno, rowpos
$f$)SQL";

// Without a from date the period is the to date alone, and the opening is everything before it.
const char* const kBookBalance = R"SQL(
CREATE FUNCTION ac_book_balance(p_companies varchar, p_from date, p_to date, p_mcode varchar DEFAULT '',
  p_control varchar DEFAULT '')
RETURNS TABLE ("Account Name" varchar, "Opening Balance" numeric, debit numeric, credit numeric,
  "Closing Balance" numeric, mcode varchar)
LANGUAGE sql STABLE AS $f$
SELECT a.acname,
  sum(CASE WHEN d.vcdt < COALESCE(p_from, p_to) THEN COALESCE(d.debit, 0) - COALESCE(d.credit, 0) ELSE 0 END),
  sum(CASE WHEN d.vcdt >= COALESCE(p_from, p_to) THEN COALESCE(d.debit, 0) ELSE 0 END),
  sum(CASE WHEN d.vcdt >= COALESCE(p_from, p_to) THEN COALESCE(d.credit, 0) ELSE 0 END),
  sum(COALESCE(d.debit, 0) - COALESCE(d.credit, 0)), d.mcode
FROM ac_day d JOIN acname a ON a.mcode = d.mcode
WHERE d.company::text IN (SELECT brim_list_items(p_companies)) AND d.vcdt <= p_to
  AND (COALESCE(p_mcode, '') = '' OR d.mcode = p_mcode)
  AND (COALESCE(p_control, '') = '' OR a.control LIKE p_control || '%')
GROUP BY a.acname, d.mcode ORDER BY a.acname, d.mcode
$f$)SQL";

// A voucher type and book type that no rule covers select nothing (no error). A book is the
// PARAMETER row of type "BOOK" + book type whose code is the company and abbreviation the book code.
const char* const kVoucherGrid = R"SQL(
CREATE FUNCTION ac_voucherloadmaingrid(p_company integer, p_voucher_type varchar, p_book_code varchar,
  p_book_type varchar, p_approval_required integer, p_series varchar, p_date timestamp)
RETURNS TABLE (ky text, vcdt date, book varchar, series varchar, vcno integer, acname varchar, amount numeric,
  currency varchar, currency_rate numeric, approved text, euser varchar, mcode varchar, concode varchar,
  auto integer, rowlink integer, rowpos bigint)
LANGUAGE sql STABLE AS $f$
SELECT DISTINCT to_char(l.vcdt, 'YYYYMMDD') || l.vctp || lpad(l.vcno::text, 10), l.vcdt, p.description, l.vctp,
  l.vcno, a.acname, abs(m.amount), l.currency, l.currency_rate,
  CASE WHEN COALESCE(p_approval_required, 0) <> 0 AND COALESCE(l.approved, 0) = 0 THEN 'No' ELSE 'Yes' END,
  l.euser, l.mcode, l.concode, 0, 0, l.rowpos
FROM ledger l JOIN acname a ON a.mcode = l.mcode
  JOIN parameter p ON UPPER(p.type || COALESCE(p.line2, '')) = UPPER('BOOK' || p_book_type)
    AND p.code = l.company AND p.abvr = l.concode
  CROSS JOIN LATERAL (SELECT COALESCE(l.debit, 0) - COALESCE(l.credit, 0) AS amount) m
WHERE l.company = p_company AND l.concode = p_book_code AND l.mcode <> l.concode AND l.vctp = p_series
  AND l.vcdt = p_date::date
  AND CASE UPPER(p_voucher_type)
    WHEN 'MEMO' THEN COALESCE(l.concode, '') = ''
    WHEN 'CONTRA' THEN a.control LIKE 'A0305%' AND m.amount > 0
    WHEN 'RECEIPT' THEN m.amount <> 0
    WHEN 'PAYMENT' THEN m.amount <> 0
    WHEN 'JOURNAL' THEN CASE UPPER(p_book_type)
      WHEN 'PURCHASE' THEN brim_debtor_or_creditor(a.control) AND m.amount < 0
      WHEN 'CREDIT' THEN brim_debtor_or_creditor(a.control) AND m.amount < 0
      WHEN 'SALE' THEN brim_debtor_or_creditor(a.control) AND m.amount > 0
      WHEN 'DEBIT' THEN brim_debtor_or_creditor(a.control) AND m.amount > 0
      WHEN 'BALANCED' THEN m.amount <> 0
      ELSE false END
    ELSE false END
ORDER BY l.vcno DESC, l.rowpos
$f$)SQL";

const char* const kSelectedVoucher = R"SQL(
CREATE FUNCTION ac_getselectedvoucher(p_company integer, p_fy varchar, p_transaction_type varchar,
  p_date timestamp, p_series varchar, p_number integer)
RETURNS TABLE (entrytype text, account varchar, debit numeric, credit numeric, currency varchar, "@" numeric,
  auto smallint, mcode varchar, control varchar, nart varchar, nart1 varchar, rowlink integer, tdsrate numeric,
  tdsamt numeric, taxpcnt numeric, taxamt numeric, rowpos bigint)
LANGUAGE sql STABLE AS $f$
SELECT CASE WHEN COALESCE(l.debit, 0) <> 0 THEN
         CASE UPPER(p_transaction_type) WHEN 'PAYMENT' THEN 'For' WHEN 'CONTRA' THEN 'Deposit In' ELSE 'By' END
       ELSE CASE UPPER(p_transaction_type) WHEN 'RECEIPT' THEN 'From' WHEN 'CONTRA' THEN 'From' ELSE 'To' END END,
  a.acname, l.debit, l.credit, l.currency, l.currency_rate, l.auto, l.mcode, a.control, l.nart, l.nart1, l.rowlink,
  l.tdsrate, l.tdsamt, l.taxpcnt, l.taxamt, l.rowpos
FROM ledger l LEFT JOIN acname a ON a.mcode = l.mcode
WHERE l.company = p_company AND l.fy = p_fy AND l.vcdt = p_date::date AND l.vctp = p_series AND l.vcno = p_number
ORDER BY l.rowpos
$f$)SQL";

// A statement of one account: its opening before the from date (one row per company and currency)
// and its voucher lines of the period, with the running balance. In local currency the columns
// carry the foreign amount, rate and currency of a line kept in another currency; in the
// documents' currencies each currency runs its own balance and opens with its total row. The two
// shapes differ, so the rows come through a cursor of the routine's name:
//   BEGIN; SELECT account_ledger_sp('3,5', '20170501', '20170630', 1, 'CASH'); FETCH ALL FROM account_ledger_sp;
const char* const kAccountStatement = R"SQL(
CREATE FUNCTION account_ledger_sp(p_companies varchar, p_from timestamp, p_to timestamp, p_local integer,
  p_mcode varchar)
RETURNS refcursor LANGUAGE plpgsql STABLE AS $f$
DECLARE
  result refcursor := 'account_ledger_sp';
  companies text[] := ARRAY(SELECT brim_list_items(p_companies));
  local_currency varchar := {local_currency};
BEGIN
  IF p_local = 1 THEN
    OPEN result FOR
    WITH rows AS (
      SELECT 0::bigint AS sl, ''::text AS date, 'Opening'::text AS voucher, ''::text AS narration,
        sum(COALESCE(d.debit, 0) * {rate}) AS debit,
        sum(COALESCE(d.credit, 0) * {rate}) AS credit,
        sum(COALESCE(d.debit, 0) - COALESCE(d.credit, 0)) AS amount,
        NULL::numeric AS rate, CASE WHEN d.currency IS DISTINCT FROM local_currency THEN d.currency ELSE '' END AS actual,
        d.company, p_from::date - 1 AS vcdt, ''::varchar AS vctp, 0 AS vcno
      FROM ac_day d WHERE d.company::text = ANY (companies) AND d.mcode = p_mcode AND d.vcdt < p_from::date
      GROUP BY d.company, d.currency
      UNION ALL
      SELECT row_number() OVER (ORDER BY l.vcdt, l.vcno, l.vctp, l.company), to_char(l.vcdt, 'DD Mon YYYY'),
        l.vctp || l.vcno, l.nart, l.debit * {line_rate}, l.credit * {line_rate},
        CASE WHEN l.currency IS DISTINCT FROM local_currency THEN l.debit - l.credit END,
        CASE WHEN l.currency IS DISTINCT FROM local_currency THEN l.currency_rate END,
        CASE WHEN l.currency IS DISTINCT FROM local_currency THEN l.currency ELSE '' END,
        l.company, l.vcdt, l.vctp, l.vcno
      FROM account_ledger l
      WHERE l.tp = 'A' AND l.company::text = ANY (companies) AND l.mcode = p_mcode
        AND l.vcdt BETWEEN p_from::date AND p_to::date)
    SELECT date AS date, voucher AS voucher, narration AS narration,
      round(greatest(debit - credit, 0), 2) AS debit, round(greatest(credit - debit, 0), 2) AS credit,
      local_currency AS currency,
      round(sum(debit - credit) OVER (ORDER BY sl, company, actual ROWS UNBOUNDED PRECEDING), 2) AS balance,
      amount AS "Currency Amount", rate AS "@", actual AS "Actual Currency", company AS company,
      vcdt AS vcdt, vctp AS vctp, vcno AS vcno
    FROM rows ORDER BY vcdt, vcno, vctp, company, actual;
  ELSE
    OPEN result FOR
    WITH rows AS (
      SELECT 0::bigint AS sl, ''::text AS date, 'Opening'::text AS voucher, ''::text AS narration,
        sum(COALESCE(d.debit, 0)) AS debit, sum(COALESCE(d.credit, 0)) AS credit, d.currency, d.currency_rate AS rate,
        d.company, p_from::date - 1 AS vcdt, ''::varchar AS vctp, 0 AS vcno
      FROM ac_day d WHERE d.company::text = ANY (companies) AND d.mcode = p_mcode AND d.vcdt < p_from::date
      GROUP BY d.company, d.currency, d.currency_rate
      UNION ALL
      SELECT row_number() OVER (PARTITION BY l.currency ORDER BY l.vcdt, l.vcno, l.vctp, l.company),
        to_char(l.vcdt, 'DD Mon YYYY'), l.vctp || l.vcno, l.nart, l.debit, l.credit, l.currency, l.currency_rate,
        l.company, l.vcdt, l.vctp, l.vcno
      FROM account_ledger l
      WHERE l.tp = 'A' AND l.company::text = ANY (companies) AND l.mcode = p_mcode
        AND l.vcdt BETWEEN p_from::date AND p_to::date),
    running AS (
      SELECT *, sum(debit - credit) OVER (PARTITION BY currency ORDER BY sl, company, rate ROWS UNBOUNDED PRECEDING)
        AS balance FROM rows)
    SELECT date AS date, voucher AS voucher, narration AS narration,
      round(greatest(debit - credit, 0), 2) AS debit, round(greatest(credit - debit, 0), 2) AS credit,
      currency AS currency, rate AS "@", round(balance, 2) AS balance, company AS company,
      vcdt AS vcdt, vctp AS vctp, vcno AS vcno
    FROM running
    UNION ALL
    SELECT NULL, NULL, NULL, sum(round(greatest(debit - credit, 0), 2)), sum(round(greatest(credit - debit, 0), 2)),
      currency, NULL, round(sum(debit - credit), 2), NULL, NULL, NULL, NULL
    FROM rows GROUP BY currency
    ORDER BY 6, 10 NULLS FIRST, 12, 11;
  END IF;
  RETURN result;
END $f$
)SQL";

} // namespace

QList<StoredProcedure> accounts_procedures()
{
  return {
    {QStringLiteral("ac_account_list"), expand(kAccountList)},
    {QStringLiteral("ac_trialbalance_sp"), expand(kTrialBalance)},
    {QStringLiteral("ac_monthbalance_sp"), expand(kMonthBalance)},
    {QStringLiteral("ac_daybalance_sp"), expand(kDayBalance)},
    {QStringLiteral("ac_ledgerbalance_sp"), expand(kLedgerBalance)},
    {QStringLiteral("ac_book_balance"), expand(kBookBalance)},
    {QStringLiteral("ac_voucherloadmaingrid"), expand(kVoucherGrid)},
    {QStringLiteral("ac_getselectedvoucher"), expand(kSelectedVoucher)},
    {QStringLiteral("account_ledger_sp"), expand(kAccountStatement)},
  };
}

} // namespace schema
