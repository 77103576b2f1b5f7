/*
 * Rebuilds one company's STFORM rows from two sources, the bottling documents and the stock tables
 * of each store and year. Both are read into the same struct through one column map, which works
 * because the queries alias their columns to the register's names; what a query doesn't supply is
 * filled in row by row afterwards. Each document's two form lists are then split into pairs, and
 * each pair becomes a row. The load keeps a fixed order within one transaction: lock, read the
 * documents while sharing their parties, delete, insert, commit.
 */
#include "stores/tax_form_register.h"

#include "common/app_context.h"
#include "common/company_defaults.h"
#include "common/services.h"
#include "db/advisory_locks.h"
#include "db/record_fields.h"
#include "db/record_map.h"
#include "ledger/code_locks.h"
#include "schema/bottle_kind_codes.h"
#include "stores/store_tables.h"

#include <QSet>

namespace stores {

const db::RecordMap<FormDocument>& form_document_map()
{
  using D = FormDocument;
  // Built on the first call and kept for the run. A name here has to match both the column of
  // STFORM and the alias in the queries below.
  static const db::RecordMap<D> map = db::RecordMap<D>(QStringLiteral("stform"))
                                        .column("docfy", &D::fy)
                                        .column("docinout", &D::inout)
                                        .column("docseries", &D::series)
                                        .column("docnumber", &D::number)
                                        .column("docdate", &D::date)
                                        .column("party", &D::party)
                                        .column("form", &D::types)
                                        .column("formnumber", &D::numbers)
                                        .column("bno", &D::bill_number)
                                        .column("bdt", &D::bill_date)
                                        .column("bamt", &D::bill_amount)
                                        .column("euser", &D::user)
                                        .column("eprog", &D::source);
  return map;
}

namespace {

const QString kFormSeparator = QStringLiteral(",,");

// Bottling documents of the kinds that carry forms, one per document, with its total; an empty
// amount counts as 0.
QList<FormDocument> bottling_documents(db::Connection& conn, int company)
{
  // Each amount has its own COALESCE because a single null would make the line's whole sum null,
  // and sum() would then pass over that line. The grouping takes in date, forms, party and user
  // besides the number, so lines that differ in one of these come out as separate entries.
  const db::Result r = conn.exec(QStringLiteral(
    "SELECT b.fill_empty AS docinout, b.series AS docseries, b.sn AS docnumber, b.edt AS docdate, b.ftype AS form, "
    "b.form AS formnumber, b.party, b.euser, sum(COALESCE(b.filledamt, 0) "
    "+ COALESCE(b.frtinamt, 0) + COALESCE(b.bedamt, 0) + COALESCE(b.sedamt, 0) + COALESCE(b.edcessamt, 0) "
    "+ COALESCE(b.shedcessamt, 0) + COALESCE(b.frtamt, 0) + COALESCE(b.rocamt, 0) - COALESCE(b.discountam, 0) "
    "+ COALESCE(b.cstamt, 0) + COALESCE(b.lstamt, 0) + COALESCE(b.othertaxamt, 0) + COALESCE(b.schgamt, 0)) AS bamt "
    "FROM bottle b WHERE b.company = $1 AND COALESCE(b.ftype, '') <> '' AND b.fill_empty IN (%1) "
    "GROUP BY b.fill_empty, b.series, b.sn, b.edt, b.ftype, b.form, b.party, b.euser ORDER BY 1, 2, 3")
    .arg(bottle_kinds::kTaxForms.sql_list()),
    {Value(company)});
  QList<FormDocument> documents = form_document_map().read(r);
  for (int i = 0; i < documents.size(); ++i) {
    FormDocument& d = documents[i];
    d.fy = d.series.left(9);
    // Docinout B, series S1 and number 12 give B-S1-12.
    d.bill_number = d.inout + u'-' + d.series + u'-' + fields::text(r, i, "docnumber");
    d.bill_date = d.date;
    d.source = QStringLiteral("Bottle");
  }
  return documents;
}

// Stores documents of every store and year that name forms, one per document and form lists,
// with the total of the bill of their voucher; `warehouses` gets the number of stores read.
QList<FormDocument> store_documents(db::Connection& conn, int company, int& warehouses)
{
  QStringList parts;
  QSet<QString> stores;
  for (const schema::StockTable& table : store_stock_tables(conn, company)) {
    stores.insert(table.store);
    // DISTINCT folds the lines of a document that agree in all these columns into one. The amount
    // comes from the first matching stbill row by rowpos, or is 0 without one. A table name can't
    // be bound, so it goes into the text, while all parts share the one bound $1.
    parts << QStringLiteral("SELECT DISTINCT s.chfy AS docfy, s.inout AS docinout, s.tp, s.chseries AS docseries, "
                            "s.chnumber AS docnumber, s.chdate AS docdate, s.ofac, s.form, s.formnumber, s.party, "
                            "s.bilno AS bno, s.bildt AS bdt, COALESCE((SELECT b.tbl FROM stbill b WHERE b.company = $1 "
                            "AND s.vctp = b.vctp AND s.vcno = b.vcno AND s.vcdt = b.vcdt ORDER BY b.rowpos LIMIT 1), 0) AS bamt, "
                            "s.euser FROM %1 s WHERE s.company = $1 AND COALESCE(s.form, '') <> ''")
               .arg(table.name.toLower());
  }
  // A store with tables for three years counts once.
  warehouses = static_cast<int>(stores.size());
  // With no table the joined text would be an ORDER BY without a SELECT.
  if (parts.isEmpty())
    return {};
  // The numbers are positions in the select list (docinout, tp, ofac, docfy, docseries, docnumber,
  // docdate), so a column added or moved there changes the order.
  const db::Result r = conn.exec(parts.join(QStringLiteral(" UNION ALL "))
                                   + QStringLiteral(" ORDER BY 2, 3, 7, 1, 4, 5, 6"),
                                 {Value(company)});
  QList<FormDocument> documents = form_document_map().read(r);
  for (int i = 0; i < documents.size(); ++i) {
    FormDocument& d = documents[i];
    if (!d.bill_date.isValid())
      d.bill_date = QDate(1900, 1, 1);
    // The map has no ofac, so it is taken from the result row with the document's index.
    d.source = QStringLiteral("Store-") + fields::text(r, i, "ofac");
  }
  return documents;
}

int insert_forms(AppContext& ctx, const FormDocument& document)
{
  int written = 0;
  for (const auto& [type, number] : pair_forms(document.types, document.numbers)) {
    // Each row keeps the whole bill amount: a bill of 500 with two forms puts 500 on both rows.
    FormDocument row = document;
    row.types = type;
    row.numbers = number;
    form_document_map().insert(
      ctx.CS_BRIMVALETTA, row,
      {QStringLiteral("company"), QStringLiteral("edate"), QStringLiteral("eversion"), QStringLiteral("esystem")},
      {Value(ctx.mCOMPANY_NUMBER), Value(ctx.clock->now().date()), Value(ctx.LBL_VER_VAL), Value(COMPUTER_NAME(ctx))});
    ++written;
  }
  return written;
}

} // namespace

// Takes one entry off the front of both lists in each pass. Types "C,,F" with numbers "12" give
// (C, 12) and then (F, empty), since the numbers run out first; numbers left over when the types
// end are dropped.
QList<QPair<QString, QString>> pair_forms(QString types, QString numbers)
{
  QList<QPair<QString, QString>> pairs;
  while (!types.isEmpty()) {
    // The last entry has no separator after it. Adding one lets both searches below succeed, and
    // each pass shortens the types, so the loop ends.
    if (!types.contains(kFormSeparator))
      types += kFormSeparator;
    if (numbers.isEmpty() || !numbers.contains(kFormSeparator))
      numbers += kFormSeparator;
    const qsizetype type_end = types.indexOf(kFormSeparator);
    const qsizetype number_end = numbers.indexOf(kFormSeparator);
    const QString type = types.left(type_end).trimmed();
    const QString number = numbers.left(number_end);
    // A skipped type still uses up its number: "NONE,,C" with "5,,7" gives only (C, 7).
    if (!type.isEmpty() && type != QStringLiteral("NONE") && type != QStringLiteral("N/A"))
      pairs.append({type, number});
    types = types.mid(type_end + kFormSeparator.size()).trimmed();
    numbers = numbers.mid(number_end + kFormSeparator.size()).trimmed();
  }
  return pairs;
}

FormsLoaded load_tax_forms(AppContext& ctx)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  db::Transaction tx(conn);
  // The register is rebuilt whole: two loads at once would each delete only the rows they could see
  // and both insert theirs.
  db::lock_for_transaction(conn, db::lookup_list_lock(QStringLiteral("STFORM/%1").arg(company)));
  // The register names the documents' parties: their accounts are shared, and the documents read
  // again under them, before a row is written.
  FormsLoaded loaded;
  QList<FormDocument> bottling, stores;
  // The reading may be repeated once the parties are locked, so both lists and the store count are
  // assigned afresh, not added to.
  share_codes_read(conn, [&] {
    bottling = bottling_documents(conn, company);
    stores = store_documents(conn, company, loaded.warehouses);
    // Each party once, found in a set: tens of thousands of documents name tens of thousands of
    // parties, which a search of the list for each document would compare with one another.
    QList<NamedCode> parties;
    QSet<QString> seen;
    for (const QList<FormDocument>* documents : {&bottling, &stores})
      for (const FormDocument& d : *documents)
        if (!d.party.trimmed().isEmpty() && !seen.contains(d.party)) {
          seen.insert(d.party);
          parties << NamedCode{NamedCode::Kind::Account, company, d.party};
        }
    return parties;
  });
  // The old rows go only after the reading has succeeded. The inserts below use this same
  // connection, so they belong to the same transaction.
  conn.exec(QStringLiteral("DELETE FROM stform WHERE company = $1"), {Value(company)});
  for (const FormDocument& d : std::as_const(bottling))
    loaded.bottling_forms += insert_forms(ctx, d);
  for (const FormDocument& d : std::as_const(stores))
    loaded.store_forms += insert_forms(ctx, d);
  tx.commit();
  return loaded;
}

} // namespace stores
