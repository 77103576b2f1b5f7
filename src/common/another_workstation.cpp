/*
 * Sorts database failures by their SQLSTATE and words them for the user. Lock trouble is a yes or
 * no whose text the caller then chooses, while a server's shortage is tested and worded in one
 * call, an empty text meaning that it was something else. The two look at different codes, so no
 * failure meets both.
 */
#include "common/another_workstation.h"

#include <QStringList>

bool held_by_another_workstation(const db::Error& e)
{
  return e.sqlstate() == QLatin1String("55P03") || e.sqlstate() == QLatin1String("40P01");
}

QString another_workstation_message(const QString& what)
{
  return QStringLiteral("Another workstation is using %1. Nothing was changed: try again when it has finished.").arg(what);
}

QString kept_out_message(const QString& doing)
{
  return QStringLiteral("Another workstation is at work on what the program needed while %1 (it is changing those "
                        "tables, or holds their rows), and did not finish within the wait: try again when it has "
                        "finished.")
    .arg(doing);
}

QString server_shortage_message(const db::Error& e)
{
  // Tested before the classes: 53200 belongs to class 53 as well and would otherwise get the
  // general text.
  if (e.sqlstate() == QLatin1String("53200"))
    return QStringLiteral("The database server has no room left for the locks of this work (it said: %1). Nothing was "
                          "changed: try again when fewer workstations are at work, or ask the administrator to raise "
                          "the server's max_locks_per_transaction.")
      .arg(e.message());
  // The first two characters of an SQLSTATE are its class: 57014 matches by "57", while 23505
  // finds no match and gives the empty text.
  static const QStringList server_classes{QStringLiteral("53"), QStringLiteral("57"), QStringLiteral("58")};
  if (!server_classes.contains(e.sqlstate().left(2)))
    return {};
  return QStringLiteral("The database server could not finish this work (it said: %1). Nothing was changed: try "
                        "again later, or ask the administrator to look at the server.")
    .arg(e.message());
}

QString connection_lost_message(const QString& doing)
{
  return QStringLiteral("The connection to the database server was lost while %1, and nothing of it was saved. "
                        "Do it again once the server answers: the program connects again by itself.")
    .arg(doing);
}

ChangedElsewhere::ChangedElsewhere(const QString& message) : db::Error(QString(), message)
{
}
