#include "accounting/account_merge.h"

#include "accounting/account_locks.h"
#include "accounting/ageing_repost.h"
#include "common/app_context.h"
#include "common/system_log.h"
#include "common/user_rights.h"
#include "db/catalog.h"
#include "schema/code_columns.h"
#include "schema/table_codes.h"
#include "schema/yearwise_store.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <span>

namespace accounting {
namespace {

// A column of a table that keeps no company and holds the code for the code's own sake: the rows
// that describe the account or item itself (its balance-sheet groups, its units), or the accounts
// billed in its place. They follow the code only when it goes: while another company still uses
// it, they are that company's too. `one_per` names what a code has one row of ("": one row per
// code; "unit": one per code and unit); null where a code may have many.
struct OwnRows {
  const char* table;
  const char* column;
  const char* one_per;
};

constexpr OwnRows kAccountOwnRows[] = {{"acname", "billto", nullptr}, {"acname_bs_group", "mcode", ""}};
constexpr OwnRows kItemOwnRows[] = {{"stname_uom", "icode", "unit"}};

struct MergeKind {
  std::span<const schema::CodeColumn> columns;
  std::span<const char* const> stock_columns;
  const char* master;      // the table of the merged row
  const char* master_key;  // its code column
  const char* name_column; // its name column
  QString same_refused;
  const char* audit_label; // the work log's name for the merge's statements
  CodeLockFunction lock;   // the lock of a code, which writers of rows naming it may share
  const char* what;        // "account" or "item"
  const char* shared_list; // the lookup list whose regeneration reads every code, shared; or none
  std::span<const OwnRows> own_rows;
};

const MergeKind kAccounts{schema::account_code_columns(),
                          schema::stock_account_code_columns(),
                          "acname",
                          "mcode",
                          "acname",
                          QStringLiteral("Same Account cannot be selected"),
                          "Merge A/c",
                          db::account_lock,
                          "account",
                          nullptr,
                          kAccountOwnRows};
const MergeKind kItems{schema::item_code_columns(),
                       schema::stock_item_code_columns(),
                       "stname",
                       "icode",
                       "item",
                       QStringLiteral("Same Item cannot be selected"),
                       "Merge Item",
                       db::item_lock,
                       "item",
                       schema::kUnitsList,
                       kItemOwnRows};

// Each statement of a merge that changed rows is kept in the work log as the query runner keeps
// action queries, with the codes written out; it is written in the merge's transaction, so a merge
// undone leaves none. A statement that changed nothing is left out: the log's row holds a few
// thousand characters, which a statement for every code column of the layout would fill before
// the deletion of the merged code were written.
void audit_merge(AppContext& ctx, const MergeKind& kind, const QString& statement)
{
  log_action(ctx, {QStringLiteral("EXECUTESQLQUERY"), QString(), QString::fromLatin1(kind.audit_label), 0,
                   ctx.clock->today(), statement});
}

// Extra columns a statement keeps in step with the code: the kept row's name where a table
// copies it.
QString name_copy(const QString& table, const QString& column)
{
  if (table == QLatin1String("pending_transactions"))
    return QStringLiteral("acname");
  if (table == QLatin1String("dealer_claims") && column == QLatin1String("claimac"))
    return QStringLiteral("claimacnm");
  return {};
}

// The rows of the signed-in company where the table keeps a company; a book's company is its CODE.
QString company_limit(const QString& table, const QString& column, bool keeps_company)
{
  if (table == QLatin1String("parameter") && column == QLatin1String("abvr"))
    return QStringLiteral(" AND type = 'BOOK' AND code = $%1");
  return keeps_company ? QStringLiteral(" AND company = $%1") : QString();
}

// Sets the column to the kept code where it holds the merged one; returns the rows changed.
long long replace_code(db::Connection& conn, const QString& table, const QString& column, bool keeps_company,
                       const QString& from, const QString& kept, const QString& kept_name, int company)
{
  QList<Value> values{Value(from), Value(kept)};
  QString set = QStringLiteral("%1 = $2").arg(column);
  if (const QString name = name_copy(table, column); !name.isEmpty()) {
    values << Value(kept_name);
    set += QStringLiteral(", %1 = $%2").arg(name).arg(values.size());
  }
  QString limit = company_limit(table, column, keeps_company);
  if (!limit.isEmpty()) {
    values << Value(company);
    limit = limit.arg(values.size());
  }
  return conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = $1").arg(table, set, column) + limit, values)
    .affected_rows();
}

// The tables and columns of the list, with the stock tables and the copies of the tables copied
// per year, and the first of them the database lacks ("table.column"; empty when
// none). A database made or brought up by the program has every one but those of tables made on
// demand, which it may lack whole: one it lacks otherwise means another layout, where a merge that
// passed over the column would leave the merged code behind.
struct ListedColumns {
  QList<std::pair<QString, QString>> columns;
  QString missing;
  QSet<QString> keeping_company; // the tables that keep a company
};

// The tables a listed column stands for in the database.
QStringList tables_of(db::Connection& conn, const schema::CodeColumn& c)
{
  const QString table = QString::fromLatin1(c.table);
  using Made = schema::TableCodes::Made;
  if (c.made == Made::OnDemand && !db::catalog::table_exists(conn, table))
    return {};
  QStringList tables{table};
  if (c.made == Made::AlsoPerYear)
    tables << db::catalog::relations_like(conn, {QStringLiteral("r")},
                                          QString(table).replace(u'_', QLatin1String("\\_"))
                                            + QStringLiteral("____\\_____"));
  return tables;
}

ListedColumns listed_columns(db::Connection& conn, int company, const MergeKind& kind)
{
  ListedColumns listed;
  QHash<QString, QStringList> layouts; // each table's columns, read once
  const auto add = [&](const QString& table, const char* column) {
    if (!layouts.contains(table)) {
      layouts.insert(table, db::catalog::column_names(conn, table));
      if (layouts[table].contains(QLatin1String("company")))
        listed.keeping_company << table;
    }
    if (listed.missing.isEmpty() && !layouts[table].contains(QString::fromLatin1(column)))
      listed.missing = QStringLiteral("%1.%2").arg(table, QString::fromLatin1(column));
    listed.columns << std::pair{table, QString::fromLatin1(column)};
  };
  for (const schema::CodeColumn& c : kind.columns)
    for (const QString& table : tables_of(conn, c))
      add(table, c.column);
  // Every stock table of the database: one of another company's year may hold lines of this one.
  schema::StockTableFilter every_table;
  every_table.existing_only = true;
  every_table.every_company = true;
  for (const schema::StockTable& t : schema::stock_tables(conn, company, every_table))
    for (const char* column : kind.stock_columns)
      add(t.name.toLower(), column);
  return listed;
}

const OwnRows* own_rows_of(const MergeKind& kind, const QString& table, const QString& column)
{
  for (const OwnRows& own : kind.own_rows)
    if (table == QLatin1String(own.table) && column == QLatin1String(own.column))
      return &own;
  return nullptr;
}

// Where the kept code's row (`same`: k, beside the merged code's row t) leaves a year of its
// columns kept per year blank, it takes the merged code's columns of that year, so that the year
// keeps the merged code's balance-sheet group; empty when the table keeps no columns per year.
QString blank_years_fill(db::Connection& conn, const OwnRows& own, const QString& same)
{
  const schema::TableCodes* description = schema::description_of(QString::fromLatin1(own.table));
  if (!description)
    return {};
  QStringList sets;
  QStringList taken; // the years the kept row takes
  for (const QStringList& year : schema::year_family_columns(conn, *description)) {
    QStringList blank;
    QStringList given;
    for (const QString& column : year) {
      blank << QStringLiteral("COALESCE(trim(k.%1), '') = ''").arg(column);
      given << QStringLiteral("COALESCE(trim(t.%1), '') <> ''").arg(column);
    }
    const QString takes =
      QStringLiteral("(%1 AND (%2))").arg(blank.join(QStringLiteral(" AND ")), given.join(QStringLiteral(" OR ")));
    for (const QString& column : year)
      sets << QStringLiteral("%1 = CASE WHEN %2 THEN t.%1 ELSE k.%1 END").arg(column, takes);
    taken << takes;
  }
  if (sets.isEmpty())
    return {};
  return QStringLiteral("UPDATE %1 k SET %2 FROM %1 t WHERE t.%3 = $1 AND %4 AND (%5)")
    .arg(QString::fromLatin1(own.table), sets.join(QStringLiteral(", ")), QString::fromLatin1(own.column), same,
         taken.join(QStringLiteral(" OR ")));
}

// Moves the merged code's own rows to the kept code; where the kept code has a row of its own
// already (of the same unit), the merged code's row goes instead, so that each keeps one, after
// giving the kept row the years it leaves blank.
long long move_own_rows(AppContext& ctx, const MergeKind& kind, const OwnRows& own, const QString& from,
                        const QString& kept)
{
  const QString table = QString::fromLatin1(own.table);
  const QString column = QString::fromLatin1(own.column);
  QStringList statements;
  if (own.one_per) {
    QString same = QStringLiteral("k.%1 = $2").arg(column);
    if (*own.one_per)
      same += QStringLiteral(" AND upper(trim(k.%1)) = upper(trim(t.%1))").arg(QString::fromLatin1(own.one_per));
    if (const QString fill = blank_years_fill(ctx.CS_BRIMVALETTA, own, same); !fill.isEmpty())
      statements << fill;
    statements << QStringLiteral("DELETE FROM %1 t WHERE t.%2 = $1 AND EXISTS (SELECT 1 FROM %1 k WHERE %3)")
                    .arg(table, column, same);
  }
  statements << QStringLiteral("UPDATE %1 SET %2 = $2 WHERE %2 = $1").arg(table, column);
  long long changed = 0;
  for (const QString& statement : std::as_const(statements)) {
    const long long rows = ctx.CS_BRIMVALETTA.exec(statement, {Value(from), Value(kept)}).affected_rows();
    changed += rows;
    if (rows > 0)
      audit_merge(ctx, kind,
                  QString(statement)
                    .replace(QLatin1String("$1"), db::quote_literal(from))
                    .replace(QLatin1String("$2"), db::quote_literal(kept)));
  }
  return changed;
}

// The name of each of the two rows, read under their locks; a row missing from the result is gone.
QHash<QString, QString> names_of(db::Connection& conn, const MergeKind& kind, const QString& from, const QString& kept)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 = $1 OR %2 = $2")
                                   .arg(QString::fromLatin1(kind.name_column), QString::fromLatin1(kind.master_key),
                                        QString::fromLatin1(kind.master)),
                                 {Value(from), Value(kept)});
  QHash<QString, QString> names;
  for (int row = 0; row < r.rows(); ++row)
    names.insert(r.text(row, 1), r.text(row, 0));
  return names;
}

