#pragma once

#include "employees/salary_head_lists.h"
#include "employees/windows/camera.h"

#include <memory>

class WindowRegistry;

// What the employee windows are given when the program starts: the salary heads of the payroll
// and the workstation's camera.
struct EmployeeWindowServices {
  std::shared_ptr<const SalaryHeadLists> heads;
  CameraFactory cameras;
};

// Registers the employee master, the salary revision, photograph, qualification and family windows
// under their names, so that their menu items and the master's buttons open them.
void register_employee_windows(WindowRegistry& registry, const EmployeeWindowServices& services);
