/*
 * Finds out whether the value of a lookup entry occurs in other records, by queries that stop at
 * the first row found. Quality checks, loan types and units have tests of their own, since their
 * use shows in columns named after them or in several columns together. The other lists are looked
 * up in a table of references, which names the columns to search and whether the abbreviation or
 * the description is sought. Catalog checks come before the queries, so a missing column counts as
 * no reference instead of failing.
 */
#include "signin/lookup_in_use.h"

#include "db/catalog.h"
#include "schema/data_names.h"
#include "schema/qc_status_tables.h"
#include "schema/yearwise_store.h"
#include "signin/lookup_rules.h"

namespace {

// How a column refers to the value: by the whole text, or as one element of a comma-separated
// list (an element counts only whole: "AD" is not in "ADM,").
enum class Match { Equal, Element };

// What an entry's value is tested against.
struct Reference {
  const char* table;   // "stock" for every stock table of the company
  const char* column;
  Match match = Match::Equal;
};

// The references of one list, tried in order until one finds a row; `by` picks which of the
// entry's two texts is sought in all of them.
struct ListReferences {
  const char* type;
  enum class By { Abvr, Description } by;
  QList<Reference> references;
};

const char* const kStock = "stock";

// The references of the lists whose entries other records name, the value they name it by.
const QList<ListReferences>& list_references()
{
  using V = ListReferences::By;
  // One row per list type, as the lookup stops at the first match. A type missing here, and
  // without a test of its own, is reported as not tested.
  static const QList<ListReferences> lists = {
    {"BOOK", V::Abvr, {{"ledger", "mcode"}, {"ledger", "concode"}}},
    {"B", V::Abvr, {{"acname", "area"}}},
    {"D", V::Abvr, {{kStock, "dept", Match::Element}}},
    {"E", V::Abvr, {{"bottle", "ftype", Match::Element}, {kStock, "form", Match::Element}}},
    {"F", V::Abvr, {{kStock, "ofac", Match::Element}}},
    {"H", V::Description, {{"acname", "city"}}},
    {"K", V::Abvr, {{kStock, "machi", Match::Element}}},
    {"O", V::Abvr, {{kStock, "tp"}}},
    {"P", V::Abvr, {{"bottle_stock", "id"}}},
    {"R", V::Description, {{"dealer_rate", "code"}}},
    {"S", V::Abvr, {{kStock, "cc", Match::Element}}},
    {"U", V::Description, {{"acname", "state"}}},
    {"Y", V::Abvr, {{"transporter", "type"}}},
    {"Z", V::Abvr, {{"stname", "mfd"}, {"bottle_stock", "qty"}}},
  };
  return lists;
}

// The condition on the column that the bound value $1 satisfies; texts compare without regard
// to letter case and the blanks around them.
QString condition(const Reference& r)
{
  const QString column = QString::fromLatin1(r.column);
  if (r.match == Match::Equal)
    return QStringLiteral("UPPER(TRIM(%1::text)) = UPPER(TRIM($1))").arg(column);
  // The column is split at the commas, then quotes and blanks are stripped from each piece, so
  // both AD,KN and 'AD', 'KN' contain KN. A null column yields no pieces and does not match.
  return QStringLiteral("EXISTS (SELECT 1 FROM unnest(string_to_array(%1::text, ',')) x "
                        "WHERE UPPER(TRIM(BOTH ''' ' FROM x)) = UPPER(TRIM($1)))")
    .arg(column);
}

bool any_row(db::Connection& conn, const QString& query, const QList<Value>& params)
{
  // An empty query is not run and counts as no row found.
  return !query.isEmpty() && conn.exec(QStringLiteral("SELECT 1 FROM (%1) used LIMIT 1").arg(query), params).rows() > 0;
}

bool referred(AppContext& ctx, const Reference& r, const QString& value)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // The last parenthesis closes the one opened by the prefix below and by the single-table query,
  // which keeps LIMIT inside its own SELECT.
  const QString where = QStringLiteral(" WHERE ") + condition(r) + QStringLiteral(" LIMIT 1)");
  if (QLatin1String(r.table) == QLatin1String(kStock)) {
    schema::YearwiseStatement s;
    s.prefix = QStringLiteral("(SELECT 1 FROM ");
    s.suffix = where;
    s.mode = QStringLiteral("R");
    s.tables.existing_only = true;
    return any_row(conn, schema::YEARWISE_STORE_SQL(conn, ctx.mCOMPANY_NUMBER, s).text, {Value(value)});
  }
  if (!db::catalog::has_column(conn, QString::fromLatin1(r.table), QString::fromLatin1(r.column)))
    return false;
  return any_row(conn, QStringLiteral("(SELECT 1 FROM %1").arg(QString::fromLatin1(r.table)) + where, {Value(value)});
}

