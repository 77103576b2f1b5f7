#include "common/another_workstation.h"

bool held_by_another_workstation(const db::Error& e)
{
  return e.sqlstate() == QLatin1String("55P03") || e.sqlstate() == QLatin1String("40P01");
}

QString another_workstation_message(const QString& what)
{
  return QStringLiteral("Another workstation is using %1. Nothing was changed: try again when it has finished.").arg(what);
}

ChangedElsewhere::ChangedElsewhere(const QString& message) : db::Error(QString(), message)
{
}
