#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"

#include <QDate>
#include <QList>
#include <QString>

// One leave type of a company (PAY_LEAVE_MASTER). Its code is also the name of its column in the
// monthly salary rows, holding the employee-month's days of that leave. Missing numbers read as
// 0, a missing reset period as "N/A".
struct LeaveDefinition {
  int rowpos = 0;
  int company = 0;
  QDate wef;
  QDate wet;
  int seq = 0;
  QString lcode;
  QString description;
  bool ask_time = false;
  bool half = false;
  bool include_wdo = false;
  bool ded_sal = false;
  double ded_sal_days = 0;
  bool statutory = false;
  bool accumulate = false;
  double accumulate_days = 0;
  double accumulate_max = 0;
  double lvperyr = 0;
  QString lvreset = QStringLiteral("N/A");
  bool system_defined = false;
};

// The table's columns, described once for reading and saving leave types.
const db::RecordMap<LeaveDefinition>& leave_definition_map();

// Reads leave types; `where` is the text after WHERE, with its parameters.
QList<LeaveDefinition> read_leave_definitions(db::Connection& conn, const QString& where,
                                              const QList<Value>& params = {});
