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

} // namespace schema
