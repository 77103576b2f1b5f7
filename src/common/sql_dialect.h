#pragma once

#include "db/value.h"

#include <QString>

struct AppContext;

// The dialect-dependent pieces of SQL text: date literals, the rewriting of statements for an
// Oracle database, single function calls in either dialect, quoting of user text, names of
// per-user work tables and the net-pay expression over the salary heads. The normal dialect is
// the server's ("SQL" + version in DB_TYPE); "ORACLE" and "ACCESS" are text conversions only.

// The year 1900 date that stands for "no date" (and "not paid").
inline constexpr int kNoDateYear = 1900;

// A date as 'yyyyMMdd' (quoted; #dd-MMM-yyyy# for Access) or dd-MMM-yyyy (unquoted, the user's
// month abbreviations), with " hh:mm:ss AM" after it when with_time. Companies 8001 to 8009 get
// the English month abbreviations. Null, Empty and blank text give 01/01/1900; a value that is no
// date throws std::invalid_argument.
QString SQL_DATE(const AppContext& ctx, const Value& value, bool with_time = false, bool quoted = true);

// The condition "column = $parameter" without regard to letter case or trailing blanks: stored
// codes were typed in either case, padded or not. For codes, names and statuses that users type.
QString text_equals(const QString& column, int parameter);

// The statement rewritten for Oracle (unchanged otherwise).
QString CONVERT_SQL(const AppContext& ctx, const QString& sql);

// One function call in the current dialect; empty arguments are left out.
QString CONVERT_FUNCTIONS(const AppContext& ctx, const QString& name, const QString& a1, const QString& a2 = {},
                          const QString& a3 = {});

// Text made safe inside an SQL string literal: apostrophes doubled (kept single when
// keep_apostrophes), with double_quotes also double quotes tripled; trimmed when changed.
QString SQL_QUOTE(const QString& text, bool double_quotes = false, bool keep_apostrophes = false);

// True (after a message) when the text holds an apostrophe or a double quote.
bool CHECK_NO_QUOTES(AppContext& ctx, const QString& text);

// The name of a new work table of the signed-in user ("TT" + prefix + sign-in stamp + "1", one
// more "1" for every further table of the sign-in), made from the statement head and tail when a
// head is given. An empty prefix becomes the user name (the caller's variable receives it). Names
// stay within 63 bytes: where one more "1" would pass that, the name ends in "_" and the smallest
// number from 2 that no table has. Queries run through the query executor, which reports a
// failure; the name is returned in every case. Throws std::invalid_argument when the prefix
// cannot be part of a table name.
QString NEW_TEMP_TABLE(AppContext& ctx, QString& prefix, const QString& head = {}, const QString& tail = {});

// Drops the table when it exists as a table of the company database. A name that is not a plain
// table name throws std::invalid_argument.
void DROP_TABLE_IF_EXISTS(AppContext& ctx, const QString& name);

// Earnings less deductions over the company's salary heads of the given types, as SQL text:
// ISNULL(BASIC,0)+ISNULL(HRA,0)-ISNULL(PF,0). Empty types become "('A','B','D')" (the caller's
// variable receives it). Types must be a bracketed list of quoted letters and head names plain
// column names (std::invalid_argument otherwise); a failed query (reported) gives no heads.
QString SALARY_EXPRESSION(AppContext& ctx, QString& types);
