/*
 * Takes the audit stamp from the application context and turns it into columns and values for a
 * save; both lists must keep the same order, as they are paired by position.
 */
#include "employees/audit_stamp.h"

#include "common/app_context.h"

AuditStamp audit_stamp(const AppContext& ctx)
{
  return {ctx.clock->now(), ctx.DCMB_USERNAME, ctx.mSystemName, ctx.LBL_VER_VAL};
}

const QStringList& audit_columns()
{
  static const QStringList columns = {QStringLiteral("edate"), QStringLiteral("euser"), QStringLiteral("esystem"),
                                      QStringLiteral("eversion")};
  return columns;
}

QList<Value> audit_values(const AuditStamp& stamp)
{
  return {Value(stamp.when), Value(stamp.user), Value(stamp.system), Value(stamp.version)};
}
