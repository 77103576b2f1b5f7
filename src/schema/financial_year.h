#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QString>

namespace schema {

// A financial year of the company (a row of FINANCIAL_YEAR), named by the calendar years of its
// first and last day. A day left empty reads as an invalid date.
struct YearSpan {
  QDate from;
  QDate to;
  QString years() const { return QStringLiteral("%1_%2").arg(from.year()).arg(to.year()); }
  bool complete() const { return from.isValid() && to.isValid(); }
};

const db::RecordMap<YearSpan>& financial_year_map();

// Gives the accounts the balance-sheet group columns of the year (SBS and ABS + its years), as
// every year of a company has them; columns the table has already are kept.
void add_year_group_columns(db::Connection& conn, const YearSpan& year);

} // namespace schema
