// Merging an account or an item into another across every table that refers to it.
#include "accounting/account_merge.h"

#include "accounting_database.h"
#include "common/user_rights.h"
#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "ledger/posting_writer.h"
#include "schema/code_columns.h"
#include "schema/financial_year.h"
#include "schema/stock_table.h"
#include "schema/table_codes.h"
#include "schema/yearwise_store.h"
#include "support/ledger_checks.h"

#include <QSet>

#include <algorithm>

namespace accounting {
namespace {

struct Column {
  QString table;
  QString column;
};

// Every column of the test database, a company database made by the layout code, that its
// table's description says holds codes of the kind (`list`: accounts or items), the row of the
// code itself aside: the columns a merge must follow.
QList<Column> declared_columns(db::Connection& conn, const char* schema::TableCodes::*list)
{
  QSet<QString> stock_tables;
  for (const schema::StockTable& t : schema::stock_tables(conn, 1, {{}, {}, {}, true}))
    stock_tables << t.name.toLower();
  const db::Result r = conn.exec(
    QStringLiteral("SELECT c.relname, a.attname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                   "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
                   "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY 1, a.attnum"));
  QList<Column> columns;
  for (int row = 0; row < r.rows(); ++row) {
    const QString table = r.text(row, 0);
    const schema::TableCodes* description = schema::description_of(
      stock_tables.contains(table) ? QString::fromLatin1(schema::kStockTables) : table);
    const bool own_code = (table == QLatin1String("acname") && r.text(row, 1) == QLatin1String("mcode"))
                          || (table == QLatin1String("stname") && r.text(row, 1) == QLatin1String("icode"));
    if (description && !own_code && schema::listed_names(description->*list).contains(r.text(row, 1)))
      columns << Column{table, r.text(row, 1)};
  }
  return columns;
}

// A value that a required column of the server type takes.
QString value_of_type(const QString& type)
{
  if (type.startsWith(QLatin1String("char")) || type == QLatin1String("text"))
    return QStringLiteral("''");
  if (type == QLatin1String("date") || type.startsWith(QLatin1String("timestamp")))
    return QStringLiteral("'2024-05-01'");
  return QStringLiteral("0");
}

class AccountMerge : public AccountingDatabase {
protected:
  // A row holding the code in the column, of the company where the table keeps one.
  void put(const Column& c, const QString& code, int company)
  {
    if (c.table == QLatin1String("parameter")) {
      db().exec(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('BOOK', $1, $2)"), {Value(company), Value(code)});
      return;
    }
    const bool per_company = db::catalog::has_column(db(), c.table, QStringLiteral("company"));
    if (!per_company && company != 1)
      return;
    QStringList columns{c.column};
    QStringList values{QStringLiteral("$1")};
    if (per_company) {
      columns << QStringLiteral("company");
      values << QStringLiteral("$2");
    }
    // The columns the table requires are given a value of their type.
    const db::Result required = db().exec(
      QStringLiteral("SELECT attname, format_type(atttypid, NULL) FROM pg_attribute WHERE attrelid = to_regclass($1) "
                     "AND attnum > 0 AND attnotnull AND NOT atthasdef AND attidentity = '' AND NOT attisdropped"),
      {Value(c.table)});
    for (int row = 0; row < required.rows(); ++row)
      if (!columns.contains(required.text(row, 0))) {
        columns << required.text(row, 0);
        values << QStringLiteral("CAST(%1 AS %2)").arg(value_of_type(required.text(row, 1)), required.text(row, 1));
      }
    // A stock line is in or out: its table's check requires it.
    if (c.column != QLatin1String("inout") && db::catalog::has_column(db(), c.table, QStringLiteral("inout"))) {
      columns << QStringLiteral("inout");
      values << QStringLiteral("'I'");
    }
    db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(c.table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
              per_company ? QList<Value>{Value(code), Value(company)} : QList<Value>{Value(code)});
  }
  int holding(const Column& c, const QString& code)
  {
    return db().exec(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = $1").arg(c.table, c.column), {Value(code)})
      .value(0, 0)
      .toInt();
  }
  // A row of a table that keeps no company and is the account's own: it follows the account only
  // when the account goes.
  static bool is_own_row(const Column& c)
  {
    return c.table == QLatin1String("acname") || c.table == QLatin1String("acname_bs_group");
  }
  // The merges' statements in the work log.
  static QString merge_audit()
  {
    return scalar(QStringLiteral("SELECT string_agg(action_log, ',') FROM work_log "
                                 "WHERE doc_form = 'EXECUTESQLQUERY' AND doc_series = '-Merge A/c'"));
  }
  void remove_rows(const QList<Column>& columns)
  {
    for (const Column& c : columns)
      db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN ('TMA', 'TMB')").arg(c.table, c.column));
  }
};

TEST_F(AccountMerge, ChangesEveryColumnOfTheCompanyAndDeletesTheAccountOnceUnused)
{
  exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Merged A'), ('TMB', 'Kept B')"));
  // A stock table of company 1's year, which company 2 (without years of its own) writes lines to too.
  exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main', 'TMAIN')"));
  ASSERT_TRUE(schema::create_stock_tables(db(), 1, {{QStringLiteral("TMAIN")}, {}, {}, false}).isEmpty());
  const QList<Column> columns = declared_columns(db(), &schema::TableCodes::accounts);
  ASSERT_TRUE(std::any_of(columns.cbegin(), columns.cend(), [](const Column& c) {
    return c.table == QLatin1String("bottle_control") && c.column == QLatin1String("cash_ac");
  }));
  for (const Column& c : columns) {
    put(c, QStringLiteral("TMA"), 1);
    put(c, QStringLiteral("TMA"), 2);
  }
  exec(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('X', 1, 'TMA')"));

  const MergeReport first = MERGE_ACCOUNTS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB"));
  ASSERT_TRUE(first.outcome.ok) << first.outcome.message.toStdString();
  for (const Column& c : columns) {
    const bool per_company = c.table == QLatin1String("parameter") || db::catalog::has_column(db(), c.table, QStringLiteral("company"));
    // The account's own rows (its group row, the accounts billed in its place) stay with it while
    // it stays.
    const bool own = is_own_row(c);
    EXPECT_EQ(holding(c, QStringLiteral("TMB")), own ? 0 : 1) << c.table.toStdString() << "." << c.column.toStdString();
    // The lookup row of another type keeps its code.
    const int other_lookup = c.table == QLatin1String("parameter") ? 1 : 0;
    EXPECT_EQ(holding(c, QStringLiteral("TMA")), (per_company || own ? 1 : 0) + other_lookup)
      << c.table.toStdString() << "." << c.column.toStdString();
  }
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM parameter WHERE type = 'X' AND abvr = 'TMA'")), QStringLiteral("1"));
  // The statements that changed rows are in the work log under the merge's name.
  EXPECT_TRUE(merge_audit().contains(QStringLiteral("UPDATE ledger SET mcode='TMB' WHERE mcode='TMA'")));
  EXPECT_EQ(scalar(QStringLiteral("SELECT acname FROM pending_transactions WHERE party = 'TMB'")), QStringLiteral("Kept B"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT claimacnm FROM dealer_claims WHERE claimac = 'TMB'")), QStringLiteral("Kept B"));
  // Another company still refers to the merged account: it stays.
  EXPECT_FALSE(first.merged_row_deleted);
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM acname WHERE mcode = 'TMA'")), QStringLiteral("1"));

  ctx().mCOMPANY_NUMBER = 2;
  exec(QStringLiteral("DELETE FROM parameter WHERE type = 'X'"));
  const MergeReport second = MERGE_ACCOUNTS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB"));
  EXPECT_TRUE(second.merged_row_deleted);
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM acname WHERE mcode IN ('TMA', 'TMB')")), QStringLiteral("1"));
  // No row names the deleted account.
  for (const Column& c : columns) {
    EXPECT_EQ(holding(c, QStringLiteral("TMA")), 0) << c.table.toStdString() << "." << c.column.toStdString();
    if (is_own_row(c)) {
      EXPECT_EQ(holding(c, QStringLiteral("TMB")), 1) << c.table.toStdString() << "." << c.column.toStdString();
    }
  }
  remove_rows(columns);
  exec(QStringLiteral("DELETE FROM work_log; DROP TABLE sctmain2024_2025; DELETE FROM parameter WHERE abvr = 'TMAIN'"));
}

// ACNAME_BS_GROUP and ACNAME keep no company. Company 1 merges A into B while company 2 still books
// on A: A keeps its group row and the party billed to it, B keeps its one group row (a second one
// would count its lines twice in the group view). Once company 2 merges A too, A goes: the party
// is billed to B, and A's group row becomes B's where B has none; where B has one, each year that
// B leaves blank (both columns of its pair) takes A's groups of that year, and A's row goes.
TEST_F(AccountMerge, TheGroupRowAndTheBillToAccountFollowTheMergedAccountOnlyWhenItGoes)
{
  const struct {
    const char* label;
    const char* kept_groups; // B's group row before the merges: its pairs of 2023-24 and 2024-25
    const char* groups_after_second;
  } cases[] = {
    {"B has none", nullptr, "TMB GA3/HA3 GA4/HA4"},
    {"B has both years", "'GB3', 'HB3', 'GB4', 'HB4'", "TMB GB3/HB3 GB4/HB4"},
    {"B leaves the earlier year blank", "'  ', NULL, 'GB4', 'HB4'", "TMB GA3/HA3 GB4/HB4"},
    {"B leaves the later year blank", "'GB3', 'HB3', NULL, ''", "TMB GB3/HB3 GA4/HA4"},
    {"B has one group of each year", "'', 'HB3', 'GB4', NULL", "TMB /HB3 GB4/"},
  };
  for (const QDate& from : {QDate(2023, 4, 1), QDate(2024, 4, 1)})
    schema::add_year_group_columns(db(), {from, from.addYears(1).addDays(-1)});
  const QString groups = QStringLiteral(
    "SELECT string_agg(mcode || ' ' || concat_ws(' ', concat(sbs2023_2024, '/', abs2023_2024), "
    "concat(sbs2024_2025, '/', abs2024_2025)), ',' ORDER BY mcode) FROM acname_bs_group");
  const QString billed = QStringLiteral("SELECT billto FROM acname WHERE mcode = 'TPARTY'");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    exec(QStringLiteral(
      "INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Merged A'), ('TMB', 'Kept B');"
      "INSERT INTO acname (mcode, acname, billto) VALUES ('TPARTY', 'Party', 'TMA');"
      "INSERT INTO acname_bs_group (mcode, sbs2023_2024, abs2023_2024, sbs2024_2025, abs2024_2025) "
      "VALUES ('TMA', 'GA3', 'HA3', 'GA4', 'HA4');"
      "INSERT INTO ledger (company, mcode, debit) VALUES (1, 'TMA', 150), (2, 'TMA', 70), (1, 'TMB', 150)"));
    if (c.kept_groups)
      exec(QStringLiteral("INSERT INTO acname_bs_group (mcode, sbs2023_2024, abs2023_2024, sbs2024_2025, abs2024_2025) "
                          "VALUES ('TMB', %1)")
             .arg(QString::fromLatin1(c.kept_groups)));
    const QString groups_before = scalar(groups);
    ctx().mCOMPANY_NUMBER = 1;
    const MergeReport first = MERGE_ACCOUNTS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB"));
    ASSERT_TRUE(first.outcome.ok) << first.outcome.message.toStdString();
    EXPECT_FALSE(first.merged_row_deleted);
    EXPECT_EQ(scalar(groups), groups_before);
    EXPECT_EQ(scalar(billed), QStringLiteral("TMA"));
    ctx().mCOMPANY_NUMBER = 2;
    const MergeReport second = MERGE_ACCOUNTS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB"));
    ASSERT_TRUE(second.outcome.ok) << second.outcome.message.toStdString();
    EXPECT_TRUE(second.merged_row_deleted);
    EXPECT_EQ(scalar(groups), QString::fromLatin1(c.groups_after_second));
    EXPECT_EQ(scalar(billed), QStringLiteral("TMB"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(company || ' ' || mcode || ' ' || debit, ',' ORDER BY company, debit) "
                                    "FROM ledger")),
              QStringLiteral("1 TMB 150,1 TMB 150,2 TMB 70"));
    EXPECT_TRUE(merge_audit().contains(QStringLiteral("DELETE FROM acname WHERE mcode='TMA'")));
    exec(QStringLiteral("DELETE FROM acname WHERE mcode IN ('TMA', 'TMB', 'TPARTY'); DELETE FROM acname_bs_group "
                        "WHERE mcode IN ('TMA', 'TMB'); DELETE FROM ledger; DELETE FROM work_log"));
  }
}

// A code is deleted only once no row of the database names it: a row of another company in any
// one column holding codes of the kind keeps the merged account or item. (That every column
// follows the merge of the other company is shown above.)
TEST_F(AccountMerge, ARowOfAnotherCompanyInAnyCodeColumnKeepsTheMergedCode)
{
  exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main', 'TMAIN')"));
  ASSERT_TRUE(schema::create_stock_tables(db(), 1, {{QStringLiteral("TMAIN")}, {}, {}, false}).isEmpty());
  const struct {
    const char* label;
    const char* schema::TableCodes::*list;
    const char* masters; // the merged and the kept row
    const char* master_left;
    MergeReport (*merge)(AppContext&, const QString&, const QString&);
  } kinds[] = {
    {"accounts", &schema::TableCodes::accounts,
     "INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Merged A'), ('TMB', 'Kept B')",
     "SELECT count(*) FROM acname WHERE mcode = 'TMA'", MERGE_ACCOUNTS},
    {"items", &schema::TableCodes::items, "INSERT INTO stname (icode, item) VALUES ('TMA', 'Item A'), ('TMB', 'Item B')",
     "SELECT count(*) FROM stname WHERE icode = 'TMA'", MERGE_ITEMS},
  };
  for (const auto& k : kinds)
    for (const Column& c : declared_columns(db(), k.list)) {
      if (c.table != QLatin1String("parameter") && !db::catalog::has_column(db(), c.table, QStringLiteral("company")))
        continue; // a table of every company: the merge of any company changes it
      SCOPED_TRACE(k.label + (": " + c.table + u'.' + c.column).toStdString());
      exec(QString::fromLatin1(k.masters));
      put(c, QStringLiteral("TMA"), 2);
      EXPECT_FALSE(k.merge(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB")).merged_row_deleted);
      EXPECT_EQ(scalar(QString::fromLatin1(k.master_left)), QStringLiteral("1"));
      EXPECT_EQ(holding(c, QStringLiteral("TMA")), 1);
      remove_rows({c});
      exec(QStringLiteral(
        "DELETE FROM acname WHERE mcode IN ('TMA', 'TMB'); DELETE FROM stname WHERE icode IN ('TMA', 'TMB'); "
        "DELETE FROM work_log"));
    }
  exec(QStringLiteral("DROP TABLE sctmain2024_2025; DELETE FROM parameter WHERE abvr = 'TMAIN'"));
}

// A transport load names its driver by his account: merged into another, the load names the
// account kept, and the merged one, named nowhere, goes.
TEST_F(AccountMerge, ALoadsDriverFollowsTheMergeOfHisAccount)
{
  exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Driver A'), ('TMB', 'Driver B');"
                      "INSERT INTO trip_load (company, ccode, driverid) VALUES (1, 'TMB', 'TMA')"));
  const MergeReport r = MERGE_ACCOUNTS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB"));
  ASSERT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
  EXPECT_EQ(scalar(QStringLiteral("SELECT driverid FROM trip_load")), QStringLiteral("TMB"));
  EXPECT_TRUE(r.merged_row_deleted);
  exec(QStringLiteral("DELETE FROM trip_load; DELETE FROM acname WHERE mcode = 'TMB'; DELETE FROM work_log"));
}

// An item merged into one that has units of its own: each unit stays once on the kept item, the
// merged item's other units join it.
TEST_F(AccountMerge, AnItemMergeKeepsOneUnitRowPerItemAndUnit)
{
  exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ('TMA', 'Item A'), ('TMB', 'Item B');"
                      "INSERT INTO stname_uom (icode, unit, iunit, factor) VALUES ('TMA', 'PCS', 'PCS', 1), "
                      "('TMA', 'BOX', 'PCS', 12), ('TMB', 'PCS', 'PCS', 1), ('TMC', 'PCS', 'PCS', 1)"));
  const MergeReport r = MERGE_ITEMS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB"));
  ASSERT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
  EXPECT_TRUE(r.merged_row_deleted);
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(icode || ' ' || unit || '=' || factor, ',' ORDER BY icode, unit) "
                                  "FROM stname_uom")),
            QStringLiteral("TMB BOX=12,TMB PCS=1,TMC PCS=1"));
  exec(QStringLiteral("DELETE FROM stname_uom WHERE icode IN ('TMB', 'TMC'); DELETE FROM stname WHERE icode IN ('TMA', 'TMB'); "
                      "DELETE FROM work_log"));
}

