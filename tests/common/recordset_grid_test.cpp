#include "common/windows/recordset_grid.h"

#include "db/recordset.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

// A list read again after a save finds the saved row back by its key.
TEST(RecordsetGridRows, ARowIsFoundBackByItsKey)
{
  TestDatabase db;
  db::Connection conn = db.connect();
  conn.exec(QStringLiteral("CREATE TABLE items (rowpos integer, code varchar(5))"));
  conn.exec(QStringLiteral("INSERT INTO items VALUES (7, 'A'), (9, 'B'), (12, 'C')"));
  Recordset rs = Recordset::open(conn, QStringLiteral("SELECT code, rowpos FROM items ORDER BY rowpos"));
  RecordsetGrid grid(rs, 1);
  grid.reload();

  grid.select_row_of(QStringLiteral("rowpos"), QStringLiteral("9"));
  EXPECT_EQ(grid.current_row(), 1);
  grid.select_row_of(QStringLiteral("CODE"), QStringLiteral("C"));
  EXPECT_EQ(grid.current_row(), 2);
  // No row has the key: the current row stays.
  grid.select_row_of(QStringLiteral("rowpos"), QStringLiteral("8"));
  EXPECT_EQ(grid.current_row(), 2);
}
