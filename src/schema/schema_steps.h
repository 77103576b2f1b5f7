#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace schema {

// Values of the run that some steps put into their statements.
struct StepValues {
  int company = 0;    // the company being upgraded
  QString currency;   // its currency code (company row)
  QString version;    // the program version text being stamped
  // The stock tables (upper case, as built) whose change waited in vain earlier in the run for
  // another workstation: the steps leave them alone, so that a held table costs one wait, and its
  // remaining changes wait for the next run with the one that waited.
  QStringList held_tables = {};
};

// A statement of a step that failed.
struct StepFailure {
  QString message;
  QString sqlstate;
  // The table another workstation held, when the step waited for it in vain (a step over several
  // tables tells which): the change is left for the next run, and so is what reads the table.
  QString in_use = {};
  // The numbered step of the statement, when a step runs the statements of several numbers as one
  // change (0: the step's own number).
  int step = 0;
};

// One numbered step of the schema upgrade. Steps run in number order, each in a transaction of
// its own, on every run; they are written so that a step that has nothing left to do succeeds
// without changing anything.
struct SchemaStep {
  enum class Kind {
    Layout, // adds, widens, creates or drops columns and tables
    Fill,   // fills values of existing columns
    Stamp,  // the version stamp
  };
  int number = 0;
  Kind kind = Kind::Layout;
  QString table;                                 // lower-case table it touches; empty for several
  std::function<QString(const StepValues&)> sql; // the step's statement
  // Instead of one statement, a step may run statements of its own over several tables (one per
  // stock table); it returns the statements that failed, each of which is recorded.
  std::function<QList<StepFailure>(db::Connection&, const StepValues&)> run;

  bool waiting() const { return !sql && !run; }
};

// Every step known so far, in number order.
QList<SchemaStep> schema_steps();

// The steps of each group of tables (one file each), merged by schema_steps().
QList<SchemaStep> company_table_steps();
QList<SchemaStep> payroll_table_steps();
QList<SchemaStep> store_table_steps();
QList<SchemaStep> account_table_steps();
QList<SchemaStep> item_purchase_table_steps();
QList<SchemaStep> sales_table_steps();
QList<SchemaStep> bottling_transport_table_steps();

// Statement builders shared by the step files.
namespace step_sql {
// Adds all the columns ("name type") in one go when none of them exists; does nothing when all
// exist; fails when only some exist, so that a half-made change is seen and not papered over.
QString add_columns(const QString& table, const QStringList& columns);
// The same, doing nothing while the table does not exist (a later step creates it whole).
QString add_columns_when_table(const QString& table, const QStringList& columns);
// Sets a column's type (width), whatever it was; a column that has it already is not touched.
QString alter_type(const QString& table, const QString& column, const QString& type);
// Widens a text column to varchar(width); one that is as wide or wider (or unbounded) is left
// alone, so that a later, wider step is not undone on every run.
QString widen_text(const QString& table, const QString& column, int width);
// Makes a number column a text column of `width`, each number stored keeping its digits as written
// (without trailing decimal zeros) and a 0, which stood for none, none. A text column is left alone.
QString number_as_text(const QString& table, const QString& column, int width);
// Drops a column when the table has it.
QString drop_column(const QString& table, const QString& column);
// Renames a column while the table has it under the old name and not yet under the new one.
QString rename_column(const QString& table, const QString& from, const QString& to);
// True in SQL when a text column is Null or blank (SQL Server compares without trailing blanks).
QString is_blank(const QString& column);
} // namespace step_sql

// Steps made from the statement builders, shared by the step files.
namespace step_make {
// A step whose statement does not depend on the run's values.
SchemaStep fixed(int number, SchemaStep::Kind kind, const QString& table, const QString& sql);
SchemaStep add(int number, const QString& table, const QStringList& columns);
SchemaStep widen(int number, const QString& table, const QString& column, int width);
SchemaStep fill(int number, const QString& table, const QString& sql);
// Makes the table with these columns (the text between the brackets) when it is missing.
SchemaStep create(int number, const QString& table, const QString& columns);
SchemaStep rename(int number, const QString& table, const QString& from, const QString& to);
// Money tables take the company's currency code where they have none (nothing while the company
// has none itself), and the rate 1 where they have none or 0.
SchemaStep fill_currency(int number, const QString& table);
SchemaStep fill_rate(int number, const QString& table);
} // namespace step_make

} // namespace schema