TEST_F(AccountMerge, RefusesTheSameAccountAnUnknownOneAndAUserWithoutTheRight)
{
  exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Merged A'), ('TMB', 'Kept B')"));
  exec(QStringLiteral("INSERT INTO ledger (company, mcode, debit) VALUES (1, 'TMA', 5)"));
  const struct {
    const char* label;
    const char* from;
    const char* kept;
    const char* user;
    QString refusal;
  } cases[] = {
    {"same account", "TMA", "tma ", "SUPERVISOR", QStringLiteral("Same Account cannot be selected")},
    {"unknown account", "TMA", "TNONE", "SUPERVISOR",
     QStringLiteral("Invalid Selection: there is no account TNONE (another workstation may have merged it away). "
                    "Nothing was merged.")},
    {"no right", "TMA", "TMB", "CLERK", QStringLiteral("You have no right to \"%1\".").arg(kMergeRight)},
  };
  for (const auto& c : cases) {
    ctx().DCMB_USERNAME = QString::fromLatin1(c.user);
    const MergeReport r = MERGE_ACCOUNTS(ctx(), QString::fromLatin1(c.from), QString::fromLatin1(c.kept));
    EXPECT_EQ(r.outcome.message, c.refusal) << c.label;
    EXPECT_EQ(scalar(QStringLiteral("SELECT mcode FROM ledger")), QStringLiteral("TMA")) << c.label;
  }
}

