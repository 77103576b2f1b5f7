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

} // namespace schema
