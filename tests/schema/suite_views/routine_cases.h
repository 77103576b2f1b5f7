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

inline void expect_rows(db::Connection& conn, std::initializer_list<QueryCase> cases)
{
  for (const QueryCase& c : cases)
    EXPECT_EQ(rows_of(conn, QString::fromLatin1(c.query)), c.expected) << c.label;
}