TEST_F(AccountMerge, ItemsChangeTheirTablesAndEveryStockTable)
{
  exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ('TMA', 'Item A'), ('TMB', 'Item B')"));
  exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main', 'TMAIN')"));
  ASSERT_TRUE(schema::create_stock_tables(db(), 1, {{QStringLiteral("TMAIN")}, {}, {}, false}).isEmpty());
  const QList<Column> columns = declared_columns(db(), &schema::TableCodes::items);
  for (const Column& c : columns)
    put(c, QStringLiteral("TMA"), 1);
  const MergeReport r = MERGE_ITEMS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB"));
  ASSERT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
  for (const Column& c : columns)
    EXPECT_EQ(holding(c, QStringLiteral("TMB")), 1) << c.table.toStdString() << "." << c.column.toStdString();
  EXPECT_TRUE(r.merged_row_deleted);
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(icode, ',') FROM stname WHERE icode IN ('TMA', 'TMB')")),
            QStringLiteral("TMB"));
  EXPECT_EQ(MERGE_ITEMS(ctx(), QStringLiteral("TMB"), QStringLiteral("TMB")).outcome.message,
            QStringLiteral("Same Item cannot be selected"));
  remove_rows(columns);
  exec(QStringLiteral("DROP TABLE sctmain2024_2025; DELETE FROM parameter WHERE abvr = 'TMAIN'; "
                      "DELETE FROM stname WHERE icode IN ('TMA', 'TMB')"));
}

