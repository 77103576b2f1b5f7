// Steps for the per-store, per-year stock tables, each of which runs one statement over every stock
// table of the company that the database has, and the step that makes the quality-check tables.
#include "schema/schema_steps.h"

#include "schema/lock_wait.h"
#include "schema/qc_status_tables.h"
#include "schema/stock_table.h"
#include "schema/yearwise_store.h"

namespace schema {
namespace {

using Kind = SchemaStep::Kind;
using namespace step_sql;

// The table in a statement pattern.
const QString kTable = QStringLiteral("$$$");

// A step that runs the statement on every stock table of the company that the database has.
SchemaStep per_store(int number, Kind kind, YearwiseStatement s)
{
  s.tables.existing_only = true;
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

// True in a DO block while the table's column still holds text: the month conversions act only on
// such tables, so that a table whose column holds dates already keeps them.
QString column_is_text(const QString& column)
{
  return QStringLiteral("EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = '$$$'::regclass AND attname = '%1' "
                        "AND NOT attisdropped AND atttypid IN ('varchar'::regtype, 'text'::regtype, 'bpchar'::regtype))")
    .arg(column);
}

QString has_column(const QString& column)
{
  return QStringLiteral("EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = '$$$'::regclass AND attname = '%1' "
                        "AND NOT attisdropped)")
    .arg(column);
}

QString only_when(const QString& condition, const QString& statement)
{
  return QStringLiteral("DO $step$ BEGIN IF %1 THEN %2; END IF; END $step$").arg(condition, statement);
}

// A month kept as text MM/YYYY becomes a date on day `day` of that month: the text is kept in
// OLD_<column> first, the column emptied and given its date type, then filled from the kept text
// (blanks around it aside). A text of another form stays in OLD_<column> and leaves the date empty,
// so that one bad row neither stops the others nor loses its value.
QList<SchemaStep> month_conversion(int first_number, const QString& column, const QString& day,
                                   const QString& before_type_change = {})
{
  const QString old = QStringLiteral("old_") + column;
  const QString text = column_is_text(column);
  QList<SchemaStep> steps{
    per_store(first_number, Kind::Layout,
              only_when(text, QStringLiteral("ALTER TABLE $$$ ADD COLUMN IF NOT EXISTS %1 varchar(20)").arg(old))),
    per_store(first_number + 1, Kind::Fill,
              only_when(text, QStringLiteral("UPDATE $$$ SET %1 = %2 WHERE NOT %3 AND %4")
                                .arg(old, column, is_blank(column), is_blank(old)))),
    per_store(first_number + 2, Kind::Fill, only_when(text, QStringLiteral("UPDATE $$$ SET %1 = NULL").arg(column))),
  };
  if (!before_type_change.isEmpty())
    steps << per_store(first_number + steps.size(), Kind::Layout, only_when(text, before_type_change));
  steps << per_store(first_number + steps.size(), Kind::Layout,
                     only_when(text, QStringLiteral("ALTER TABLE $$$ ALTER COLUMN %1 TYPE timestamp(0) USING NULL").arg(column)));
  steps << per_store(first_number + steps.size(), Kind::Fill,
                     only_when(has_column(old),
                               QStringLiteral("UPDATE $$$ SET %1 = to_date(substr(TRIM(%2), 4, 4) || substr(TRIM(%2), 1, 2) "
                                              "|| '%3', 'YYYYMMDD') WHERE %1 IS NULL AND TRIM(%2) ~ '^(0[1-9]|1[0-2])/[1-9][0-9]{3}$'")
                                 .arg(column, old, day)));
  return steps;
}

// Steps 44 and 50 asked whether any stock table still kept the month as text; each conversion
// step now asks that of every table itself, so the two have nothing left to do.
SchemaStep checked_per_table(int number)
{
  SchemaStep step{number, Kind::Layout, QString(), {}, {}};
  step.run = [](db::Connection&, const StepValues&) { return QList<StepFailure>{}; };
  return step;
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
  QList<SchemaStep> steps{per_store(43, Kind::Layout, add_columns(kTable, {QStringLiteral("mfddt timestamp(0)")})),
                          checked_per_table(44)};
  steps += month_conversion(45, QStringLiteral("mfddt"), QStringLiteral("01"));
  steps << checked_per_table(50);
  steps += month_conversion(51, QStringLiteral("expiry"), QStringLiteral("28"),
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
