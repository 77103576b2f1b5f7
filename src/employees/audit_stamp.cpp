#include "employees/audit_stamp.h"

#include "common/app_context.h"

AuditStamp audit_stamp(const AppContext& ctx)
{
  return {ctx.clock->now(), ctx.DCMB_USERNAME, ctx.mSystemName, ctx.LBL_VER_VAL};
}
