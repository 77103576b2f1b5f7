#pragma once

#include "attendance/day_record.h"
#include "db/db_connection.h"
#include "db/record_map.h"
#include "payroll/leave_definition.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct AppContext;

// Leave applications (EMPLOYEE_LEAVE_REQUISITION): saved pending by the applicant, decided once by
// an approver, an approval turning the allowed days into leave days of the day attendance record.
// ROWPOS is the application number. An application is opened only within its company, and a
// decided one is never changed again: saving, deciding and recording a casual worker's terms all
// act only while the row is pending in the database, so a list that another workstation has made
// stale cannot decide an application twice.

struct LeaveApplication {
  int rowpos = 0;
  int company = 0;
  QString ecode;
  QDateTime dated;
  QString lcode;
  QDate wef;
  QDate wet;
  QString reason;
  QString euser;
  QDateTime edate;
  QString esystem;
  QString status; // empty while pending, "Approved" or "Not Approved"
  std::optional<QDate> all_wef;
  std::optional<QDate> all_wet;
  QString all_remark;
  QString all_euser;
  QDateTime all_edate;
  QString all_esystem;
  QString daily_wage; // a casual worker's daily wage, kept apart from the approver's remark

  bool pending() const { return status.trimmed().isEmpty(); }
};

const db::RecordMap<LeaveApplication>& leave_application_map();

inline const QString kApproved = QStringLiteral("Approved");
inline const QString kNotApproved = QStringLiteral("Not Approved");
inline const QString kStatusUpdated = QStringLiteral("Status Updated. No changes Allowed");
inline const QString kGiveReason = QStringLiteral("Please Give Reason for Leave");
inline const QString kDatesOutOfOrder = QStringLiteral("The first day can not be after the last day");
inline const QString kLeaveApplicationWindow = QStringLiteral("FRM_EMPLOYEE_LEAVE_REQUISITION");
inline constexpr int kReasonWidth = 50;

// The company's application of the number, if any.
std::optional<LeaveApplication> load_application(db::Connection& conn, int company, int rowpos);

// The leave types offered for applications: valid in some day of the work month, no time leaves
// and not the weekly day off, by code.
QList<LeaveDefinition> application_leave_types(db::Connection& conn, int company, const QDate& work_date);

// A leave type's item in the list ("Casual Leave (CL)"), and the code and the description of an item.
QString leave_item_text(const LeaveDefinition& type);
QString leave_item_code(const QString& item);
QString leave_item_description(const QString& item);
// The index of the type whose code is exactly `code` (letter case aside), else 0, the first.
int leave_item_index(const QList<LeaveDefinition>& types, const QString& code);

// The status line of an application: "Status Pending", or the decision with the remark in
// brackets and, when approved, the allowed range ("Approved (ok) 03-Mar-2025 TO 05-Mar-2025").
QString status_line(const LeaveApplication& a);

// Saves a new application (rowpos 0, numbered by the database) or a pending one again, stamped
// with the user, the workstation and the server's time; the first day and the last are put in
// order. A blank reason or a decided application is refused with its message. True when saved.
bool save_application(AppContext& ctx, LeaveApplication& a);

// One row of the pending list, with its employee from the employee master.
struct PendingApplication {
  int rowpos = 0;
  QString ecode;
  QString name;
  QString designation;
  QString department;
  QString location;
  QString lcode;
  QDate wef;
  QDate wet;
  QString reason;
  QString status;
  std::optional<QDate> all_wef;
  std::optional<QDate> all_wet;
  QString all_remark;
  QString daily_wage;
};
const db::RecordMap<PendingApplication>& pending_application_map();

// The company's pending applications by number; one whose employee is missing is not listed.
QList<PendingApplication> pending_applications(db::Connection& conn, int company);

struct Decision {
  bool approved = true;
  QDate from;
  QDate to;
  QString remark;
  // The approver, who may supervise attendance, agreed to approve beyond the employee's balance.
  bool beyond_balance = false;
};

// How a decision ended: decided, not decided (the approver has been told why), or not decided
// until the approver agrees to go beyond the employee's balance.
enum class DecisionEnd { Decided, NotDecided, BeyondBalance };

// Decides the application once: the decision row, and for an approval each allowed day written
// with the application's leave code (times cleared), all in one transaction with the work log. A
// day with booked in or out times is kept as worked, not overwritten; the approver is told which.
// An approval of a statutory leave beyond the employee's balance is refused, naming the balance
// found; a user with the right to supervise attendance gets BeyondBalance instead, nothing written,
// and may decide again with `beyond_balance`. The balance is read under the locks that every writer
// of the employee's days takes, so that two approvals at once never both take its last days. An
// allowed range whose first day is after its last is refused; an application decided meanwhile
// gives "Status Updated. No changes Allowed". Asks nothing, so that it may run where no one answers.
DecisionEnd decide_application(AppContext& ctx, int rowpos, const Decision& decision);

// The days of an approval that keep their booked times, from the records of the range.
QList<QDate> worked_days(const QMap<QDate, DayRecord>& records);

// Records a casual worker's terms on a pending application: the appointment period as the allowed
// range and the daily wage (also as the remark), stamped; the application stays pending. True
// when recorded.
bool record_casual_terms(AppContext& ctx, int rowpos, const QDate& from, const QDate& to, const QString& wage);
