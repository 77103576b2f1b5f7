/*
 * Looks up single fields in the company and control recordsets held by the context, and builds the
 * SQL test for sales documents. One guard serves both lookups, so a closed recordset or one past
 * either end gives Null.
 */
#include "sales/sales_context.h"

#include "common/app_context.h"

namespace sales {
namespace {

Value field_of(const Recordset& row, const QString& name)
{
  if (!row.is_open() || row.eof() || row.bof() || !row.HasField(name))
    return Value();
  return row.Fields(name);
}

} // namespace

Value company_field(const AppContext& ctx, const QString& name)
{
  return field_of(ctx.RS_BRIMVALETTA, name);
}

Value control_field(const AppContext& ctx, const QString& name)
{
  return field_of(ctx.RS_BOTCNT, name);
}

bool control_flag(const AppContext& ctx, const QString& name)
{
  return control_field(ctx, name).toDouble() != 0;
}

QString sales_types(const AppContext& ctx)
{
  return control_field(ctx, QStringLiteral("COLLECTIONORDERTYPE")).toString();
}

QString sales_type_condition(int n, const QString& alias)
{
  // For n = 2 and alias d this gives d.tp||' -> '||d.inout = ANY(string_to_array($2, ',')).
  const QString a = alias.isEmpty() ? QString() : alias + u'.';
  return QStringLiteral("%1tp||' -> '||%1inout = ANY(string_to_array($%2, ','))").arg(a).arg(n);
}

} // namespace sales
