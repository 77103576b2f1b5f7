#include "accounting/account_merge.h"

#include "common/app_context.h"
#include "common/system_log.h"
#include "common/user_rights.h"
#include "db/catalog.h"
#include "schema/yearwise_store.h"

#include <QStringList>

#include <span>

namespace accounting {
namespace {

struct MergeColumn {
  const char* table;
  const char* column;
};

// Every column that holds an account code, in the order they are changed.
constexpr MergeColumn kAccountColumns[] = {
  {"ac_day_opbal", "mcode"},         {"bill", "mcode"},                 {"book_info", "mcode"},
  {"book_info", "bcode"},            {"bottle", "party"},               {"bottle", "slcode"},
  {"bottle", "saletaxac"},           {"bottle", "transport"},           {"bottle", "drivercode"},
  {"bottle_booking", "party"},       {"bottle_booking", "slcode"},      {"bottle_booking", "saletaxac"},
  {"bottle_receving", "party"},      {"bottle_receving", "mcode"},      {"bottleouter", "party"},
  {"budget", "mcode"},               {"cheque_details", "mcode"},       {"dealer_rate", "code"},
  {"dealer_rate", "saleac"},         {"dealer_rate", "saletaxac"},      {"expense", "mcode"},
  {"gate_entry", "mcode"},           {"gate_entry", "transport"},       {"indent", "mcode"},
  {"ledger", "mcode"},               {"ledger", "concode"},             {"mktorder", "party"},
  {"mktship", "party"},              {"parameter", "abvr"},             {"paymentadvice", "mcode"},
  {"paymentadvice", "agent"},        {"paymentadvice", "asm"},          {"pending_transactions", "party"},
  {"ppcorder", "party"},             {"purchase", "mcode"},             {"quotation", "mcode"},
  {"scheader", "party"},             {"scheader", "ot_chg_ac"},         {"scheader", "cardbank"},
  {"scheader", "transport"},         {"st_information", "code"},        {"stbill", "mcode"},
  {"stbill", "consignee"},           {"stform", "party"},               {"stname", "mcode"},
  {"stname", "smcode"},              {"transport_diesel", "mcode"},     {"transport_type", "mcode"},
  {"transporter", "mcode"},          {"transporter", "dieselac"},       {"transporter", "maintac"},
  {"transporter", "frtac"},          {"transporter_bill", "mcode"},     {"transporter_bill", "party"},
  {"transporter_rate", "mcode"},     {"transporter_recovery", "mcode"}, {"transporter_summary", "mcode"},
  {"dealer_claims", "party"},        {"dealer_claims", "claimac"},      {"dealer_claims_dna", "party"},
  {"dealer_stock", "party"},         {"employee_master", "salaryac"},   {"employee_master", "imprestac"},
  {"employee_master", "advanceac"},
};
const char* const kStockAccountColumns[] = {"party",      "accd",       "transport",  "nonovhdac",
                                            "nonovhdac1", "nonovhdac2", "nonovhdac3", "nonovhdac4",
                                            "nonovhdac5", "nonovhdac6", "nonovhdac7"};

constexpr MergeColumn kItemColumns[] = {
  {"mktorder", "icode"}, {"mktship", "icode"},  {"packing", "icode"},   {"ppcorder", "icode"},
  {"ppmstyle", "icode"}, {"ppostyle", "icode"}, {"ppostyle", "gicode"}, {"purchase", "iicode"},
  {"purchase", "oicode"}, {"quotation", "icode"}, {"st_day_opbal", "icode"},
};
const char* const kStockItemColumns[] = {"icode"};

struct MergeKind {
  std::span<const MergeColumn> columns;
  std::span<const char* const> stock_columns;
  const char* master;      // the table of the merged row
  const char* master_key;  // its code column
  const char* name_column; // its name column
  QString same_refused;
  const char* audit_label; // the work log's name for the merge's statements
};

// Each statement of a merge is kept in the work log as the query runner keeps action queries, with
// the codes written out; it is written in the merge's transaction, so a merge undone leaves none.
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
QString company_limit(db::Connection& conn, const QString& table, const QString& column)
{
  if (table == QLatin1String("parameter") && column == QLatin1String("abvr"))
    return QStringLiteral(" AND type = 'BOOK' AND code = $%1");
  return db::catalog::has_column(conn, table, QStringLiteral("company")) ? QStringLiteral(" AND company = $%1") : QString();
}

// Sets the column to the kept code where it holds the merged one; returns the rows changed.
long long replace_code(db::Connection& conn, const QString& table, const QString& column, const QString& from,
                       const QString& kept, const QString& kept_name, int company)
{
  QList<Value> values{Value(from), Value(kept)};
  QString set = QStringLiteral("%1 = $2").arg(column);
  if (const QString name = name_copy(table, column); !name.isEmpty()) {
    values << Value(kept_name);
    set += QStringLiteral(", %1 = $%2").arg(name).arg(values.size());
  }
  QString limit = company_limit(conn, table, column);
  if (!limit.isEmpty()) {
    values << Value(company);
    limit = limit.arg(values.size());
  }
  return conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = $1").arg(table, set, column) + limit, values)
    .affected_rows();
}

// The tables and columns of the list that exist here; the suite's tables a database lacks have
// nothing to change.
QList<std::pair<QString, QString>> present_columns(db::Connection& conn, int company, const MergeKind& kind)
{
  QList<std::pair<QString, QString>> present;
  for (const MergeColumn& c : kind.columns)
    if (db::catalog::has_column(conn, QString::fromLatin1(c.table), QString::fromLatin1(c.column)))
      present << std::pair{QString::fromLatin1(c.table), QString::fromLatin1(c.column)};
  for (const schema::StockTable& t : schema::stock_tables(conn, company, {{}, {}, {}, true}))
    for (const char* column : kind.stock_columns)
      if (db::catalog::has_column(conn, t.name, QString::fromLatin1(column)))
        present << std::pair{t.name.toLower(), QString::fromLatin1(column)};
  return present;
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
  const QString master = QString::fromLatin1(kind.master);
  const QString key = QString::fromLatin1(kind.master_key);
  db::Transaction tx(conn);
  const db::Result names = conn.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 = $1 OR %2 = $2")
                                       .arg(QString::fromLatin1(kind.name_column), key, master),
                                     {Value(from), Value(kept)});
  QString kept_name;
  bool from_found = false;
  bool kept_found = false;
  for (int row = 0; row < names.rows(); ++row) {
    if (names.text(row, 1) == kept) {
      kept_name = names.text(row, 0);
      kept_found = true;
    }
    from_found = from_found || names.text(row, 1) == from;
  }
  if (!from_found || !kept_found) {
    report.outcome = Outcome::refused(QStringLiteral("Invalid Selection"));
    return report;
  }
  const QList<std::pair<QString, QString>> columns = present_columns(conn, ctx.mCOMPANY_NUMBER, kind);
  for (const auto& [table, column] : columns) {
    report.rows_changed += replace_code(conn, table, column, from, kept, kept_name, ctx.mCOMPANY_NUMBER);
    audit_merge(ctx, kind, QStringLiteral("UPDATE %1 SET %2=%3 WHERE %2=%4")
                             .arg(table, column, db::quote_literal(kept), db::quote_literal(from)));
  }
  QStringList still_used;
  for (const auto& [table, column] : columns)
    still_used << QStringLiteral("SELECT 1 FROM %1 WHERE %2 = $1").arg(table, column);
  const bool used = !still_used.isEmpty()
                    && conn.exec(QStringLiteral("SELECT EXISTS (") + still_used.join(QStringLiteral(" UNION ALL "))
                                   + QStringLiteral(")"),
                                 {Value(from)})
                         .value(0, 0)
                         .toBool();
  if (!used) {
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
  return merge_codes(ctx, {kAccountColumns, kStockAccountColumns, "acname", "mcode", "acname",
                     QStringLiteral("Same Account cannot be selected"), "Merge A/c"},
               from, kept);
}

MergeReport MERGE_ITEMS(AppContext& ctx, const QString& from, const QString& kept)
{
  return merge_codes(ctx, {kItemColumns, kStockItemColumns, "stname", "icode", "item", QStringLiteral("Same Item cannot be selected"),
                     "Merge Item"},
               from, kept);
}

} // namespace accounting
