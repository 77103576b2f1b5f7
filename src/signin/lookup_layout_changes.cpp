/*
 * Keeps the database's tables in step with lookup entries: salary columns for loan types, column
 * pairs for quality checks, stock tables for warehouses, and distances on accounts. The functions
 * ending in _problem only read and are to be called first, because the adding functions put names
 * into their statements without checking them again. The catalog is asked before columns are
 * added, renamed or dropped, so work already done is skipped. Where views or other derived objects
 * depend on the tables, they are made again at the end.
 */
#include "signin/lookup_layout_changes.h"

#include "db/catalog.h"
#include "schema/data_names.h"
#include "schema/derived_objects.h"
#include "schema/lock_wait.h"
#include "schema/qc_status_tables.h"
#include "schema/stock_table.h"
#include "schema/yearwise_store.h"
#include "signin/lookup_rules.h"

namespace {

const QString kSalaryTable = QStringLiteral("employee_salary");
const QString kHeads = QStringLiteral("pay_salary_structure");
const QStringList kQualityTables = {QStringLiteral("ppcorder_status"), QStringLiteral("ppmstyle_qc")};
const QString kDateSuffix = QStringLiteral("_DATE");

// The salary heads whose column (their name or their printed name) is `column`, with their nature.
db::Result heads_of(db::Connection& conn, const QString& column)
{
  // Only the stored names are upper-cased, so `column` has to arrive in capitals to match. A null
  // nature comes back as an empty text, which drop_loan_column treats as not a loan.
  return conn.exec(QStringLiteral("SELECT COALESCE(nature, '') FROM pay_salary_structure "
                                  "WHERE UPPER(TRIM(col_name)) = $1 OR UPPER(TRIM(description)) = $1"),
                   {Value(column)});
}

// The company's first warehouse has no other whose tables it could copy: its stock table of the
// current financial year is made from the program's own layout of a stock table, as a new company's
// are, and the derived objects that read the stock tables are made again.
QStringList first_warehouse_tables(AppContext& ctx, const QString& abvr)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QString table = schema::stock_table_name(abvr, ctx.YEAR_FROM, ctx.YEAR_TO);
  const QString year = QStringLiteral("%1-%2").arg(ctx.YEAR_FROM.year()).arg(ctx.YEAR_TO.year());
  // Taken before anything is made, so that the notes below can tell a new table from one that was
  // already there, which gets no note. PostgreSQL keeps unquoted names in lower case, hence the
  // conversion.
  const bool existed = db::catalog::table_exists(conn, table.toLower());
  schema::StockTableFilter current_year;
  // The store and both dates narrow the work to one table; the filter in create_warehouse_tables
  // leaves the dates out.
  current_year.stores = {abvr};
  current_year.from = ctx.YEAR_FROM;
  current_year.to = ctx.YEAR_TO;
  QStringList notes;
  for (const schema::StoreFailure& f : schema::create_stock_tables(conn, ctx.mCOMPANY_NUMBER, current_year))
    notes << QStringLiteral("Stock table %1 was not made: %2").arg(f.table, f.message);
  if (!db::catalog::table_exists(conn, table.toLower()))
    notes << QStringLiteral("Warehouse %1 has no stock table: the financial year %2 is not one of the company's years.")
               .arg(abvr, year);
  else if (!existed)
    notes << QStringLiteral("Warehouse %1 is the company's first: its stock table %2 of the financial year %3 has been "
                            "made. The stock tools can use it now.")
               .arg(abvr, table, year);
  schema::CREATE_VIEWS_SP(ctx, true);
  return notes;
}

} // namespace

QString loan_column_problem(db::Connection& conn, const QString& column)
{
  // Neither case needs a new column, so there is nothing to refuse.
  if (column.isEmpty() || column == kSharedLoanColumn)
    return {};
  if (QString problem = schema::data_name_problem(column, QStringLiteral("Salary column")); !problem.isEmpty())
    return problem;
  // An existing column is accepted when a salary head owns it, so a loan type can take it up
  // again. Without a head it belongs to something else, and loan amounts would mix with its
  // values.
  if (db::catalog::has_column(conn, kSalaryTable, column) && heads_of(conn, column).rows() == 0)
    return QStringLiteral("%1 is already a column of the salary rows. Please use another abbreviation").arg(column);
  return {};
}

