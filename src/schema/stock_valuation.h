#pragma once

#include <QString>

namespace schema {

// The quantities and the landed unit rate of a stock-table line as SQL expressions over the
// line's columns, read from `line` (a table name or alias; empty for bare column names). The
// stock views and the stores routines put them into their statements, so that the rule is written
// once for every statement that values stock; the program's own computation of one line is
// stores::landed_unit_rate, which a test holds against these.
//
// An empty number counts as 0; an empty or zero conversion factor (CFACT) and currency rate as 1.

// The received quantity less rejections, shortage and quality losses (with the free quantity
// when asked), in base units.
QString net_received_qty_sql(const QString& line, bool with_free);

// The cost of one base unit in the company currency: the rate with duties, cess, discount, tax
// and other charges spread over the net quantity, then the overhead and the further rate. From
// 1 October 2007 on, the further charge amounts of the line raise the bases of the percentages
// and NONOVHD, NONOVHD1, NONOVHD2 and NONOVHD7 are taken out of the cost again.
QString landed_unit_rate_sql(const QString& line);

// The value of a sale line at its sale rate less its discount (a percentage of the sale rate, or
// an amount per unit that a return adds back), per base unit, times the net quantity.
QString sale_value_sql(const QString& line);

// Both as a row joined to the line of alias `line`, with the columns net_qty, net_qty_free,
// landed_rate and line_value (net_qty times landed_rate):
//   SELECT ... v.line_value FROM scmain2023_2024 s <stock_line_valuation("s", "v")>
QString stock_line_valuation(const QString& line, const QString& alias);

} // namespace schema
