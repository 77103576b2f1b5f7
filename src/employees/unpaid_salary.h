#pragma once

#include "employees/employee.h"

#include <QString>

// A monthly salary row that is not paid: no payment day, or the "not paid" day 01/01/1900. A paid
// row is the record of money that went out: it is never deleted or marked for recalculation from
// the employee windows.
inline const QString kUnpaidSalary = QStringLiteral("(spaid IS NULL OR spaid::date = DATE '1900-01-01')");

// The condition that selects an employee's unpaid monthly salary rows, with the company bound as
// $1 and the code, trimmed and in upper case, as $2.
inline const QString kUnpaidSalaryOfEmployee = kRowsOfEmployee + QStringLiteral(" AND ") + kUnpaidSalary;
