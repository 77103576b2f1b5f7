#pragma once

#include <memory>

class SalaryHeadLists;
class WindowRegistry;

// Registers every module window this build has, so the menus can open them.
void register_module_windows(WindowRegistry& registry);

// The payroll's salary heads as the employee windows read them.
std::shared_ptr<const SalaryHeadLists> payroll_head_lists();
