#include "stores/tax_form_register.h"

#include "common/app_context.h"
#include "common/company_defaults.h"
#include "common/services.h"
#include "common/texts.h"
#include "stores/store_tables.h"

namespace stores {
namespace {

const QString kFormSeparator = QStringLiteral(",,");

// A document that names forms, as the register keeps it.
struct FormDocument {
  QString fy;
  QString inout;
  QString series;
  int number = 0;
  QDate date;
  QString party;
  QString types;
  QString numbers;
  QString bill_number;
  QDate bill_date;
  double bill_amount = 0;
  QString user;
  QString source;
};

// Bottling documents of the kinds that carry forms, one per document, with its total; an empty
// amount counts as 0.
QList<FormDocument> bottling_documents(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(QStringLiteral(
    "SELECT b.fill_empty, b.series, b.sn, b.edt, b.ftype, b.form, b.party, b.euser, sum(COALESCE(b.filledamt, 0) "
    "+ COALESCE(b.frtinamt, 0) + COALESCE(b.bedamt, 0) + COALESCE(b.sedamt, 0) + COALESCE(b.edcessamt, 0) "
    "+ COALESCE(b.shedcessamt, 0) + COALESCE(b.frtamt, 0) + COALESCE(b.rocamt, 0) - COALESCE(b.discountam, 0) "
    "+ COALESCE(b.cstamt, 0) + COALESCE(b.lstamt, 0) + COALESCE(b.othertaxamt, 0) + COALESCE(b.schgamt, 0)) "
    "FROM bottle b WHERE b.company = $1 AND COALESCE(b.ftype, '') <> '' AND b.fill_empty IN "
    "('F','T','V','O','E','N','X','S','D','Y','B','U','I','J','P','R') "
    "GROUP BY b.fill_empty, b.series, b.sn, b.edt, b.ftype, b.form, b.party, b.euser ORDER BY 1, 2, 3"),
    {Value(company)});
  QList<FormDocument> documents;
  for (int i = 0; i < r.rows(); ++i) {
    FormDocument d;
    d.inout = r.text(i, 0);
    d.series = r.text(i, 1);
    d.fy = d.series.left(9);
    d.number = static_cast<int>(r.value(i, 2).toDouble());
    d.date = r.value(i, 3).toDate();
    d.types = r.text(i, 4);
    d.numbers = r.text(i, 5);
    d.party = r.text(i, 6);
    d.user = r.text(i, 7);
    d.bill_number = d.inout + u'-' + d.series + u'-' + r.text(i, 2);
    d.bill_date = d.date;
    d.bill_amount = r.value(i, 8).toDouble();
    d.source = QStringLiteral("Bottle");
    documents << d;
  }
  return documents;
}

// Stores documents of every store and year that name forms, one per document and form lists,
// with the total of the bill of their voucher.
QList<FormDocument> store_documents(db::Connection& conn, int company)
{
  QStringList parts;
  for (const schema::StockTable& table : store_stock_tables(conn, company))
    parts << QStringLiteral("SELECT DISTINCT s.chfy, s.inout, s.tp, s.chseries, s.chnumber, s.chdate, s.ofac, s.form, "
                            "s.formnumber, s.party, s.bilno, s.bildt, COALESCE((SELECT b.tbl FROM stbill b WHERE b.company = $1 "
                            "AND s.vctp = b.vctp AND s.vcno = b.vcno AND s.vcdt = b.vcdt ORDER BY b.rowpos LIMIT 1), 0) AS tbl, "
                            "s.euser FROM %1 s WHERE s.company = $1 AND COALESCE(s.form, '') <> ''")
               .arg(table.name.toLower());
  QList<FormDocument> documents;
  if (parts.isEmpty())
    return documents;
  const db::Result r = conn.exec(parts.join(QStringLiteral(" UNION ALL "))
                                   + QStringLiteral(" ORDER BY 2, 3, 7, 1, 4, 5, 6"),
                                 {Value(company)});
  for (int i = 0; i < r.rows(); ++i) {
    FormDocument d;
    d.fy = r.text(i, 0);
    d.inout = r.text(i, 1);
    d.series = r.text(i, 3);
    d.number = static_cast<int>(r.value(i, 4).toDouble());
    d.date = r.value(i, 5).toDate();
    d.types = r.text(i, 7);
    d.numbers = r.text(i, 8);
    d.party = r.text(i, 9);
    d.bill_number = r.text(i, 10);
    d.bill_date = r.is_null(i, 11) ? QDate(1900, 1, 1) : r.value(i, 11).toDate();
    d.bill_amount = r.value(i, 12).toDouble();
    d.user = r.text(i, 13);
    d.source = QStringLiteral("Store-") + r.text(i, 6);
    documents << d;
  }
  return documents;
}

int insert_forms(AppContext& ctx, const FormDocument& d)
{
  int written = 0;
  for (const auto& [type, number] : pair_forms(d.types, d.numbers)) {
    ctx.CS_BRIMVALETTA.exec(
      QStringLiteral("INSERT INTO stform (company, docfy, docinout, docseries, docnumber, docdate, party, form, formnumber, "
                     "bno, bdt, bamt, edate, euser, eversion, esystem, eprog) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17)"),
      {Value(ctx.mCOMPANY_NUMBER), Value(d.fy), Value(d.inout), Value(d.series), Value(d.number), Value(d.date),
       Value(d.party), Value(type), Value(number), Value(d.bill_number), Value(d.bill_date), Value(d.bill_amount),
       Value(ctx.clock->now().date()), Value(d.user), Value(ctx.LBL_VER_VAL), Value(COMPUTER_NAME(ctx)), Value(d.source)});
    ++written;
  }
  return written;
}

} // namespace

QList<QPair<QString, QString>> pair_forms(QString types, QString numbers)
{
  QList<QPair<QString, QString>> pairs;
  while (!types.isEmpty()) {
    if (!types.contains(kFormSeparator))
      types += kFormSeparator;
    if (numbers.isEmpty() || !numbers.contains(kFormSeparator))
      numbers += kFormSeparator;
    const qsizetype type_end = types.indexOf(kFormSeparator);
    const qsizetype number_end = numbers.indexOf(kFormSeparator);
    const QString type = types.left(type_end).trimmed();
    const QString number = numbers.left(number_end);
    if (!type.isEmpty() && type != QStringLiteral("NONE") && type != QStringLiteral("N/A"))
      pairs.append({type, number});
    types = types.mid(type_end + kFormSeparator.size()).trimmed();
    numbers = numbers.mid(number_end + kFormSeparator.size()).trimmed();
  }
  return pairs;
}

int load_tax_forms(AppContext& ctx)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("DELETE FROM stform WHERE company = $1"), {Value(company)});
  int written = 0;
  for (const QList<FormDocument>& documents : {bottling_documents(conn, company), store_documents(conn, company)})
    for (const FormDocument& d : documents)
      written += insert_forms(ctx, d);
  tx.commit();
  return written;
}

void BTN_LOAD_FORM_Click(AppContext& ctx)
{
  const db::Result held = ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT 1 FROM stform WHERE company = $1 LIMIT 1"),
                                                  {Value(ctx.mCOMPANY_NUMBER)});
  if (held.rows() > 0
      && ctx.ui->message_box(GET_TEXT(ctx, 2518, QStringLiteral("Re-Transfering data could result in data loss. Transfer Data ?")),
                             msgbox::YesNo | msgbox::Information, ctx.APP_NAME)
           != msgbox::Yes)
    return;
  load_tax_forms(ctx);
  ctx.ui->message_box(GET_TEXT(ctx, 2519, QStringLiteral("Transfer Done")), msgbox::Information, ctx.APP_NAME);
}

} // namespace stores
