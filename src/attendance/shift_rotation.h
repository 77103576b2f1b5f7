#pragma once

#include "db/db_connection.h"
#include "reports/report_text_writer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// Rotating shifts: employees whose shift is "DAY ROTATE" or "NIGHT ROTATE" swap the two, and the
// duty sheet lists them per department and location in a workbook.

inline const QString kDayRotate = QStringLiteral("DAY ROTATE");
inline const QString kNightRotate = QStringLiteral("NIGHT ROTATE");
inline const QString kRotateWindow = QStringLiteral("FRM_EMPLOYEE_ROTATE_SHIFT");

struct RotatingEmployee {
  QString ecode;
  QString name;
  QString designation;
  QString department;
  QString location;
  QString shift;
};

enum class Rotating {
  Regular,    // the rotation list: regular employees, by name
  WithCasual, // the duty sheet: casual workers too, by department, location, shift and name
};

// The employees on a rotating shift who have joined by the end of the work month and not left by
// `today` (the server's date).
QList<RotatingEmployee> rotating_employees(db::Connection& conn, int company, const QDate& work_date,
                                           const QDate& today, Rotating which);

// The other rotating shift.
QString rotated_shift(const QString& shift);

// Swaps the shift of each employee given (code and the shift listed) in one transaction, stamped
// and logged; an employee whose shift has changed since it was listed keeps it, so a list that is
// out of date rotates nobody twice. Returns the number rotated. Throws db::Error after the
// rollback.
int rotate_shifts(AppContext& ctx, const QList<RotatingEmployee>& ticked);

// Writes the duty sheet's report text file (REPORTS/Shift_Schedule.TXT) and exports it; nothing
// when no employee is on a rotating shift. Returns false when nothing was exported.
bool print_duty_sheet(AppContext& ctx, const QDate& today);

// The report text of the duty sheet's employees, grouped by department and location, and its
// title ("<first department> -> <first location>").
void write_duty_sheet(ReportTextWriter& out, const QList<RotatingEmployee>& employees);
QString duty_sheet_title(const QList<RotatingEmployee>& employees);
