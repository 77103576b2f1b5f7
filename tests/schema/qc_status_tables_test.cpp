// The quality-check tables and their column pairs.
#include "schema/qc_status_tables.h"

#include "db/catalog.h"
#include "support/result_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Builds the quality-check tables from the checks entered as parameter rows and looks at the
// resulting columns and rows. Checks are inserted first, then the tables are made in a transaction
// that is committed only on success. Passing the name of a new check asks for the existing orders
// table to be rebuilt with it. The later tests cover what a rebuild keeps, what a failed one
// leaves, and which names are refused.
class QualityCheckTables : public ::testing::Test {
protected:
  void SetUp() override { conn = db.connect(); }
  void check(int code, const QString& description, const QString& line2 = {})
  {
    conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description, line2) VALUES ('6', $1, $2, $3)"),
              {Value(code), Value(description), Value(line2)});
  }
  // An exception skips the commit, which is what the failed copy test relies on to find the old
  // table intact.
  void create(QString name = {})
  {
    db::Transaction tx(conn);
    schema::CREATE_QC_STATUS_TABLES(conn, name);
    tx.commit();
  }
  QStringList columns(const QString& table) { return db::catalog::column_names(conn, table); }

  TestDatabase db;
  db::Connection conn;
};

TEST_F(QualityCheckTables, NoCheckGivesNoTable)
{
  create();
  EXPECT_FALSE(db::catalog::table_exists(conn, QStringLiteral("ppcorder_status")));
  EXPECT_FALSE(db::catalog::table_exists(conn, QStringLiteral("ppmstyle_qc")));
}

TEST_F(QualityCheckTables, AChecksBlanksBecomeUnderscoresAndItsDateColumnFollows)
{
  check(1, QStringLiteral("WET STRENGTH"));
  check(2, QStringLiteral("SHADE"), QStringLiteral("yes"));
  create();
  const QStringList orders = columns(QStringLiteral("ppcorder_status"));
  // The first 14 columns are fixed; the pairs follow in the order of the checks, and remarks stays
  // last.
  EXPECT_EQ(orders.mid(14), (QStringList{"wet_strength", "wet_strength_date", "shade", "shade_date", "remarks"}));
  // Only SHADE was entered with a yes in line2, so WET STRENGTH has no pair after the six fixed
  // columns here.
  EXPECT_EQ(columns(QStringLiteral("ppmstyle_qc")).mid(6), (QStringList{"shade", "shade_date"}))
    << "only the checks whose data is kept per style";
}

TEST_F(QualityCheckTables, ANewCheckRebuildsTheOrdersTableKeepingItsRows)
{
  check(1, QStringLiteral("WET STRENGTH"));
  create();
  conn.exec(QStringLiteral("INSERT INTO ppcorder_status (company, ppcnumber, wet_strength, remarks) VALUES (1, 7, 'OK', 'fine')"));
  check(2, QStringLiteral("SHADE"));
  create(QStringLiteral("SHADE"));
  // The new pair stands before remarks, whereas a column added to an existing table would land at
  // the end; hence the rebuild and the copying of rows.
  EXPECT_EQ(columns(QStringLiteral("ppcorder_status")).mid(14),
            (QStringList{"wet_strength", "wet_strength_date", "shade", "shade_date", "remarks"}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT ppcnumber, wet_strength, shade, remarks FROM ppcorder_status")),
            (Rows{{"7", "OK", "<null>", "fine"}}));
  EXPECT_FALSE(db::catalog::table_exists(conn, QStringLiteral("ppcorder_status_old")));

  // A column the table has already (letter case aside) changes nothing.
  create(QStringLiteral("shade"));
  // 14 fixed columns, two pairs and remarks make 19.
  EXPECT_EQ(columns(QStringLiteral("ppcorder_status")).size(), 19);
}

TEST_F(QualityCheckTables, AFailedCopyLeavesTheOldRowsAndLayout)
{
  check(1, QStringLiteral("WET STRENGTH"));
  create();
  conn.exec(QStringLiteral("INSERT INTO ppcorder_status (company, ppcnumber, wet_strength) VALUES (1, 7, 'OK')"));
  const QStringList before = columns(QStringLiteral("ppcorder_status"));
  check(2, QStringLiteral("SHADE"));
  // Set only after the test's own insert, which begins with the same words and would be stopped
  // too. If the copy statement no longer began this way, nothing would be thrown and the next
  // check would fail.
  conn.set_fault_hook([](const QString& sql) {
    if (sql.startsWith(QLatin1String("INSERT INTO ppcorder_status")))
      throw db::Error(QStringLiteral("XX000"), QStringLiteral("copy failed"));
  });
  EXPECT_THROW(create(QStringLiteral("SHADE")), db::Error);
  conn.set_fault_hook({});
  EXPECT_EQ(columns(QStringLiteral("ppcorder_status")), before);
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT ppcnumber, wet_strength FROM ppcorder_status")), (Rows{{"7", "OK"}}));
  EXPECT_FALSE(db::catalog::table_exists(conn, QStringLiteral("ppcorder_status_old")));
}

TEST(QualityCheckNames, ANameMustMakeAColumnPairThatNoOtherColumnHas)
{
  // Outer blanks are trimmed before the inner ones become underscores; otherwise the name would
  // begin and end with one.
  EXPECT_EQ(schema::qc_column_name(QStringLiteral(" wet strength ")), QStringLiteral("WET_STRENGTH"));
  EXPECT_EQ(schema::qc_column_problem(QStringLiteral("WET_STRENGTH"), {QStringLiteral("SHADE")}), QString());
  // The last name has 60 characters and would fit PostgreSQL's limit of 63 bytes alone, but _DATE
  // makes it 65. X_DATE is refused only because X is among the existing checks passed below.
  const struct {
    const char* name;
    const char* label;
  } refused[] = {
    {"COLOR", "a fixed column"},
    {"SHADE", "another check"},
    {"X_DATE", "the date column of the check X"},
    {"1ST", "begins with a digit"},
    {"PH-VALUE", "a sign"},
    {"SELECT", "a reserved word"},
    {"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ", "too long with _DATE"},
  };
  for (const auto& r : refused)
    EXPECT_NE(schema::qc_column_problem(QString::fromLatin1(r.name), {QStringLiteral("SHADE"), QStringLiteral("X")}), QString())
      << r.label;
}

} // namespace