// True when a row of the columns still holds the code.
bool still_used(db::Connection& conn, const QList<std::pair<QString, QString>>& columns, const QString& code)
{
  QStringList uses;
  for (const auto& [table, column] : columns)
    uses << QStringLiteral("SELECT 1 FROM %1 WHERE %2 = $1").arg(table, column);
  return !uses.isEmpty()
         && conn.exec(QStringLiteral("SELECT EXISTS (") + uses.join(QStringLiteral(" UNION ALL ")) + u')', {Value(code)})
              .value(0, 0)
              .toBool();
}

MergeReport merge_codes(AppContext& ctx, const MergeKind& kind, const QString& from, const QString& kept)
{
  MergeReport report;
  if (!has_right(ctx, kMergeRight)) {
    report.outcome = Outcome::refused(QStringLiteral("You have no right to \"%1\".").arg(kMergeRight));
    return report;
  }
  if (from.trimmed().isEmpty() || kept.trimmed().isEmpty()) {
    report.outcome = Outcome::refused(QStringLiteral("Invalid Selection"));
    return report;
  }
  if (from.trimmed().compare(kept.trimmed(), Qt::CaseInsensitive) == 0) {
    report.outcome = Outcome::refused(kind.same_refused);
    return report;
  }
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  // Both codes alone in every company before anything is read: a merge of one of them elsewhere
  // and every writer of rows naming them (in flight or not yet begun) wait, or are waited for,
  // so that the row is deleted only once nothing committed or being written names it.
  const QList<int> companies = companies_reached(ctx, true);
  db::LockSet locks;
  add_code_locks(locks, kind.lock, companies, from);
  add_code_locks(locks, kind.lock, companies, kept);
  if (kind.shared_list)
    locks.add_shared(db::lookup_list_lock(QString::fromLatin1(kind.shared_list)));
  locks.take(conn);
  const QHash<QString, QString> names = names_of(conn, kind, from, kept);
  for (const QString& code : {from, kept})
    if (!names.contains(code)) {
      report.outcome = Outcome::refused(
        QStringLiteral("Invalid Selection: there is no %1 %2 (another workstation may have merged it away). "
                       "Nothing was merged.")
          .arg(QString::fromLatin1(kind.what), code));
      return report;
    }
  const auto [columns, missing, keeping_company] = listed_columns(conn, ctx.mCOMPANY_NUMBER, kind);
  if (!missing.isEmpty()) {
    report.outcome = Outcome::refused(
      QStringLiteral("The database has no column %1, which holds %2 codes: its layout is not the program's. "
                     "Nothing was merged.")
        .arg(missing, QString::fromLatin1(kind.what)));
    return report;
  }
  const auto count = [&report](const QString& table, const QString& column, long long changed) {
    report.rows_changed += changed;
    if (changed > 0)
      report.changed << QStringLiteral("%1.%2 %3").arg(table, column).arg(changed);
  };
  QList<std::pair<QString, QString>> books;
  QList<const OwnRows*> own;
  for (const auto& [table, column] : columns) {
    if (const OwnRows* o = own_rows_of(kind, table, column)) {
      own << o;
      continue;
    }
    books << std::pair{table, column};
    const long long changed = replace_code(conn, table, column, keeping_company.contains(table), from, kept,
                                           names.value(kept), ctx.mCOMPANY_NUMBER);
    count(table, column, changed);
    if (changed > 0)
      audit_merge(ctx, kind,
                  QStringLiteral("UPDATE %1 SET %2=%3 WHERE %2=%4")
                    .arg(table, column, db::quote_literal(kept), db::quote_literal(from)));
  }
  if (!still_used(conn, books, from)) {
    for (const OwnRows* o : own)
      count(QString::fromLatin1(o->table), QString::fromLatin1(o->column), move_own_rows(ctx, kind, *o, from, kept));
    const QString master = QString::fromLatin1(kind.master);
    const QString key = QString::fromLatin1(kind.master_key);
    conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = $1").arg(master, key), {Value(from)});
    audit_merge(ctx, kind, QStringLiteral("DELETE FROM %1 WHERE %2=%3").arg(master, key, db::quote_literal(from)));
    report.merged_row_deleted = true;
  }
  tx.commit();
  return report;
}

} // namespace

