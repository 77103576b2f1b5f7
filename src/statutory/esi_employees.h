#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"
#include "statutory/statutory_rows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// An insured employee as the ESI returns print and select one (EMPLOYEE_MASTER).
struct InsuredEmployee {
  QString ecode;
  QString esino;
  double esipcnt = 0;
  QString fname;
  QString mname;
  QString lname;
  QString edepartment;
  bool has_department = false; // EDEPARTMENT is not Null
  QString edesignation;
  QString despensery;
  std::optional<QDate> edol;
  QString leaving_reason;

  QString name() const { return spaced_name(fname, mname, lname); }
  QString trimmed_name() const { return ::trimmed_name(fname, mname, lname); }
};
const db::RecordMap<InsuredEmployee>& insured_employee_map();

// The insured employees of "SELECT ... FROM employee_master WHERE <where> ORDER BY <order>".
QList<InsuredEmployee> insured_employees(db::Connection& conn, const QString& where, const QString& order,
                                         const QList<Value>& params);
