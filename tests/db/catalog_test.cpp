/*
 * Checks the db::catalog lookups against a live PostgreSQL schema: columns with their types, table
 * existence, and relations by kind and name pattern. The fixture builds one small schema before
 * each test, and the tests only read it. Table names are passed in either case, and a missing
 * relation is expected to give an empty or false answer, not an error.
 */
#include "db/catalog.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

class Catalog : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    // PostgreSQL keeps a dropped column's row in pg_attribute, so "gone" leaves a gap between
    // basic and note that lookups must skip. The index and the view share pg_class with the table.
    conn.exec(QStringLiteral("CREATE TABLE pay (ecode varchar(10), basic numeric, gone integer, note text, hra numeric);"
                             "ALTER TABLE pay DROP COLUMN gone;"
                             "CREATE INDEX pay_ecode ON pay (ecode);"
                             "CREATE VIEW pay_view AS SELECT ecode FROM pay;"));
  }
  // Declared before conn, so that conn is destroyed first.
  TestDatabase db{TestDatabase::Content::Empty};
  db::Connection conn;
};

TEST_F(Catalog, ColumnsComeInTheTableOrderWithTheirDeclaredTypes)
{
  QStringList described;
  for (const db::catalog::Column& c : db::catalog::columns(conn, QStringLiteral("PAY")))
    described << c.name + u' ' + c.type + (c.is_text() ? QStringLiteral(" text") : QString());
  EXPECT_EQ(described, (QStringList{QStringLiteral("ecode character varying(10) text"), QStringLiteral("basic numeric"),
                                    QStringLiteral("note text text"), QStringLiteral("hra numeric")}));
  EXPECT_EQ(db::catalog::column_names(conn, QStringLiteral("pay_view")), QStringList{QStringLiteral("ecode")});
  EXPECT_TRUE(db::catalog::column_names(conn, QStringLiteral("missing")).isEmpty());
}

TEST_F(Catalog, ColumnsAreFoundWithoutRegardToCase)
{
  EXPECT_TRUE(db::catalog::has_column(conn, QStringLiteral("pay"), QStringLiteral("HRA")));
  EXPECT_TRUE(db::catalog::has_column(conn, QStringLiteral("PAY"), QStringLiteral("ecode")));
  EXPECT_FALSE(db::catalog::has_column(conn, QStringLiteral("pay"), QStringLiteral("gone"))) << "dropped";
  EXPECT_FALSE(db::catalog::has_column(conn, QStringLiteral("missing"), QStringLiteral("ecode")));
}

TEST_F(Catalog, OnlyTablesExistAsTables)
{
  EXPECT_TRUE(db::catalog::table_exists(conn, QStringLiteral("PAY")));
  EXPECT_FALSE(db::catalog::table_exists(conn, QStringLiteral("pay_view")));
  EXPECT_FALSE(db::catalog::table_exists(conn, QStringLiteral("pay_ecode")));
  EXPECT_FALSE(db::catalog::table_exists(conn, QStringLiteral("missing")));
}

TEST_F(Catalog, RelationsAreListedByKindAndPattern)
{
  // An empty kind list filters nothing, so the index is listed too.
  EXPECT_EQ(db::catalog::relations_like(conn, {}, QStringLiteral("pay%")),
            (QStringList{QStringLiteral("pay"), QStringLiteral("pay_ecode"), QStringLiteral("pay_view")}));
  EXPECT_EQ(db::catalog::relations_like(conn, {QStringLiteral("r"), QStringLiteral("v")}, QStringLiteral("pay%")),
            (QStringList{QStringLiteral("pay"), QStringLiteral("pay_view")}));
  // The escaped underscore is literal, so the pattern fits only pay_ecode, an index, which the
  // view filter leaves out.
  EXPECT_EQ(db::catalog::relations_like(conn, {QStringLiteral("v")}, QStringLiteral("pay\\_e%")), QStringList{});
}

} // namespace
