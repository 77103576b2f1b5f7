/*
 * Finds the account a document is billed to and reads it together with its state code in one
 * query. A blank bill-to code means the party itself is billed, and an unknown code gives no
 * result.
 */
#include "sales/sale_document.h"

std::optional<SaleParty> read_bill_to_party(db::Connection& conn, const SaleParty& party, const QString& company_country)
{
  const QString code = party.billto.trimmed().isEmpty() ? party.mcode : party.billto;
  // An aggregate without grouping returns a row even when nothing matches. The HAVING clause
  // removes that row, so an unlisted state gives null instead of '0'.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT mcode, acname, COALESCE(add1,'') AS add1, COALESCE(add2,'') AS add2, COALESCE(city,'') AS city, "
                   "COALESCE(state,'') AS state, COALESCE(pin,0) AS pin, COALESCE(country,$2) AS country, "
                   "COALESCE(gst_no,'N/A') AS gst_no, COALESCE(pan,'') AS pan, control, "
                   "(SELECT COALESCE(max(line1),'0') FROM parameter WHERE type='U' AND description=acname.state "
                   "HAVING count(*) > 0) AS state_code FROM acname WHERE mcode=$1"),
    {Value(code), Value(company_country)});
  if (r.rows() == 0)
    return std::nullopt;
  SaleParty p;
  static_cast<schema::Account&>(p) = schema::account_map().read(r, 0);
  // A null leaves state_code unset, which tells an unlisted state from one whose code is '0'.
  if (const int at = r.column_index(QStringLiteral("state_code")); !r.is_null(0, at))
    p.state_code = r.text(0, at);
  return p;
}