MergeReport MERGE_ACCOUNTS(AppContext& ctx, const QString& from, const QString& kept)
{
  return merge_codes(ctx, kAccounts, from, kept);
}

MergeReport MERGE_ITEMS(AppContext& ctx, const QString& from, const QString& kept)
{
  return merge_codes(ctx, kItems, from, kept);
}

QList<MergeChoice> merge_choices(db::Connection& conn, MergeList list)
{
  QList<MergeChoice> choices;
  if (list == MergeList::Items) {
    const db::Result r = conn.exec(QStringLiteral("SELECT icode, item FROM stname WHERE icode IS NOT NULL ORDER BY item, icode"));
    for (int row = 0; row < r.rows(); ++row)
      choices << MergeChoice{r.text(row, 0), r.text(row, 1)};
    return choices;
  }
  for (const schema::Account& a : list == MergeList::Ageing ? ageing_accounts(conn) : schema::account_list(conn))
    choices << MergeChoice{a.mcode, a.acname};
  return choices;
}

QString merge_message(const MergeReport& r, const QString& what, const QString& from_shown, const QString& kept_shown)
{
  const QString merged = QStringLiteral("Merged the %1 %2 into %3: ").arg(what, from_shown, kept_shown);
  const QString rows = r.rows_changed == 0 ? QStringLiteral("no row named it")
                                           : QStringLiteral("%1 rows changed (%2)").arg(r.rows_changed).arg(r.changed.join(QStringLiteral(", ")));
  const QString row = r.merged_row_deleted ? QStringLiteral("; the %1 %2 was deleted.").arg(what, from_shown)
                                           : QStringLiteral("; the %1 %2 is kept: another company still uses it.").arg(what, from_shown);
  return merged + rows + row;
}

} // namespace accounting
