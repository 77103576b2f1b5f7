/*
 * Builds the test company on an already connected database: company rows, salary heads, lookup
 * values, employees and family, then a year of salary rows, each step leaning on the ones before.
 * Amounts such as EPF are written straight into the rows rather than worked out from the head
 * formulas, so a changed rate needs its amount changed by hand. Two closing updates fill the TDS
 * and LOP columns, which the row helper does not write.
 */
#include "statutory_fixture.h"

#include "employees/audit_stamp.h"
#include "payroll/head_definitions.h"
#include "support/head_accounts.h"
#include "support/salary_heads.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Fixed and variable are opposites here, so one flag sets both. An empty `calcval` leaves the head
// without a formula.
void head(AppContext& ctx, const QString& name, const QString& tp, bool variable, const QString& calcval,
          const QString& calcmethod = {})
{
  SalaryHead h = test_head(name, tp);
  h.fix = !variable;
  h.variable = variable;
  h.calcval = calcval;
  h.calcmethod = calcmethod;
  define_test_head(ctx, h);
}

} // namespace

void ReturnsCompany::fill(AppContext& ctx, const QTemporaryDir& home)
{
  // The variable belongs to the whole process and is not cleared here: a caller other than
  // StatutoryTest has to unset it before `home` is removed.
  qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  for (const char* folder : {"REPORTS", "DOWNLOAD", "DATA", "TAX RETURN"})
    QDir(home.path()).mkpath(QString::fromLatin1(folder));
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral(
    "INSERT INTO brimvaletta (company, company_name, currency, leave_detail, man_hours, week_day_off, "
    "ignore_week_day_off_for_lop, epf_no, pf_pcnt, eps_pcnt, eps_max, minimum_gratuity_months, retirement_age) "
    "VALUES (1, 'Test Company', 'INR', 0, 8, '0', 0, 'MHBAN00123', 3.67, 8.33, 15000, 12, 60)"));
  // Companies 1 and 2 share both numbers and company 3 differs, so a lookup by registration has
  // one to include and one to leave out.
  conn.exec(QStringLiteral("INSERT INTO bottle_control (company, gst_no, tinno) VALUES (1, 'GST111', 'TIN111'), "
                           "(2, 'GST111', 'TIN111'), (3, 'GST333', 'TIN333')"));
  add_head_accounts(conn);
  head(ctx, QStringLiteral("BASIC"), QStringLiteral("A"), false, {});
  head(ctx, QStringLiteral("EPF"), QStringLiteral("D"), true, QStringLiteral("ISNULL(BASIC,0)"));
  head(ctx, QStringLiteral("TDS"), QStringLiteral("D"), true, QStringLiteral("ISNULL(TDS,0)"),
       QStringLiteral("ISNULL(BASIC,0)"));
  // LOP is not defined as a head above, so its column is added by hand, before the last update
  // sets it.
  conn.exec(QStringLiteral("ALTER TABLE employee_salary ADD lop real"));
  // Employees carry these descriptions, not the codes, so the spelling must match theirs.
  for (const char* p : {"('D', 1, 'Accounts')", "('D', 2, 'Stores')", "('N', 1, 'STAFF')", "('N', 2, 'WORKER')",
                        "('G', 1, 'G1')", "('J', 1, 'L1')"})
    conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ") + QString::fromLatin1(p));

  // A missing middle name comes both as NULL (E1) and as an empty string (E3). Code E1 exists in
  // two companies, so a query that forgets the company picks up both. E2 turns 60, the company's
  // retirement age, on 20 September 2024, shortly before leaving.
  conn.exec(QStringLiteral(
    "INSERT INTO employee_master (company, ecode, initial, fname, mname, lname, father_name, edob, edoj, edol, "
    "leaving_reason, married, casual, contract_employee, pfno, pfpcnt, pfceling, pf_emplr_pcnt, edepartment, "
    "ecategory, egrade, elevel, tpin, otherid, cphone, email, adhar, bankac, bankname, bankcode, padd1, padd2, "
    "pcity, pstate, ppin, gratuity_pcnt) VALUES "
    "(1, 'E1', 'Mr', 'Anil', NULL, 'Kumar', 'Ram Kumar', '19850510', '20150601', NULL, NULL, 1, 0, 0, "
    "'100200300401', 12, 1, 0, 'Accounts', 'STAFF', 'G1', 'L1', 'T100', 'SS100', 9876543210, 'anil@example.com', "
    "'123412341234', '000111222333', 'State Bank', 'SBIN0001234', '1 Hill Road', 'Near Temple', 'Pune', "
    "'Maharashtra', 411001, 5), "
    "(1, 'E2', 'Mrs', 'Bina', 'R', 'Shah', 'Raj Shah', '19640920', '20200115', '20241001', 'RETIRED (Retirement)', "
    "1, 0, 0, '100200300402', 12, 1, 0, 'Stores', 'WORKER', 'G1', 'L1', 'T200', 'SS200', NULL, NULL, "
    "'567856785678', '000444555666', 'City Bank', 'CITI0000042', '2 Lake View', NULL, 'Mumbai', 'Maharashtra', "
    "400001, 5), "
    "(1, 'E3', 'Mr', 'Chetan', '', 'Das', 'Mohan Das', '19950101', '20240610', NULL, NULL, 0, 0, 0, "
    "'100200300403', 15, 1, 0, 'Accounts', 'STAFF', 'G1', 'L1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "'3 Park Street', NULL, 'Nagpur', 'Maharashtra', 440001, 5), "
    "(1, 'E4', 'Mr', 'Dev', NULL, 'Patel', NULL, '20000101', '20230101', NULL, NULL, 0, 1, 0, NULL, 0, 1, 0, "
    "'Stores', 'WORKER', 'G1', 'L1', 'T400', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, 0), "
    "(2, 'E1', 'Mr', 'Other', NULL, 'Person', NULL, '19800101', '20100101', NULL, NULL, 0, 0, 0, "
    "'900900900901', 12, 1, 0, 'Accounts', 'STAFF', 'G1', 'L1', 'T900', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL, NULL, NULL, 0)"));
  conn.exec(QStringLiteral(
    "INSERT INTO employee_family_detail (company, ecode, name, dob, sex, relationship, nominee) VALUES "
    "(1, 'E1', 'Sita Kumar', '19880304', 'Female', 'Wife', 1), "
    "(1, 'E1', 'Ravi Kumar', '20060715', 'Male', 'Son', 1), "
    "(1, 'E1', 'Old Kumar', '19500101', 'Male', 'Father', 0)"));

  // Months are keyed by their first day and both ends count, giving twelve passes. EPF is the rate
  // on the full basic, not on the wage limit: 20000 at 12 % is 2400, where 15000 would give 1800.
  for (QDate m(2024, 3, 1); m <= QDate(2025, 2, 1); m = m.addMonths(1)) {
    salary_row(conn, QStringLiteral("E1"), m, 20000, 2400, 12);
    if (m <= QDate(2024, 9, 1))
      salary_row(conn, QStringLiteral("E2"), m, 10000, 1200, 12);
    // E3 joined on the 10th, but the June row still carries a full month's basic.
    if (m >= QDate(2024, 6, 1))
      salary_row(conn, QStringLiteral("E3"), m, 12000, 1800, 15);
    salary_row(conn, QStringLiteral("E4"), m, 8000, 0, 0);
    salary_row(conn, QStringLiteral("E1"), m, 50000, 6000, 12, QStringLiteral("A"), 2);
  }
  salary_row(conn, QStringLiteral("E2"), QDate(2024, 10, 1), 500, 60, 12);
  salary_row(conn, QStringLiteral("E3"), QDate(2024, 9, 1), 3000, 360, 12, QStringLiteral("S"));
  // Runs after every insert and without a company filter, so E3's arrear row and company 2's rows
  // get 1000 too: E3 has 2000 in September 2024 over two rows.
  conn.exec(QStringLiteral("UPDATE employee_salary SET tds = CASE WHEN ecode = 'E4' THEN 100 ELSE 1000 END"));
  conn.exec(QStringLiteral("UPDATE employee_salary SET lop = 2 WHERE company = 1 AND ecode = 'E1' AND mth = '20250101'"));
}

// Rows that a test adds after `fill` get neither TDS nor LOP from here.
void ReturnsCompany::salary_row(db::Connection& conn, const QString& ecode, const QDate& mth, double basic,
                                  double epf, double pfpcnt, const QString& type, int company)
{
  // The month serves as both `mth` and `salmth`, and basic as both `basic` and `obasic`. Age is 30
  // in every row, whatever the employee's birth date.
  conn.exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salmth, salarytype, calculated, "
                           "pfpcnt, pfceling, pf_emplr_pcnt, esipcnt, age, basic, obasic, epf) "
                           "VALUES ($1, $2, $3, $3, $4, 1, $5, 1, 0, 0, 30, $6, $6, $7)"),
            {Value(company), Value(ecode), Value(mth), Value(type), Value(pfpcnt), Value(basic), Value(epf)});
}
