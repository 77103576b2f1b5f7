/*
 * Reads the lookup table parameter and turns its rows into the lists the stores forms offer:
 * document series, the warehouses a user may use, and entries of description and code. The three
 * loaders each query through the connection of the context and keep nothing between calls.
 * FILL_CODE_LIST narrows rate charts and warehouses by the location's quoted lists, which
 * location_codes takes apart, and entry_code gets the code back out of an entry it made.
 */
#include "stores/store_lists.h"

#include "common/app_context.h"
#include "common/company_defaults.h"
#include "common/lookup_entry.h"

namespace stores {
namespace {

// The entries of a comma-separated series field, blank ones left out; an entry keeps its blanks.
void add_series(QStringList& list, const QString& field)
{
  // An entry that several warehouses share is added once for each of them.
  for (const QString& entry : field.split(u','))
    if (!entry.trimmed().isEmpty())
      list << entry;
}

} // namespace

QStringList location_codes(const QString& quoted)
{
  QStringList codes;
  for (QString code : quoted.split(u',', Qt::SkipEmptyParts)) {
    code = code.trimmed();
    // 'A01', 'A02' gives A01 and A02, and '' is dropped below as empty. A lone quote is both first
    // and last character, so the size test keeps it from passing as a pair.
    if (code.startsWith(u'\'') && code.endsWith(u'\'') && code.size() >= 2)
      code = code.mid(1, code.size() - 2);
    if (!code.isEmpty())
      codes << code;
  }
  return codes;
}

QString entry_code(const QString& entry)
{
  const qsizetype at = entry.indexOf(QStringLiteral(":;"));
  return at < 0 ? entry : entry.mid(at + 2);
}

SeriesList FILL_SERIES_LIST(AppContext& ctx, const QString& store_name, const QString& kind, const QString& order_type)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Result rows;
  // The order type wins over the store name, which is then not looked at; with neither, the series
  // of all warehouses are read.
  if (!order_type.isEmpty())
    rows = conn.exec(QStringLiteral("SELECT abvr, line1, line4 FROM parameter WHERE type = 'O' AND abvr = $1 ORDER BY code"),
                     {Value(order_type)});
  else if (!store_name.trimmed().isEmpty())
    rows = conn.exec(QStringLiteral("SELECT abvr, line1, line4 FROM parameter WHERE type = 'F' AND rtrim(description) = $1 "
                                    "ORDER BY code"),
                     {Value(store_name.trimmed())});
  else
    rows = conn.exec(QStringLiteral("SELECT abvr, line1, line4 FROM parameter WHERE type = 'F' ORDER BY code"));
  SeriesList list;
  for (const LookupEntry& e : lookup_entry_map().read(rows)) {
    list.store_codes << e.abvr;
    const QString inward = e.line1.trimmed();
    const QString outward = e.line4.trimmed();
    // A point in LINE4 counts as no outward series. With A,B inward and C outward, "I" gives A,B,
    // "O" gives C and any other kind A,B,C; with a point instead of C each kind gives A,B.
    const bool own_outward = !outward.isEmpty() && outward != QStringLiteral(".");
    if (!own_outward || kind == QStringLiteral("I"))
      add_series(list.series, inward);
    else if (kind == QStringLiteral("O"))
      add_series(list.series, outward);
    else {
      add_series(list.series, inward);
      add_series(list.series, outward);
    }
  }
  if (!order_type.isEmpty() && !list.series.isEmpty()) {
    const db::Result allowed = conn.exec(QStringLiteral("SELECT COALESCE(line4, ' ') FROM parameter WHERE type = 'O' "
                                                        "AND trim(description) = $1"),
                                         {Value(order_type.trimmed())});
    // Without a row for the order type the series stay unfiltered. A Null list arrives as the
    // single blank of the COALESCE and allows none.
    if (allowed.rows() > 0) {
      const QString series = allowed.text(0, 0);
      if (series == QStringLiteral(" "))
        list.series.clear();
      list.series.removeIf([&series](const QString& entry) { return !series.contains(entry + u','); });
    }
  }
  list.any = !list.series.isEmpty();
  return list;
}

