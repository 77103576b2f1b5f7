/*
 * Turns the header's constant sets and kind table into run-time answers: membership, SQL list text
 * and voucher types.
 */
#include "schema/bottle_kind_codes.h"

namespace bottle_kinds {

bool KindSet::contains(const QString& kind) const
{
  // Qt finds an empty string in any text, hence the guard; "FT" would match "FTV" as a substring.
  return !kind.isEmpty() && text().contains(kind);
}

QStringList KindSet::codes() const
{
  QStringList codes;
  for (const QChar code : text())
    if (code != u',' && code != u' ')
      codes << QString(code);
  return codes;
}

QString KindSet::sql_list() const
{
  // An empty set gives '', which keeps the IN list valid SQL.
  return u'\'' + codes().join(QStringLiteral("', '")) + u'\'';
}

QStringList voucher_types_of(const QString& kind)
{
  for (const char* row : kBottleDocTypes) {
    if (kind != QLatin1Char(row[0]))
      continue;
    const QString own = QString::fromLatin1(row + 6, 2);
    if (own.trimmed().isEmpty())
      return {};
    if (kExcisableInvoices.contains(kind))
      return {own, QStringLiteral("PE"), QStringLiteral("PF")};
    if (kind == QLatin1String("O"))
      return {own, QStringLiteral("TE"), QStringLiteral("TF")};
    return {own};
  }
  // An unknown or empty kind matches no row.
  return {};
}

} // namespace bottle_kinds
