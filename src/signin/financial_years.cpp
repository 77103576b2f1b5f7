/*
 * Lists a company's financial years, checks a proposed one and opens it. create_financial_year
 * first has write_financial_year do the database work in one transaction, then has
 * take_financial_year move the sign-in to the new year. That order matters, because the writing
 * copies from the year still held in YEAR_FROM and YEAR_TO. The writing does not test for
 * overlaps, short years or other open windows: a caller that wants those checks makes them
 * beforehand.
 */
#include "signin/financial_years.h"

#include "common/app_context.h"
#include "common/system_log_writer.h"
#include "common/texts.h"
#include "db/catalog.h"
#include "schema/data_names.h"
#include "schema/schema_log.h"
#include "schema/stock_table.h"
#include "schema/yearwise_store.h"

namespace {

// year_item and year_of_item share the separator and the date form, so changing either one changes
// both directions together.
const QString kItemSeparator = QStringLiteral(" - ");
const QString kDateForm = QStringLiteral("dd/MM/yyyy");

// "SBS2024_2025" and "ABS2024_2025": a year's pair of balance-sheet group columns.
QStringList group_columns(const FinancialYear& year)
{
  return {QStringLiteral("SBS") + year.years(), QStringLiteral("ABS") + year.years()};
}

// Column names cannot be passed as statement values, so they are built into the text. The two
// columns are added in one statement, and the first one is looked up for the pair. The groups are
// copied whether the columns are new or were there already.
void add_group_columns(db::Connection& conn, const FinancialYear& year, const FinancialYear& current)
{
  const QStringList columns = group_columns(year);
  if (!db::catalog::has_column(conn, QStringLiteral("acname_bs_group"), columns[0]))
    conn.exec(QStringLiteral("ALTER TABLE acname_bs_group ADD %1 varchar(21) NULL, ADD %2 varchar(21) NULL")
                .arg(columns[0], columns[1]));
  // Every account keeps its groups in the new year.
  const QStringList from = group_columns(current);
  // When the current year has no such columns there is nothing to copy, and newly added columns
  // stay NULL.
  if (db::catalog::has_column(conn, QStringLiteral("acname_bs_group"), from[0])
      && db::catalog::has_column(conn, QStringLiteral("acname_bs_group"), from[1]))
    conn.exec(QStringLiteral("UPDATE acname_bs_group SET %1 = %2, %3 = %4").arg(columns[0], from[0], columns[1], from[1]));
}

// A table made LIKE another numbers its rows from 1 again: after copied rows the numbering goes on
// from the highest number copied, so that the first new row does not take a number already held.
void continue_numbering(db::Connection& conn, const QString& table)
{
  // PostgreSQL stores unquoted names in lower case, hence lower() around the table name.
  const db::Result identities = conn.exec(
    QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                   "AND table_name = lower($1) AND is_identity = 'YES'"),
    {Value(table)});
  for (int row = 0; row < identities.rows(); ++row) {
    const QString column = identities.text(row, 0);
    // With false as its last argument, setval makes the next number the given one itself: after a
    // highest number of 57 the next row gets 58, and an empty table starts at 1.
    conn.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, $2), COALESCE(max(%1), 0) + 1, false) FROM %2")
                .arg(column, table),
              {Value(table.toLower()), Value(column)});
  }
}

void copy_stock_tables(AppContext& ctx, const FinancialYear& year)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // Trimming before DISTINCT makes "MAIN" and "MAIN " one store, so its table is handled once.
  const db::Result stores = conn.exec(
    QStringLiteral("SELECT DISTINCT trim(abvr) FROM parameter WHERE type = 'F' AND COALESCE(trim(abvr), '') <> '' ORDER BY 1"));
  for (int row = 0; row < stores.rows(); ++row) {
    const QString store = stores.text(row, 0);
    const QString table = schema::stock_table_name(store, year.from, year.to);
    const QString current = schema::stock_table_name(store, ctx.YEAR_FROM, ctx.YEAR_TO);
    // Both names go into SQL text below, so they are checked first. A name that fails ends the
    // whole opening of the year, not just this store.
    for (const QString& name : {table, current})
      if (const QString problem = schema::data_name_problem(name, QStringLiteral("Stock table")); !problem.isEmpty())
        throw db::Error(QStringLiteral("42602"), problem);
    const schema::StockTable stock{table, store, year.from, year.to};
    // Another company's year of the same name made the table: it is given this year's days too.
    if (db::catalog::table_exists(conn, table)) {
      // In PostgreSQL a failed statement spoils the whole transaction. The savepoint confines the
      // failure to this check, which is logged while the opening goes on.
      if (QString problem; !db::exec_in_savepoint(conn, schema::add_stock_year_check_statement(stock), &problem))
        qCWarning(lcSchema).noquote() << problem;
      // No rows are copied into a table that already exists.
      continue;
    }
    // Stops the opening instead of leaving the store without a table for the new year.
    if (!db::catalog::table_exists(conn, current))
      throw db::Error(QStringLiteral("42P01"),
                      QStringLiteral("The stock table %1 of the store %2 is missing, so the new year's table %3 cannot "
                                     "be made from it.").arg(current, store, table));
    // Copied lines that break a check (dated outside the new year, or of an INOUT other than I and
    // O) leave it without that check: the schema upgrade reports the table on every run until
    // they are mended.
    const QString problem = schema::create_stock_table_like(conn, stock, current, [&] {
      // The columns are named on both sides, so values are matched by name and not by position.
      const QString columns = db::catalog::column_names(conn, current).join(QStringLiteral(", "));
      conn.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE COALESCE(company, 0) = 0")
                  .arg(table, columns, current));
      // Has to follow the insert, since it reads the highest number among the copied rows.
      continue_numbering(conn, table);
    });
    if (!problem.isEmpty())
      qCWarning(lcSchema).noquote() << problem;
  }
}

} // namespace

