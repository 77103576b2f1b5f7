#pragma once

#include "db/advisory_locks.h"
#include "db/db_connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct AppContext;

// The engine's statements carry their values apart from the text ($1, $2...) and go to the
// server in batches, each text prepared once per connection. Where a statement must be shown or
// logged (the work log, the arrears' scripts) its values are written in as literals, here and
// nowhere else.

using Statement = db::Statement;

// A value as an SQL literal: Null, numbers as printed (fifteen digits), dates as 'yyyyMMdd',
// texts quoted. A number that is not finite throws std::invalid_argument: it never reaches SQL.
QString sql_literal(const AppContext& ctx, const Value& value);

// The statement with its values written in, in one pass over the text.
QString literal_text(const AppContext& ctx, const Statement& statement);

// "UPDATE table SET a = $1, ... WHERE rowpos = $n". With a `version` (the row's xmin when it was
// read) the statement changes the row only while it is still as it was read.
Statement update_row(const QString& table, int rowpos, const QMap<QString, Value>& values, const QString& version = {});

// A row to write by its key: its version as read (the transaction that wrote it last; empty for
// none to check) and its columns' new values.
struct RowWrite {
  int rowpos = 0;
  QString version;
  QMap<QString, Value> values;
};

// The statements that write the rows in as few exchanges as the server takes: rows that write the
// same columns go together, one statement for any number of them ("UPDATE table SET a = v.a, ...
// FROM unnest($1::integer[], ...) AS v (rowpos, version, a, ...) WHERE table.rowpos = v.rowpos"),
// the rows' values of each column in an array of its column's type (`types`, by lower-case name, as
// the catalogue declares them, its length or precision left to the column), taken as a statement
// of one row takes them. A row with a version is written only while it is still as it was read.
// Each statement returns the keys of the rows it wrote.
std::vector<Statement> update_rows(const QString& table, const QHash<QString, QString>& types,
                                   const QList<RowWrite>& rows);

// The statements that add the rows in as few exchanges as the server takes: runs of rows alike in
// their columns go together, in their order, a run to a statement ("INSERT INTO table (a, ...)
// SELECT * FROM unnest(...)" and `tail`, an ON CONFLICT clause, a RETURNING list or nothing), each
// value taken as its column's type as `update_rows` takes it.
std::vector<Statement> insert_rows(const QString& table, const QHash<QString, QString>& types,
                                   const QList<QMap<QString, Value>>& rows, const QString& tail = {});
// The statement that adds the rows `values` (a list of values a row, in the order of `columns`),
// in their order, as `insert_rows` adds a run of them.
Statement insert_table(const QString& table, const QHash<QString, QString>& types, const QStringList& columns,
                       const QList<QList<Value>>& values, const QString& tail = {});

// A transaction (a savepoint inside the caller's) in which nothing can be written, for running
// what a company's administrator wrote: head formulas and the procedures they call. It always
// ends rolled back, which also takes back any setting its statements made.
class ReadOnlyTransaction {
public:
  // `timeout`: a statement time-out for its statements ("5s"), none when empty.
  explicit ReadOnlyTransaction(db::Connection& conn, const QString& timeout = {});

private:
  db::Transaction tx_;
};

// Serialises the work on the employees' months across workstations until the transaction ends.
// The locks are taken in one order (of their keys) whatever the order of the list, so that two
// transactions locking overlapping lists never wait for each other in a circle.
inline constexpr int kEmployeeMonthLockClass = db::lock_class(db::LockKind::EmployeeMonth);
Statement employee_month_locks_statement(int company, const QStringList& ecodes, const QDate& month);
inline Statement employee_month_lock_statement(int company, const QString& ecode, const QDate& month)
{
  return employee_month_locks_statement(company, {ecode}, month);
}

// Statements of a batch whose texts are alike, one per employee, share one copy of the text: a
// batch then holds each text once, and the connection knows it again at a glance. `seen` holds
// the texts of the batch so far.
void share_text(QSet<QString>& seen, Statement& statement);

// False when a number among the statement's values is not finite: such a statement is not sent.
bool finite_values(const Statement& statement);

// Sends the statement on the stream while the stream is whole: one refused on its way ends the
// stream, keeping nothing of it, and the caller writes its rows one by one instead. A lost
// connection is thrown.
void send_while_whole(std::optional<db::StatementStream>& stream, const Statement& statement);
