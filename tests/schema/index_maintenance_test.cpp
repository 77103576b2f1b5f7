// The index run of the derived objects: indexes made when missing, a failing index reported and
// passed, a unique index over doubled keys named with its table and key.
#include "schema_fixture.h"
#include "stock_tables.h"

#include "schema/derived_objects.h"
#include "schema/index_maintenance.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

class IndexRun : public ::testing::Test {
protected:
  void SetUp() override { conn = db.connect(); }
  bool index_exists(const QString& name)
  {
    return conn.exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {Value(name.toLower())}).value(0, 0).toBool();
  }
  QStringList failed_objects()
  {
    // The index objects' failures: the views over this test's partial tables fail for want of
    // columns, which is not the subject here.
    QSet<QString> indexes;
    for (const schema::DerivedObject& object : schema::derived_objects())
      if (object.kind == schema::DerivedObject::Kind::Index)
        indexes.insert(object.label);
    QStringList names;
    failures = schema::run_derived_objects(conn, 1);
    for (const schema::DerivedFailure& f : failures)
      if (indexes.contains(f.object))
        names << f.object;
    return names;
  }
  TestDatabase db;
  db::Connection conn;
  QList<schema::DerivedFailure> failures;
};

TEST_F(IndexRun, MissingIndexesOfTheTablesTheDatabaseHasAreMade)
{
  for (const char* name : {"ld_mc_ndx", "secu_ndx", "para_desc_ndx", "stn_ic_ndx"})
    conn.exec(QStringLiteral("DROP INDEX ") + QString::fromLatin1(name));
  // A database of the wider suite may lack some of its tables.
  conn.exec(QStringLiteral("DROP TABLE packing"));
  EXPECT_EQ(failed_objects(), QStringList());
  for (const char* name : {"LD_MC_NDX", "SECU_NDX", "PARA_DESC_NDX", "BILL_VCH_NDX", "ACN_BS_GRP_MC_NDX", "STN_IC_NDX"})
    EXPECT_TRUE(index_exists(QString::fromLatin1(name))) << name;
  EXPECT_FALSE(index_exists(QStringLiteral("PK_ICODE_NDX")));
}

TEST_F(IndexRun, AFailingIndexIsReportedAndTheRunGoesOn)
{
  // No index can be made over a column of this type; the next index of the table still is.
  conn.exec(QStringLiteral("DROP TABLE stname CASCADE"));
  conn.exec(QStringLiteral("CREATE TABLE stname (icode xml, item varchar(50), gname varchar(50), itype varchar(5), "
                           "color varchar(20), mfd varchar(20))"));
  EXPECT_EQ(failed_objects(), QStringList{QStringLiteral("STNAME.STN_IC_NDX")});
  EXPECT_FALSE(index_exists(QStringLiteral("STN_IC_NDX")));
  for (const char* name : {"STN_ITM_NDX", "STNAME_PPC_NDX"})
    EXPECT_TRUE(index_exists(QString::fromLatin1(name))) << name;
  // What comes after the index run was still made.
  EXPECT_TRUE(conn.exec(QStringLiteral("SELECT to_regproc('night_shift_count') IS NOT NULL")).value(0, 0).toBool());
}

TEST_F(IndexRun, StockTablesGetTheIndexesTheirColumnsAllow)
{
  conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main store', 'MAIN')"));
  conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2023-04-01', '2024-03-31')"));
  create_stock_table(conn, QStringLiteral("SCMAIN2023_2024"));
  // The table lacks the purchase-order columns: those indexes are passed over, the others made,
  // those of more than 32 columns without the included columns past the limit.
  EXPECT_EQ(failed_objects(), QStringList());
  for (const char* suffix : {"_GRP_STAT_NDX", "_GRP_STAT2_NDX", "_SL_RET_NDX", "_EVAL_NDX", "_DAY_BAL_NDX", "_ROWLINK_NDX",
                             "_ROWPOS_NDX"})
    EXPECT_TRUE(index_exists(QStringLiteral("SCMAIN2023_2024") + QString::fromLatin1(suffix))) << suffix;
  EXPECT_FALSE(index_exists(QStringLiteral("SCMAIN2023_2024_PO_STATUS_NDX")));
  // A second run rebuilds what is there and makes nothing twice.
  EXPECT_EQ(failed_objects(), QStringList());
}

