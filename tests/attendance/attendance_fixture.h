#pragma once

#include "attendance/day_record.h"
#include "support/connected_context.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// The rows of the attendance tests in company 1: three employees, E1 with Sunday off, E2 with
// Saturday and Sunday off and E3 (Sunday off) leaving on 10 March 2025; the leave types CL
// (statutory, accumulating, halves, 12 days a year), SL (halves, not statutory), OD (a time leave)
// and the fixed WRK, WDO, FL and LOP.
namespace attendance_rows {
void add_all(db::Connection& conn);
void add_employee(db::Connection& conn, const QString& code, const QString& name, const QString& wdoff,
                  const QDate& joined, const std::optional<QDate>& left = std::nullopt);
void add_leave_type(db::Connection& conn, const QString& code, const QString& description, bool statutory, bool half,
                    bool ask_time, bool accumulate, const QString& lvreset = QStringLiteral("YEARLY"));
void add_entitlement(db::Connection& conn, const QString& ecode, const QString& lcode, const QDate& month_end,
                     double days);
} // namespace attendance_rows

// March 2025 (it begins on a Saturday) in company 1, signed in as SUPERVISOR with an install folder
// of its own and the rows above: three employees, E1 with Sunday off, E2 with Saturday and Sunday off and E3 (Sunday
// off) leaving on the 10th; and the leave types CL (statutory, accumulating, halves, 12 days a
// year), SL (halves, not statutory), OD (a time leave) and the fixed WRK, WDO, FL and LOP.
class AttendanceFixture : public ::testing::Test {
protected:
  AttendanceFixture();
  ~AttendanceFixture() override;

  static QDate march(int day) { return QDate(2025, 3, day); }

  void add_employee(const QString& code, const QString& name, const QString& wdoff, const QDate& joined,
                    const std::optional<QDate>& left = std::nullopt);
  void add_leave_type(const QString& code, const QString& description, bool statutory, bool half, bool ask_time,
                      bool accumulate, const QString& lvreset = QStringLiteral("YEARLY"));
  void add_entitlement(const QString& ecode, const QString& lcode, const QDate& month_end, double days);
  void add_day(const QString& ecode, const QDate& day, const QString& lcode, int half = 0,
               const QString& intime = kNoTime, const QString& outtime = kNoTime);
  // Every day of the month for the employee, as the month completion writes them.
  void complete_month(const QString& ecode, const QString& wdoff);

  // The employee's day as "CODE/HALF/IN/OUT" ("" when the day has no row).
  QString day(const QString& ecode, const QDate& d);
  int scalar(const QString& sql);
  // The texts of the work-log rows of a window.
  QStringList work_log(const QString& form);

  // Signs in as a user who is not SUPERVISOR, with or without the right to supervise attendance.
  void sign_in_as_clerk(bool supervises = false);

  ConnectedContext c;
  db::Connection& conn;
  QTemporaryDir home;
};