// A row whose column (named from data) holds a value: non-blank text, or a number other than 0.
bool column_holds_values(db::Connection& conn, const QString& table, const QString& column, const QString& held)
{
  // A column name cannot be bound as a value and goes into the statement's text, so it has to pass
  // the name rule before anything else uses it.
  if (!schema::data_name_problem(column, QStringLiteral("Column")).isEmpty()
      || !db::catalog::has_column(conn, table, column))
    return false;
  return any_row(conn, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, held.arg(column)), {});
}

bool quality_check_used(db::Connection& conn, const QString& description)
{
  // The check is in use once either table holds a non-blank text in the column named after its
  // description; the mere presence of the column does not count.
  const QString column = schema::qc_column_name(description);
  for (const QString& table : {QStringLiteral("ppcorder_status"), QStringLiteral("ppmstyle_qc")})
    if (column_holds_values(conn, table, column, QStringLiteral("COALESCE(TRIM(%1::text), '') <> ''")))
      return true;
  return false;
}

bool loan_type_used(db::Connection& conn, const LookupEntry& shown)
{
  // A grant is recognised by the loan rows themselves; the other natures by a non-zero amount in
  // their salary column.
  if (loan_nature(shown.line1) == LoanNature::Grant)
    return db::catalog::has_column(conn, QStringLiteral("employee_loan"), QStringLiteral("loan_type"))
           && any_row(conn, QStringLiteral("SELECT 1 FROM employee_loan WHERE UPPER(TRIM(loan_type)) = 'GRANT'"), {});
  const QString column = loan_salary_column(shown.line1, shown.line2, shown.abvr);
  return column_holds_values(conn, QStringLiteral("employee_salary"), column, QStringLiteral("COALESCE(%1, 0) <> 0"));
}

bool unit_used(AppContext& ctx, const LookupEntry& shown)
{
  schema::YearwiseStatement s;
  s.prefix = QStringLiteral("(SELECT 1 FROM ");
  // All three have to match: a conversion from KG to GM by 1000 is not used by a stock line with
  // the same units and a factor of 500. An entry without a factor is sought as 0.
  s.suffix = QStringLiteral(" WHERE UPPER(TRIM(unit)) = UPPER(TRIM($1)) AND UPPER(TRIM(iunit)) = UPPER(TRIM($2)) "
                            "AND cfact = $3 LIMIT 1)");
  s.mode = QStringLiteral("R");
  s.tables.existing_only = true;
  return any_row(ctx.CS_BRIMVALETTA, schema::YEARWISE_STORE_SQL(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, s).text,
                 {Value(shown.description), Value(shown.abvr), Value(shown.ecode.value_or(0))});
}

} // namespace

// The special types return first and never reach the reference table. For the rest, `tested` is
// true even when no row is found, which tells "free to change" from "no test exists".
InUseTest PARAMETER_IN_USE(AppContext& ctx, const LookupType& type, const LookupEntry& shown)
{
  if (type.type == QLatin1String("6"))
    return {true, quality_check_used(ctx.CS_BRIMVALETTA, shown.description)};
  if (type.type == kLoanType)
    return {true, loan_type_used(ctx.CS_BRIMVALETTA, shown)};
  if (type.type == QLatin1String("L"))
    return {true, unit_used(ctx, shown)};
  for (const ListReferences& list : list_references()) {
    if (type.type != QLatin1String(list.type))
      continue;
    const QString value = list.by == ListReferences::By::Abvr ? shown.abvr : shown.description;
    for (const Reference& r : list.references)
      if (referred(ctx, r, value))
        return {true, true};
    return {true, false};
  }
  return {};
}
