#pragma once

#include "db/db_connection.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// The engine sends each employee-month as one script of statements with literal values: one round
// trip instead of one per statement. Values become literals here and nowhere else.

// A value as an SQL literal: Null, numbers as printed (fifteen digits), dates as 'yyyyMMdd',
// texts quoted.
QString sql_literal(const AppContext& ctx, const Value& value);

// "UPDATE table SET a = 1, b = 'x' WHERE rowpos = n".
QString update_row_sql(const AppContext& ctx, const QString& table, int rowpos, const QMap<QString, Value>& values);

// Runs the statements as one script in one transaction of their own (the connection must not be
// inside one). Returns the failure after the rollback, or nothing when committed; a lost
// connection throws.
std::optional<db::Error> run_script(db::Connection& conn, const QStringList& statements);
