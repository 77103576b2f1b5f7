#include "common/app_context.h"

db::Connection& AppContext::connection_for(const QString& caller_label)
{
  return caller_label.startsWith(QLatin1String("PRE")) ? CS_START : CS_BRIMVALETTA;
}

QString db_type_for(const QString& connection_string, const QString& server_version)
{
  if (connection_string.contains(QLatin1String("Access"), Qt::CaseInsensitive))
    return QStringLiteral("ACCESS");
  if (connection_string.contains(QLatin1String("DBQ")))
    return QStringLiteral("ORACLE");
  return QStringLiteral("SQL") + server_version;
}
