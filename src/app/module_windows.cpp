#include "app/module_windows.h"

#include "attendance/windows/frm_leave_eligiblity.h"
#include "attendance/windows/frm_leave_master.h"
#include "common/window_registry.h"
#include "payroll/windows/frm_salary_slab.h"
#include "salary_documents/windows/rpa_salary_slip.h"

namespace {

template <typename Window> void add(WindowRegistry& registry, const char* name)
{
  registry.add(QString::fromLatin1(name), [](AppContext& ctx) -> QWidget* { return new Window(ctx); });
}

} // namespace

void register_module_windows(WindowRegistry& registry)
{
  add<FRM_SALARY_SLAB>(registry, "FRM_SALARY_SLAB");
  add<FRM_LEAVE_MASTER>(registry, "FRM_LEAVE_MASTER");
  add<FRM_LEAVE_ELIGIBLITY>(registry, "FRM_LEAVE_ELIGIBLITY");
  add<RPA_SALARY_SLIP>(registry, "RPA_SALARY_SLIP");
}
