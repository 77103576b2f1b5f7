#pragma once

#include "db/db_connection.h"
#include "schema/financial_year.h"
#include "schema/schema_progress.h"
#include "schema/yearwise_store.h"

#include <QDate>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct AppContext;

namespace schema {

// Which years' store views a run makes: the derived-objects run makes the current year's and
// leaves the other years' as they are; the schema upgrade, which drops them all before its steps
// (a column a view reads may change), makes them for every year whose stock table exists.
enum class StoreYears { Current, Every };

// What a derived object needs to know to be created.
struct DerivedContext {
  db::Connection& conn;
  int company = 0;
  StoreYears store_years = StoreYears::Current;
  // What an object could not make although no statement failed (a year without the columns its
  // view reads, say): each is reported as the run's other failures are.
  QStringList refused{};
};

// The objects named by a year or read from the stock tables are made for the years of every
// company of the database: a view of a year, like a store's table of a year, serves each company
// that has the year, and one company's run must not leave another's years without theirs.

// The financial years of every company of the database in order, each (named by its calendar
// years) once; with `ending_from`, only those ending on or after it.
QList<YearSpan> database_years(DerivedContext& dc, const QDate& ending_from = {});
// The company's current year as its company row holds it; none when the row has no year.
std::optional<YearSpan> current_year(DerivedContext& dc);
// The stock tables of `filter`, of every company's years, that the stores name (the names of the
// views to drop).
QList<StockTable> named_stock_tables(DerivedContext& dc, StockTableFilter filter = {});
// The same that the database has. A store or year without its table has nothing to show, so it is
// left out (and logged) rather than made to fail the statement.
QList<StockTable> existing_stock_tables(DerivedContext& dc, StockTableFilter filter = {});
// The stock tables of one year (named by its calendar years): named, or those the database has.
QList<StockTable> year_stock_tables(DerivedContext& dc, const YearSpan& year, bool existing);

// The number of the program's own helpers (the functions that objects, routines and the program
// call, the indexes): they have none. The run makes the helpers first, in the order of their
// lists (a helper that another reads comes before it there), then the numbered objects in the
// order of their numbers; a helper is added to its list where it belongs, with no number to find.
inline constexpr int kHelper = 0;

// A function, view or row-returning routine that holds no data and is dropped and created again
// from the system's own text on every run. A family of objects is a list of its own, added to
// derived_objects().
struct DerivedObject {
  enum class Kind { Function, View, Index, Obsolete };
  int number = kHelper;
  Kind kind = Kind::View;
  QString label;
  // Lower-case LIKE pattern of every name the object may have made; the schema upgrade drops the
  // views so named before it changes columns (a column a view reads cannot change its type).
  QString name_pattern;
  // The names to drop, then the statements that create the object again; no statement leaves it
  // dropped.
  std::function<QStringList(DerivedContext&)> names;
  std::function<QStringList(DerivedContext&)> create;
};

struct DerivedFailure {
  QString object;
  QString message;
  QString sqlstate;
  // The table another workstation held, when the object reads it and is left for the next run with
  // its changes.
  QString in_use = {};
};

// Every derived object known so far, in run order.
QList<DerivedObject> derived_objects();
// The families, one file each.
QList<DerivedObject> sql_function_objects();
QList<DerivedObject> payroll_objects();
QList<DerivedObject> payroll_index_objects();
QList<DerivedObject> payroll_trigger_objects();
QList<DerivedObject> lookup_index_objects();
QList<DerivedObject> posting_index_objects();
QList<DerivedObject> accounts_objects();
QList<DerivedObject> stock_line_function_objects();
QList<DerivedObject> stock_view_objects();
QList<DerivedObject> gst_return_objects();
QList<DerivedObject> store_objects();
QList<DerivedObject> bottling_objects();
QList<DerivedObject> column_change_objects();

// An object with one fixed name made by one statement.
DerivedObject fixed_object(int number, DerivedObject::Kind kind, const QString& name,
                           std::function<QString(DerivedContext&)> create);
DerivedObject fixed_object(int number, DerivedObject::Kind kind, const QString& name, const char* statement);
// A name that is only dropped: an object of earlier versions that nothing reads any more.
DerivedObject obsolete_object(int number, std::function<QStringList(DerivedContext&)> names);

// A helper index made by `statement` when no relation has its name (the label, in lower case). An
// index that exists is not created again: even "IF NOT EXISTS" first locks the table against
// writes, and would wait for every workstation writing to it.
DerivedObject index_object(const char* label, const char* statement);

// The payroll's derived views dropped and made again in the caller's transaction, around a change
// of a salary column that they read (a salary column of a loan type).
void drop_views(db::Connection& conn);
void create_views(db::Connection& conn, int company);

// Drops every derived object, last first (a view may read an earlier view or function, and an
// object cannot be dropped while another reads it), then creates them in order, calling `step`
// after each. A function that something the run does not make reads (a store view of an earlier
// year, a user's view) is not dropped but replaced in place, its signature unchanged. A failing
// statement (one that waited in vain for a lock included) is recorded and the run goes on with the
// next one; a lost connection is thrown. An object that fails reading one of `tables_in_use`
// (tables whose upgrade another workstation held up), or an object that failed so, is recorded with
// the table (in_use). An index of such a table, or of one whose index waited in vain, is left for
// the next run without waiting for it again.
QList<DerivedFailure> run_derived_objects(db::Connection& conn, int company,
                                          const std::function<void()>& step = {},
                                          StoreYears store_years = StoreYears::Current,
                                          const QStringList& tables_in_use = {});

// Drops the derived views (every view named by an object's pattern), last first, before the
// upgrade steps. A lost connection is thrown.
QList<DerivedFailure> drop_derived_views(db::Connection& conn);

// Drops whatever view or routine is called `name` (lower case) in the current schema.
void drop_named_object(db::Connection& conn, const QString& name);

// Reports a failed object through the central error report (which also logs it).
void report_derived_failure(AppContext& ctx, const DerivedFailure& failure);

// The derived-objects run of the signed-in company on its connection. Every failure goes to the
// central error report; with `mDispMsg` the run ends with its closing message. Its steps are told to
// `progress` under the caption "Views & Indexes"; once begun, it runs to its end.
QList<DerivedFailure> CREATE_VIEWS_SP(AppContext& ctx, bool mDispMsg, const SchemaProgress& progress = {});

} // namespace schema