UserStores LOAD_USER_STORES(AppContext& ctx, const QString& mode, const QStringList& keep)
{
  // A grant names its users separated by commas (or semicolons); a user holds it when one of
  // those names is the user's, not when the user's name is only part of one.
  QString sql = QStringLiteral(
    "SELECT abvr, description, ecode, line1, line4, line2 FROM parameter WHERE type = 'F' AND abvr IN "
    "(SELECT s.ofac FROM security_st s WHERE s.company = $1 AND upper(trim($2)) = ANY "
    "(regexp_split_to_array(upper(trim(s.username)), '\\s*[,;]\\s*')))");
  QList<Value> params{Value(ctx.mCOMPANY_NUMBER), Value(ctx.DCMB_USERNAME)};
  // An empty `keep` means no limit, not no warehouses. Its parameter must stay third, after the
  // two the statement already uses.
  if (!keep.isEmpty()) {
    sql += QStringLiteral(" AND abvr = ANY ($3::text[])");
    params << Value(db::array_literal(keep));
  }
  const db::Result r = ctx.CS_BRIMVALETTA.exec(sql + QStringLiteral(" ORDER BY description"), params);
  UserStores result;
  QStringList codes;
  for (const LookupEntry& e : lookup_entry_map().read(r)) {
    // A Null ECODE becomes an empty company, which the test below counts as the signed-in one.
    const QString company = e.ecode ? Value(*e.ecode).toString() : QString();
    const UserStore store{e.abvr, e.description, company, e.line1, e.line4, e.line2};
    result.stores << store;
    codes << store.code;
    const bool own_company = store.company.trimmed().isEmpty() || store.company.trimmed() == QString::number(ctx.mCOMPANY_NUMBER);
    if (mode == QStringLiteral("L") && own_company)
      result.listed << store.code;
  }
  result.codes = codes.join(u',');
  return result;
}

std::optional<QStringList> FILL_CODE_LIST(AppContext& ctx, const CodeListQuery& query)
{
  if (ctx.APP_NAME.isEmpty())
    return std::nullopt;
  QString sql;
  QList<Value> params;
  if (query.type == QStringLiteral("QUERY")) {
    // The caller's statement runs as it stands: it gets no parameters, no location limit and no
    // added order.
    sql = query.statement;
  } else if (!query.account_column.isEmpty()) {
    // A column name cannot be bound as a parameter and goes into the statement as text, so it must
    // pass as an identifier first; 42602 is PostgreSQL's code for an invalid name.
    if (!db::is_safe_identifier(query.account_column))
      throw db::Error(QStringLiteral("42602"), QStringLiteral("\"%1\" is not a column of accounts").arg(query.account_column));
    sql = QStringLiteral("SELECT DISTINCT a.%1 AS abvr, p.description FROM acname a JOIN parameter p ON p.abvr = a.%1 "
                         "WHERE p.type = $1")
            .arg(query.account_column.toLower());
    params << Value(query.type);
  } else {
    sql = QStringLiteral("SELECT DISTINCT abvr, description FROM parameter WHERE type = $1");
    params << Value(query.type);
    if (query.type == QStringLiteral("BOOK")) {
      sql += QStringLiteral(" AND code = $2");
      params << Value(ctx.mCOMPANY_NUMBER);
    } else if (!query.all_locations && (query.type == QStringLiteral("R") || query.type == QStringLiteral("F"))) {
      const LocationLists location = LOAD_LOCATION(ctx);
      const QStringList codes = location_codes(query.type == QStringLiteral("R") ? location.LOC_RATECHARTS : location.LOC_OFAC);
      // A location without codes sets no limit, so the whole type is listed rather than nothing.
      if (!codes.isEmpty()) {
        sql += QStringLiteral(" AND abvr = ANY ($2::text[])");
        params << Value(db::array_literal(codes));
      }
    }
    // SELECT DISTINCT can be sorted only by columns it selects, so both names here must stay in
    // the select lists above.
    sql += QStringLiteral(" ORDER BY description, abvr");
  }
  const db::Result r = ctx.CS_BRIMVALETTA.exec(sql, params);
  // Nothing is returned only when there are no rows; rows that all have blank codes give an empty
  // list, which the caller can tell apart.
  if (r.rows() == 0)
    return std::nullopt;
  // The columns are found by name, so a caller's statement may give them in any order.
  const int code_at = r.column_index(QStringLiteral("abvr"));
  const int text_at = r.column_index(QStringLiteral("description"));
  QStringList entries;
  for (int i = 0; i < r.rows(); ++i) {
    const QString code = r.text(i, code_at).trimmed();
    if (code.isEmpty())
      continue;
    const QString text = r.text(i, text_at).trimmed();
    // Main Store with code A01 becomes Main Store:;A01, from which entry_code returns A01. With
    // the codes hidden, entry_code can only give back the description.
    entries << (query.codes_hidden ? text : text + QStringLiteral(":;") + code);
  }
  return entries;
}

} // namespace stores
