/*
 * Applies the dated GST rule: true through 31/12/2018 where other_country() holds.
 */
#include "sales/company_rules.h"

#include "common/company_numbers.h"

namespace sales {

bool gst_before_discount(int company, const QDate& document_date)
{
  return other_country(company) && document_date < QDate(2019, 1, 1);
}

} // namespace sales
