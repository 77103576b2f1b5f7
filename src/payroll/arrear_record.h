#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"

#include <QDate>
#include <QList>
#include <QString>

// Arrears pay an employee, in a later month, what belongs to earlier months. A salary arrear pays
// the difference between a past month computed again and what that month paid; a leave arrear pays
// back the pay lost on days of a past period. Each is paid as rows of the monthly salary table
// (SALARYTYPE "S" or "L") and recorded in EMPLOYEE_ARREAR.

enum class ArrearKind { Salary, Leave };

// "Salary Arrear" or "Leave Arrear", as the records keep it.
QString arrear_type_text(ArrearKind kind);
// "S" or "L", the salary type of the arrear's rows.
QString arrear_letter(ArrearKind kind);
// The kind of a type text or letter, by its first letter; Leave for anything but "S".
ArrearKind arrear_kind_of(const QString& text);

// What the user asks for: the month of payment and the arrear period.
struct ArrearPeriod {
  ArrearKind kind = ArrearKind::Leave;
  QDate payable; // any day of the month in which the arrear is paid
  QDate from;    // salary arrear: any day of the first month; leave arrear: the first day
  QDate to;      // salary arrear: any day of the last month; leave arrear: the last day
  // Months (salary arrear) or days (leave arrear) from `from` to `to`, both counted.
  int length() const;
  // The first days of the months worked: every month of a salary arrear, the first month of a
  // leave arrear.
  QList<QDate> months() const;
};

// One arrear row transferred for payment (EMPLOYEE_ARREAR).
struct ArrearRecord {
  int rowpos = 0;
  int company = 0;
  QString ecode;
  QString arreartype; // "Salary Arrear" or "Leave Arrear"
  QDate wef;          // the row's SALFRM
  QDate wet;          // its SALTO
  QDate mth;          // the first day of the month in which it is paid
};

const db::RecordMap<ArrearRecord>& arrear_record_map();

// The employee's recorded arrears, by period (the longer of two first), type and month paid.
QList<ArrearRecord> recorded_arrears(db::Connection& conn, int company, const QString& ecode);
