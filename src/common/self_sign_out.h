#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

struct AppContext;

// The attendance question of a sign-in or sign-out: "You are Signing In on 15-Mar-2024 at 09:05".
QString attendance_question(const QString& verb, const QDateTime& at);

// The database server's current date and time; invalid when it cannot be read.
QDateTime server_time(AppContext& ctx, const QString& caller_label);

// A time the signed-in employee gives the day's attendance row: the in-time of a sign-in, the
// out-time of a sign-out.
struct SignTime {
  int company = 0;
  QString ecode;
  QDateTime at;
  bool out = false;
};

// Writes the time into the day's attendance row (added when missing) under the employee's month
// lock, which the month's preparation holds while it counts the days: it may wait for a month run
// on another workstation. A sign-in leaves a day whose in-time is booked already as it is; a day
// already marked with a code keeps it, a new or unmarked one is marked worked. True when written.
bool record_sign_time(AppContext& ctx, const SignTime& time);

// Who writes a sign time for the one who asked for it: record_sign_time itself, or a window's
// road to it that keeps the program's thread free while it waits.
using SignTimeWriter = std::function<bool(AppContext&, const SignTime&)>;

// Records the end of the signed-in employee's working day: the server's time as the out-time of
// the day's attendance row (added when missing), after the user confirms. A day already marked
// with a code keeps it; a new or unmarked day is marked worked. Returns true when the row was
// written; a user who is no employee (USER_ECODE empty) is told so and nothing is written, but for
// SUPERVISOR, who never is one and signs out without a word. The row is written by `write`.
bool SELF_SIGN_OUT(AppContext& ctx, const SignTimeWriter& write = record_sign_time);
