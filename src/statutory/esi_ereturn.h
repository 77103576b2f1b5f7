#pragma once

#include "db/db_connection.h"
#include "payroll/documented_salary.h"

#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>


// The month's ESI e-return: one row per insured employee who had not left before the month began,
// with the insurance number, the name, the days for which wages were paid, the month's wages, the
// reason code of a leaving and the last working day. Written as a "|" report text file and as the
// upload workbook.

struct EsiEReturnRow {
  QString ip_number;
  QString ip_name;
  long long days = 0;
  QString wages;            // exact decimal text ("1234567.8", "21000")
  int reason_code = 0;
  QString last_working_day; // "dd/MM/yyyy" or empty
};

// The code of a leaving reason by the words it begins with, letter case aside: LEFT SERVICE 2,
// RETIRED 3, RETRENCHMENT 10, EXPIRED 5; any other reason, or none, 0.
int esi_reason_code(const QString& leaving_reason);

// Why the e-return cannot be written, as the user is told.
class EReturnRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The rows of the company's month, in ESI number order, of the salary rows that reach a document
// (payroll/documented_salary.h); the months of the rows left out are added to `left_out`. Throws
// db::Error when a statement fails and EReturnRefused when the company has no leave codes to count
// the days by.
QList<EsiEReturnRow> esi_ereturn_rows(db::Connection& conn, int company, const QDate& month,
                                      const QString& wage_formula, QList<LeftOut>* left_out = nullptr);

// DOWNLOAD/ESI-eReturn<company>_<MMMyyyy>.CSV, and the workbook beside it (.xlsx).
QString esi_ereturn_path(int company, const QDate& month);
QString esi_ereturn_workbook_path(int company, const QDate& month);

// The report text file: a heading line when there is a row, then one line per row. False when the
// file cannot be written.
bool write_esi_ereturn_file(const QList<EsiEReturnRow>& rows, const QString& path);

// The upload workbook, one sheet "ESI Monthly Return" with the headings and the rows; numbers as
// numbers, the insurance number and the date as text. False, with the reason, when not written.
bool write_esi_ereturn_workbook(const QList<EsiEReturnRow>& rows, const QString& path, QString* error = nullptr);
