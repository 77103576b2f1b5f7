// Steps for the per-store, per-year stock tables, each of which runs one statement over every stock
// table that the database has, and the step that makes the quality-check tables.
#include "schema/schema_steps.h"

#include "schema/data_names.h"
#include "schema/lock_wait.h"
#include "schema/qc_status_tables.h"
#include "schema/schema_log.h"
#include "schema/stock_table.h"
#include "schema/yearwise_store.h"

#include <QMap>

#include <memory>

namespace schema {
namespace {

using Kind = SchemaStep::Kind;
using namespace step_sql;

// The table in a statement pattern.
const QString kTable = QStringLiteral("$$$");

// The tables a per-store step works on: those the database has of every company's years, as a
// store's table of a year serves each company that has the year, and the views the upgrade makes
// afterwards read them all.
StockTableFilter upgraded_tables()
{
  StockTableFilter tables;
  tables.existing_only = true;
  tables.every_company = true;
  return tables;
}

// A step that runs the statement on every stock table that the database has.
SchemaStep per_store(int number, Kind kind, YearwiseStatement s)
{
  s.tables = upgraded_tables();
  SchemaStep step{number, kind, QString(), {}, {}};
  step.run = [s](db::Connection& conn, const StepValues& values) {
    QList<StepFailure> failures;
    for (const StoreFailure& f : YEARWISE_STORE_SQL(conn, values.company, s).failures)
      failures << StepFailure{f.table + QStringLiteral(": ") + f.message, f.sqlstate};
    return failures;
  };
  return step;
}

// The same for `pattern`, the stock table written "$$$".
SchemaStep per_store(int number, Kind kind, const QString& pattern)
{
  return per_store(number, kind, statement_for_each_table(pattern));
}

// Step 343 gives each stock table the check of its year. A table with lines outside its year is
// reported on every run, and keeps no check, until they are moved.
SchemaStep year_checks()
{
  YearwiseStatement s;
  s.mode = QStringLiteral("E");
  s.statement_of = add_stock_year_check_statement;
  return per_store(343, Kind::Layout, s);
}

// A month conversion's tables in one run: those its check found keeping the month as text, and
// those a step of it failed on, with that failure. A step that failed on a table stops the
// conversion's later steps there, which would otherwise work on what the failed step left (an
// empty column before its text was kept, say).
struct Conversion {
  QStringList tables;                 // upper case, as built
  QMap<QString, StepFailure> stopped; // table: the step that failed on it
};
using SharedConversion = std::shared_ptr<Conversion>;

// Steps 44 and 50 ask in one question which stock tables still keep the month as text; only they
// are converted, so that a table whose column holds dates already keeps them, and a month cleared
// after its conversion is not filled again from the kept text.
SchemaStep conversion_check(int number, const QString& column, const SharedConversion& conversion)
{
  SchemaStep step{number, Kind::Layout, QString(), {}, {}};
  step.run = [number, column, conversion](db::Connection& conn, const StepValues& values) {
    *conversion = Conversion{};
    QStringList names;
    for (const StockTable& t : stock_tables(conn, values.company, upgraded_tables()))
      names << t.name.toLower();
    const db::Result text = conn.exec(
      QStringLiteral("SELECT upper(c.relname) FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                     "WHERE c.relnamespace = current_schema()::regnamespace AND c.relname = ANY ($1::text[]) "
                     "AND a.attname = $2 AND NOT a.attisdropped "
                     "AND a.atttypid IN ('varchar'::regtype, 'text'::regtype, 'bpchar'::regtype)"),
      {text_array(names), Value(column)});
    for (int row = 0; row < text.rows(); ++row)
      conversion->tables << text.text(row, 0);
    if (!conversion->tables.isEmpty())
      qCInfo(lcSchema).noquote() << "step" << number << column << "kept as text in" << conversion->tables.join(QStringLiteral(", "));
    return QList<StepFailure>{};
  };
  return step;
}

// A step of the conversion over the tables its check found and no earlier step failed on. The
// tables it is not run on are told as its failures too, with the failure that stopped them.
SchemaStep conversion_step(int number, Kind kind, const QString& pattern, const SharedConversion& conversion)
{
  SchemaStep step{number, kind, QString(), {}, {}};
  step.run = [number, pattern, conversion](db::Connection& conn, const StepValues& values) {
    QList<StepFailure> failures;
    QStringList pending;
    for (const QString& table : conversion->tables) {
      if (const auto stopped = conversion->stopped.constFind(table); stopped != conversion->stopped.cend())
        failures << StepFailure{table + QStringLiteral(": not run, as ") + stopped->message, stopped->sqlstate};
      else
        pending << table;
    }
    if (pending.isEmpty())
      return failures;
    YearwiseStatement s = statement_for_each_table(pattern);
    s.tables = upgraded_tables();
    s.tables.names = pending;
    for (const StoreFailure& f : YEARWISE_STORE_SQL(conn, values.company, s).failures) {
      failures << StepFailure{f.table + QStringLiteral(": ") + f.message, f.sqlstate};
      conversion->stopped.insert(f.table, StepFailure{QStringLiteral("step %1 failed on this table").arg(number), f.sqlstate});
    }
    return failures;
  };
  return step;
}

// The column that keeps the month's text is as wide as the month's column (at least 20), so that
// every text fits; one kept from an earlier run is widened as far.
QString keep_column(const QString& column, const QString& old)
{
  return QStringLiteral(
           "DO $step$ DECLARE width integer; kept integer; kept_exists boolean; BEGIN "
           "SELECT CASE WHEN atttypmod > 4 THEN greatest(atttypmod - 4, 20) END INTO width FROM pg_attribute "
           "WHERE attrelid = '$$$'::regclass AND attname = '%1' AND NOT attisdropped; "
           "SELECT true, CASE WHEN atttypmod > 4 THEN atttypmod - 4 END INTO kept_exists, kept FROM pg_attribute "
           "WHERE attrelid = '$$$'::regclass AND attname = '%2' AND NOT attisdropped; "
           "IF kept_exists IS NULL THEN "
           "EXECUTE 'ALTER TABLE $$$ ADD COLUMN %2 varchar' || COALESCE('(' || width || ')', ''); "
           "ELSIF kept IS NOT NULL AND (width IS NULL OR kept < width) THEN "
           "EXECUTE 'ALTER TABLE $$$ ALTER COLUMN %2 TYPE varchar' || COALESCE('(' || width || ')', ''); "
           "END IF; END $step$")
    .arg(column, old);
}

// The column takes its date type only when no row holds a month that was not kept: a text would be
// lost with the change.
QString date_type(const QString& column)
{
  return QStringLiteral("DO $step$ BEGIN "
                        "IF EXISTS (SELECT 1 FROM $$$ WHERE %1 IS NOT NULL) THEN "
                        "RAISE EXCEPTION 'rows of $$$ keep a month in %1 that was not kept; the column stays text'; "
                        "END IF; "
                        "ALTER TABLE $$$ ALTER COLUMN %1 TYPE timestamp(0) USING NULL; END $step$")
    .arg(column);
}

// A month kept as text MM/YYYY becomes a date on day `day` of that month: the text is kept in
// OLD_<column> first, the rows whose text was kept are emptied, the column takes its date type,
// and is filled from the kept text (blanks around it aside). A text of another form stays in
// OLD_<column> and leaves the date empty, so that one bad row neither stops the others nor loses
// its value.
QList<SchemaStep> month_conversion(int check_number, const QString& column, const QString& day,
                                   const QString& before_type_change = {})
{
  const QString old = QStringLiteral("old_") + column;
  const auto conversion = std::make_shared<Conversion>();
  QList<SchemaStep> steps{conversion_check(check_number, column, conversion)};
  const auto add = [&](Kind kind, const QString& pattern) {
    steps << conversion_step(check_number + static_cast<int>(steps.size()), kind, pattern, conversion);
  };
  add(Kind::Layout, keep_column(column, old));
  add(Kind::Fill, QStringLiteral("UPDATE $$$ SET %1 = %2 WHERE NOT %3 AND %4").arg(old, column, is_blank(column), is_blank(old)));
  add(Kind::Fill, QStringLiteral("UPDATE $$$ SET %1 = NULL WHERE %1 IS NOT NULL AND (%2 OR %3 = %1)")
                    .arg(column, is_blank(column), old));
  if (!before_type_change.isEmpty())
    add(Kind::Layout, before_type_change);
  add(Kind::Layout, date_type(column));
  add(Kind::Fill, QStringLiteral("UPDATE $$$ SET %1 = to_date(substr(TRIM(%2), 4, 4) || substr(TRIM(%2), 1, 2) "
                                 "|| '%3', 'YYYYMMDD') WHERE %1 IS NULL AND TRIM(%2) ~ '^(0[1-9]|1[0-2])/[1-9][0-9]{3}$'")
                    .arg(column, old, day));
  return steps;
}

// Step 315 creates the quality-check tables when they are missing.
SchemaStep quality_check_tables()
{
  SchemaStep step{315, Kind::Layout, QString(), {}, {}};
  step.run = [](db::Connection& conn, const StepValues&) {
    run_bounded(conn, [&] {
      QString no_new_check;
      CREATE_QC_STATUS_TABLES(conn, no_new_check);
    });
    return QList<StepFailure>{};
  };
  return step;
}

} // namespace

QList<SchemaStep> store_table_steps()
{
  QList<SchemaStep> steps{per_store(43, Kind::Layout, add_columns(kTable, {QStringLiteral("mfddt timestamp(0)")}))};
  steps += month_conversion(44, QStringLiteral("mfddt"), QStringLiteral("01"));
  steps += month_conversion(50, QStringLiteral("expiry"), QStringLiteral("28"),
                            QStringLiteral("DROP INDEX IF EXISTS $$$_batch_bal_ndx"));
  steps << per_store(57, Kind::Layout, widen_text(kTable, QStringLiteral("cc"), 50))
        << per_store(58, Kind::Layout, widen_text(kTable, QStringLiteral("dept"), 50))
        << per_store(59, Kind::Layout, widen_text(kTable, QStringLiteral("itemname"), 250))
        << per_store(136, Kind::Layout, widen_text(kTable, QStringLiteral("vctp"), 10))
        << per_store(194, Kind::Layout, add_columns(kTable, {QStringLiteral("discamt numeric"), QStringLiteral("taxable numeric")}))
        << per_store(274, Kind::Layout, add_columns(kTable, {QStringLiteral("indent varchar(50)")}))
        << per_store(297, Kind::Layout, alter_type(kTable, QStringLiteral("taxable"), QStringLiteral("numeric")))
        << per_store(308, Kind::Fill,
                     QStringLiteral("UPDATE $$$ SET batch = chseries || LTRIM(chnumber::text) WHERE ")
                       + is_blank(QStringLiteral("batch"))
                       + QStringLiteral(" AND icode IN (SELECT icode FROM stname WHERE batchissue = 1)"))
        << quality_check_tables()
        << per_store(330, Kind::Fill, QStringLiteral("UPDATE $$$ SET currency = 'INR' WHERE ") + is_blank(QStringLiteral("currency")))
        << per_store(331, Kind::Fill, QStringLiteral("UPDATE $$$ SET currency_rate = 1 WHERE COALESCE(currency_rate, 0) = 0"))
        << year_checks();
  return steps;
}

} // namespace schema
