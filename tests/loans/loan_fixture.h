/*
 * Seeds the salary heads and loan types the loan tests share, and plants loans straight into the
 * database, past the request and approval code under test. Derived fixtures add the employees.
 * loan() inserts a row, patches it with SQL and returns what stored() reads back, so a test
 * compares against database values rather than the struct it filled in.
 */
#pragma once

#include "loans/loan_types.h"
#include "payroll/engine_fixture.h"
#include "payroll/loan_records.h"

// A company with loan types, employees and the loan column "LOAN" as a deduction head, on the
// test clock's day, 15 March 2024.
class LoanFixture : public EngineFixture {
protected:
  static inline const QDate kToday{2024, 3, 15};

  LoanFixture()
  {
    head(QStringLiteral("BASIC"), QStringLiteral("A"), [](SalaryHead& h) { h.fix = true; });
    head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
    loan_type(QStringLiteral("Housing Loan"), QStringLiteral("HL"), QStringLiteral("LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)"),
              kMergeInLoan);
    loan_type(QStringLiteral("Festival Grant"), QStringLiteral("GRANT"), QStringLiteral("GRANT   (NOT RECOVERABLE, PAID SEPERATELY)"),
              kSeparateLoan);
  }

  void loan_type(const QString& name, const QString& code, const QString& line1, const QString& line2)
  {
    conn().exec(QStringLiteral("INSERT INTO parameter (type, description, abvr, line1, line2) VALUES ('LOAN', $1, $2, $3, $4)"),
                {Value(name), Value(code), Value(line1), Value(line2)});
  }

  LoanType type(const QString& code)
  {
    for (const LoanType& t : read_loan_types(conn()))
      if (t.code == code)
        return t;
    ADD_FAILURE() << "no loan type " << code.toStdString();
    return {};
  }

  // A stored loan of employee E1 of the field "LOAN".
  EmployeeLoan loan(const QString& status, const QDate& date, double total = 0, std::optional<double> recovered = {},
                    const QString& ecode = QStringLiteral("E1"))
  {
    EmployeeLoan l;
    l.company = 1;
    l.ecode = ecode;
    l.loan_type = QStringLiteral("HL");
    l.loan_field = QStringLiteral("LOAN");
    l.loan_date = date;
    l.loan_required = total;
    l.reason = QStringLiteral("House repair");
    l.status = status;
    l.approval_date = date;
    l.loan_sanctioned = total;
    l.interest_pcnt = 0;
    // Ten months without interest make the instalment a tenth of the total: a loan of 1000 repays
    // 100 a month.
    l.recovery_months = 10;
    l.total_loan_amount = total;
    employee_loan_map().insert(conn(), l);
    // An approved loan is numbered after its own row, which exists once the insert has set rowpos.
    // Pending and refused loans keep no number.
    if (same_status(status, loan_status::Approved))
      conn().exec(QStringLiteral("UPDATE employee_loan SET loan_number = rowpos::text WHERE rowpos = $1"), {Value(l.rowpos)});
    // Left out, the recovered amount stays as the insert wrote it; passing 0 stores a real zero.
    if (recovered)
      conn().exec(QStringLiteral("UPDATE employee_loan SET recovered_amount = $1 WHERE rowpos = $2"),
                  {Value(*recovered), Value(l.rowpos)});
    return stored(l.rowpos);
  }

  EmployeeLoan stored(int rowpos)
  {
    // A deleted or unknown row gives a default-constructed loan, not a failure.
    return employee_loan_map().select(conn(), QStringLiteral("rowpos = $1"), {Value(rowpos)}).value(0);
  }

  QString text(const QString& sql, const QList<Value>& params = {}) { return conn().exec(sql, params).text(0, 0); }
};
