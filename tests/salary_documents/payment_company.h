#pragma once

#include "common/app_context.h"
#include "payroll/head_definitions.h"
#include "support/head_accounts.h"
#include "support/salary_heads.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// The payment documents' company 1 "Test Company" with two employees paid in February and March
// 2025 and one arrear row:
//  - heads BASIC (A), HRA (B) and CONV (C, a reimbursement), all fixed; PF and PTAX (D); EPF (X);
//  - E01 Asha K Rao, ACCOUNTS at PUNE, paid by bank (Canara Bank 55001234), whose February salary
//    was paid on 01/03/2025 from the bank book BANK01, and who has a salary arrear for February
//    in March;
//  - E02 Vikram Singh (no middle name), WORKS at MUMBAI, paid in cash;
//  - company 2 keeps an employee of the same code E01, "Other Person", with no salary of company 1;
//  - two daily books, CASH01 and BANK01, and the control row's journal and salary-paid accounts.
namespace payment_company {

inline void head(AppContext& ctx, const char* name, const char* tp, bool fix, const char* contra = "")
{
  SalaryHead h = test_head(QString::fromLatin1(name), QString::fromLatin1(tp));
  h.fix = fix;
  h.variable = !fix;
  h.contra_ac = QString::fromLatin1(contra);
  define_test_head(ctx, h);
}

inline void create(AppContext& ctx)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, company_address, currency) VALUES "
                           "(1, 'Test Company', '1 Mill Road, Pune', 'INR')"));
  conn.exec(QStringLiteral("INSERT INTO bottle_control (company, journal_book_ac, salary_paid_ac) VALUES "
                           "(1, 'JOURNAL', 'L040199')"));
  conn.exec(QStringLiteral(
    "INSERT INTO parameter (type, code, description, abvr, line2) VALUES ('D', 1, 'ACCOUNTS', NULL, NULL), "
    "('D', 2, 'WORKS', NULL, NULL), ('N', 1, 'STAFF', NULL, NULL), ('G', 1, 'G1', NULL, NULL), "
    "('J', 1, 'L1', NULL, NULL), ('T', 1, 'PUNE', NULL, NULL), ('T', 2, 'MUMBAI', NULL, NULL), "
    "('BOOK', 1, 'Cash Book', 'CASH01', 'Daily'), ('BOOK', 1, 'State Bank Current', 'BANK01', 'Daily'), "
    "('BOOK', 1, 'Purchase Book', 'PUR01', 'Monthly'), ('BOOK', 2, 'Other Cash', 'CASH02', 'Daily')"));
  add_head_accounts(conn);
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('CASH01', 'Cash in Hand'), "
                           "('BANK01', 'State Bank Current A/c'), ('JOURNAL', 'Journal'), ('L040199', 'Salaries Paid'), "
                           "('L0401E01', 'Asha K Rao'), ('L0401E02', 'Vikram Singh'), ('L0401X', 'Other Person')"));
  head(ctx, "BASIC", "A", true);
  head(ctx, "HRA", "B", true);
  head(ctx, "CONV", "C", true);
  head(ctx, "PF", "D", false);
  head(ctx, "PTAX", "D", false);
  head(ctx, "EPF", "X", false, "L040301");
  for (const char* leave : {"wrk", "el", "cl", "ml", "wdo", "fl", "cpl", "od", "lop"})
    conn.exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 real").arg(QString::fromLatin1(leave)));
  conn.exec(QStringLiteral(
    "INSERT INTO employee_master (company, ecode, fname, mname, lname, father_name, edoj, edol, edesignation, "
    "edepartment, ecategory, egrade, elevel, elocation, epaymentmode, bankname, bankac, bankacname, salaryac, "
    "currency, casual) VALUES "
    "(1, 'E01', 'Asha', 'K', 'Rao', 'K. Rao', '20210601', '20781231', 'Clerk', 'ACCOUNTS', 'STAFF', 'G1', 'L1', "
    "'PUNE', 'Bank', 'Canara Bank', '55001234', 'ASHA K RAO', 'L0401E01', 'INR', 0), "
    "(1, 'E02', 'Vikram', NULL, 'Singh', 'R. Singh', '20220110', '20781231', 'Fitter', 'WORKS', 'STAFF', 'G1', "
    "'L1', 'MUMBAI', 'Cash', NULL, NULL, NULL, 'L0401E02', 'INR', 0), "
    "(2, 'E01', 'Other', NULL, 'Person', 'X', '20200101', '20781231', 'Director', 'BOARD', 'STAFF', 'G9', 'L9', "
    "'DELHI', 'Bank', 'Canara Bank', '99999999', 'OTHER PERSON', 'L0401X', 'INR', 0)"));
  conn.exec(QStringLiteral(
    "INSERT INTO employee_salary (company, ecode, mth, salmth, salarytype, calculated, spaid, spaidac, wrk, el, cl, "
    "wdo, lop, obasic, basic, ohra, hra, oconv, conv, pf, ptax, epf) VALUES "
    "(1, 'E01', '20250201', '20250201', 'A', 1, '20250301', 'BANK01', 24, 0, NULL, 4, 0, 30000, 30000, 6000, 6000, "
    "1600, 1600, 3600, 200, 3900), "
    "(1, 'E02', '20250201', '20250201', 'A', 1, '19000101', NULL, 22, NULL, 2, 4, 0, 18000, 18000, 3600, 3600, "
    "NULL, NULL, 2160, 150, 2340), "
    "(1, 'E01', '20250301', '20250301', 'A', 1, NULL, NULL, 25, 0, NULL, 5, 1, 30000, 29032, 6000, 5806, 1600, "
    "1600, 3484, 200, 3774), "
    "(1, 'E02', '20250301', '20250301', 'A', 1, NULL, NULL, 26, NULL, NULL, 5, 0, 18000, 18000, 3600, 3600, NULL, "
    "NULL, 2160, 150, 2340), "
    "(1, 'E01', '20250301', '20250201', 'S', 1, NULL, NULL, 28, NULL, NULL, NULL, NULL, 1500, 1500, NULL, NULL, "
    "NULL, NULL, 180, NULL, 195)"));
}

// An install folder of the test's own with its REPORTS folder.
inline void reports_folder(const QString& home)
{
  qputenv("BRIMVALETTA_HOME", home.toUtf8());
  QDir(home).mkpath(QStringLiteral("REPORTS"));
}

inline QByteArray file_bytes(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace payment_company
