#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// The engine sends each employee-month as one script: one round trip instead of one per
// statement. Its statements carry their values apart from the text ($1, $2...), so the script
// gets them as literals, written here and nowhere else, while a statement that must run on its
// own (the preparation's fallback) is sent with its values bound and can never be more than one.

struct Statement {
  QString text;
  QList<Value> values;
};

// A value as an SQL literal: Null, numbers as printed (fifteen digits), dates as 'yyyyMMdd',
// texts quoted. A number that is not finite throws std::invalid_argument: it never reaches SQL.
QString sql_literal(const AppContext& ctx, const Value& value);

// The statement with its values written in, in one pass over the text.
QString literal_text(const AppContext& ctx, const Statement& statement);

// "UPDATE table SET a = $1, ... WHERE rowpos = $n". A column in `guarded` keeps what it holds
// when the row is marked computed by the time the statement runs.
Statement update_row(const QString& table, int rowpos, const QMap<QString, Value>& values,
                     const QSet<QString>& guarded = {});

// Serialises the work on one employee-month across workstations until the transaction ends.
inline constexpr int kEmployeeMonthLockClass = 5103;
Statement employee_month_lock(int company, const QString& ecode, const QDate& month);

// Runs the texts as one script in one transaction of their own (the connection must not be
// inside one). Returns the failure after the rollback, or nothing when committed; a lost
// connection throws.
std::optional<db::Error> run_script(db::Connection& conn, const QStringList& texts);
