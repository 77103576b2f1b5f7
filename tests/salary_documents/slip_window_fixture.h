/*
 * Prepares the database that tests of the slip window start from and opens that window. The
 * constructor writes the company and parameter rows and the accounts; a test then adds what it
 * needs with leave_types(), heads() and employee() before it calls open_slips(). All of it goes
 * through the connection and context of the base class, so every step sees what the earlier ones
 * wrote. leave_types() changes the table employee_salary itself, so it may run just once on a
 * database.
 */
#pragma once

#include "employees/employee.h"
#include "employees/salary_revision.h"
#include "install_folder.h"
#include "payroll/head_definitions.h"
#include "salary_documents/windows/rpa_salary_slip.h"
#include "support/head_accounts.h"
#include "support/ledger_checks.h"
#include "support/salary_heads.h"
#include "support/windows/main_window_test.h"

#include <QComboBox>
#include <QTest>

// The main window of company 1 in March 2025 (31 days), with what the slip window reads: the
// company's slip settings, three leave types, four salary heads (basic, HRA, PF at 12 % of the
// basic, the employer's PF at 13 % with its contra account) and the accounts they post to.
class SlipWindowTest : public MainWindowTest {
protected:
  SlipWindowTest()
  {
    conn().exec(QStringLiteral(
      "INSERT INTO brimvaletta (company, company_name, company_address, epf_no, currency, salary_slip_type, "
      "leave_detail, man_hours, week_day_off, ignore_week_day_off_for_lop) VALUES (1, 'Test Company', "
      "'1 Mill Road, Pune', 'MH/PUN/', 'INR', 'Vertical x 2', 0, 8, '0', 0)"));
    // The journal account named here is the one add_accounts() creates at the end of the
    // constructor.
    conn().exec(QStringLiteral("INSERT INTO bottle_control (company, journal_book_ac) VALUES (1, 'JOURNAL')"));
    // PUNE is also the location that employee() puts into its revision.
    conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('D', 1, 'ACCOUNTS'), "
                               "('D', 2, 'WORKS'), ('N', 1, 'STAFF'), ('T', 1, 'PUNE')"));
    add_head_accounts(conn());
    add_accounts(conn(), {"JOURNAL"});
  }

  // Each leave code becomes a row of the leave master and a column of the same name in
  // employee_salary.
  void leave_types()
  {
    // Incremented before use, so WRK gets 1, WDO 2 and LOP 3.
    int seq = 0;
    for (const auto& [code, description] :
         {std::pair{"WRK", "PRESENT"}, std::pair{"WDO", "Week Day Off"}, std::pair{"LOP", "Leave"}}) {
      // The period from 2020 to 2078 covers the month under test.
      conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description) "
                                 "VALUES (1, '20200101', '20781231', $1, $2, $3)"),
                  {Value(++seq), Value(QString::fromLatin1(code)), Value(QString::fromLatin1(description))});
      // A column name can't be bound as a parameter, so the code is placed in the statement's
      // text. A repeated code would fail here, as the column would exist already.
      conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 real").arg(QString::fromLatin1(code)));
    }
  }

  void heads()
  {
    head(QStringLiteral("BASIC"), QStringLiteral("A"), [](SalaryHead& h) { h.fix = h.ded_lop = true; });
    head(QStringLiteral("HRA"), QStringLiteral("B"), [](SalaryHead& h) { h.fix = h.ded_lop = true; });
    // The formula names another head: a basic of 10000 gives 1200 here and 1300 for EPF below.
    head(QStringLiteral("PF"), QStringLiteral("D"), [](SalaryHead& h) {
      h.variable = true;
      h.calcmethod = QStringLiteral("BASIC * 0.12");
    });
    head(QStringLiteral("EPF"), QStringLiteral("X"), [](SalaryHead& h) {
      h.variable = true;
      h.calcmethod = QStringLiteral("BASIC * 0.13");
      h.contra_ac = QStringLiteral("L040301");
    });
  }

  // The edit runs on the ready-made head before it is defined, so what it sets wins over the
  // defaults of test_head() and is part of what gets stored.
  void head(const QString& name, const QString& tp, const std::function<void(SalaryHead&)>& edit)
  {
    SalaryHead h = test_head(name, tp);
    // This head's column title differs from its name.
    if (name == QLatin1String("EPF"))
      h.col_name = QStringLiteral("EMPLOYER PF");
    edit(h);
    define_test_head(ctx(), h);
  }

  // The employee row comes first, because the UPDATE below fills in columns of that row.
  void employee(const QString& code, const QString& first, const QString& last, const QString& department,
                double basic, double hra)
  {
    Employee e;
    e.company = 1;
    e.ecode = code;
    e.initial = QStringLiteral("Mr");
    e.fname = first;
    e.lname = last;
    e.edob = QDate(1990, 1, 1);
    e.edoj = QDate(2021, 6, 1);
    e.edepartment = department;
    e.edesignation = QStringLiteral("Clerk");
    e.epaymentmode = QStringLiteral("Bank");
    e.currency = QStringLiteral("INR");
    e.wdoff = QStringLiteral("0");
    // Each employee has an account of his own: code 101 gives L040103101.
    e.salaryac = QStringLiteral("L040103") + code;
    insert_employee(conn(), e);
    add_accounts(conn(), {e.salaryac});
    // The details derive from the arguments, so a test can predict them: code 101 gives the PF
    // number 00101 and the bank account 5500101.
    conn().exec(QStringLiteral("UPDATE employee_master SET pfno = '00' || $1, father_name = 'S. ' || $2, "
                               "bankacname = $3, bankac = '5500' || $1, bankname = 'Canara Bank' WHERE ecode = $1"),
                {Value(code), Value(last), Value(first + u' ' + last)});
    // Dated on the day of joining, so the amounts hold from the start.
    SalaryRevision r;
    r.company = 1;
    r.ecode = code;
    r.chgdate = QDate(2021, 6, 1);
    // The revision carries the posting of its period into the employee record.
    r.edepartment = department;
    r.edesignation = QStringLiteral("Clerk");
    r.elocation = QStringLiteral("PUNE");
    r.amounts.insert(QStringLiteral("basic"), basic);
    r.amounts.insert(QStringLiteral("hra"), hra);
    const Outcome o = add_revision(conn(), r, AuditStamp{QDateTime(QDate(2021, 6, 1), QTime(9, 0)), "T", "T", "1"});
    // ASSERT_TRUE leaves just this method; the calling test runs on after a failure.
    ASSERT_TRUE(o.ok) << o.message.toStdString();
  }

  RPA_SALARY_SLIP* open_slips() { return open<RPA_SALARY_SLIP>(QStringLiteral("MENU_SALARY_SLIP")); }

  // Reads the first column of the first row, so the query should select a single number.
  int count(const QString& sql) { return static_cast<int>(conn().exec(sql).value(0, 0).toInt()); }

  InstallFolder install;
};
