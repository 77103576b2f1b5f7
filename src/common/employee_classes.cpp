/*
 * Turns picks of employee classes into SQL text and bound values. read_class_lists fills the
 * choices from one query, and class_conditions later appends an IN condition for each list that
 * narrows. Placeholders and values stay in step because bound appends the value first and numbers
 * its placeholder from the new list size, so a statement's text and its params have to grow
 * together, in the same order.
 */
#include "common/employee_classes.h"

#include "common/lookup_entry.h"

namespace {

QString order_by(ClassListOrder order, ClassListNulls nulls)
{
  // PostgreSQL puts nulls last in an ascending sort by itself, so only First needs words.
  const QString first = nulls == ClassListNulls::First ? QStringLiteral(" NULLS FIRST") : QString();
  switch (order) {
  case ClassListOrder::Code:
    return QStringLiteral("code%1, rowpos").arg(first);
  case ClassListOrder::CodeAndType:
    return QStringLiteral("code%1, type, rowpos").arg(first);
  case ClassListOrder::Description:
    break;
  }
  return QStringLiteral("description%1, rowpos").arg(first);
}

} // namespace

ClassLists read_class_lists(db::Connection& conn, ClassListOrder order, ClassListNulls nulls)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT type, description FROM parameter "
                                                "WHERE upper(trim(type)) IN ('D', 'N', 'J', 'G', 'T') ORDER BY ") +
                                 order_by(order, nulls));
  ClassLists lists;
  for (const LookupEntry& e : lookup_entry_map().read(r)) {
    const QString type = e.type.trimmed().toUpper();
    // The WHERE clause lets through just five types, so what is left after D, N, G and J is T.
    QStringList* list = type == u"D"   ? &lists.departments
                        : type == u"N" ? &lists.categories
                        : type == u"G" ? &lists.grades
                        : type == u"J" ? &lists.levels
                                       : &lists.locations;
    *list << e.description;
  }
  return lists;
}

QString class_conditions(const ClassFilter& filter, QList<Value>& params, const QString& alias)
{
  const QList<QPair<const char*, const QStringList*>> lists{{"edepartment", &filter.departments},
                                                            {"ecategory", &filter.categories},
                                                            {"egrade", &filter.grades},
                                                            {"elevel", &filter.levels}};
  QString sql;
  // With two values already in params, departments Sales and Stores and alias "m." give " AND
  // m.edepartment IN ($3, $4)".
  for (const auto& [column, values] : lists)
    if (!values->isEmpty())
      sql += QStringLiteral(" AND %1%2 IN (%3)").arg(alias, QString::fromLatin1(column), bound_list(*values, params));
  return sql;
}

QString bound(const Value& value, QList<Value>& params)
{
  params << value;
  return QStringLiteral("$%1").arg(params.size());
}

QString full_name_sql(const QString& alias)
{
  return QStringLiteral("rtrim(COALESCE(%1fname, '')) || ' ' || rtrim(COALESCE(%1mname, '')) || ' ' || "
                        "rtrim(COALESCE(%1lname, ''))")
    .arg(alias);
}
