/*
 * Builds the pieces of SQL by which employees are chosen, and reads the class lists to choose
 * from. The conditions share one growing parameter list, in which a value's position is its
 * placeholder's number.
 */
#include "salary_documents/document_selection.h"

ClassLists read_class_lists(db::Connection& conn, ClassListOrder order)
{
  const QString by = order == ClassListOrder::Code          ? QStringLiteral("code, rowpos")
                     : order == ClassListOrder::CodeAndType ? QStringLiteral("code, type, rowpos")
                                                            : QStringLiteral("description, rowpos");
  const db::Result r = conn.exec(
    QStringLiteral("SELECT type, description FROM parameter WHERE type IN ('D','N','J','G','T') ORDER BY ") + by);
  ClassLists lists;
  for (int row = 0; row < r.rows(); ++row) {
    const QString type = r.text(row, 0).trimmed();
    // The query admits five types, so what reaches the last branch is 'T'.
    QStringList* list = type == QLatin1String("D")   ? &lists.departments
                        : type == QLatin1String("N") ? &lists.categories
                        : type == QLatin1String("G") ? &lists.grades
                        : type == QLatin1String("J") ? &lists.levels
                                                     : &lists.locations;
    *list << r.text(row, 1);
  }
  return lists;
}

// With two values already in `params`, the new one becomes the third and "$3" is returned. Later
// changes may only append, or the numbers already given out would point to other values.
QString bound(const Value& value, QList<Value>& params)
{
  params << value;
  return QStringLiteral("$%1").arg(params.size());
}

// An empty list would give "()", which is no valid IN list, so class_conditions() leaves such
// lists out.
QString bound_list(const QStringList& values, QList<Value>& params)
{
  QStringList placeholders;
  for (const QString& v : values)
    placeholders << bound(Value(v), params);
  return u'(' + placeholders.join(QStringLiteral(", ")) + u')';
}

// Each condition opens with AND, so the text must follow an existing condition. With one value
// bound, alias "m." and two departments it is " AND m.edepartment IN ($2, $3)".
QString class_conditions(const ClassFilter& filter, const QString& alias, QList<Value>& params)
{
  QString sql;
  const QList<QPair<const char*, const QStringList*>> lists{{"edepartment", &filter.departments},
                                                            {"ecategory", &filter.categories},
                                                            {"egrade", &filter.grades},
                                                            {"elevel", &filter.levels}};
  for (const auto& [column, values] : lists)
    if (!values->isEmpty())
      sql += QStringLiteral(" AND %1%2 IN ").arg(alias, QString::fromLatin1(column)) + bound_list(*values, params);
  return sql;
}

QString full_name_sql(const QString& alias)
{
  // COALESCE is needed because joining with a null makes the whole name null.
  return QStringLiteral("rtrim(COALESCE(%1fname, '')) || ' ' || rtrim(COALESCE(%1mname, '')) || ' ' || "
                        "rtrim(COALESCE(%1lname, ''))")
    .arg(alias);
}
