#pragma once

#include "db/value.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

struct AppContext;

// Month starts and ends, month lengths, month and weekday names, and the checks of the user's
// short-date setting. Payroll rows are keyed by the first day of their month.

// The date a value reads as: a date, or a text that reads as one (day first, "dd-MMM-yyyy",
// ISO). Numbers do not read as dates.
std::optional<QDateTime> date_of(const Value& value);

// The date a text names in any form the program itself writes dates in: "dd-MMM-yyyy" with the
// English or the user's month abbreviations (SQL_DATE unquoted, also with its time), "dd/MM/yyyy",
// "yyyyMMdd" and ISO; nullopt for any other text.
std::optional<QDateTime> date_of_text(const AppContext& ctx, const QString& text);

// The day that stands for "not paid" in a payment date; a Null date means the same.
inline const QDate kNotPaidDate(1900, 1, 1);
// True when a payment date holds a day other than the "not paid" one.
bool is_paid_day(const std::optional<QDate>& day);

// 28 to 31, with the full Gregorian leap-year rule.
int DAYS_IN_MONTH(const QDate& date);

// The first day of the value's month (a time of day stays with it); a month number m (1 to 12,
// or a text of one) gives the first month m from YEAR_FROM on. A year above 0 moves a result that
// lies in another year into that year. Throws std::invalid_argument for a value that is neither
// a date nor a month number 1 to 12.
QDateTime MONTH_FIRST_DATE(const AppContext& ctx, const Value& value, int year = 0);
QDate MONTH_FIRST_DATE(const QDate& date, int year = 0);

// With n above 0: n times the date advances by the length of the month it is in; the result is
// the advanced date less one day and `date` keeps the advanced date. With n = 0 the date itself.
QDate ADD_MONTHS_END(QDate& date, int months);

// 1 to 12 gives "Jan" to "Dec"; "Jan", "jan" or "JAN" (and so on) give the number; else Empty.
Value MONTH_NAME(const Value& value);

// 0 "Sun" to 6 "Sat"; empty otherwise.
QString WEEKDAY_NAME(int weekday);

// The date pattern read from the short-date texts of 31/12/2004 and 9/1/2004; empty when the
// first does not begin with the day, the month or the year.
QString date_setting_pattern(const QString& first_probe, const QString& second_probe);

// Warns that outputs may not read dates reliably when the pattern is shorter than ten characters
// (d/M/yyyy, dd/MM/yy ...).
void warn_about_date_pattern(AppContext& ctx, const QString& pattern);

// Checks the date setting that governs this program: dates become text and text becomes dates
// through the program's own form (day, month, four-digit year: the text of a date Value, the
// date pickers, the reports), never through the desktop's locale, so a normal machine passes
// whatever its locale. Warns as above; returns the pattern when asked, else an empty text.
QString CHECK_DATE_SETTING(AppContext& ctx, bool return_pattern = false);

// True when `from` is on or before `to`; otherwise says so and returns False.
bool CHECK_DATE_ORDER(AppContext& ctx, const QDate& from, const QDate& to, const QString& from_label,
                      const QString& to_label);

// "DD-MMM-YYYY" with the user's month abbreviations; Null is 01/01/1900.
QString LOCAL_DATE_TEXT(const AppContext& ctx, const Value& value);

// The plain difference in days.
qint64 DAYS_BETWEEN(const QDate& from, const QDate& to);