// Rows lacking either day are left out, so the comparisons in overlaps_existing_year have both
// ends to work with.
QList<FinancialYear> financial_years(AppContext& ctx)
{
  return schema::financial_year_map().select(
    ctx.CS_BRIMVALETTA, QStringLiteral("company = $1 AND year_from IS NOT NULL AND year_to IS NOT NULL ORDER BY year_from DESC"),
    {Value(ctx.mCOMPANY_NUMBER)});
}

QString year_item(const FinancialYear& year)
{
  return year.from.toString(kDateForm) + kItemSeparator + year.to.toString(kDateForm);
}

// Text of the right shape with an impossible day, such as "31/02/2025 - 31/03/2025", gives an
// invalid date on that side only, so a caller has to test both.
FinancialYear year_of_item(const QString& item)
{
  const QStringList days = item.split(kItemSeparator);
  if (days.size() != 2)
    return {};
  return {QDate::fromString(days[0].trimmed(), kDateForm), QDate::fromString(days[1].trimmed(), kDateForm)};
}

// Both ends count as part of a year. A year ending 31/03/2025 does not overlap one starting
// 01/04/2025, but does overlap one starting 31/03/2025.
bool years_overlap(const FinancialYear& a, const FinancialYear& b) { return a.from <= b.to && b.from <= a.to; }

// Adding a day counts the last day in: 01/04/2024 to 31/03/2025 gives 365 and is not short, while
// an end on 30/03/2025 gives 364 and is.
bool is_short_year(const FinancialYear& year) { return year.from.daysTo(year.to.addDays(1)) < 365; }

bool overlaps_existing_year(AppContext& ctx, const FinancialYear& year)
{
  for (const FinancialYear& existing : financial_years(ctx))
    if (years_overlap(existing, year))
      return true;
  return false;
}

// A year that has not begun yet also gives its last day, not its first.
QDate work_date_for_year(const FinancialYear& year, const QDate& today)
{
  return today >= year.from && today <= year.to ? today : year.to;
}

// Today is returned without being held against the year, so the result can lie outside it.
QDate checked_work_date(const QDate& typed, const FinancialYear& year, const QDate& today)
{
  return typed.isValid() && typed >= year.from && typed <= year.to ? typed : today;
}

bool YEAR_CHANGE_BLOCKED(AppContext& ctx)
{
  // The sign-in row is this program's own: it is read once the rows queued for it are written (the
  // windows opened and closed so far).
  flush_system_log(ctx);
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT smodule FROM system_log WHERE suser = $1 AND dsn = $2 AND li = $3 ORDER BY rowpos"),
    {Value(ctx.DCMB_USERNAME), Value(ctx.COMPANY_DSN), Value(ctx.mLITM)});
  // Only the row with the lowest rowpos counts, and its text must match exactly. Finding no row at
  // all blocks the change as well.
  if (r.rows() > 0 && r.text(0, 0) == QLatin1String("MAIN MENU.CFY."))
    return false;
  ctx.ui->message_box(GET_TEXT(ctx, 1888, QStringLiteral("Financial Year changes cannot be done if work is being done "
                                                         "on any module.")),
                      msgbox::Information, ctx.APP_NAME);
  return true;
}

// Changes the context only; nothing is written to the database.
void change_financial_year(AppContext& ctx, const FinancialYear& year)
{
  ctx.YEAR_FROM = year.from;
  ctx.YEAR_TO = year.to;
  ctx.LBL_FY_VAL = QStringLiteral("%1 - %2").arg(year.from.year()).arg(year.to.year());
}

// An exception from the writing skips the second step, so the sign-in stays in its old year.
void create_financial_year(AppContext& ctx, const FinancialYear& year, const QDate& work_date)
{
  write_financial_year(ctx, year, work_date);
  take_financial_year(ctx, year, work_date);
}

void write_financial_year(AppContext& ctx, const FinancialYear& year, const QDate& work_date)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const FinancialYear current{ctx.YEAR_FROM, ctx.YEAR_TO};
  // PostgreSQL takes back added columns and new tables along with rows, so an exception before the
  // commit undoes every step below. copy_stock_tables works on this same connection and is
  // therefore covered too.
  db::Transaction tx(conn);
  add_group_columns(conn, year, current);
  copy_stock_tables(ctx, year);
  conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES ($1, $2, $3)"),
            {Value(ctx.mCOMPANY_NUMBER), Value(year.from), Value(year.to)});
  conn.exec(QStringLiteral("UPDATE brimvaletta SET year_from = $2, year_to = $3, work_date = $4 WHERE company = $1"),
            {Value(ctx.mCOMPANY_NUMBER), Value(year.from), Value(year.to), Value(work_date)});
  tx.commit();
}

void take_financial_year(AppContext& ctx, const FinancialYear& year, const QDate& work_date)
{
  // The open record set was read before the company row changed, so it is queried again to show
  // the new year and work date.
  if (ctx.RS_BRIMVALETTA.is_open())
    ctx.RS_BRIMVALETTA.Requery();
  change_financial_year(ctx, year);
  ctx.DTP_WRKDT = work_date;
}
