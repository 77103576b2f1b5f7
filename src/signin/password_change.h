#pragma once

#include <QString>

struct AppContext;

// Changing a user's sign-in password: the old password must be accepted first, the last three
// passwords and the current one may not be reused, and every row of the user gets the new hash,
// the history and the days the password stays valid.

// What the window keeps once the old password has been accepted: the stored history and days.
struct PasswordHistory {
  QString lp1, lp2, lp3;  // hashes, lp3 the most recent
  int days = 15;
};

enum class OldPassword { NoUser, Wrong, Accepted };

// The days the user's password stays valid as stored in the signed-in company (15 when none is):
// what the password window offers for the new password from the start.
int stored_password_days(AppContext& ctx, const QString& user_name);

// Checks the typed old password of the user in the signed-in company; the blanks around either
// password do not count, nor does letter case.
OldPassword check_old_password(AppContext& ctx, const QString& user_name, const QString& typed, PasswordHistory& history);

// The text number of the reason a change is refused, 0 when it may go ahead. Texts compare
// trimmed and without regard to letter case.
int change_refusal(const QString& new_password, const QString& retyped, const QString& old_typed,
                   const PasswordHistory& history);

// Writes the change on every row of the user: the oldest history entry drops out, the old password
// joins the history. Days of 0 or below count as 15. False when the statement failed.
bool save_new_password(AppContext& ctx, const QString& user_name, const QString& old_typed,
                       const QString& new_password, int days, const PasswordHistory& history);
