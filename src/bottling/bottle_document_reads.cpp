#include "bottling/bottle_document_reads.h"

#include "bottling/bottle_row_maps.h"
#include "schema/account.h"

#include <algorithm>

namespace bottling {
namespace {

// The reads in the order they are sent; the import/export book only for its sub-series.
enum DocumentRead { CompanyRead, LinesRead, NamesRead, BookRead };

// Only a series of the import/export sub-series has an import/export book.
bool has_book(const QString& series)
{
  return series.endsWith(u'E');
}

} // namespace

BottleDocumentReads::BottleDocumentReads(int company, const BottleDocType& type, const QString& series, int sn)
  : company_(company), type_(type), series_(series), sn_(sn)
{
}

void BottleDocumentReads::add_to(std::vector<db::Statement>& batch)
{
  first_ = batch.size();
  const QList<Value> company{Value(company_)};
  const QList<Value> document{Value(company_), Value(type_.code), Value(series_), Value(sn_)};
  // Made once: every document of a re-post sends them.
  // The company row (its lock dates), the control row's accounts and whether the GST cess is
  // worked out on the basic value: one row, whichever of the two rows is there (the columns of the
  // two tables have names of their own).
  static const QString company_read =
    QStringLiteral("SELECT c.*, k.* FROM (SELECT) one LEFT JOIN (%1) c ON true LEFT JOIN (SELECT %2, "
                   "COALESCE(gstcess_onbasicvalue, 0) AS gstcess_on_basic FROM %3 WHERE company = $1 ORDER BY rowpos "
                   "LIMIT 1) k ON true")
      .arg(select_of(company_row_map(), QStringLiteral("company = $1 ORDER BY rowpos LIMIT 1")),
           bottle_accounts_map().select_list(), bottle_accounts_map().table());
  static const QString lines_read = select_of(
    bottle_line_map(), QStringLiteral("company = $1 AND fill_empty = $2 AND series = $3 AND sn = $4 ORDER BY rowpos"));
  batch.push_back({company_read, company});
  batch.push_back({lines_read, document});
  // The parties' names, and the groups of the accounts billed, which say on which side their bills stand:
  // each party looked up by its code, where the whole list read would cost more than the document.
  batch.push_back(
    {QStringLiteral("SELECT a.mcode, a.acname, a.control FROM (SELECT DISTINCT unnest(ARRAY[party, billto]) "
                    "AS code FROM bottle WHERE company = $1 AND fill_empty = $2 AND series = $3 AND sn = $4) "
                    "p CROSS JOIN LATERAL (SELECT mcode, acname, control FROM acname WHERE mcode = p.code "
                    "OFFSET 0) a"),
     document});
  if (has_book(series_))
    batch.push_back({QStringLiteral("SELECT iebook FROM bottle_up WHERE company = $1 AND series = $2 AND number = $3 "
                                    "ORDER BY rowpos LIMIT 1"),
                     {Value(company_), Value(series_), Value(sn_)}});
}

const db::Result& BottleDocumentReads::result(const std::vector<db::Result>& results, int read) const
{
  return results.at(first_ + static_cast<size_t>(read));
}

std::optional<CompanyRow> BottleDocumentReads::company_row(const std::vector<db::Result>& results) const
{
  const db::Result& r = result(results, CompanyRead);
  if (r.rows() == 0 || r.is_null(0, r.column_index(QStringLiteral("rowpos"))))
    return std::nullopt;
  return company_row_map().read(r, 0);
}

BottleDocument BottleDocumentReads::document(const std::vector<db::Result>& results, const QDateTime& now) const
{
  BottleDocument doc;
  doc.company = company_;
  doc.kind = type_.code;
  doc.direction = type_.direction;
  doc.voucher_type = type_.voucher_type.trimmed();
  doc.lines = bottle_line_map().read(result(results, LinesRead));
  if (has_book(series_)) {
    const db::Result& book = result(results, BookRead);
    if (book.rows() > 0)
      doc.iebook = book.value(0, 0).toString().trimmed();
  }
  for (const schema::Account& party : schema::account_map().read(result(results, NamesRead))) {
    doc.party_names.insert(party.mcode, party.acname);
    if (schema::is_creditor(party.control))
      doc.creditors << party.mcode;
  }
  const db::Result& company = result(results, CompanyRead);
  const int cess = company.column_index(QStringLiteral("gstcess_on_basic"));
  if (!company.is_null(0, cess))
    doc.accounts = bottle_accounts_map().read(company, 0);
  const CompanyRow row = company_row(results).value_or(CompanyRow{});
  doc.currency = row.currency;
  doc.version = row.version;
  doc.setting = ValuationSetting{company_, now.date(), company.value(0, cess).toInt() != 0};
  doc.today = now.date();
  doc.now = now.time().toString(QStringLiteral("HH:mm"));
  return doc;
}

QDate document_day(const BottleDocument& doc)
{
  QDate day;
  for (const BottleLine& l : doc.lines)
    if (l.edt.isValid() && (!day.isValid() || l.edt < day))
      day = l.edt;
  return day;
}

} // namespace bottling
