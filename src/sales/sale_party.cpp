#include "sales/sale_document.h"

std::optional<SaleParty> read_bill_to_party(db::Connection& conn, const SaleParty& party, const QString& company_country)
{
  const QString code = party.billto.trimmed().isEmpty() ? party.mcode : party.billto;
  const db::Result r = conn.exec(
    QStringLiteral("SELECT mcode, acname, COALESCE(add1,''), COALESCE(add2,''), COALESCE(city,''), COALESCE(state,''), "
                   "COALESCE(pin,0), COALESCE(country,$2), COALESCE(gst_no,'N/A'), COALESCE(pan,''), control, "
                   "(SELECT DISTINCT COALESCE(line1,'0') FROM parameter WHERE type='U' AND description=acname.state) "
                   "FROM acname WHERE mcode=$1"),
    {Value(code), Value(company_country)});
  if (r.rows() == 0)
    return std::nullopt;
  SaleParty p;
  p.mcode = r.text(0, 0);
  p.acname = r.text(0, 1);
  p.add1 = r.text(0, 2);
  p.add2 = r.text(0, 3);
  p.city = r.text(0, 4);
  p.state = r.text(0, 5);
  p.pin = r.value(0, 6).toDouble();
  p.country = r.text(0, 7);
  p.gst_no = r.text(0, 8);
  p.pan = r.text(0, 9);
  p.control = r.text(0, 10);
  if (!r.is_null(0, 11))
    p.state_code = r.text(0, 11);
  return p;
}