// A listed column the database lacks (its table's, or a stock table's, layout is not the
// program's) refuses the merge, naming it, with nothing changed: passing over it would leave the
// merged code there and delete the account or item it names.
TEST_F(AccountMerge, AListedColumnTheDatabaseLacksRefusesTheMergeWithNothingChanged)
{
  exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Merged A'), ('TMB', 'Kept B')"));
  exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ('TMA', 'Item A'), ('TMB', 'Item B')"));
  exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main', 'TMAIN')"));
  ASSERT_TRUE(schema::create_stock_tables(db(), 1, {{QStringLiteral("TMAIN")}, {}, {}, false}).isEmpty());
  const QList<Column> holders{{QStringLiteral("ledger"), QStringLiteral("mcode")},
                              {QStringLiteral("mktorder"), QStringLiteral("icode")}};
  for (const Column& c : holders)
    put(c, QStringLiteral("TMA"), 1);
  const struct {
    const char* label;
    bool items;
    const char* table;
    const char* column;
    bool whole_table; // the table is renamed, else the column
  } cases[] = {
    {"an account column", false, "budget", "mcode", false},
    {"a table of accounts", false, "transport_type", "mcode", true},
    {"a stock table's item column", true, "sctmain2024_2025", "icode", false},
  };
  for (const auto& c : cases) {
    const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
    const auto rename = [&](const QString& from, const QString& to) {
      exec(c.whole_table ? QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to)
                         : QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, from, to));
    };
    const QString name = c.whole_table ? table : column;
    rename(name, name + QStringLiteral("_old"));
    const auto merge = c.items ? MERGE_ITEMS : MERGE_ACCOUNTS;
    const MergeReport r = merge(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB"));
    rename(name + QStringLiteral("_old"), name);
    EXPECT_EQ(r.outcome.message, QStringLiteral("The database has no column %1, which holds %2 codes: its layout is not "
                                                "the program's. Nothing was merged.")
                                   .arg(table + u'.' + column, c.items ? "item" : "account"))
      << c.label;
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM acname WHERE mcode IN ('TMA', 'TMB')")), QStringLiteral("2"))
      << c.label;
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM stname WHERE icode IN ('TMA', 'TMB')")), QStringLiteral("2"))
      << c.label;
    for (const Column& h : holders)
      EXPECT_EQ(holding(h, QStringLiteral("TMA")), 1) << c.label << ": " << h.table.toStdString();
  }
  remove_rows(holders);
  exec(QStringLiteral("DROP TABLE sctmain2024_2025; DELETE FROM parameter WHERE abvr = 'TMAIN'; "
                      "DELETE FROM stname WHERE icode IN ('TMA', 'TMB')"));
}

