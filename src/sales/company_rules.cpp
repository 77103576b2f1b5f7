#include "sales/company_rules.h"

namespace sales {

bool gst_before_discount(int company, const QDate& document_date)
{
  return company >= 8001 && document_date < QDate(2019, 1, 1);
}

bool is_retail_shop(int company)
{
  return company >= 201 && company <= 209;
}

bool is_exporter(int company)
{
  return company == 101 || company == 102;
}

bool has_preruled_vat_stationery(int company)
{
  return company == 9002;
}

} // namespace sales
