#include "schema/financial_year.h"

namespace schema {

const db::RecordMap<YearSpan>& financial_year_map()
{
  static const db::RecordMap<YearSpan> map =
    db::RecordMap<YearSpan>(QStringLiteral("financial_year")).column("year_from", &YearSpan::from).column("year_to", &YearSpan::to);
  return map;
}

} // namespace schema
