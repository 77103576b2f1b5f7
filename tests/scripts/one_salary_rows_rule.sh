#!/usr/bin/env bash
# The documents and returns read a month's salary rows through the one rule of the rows that reach
# a document (payroll/documented_salary.cpp): no source of the salary documents, the statutory
# returns or the arrear lists names the salary table (EMPLOYEE_SALARY) in a statement of its own, nor
# passes its name (kSalaryTable) anywhere but to the catalogue, which reads its columns, not its
# rows, to a record map's description of those columns, or as the type of work rows of its layout
# (NULL::employee_salary). Comments may name it.
set -euo pipefail
root=${1:?source tree}
cd "$root"
readers=(src/salary_documents src/statutory src/payroll/arrear_lists.cpp src/payroll/arrear_lists.h
  src/payroll/windows/frm_employee_arrear_payable.cpp)
code_lines() { git grep -n -i -E "$1" -- "${readers[@]}" | grep -v -E '^[^:]+:[0-9]+:[[:space:]]*//' || true; }
found=$(
  code_lines 'employee_salary'
  code_lines 'kSalaryTable' | grep -v -E 'catalog::[a-z_]+\([^)]*kSalaryTable|RecordMap<[A-Za-z]+>\(kSalaryTable\)|NULL::%1[^"]*"\)\.arg\(kSalaryTable\)' || true
)
[ -z "$found" ] && exit 0
echo "Salary rows read around the rule of the rows that reach a document (payroll/documented_salary.h):"
echo "$found"
exit 1
