#pragma once

#include <QString>

namespace schema {

// The quantities and values of one stock-table line as SQL functions of the database, made by the
// derived-objects run from the rule of stock_valuation.h, so that every view that values stock
// lines (the stock movement views, the tax return) calls the one rule. The functions are simple
// enough for the server to expand them in place.
enum class StockLineFunction { NetQty, NetQtyFree, LandedRate, LineValue, SaleValue };

// A call of the function on the line of alias `line`: brim_line_value(s.rcvd, s.foc, ...).
QString stock_line_call(StockLineFunction function, const QString& line);

// The columns the functions read, from the line of alias `line`, each as the functions take it
// and under its own name (s.rcvd::numeric AS rcvd, ...): for a select that hands lines on, such as
// a union of stock tables, so that the functions are called once over it, not once per table.
QString stock_line_columns(const QString& line);

// How a line moves its store's stock, by its INOUT and type: a line in ('I') is a receipt, but a
// return of an issue (type 'LI') counts as a negative issue; a line out ('O') is an issue. The stock
// tables take no other INOUT, and no line without one (add_stock_inout_check_statement), so that the
// daily views, the stock question of an issue and the carry of a year's closing stock, which all
// count by these factors, count every line alike.
enum class StockMovement {
  Received, // 1 for a receipt, else 0
  Issued,   // 1 for an issue, -1 for a return of an issue, else 0
  Held,     // what the line adds to the stock at hand: received less issued
};

// The factor of the part for the line of alias `line`, as an SQL expression; the line's quantity and
// values count in the part times the factor.
QString stock_movement_factor(StockMovement part, const QString& line);

// The INOUT values a line may have, as an SQL list: ('I', 'O').
QString stock_inout_values();

// A line without a batch has no expiry, nor month of make: the line's `column` (EXPIRY, MFDDT) as
// an SQL expression, Null on a line without a batch.
QString stock_line_batch_date(const QString& line, const QString& column);

} // namespace schema