void add_loan_column(AppContext& ctx, const QString& column)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // The column and the head are tested separately, so whichever is missing is added without
  // failing on the other.
  if (!db::catalog::has_column(conn, kSalaryTable, column))
    conn.exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 numeric NULL").arg(column));
  if (heads_of(conn, column).rows() > 0)
    return;
  const QDate today = ctx.clock->today();
  // MAX without GROUP BY gives one row even when no deduction exists, so the insert always
  // happens: the first deduction gets code 1, and after a highest code of 7 the next is 8. The wef
  // date is the first of the month, so on the 17th the head already covers the days before.
  conn.exec(QStringLiteral(
              "INSERT INTO pay_salary_structure (company, wef, wet, tp, code, description, col_name, variable, fix, "
              "pcnt, query, calcval, calcmethod, maxvalue, ded_lop, dhol, arrear_payable, nature) "
              "SELECT $1, $2, '20781231', 'D', COALESCE(MAX(code), 0) + 1, $3, $3, 0, 0, 0, '', '', '', 0, 0, 0, 0, "
              "'Loan' FROM pay_salary_structure WHERE tp = 'D'"),
            {Value(ctx.mCOMPANY_NUMBER), Value(QDate(today.year(), today.month(), 1)), Value(column)});
  schema::drop_views(conn);
  schema::create_views(conn, ctx.mCOMPANY_NUMBER);
}

QString drop_loan_column(AppContext& ctx, const LookupEntry& loan_type)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QString column = loan_salary_column(loan_type.line1, loan_type.line2, loan_type.abvr);
  // The name is checked again here because it is about to be put into a DROP statement.
  if (column.isEmpty() || column == kSharedLoanColumn
      || !schema::data_name_problem(column, QStringLiteral("Column")).isEmpty()
      || !db::catalog::has_column(conn, kSalaryTable, column))
    return {};
  // The type's own row is skipped by rowpos, so the result is the same whether or not it has
  // already been deleted.
  for (const LookupEntry& other : list_entries(conn, kLoanType))
    if (other.rowpos != loan_type.rowpos && loan_salary_column(other.line1, other.line2, other.abvr) == column)
      return {};
  const db::Result heads = heads_of(conn, column);
  // One head of another nature is enough to keep the column; having no head at all does not
  // prevent the drop.
  for (int row = 0; row < heads.rows(); ++row)
    if (heads.text(row, 0).compare(QStringLiteral("Loan"), Qt::CaseInsensitive) != 0)
      return {};
  // Loans name their column in loan_field, so a loan can still need it when no loan type does.
  if (conn.exec(QStringLiteral("SELECT 1 FROM employee_loan WHERE UPPER(TRIM(loan_field)) = $1 LIMIT 1"), {Value(column)})
        .rows()
      > 0)
    return {};
  const QString drop = QStringLiteral("ALTER TABLE EMPLOYEE_SALARY DROP COLUMN ") + column;
  log_lookup_change(ctx, kLoanType, QStringLiteral("DEL CLK LOAN"), drop);
  // PostgreSQL refuses to drop a column that a view reads, so the views go first and come back
  // once the column and its heads are gone.
  schema::drop_views(conn);
  conn.exec(drop);
  // The condition is the same as in heads_of, so exactly the heads examined above are removed.
  conn.exec(QStringLiteral("DELETE FROM pay_salary_structure WHERE UPPER(TRIM(col_name)) = $1 OR UPPER(TRIM(description)) = $1"),
            {Value(column)});
  schema::create_views(conn, ctx.mCOMPANY_NUMBER);
  return column;
}

QString quality_check_problem(db::Connection& conn, const QString& description, int rowpos)
{
  // Column names are compared, not descriptions, since two different descriptions can lead to the
  // same column.
  QStringList others;
  for (const LookupEntry& check : list_entries(conn, QStringLiteral("6")))
    if (check.rowpos != rowpos)
      others << schema::qc_column_name(check.description);
  return schema::qc_column_problem(schema::qc_column_name(description), others);
}

void add_quality_check_columns(db::Connection& conn, const QString& description)
{
  QString name = schema::qc_column_name(description);
  // The columns come in pairs: for the name SEAL, a text column SEAL and a time column SEAL_DATE.
  // A database without this table skips the step, and the status tables are handled by the call
  // after it.
  if (db::catalog::table_exists(conn, QStringLiteral("ppmstyle_qc")) && !db::catalog::has_column(conn, QStringLiteral("ppmstyle_qc"), name))
    conn.exec(QStringLiteral("ALTER TABLE ppmstyle_qc ADD %1 varchar(50) NULL, ADD %1_DATE timestamp(0) NULL").arg(name));
  schema::CREATE_QC_STATUS_TABLES(conn, name);
}

