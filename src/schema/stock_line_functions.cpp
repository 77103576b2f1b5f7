// The stock-line functions: each takes the line's columns under their own names, so that its body is
// the rule of stock_valuation.h written over bare column names.
#include "schema/stock_line_functions.h"

#include "schema/derived_objects.h"
#include "schema/stock_valuation.h"

#include <QStringList>

namespace schema {
namespace {

// The columns a line's valuation reads, in the order of the functions' arguments; all are numbers
// but the voucher date.
const char* const kLineColumns[] = {
  "rcvd",     "foc",      "reject",   "short",    "shortpcnt", "qcreject", "qcshort",  "cfact",
  "rate",     "excise",   "excisepcnt", "excess", "excesspcnt", "discount", "discpcnt", "tax",
  "taxpcnt",  "other",    "otherpcnt", "nonovhd", "nonovhd1",  "nonovhd2", "nonovhd3", "nonovhd4",
  "nonovhd5", "nonovhd6", "nonovhd7", "ovhd",     "org_rt",    "currency_rate", "sprate", "vcdt",
};

// Ties the enum value a caller passes to the function's name in the database and to the code that
// writes its body. The body is a plain function pointer, so its SQL is built when the create
// statement is asked for.
struct Definition {
  StockLineFunction function;
  const char* name;
  QString (*body)();
};

// The empty alias makes the rule write bare column names, which inside the function are its
// parameters. A value of StockLineFunction without a row here would make stock_line_call return an
// empty string.
const Definition kDefinitions[] = {
  {StockLineFunction::NetQty, "brim_net_qty", [] { return net_received_qty_sql(QString(), false); }},
  {StockLineFunction::NetQtyFree, "brim_net_qty_free", [] { return net_received_qty_sql(QString(), true); }},
  {StockLineFunction::LandedRate, "brim_landed_rate", [] { return landed_unit_rate_sql(QString()); }},
  {StockLineFunction::LineValue, "brim_line_value",
   [] { return QStringLiteral("(%1 * %2)").arg(net_received_qty_sql(QString(), false), landed_unit_rate_sql(QString())); }},
  {StockLineFunction::SaleValue, "brim_sale_value", [] { return sale_value_sql(QString()); }},
};

QString type_of(const char* column)
{
  return qstrcmp(column, "vcdt") == 0 ? QStringLiteral("date") : QStringLiteral("numeric");
}

// Gives "rcvd numeric, foc numeric, ..., vcdt date". Calls pass their arguments by position, so
// this list and line_arguments must both follow kLineColumns.
QString parameters()
{
  QStringList list;
  for (const char* column : kLineColumns)
    list << QString::fromLatin1(column) + u' ' + type_of(column);
  return list.join(QStringLiteral(", "));
}

DerivedObject function_object(const Definition& d)
{
  const QString name = QString::fromLatin1(d.name);
  return {kHelper, DerivedObject::Kind::Function, name, QString(),
          [name](DerivedContext&) { return QStringList{name}; },
          [name, body = d.body](DerivedContext&) {
            // IMMUTABLE holds because the body reads nothing but its arguments; a rule that looked
            // at a table or the current date would break it. Without OR REPLACE, the statement
            // fails while a function of this name and these argument types exists.
            return QStringList{QStringLiteral("CREATE FUNCTION %1(%2) RETURNS numeric LANGUAGE sql IMMUTABLE "
                                              "PARALLEL SAFE AS $f$ SELECT %3 $f$")
                                 .arg(name, parameters(), body())};
          }};
}

} // namespace

namespace {

// Cast, so that a table of an older layout (amounts kept as floating-point numbers) finds the
// functions too.
QStringList line_arguments(const QString& line)
{
  QStringList arguments;
  for (const char* column : kLineColumns)
    arguments << QStringLiteral("%1.%2::%3").arg(line, QString::fromLatin1(column), type_of(column));
  return arguments;
}

} // namespace

QString stock_line_columns(const QString& line)
{
  QStringList columns = line_arguments(line);
  // Arguments come one for each entry of kLineColumns, so the same index gives the column's name.
  for (qsizetype i = 0; i < columns.size(); ++i)
    columns[i] += QStringLiteral(" AS ") + QString::fromLatin1(kLineColumns[i]);
  return columns.join(QStringLiteral(", "));
}

QString stock_line_call(StockLineFunction function, const QString& line)
{
  const QStringList arguments = line_arguments(line);
  for (const Definition& d : kDefinitions)
    if (d.function == function)
      return QStringLiteral("%1(%2)").arg(QString::fromLatin1(d.name), arguments.join(QStringLiteral(", ")));
  return {};
}

QString stock_movement_factor(StockMovement part, const QString& line)
{
  // A Null type must count as a receipt: without COALESCE the comparison would be Null and the
  // line would fall to 0.
  const QString received =
    QStringLiteral("CASE WHEN %1.inout = 'I' AND COALESCE(%1.tp, '') <> 'LI' THEN 1 ELSE 0 END").arg(line);
  const QString issued =
    QStringLiteral("CASE WHEN %1.inout = 'O' THEN 1 WHEN %1.inout = 'I' AND %1.tp = 'LI' THEN -1 ELSE 0 END").arg(line);
  switch (part) {
  case StockMovement::Received:
    return received;
  case StockMovement::Issued:
    return issued;
  case StockMovement::Held:
    break;
  }
  // A receipt gives 1 - 0 = 1, an issue 0 - 1 = -1, and a returned issue 0 - (-1) = 1, so returned
  // goods add to the stock.
  return QStringLiteral("(%1 - %2)").arg(received, issued);
}

QString stock_inout_values()
{
  // These are the values stock_movement_factor tests; one added here alone would move nothing, as
  // both its CASEs would give 0.
  return QStringLiteral("('I', 'O')");
}

QString stock_line_batch_date(const QString& line, const QString& column)
{
  // COALESCE makes a Null batch count as an empty one; otherwise the comparison would be Null and
  // ELSE would keep the date.
  return QStringLiteral("CASE WHEN COALESCE(%1.batch, '') = '' THEN NULL ELSE %1.%2 END").arg(line, column);
}

QList<DerivedObject> stock_line_function_objects()
{
  QList<DerivedObject> objects;
  for (const Definition& d : kDefinitions)
    objects << function_object(d);
  return objects;
}

} // namespace schema
