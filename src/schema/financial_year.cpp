/*
 * Maps financial year rows to their two dates and adds the columns named after a year.
 */
#include "schema/financial_year.h"

namespace schema {

const db::RecordMap<YearSpan>& financial_year_map()
{
  static const db::RecordMap<YearSpan> map =
    db::RecordMap<YearSpan>(QStringLiteral("financial_year")).column("year_from", &YearSpan::from).column("year_to", &YearSpan::to);
  return map;
}

void add_year_group_columns(db::Connection& conn, const YearSpan& year)
{
  // Years 2017 to 2018 add sbs2017_2018 and abs2017_2018; an invalid date would give year 0.
  conn.exec(QStringLiteral("ALTER TABLE acname_bs_group ADD COLUMN IF NOT EXISTS sbs%1 varchar(21), "
                           "ADD COLUMN IF NOT EXISTS abs%1 varchar(21)")
              .arg(year.years()));
}

} // namespace schema
