#include "schema/stock_valuation.h"

namespace schema {

QString stock_line_valuation(const QString& line, const QString& alias)
{
  // Each step is a lateral row of its own, so that every quantity and charge is written once.
  // Amounts and quantities that are Null count as 0; a conversion factor of 0 or Null leaves the
  // line without a value rather than failing the whole statement.
  QString text = QStringLiteral(
    " CROSS JOIN LATERAL (SELECT"
    " COALESCE(L.rcvd, 0) AS r, COALESCE(L.foc, 0) AS foc, NULLIF(L.cfact, 0) AS cfact, COALESCE(L.rate, 0) AS rate,"
    " CASE WHEN COALESCE(L.shortpcnt, 0) = 1 THEN COALESCE(L.rcvd, 0) * COALESCE(L.short, 0) / 100"
    " ELSE COALESCE(L.short, 0) END + COALESCE(L.reject, 0) + COALESCE(L.qcreject, 0) + COALESCE(L.qcshort, 0) AS lost,"
    " COALESCE(L.vcdt, '19900101') >= '20071001' AS late) A1"
    " CROSS JOIN LATERAL (SELECT (A1.r - A1.lost) * A1.cfact AS net_qty, (A1.r + A1.foc - A1.lost) * A1.cfact AS net_qty_free) A2"
    " CROSS JOIN LATERAL (SELECT COALESCE(NULLIF(A2.net_qty, 0), 1) AS divisor) A3"
    " CROSS JOIN LATERAL (SELECT CASE WHEN COALESCE(L.excisepcnt, 0) <> 0 THEN A1.rate * COALESCE(L.excise, 0) / 100"
    " ELSE COALESCE(L.excise, 0) / A3.divisor END"
    " + CASE WHEN A1.late THEN (COALESCE(L.nonovhd, 0) + COALESCE(L.nonovhd1, 0)) / A3.divisor ELSE 0 END AS excise) A4"
    " CROSS JOIN LATERAL (SELECT CASE WHEN COALESCE(L.excesspcnt, 0) <> 0 THEN A4.excise * COALESCE(L.excess, 0) / 100"
    " ELSE COALESCE(L.excess, 0) / A3.divisor END"
    " + CASE WHEN A1.late THEN (COALESCE(L.nonovhd2, 0) + COALESCE(L.nonovhd7, 0)) / A3.divisor ELSE 0 END AS excess) A5"
    " CROSS JOIN LATERAL (SELECT CASE WHEN COALESCE(L.discpcnt, 0) <> 0"
    " THEN (A1.rate + A4.excise + A5.excess) * COALESCE(L.discount, 0) / 100"
    " ELSE COALESCE(L.discount, 0) / A3.divisor END AS discount) A6"
    " CROSS JOIN LATERAL (SELECT CASE WHEN COALESCE(L.taxpcnt, 0) <> 0"
    " THEN (A1.rate + A4.excise + A5.excess - A6.discount) * COALESCE(L.tax, 0) / 100"
    " ELSE COALESCE(L.tax, 0) / A3.divisor END AS tax) A7"
    " CROSS JOIN LATERAL (SELECT CASE WHEN COALESCE(L.otherpcnt, 0) <> 0"
    " THEN (A1.rate + A4.excise + A5.excess - A6.discount + A7.tax + CASE WHEN A1.late THEN (COALESCE(L.nonovhd3, 0)"
    " + COALESCE(L.nonovhd4, 0) + COALESCE(L.nonovhd5, 0) + COALESCE(L.nonovhd6, 0)) / A3.divisor ELSE 0 END)"
    " * COALESCE(L.other, 0) / 100 ELSE COALESCE(L.other, 0) / A3.divisor END AS other) A8"
    " CROSS JOIN LATERAL (SELECT (A1.rate + A4.excise + A5.excess - A6.discount + A7.tax + A8.other)"
    " * COALESCE(L.currency_rate, 0) / A1.cfact + COALESCE(L.ovhd, 0) / A1.cfact + COALESCE(L.org_rt, 0)"
    " - CASE WHEN A1.late THEN (COALESCE(L.nonovhd, 0) + COALESCE(L.nonovhd1, 0) + COALESCE(L.nonovhd2, 0)"
    " + COALESCE(L.nonovhd7, 0)) * COALESCE(L.currency_rate, 0) / COALESCE(NULLIF(A2.net_qty_free, 0), 1) ELSE 0 END"
    " AS landed_rate) A9"
    " CROSS JOIN LATERAL (SELECT A2.net_qty, A2.net_qty_free, A9.landed_rate,"
    " A2.net_qty * A9.landed_rate AS line_value) V");
  // The step rows take names of their own from the alias, so that two valuations can share a query.
  for (int step = 9; step >= 1; --step)
    text.replace(QStringLiteral("A%1").arg(step), alias + QStringLiteral("_%1").arg(step));
  text.replace(QStringLiteral("L."), line + u'.');
  text.replace(QStringLiteral(") V"), QStringLiteral(") ") + alias);
  return text;
}

} // namespace schema
