/*
 * The overloads stand in the global namespace, that of the Qt types, where GoogleTest's
 * argument-dependent lookup finds them.
 */
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <ostream>

// Lets GoogleTest print Qt texts readably in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// An invalid date prints as nothing.
inline void PrintTo(const QDate& d, std::ostream* os)
{
  *os << d.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
  *os << '{';
  for (qsizetype i = 0; i < list.size(); ++i)
    *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
  *os << '}';
}
