#pragma once

#include "db/record_map.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct AppContext;

// The users of a company and their rights, as the users-and-rights window keeps them: one SECURITY
// row per user and menu option (rows with an empty F_NAME), with the user's password, location,
// category and password interval on every row.

// A row of the rights grid: a heading of a menu (no rights) or a menu option, or a right that
// opens no window, with its four rights: use, add / print, modify / export, delete.
struct RightsRow {
  QString option;   // the English caption kept in MENUOPTION; a heading's caption
  int ndx = 0;      // the option's help-context number, 0 when it has none
  bool heading = false;
  std::array<bool, 4> rights{};
};

// One row of a user's rights as the rights window reads it (the password is not among them).
struct SecurityRightRow {
  QString usertype;
  QString location;
  int nxt_chg = 0;
  QString menuoption;
  bool ouse = false;
  bool oadd = false;
  bool omodify = false;
  bool odelete = false;
  int ndx = 0;
};

const db::RecordMap<SecurityRightRow>& security_right_map();

// The grid's rows: every visible item of the main menu under the heading of its menu (ampersands
// shown once), then the rights that open no window under a heading of their own.
QList<RightsRow> rights_grid_rows(int company);

// A user as the window shows him. The password is never read: the window cannot show it, and a
// blank password box means "unchanged".
struct SecurityUser {
  QString name;
  QString usertype = QStringLiteral("G");  // "M" manager, "O" operator, "G" guest
  QString location;
  int interval = 15;                       // days a password stays valid (NXT_CHG)
  bool found = false;
  // The user's rights by option (upper-cased, trimmed).
  QList<RightsRow> rows;
};

// The user's rows of the signed-in company; `found` false when he has none.
SecurityUser load_security_user(AppContext& ctx, const QString& user_name);

// The rights of a category for a new user: Manager all four, Operator all but delete, Guest none.
std::array<bool, 4> category_rights(const QString& usertype);

// Users whose rows always carry every right, whatever the grid shows: these names exactly.
bool has_every_right(const QString& user_name);

// What Save writes for a user.
struct SecuritySave {
  QString name;
  QString usertype;
  QString location;
  int interval = 15;
  QString new_password;  // empty: the stored password stays
  bool new_user = false; // made by hand in the window: the password counts as never changed
  QList<RightsRow> rows; // the grid; headings are passed over
};

// The refusal's message when the save cannot go ahead, else empty: a user needs a location and a
// new user a password; a user may not set his own password here (the password-change window keeps
// its rules: the old password, the history and the ageing).
QString security_save_problem(AppContext& ctx, const SecuritySave& save, bool user_exists);

// Writes the user's rows anew in one transaction: the rows of the user are replaced by one row per
// option of the grid. A new password is stored as the sign-in stores it (hashed) with today as its
// date; otherwise the stored password, its date and history stay. The employee code of the user
// stays. Throws db::Error (nothing changed) when a statement fails.
void save_security_user(AppContext& ctx, const SecuritySave& save);

// The row Save wrote for an option, as the statement's values read, the password left out: what
// the "!! IMPORTANT !!" notice shows.
QString saved_row_text(int company, const SecuritySave& save, const RightsRow& row);

// Deletes the user's rows.
void delete_security_user(AppContext& ctx, const QString& user_name);

// The users of the company, sorted.
QStringList security_user_names(AppContext& ctx);
