#pragma once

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
  std::function<QString(const StepValues&)> sql; // unset while the step waits for a routine
  QString waiting_for;                           // the routine a waiting step needs

  bool waiting() const { return !sql; }
};

// Every step known so far, in number order.
QList<SchemaStep> schema_steps();

// The steps of each group of tables (one file each), merged by schema_steps().
QList<SchemaStep> company_table_steps();
QList<SchemaStep> payroll_table_steps();
QList<SchemaStep> store_table_steps();
QList<SchemaStep> account_table_steps();

// Statement builders shared by the step files.
namespace step_sql {
// Adds all the columns ("name type") in one go when none of them exists; does nothing when all
// exist; fails when only some exist, so that a half-made change is seen and not papered over.
QString add_columns(const QString& table, const QStringList& columns);
// The same, doing nothing while the table does not exist (a later step creates it whole).
QString add_columns_when_table(const QString& table, const QStringList& columns);
// Sets a column's type (width), whatever it was.
QString alter_type(const QString& table, const QString& column, const QString& type);
// True in SQL when a text column is Null or blank (SQL Server compares without trailing blanks).
QString is_blank(const QString& column);
} // namespace step_sql

} // namespace schema
