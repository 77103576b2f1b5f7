// Steps for the accounting tables shared with the wider suite: voucher lines, accounts, bill-wise
// and expense rows, cheques, opening balances, payment modes and payment records, and the currency
// fill of the money tables.
#include "schema/schema_steps.h"

#include "db/db_connection.h"

namespace schema {
namespace {

using Kind = SchemaStep::Kind;
using namespace step_sql;

// Base of the other step makers that need no run-time values: the statement is complete when the
// list is built, and the StepValues are ignored.
SchemaStep fixed(int number, Kind kind, const QString& table, const QString& sql)
{
  // The lambda captures sql by value, because the parameter is only a reference and the step is
  // used after this call has returned.
  return {number, kind, table, [sql](const StepValues&) { return sql; }, {}};
}

// A layout step that adds columns, each given as name and type in one string such as "taxamt
// numeric". A column that is already there is left as it is, with its old type.
SchemaStep add(int number, const QString& table, const QStringList& columns)
{
  return fixed(number, Kind::Layout, table, add_columns(table, columns));
}

// Takes the whole type text, such as varchar(50), not just a width. It is passed on without being
// compared with the column's present type here.
SchemaStep widen(int number, const QString& table, const QString& column, const QString& type)
{
  return fixed(number, Kind::Layout, table, alter_type(table, column, type));
}

// The table only labels the step; it is not put into the statement, so sql must name the same
// table itself.
SchemaStep fill(int number, const QString& table, const QString& sql)
{
  return fixed(number, Kind::Fill, table, sql);
}

// Money tables take the company's currency where they have none, and the rate 1.
SchemaStep fill_currency(int number, const QString& table)
{
  return {number, Kind::Fill, table,
          [table](const StepValues& v) {
            // The statement is built when the step runs, since the currency is known only from the
            // StepValues. All three texts go into one arg() call, which replaces the markers in a
            // single pass, so a percent sign inside a value is not taken for a marker.
            return QStringLiteral("UPDATE %1 SET currency=%2 WHERE %3")
              .arg(table, db::quote_literal(v.currency), is_blank(QStringLiteral("currency")));
          },
          {}};
}

// Null and 0 both count as no rate and become 1; a rate such as 83.5 is kept, so a second run
// finds nothing left to change.
SchemaStep fill_rate(int number, const QString& table)
{
  return fill(number, table,
              QStringLiteral("UPDATE %1 SET currency_rate=1 WHERE COALESCE(currency_rate,0)=0").arg(table));
}

// A bill-wise or expense row points at its voucher line: the first line (in entry order) of the
// same account and voucher whose signed amount is the row's amount. Rows already linked, and rows
// whose amount matches no line, keep what they have.
SchemaStep link_rows(int number, const QString& table)
{
  // A ledger line with debit 500 and no credit has the signed amount 500, and one with credit 200
  // has -200; vamt must equal that exactly. A ledger line is not used up by a match, so two rows
  // with the same account, voucher and amount get the same link. The outer COALESCE puts back the
  // old rowlink when no line is found, and such rows are tried again on the next run.
  return fill(number, table,
              QStringLiteral("UPDATE %1 t SET rowlink=COALESCE((SELECT l.rowlink FROM ledger l WHERE "
                             "l.company=t.company AND l.mcode=t.mcode AND l.vctp=t.vctp AND l.vcno=t.vcno AND "
                             "l.vcdt=t.vcdt AND COALESCE(l.debit,0)-COALESCE(l.credit,0)=t.vamt ORDER BY l.rowpos "
                             "LIMIT 1), t.rowlink) WHERE COALESCE(t.rowlink,0)=0")
                .arg(table));
}

// Steps of the voucher lines. Within the list the numbers rise, and the two money fills come last.
QList<SchemaStep> ledger_table()
{
  const QString t = QStringLiteral("ledger");
  return {
    widen(5, t, QStringLiteral("tdschallan"), QStringLiteral("varchar(50)")),
    widen(135, t, QStringLiteral("vctp"), QStringLiteral("varchar(10)")),
    add(204, t, {QStringLiteral("taxpcnt numeric"), QStringLiteral("taxamt numeric")}),
    widen(206, t, QStringLiteral("euser"), QStringLiteral("varchar(50)")),
    add(306, t, {QStringLiteral("tally_id varchar(50)")}),
    fill_currency(322, t),
    fill_rate(323, t),
  };
}

QList<SchemaStep> accounts_table()
{
  const QString t = QStringLiteral("acname");
  // The same column added twice: the second statement finds it there and changes nothing, so the
  // column keeps the type of the first.
  const QStringList reverse_charge = {QStringLiteral("gst_reverse_charge smallint")};
  // A column has to be there before the fill that reads it: 153 before 155, and 172 before 173.
  // Step 173 looks at the first five characters of control, so A030405 gives 1, while A030801 or a
  // missing control gives 0; a value already set is kept. Step 201 meets the salutation column
  // that 198 has added and leaves it at varchar(50).
  return {
    add(151, t, {QStringLiteral("hide_ac smallint")}),
    add(153, t, reverse_charge),
    add(154, t, reverse_charge),
    fill(155, t, QStringLiteral("UPDATE acname SET gst_reverse_charge=0 WHERE gst_reverse_charge IS NULL")),
    fixed(156, Kind::Layout, t, QStringLiteral("ALTER TABLE acname DROP COLUMN IF EXISTS debase")),
    add(172, t, {QStringLiteral("agethisaccount smallint")}),
    // Debtors and creditors are the accounts whose bills are kept.
    fill(173, t,
         QStringLiteral("UPDATE acname SET agethisaccount=CASE WHEN left(COALESCE(control,''),5) IN ('A0304','L0401') "
                        "THEN 1 ELSE 0 END WHERE agethisaccount IS NULL")),
    widen(195, t, QStringLiteral("route"), QStringLiteral("varchar(20)")),
    add(196, t, {QStringLiteral("tcspcnt numeric")}),
    add(198, t, {QStringLiteral("salutation varchar(50)")}),
    add(201, t, {QStringLiteral("salutation varchar(10)")}),
    add(220, t, {QStringLiteral("fixedaccounts smallint")}),
    add(221, t, {QStringLiteral("dob timestamp(0)")}),
    add(223, t,
        {QStringLiteral("latitude varchar(50)"), QStringLiteral("longitude varchar(50)"),
         QStringLiteral("geo_fence_radius integer")}),
    widen(239, t, QStringLiteral("esystem"), QStringLiteral("varchar(50)")),
    add(304, t, {QStringLiteral("taxexempt smallint")}),
  };
}

// Bill-wise and expense rows get the same treatment. Their vctp columns are brought to
// varchar(10), the width step 135 gives the ledger, before 310 and 311 compare them with the
// voucher lines.
QList<SchemaStep> bill_and_expense_tables()
{
  const QString bill = QStringLiteral("bill");
  const QString expense = QStringLiteral("expense");
  return {
    widen(137, bill, QStringLiteral("vctp"), QStringLiteral("varchar(10)")),
    widen(168, expense, QStringLiteral("cc"), QStringLiteral("varchar(50)")),
    widen(169, expense, QStringLiteral("dept"), QStringLiteral("varchar(50)")),
    widen(170, expense, QStringLiteral("type"), QStringLiteral("varchar(50)")),
    widen(180, expense, QStringLiteral("vctp"), QStringLiteral("varchar(10)")),
    widen(218, expense, QStringLiteral("num"), QStringLiteral("varchar(50)")),
    link_rows(310, bill),
    link_rows(311, expense),
    fill_currency(324, bill),
    fill_rate(325, bill),
    fill_currency(326, expense),
    fill_rate(327, expense),
  };
}

// An existing table is left untouched by IF NOT EXISTS, so this text alone brings no new column to
// older databases. That is why doc_ofac, doc_ref and mcode stand both here and in steps 213 and
// 219, with the same types. A further column needs both places too.
const char* const kPaymentRecord =
  "CREATE TABLE IF NOT EXISTS payment_record ("
  "rowpos bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, company integer, hdlink bigint, "
  "doc_fy varchar(50), doc_series varchar(50), doc_number varchar(50), doc_dt timestamp(0), "
  "payment_mode varchar(50), payment_reference varchar(50), payment_amount numeric, "
  "payment_account varchar(50), payment_commissionpcnt numeric, doc_ofac varchar(20), doc_ref varchar(20), "
  "mcode varchar(50), euser varchar(50), edate timestamp(0), esystem varchar(50), eversion varchar(50))";

// A work table of the suite, made empty on every run.
const char* const kLedgerVoucher =
  "CREATE TABLE ledger_voucher (rowpos bigint, company integer, fy varchar(10), vcdt timestamp(0), "
  "vctp varchar(5), vcno integer, mcode varchar(21), nart varchar(8000), debit numeric, credit numeric, "
  "concode varchar(21), auto smallint, clgdate timestamp(0), edate timestamp(0), etime varchar(5), "
  "euser varchar(20), tdschallan varchar(50), tdsdepdate timestamp(0), chqno varchar(20), approved smallint, "
  "esystem varchar(20), eversion varchar(10), tdsbillamt numeric, tdsrate numeric, tdsamt numeric, "
  "tdsschg numeric, tdscess numeric, tdsparty varchar(21), currency varchar(10), currency_rate numeric, "
  "rowlink integer, chqdt timestamp(0), nart1 varchar(8000), taxpcnt numeric, taxamt numeric, "
  "tally_id varchar(50), acname varchar(200))";

QList<SchemaStep> other_tables()
{
  const QString cheques = QStringLiteral("cheque_details");
  const QString payments = QStringLiteral("payment_record");
  const QString opening = QStringLiteral("ac_day_opbal");
  // Steps 213 and 219 come before 307, which creates payment_record, so they must cope with a
  // database where the table does not exist yet. Step 316 has to run before 317: the CREATE TABLE
  // of ledger_voucher has no IF NOT EXISTS and would fail on a table that is still there.
  return {
    fixed(70, Kind::Layout, QStringLiteral("payment_modes"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS payment_modes (rowpos bigint GENERATED BY DEFAULT AS IDENTITY "
                         "PRIMARY KEY, sequence integer, paymentmode varchar(50), associatedaccount varchar(21), "
                         "commissionpcnt numeric)")),
    add(157, cheques,
        {QStringLiteral("rowlink integer"), QStringLiteral("chqdt timestamp(0)"), QStringLiteral("chqamt numeric")}),
    add(167, cheques, {QStringLiteral("fy varchar(20)")}),
    widen(199, cheques, QStringLiteral("vctp"), QStringLiteral("varchar(10)")),
    widen(200, cheques, QStringLiteral("chqno"), QStringLiteral("varchar(20)")),
    fixed(211, Kind::Layout, QStringLiteral("ledger_excel"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS ledger_excel (rowpos bigint GENERATED BY DEFAULT AS IDENTITY "
                         "PRIMARY KEY, company integer, vcdt timestamp(0), book_name varchar(100), "
                         "account_name varchar(100), nart varchar(8000), debit numeric, credit numeric, "
                         "tds_pcnt numeric, lrno varchar(100), type varchar(50), vehno varchar(50), "
                         "approvedon timestamp(0), approvedby varchar(50), voucher_no varchar(50), euser varchar(50), "
                         "edate timestamp(0), esystem varchar(50), eversion varchar(50))")),
    // The payment records of older databases gain these columns; a new database gets the table
    // with them from the later step that creates it.
    fixed(213, Kind::Layout, payments, add_columns_when_table(payments, {QStringLiteral("doc_ofac varchar(20)")})),
    fixed(219, Kind::Layout, payments,
          add_columns_when_table(payments, {QStringLiteral("doc_ref varchar(20)"), QStringLiteral("mcode varchar(50)")})),
    add(303, QStringLiteral("currency"),
        {QStringLiteral("euser varchar(50)"), QStringLiteral("edata timestamp(0)"), QStringLiteral("esystem varchar(50)"),
         QStringLiteral("eversion varchar(50)")}),
    fixed(307, Kind::Layout, payments, QString::fromLatin1(kPaymentRecord)),
    // A company's first accounting settings row ("no company" gets none).
    SchemaStep{312, Kind::Fill, QStringLiteral("accounts_setup"),
               [](const StepValues& v) {
                 // The company number replaces all three %1 markers. Company 5 gets a row holding
                 // just its number if it has none; company 0 fails the first condition and inserts
                 // nothing, and a second run finds the row and adds no other.
                 return QStringLiteral("INSERT INTO accounts_setup (company) SELECT %1 WHERE %1 <> 0 AND NOT EXISTS "
                                       "(SELECT 1 FROM accounts_setup WHERE company=%1)")
                   .arg(v.company);
               },
               {}},
    fixed(316, Kind::Layout, QStringLiteral("ledger_voucher"), QStringLiteral("DROP TABLE IF EXISTS ledger_voucher")),
    fixed(317, Kind::Layout, QStringLiteral("ledger_voucher"), QString::fromLatin1(kLedgerVoucher)),
    fill_currency(332, opening),
    fill_rate(333, opening),
  };
}

} // namespace

// Joins the four groups one after another without sorting them, so the list as a whole is not in
// number order: the ledger steps end with 323 and the account steps begin with 151. Where one step
// depends on another, it is the numbers that express the order, not the place in this list.
QList<SchemaStep> account_table_steps()
{
  return ledger_table() + accounts_table() + bill_and_expense_tables() + other_tables();
}

} // namespace schema
