/*
 * Loads what an invoice prints in up to four reads: the lines of one document, its one or two
 * parties and the company's currency. Two record maps tie result columns to struct fields, and
 * read_invoice_document runs the line query first because the party codes come from its first row.
 * The query's inner join on the party's account drops a line whose party has no account, while a
 * missing transporter only leaves its name blank.
 */
#include "bottling_documents/tax_invoice_data.h"

#include "common/company_row.h"
#include "db/record_map.h"

namespace bottling_documents {

const db::RecordMap<InvoiceLine>& invoice_line_map()
{
  using L = InvoiceLine;
  // Built once, on the first call, and shared by later ones, so the returned reference stays
  // valid.
  static const db::RecordMap<L> map = [] {
    db::RecordMap<L> m(QStringLiteral("bottle"));
    m.column("series", &L::series).column("sn", &L::sn).column("edt", &L::edt).column("etm", &L::etm);
    m.column("party", &L::party).column("billto", &L::billto).column("transport", &L::transport);
    m.column("transporter_name", &L::transporter_name).column("prod", &L::product).column("pack", &L::pack);
    m.column("edpack", &L::edpack).column("mrp", &L::mrp).column("complete", &L::complete).column("bottle", &L::bottle);
    m.column("filledrate", &L::filledrate).column("filledamt", &L::filledamt).column("discount", &L::discount);
    m.column("discountam", &L::discountam).column("frtinamt", &L::frtinamt).column("frtamt", &L::frtamt);
    m.column("lstamt", &L::lstamt).column("cstamt", &L::cstamt).column("othertaxamt", &L::othertaxamt);
    m.column("taxcessamt", &L::taxcessamt).column("emptyamt", &L::emptyamt);
    // tax_pcnt, like transporter_name above, is an alias in kInvoiceQuery, so the two must be
    // renamed together. The query counts a Null rate as 0: rates of Null, 9, 9 and Null give 18.
    m.column("tax_pcnt", &L::tax_pcnt).column("driver", &L::driver).column("mode", &L::mode);
    m.column("vehno", &L::vehno).column("ftype", &L::ftype).column("form", &L::form).column("currency", &L::currency);
    return m;
  }();
  return map;
}

const db::RecordMap<InvoiceParty>& invoice_party_map()
{
  using P = InvoiceParty;
  static const db::RecordMap<P> map = [] {
    db::RecordMap<P> m(QStringLiteral("acname"));
    m.column("acname", &P::name).column("add1", &P::add1).column("add2", &P::add2).column("city", &P::city);
    // The account's lst column fills tin, and its pan column fills tpin below.
    m.column("state", &P::state).column("pin", &P::pin).column("tele", &P::telephone).column("lst", &P::tin);
    m.column("cst", &P::cst).column("pan", &P::tpin);
    return m;
  }();
  return map;
}

namespace {

// The line's own columns under their own names: the party's account has tax columns of the same
// names. A counter sale has no transporter.
const char* const kInvoiceQuery =
  "SELECT b.series, b.sn, b.edt, b.etm, b.party, b.billto, b.transport, "
  "CASE WHEN b.fill_empty = 'C' THEN '' ELSE COALESCE(t.acname, '') END AS transporter_name, b.prod, b.pack, b.edpack, "
  "b.mrp, b.complete, b.bottle, b.filledrate, b.filledamt, b.discount, b.discountam, b.frtinamt, b.frtamt, b.lstamt, "
  "b.cstamt, b.othertaxamt, b.taxcessamt, b.emptyamt, "
  "COALESCE(b.cst, 0) + COALESCE(b.lst, 0) + COALESCE(b.othertax, 0) + COALESCE(b.taxcess, 0) AS tax_pcnt, "
  "b.driver, b.mode, b.vehno, b.ftype, b.form, b.currency "
  "FROM bottle b JOIN acname a ON a.mcode = b.party LEFT JOIN acname t ON t.mcode = b.transport "
  "WHERE b.company = $1 AND b.fill_empty = $2 AND b.series = $3 AND b.sn = $4 ORDER BY b.rowpos";

// A code with no account gives a party with every field blank, not an error.
InvoiceParty read_party(db::Connection& conn, const QString& code)
{
  const QList<InvoiceParty> parties = invoice_party_map().select(conn, QStringLiteral("mcode = $1"), {Value(code)});
  return parties.isEmpty() ? InvoiceParty{} : parties.first();
}

} // namespace

InvoiceDocument read_invoice_document(db::Connection& conn, int company, const QString& kind, const QString& series,
                                      int number)
{
  InvoiceDocument doc;
  // The values are bound by position, $1 to $4, so their order must match the query's WHERE
  // clause.
  doc.lines = invoice_line_map().read(
    conn.exec(QString::fromLatin1(kInvoiceQuery), {Value(company), Value(kind), Value(series), Value(number)}));
  if (doc.lines.isEmpty())
    return doc;
  // The first line speaks for the whole document: a different party or billto on a later line is
  // not looked at.
  const InvoiceLine& first = doc.lines.first();
  doc.shipped_to = read_party(conn, first.party);
  // Only a blank billto falls back to the party; a code without an account leaves billed blank.
  doc.billed = first.billto.trimmed().isEmpty() ? doc.shipped_to : read_party(conn, first.billto);
  // Without a company row the currency stays empty and the document is still returned.
  if (const std::optional<CompanyRow> row = read_company_row(conn, company))
    doc.company_currency = row->currency;
  return doc;
}

} // namespace bottling_documents
