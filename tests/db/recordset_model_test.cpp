/*
 * Runs a RecordsetModel over a real table and checks that what a Qt view reads, edits and filters
 * goes through the Recordset to the database. One table serves the whole test, so the later steps
 * see the label written by the earlier edit.
 */
#include "db/recordset_model.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QTableView>

TEST(RecordsetModel, GridShowsAndEditsTheRecordset)
{
  TestDatabase db;
  db::Connection conn = db.connect();
  conn.exec(QStringLiteral("CREATE TABLE grade (code varchar(5) PRIMARY KEY, label varchar(20), amt numeric);"
                           "INSERT INTO grade VALUES ('A', 'First', 1.5), ('B', NULL, 2)"));
  Recordset rs = Recordset::open(conn, QStringLiteral("SELECT * FROM grade ORDER BY code"), ado::LockOptimistic);
  RecordsetModel model(rs);
  QTableView view;
  view.setModel(&model);
  ASSERT_EQ(model.rowCount(), 2);
  ASSERT_EQ(model.columnCount(), 3);
  // The query names no caption for this column, so its heading is the column name in upper case.
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("LABEL"));
  EXPECT_EQ(model.data(model.index(0, 2)).toDouble(), 1.5);
  EXPECT_TRUE(model.data(model.index(1, 1)).isNull());

  // The edit reaches the table within setData itself: the SELECT below finds it with no separate
  // update call.
  ASSERT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Second")));
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT label FROM grade WHERE code = 'B'")).text(0, 0), QStringLiteral("Second"));
  // Renaming B to A breaks the primary key. The model returns false, keeps the error text and
  // shows B again, not the refused value.
  EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("A"))) << "a duplicate key is refused";
  EXPECT_FALSE(model.last_error().isEmpty());
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("B"));

  // The filter is set on the recordset, behind the model's back, so reload() comes before the row
  // count is read.
  rs.Filter(QStringLiteral("CODE = 'A'"));
  model.reload();
  EXPECT_EQ(view.model()->rowCount(), 1);

  // Opened without a lock type, unlike the first recordset, so its cells are not editable.
  Recordset read_only = Recordset::open(conn, QStringLiteral("SELECT * FROM grade"));
  RecordsetModel fixed(read_only);
  EXPECT_FALSE(fixed.flags(fixed.index(0, 0)) & Qt::ItemIsEditable);

  // A caption the query gives a column shows as written.
  Recordset captions = Recordset::open(conn, QStringLiteral("SELECT code AS \"Grade Code\", label FROM grade"));
  RecordsetModel captioned(captions);
  EXPECT_EQ(captioned.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Grade Code"));
  EXPECT_EQ(captioned.headerData(1, Qt::Horizontal).toString(), QStringLiteral("LABEL"));
}
