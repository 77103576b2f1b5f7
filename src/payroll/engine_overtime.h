#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct AppContext;

// Overtime from the in and out times of the day attendance record.

// One day row with both times booked.
struct TimedDay {
  QDate day;
  QString intime;  // "hh:mm"
  QString outtime; // "hh:mm"
};

// The company's working-day terms.
struct WorkingDayTerms {
  std::optional<int> week_day_off;  // 0 Sunday to 6 Saturday
  std::optional<double> man_hours;  // normal hours of a day; 0 or less counts as not set
};

struct OvertimeResult {
  double amount = 0; // two decimals
  double hours = 0;  // two decimals
};

// Which days count: "W" working days, "O" the weekly day off, "A" all days.
OvertimeResult overtime_of_days(const QList<TimedDay>& days, const QDate& from, const QDate& to, double base,
                                double rate, const QString& kind, const WorkingDayTerms& terms);

// True when a time text is booked ("hh:mm", neither empty nor "__:__").
bool time_booked(const QString& time);

// The hours as the full-month column holds them.
QString hours_text(double hours);

// The overtime amount of the employee's days from FROM to TO; HOURS receives the hours as text.
double OVER_TIME_AMOUNT(AppContext& ctx, const QString& ECODE, const QDate& FROM, const QDate& TO, double BASE,
                        double RATE, const QString& KIND, QString& HOURS);
