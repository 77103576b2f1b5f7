#pragma once

#include "support/result_rows.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Cases of the suite's routines as tables: a label, the query and the rows worked out by hand.
struct QueryCase {
  const char* label;
  const char* query;
  Rows expected;
};

// A routine that returns a cursor of its own name: its column names, then its rows.
inline Rows cursor_rows_of(db::Connection& conn, const QString& routine, const QString& arguments)
{
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("SELECT %1(%2)").arg(routine, arguments));
  const db::Result r = conn.exec(QStringLiteral("FETCH ALL FROM %1").arg(routine));
  QStringList names;
  for (int i = 0; i < r.columns(); ++i)
    names << r.column_name(i);
  return Rows{names} + rows_of(r);
}

inline void expect_rows(db::Connection& conn, std::initializer_list<QueryCase> cases)
{
  for (const QueryCase& c : cases)
    EXPECT_EQ(rows_of(conn, QString::fromLatin1(c.query)), c.expected) << c.label;
}
