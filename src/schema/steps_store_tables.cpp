// Steps for the per-store, per-year stock tables, each of which runs one statement (or, converting a
// month, one change) over every stock table that the database has, and the step that makes the
// quality-check tables.
#include "schema/schema_steps.h"

#include "schema/data_names.h"
#include "schema/lock_wait.h"
#include "schema/qc_status_tables.h"
#include "schema/schema_log.h"
#include "schema/stock_table.h"
#include "schema/yearwise_store.h"

namespace schema {
namespace {

using Kind = SchemaStep::Kind;
using namespace step_sql;

// The table in a statement pattern.
const QString kTable = QStringLiteral("$$$");

// The tables a per-store step works on: those the database has of every company's years, as a
// store's table of a year serves each company that has the year, and the views the upgrade makes
// afterwards read them all; but not those another workstation has held in the run.
StockTableFilter upgraded_tables(const StepValues& values)
{
  StockTableFilter tables;
  tables.existing_only = true;
  tables.every_company = true;
  tables.left_out = values.held_tables;
  return tables;
}

// The table, when the failure on it waited in vain for another workstation's lock.
QString held(const QString& table, const QString& sqlstate)
{
  return lock_not_granted(sqlstate) ? table : QString();
}

// A step that runs the statement on every stock table that the database has.
SchemaStep per_store(int number, Kind kind, const YearwiseStatement& s)
{
  SchemaStep step{number, kind, QString(), {}, {}};
  step.run = [s](db::Connection& conn, const StepValues& values) {
    YearwiseStatement statement = s;
    statement.tables = upgraded_tables(values);
    QList<StepFailure> failures;
    for (const StoreFailure& f : YEARWISE_STORE_SQL(conn, values.company, statement).failures)
      failures << StepFailure{f.table + QStringLiteral(": ") + f.message, f.sqlstate, held(f.table, f.sqlstate)};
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

// Step 344 gives each stock table the check of its lines' INOUT, which also refuses a line without
// one, and makes again an older check that let such a line through. A table with lines of another
// INOUT, or of none, is reported on every run, and keeps no check (or its older one), until they
// are mended: they are never dropped.
SchemaStep inout_checks()
{
  YearwiseStatement s;
  s.mode = QStringLiteral("E");
  s.statement_of = add_stock_inout_check_statement;
  return per_store(344, Kind::Layout, s);
}

// One statement of a month's conversion, under the number of its step.
struct ConversionStatement {
  int step = 0;
  QString sql; // the stock table written "$$$"
};

// Runs the statements on the table in one transaction: a failure (a lock another workstation holds,
// a row that would lose its month) undoes them all and is told under the step of the statement that
// failed; a lost connection ends the run, the server undoing them. Returns their results, none when
// they failed.
QList<db::Result> convert_table(db::Connection& conn, const QString& table, const QList<ConversionStatement>& statements,
                                QList<StepFailure>& failures)
{
  QList<db::Result> results;
  int step = 0;
  try {
    run_bounded(conn, [&] {
      for (const ConversionStatement& s : statements) {
        step = s.step;
        results << conn.exec(QString(s.sql).replace(kTable, table));
      }
    });
  } catch (const db::Error& e) {
    if (e.connection_lost())
      throw;
    failures << StepFailure{table + QStringLiteral(": ") + e.message(), e.sqlstate(), held(table, e.sqlstate()), step};
    return {};
  }
  return results;
}

// The comment of OLD_<column> that marks the month's conversion in the table done.
QString converted_mark(const QString& column)
{
  return QStringLiteral("%1 as kept before it became a date; converted").arg(column.toUpper());
}

// A stock table that a month's conversion works on: its column is still text, or it is a date
// beside a kept text that no conversion marked done (an earlier version's conversion).
struct MonthTable {
  QString name;  // upper case, as built
  bool text = false;
};

// The stock tables the conversion of `column` works on, in the tables' order, in one question.
QList<MonthTable> month_tables(db::Connection& conn, const StepValues& values, const QString& column, const QString& old)
{
  QStringList names;
  for (const StockTable& t : stock_tables(conn, values.company, upgraded_tables(values)))
    names << t.name.toLower();
  const QString text_types = QStringLiteral("('varchar'::regtype, 'text'::regtype, 'bpchar'::regtype)");
  const db::Result r = conn.exec(
    QStringLiteral("SELECT upper(c.relname), a.atttypid IN %1 FROM pg_class c "
                   "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = $2 AND NOT a.attisdropped "
                   "LEFT JOIN pg_attribute o ON o.attrelid = c.oid AND o.attname = $3 AND NOT o.attisdropped "
                   "WHERE c.relnamespace = current_schema()::regnamespace AND c.relname = ANY ($1::text[]) "
                   "AND (a.atttypid IN %1 OR (o.attnum IS NOT NULL AND col_description(c.oid, o.attnum) IS DISTINCT FROM $4)) "
                   "ORDER BY array_position($1::text[], c.relname::text)")
      .arg(text_types),
    {text_array(names), Value(column), Value(old), Value(converted_mark(column))});
  QList<MonthTable> tables;
  for (int row = 0; row < r.rows(); ++row)
    tables << MonthTable{r.text(row, 0), r.value(row, 1).toBool()};
  return tables;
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

// A month kept as text MM/YYYY becomes a date on day `day` of that month. Step `check` asks in one
// question which stock tables still keep it as text: only they are converted, so that a table whose
// column holds dates keeps them. In each, the text is kept in OLD_<column> (step check + 1) and
// copied there (+ 2), the rows whose text was kept are emptied (+ 3), the column takes its date type
// and is filled from the kept text (blanks around it aside), and the kept column is marked
// converted, so that a month cleared afterwards is not filled again. A text of another form stays
// in OLD_<column> and leaves the date empty, so that one bad row neither stops the others nor loses
// its value. Each table's conversion is one transaction: stopped between the type change and the
// fill (by another workstation's lock, a lost connection), it would leave the column a date and
// empty for good, the text in a column that nothing reads.
//
// A table an earlier version left so (a date column beside a kept text not marked converted) is
// filled from its kept text when no row with a month to fill has a date: the trace of a fill that
// never ran, as a fill that ran gave every such row its date. Either way the table is marked, and
// not asked about again.
class MonthConversion {
public:
  MonthConversion(int check, const QString& column, const QString& day, const QString& before_type_change)
    : check_(check), column_(column), old_(QStringLiteral("old_") + column)
  {
    const QString kept_month = QStringLiteral("TRIM(%1) ~ '^(0[1-9]|1[0-2])/[1-9][0-9]{3}$'").arg(old_);
    const QString fill = QStringLiteral("UPDATE $$$ SET %1 = to_date(substr(TRIM(%2), 4, 4) || substr(TRIM(%2), 1, 2) "
                                        "|| '%3', 'YYYYMMDD') WHERE %1 IS NULL AND %4")
                           .arg(column_, old_, day, kept_month);
    const QString mark =
      QStringLiteral("COMMENT ON COLUMN $$$.%1 IS %2").arg(old_, db::quote_literal(converted_mark(column_)));
    add(keep_column(column_, old_));
    add(QStringLiteral("UPDATE $$$ SET %1 = %2 WHERE NOT %3 AND %4").arg(old_, column_, is_blank(column_), is_blank(old_)));
    add(QStringLiteral("UPDATE $$$ SET %1 = NULL WHERE %1 IS NOT NULL AND (%2 OR %3 = %1)")
          .arg(column_, is_blank(column_), old_));
    if (!before_type_change.isEmpty())
      add(before_type_change);
    add(date_type(column_));
    add(fill);
    fill_step_ = whole_.last().step;
    whole_ << ConversionStatement{fill_step_, mark};
    left_unfilled_ << ConversionStatement{fill_step_, fill + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM $$$ WHERE %1 "
                                                                            "IS NOT NULL AND %2)")
                                                               .arg(column_, kept_month)}
                   << ConversionStatement{fill_step_, mark};
  }

  QList<StepFailure> run(db::Connection& conn, const StepValues& values) const
  {
    QList<StepFailure> failures;
    for (const MonthTable& table : month_tables(conn, values, column_, old_)) {
      if (table.text) {
        qCInfo(lcSchema).noquote() << "step" << check_ << column_ << "kept as text in" << table.name;
        convert_table(conn, table.name, whole_, failures);
      } else if (const QList<db::Result> done = convert_table(conn, table.name, left_unfilled_, failures);
                 !done.isEmpty() && done[0].affected_rows() > 0) {
        qCInfo(lcSchema).noquote() << "step" << fill_step_ << column_ << "of" << table.name
                                   << "filled from the kept text that an earlier run left unconverted";
      }
    }
    return failures;
  }

private:
  void add(const QString& sql) { whole_ << ConversionStatement{check_ + static_cast<int>(whole_.size()) + 1, sql}; }

  int check_;
  QString column_;
  QString old_;
  int fill_step_ = 0;
  QList<ConversionStatement> whole_;         // of a table whose column is text
  QList<ConversionStatement> left_unfilled_; // of a table an earlier version left unfilled
};

SchemaStep month_conversion(int check, const QString& column, const QString& day, const QString& before_type_change = {})
{
  SchemaStep step{check, Kind::Layout, QString(), {}, {}};
  step.run = [conversion = MonthConversion(check, column, day, before_type_change)](db::Connection& conn,
                                                                                    const StepValues& values) {
    return conversion.run(conn, values);
  };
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
  QList<SchemaStep> steps{per_store(43, Kind::Layout, add_columns(kTable, {QStringLiteral("mfddt timestamp(0)")}))};
  steps << month_conversion(44, QStringLiteral("mfddt"), QStringLiteral("01"))
        << month_conversion(50, QStringLiteral("expiry"), QStringLiteral("28"),
                            QStringLiteral("DROP INDEX IF EXISTS $$$_batch_bal_ndx"))
        << per_store(57, Kind::Layout, widen_text(kTable, QStringLiteral("cc"), 50))
        << per_store(58, Kind::Layout, widen_text(kTable, QStringLiteral("dept"), 50))
        << per_store(59, Kind::Layout, widen_text(kTable, QStringLiteral("itemname"), 250))
        << per_store(136, Kind::Layout, widen_text(kTable, QStringLiteral("vctp"), 10))
        << per_store(194, Kind::Layout,
                     add_columns(kTable, {QStringLiteral("discamt numeric"), QStringLiteral("taxable numeric")}))
        << per_store(274, Kind::Layout, add_columns(kTable, {QStringLiteral("indent varchar(50)")}))
        << per_store(297, Kind::Layout, alter_type(kTable, QStringLiteral("taxable"), QStringLiteral("numeric")))
        << per_store(308, Kind::Fill,
                     QStringLiteral("UPDATE $$$ SET batch = chseries || LTRIM(chnumber::text) WHERE ")
                       + is_blank(QStringLiteral("batch"))
                       + QStringLiteral(" AND icode IN (SELECT icode FROM stname WHERE batchissue = 1)"))
        << quality_check_tables()
        << per_store(330, Kind::Fill,
                     QStringLiteral("UPDATE $$$ SET currency = 'INR' WHERE ") + is_blank(QStringLiteral("currency")))
        << per_store(331, Kind::Fill,
                     QStringLiteral("UPDATE $$$ SET currency_rate = 1 WHERE COALESCE(currency_rate, 0) = 0"))
        << year_checks() << inout_checks();
  return steps;
}

} // namespace schema
