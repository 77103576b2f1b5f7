#pragma once

#include "attendance/marking_rules.h"

#include <QDate>
#include <QString>

#include <optional>

struct AppContext;

// The writes of the attendance window and the quick in and out window: a range of days marked
// with a leave (or un-marked), and the in and out times of a day. Each is one transaction on the
// company connection, stamped and written into the work log; refusals and questions go through the
// user interface. Database failures throw db::Error after the rollback.

// The window whose work-log rows the markings write.
inline const QString kAttendanceWindow = QStringLiteral("FRM_EMPLOYEE_ATTENDENCE");
inline const QString kQuickAttendanceWindow = QStringLiteral("FRM_EMPLOYEE_INOUT");

// Whether marking `days` of the leave is allowed: within the balance always; beyond it the user
// with the right to supervise attendance is asked, everyone else refused.
bool confirm_balance(AppContext& ctx, const LeaveChoice& choice, double days);

// Whether a leave may be chosen at all: a statutory leave with nothing left is refused, or the
// user with the right to supervise attendance is asked. True when the marking may go on.
bool leave_may_be_chosen(AppContext& ctx, const LeaveChoice& choice);

struct RangeMarking {
  QString ecode;
  QString wdoff;
  LeaveChoice choice;
  DayPart part = DayPart::Whole;
  QDate from;
  QDate to;
  bool extra_allowed = false; // the supervisor has already allowed leave beyond the balance
  ServicePeriod service = {};
};

// Marks the range when it lies within the employee's service and the balance covers the days it
// takes (else refused, or asked as above). A range whose From lies after its To holds no day: it is
// refused with kFromAfterTo. Returns true when written.
bool mark_range(AppContext& ctx, const RangeMarking& marking);

// mark_range in its two steps, for a window that asks its questions before the days are written
// under the employee's month lock (which may wait for another workstation): the days the range
// marks once checked and confirmed (nullopt when refused, the user told why), and their writing
// (false when the server's clock could not be read).
std::optional<QList<DayMark>> range_marks(AppContext& ctx, const RangeMarking& marking);
bool write_range_marking(AppContext& ctx, const RangeMarking& marking, const QList<DayMark>& marks);

inline const QString kFromAfterTo = QStringLiteral("From lies after To: no day was marked. Choose the days again.");

struct TimeBooking {
  QString ecode;
  QDate day;
  QString lcode; // "WRK" or a time leave's code
  QString intime;
  QString outtime;
  ServicePeriod service = {};
};

inline const QString kInvalidTime = QStringLiteral("Invalid Time");
inline const QString kNoTimeGiven = QStringLiteral("Enter the In Time or the Out Time");

// Books the day's times under `lcode`, the day part following the times booked. A day outside the
// employee's service is refused, and so is a booking with neither time: it would store a day's attendance that nobody booked. A user without
// the right to supervise attendance books only `allowed_day` and changes a booked time only while
// it may still be corrected by the server's clock; a refusal is shown. True when written.
bool book_times(AppContext& ctx, const QString& form, const TimeBooking& booking, const QDate& allowed_day);