// A warehouse abbreviation of ten characters: with the longest suffix the name of the stock
// table's index would take 64 bytes. It is made under a shortened name, found again by the next run.
TEST_F(IndexRun, AStockIndexWhoseNameIsTooLongIsMadeUnderAShortenedName)
{
  conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'North west', 'NORTHWESTS')"));
  conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2023-04-01', '2024-03-31')"));
  create_stock_table(conn, QStringLiteral("SCNORTHWESTS2023_2024"));
  conn.exec(QStringLiteral("ALTER TABLE scnorthwests2023_2024 ADD poseries varchar(10), ADD ponumber integer, "
                           "ADD podelv date"));
  const QString suffix = QStringLiteral("_COMPANY_ICODE_POSERIES_PONUMBER_PODELV_NDX");
  const QString name = schema::stock_index_name(QStringLiteral("SCNORTHWESTS2023_2024"), suffix);
  EXPECT_EQ(QStringLiteral("SCNORTHWESTS2023_2024").size() + suffix.size(), 64);
  EXPECT_EQ(name.size(), 63);
  EXPECT_TRUE(name.startsWith(QStringLiteral("SCNORTHWESTS2023_2024_COMPANY_ICODE_POSERIES_PONUMBER_")))
    << name.toStdString();
  EXPECT_NE(name, schema::stock_index_name(QStringLiteral("SCNORTHWESTS2024_2025"), suffix));
  EXPECT_EQ(schema::stock_index_name(QStringLiteral("SCMAIN2023_2024"), suffix), QStringLiteral("SCMAIN2023_2024") + suffix)
    << "a name that fits is kept whole";

  EXPECT_EQ(failed_objects(), QStringList());
  EXPECT_TRUE(index_exists(name));
  const QString indexes = QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = 'scnorthwests2023_2024'");
  const QString made = conn.exec(indexes).text(0, 0);
  EXPECT_EQ(failed_objects(), QStringList());
  EXPECT_EQ(conn.exec(indexes).text(0, 0), made) << "the second run makes nothing twice";
}

TEST_F(IndexRun, AUniqueIndexOverDoubledKeysNamesTheTableAndTheKey)
{
  conn.exec(QStringLiteral("DROP INDEX sc_in_tr_icode_nxd"));
  conn.exec(QStringLiteral("INSERT INTO sc_in_transit (icode, qty) VALUES ('A1', 1), ('B2', 1), ('A1', 2)"));
  EXPECT_EQ(failed_objects(), QStringList{QStringLiteral("SC_IN_TRANSIT.SC_IN_TR_ICODE_NXD")});
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures.first().sqlstate, QStringLiteral("23505"));
  EXPECT_TRUE(failures.first().message.contains(QStringLiteral("table SC_IN_TRANSIT holds the key (ICODE) = (A1) in 2 rows")))
    << failures.first().message.toStdString();

  conn.exec(QStringLiteral("DELETE FROM sc_in_transit WHERE qty = 2"));
  EXPECT_EQ(failed_objects(), QStringList());
  EXPECT_TRUE(index_exists(QStringLiteral("SC_IN_TR_ICODE_NXD")));
}

TEST_F(IndexRun, ATableBeingWrittenElsewhereIsLeftForALaterRunNotWaitedOn)
{
  // A rebuild gives the index a new file; while another workstation writes to the table it keeps its old one.
  const auto index_file = [&] {
    return conn.exec(QStringLiteral("SELECT relfilenode FROM pg_class WHERE relname = 'ld_mc_ndx'")).text(0, 0);
  };
  const QString before = index_file();
  db::Connection writer = db.connect();
  db::Transaction open_write(writer);
  writer.exec(QStringLiteral("INSERT INTO ledger (company, mcode, debit, credit) VALUES (1, 'A030801', 1, 0)"));
  EXPECT_EQ(failed_objects(), QStringList()) << "passed over, not failed after a lock wait";
  EXPECT_EQ(index_file(), before) << "not rebuilt under the writer";
  open_write.commit();
  EXPECT_EQ(failed_objects(), QStringList());
  EXPECT_NE(index_file(), before) << "rebuilt once nobody writes";
}

TEST(IndexStatement, KeysIncludedColumnsAndCondition)
{
  schema::IndexDef d;
  d.table = QStringLiteral("LEDGER");
  d.name = QStringLiteral("LD_TB_NDX");
  d.keys = {QStringLiteral("COMPANY"), QStringLiteral("MCODE")};
  d.include = {QStringLiteral("DEBIT"), QStringLiteral("CREDIT")};
  EXPECT_EQ(schema::create_index_statement(d),
            QStringLiteral("CREATE INDEX LD_TB_NDX ON LEDGER (COMPANY, MCODE) INCLUDE (DEBIT, CREDIT)"));
  d.unique = true;
  d.include.clear();
  d.where = QStringLiteral("vctp = 'JV'");
  EXPECT_EQ(schema::create_index_statement(d),
            QStringLiteral("CREATE UNIQUE INDEX LD_TB_NDX ON LEDGER (COMPANY, MCODE) WHERE vctp = 'JV'"));
}

} // namespace