// A regeneration of the units reads the units of every item: an item merge, which moves the
// merged item's units, waits until it is committed instead of leaving unit rows on a code it deletes.
TEST_F(AccountMerge, AnItemMergeWaitsForTheUnitsBeingRegenerated)
{
  exec(QStringLiteral("INSERT INTO stname (icode, item) VALUES ('TMA', 'Item A'), ('TMB', 'Item B')"));
  Workstation other(shared());
  auto regenerating = std::make_unique<db::Transaction>(other.ctx.CS_BRIMVALETTA);
  db::lock_for_transaction(other.ctx.CS_BRIMVALETTA, db::lookup_list_lock(QString::fromLatin1(schema::kUnitsList)));
  MergeReport report;
  std::atomic<bool> done{false};
  std::thread merge = start_until_waiting([&] { report = MERGE_ITEMS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB")); }, done);
  EXPECT_FALSE(done) << "the merge did not wait for the regeneration";
  regenerating->commit();
  merge.join();
  EXPECT_TRUE(report.outcome.ok) << report.outcome.message.toStdString();
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(icode, ',') FROM stname WHERE icode IN ('TMA', 'TMB')")),
            QStringLiteral("TMB"));
  exec(QStringLiteral("DELETE FROM stname WHERE icode = 'TMB'"));
}

// Two workstations merge at once, one A into B, the other B into C. The first is held after its
// checks by a row that another session locks (the merged row's balance-sheet group, or unit row);
// the second must wait for it and then fold in what the first left, so that no row names a code
// that is gone.
TEST_F(AccountMerge, TwoMergesInAChainLeaveNoRowOnADeletedCode)
{
  const struct {
    const char* label;
    const char* seed;
    const char* pin;       // the row the first merge reaches only after its checks
    const char* holding;   // the codes the rows hold at the end
    const char* masters;   // the codes left in the master table of the three
    MergeReport (*merge)(AppContext&, const QString&, const QString&);
    const char* codes[3];
  } cases[] = {
    {"accounts",
     "INSERT INTO acname (mcode, acname) VALUES ('TMA', 'A'), ('TMB', 'B'), ('TMC', 'C');"
     "INSERT INTO acname_bs_group (mcode) VALUES ('TMA');"
     "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
     "(1, '2024-2025', '2024-05-01', 'JV', 1, 'TMA', 10, 0), (1, '2024-2025', '2024-05-01', 'JV', 1, 'TCASH', 0, 10), "
     "(1, '2024-2025', '2024-05-02', 'JV', 2, 'TMB', 20, 0), (1, '2024-2025', '2024-05-02', 'JV', 2, 'TCASH', 0, 20)",
     "SELECT 1 FROM acname_bs_group WHERE mcode = 'TMA' FOR UPDATE",
     "SELECT string_agg(mcode, ',' ORDER BY debit) FROM ledger WHERE debit > 0",
     "SELECT string_agg(mcode, ',' ORDER BY mcode) FROM acname WHERE mcode IN ('TMA', 'TMB', 'TMC')",
     MERGE_ACCOUNTS,
     {"TMA", "TMB", "TMC"}},
    {"items",
     "INSERT INTO stname (icode, item) VALUES ('TIA', 'A'), ('TIB', 'B'), ('TIC', 'C');"
     "INSERT INTO steval_item (company, icode) VALUES (1, 'TIA');"
     "INSERT INTO quotation (company, icode) VALUES (1, 'TIA'), (1, 'TIB')",
     "SELECT 1 FROM steval_item WHERE icode = 'TIA' FOR UPDATE",
     "SELECT string_agg(icode, ',' ORDER BY icode) FROM quotation",
     "SELECT string_agg(icode, ',' ORDER BY icode) FROM stname WHERE icode IN ('TIA', 'TIB', 'TIC')",
     MERGE_ITEMS,
     {"TIA", "TIB", "TIC"}},
  };
  for (const auto& c : cases) {
    exec(QString::fromLatin1(c.seed));
    const QString a = QString::fromLatin1(c.codes[0]), b = QString::fromLatin1(c.codes[1]), cc = QString::fromLatin1(c.codes[2]);
    Workstation other(shared());
    MergeReport first_report, second_report;
    race(QString::fromLatin1(c.pin), [&] { first_report = c.merge(ctx(), a, b); },
         [&] { second_report = c.merge(other.ctx, b, cc); });
    EXPECT_TRUE(first_report.outcome.ok) << c.label << ": " << first_report.outcome.message.toStdString();
    EXPECT_TRUE(second_report.outcome.ok) << c.label << ": " << second_report.outcome.message.toStdString();
    EXPECT_EQ(scalar(QString::fromLatin1(c.holding)), cc + u',' + cc) << c.label;
    EXPECT_EQ(scalar(QString::fromLatin1(c.masters)), cc) << c.label;
    EXPECT_EQ(unbalanced_vouchers(db()), QStringList()) << c.label;
  }
  exec(QStringLiteral("DELETE FROM acname_bs_group; DELETE FROM steval_item; DELETE FROM quotation; "
                      "DELETE FROM stname WHERE icode LIKE 'TI%'"));
}

class MergeAndPosting : public AccountMerge {
protected:
  void SetUp() override
  {
    AccountMerge::SetUp();
    exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('TMA', 'Merged A'), ('TMB', 'Kept B'), ('TCASH', 'Cash');"
                        "INSERT INTO acname_bs_group (mcode) VALUES ('TMA')"));
  }
  void TearDown() override
  {
    exec(QStringLiteral("DELETE FROM acname_bs_group; DELETE FROM ledger; DELETE FROM acname WHERE mcode LIKE 'TX%'"));
    AccountMerge::TearDown();
  }
  // A voucher of 10 from the cash book to the merged account, as any posting writes it, beside
  // `others` accounts of 0.01 each: a posting of more accounts than it locks one by one (a month's
  // journal of employees' own accounts) must meet a merge as any other does.
  static PostingPlan voucher_to_merged_account(int others = 0)
  {
    exec(
      QStringLiteral("INSERT INTO acname (mcode, acname) SELECT 'TX' || n, 'Other ' || n FROM generate_series(1, %1) n")
        .arg(others));
    LedgerHead head;
    head.company = 1;
    head.fy = QStringLiteral("2024-2025");
    head.vcdt = QDate(2024, 5, 3);
    head.vctp = QStringLiteral("JV");
    head.vcno = 3;
    head.concode = QStringLiteral("TCASH");
    PostingPlan plan;
    plan.lines << sided_cents(head, QStringLiteral("TMA"), QStringLiteral("Paid"), 1000, true)
               << sided_cents(head, QStringLiteral("TCASH"), QStringLiteral("Paid"), 1000 + others, false);
    for (int n = 1; n <= others; ++n)
      plan.lines << sided_cents(head, QStringLiteral("TX%1").arg(n), QStringLiteral("Paid"), 1, true);
    return plan;
  }
  // The plans' sizes: a voucher of two accounts, and one of more accounts than are locked one by one.
  static constexpr int kOthers[] = {0, 1200};
  static QString accounts_of_lines()
  {
    return scalar(QStringLiteral("SELECT string_agg(mcode, ',' ORDER BY mcode) FROM ledger WHERE mcode NOT LIKE 'TX%'"));
  }
  static QString merged_account_left() { return scalar(QStringLiteral("SELECT count(*) FROM acname WHERE mcode = 'TMA'")); }
};

