-- The payroll engine reads and writes one employee at a time in tables that grow by every month:
-- salary rows (earlier deductions of a loan), revisions and the monthly leave accruals.
CREATE INDEX IF NOT EXISTS employee_salary_employee ON employee_salary (company, ecode, mth);
CREATE INDEX IF NOT EXISTS employee_change_employee ON employee_change (company, ecode, chgdate);
CREATE INDEX IF NOT EXISTS employee_leave_master_employee ON employee_leave_master (company, ecode, mth);
