#pragma once

#include "common/company_defaults.h"
#include "common/self_sign_out.h"

#include <QDate>
#include <QString>

#include <functional>

struct AppContext;

// The user check of the sign-in (OK pressed) and the start of work that fills the rest of the
// sign-in state.

enum class UserCheck {
  NoUsers,          // told that the company has no user to sign in as
  UnknownUser,      // told "Invalid User Name" (an empty name included)
  WrongPassword,    // told to try again; the attempt was counted
  TooManyAttempts,  // the third wrong password: the program ends
  ForcedChange,     // the password has aged or is blank: the password window must be shown
  SignedIn,
};

// Checks the user and password against the user's SECURITY row, counting wrong passwords in CTR,
// and records the employee's attendance sign-in where the company keeps day-wise attendance. User
// names compare trimmed and without regard to letter case. Every outcome but SignedIn has told the
// user why. On success DCMB_USERNAME holds the user name, upper-cased and trimmed. The sign-in time
// is written by `write`.
// A password kept in the clear or in the older hash form by an older installation is stored anew,
// hashed, the first time it is typed correctly: the user's rows of the company get `hash`.
struct StoredPassword {
  int company = 0;
  QString user_name;
  QString hash;
};
// Writes it on the context's connection (a tool's, from a window); true when written.
using StoredPasswordWriter = std::function<bool(AppContext&, const StoredPassword&)>;
bool store_password_hash(AppContext& ctx, const StoredPassword& stored);

UserCheck check_user(AppContext& ctx, const QString& user_text, const QString& password,
                     const SignTimeWriter& write = record_sign_time,
                     const StoredPasswordWriter& rehash = store_password_hash);

// True when a password last changed on `changed` (invalid: never) has outlived its days (0: 15).
bool password_aged(const QDate& changed, int valid_days, const QDate& today);

// Asks the employee to confirm the sign-in time and has `write` write the day's in-time, once a day.
void attendance_sign_in(AppContext& ctx, const SignTimeWriter& write = record_sign_time);

// Fills the rest of the sign-in state from the company row: financial year (moving the work date
// into it), date format, heading name, approval flag, location lists, company defaults and the
// main window's labels. `list_item` is the company as the list showed it. Returns the location
// lists; `caption` receives the main window's caption.
LocationLists START_WORK(AppContext& ctx, const QString& list_item, QString& caption);

// The company name for headings: the text before any "{"; "&&" read as "&" when the list item
// shows it so.
QString heading_company_name(const QString& company_name, const QString& list_item);

// "24.1.1" from the program version text.
QString plain_version(const QString& version_text);
