/*
 * Hands the registry one factory for each employee window, so that a window can be built from the
 * running AppContext when it is wanted. The windows that need salary heads or the camera take them
 * from a copy of the services held in their factory; the others need only the context.
 */
#include "employees/windows/employee_windows.h"

#include "common/window_registry.h"
#include "employees/windows/frm_employee_change.h"
#include "employees/windows/frm_employee_family.h"
#include "employees/windows/frm_employee_master.h"
#include "employees/windows/frm_employee_qualification.h"
#include "employees/windows/frm_image_change.h"

void register_employee_windows(WindowRegistry& registry, const EmployeeWindowServices& services)
{
  // Services are captured by value, as a factory may run after this call has returned.
  registry.add(QStringLiteral("FRM_EMPLOYEE_MASTER"),
               [services](AppContext& ctx) -> QWidget* { return new FRM_EMPLOYEE_MASTER(ctx, services.heads); });
  registry.add(QStringLiteral("FRM_EMPLOYEE_CHANGE"),
               [services](AppContext& ctx) -> QWidget* { return new FRM_EMPLOYEE_CHANGE(ctx, services.heads); });
  registry.add(QStringLiteral("FRM_IMAGE_CHANGE"),
               [services](AppContext& ctx) -> QWidget* { return new FRM_IMAGE_CHANGE(ctx, services.cameras); });
  registry.add(QStringLiteral("FRM_EMPLOYEE_QUALIFICATION"),
               [](AppContext& ctx) -> QWidget* { return new FRM_EMPLOYEE_QUALIFICATION(ctx); });
  registry.add(QStringLiteral("FRM_EMPLOYEE_FAMILY"),
               [](AppContext& ctx) -> QWidget* { return new FRM_EMPLOYEE_FAMILY(ctx); });
}
