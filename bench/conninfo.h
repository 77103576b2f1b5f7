#pragma once

#include "db/db_connection.h"

// The parameters of a libpq connection string ("host=... port=... dbname=... user=...").
inline db::DataSource parse_conninfo(const char* text)
{
  db::DataSource source;
  for (const QString& part : QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf(u'=');
    if (eq > 0)
      source.insert(part.left(eq), part.mid(eq + 1));
  }
  return source;
}
