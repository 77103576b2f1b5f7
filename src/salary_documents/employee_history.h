#pragma once

#include "payroll/salary_head.h"
#include "common/employee_classes.h"

#include <QDate>
#include <QList>
#include <QString>

struct AppContext;

// The employee history sheet: for the company's employees of the chosen classes (and names) who
// have salary rows in a range of months, one block per employee with a line per salary row, month
// by month and salary type by type, and a column per salary head. A report text file,
// REPORTS/EMP_PAYMENT.TXT, for the workbook "History Sheet".

enum class HistoryOrder { Code, Name, Department };

struct HistoryChoice {
  QDate from;          // months, by their first days
  QDate to;
  ClassFilter filter;
  QString name_from;   // both given: names ("first last") between them
  QString name_to;
  HistoryOrder order = HistoryOrder::Name;
};

// The company's names for the name range, "first last", by name.
QStringList history_names(db::Connection& conn, int company);

// Writes the sheet of the rows that reach a document (payroll/documented_salary.h; an empty file when
// no employee is chosen), then says whose months it left out. Throws db::Error when a statement
// fails; false when the file cannot be written.
bool write_employee_history(AppContext& ctx, const QList<SalaryHead>& heads, const HistoryChoice& choice,
                            const QString& path);

// REPORTS/EMP_PAYMENT.TXT
QString employee_history_path();
