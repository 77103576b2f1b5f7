/*
 * Checks names built from data before they reach DDL, and packs lists of texts into PostgreSQL
 * array literals.
 */
#include "schema/data_names.h"

#include "db/db_connection.h"

#include <QRegularExpression>

#include <algorithm>

namespace schema {

QString data_name_problem(const QString& name, const QString& what, const QStringList& suffixes)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
  if (name.isEmpty())
    return QStringLiteral("%1 name is empty").arg(what);
  if (!pattern.match(name).hasMatch())
    return QStringLiteral("%1 name \"%2\" may hold only capital letters, digits and \"_\", beginning with a letter")
      .arg(what, name);
  // Starting from the bare name keeps the limit in force without suffixes; 60 letters and a
  // 4-letter suffix make 64 and are refused.
  qsizetype longest = name.toUtf8().size();
  for (const QString& suffix : suffixes)
    longest = std::max(longest, (name + suffix).toUtf8().size());
  if (longest > 63)
    return QStringLiteral("%1 name \"%2\" is too long: with what is added to it, it must fit 63 characters")
      .arg(what, name);
  if (!db::is_safe_identifier(name))
    return QStringLiteral("%1 name \"%2\" is a reserved word").arg(what, name);
  return {};
}

bool same_name_in(const QString& name, const QStringList& names)
{
  return names.contains(name, Qt::CaseInsensitive);
}

Value text_array(const QStringList& texts)
{
  QStringList quoted;
  for (QString text : texts) {
    // Backslashes are doubled first, or those put before quotes would be doubled too: a"b becomes
    // "a\"b".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    quoted << u'"' + text + u'"';
  }
  // An empty list gives {}, an array without elements.
  return Value(u'{' + quoted.join(QLatin1Char(',')) + u'}');
}

} // namespace schema