void rename_quality_check_columns(db::Connection& conn, const QString& old_description, const QString& description)
{
  const QString from = schema::qc_column_name(old_description);
  const QString to = schema::qc_column_name(description);
  // Letter case makes no difference to an unquoted column name, so a change of case alone would
  // rename the column to itself and fail. Only the old name is checked here; the new one relies on
  // quality_check_problem having passed it.
  if (from.compare(to, Qt::CaseInsensitive) == 0 || !schema::data_name_problem(from, QStringLiteral("Column")).isEmpty())
    return;
  // Each table and each half of the pair is tested by itself, so a missing date column does not
  // stop the other renames.
  for (const QString& table : kQualityTables)
    for (const QString& suffix : {QString(), kDateSuffix})
      if (db::catalog::has_column(conn, table, from + suffix))
        conn.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, from + suffix, to + suffix));
}

// The values recorded for the check are lost with its columns; PARAMETER_IN_USE looks for such
// values in the same two tables.
void drop_quality_check_columns(db::Connection& conn, const QString& description)
{
  const QString name = schema::qc_column_name(description);
  if (!schema::data_name_problem(name, QStringLiteral("Column")).isEmpty())
    return;
  for (const QString& table : kQualityTables)
    for (const QString& column : {name, name + kDateSuffix})
      if (db::catalog::has_column(conn, table, column))
        conn.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
}

QString warehouse_problem(const AppContext& ctx, const QString& abvr)
{
  // The full table name is tested, not the bare abbreviation, because the financial year is part
  // of the name and an index name is built on it.
  const QString table = schema::stock_table_name(abvr, ctx.YEAR_FROM, ctx.YEAR_TO);
  if (QString problem = schema::data_name_problem(table, QStringLiteral("Stock table"), {QStringLiteral("_BATCH_BAL_NDX")});
      !problem.isEmpty())
    return QStringLiteral("The abbreviation %1 cannot name the warehouse's stock tables: %2").arg(abvr, problem);
  return {};
}

QStringList create_warehouse_tables(AppContext& ctx, const QString& abvr)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // The new warehouse is already saved and has to be excluded, or it could be chosen as its own
  // model. The lowest code wins, and rowpos settles equal codes.
  const db::Result base = conn.exec(
    QStringLiteral("SELECT TRIM(abvr) FROM parameter WHERE type = 'F' AND UPPER(TRIM(abvr)) <> UPPER(TRIM($1)) "
                   "AND COALESCE(TRIM(abvr), '') <> '' ORDER BY code, rowpos LIMIT 1"),
    {Value(abvr)});
  if (base.rows() == 0)
    return first_warehouse_tables(ctx, abvr);
  QStringList notes;
  const QString base_table = schema::stock_table_name(base.text(0, 0), ctx.YEAR_FROM, ctx.YEAR_TO);
  // Without a usable model no table can be copied, so this ends before anything is made and the
  // problem is the only note.
  if (QString problem = schema::data_name_problem(base_table, QStringLiteral("Stock table")); !problem.isEmpty())
    return {problem};
  schema::StockTableFilter filter;
  // No dates are set, so the tables of all the financial years are asked for.
  filter.stores = {abvr};
  QList<schema::StoreFailure> refused;
  const QList<schema::StockTable> tables = schema::stock_tables(conn, ctx.mCOMPANY_NUMBER, filter, &refused);
  for (const schema::StoreFailure& f : refused)
    notes << QStringLiteral("Stock table %1 was not made: %2").arg(f.table, f.message);
  // Each year's table in a savepoint of its own, so that one that cannot be made does not stop the others.
  schema::run_bounded(conn, [&] {
    for (const schema::StockTable& t : tables) {
      try {
        db::Transaction one(conn);
        // A problem returned here does not undo the table: it is committed without the check, and
        // the user is told. Only an exception leaves it unmade.
        if (const QString problem = schema::create_stock_table_like(conn, t, base_table); !problem.isEmpty())
          notes << QStringLiteral("Stock table %1 was made without a check: %2").arg(t.name, problem);
        one.commit();
      } catch (const db::Error& e) {
        // The remaining tables would fail as well on a lost connection, so that error goes up to
        // the caller instead of becoming a note.
        if (e.connection_lost())
          throw;
        notes << QStringLiteral("Stock table %1 was not made: %2").arg(t.name, e.message());
      }
    }
  });
  schema::CREATE_VIEWS_SP(ctx, true);
  return notes;
}

void fill_city_distance(db::Connection& conn, const QString& city, double distance)
{
  if (!db::catalog::has_column(conn, QStringLiteral("acname"), QStringLiteral("distance")))
    return;
  // Only a null or 0 distance is filled: with a city distance of 120, an account at 0 becomes 120
  // and one at 95 keeps its value.
  conn.exec(QStringLiteral("UPDATE acname SET distance = $1 WHERE UPPER(TRIM(city)) = UPPER(TRIM($2)) "
                           "AND COALESCE(distance, 0) = 0"),
            {Value(distance), Value(city)});
}
