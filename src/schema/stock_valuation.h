#pragma once

#include <QString>

namespace schema {

// The valuation of a stock-table line as SQL: the quantities net of rejections and shortages (with
// and without free goods, in the base unit) and the landed rate, which spreads duties, taxes,
// discounts and charges over the net quantity and converts to the base unit and currency.
//
// The text joins, to the stock-table line of alias `line`, a row `alias` with the columns
// net_qty, net_qty_free, landed_rate and line_value (net_qty times landed_rate):
//   SELECT ... v.line_value FROM scmain2023_2024 s <stock_line_valuation("s", "v")>
QString stock_line_valuation(const QString& line, const QString& alias);

} // namespace schema
