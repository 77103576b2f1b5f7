#include "schema/bottle_kind_codes.h"

namespace bottle_kinds {

bool KindSet::contains(const QString& kind) const
{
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
  return u'\'' + codes().join(QStringLiteral("', '")) + u'\'';
}

} // namespace bottle_kinds
