#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

struct AppContext;

// What every writer of attendance needs of the shared services: the database server's clock (one
// clock for every workstation) and the work-log row of a change.

// The server's date and time now; invalid when it could not be read (the executor has reported
// why).
QDateTime attendance_now(AppContext& ctx);

// Adds `detail` to the work-log row of the window `form` for the series "<prefix>-<series>",
// dated `day`, as the rest of the system logs its changes.
void log_attendance_change(AppContext& ctx, const QString& form, const QString& prefix, const QString& series,
                           const QDate& day, const QString& detail);

// A day as the work log and the messages show it: "04-Mar-2024", the month in English.
QString day_text(const QDate& day);
