/*
 * Turns a document key into the note's data: it builds one SQL query, runs it with the key as
 * bound parameters, and reads the result into row structs. Both note forms share the column list
 * and the row map; the form only decides which tables supply the product and pack names, and
 * whether a Null quantity survives. The query's aliases and the names in the two record maps are
 * one contract, so a renamed column has to change on both sides. The company's own particulars
 * come from recordsets the context already holds, not from this query.
 */
#include "bottling_documents/delivery_note_data.h"

#include "common/app_context.h"
#include "db/record_map.h"

#include <QStringList>

namespace bottling_documents {

namespace {

// Each column of the document query with the name it is read by. Every column is selected under
// a name of its own: the party's tax numbers and the line's tax percentages share their column
// names in the tables, and must not be read one for the other.
struct QueryColumn {
  // Goes into the SQL text exactly as written, so it may be a plain column, a CASE or a whole
  // subquery, and must use the table aliases of delivery_note_query and name_source.
  const char* expression;
  const char* name;
};

// A field added here also needs its line in delivery_note_row_map; product_name and pack_name are
// absent because name_source supplies them. The min in the state_code subquery keeps it to one
// value when a state is listed twice in parameter, since the server rejects a scalar subquery that
// yields two rows. Note that a.lst is the party's tax number while b.lst is the line's SGST
// percentage.
constexpr QueryColumn kQueryColumns[] = {
  {"b.fill_empty", "kind"}, {"b.series", "series"}, {"b.sn", "sn"}, {"b.edt", "edt"}, {"b.etm", "etm"},
  {"a.acname", "party_name"}, {"a.add1", "add1"}, {"a.add2", "add2"}, {"a.city", "city"}, {"a.state", "state"},
  {"a.gst_no", "party_gst_no"}, {"a.lst", "party_tin"}, {"a.cst", "party_cst"},
  {"(SELECT min(COALESCE(p.line1, '0')) FROM parameter p WHERE p.type = 'U' AND p.description = a.state)", "state_code"},
  {"a.purc_gst_b4_disc", "purc_gst_b4_disc"},
  // A counter sale has no transporter.
  {"CASE WHEN b.fill_empty = 'C' THEN '' ELSE COALESCE(t.acname, '') END", "transporter"},
  {"b.driver", "driver"}, {"b.vehno", "vehno"}, {"b.ftype", "ftype"}, {"b.form", "form"}, {"b.gefy", "gefy"},
  {"b.geno", "geno"}, {"b.gedt", "gedt"}, {"b.chno", "chno"}, {"b.chdt", "chdt"}, {"b.fuc", "fuc"},
  {"b.boc", "boc"}, {"b.cac", "cac"},
  {"m.tarrif", "hsn_code"}, {"m.bottlerate", "bottle_deposit"},
  {"m.shellrate", "shell_deposit"}, {"m.emptytaxpcnt", "empty_tax_pcnt"},
  {"b.complete", "complete"}, {"b.bottle", "bottle"}, {"b.shell", "shell"}, {"b.pack", "pack_column"},
  {"b.leak", "leak"}, {"b.burst", "burst"}, {"b.brkbot", "brkbot"}, {"b.brkcas", "brkcas"}, {"b.rejbot", "rejbot"},
  {"b.rejcas", "rejcas"}, {"b.shortbot", "shortbot"}, {"b.shortcas", "shortcas"}, {"b.expbot", "expbot"},
  {"b.openbs", "openbs"},
  {"b.filledrate", "filledrate"}, {"b.frtin", "frtin"}, {"b.discount", "discount"}, {"b.lst", "sgst_pcnt"},
  {"b.cst", "cgst_pcnt"}, {"b.othertax", "igst_pcnt"}, {"b.taxcess", "cess_pcnt"}, {"b.tcspcnt", "tcspcnt"},
  {"b.filledamt", "filledamt"}, {"b.frtinamt", "frtinamt"}, {"b.bedamt", "bedamt"}, {"b.sedamt", "sedamt"},
  {"b.edcessamt", "edcessamt"}, {"b.shedcessamt", "shedcessamt"}, {"b.frtamt", "frtamt"}, {"b.rocamt", "rocamt"},
  {"b.discountam", "discountam"}, {"b.lstamt", "lstamt"}, {"b.cstamt", "cstamt"}, {"b.othertaxamt", "othertaxamt"},
  {"b.taxcessamt", "taxcessamt"}, {"b.schgamt", "schgamt"}, {"b.tcsamt", "tcsamt"}, {"b.emptyamt", "emptyamt"},
  {"b.pty_name", "pty_name"},
};

// The product and pack-size names of a line, and the tables they are found in.
struct NameSource {
  // Must yield product_name and pack_name, the two names the row map expects whichever tables they
  // come from.
  const char* columns;
  // Has to define the alias m, which the shared column list reads in both forms, and to end in a
  // blank because the next join is appended directly.
  const char* joins;
};

NameSource name_source(NoteForm form)
{
  // The inner join to bottle_master drops a line whose product and size have no master row. In the
  // other form the two parameter lists take over that role, and bottle_master is only left-joined:
  // a line without a master row still prints, with an empty HSN code and deposits of 0.
  if (form == NoteForm::Gst)
    return {"m.idnm AS product_name, m.qtynm AS pack_name",
            "JOIN bottle_master m ON m.company = b.company AND m.id = b.id AND m.qty = b.qty "};
  // One name per code, so that a code listed twice cannot double a line.
  return {"pp.description AS product_name, ps.description AS pack_name",
          "JOIN (SELECT abvr, min(description) AS description FROM parameter WHERE type = 'P' GROUP BY abvr) pp "
          "ON pp.abvr = b.id "
          "JOIN (SELECT abvr, min(description) AS description FROM parameter WHERE type = 'Z' GROUP BY abvr) ps "
          "ON ps.abvr = b.qty "
          "LEFT JOIN bottle_master m ON m.company = b.company AND m.id = b.id AND m.qty = b.qty "};
}

QString company_text(const Recordset& rs, const char* column)
{
  return rs.Fields(QString::fromLatin1(column)).toString();
}

// The row's quantities as the GST note prints them: every field present, a Null as 0.
ShownQuantities quantities_as_numbers(const DeliveryNoteRow& r)
{
  // Filled by position, so the order must stay that of the members of ShownQuantities. All of them
  // are numbers, and two swapped entries would compile and print under the wrong headings.
  return {r.complete, r.bottle, r.shell, r.leak, r.burst, r.brkbot, r.brkcas, r.rejbot, r.rejcas,
          r.shortbot, r.shortcas, r.expbot, r.openbs, r.emptyamt};
}

} // namespace

const db::RecordMap<DeliveryNoteRow>& delivery_note_row_map()
{
  using R = DeliveryNoteRow;
  // Built on the first call and shared by all later ones, so callers get a reference that stays
  // valid and must not expect a map of their own.
  static const db::RecordMap<R> map = [] {
    db::RecordMap<R> m(QStringLiteral("bottle"));
    m.column("kind", &R::kind).column("series", &R::series).column("sn", &R::sn).column("edt", &R::edt);
    m.column("etm", &R::etm).column("party_name", &R::party_name).column("add1", &R::add1).column("add2", &R::add2);
    m.column("city", &R::city).column("state", &R::state).column("party_gst_no", &R::party_gst_no);
    m.column("party_tin", &R::party_tin).column("party_cst", &R::party_cst).column("state_code", &R::state_code);
    m.column("purc_gst_b4_disc", &R::purc_gst_b4_disc).column("transporter", &R::transporter);
    m.column("driver", &R::driver).column("vehno", &R::vehno).column("ftype", &R::ftype).column("form", &R::form);
    m.column("gefy", &R::gefy).column("geno", &R::geno).column("gedt", &R::gedt).column("chno", &R::chno);
    m.column("chdt", &R::chdt).column("fuc", &R::fuc).column("boc", &R::boc).column("cac", &R::cac);
    m.column("product_name", &R::product_name).column("pack_name", &R::pack_name).column("hsn_code", &R::hsn_code);
    m.column("bottle_deposit", &R::bottle_deposit).column("shell_deposit", &R::shell_deposit);
    m.column("empty_tax_pcnt", &R::empty_tax_pcnt).column("complete", &R::complete).column("bottle", &R::bottle);
    m.column("shell", &R::shell).column("pack_column", &R::pack_column).column("leak", &R::leak);
    m.column("burst", &R::burst).column("brkbot", &R::brkbot).column("brkcas", &R::brkcas);
    m.column("rejbot", &R::rejbot).column("rejcas", &R::rejcas).column("shortbot", &R::shortbot);
    m.column("shortcas", &R::shortcas).column("expbot", &R::expbot).column("openbs", &R::openbs);
    m.column("filledrate", &R::filledrate).column("frtin", &R::frtin).column("discount", &R::discount);
    // The IGST and cess percentages are optional members, so a Null stays distinct from a stored 0
    // until a layout decides how to print it; tax_pcnt counts it as 0.
    m.column("sgst_pcnt", &R::sgst_pcnt).column("cgst_pcnt", &R::cgst_pcnt).column("igst_pcnt", &R::igst_pcnt);
    m.column("cess_pcnt", &R::cess_pcnt).column("tcspcnt", &R::tcspcnt).column("filledamt", &R::filledamt);
    m.column("frtinamt", &R::frtinamt).column("bedamt", &R::bedamt).column("sedamt", &R::sedamt);
    m.column("edcessamt", &R::edcessamt).column("shedcessamt", &R::shedcessamt).column("frtamt", &R::frtamt);
    m.column("rocamt", &R::rocamt).column("discountam", &R::discountam).column("lstamt", &R::lstamt);
    m.column("cstamt", &R::cstamt).column("othertaxamt", &R::othertaxamt).column("taxcessamt", &R::taxcessamt);
    m.column("schgamt", &R::schgamt).column("tcsamt", &R::tcsamt).column("emptyamt", &R::emptyamt);
    m.column("pty_name", &R::pty_name);
    return m;
  }();
  return map;
}

QString delivery_note_query(NoteForm form)
{
  // The two name columns go in as the first list entry, so the text starts "SELECT m.idnm AS
  // product_name, m.qtynm AS pack_name, b.fill_empty AS kind" for the GST form. The party is
  // inner-joined, so a line whose party code is not in acname is left out, unlike one without a
  // transporter.
  const NameSource source = name_source(form);
  QStringList select{QLatin1String(source.columns)};
  for (const QueryColumn& c : kQueryColumns)
    select << QStringLiteral("%1 AS %2").arg(QLatin1String(c.expression), QLatin1String(c.name));
  // A line without a transporter still prints, with the transporter left blank.
  return QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
         + QStringLiteral(" FROM bottle b JOIN acname a ON a.mcode = b.party ") + QLatin1String(source.joins)
         + QStringLiteral("LEFT JOIN acname t ON t.mcode = b.transport "
                          "WHERE b.company = $1 AND b.fill_empty = $2 AND b.series = $3 AND b.sn = $4 ORDER BY b.rowpos");
}

const db::RecordMap<ShownQuantities>& shown_quantities_map()
{
  using S = ShownQuantities;
  // Reads a subset of the same query's columns under the same aliases, but into optional members,
  // which is what keeps a Null apart from 0.
  static const db::RecordMap<S> map = [] {
    db::RecordMap<S> m(QStringLiteral("bottle"));
    m.column("complete", &S::complete).column("bottle", &S::bottle).column("shell", &S::shell);
    m.column("leak", &S::leak).column("burst", &S::burst).column("brkbot", &S::brkbot).column("brkcas", &S::brkcas);
    m.column("rejbot", &S::rejbot).column("rejcas", &S::rejcas).column("shortbot", &S::shortbot);
    m.column("shortcas", &S::shortcas).column("expbot", &S::expbot).column("openbs", &S::openbs);
    m.column("emptyamt", &S::emptyamt);
    return m;
  }();
  return map;
}

double DeliveryNoteRow::stored_total() const
{
  // The amounts tcsamt and emptyamt are left out of the sum. With filledamt 1000, discountam 50
  // and cstamt and lstamt 60 each, the others 0, the total is 1000 - 50 + 60 + 60 = 1070, whatever
  // the line's tcsamt is.
  return filledamt + frtinamt + bedamt + sedamt + edcessamt + shedcessamt + frtamt + rocamt - discountam + cstamt + lstamt
         + taxcessamt + othertaxamt + schgamt;
}

QList<DeliveryNoteRow> read_delivery_note_rows(db::Connection& conn, const DocumentKey& key)
{
  // Uses the GST form, so a line missing from the product master is not returned even if the
  // pre-GST note would print it.
  return read_document_lines(conn, key, NoteForm::Gst).rows;
}

DocumentLines read_document_lines(db::Connection& conn, const DocumentKey& key, NoteForm form)
{
  // The four values are bound in the order of $1 to $4 in delivery_note_query. The query runs once
  // and both lists are built from this result, so entry i of shown belongs to entry i of rows.
  const db::Result result =
    conn.exec(delivery_note_query(form), {Value(key.company), Value(key.kind), Value(key.series), Value(key.number)});
  DocumentLines lines{delivery_note_row_map().read(result), {}};
  // Null quantities are gone once a row is read into plain doubles, so this form has to go back to
  // the result instead of copying from the rows.
  if (form == NoteForm::PreGst)
    lines.shown = shown_quantities_map().read(result);
  else
    for (const DeliveryNoteRow& row : std::as_const(lines.rows))
      lines.shown << quantities_as_numbers(row);
  return lines;
}

DeliveryNoteCompany delivery_note_company(const AppContext& ctx)
{
  DeliveryNoteCompany c;
  // Number and name are the context's own members; the rest is read from two recordsets, which
  // must be open on the signed-in company's rows before this is called.
  c.number = ctx.mCOMPANY_NUMBER;
  c.name = ctx.mCOMPANY_NAME;
  c.address = company_text(ctx.RS_BRIMVALETTA, "COMPANY_ADDRESS");
  c.telephone = company_text(ctx.RS_BRIMVALETTA, "COMPANY_TELEPHONE");
  c.state = company_text(ctx.RS_BRIMVALETTA, "COMP_STATE");
  c.currency = company_text(ctx.RS_BRIMVALETTA, "CURRENCY");
  c.tinno = company_text(ctx.RS_BOTCNT, "TINNO");
  c.gst_no = company_text(ctx.RS_BOTCNT, "GST_NO");
  c.cst_no = company_text(ctx.RS_BOTCNT, "CST_NO");
  c.lst_name = company_text(ctx.RS_BOTCNT, "LST_NAME");
  c.lst_no = company_text(ctx.RS_BOTCNT, "LST_NO");
  return c;
}

} // namespace bottling_documents
