#pragma once

#include "payroll/salary_head.h"
#include "common/employee_classes.h"
#include "salary_documents/employee_history.h"

#include <QDate>
#include <QList>
#include <QString>

struct AppContext;

// The reimbursement report of a month: per employee of the chosen classes who has salary rows in
// the month, the reimbursement heads (type C) of those rows added together, and their total; a
// grand total row. A report text file, REPORTS/REIMBURSEMENT.TXT, for the workbook
// "Reimbursement Report".

struct ReimbursementChoice {
  QDate month;          // any day of the month
  ClassFilter filter;
  HistoryOrder order = HistoryOrder::Name;
};

// Writes the report of the rows that reach a document (payroll/documented_salary.h), then says whose
// months it left out. Throws db::Error when a statement fails; false when the file cannot be written.
bool write_reimbursement_report(AppContext& ctx, const QList<SalaryHead>& heads, const ReimbursementChoice& choice,
                                const QString& path);

// REPORTS/REIMBURSEMENT.TXT
QString reimbursement_report_path();
