#pragma once

#include "payroll/salary_head.h"
#include "common/employee_classes.h"
#include "salary_documents/document_text.h"
#include "salary_documents/payment_register.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The bank, cheque and cash payment list of a month: the net salary payable to the employees paid
// one way (by transfer to one bank, with their account numbers; by cheque; in cash), one line per
// employee or salary row, with a signature column and page totals. As printer text or as a report
// text file for the workbook "Bank/Cash List"; both go to REPORTS/BANK_CASH_CHEQUE.TXT. A list by
// bank holds account numbers, so its files are readable by their owner only.

enum class PaymentMode { Bank, Cheque, Cash };
enum class PaymentKind {
  Salary,        // the regular row
  Arrear,        // the arrear rows added together
  SeparateLines, // every row, one line each
  SameLine,      // every row added together
};
enum class PaymentListOrder { Code, Name, Department };

struct PaymentListChoice {
  QDate month;        // any day of the month
  PaymentMode mode = PaymentMode::Bank;
  QString bank;       // "Bank" only; empty: every bank
  PaymentKind kind = PaymentKind::Salary;
  ClassFilter filter;
  PaymentListOrder order = PaymentListOrder::Name;
};

// The bank names stored on employees, for the bank list to choose from.
QStringList payment_banks(db::Connection& conn);

// Writes the list of the rows that reach a document (payroll/documented_salary.h) of the employees
// of the payment mode in service in the month, leavers included: an employee whose rows of the kind
// chosen are not computed since their data last changed gets no line, and is named in `left_out`.
// Throws db::Error when a statement fails; false when the file cannot be written.
bool write_payment_list(AppContext& ctx, const CompanyTitle& title, const QList<SalaryHead>& heads,
                        const PaymentListChoice& choice, RegisterMode mode, const QString& path,
                        QList<LeftOut>* left_out = nullptr);

// REPORTS/BANK_CASH_CHEQUE.TXT
QString payment_list_path();

// Writes the list of the heads of types A, B and D of the month and shows it (the printer text in
// the text editor, the workbook through the export), then says which employees it left out.
// Returns the file written, empty when none.
QString PRINT_PAYMENT_LIST(AppContext& ctx, const PaymentListChoice& choice, const QList<SalaryHead>& heads,
                           RegisterMode mode);
