#pragma once

#include "common/company_row.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// The company list of the sign-in: the company-list database (data source "BRIMVALETTA"), the
// companies it lists for this application, the data-source groups and the greeting. (The upgrade
// that brings every company database to the program's layout at sign-in: schema/windows/schema_runs.h.)

inline const QString kCompanyListSource = QStringLiteral("BRIMVALETTA");
inline const QString kPreLabel = QStringLiteral("PRE LOGIN");

// Closes both connections and opens the company list with the installation's logins in order;
// sets CONNECTION_STRING and DB_TYPE from it. False when no login opens it.
bool open_company_list(AppContext& ctx);

// The SQL condition that keeps the companies of APP_NAME (parameter $n holds APP_NAME): the
// upper-cased company type is one of its comma-separated names, or contains it. "TRUE" while the
// application has no name.
QString company_type_condition(const AppContext& ctx, int parameter);

// The distinct data sources of the listed companies, in data-source order.
QStringList company_groups(AppContext& ctx);

// The first row of the company table as the server returns it, its version "1" when Null.
std::optional<CompanyRow> company_list_head(AppContext& ctx);

// The names of the listed companies, ordered by name: of one data source (hidden ones included)
// when a group is given, else every company not hidden. Nullopt when the query failed.
std::optional<QStringList> listed_companies(AppContext& ctx, const QString& group);

// The greeting for an hour of the day (0 to 23).
QString greeting_text(const AppContext& ctx, int hour);

// Speaks the greeting when the list's sound flag is set and a voice is there; sets SOUND_ON.
void GREET_USER(AppContext& ctx, bool sound_flag);

// The sign-in stamp: the day and time of the company-list load, "dd/MM/yyyy HH:mm:ss".
QString sign_in_stamp(const QDateTime& at);
