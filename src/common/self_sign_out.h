#pragma once

#include <QDateTime>
#include <QString>

struct AppContext;

// The attendance question of a sign-in or sign-out: "You are Signing In on 15-Mar-2024 at 09:05".
QString attendance_question(const QString& verb, const QDateTime& at);

// The database server's current date and time; invalid when it cannot be read.
QDateTime server_time(AppContext& ctx, const QString& caller_label);

// Records the end of the signed-in employee's working day: the server's time as the out-time of
// the day's attendance row (added when missing), after the user confirms. A day already marked
// with a code keeps it; a new or unmarked day is marked worked. Returns true when the row was
// written; a user who is no employee (USER_ECODE empty) is told so and nothing is written, but for
// SUPERVISOR, who never is one and signs out without a word.
bool SELF_SIGN_OUT(AppContext& ctx);
