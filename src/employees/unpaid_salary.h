#pragma once

#include <QString>

// The condition that selects an employee's monthly salary rows that are not paid (no payment day,
// or the "not paid" day 01/01/1900), with the company bound as $1 and the code, trimmed and in
// upper case, as $2. A paid row is the record of money that went out: it is never deleted or
// marked for recalculation from the employee windows.
inline const QString kUnpaidSalaryOfEmployee = QStringLiteral(
  "company = $1 AND upper(trim(ecode)) = $2 AND (spaid IS NULL OR spaid::date = DATE '1900-01-01')");