// A voucher being written names the merged account, its lines not yet committed: the merge waits
// for them and then moves them too, instead of deleting the account under them.
TEST_F(MergeAndPosting, AMergeWaitsForTheLinesBeingWrittenAndMovesThem)
{
  for (const int others : kOthers) {
    SCOPED_TRACE(others);
    exec(QStringLiteral("INSERT INTO acname (mcode, acname) SELECT 'TMA', 'Merged A' WHERE NOT EXISTS "
                        "(SELECT 1 FROM acname WHERE mcode = 'TMA'); "
                        "DELETE FROM ledger"));
    Workstation other(shared());
    auto writing = std::make_unique<db::Transaction>(other.ctx.CS_BRIMVALETTA);
    write_posting_plan(other.ctx.CS_BRIMVALETTA, voucher_to_merged_account(others));
    MergeReport report;
    std::atomic<bool> done{false};
    std::thread merge =
      start_until_waiting([&] { report = MERGE_ACCOUNTS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB")); }, done);
    writing->commit();
    merge.join();
    EXPECT_TRUE(report.outcome.ok) << report.outcome.message.toStdString();
    EXPECT_TRUE(report.merged_row_deleted);
    EXPECT_EQ(accounts_of_lines(), QStringLiteral("TCASH,TMB"));
    EXPECT_EQ(merged_account_left(), QStringLiteral("0"));
    EXPECT_EQ(unbalanced_vouchers(db()), QStringList());
  }
}

// A posting that waits while a merge deletes the account it names is refused, with nothing
// written, instead of leaving lines on an account that is gone.
TEST_F(MergeAndPosting, APostingThatFindsItsAccountMergedAwayWritesNothing)
{
  for (const int others : kOthers) {
    SCOPED_TRACE(others);
    exec(QStringLiteral("INSERT INTO acname (mcode, acname) SELECT 'TMA', 'Merged A' WHERE NOT EXISTS "
                        "(SELECT 1 FROM acname WHERE mcode = 'TMA'); "
                        "INSERT INTO acname_bs_group (mcode) SELECT 'TMA' WHERE NOT EXISTS "
                        "(SELECT 1 FROM acname_bs_group WHERE mcode = 'TMA')"));
    const PostingPlan plan = voucher_to_merged_account(others);
    Workstation other(shared());
    MergeReport report;
    QString refusal;
    race(
      QStringLiteral("SELECT 1 FROM acname_bs_group WHERE mcode = 'TMA' FOR UPDATE"),
      [&] { report = MERGE_ACCOUNTS(ctx(), QStringLiteral("TMA"), QStringLiteral("TMB")); },
      [&] {
        try {
          write_posting_plan(other.ctx.CS_BRIMVALETTA, plan);
        } catch (const db::Error& e) {
          refusal = e.message();
        }
      });
    EXPECT_TRUE(report.merged_row_deleted);
    EXPECT_EQ(refusal,
              QStringLiteral("The account TMA is not in the list of accounts (another workstation may have merged it "
                             "into another): nothing was written."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ledger")), QStringLiteral("0"));
    EXPECT_EQ(merged_account_left(), QStringLiteral("0"));
  }
}

} // namespace
} // namespace accounting
