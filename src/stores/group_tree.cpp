/*
 * Reads group codes as a tree of nodes and turns ticked nodes into SQL condition text.
 * FILL_GROUP_TREE loads the location's lists, runs the query from group_rows and returns a flat
 * list in which a child names its parent by key. That linking needs parents to arrive before their
 * children, because a parent is looked up only among codes already read. CHECKED_NODES_FILTER runs
 * no query and only builds strings.
 */
#include "stores/group_tree.h"

#include "common/app_context.h"
#include "common/company_defaults.h"
#include "stores/store_lists.h"

#include <QSet>

namespace stores {
namespace {

// A statement supplied by the caller runs as it stands, without the location limit or the
// ordering, so it must itself return parents before children. Otherwise a balance-sheet group is
// read only if its wef to wet range spans YEAR_FROM to YEAR_TO.
db::Result group_rows(AppContext& ctx, const GroupTreeQuery& query, const LocationLists& location)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  if (!query.statement.isEmpty())
    return conn.exec(query.statement);
  const bool categories = query.kind.startsWith(u'S');
  const QStringList limit = query.all_locations
                              ? QStringList()
                              : location_codes(categories ? location.LOC_STOREGROUPS : location.LOC_ACGROUPS);
  QList<Value> params;
  QString sql;
  if (categories) {
    sql = QStringLiteral("SELECT DISTINCT bcd, description, abvr FROM st_item_category WHERE COALESCE(bcd, '') <> ''");
  } else {
    sql = QStringLiteral("SELECT DISTINCT bcd, description, abvr FROM balance_sheet WHERE COALESCE(bcd, '') <> '' "
                         "AND type = $1 AND wef <= $2 AND wet >= $3");
    params << Value(query.kind.startsWith(QStringLiteral("AR")) ? QStringLiteral("A") : QStringLiteral("S"))
           << Value(ctx.YEAR_FROM) << Value(ctx.YEAR_TO);
  }
  // An empty list adds no condition. The placeholder number follows from params: $1 for
  // categories, $4 for balance-sheet groups.
  if (!limit.isEmpty()) {
    params << Value(db::array_literal(limit));
    sql += QStringLiteral(" AND bcd = ANY ($%1::text[])").arg(params.size());
  }
  return conn.exec(sql + QStringLiteral(" ORDER BY bcd"), params);
}

} // namespace

QList<GroupNode> FILL_GROUP_TREE(AppContext& ctx, const GroupTreeQuery& query)
{
  QList<GroupNode> nodes;
  if (ctx.APP_NAME.isEmpty())
    return nodes;
  const LocationLists location = LOAD_LOCATION(ctx);
  const db::Result r = group_rows(ctx, query, location);
  const QStringList own_groups = location_codes(query.kind.startsWith(u'A') ? location.LOC_ACGROUPS : location.LOC_STOREGROUPS);
  const bool with_code = query.kind.startsWith(QStringLiteral("AR"));
  // Whole codes: "1," is not preselected by "101,".
  const QStringList preselected = query.preselected.split(u',', Qt::SkipEmptyParts);
  QSet<QString> keys;
  for (int i = 0; i < r.rows(); ++i) {
    GroupNode node;
    node.key = r.text(i, r.column_index(QStringLiteral("bcd")));
    // DISTINCT covers all three columns, so one code can return with two descriptions; the first
    // row read wins.
    if (keys.contains(node.key))
      continue;
    keys.insert(node.key);
    node.text = (with_code ? node.key : QString()) + QStringLiteral(" - ") + r.text(i, r.column_index(QStringLiteral("description")));
    node.tag = r.text(i, r.column_index(QStringLiteral("abvr")));
    // A level below the top adds two characters: 10101 hangs under 101, and 101 under 1.
    const QString parent = node.key.size() > 1 ? node.key.left(node.key.size() - 2) : QString();
    if (keys.contains(parent))
      node.parent = parent;
    const bool tick = !query.all_locations
                      || (!preselected.isEmpty() ? preselected.contains(node.key) : own_groups.contains(node.key));
    if (node.parent.isEmpty() || !preselected.isEmpty() || query.check_children)
      node.ticked = tick;
    node.shown = node.ticked || query.expand_all;
    nodes << node;
  }
  return nodes;
}

NodesFilter CHECKED_NODES_FILTER(const QList<GroupNode>& ticked, const NodesFilterQuery& query)
{
  const QString filter_column = query.filter_column.isEmpty()
                                  ? (query.kind == QStringLiteral("S") ? QStringLiteral("ITYPE") : QStringLiteral("CONTROL"))
                                  : query.filter_column;
  // Both names go into the SQL text unquoted, so anything but a plain identifier is refused.
  for (const QString& column : {filter_column, query.alternative_column})
    if (!db::is_safe_identifier(column))
      throw db::Error(QStringLiteral("42602"), QStringLiteral("\"%1\" cannot name a column").arg(column));
  QStringList codes;
  QStringList tests;
  QStringList alternatives;
  QStringList texts;
  QSet<QString> done;
  for (const GroupNode& node : ticked) {
    QString key = node.key;
    if (query.kind == QStringLiteral("A") && key.startsWith(u'Z'))
      key.remove(0, 1);
    if (query.codes_only) {
      codes << key;
      continue;
    }
    // Tested after the Z is dropped, since Z101 and 101 then give the same condition.
    if (done.contains(key))
      continue;
    done.insert(key);
    const QString literal = db::quote_literal(key);
    alternatives << (query.exact ? QStringLiteral("(%1 = %2)").arg(query.alternative_column, literal)
                                 : QStringLiteral("(%1 LIKE %2)").arg(query.alternative_column, db::quote_literal(key + u'%')));
    // Comparing leading characters takes in the levels below: 101 gives SUBSTRING(CONTROL, 1, 3) =
    // '101', which 10101 passes too. The literal is filled in last so that a percent sign in it is
    // not read as a placeholder.
    tests << QStringLiteral("SUBSTRING(%1, 1, %2) = %3").arg(filter_column).arg(key.size()).arg(literal);
    texts << node.text;
  }
  NodesFilter result;
  result.ticked_texts = texts.join(u',');
  result.alternative = alternatives.join(QStringLiteral(" OR "));
  // The outer parentheses let the condition be combined with AND; the alternative has none around
  // its ORs.
  if (query.codes_only)
    result.condition = codes.join(u',');
  else if (!tests.isEmpty())
    result.condition = u'(' + (query.include_blank ? QStringLiteral("COALESCE(%1, '') = '' OR ").arg(filter_column) : QString())
                       + tests.join(QStringLiteral(" OR ")) + u')';
  return result;
}

} // namespace stores
