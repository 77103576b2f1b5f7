#pragma once

#include "db/db_connection.h"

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

  // First, middle and last name, a missing part as empty, joined by single blanks (so a missing
  // middle name leaves two blanks).
  QString name() const;
};

// The insured employees of "SELECT ... FROM employee_master WHERE <where> ORDER BY <order>".
QList<InsuredEmployee> insured_employees(db::Connection& conn, const QString& where, const QString& order,
                                         const QList<Value>& params);
