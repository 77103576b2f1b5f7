/*
 * Routes a caller label to one of two connections by a case-sensitive prefix, and derives a
 * connection's DB_TYPE.
 */
#include "common/app_context.h"

db::Connection& AppContext::connection_for(const QString& caller_label)
{
  return caller_label.startsWith(QLatin1String("PRE")) ? CS_START : CS_BRIMVALETTA;
}

QString db_type_for(const db::Connection& conn)
{
  return QStringLiteral("SQL") + conn.server_version();
}
