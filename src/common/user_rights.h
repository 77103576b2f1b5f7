#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// What a user may do, from the SECURITY rows of the company: one row per user and menu option.
// "SUPERVISOR" (exactly so) is never restricted.

// The user's add, modify and delete rights on a window's menu option as three "1"/"0" characters;
// "111" for SUPERVISOR, "000" when the option has no row, empty before the application is named.
// With an index above 0 the option is looked up by its help-context number, else by its English
// caption or its translated caption (the caption is a LIKE pattern, letter case not counting).
QString GET_USER_RIGHTS(AppContext& ctx, const QString& caption, int index = 0);

// One menu item of the main window as the rights see it.
struct MenuSecurityItem {
  QString name;          // MENU_...
  QString caption;
  int help_context = 0;  // also the text number of the caption
  bool visible = true;
  bool enabled = true;
};

// Enables each visible item whose name begins "MENU" when the user's row for it allows its use,
// disables it when there is no such row or use is not allowed. Hidden items keep their state.
// Nothing changes for SUPERVISOR, for a user without rows (`user_has_rows` false) or while the
// application is not named. Writes a missing help-context number (NDX) and, away from English, the
// translated caption (ALIAS) into the row found; no row is ever removed.
void SET_MENU_SECURITY(AppContext& ctx, bool user_has_rows, const QString& user_name,
                       QList<MenuSecurityItem>& items);

// Rights that open no window. Each is a SECURITY option of its own, granted by the option's use
// flag (OUSE) as a menu option is, so the users-and-rights window gives it like any other option;
// SUPERVISOR holds every one.
// Marking statutory leave beyond the balance, booking times on any day and changing booked times.
inline const QString kSuperviseAttendance = QStringLiteral("Supervise Attendance");
// The maintenance tools that change or copy the whole company database: merging accounts or
// items, shifting vouchers and documents to another date, dropping work tables, the backup and
// the schema upgrade. Opening the maintenance window alone gives none of them.
inline const QString kMergeRight = QStringLiteral("Merge Accounts / Items");
inline const QString kShiftRight = QStringLiteral("Shift Vouchers / Documents");
inline const QString kRemoveWorkTablesRight = QStringLiteral("Remove Work Tables");
inline const QString kBackupRight = QStringLiteral("Backup Database");
inline const QString kUpgradeRight = QStringLiteral("Upgrade Database");
// Posting documents again over their existing vouchers (the bottling re-posting).
inline const QString kRepostRight = QStringLiteral("Re-Post Documents");
// Every such option, for the users-and-rights window to list.
const QStringList& rights_without_window();

// True when the signed-in user holds the right (SUPERVISOR always does). A failed query (reported)
// gives no right.
bool HAS_RIGHT(AppContext& ctx, const QString& option);

// True when the user may use a menu option's window: SUPERVISOR, a user whom the menus do not
// restrict (no rows at all), or a row for the option that allows its use.
bool may_use(AppContext& ctx, const QString& menu_caption);

// True for the user who has every right.
inline bool is_supervisor(const QString& user_name) { return user_name == QLatin1String("SUPERVISOR"); }

// The rights a window works with: "111" for SUPERVISOR whatever else holds, else GET_USER_RIGHTS on
// the caption of the window's menu item.
QString window_rights(AppContext& ctx, const QString& menu_caption);
