-- One regular salary row per employee and month: two workstations preparing the same month at
-- once cannot both add one. Arrear rows of a month are told apart by their period and are not
-- covered.
CREATE UNIQUE INDEX IF NOT EXISTS employee_salary_regular ON employee_salary (company, ecode, mth)
  WHERE salarytype = 'A';
