#pragma once

#include "attendance/day_record.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct AppContext;

// Marking every employee's days at once: the weekly days off of the work month, a festival
// holiday over a range, or the removal of the marks of a range. Days outside an employee's
// service become loss of pay instead. Only employees in service during the months marked take
// part; the whole run is one transaction, stamped and written into the work log, with the records
// it deletes audited first.

enum class BulkMode {
  WeekOff,  // every day of the work month on the employees' weekly-off weekdays: "WDO"
  Unmark,   // the range's records inside the service go (but "WDO"), then its weekly offs are "WDO"
  Festival, // every day of the range: "FL"
};

inline const QString kBulkWindow = QStringLiteral("FRM_MARK_MONTHLY_HOLIDAY");

struct BulkEmployee {
  QString ecode;
  QString wdoff;
  std::optional<QDate> edoj;
  std::optional<QDate> edol;
};

// The weekday digits (0 Sunday to 6 Saturday) of WDOFF for bulk marking, each once, in the order
// written: the pieces between "+", an empty WDOFF or an empty piece counting as Sunday; pieces that
// are no weekday are passed over.
QList<int> bulk_weekdays(const QString& wdoff);

// What the marking does to one employee's days from `from` to `to`, given the employee's records
// of those days.
struct BulkPlan {
  QList<QDate> deleted;
  QList<DayMark> marks;
  bool operator==(const BulkPlan&) const = default;
};
BulkPlan plan_bulk(const BulkEmployee& e, BulkMode mode, const QDate& from, const QDate& to,
                   const QMap<QDate, DayRecord>& existing);

// The message shown after a run.
QString bulk_done_message(BulkMode mode);

// Runs the marking over the company's employees in service in the months from `from` to `to`
// (for week-off marking: the work month) and reports it. Returns the number of employees marked.
// Database failures throw db::Error after the rollback.
int MARK_HOLIDAYS_FOR_ALL(AppContext& ctx, BulkMode mode, const QDate& from, const QDate& to);
