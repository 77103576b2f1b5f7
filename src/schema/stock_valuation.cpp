#include "schema/stock_valuation.h"

#include <QStringList>

#include <initializer_list>

namespace schema {
namespace {

// The pieces of the rule over one line's columns. Every piece is a complete, bracketed expression,
// so that the pieces nest without regard to operator precedence.
class LineSql {
public:
  explicit LineSql(const QString& line) : prefix_(line.isEmpty() ? QString() : line + u'.') {}

  QString number(const char* column) const
  {
    return QStringLiteral("COALESCE(%1%2, 0)").arg(prefix_, QLatin1String(column));
  }
  QString sum(std::initializer_list<const char*> columns) const
  {
    QStringList terms;
    for (const char* c : columns)
      terms << number(c);
    return u'(' + terms.join(QStringLiteral(" + ")) + u')';
  }
  // A factor or rate for which an empty value, or 0, means 1.
  QString one_when_empty(const char* column) const
  {
    return QStringLiteral("COALESCE(NULLIF(%1%2, 0), 1)").arg(prefix_, QLatin1String(column));
  }
  QString flag_set(const char* column) const { return QStringLiteral("%1 <> 0").arg(number(column)); }

  QString net(bool with_free) const
  {
    const QString shortage = QStringLiteral("CASE WHEN %1 = 1 THEN %2 * %3 / 100.0 ELSE %3 END")
                               .arg(number("shortpcnt"), number("rcvd"), number("short"));
    return QStringLiteral("((%1%2 - %3 - (%4) - %5 - %6) * %7)")
      .arg(number("rcvd"), with_free ? QStringLiteral(" + ") + number("foc") : QString(), number("reject"), shortage,
           number("qcreject"), number("qcshort"), one_when_empty("cfact"));
  }
  // What an amount of the whole line is shared by: the net quantity, or 1 when that is 0.
  QString divisor(bool with_free) const { return QStringLiteral("COALESCE(NULLIF(%1, 0), 1)").arg(net(with_free)); }
  QString per_unit(const QString& amount) const { return QStringLiteral("(%1 / %2)").arg(amount, divisor(false)); }
  // An amount that counts only for vouchers dated from the cut-over on (an empty date is 1990).
  QString from_cut_over(const QString& amount) const
  {
    return QStringLiteral("(CASE WHEN COALESCE(%1vcdt, '19900101') >= '20071001' THEN %2 ELSE 0 END)").arg(prefix_, amount);
  }

  // base + charge, where the charge is the percentage (column with its flag set) of `base + extra`
  // or else the column's amount per unit: written as base × factor + rest, so that the base, a
  // long expression, is written once.
  QString add_charge(const QString& base, const char* column, const char* flag, int sign,
                     const QString& extra = QStringLiteral("0")) const
  {
    const QString percent = QStringLiteral("%1 / 100.0").arg(number(column));
    return QStringLiteral("(%1 * (1 %2 CASE WHEN %3 THEN %4 ELSE 0 END) %2 CASE WHEN %3 THEN %5 * %4 ELSE %6 END)")
      .arg(base, sign < 0 ? QStringLiteral("-") : QStringLiteral("+"), flag_set(flag), percent, extra,
           per_unit(number(column)));
  }

private:
  QString prefix_;
};

} // namespace

QString net_received_qty_sql(const QString& line, bool with_free)
{
  return LineSql(line).net(with_free);
}

QString landed_unit_rate_sql(const QString& line)
{
  const LineSql l(line);
  // The excise, and the rate with the excise and the cess, which is a percentage of the excise.
  const QString excise = QStringLiteral("(CASE WHEN %1 THEN %2 * %3 / 100.0 ELSE %4 END + %5)")
                           .arg(l.flag_set("excisepcnt"), l.number("rate"), l.number("excise"), l.per_unit(l.number("excise")),
                                l.from_cut_over(l.per_unit(l.sum({"nonovhd", "nonovhd1"}))));
  QString rate = QStringLiteral("(%1 + %2)").arg(l.number("rate"), l.add_charge(excise, "excess", "excesspcnt", +1))
                 + QStringLiteral(" + ") + l.from_cut_over(l.per_unit(l.sum({"nonovhd2", "nonovhd7"})));
  rate = l.add_charge(u'(' + rate + u')', "discount", "discpcnt", -1);
  rate = l.add_charge(rate, "tax", "taxpcnt", +1);
  rate = l.add_charge(rate, "other", "otherpcnt", +1,
                      l.from_cut_over(l.per_unit(l.sum({"nonovhd3", "nonovhd4", "nonovhd5", "nonovhd6"}))));
  const QString currency = l.one_when_empty("currency_rate");
  const QString factor = l.one_when_empty("cfact");
  return QStringLiteral("(%1 * %2 / %3 + %4 / %3 + %5 - %6)")
    .arg(rate, currency, factor, l.number("ovhd"), l.number("org_rt"),
         l.from_cut_over(QStringLiteral("(%1 * %2 / %3)")
                           .arg(l.sum({"nonovhd", "nonovhd1", "nonovhd2", "nonovhd7"}), currency, l.divisor(true))));
}

QString sale_value_sql(const QString& line)
{
  const LineSql l(line);
  const QString discount = QStringLiteral("(CASE WHEN %1 THEN %2 * %3 / 100.0 ELSE %3 END)")
                             .arg(l.flag_set("discpcnt"), l.number("sprate"), l.number("discount"));
  return QStringLiteral("(%1 * ((%2 - %3 * CASE WHEN %4 > 0 THEN 1 ELSE -1 END) / %5))")
    .arg(l.net(false), l.number("sprate"), discount, l.number("rcvd"), l.one_when_empty("cfact"));
}

QString stock_line_valuation(const QString& line, const QString& alias)
{
  return QStringLiteral(" CROSS JOIN LATERAL (SELECT q.net_qty, q.net_qty_free, q.landed_rate, "
                        "q.net_qty * q.landed_rate AS line_value FROM (SELECT %1 AS net_qty, %2 AS net_qty_free, "
                        "%3 AS landed_rate) q) %4")
    .arg(net_received_qty_sql(line, false), net_received_qty_sql(line, true), landed_unit_rate_sql(line), alias);
}

} // namespace schema
