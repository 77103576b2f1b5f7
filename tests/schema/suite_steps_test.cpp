// The upgrade steps of the wider suite's stores, sales, bottling, transport and clinic tables, run
// over the tables as they stand before the upgrade.
#include "schema_fixture.h"
#include "stock_tables.h"

#include "db/catalog.h"

#include "schema/base_ddl.h"
#include "schema/check_database.h"
#include "schema/financial_year.h"
#include "schema/stock_table.h"
#include "support/result_rows.h"

#include <gtest/gtest.h>

namespace {

// Every upgrade of these tests runs without a failure, for a company keeping its money in INR.
class SuiteUpgrade : public BaseTablesBeforeUpgrade {
protected:
  // Hides the fixture's own upgrade, so the body has to name BaseTablesBeforeUpgrade to reach it.
  // The company number is a parameter because several steps give different results for different
  // numbers.
  void upgrade(int company = 1)
  {
    const schema::UpgradeReport report = BaseTablesBeforeUpgrade::upgrade(company, QStringLiteral("INR"));
    // A failed step is told with the whole summary and the test goes on, so the checks after the
    // call still show what state the tables were left in.
    EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  }
};

// The rows are written under the old column names before any upgrade and read back under the new
// ones: taxpcnt of st_item_category as gtaxpcnt, cenvat and cenvatpcnt of quotation as tax and
// taxpcnt, descryption as description. A step that added an empty new column instead of carrying
// the old one over would lose the 18 or the 12.5 and fail here.
TEST_F(SuiteUpgrade, RenamedColumnsKeepTheirValues)
{
  conn.exec_script(QStringLiteral(
    "INSERT INTO st_item_category (bcd, taxpcnt) VALUES ('1', 18);"
    "INSERT INTO quotation (mcode, cenvat, cenvatpcnt) VALUES ('S1', 12.5, 1);"
    "INSERT INTO purchase_tac (slno, descryption) VALUES (1, 'Delivery within a week');"
    "INSERT INTO quotation_tac (slno, descryption) VALUES (1, 'Prices firm');"));
  // The second run meets tables that already have the new names; it must neither fail on the
  // missing old ones nor touch the values.
  upgrade();
  upgrade();
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT bcd, gtaxpcnt FROM st_item_category")), (Rows{{"1", "18"}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mcode, tax, taxpcnt, rowpos FROM quotation")), (Rows{{"S1", "12.5", "1", "1"}}));
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT description FROM purchase_tac UNION ALL SELECT description FROM quotation_tac")),
            (QStringList{"Delivery within a week", "Prices firm"}));
}

// An item's own tax type is kept: the country's tax is given only to items that have none.
TEST_F(SuiteUpgrade, ItemsTakeTheTaxOfTheCountryOnlyWhereTheyHaveNone)
{
  // The rows hold both VAT and GST as an item's own type, so for either company one of them
  // differs from the country's tax and would show an overwrite. A blank of one space counts as
  // having none, the same as null.
  struct Case {
    const char* label;
    int company;
    const char* expected;
  } const cases[] = {
    {"Indian company", 1, "GST"},
    {"company of the other variants", 8001, "VAT"},
  };
  for (const Case& c : cases) {
    // The rows go in between two upgrades, so the second one meets them in a table that already
    // has the upgraded layout.
    upgrade(c.company);
    // Clears the rows of the case before; otherwise they would be read along with the new ones and
    // the list would be too long.
    conn.exec(QStringLiteral("DELETE FROM stname"));
    conn.exec(QStringLiteral("INSERT INTO stname (icode, taxtype) VALUES ('A', NULL), ('B', ' '), ('C', 'VAT'), ('D', 'GST')"));
    upgrade(c.company);
    EXPECT_EQ(column_of(conn, QStringLiteral("SELECT taxtype FROM stname ORDER BY icode")),
              (QStringList{c.expected, c.expected, "VAT", "GST"}))
      << c.label;
  }
}

TEST_F(SuiteUpgrade, FractionsAreAllowedByTheCompanyNumberOnlyWhereUnset)
{
  // The numbers come in neighbouring pairs, to pin the exact place where the answer changes: 999
  // gives 0 and 1000 gives 1, 9017 gives 0 and 9018 gives 1.
  struct Case {
    int company;
    const char* expected;
  } const cases[] = {{999, "0"}, {1000, "1"}, {9017, "0"}, {9018, "1"}};
  for (const Case& c : cases) {
    conn.exec(QStringLiteral("DELETE FROM stname"));
    // Item B holds 0, which is a set value and not an empty one: for companies 1000 and 9018 it
    // must stay 0 while the null of item A becomes 1.
    conn.exec(QStringLiteral("INSERT INTO stname (icode, allow_fraction) VALUES ('A', NULL), ('B', 0), ('C', 1)"));
    upgrade(c.company);
    EXPECT_EQ(column_of(conn, QStringLiteral("SELECT allow_fraction FROM stname ORDER BY icode")),
              (QStringList{c.expected, "0", "1"}))
      << c.company;
  }
}

TEST_F(SuiteUpgrade, PurchasePercentagesBecomeNumbersExceptInOneCompany)
{
  struct Case {
    int company;
    const char* expected;
  } const cases[] = {{204, "integer"}, {205, "numeric"}};
  for (const Case& c : cases) {
    // Puts the column back to integer before each case, so that the type read afterwards is the
    // work of this company's upgrade and not what an earlier one left.
    conn.exec(QStringLiteral("ALTER TABLE purchase ALTER COLUMN cgstpcnt TYPE integer"));
    upgrade(c.company);
    EXPECT_EQ(column_types(conn, QStringLiteral("purchase")).value(QStringLiteral("cgstpcnt")), QString::fromLatin1(c.expected))
      << c.company;
  }
}

// Values taken from other rows or tables fill only what is empty, and only where there is a value
// to give.
TEST_F(SuiteUpgrade, FillsGiveValuesOnlyWhereTheyAreEmpty)
{
  // Brings the tables to the upgraded layout before the rows are written, so the run after them
  // shows the fills at work on a database that was upgraded already.
  upgrade();
  conn.exec_script(QStringLiteral(
    "INSERT INTO stname (icode, itype) VALUES ('I1', 'RAW'), ('I2', NULL);"
    "INSERT INTO sc_physical (icode, itype) VALUES ('I1', NULL), ('I1', 'OWN'), ('I2', ''), ('I9', NULL);"
    "INSERT INTO scheader (company, hdlink, bilno, bildt) VALUES (1, 5, 'B-5', '20240110'), (1, 6, NULL, NULL);"
    "INSERT INTO me_opd_bill (company, hdlink, bilno) VALUES (1, 5, NULL), (1, 5, 'OWN'), (1, 6, ''), (2, 5, NULL);"
    "INSERT INTO dealer_rate (code, rate_for, currency) VALUES ('R1', NULL, NULL), ('R2', 'Bottle', 'USD');"
    "INSERT INTO bottle (sn, currency, currency_rate) VALUES (1, '', 0), (2, 'USD', 80);"
    "INSERT INTO stbill (vcno, currency, currency_rate) VALUES (1, NULL, NULL);"
    "INSERT INTO purchase (ponumber, currency) VALUES (1, NULL);"
    "INSERT INTO sc_rgp (icode, oqty) VALUES ('I1', 0), ('I2', NULL), ('I3', 4);"));
  upgrade();
  // The item gives its type to the first I1 row alone, since the second has its own. I2 stays an
  // empty text because its item has no type to give, and I9 stays null because there is no such
  // item.
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, itype FROM sc_physical ORDER BY rowpos")),
            (Rows{{"I1", "RAW"}, {"I1", "OWN"}, {"I2", ""}, {"I9", "<null>"}}));
  // A bill takes number and date from the header with the same company and hdlink. The row with
  // OWN keeps an empty date although header 5 has one, so the date comes only along with the
  // number. Header 6 has no number to give, and company 2 has no header 5 of its own.
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT company, bilno, bildt::date FROM me_opd_bill ORDER BY rowpos")),
            (Rows{{"1", "B-5", "2024-01-10"}, {"1", "OWN", "<null>"}, {"1", "", "<null>"}, {"2", "<null>", "<null>"}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT code, rate_for, currency FROM dealer_rate ORDER BY code")),
            (Rows{{"R1", "Case", "INR"}, {"R2", "Bottle", "USD"}}));
  // An empty currency with rate 0 becomes the company's INR at rate 1, while USD at 80 is left as
  // it is.
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT currency, currency_rate FROM bottle ORDER BY sn")),
            (Rows{{"INR", "1"}, {"USD", "80"}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT currency, currency_rate FROM stbill")), (Rows{{"INR", "1"}}));
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT currency FROM purchase")), QStringList{"INR"});
  // I1 with 0 and I2 with null are both taken as nothing out, so just the row with 4 remains.
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT icode FROM sc_rgp")), QStringList{"I3"})
    << "gate passes with nothing still out are removed";
}

TEST_F(SuiteUpgrade, ItemsToEvaluateTakeTheFirstStoreTheyMovedIn)
{
  upgrade();
  // The year and the two stores must be recorded before the stock tables are made, as the names
  // scyard2023_2024 and scannex2023_2024 are built from them.
  conn.exec_script(QStringLiteral(
    "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20230401', '20240331');"
    "INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'YARD'), ('F', 2, 'ANNEX');"));
  schema::add_year_group_columns(conn, {QDate(2023, 4, 1), QDate(2024, 3, 31)});
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  // The rows are chosen to tell the possible orders apart: A moved in both stores, and YARD has
  // the lower code and was written first, yet ANNEX comes first by name. For C, the store AAA
  // comes before MAIN by name but has an opening balance of 0.
  conn.exec_script(QStringLiteral(
    "INSERT INTO scyard2023_2024 (company, inout, ofac, icode) VALUES (1, 'I', 'YARD', 'A'), (1, 'I', 'YARD', 'B');"
    "INSERT INTO scannex2023_2024 (company, inout, ofac, icode) VALUES (1, 'I', 'ANNEX', 'A');"
    "INSERT INTO st_day_opbal (company, ofac, icode, opbal) VALUES (1, 'MAIN', 'C', 1), (1, 'AAA', 'C', 0);"
    "INSERT INTO steval_item (company, icode, ofac) VALUES (1, 'A', NULL), (1, 'B', ''), (1, 'C', NULL), "
    "(1, 'D', NULL), (1, 'B', 'OWN');"));
  upgrade();
  // A gets ANNEX, the first by name. C gets MAIN, because an opening balance of 0 does not count
  // as a movement. D moved nowhere and stays null, and the second B keeps its own store.
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, ofac FROM steval_item ORDER BY rowpos")),
            (Rows{{"A", "ANNEX"}, {"B", "YARD"}, {"C", "MAIN"}, {"D", "<null>"}, {"B", "OWN"}}));
}

// A company database made before the program knew some of the suite's tables gets them, with
// their indexes, in the layout a new company has; the tables it had keep their rows.
TEST_F(SuiteUpgrade, TablesTheDatabaseLacksAreMadeInTheWholeLayout)
{
  const QStringList made = {QStringLiteral("stname"), QStringLiteral("bottle"), QStringLiteral("purchase_tac"),
                            QStringLiteral("ledger")};
  // Dropping a table drops its indexes too, so an index found on one of them later was made by the
  // upgrade.
  for (const QString& table : made)
    conn.exec(QStringLiteral("DROP TABLE ") + table);
  conn.exec(QStringLiteral("INSERT INTO acname (mcode) VALUES ('A1')"));
  upgrade();
  // A second database that this test does not upgrade is the measure for the tables made again.
  TestDatabase reference;
  db::Connection reference_conn = reference.connect();
  for (const QString& table : made) {
    QStringList order;
    QStringList reference_order;
    // The same calls fill the two order lists compared next; the types are looked up by column
    // name, so columns in another order are caught by that second comparison.
    EXPECT_EQ(column_types(conn, table, &order), column_types(reference_conn, table, &reference_order)) << table.toStdString();
    EXPECT_EQ(order, reference_order) << table.toStdString();
  }
  // to_regclass gives null for an unknown name instead of an error, so a missing index fails this
  // check without ending the test by an exception.
  EXPECT_TRUE(conn.exec(QStringLiteral("SELECT to_regclass('ledger_voucher_key') IS NOT NULL")).value(0, 0).toBool());
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT mcode FROM acname")), QStringList{"A1"});
}

TEST(BaseLayout, EveryStatementOfTheBaseFilesMakesOrIndexesATable)
{
  // Needs no database: it walks the list of statements and prints the text of any that has no
  // table assigned to it.
  for (const schema::BaseStatement& s : schema::base_statements())
    EXPECT_FALSE(s.table.isEmpty()) << s.sql.toStdString();
}

// Every table of the database and every row, as text.
QStringList tables(db::Connection& conn)
{
  // Gives the names of ordinary tables, without views or indexes; the rows are read elsewhere. The
  // order by name matters, because the test of two upgrades pairs its lists before and after by
  // position.
  return column_of(conn, QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                                        "AND relkind = 'r' ORDER BY relname"));
}

// A database of the suite as it stood before the upgrade, with rows in the tables the steps fill
// and stock tables that still keep their months as text: two stores and two years, one store
// without its table of the later year.
// Accounts made before the parties' own sales-tax numbers were kept get the columns, which the
// delivery note's header reads.
TEST_F(SuiteUpgrade, AccountsOfAnOlderDatabaseGetThePartysTaxNumbers)
{
  // Takes the two columns away to stand for the older database; the account is then written
  // without them, and must read null in both once they are back.
  conn.exec(QStringLiteral("ALTER TABLE acname DROP COLUMN lst, DROP COLUMN cst"));
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('P1', 'Party')"));
  upgrade();
  for (const char* column : {"lst", "cst"})
    EXPECT_TRUE(db::catalog::has_column(conn, QStringLiteral("acname"), QString::fromLatin1(column))) << column;
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mcode, lst, cst FROM acname")), (Rows{{"P1", kNullText, kNullText}}));
}

TEST_F(SuiteUpgrade, AnOldDatabaseUpgradedTwiceChangesNothingTheSecondTime)
{
  // I1 has batchissue 1 and I2 has 0. After the upgrade the stock lines of I1 carry the batch
  // GRN/4, made of series and number, and those of I2 have none.
  conn.exec_script(QStringLiteral(
    "INSERT INTO brimvaletta (company, currency) VALUES (1, 'INR');"
    "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20220401', '20230331'), "
    "(1, '20230401', '20240331');"
    "INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN'), ('F', 2, 'RAW');"
    "INSERT INTO stname (icode, item, gname, color, mfd, itype, batchissue) VALUES ('I1', 'Bolt', 'BOLT', 'RED', 'M8', "
    "'R', 1), ('I2', 'Nut', NULL, NULL, NULL, NULL, 0);"
    "INSERT INTO st_item_category (bcd, description, taxpcnt) VALUES ('R', 'Raw', 18);"
    "INSERT INTO quotation (mcode, icode, cenvat, cenvatpcnt) VALUES ('S1', 'I1', 10, 1);"
    "INSERT INTO purchase_tac (poseries, ponumber, descryption) VALUES ('PO', 1, 'Terms');"
    "INSERT INTO purchase (company, poseries, ponumber, iicode, qty, cgstpcnt) VALUES (1, 'PO', 1, 'I1', 100, 9);"
    "INSERT INTO sc_physical (icode) VALUES ('I1');"
    "INSERT INTO steval_item (company, icode) VALUES (1, 'I1');"
    "INSERT INTO scheader (company, bilno, bildt) VALUES (1, 'B-5', '20240110');"
    "INSERT INTO dealer_rate (code, prod) VALUES ('R1', 'Cola 300');"
    "INSERT INTO bottle (company, fill_empty, series, sn) VALUES (1, 'F', '2023-2024', 1);"
    "INSERT INTO stbill (company, vcno, amt) VALUES (1, 1, 50);"
    "INSERT INTO sc_rgp (icode, oqty) VALUES ('I1', 0), ('I1', 2);"
    "INSERT INTO transport_type (type) VALUES ('TRUCK');"));
  // Two stores and two years would make four tables; scraw2023_2024 is left out so that the steps
  // have to get past a gap.
  const QPair<const char*, const char*> stock_tables[] = {
    {"scmain2022_2023", "MAIN"}, {"scraw2022_2023", "RAW"}, {"scmain2023_2024", "MAIN"}};
  // Each table gets one line with good months and one with a text that is no month and an empty
  // expiry. 03/2022 becomes 2022-03-01 as manufacturing date and 03/2024 becomes 2024-03-28 as
  // expiry; 'bad' leaves the date empty and stays readable in old_mfddt.
  for (const auto& [table, store] : stock_tables)
    conn.exec(QStringLiteral("CREATE TABLE %1 (rowpos bigint GENERATED BY DEFAULT AS IDENTITY, company integer, "
                             "ofac varchar(21), chseries varchar(20), chnumber integer, icode varchar(21), "
                             "mfddt varchar(20), expiry varchar(20), batch varchar(20), cc varchar(20), dept varchar(20), "
                             "itemname varchar(50), vctp varchar(5), currency varchar(10), currency_rate numeric);"
                             "INSERT INTO %1 (company, ofac, chseries, chnumber, icode, mfddt, expiry) VALUES "
                             "(1, '%2', 'GRN/', 4, 'I1', '03/2022', '03/2024'), (1, '%2', 'GRN/', 5, 'I2', 'bad', '')")
                .arg(QString::fromLatin1(table), QString::fromLatin1(store)));
  for (const auto& [table, store] : stock_tables)
    complete_stock_layout(conn, QString::fromLatin1(table));
  // Each financial year runs from 1 April to 31 March of the next year, so 2022 stands for the
  // tables ending in 2022_2023.
  for (int first : {2022, 2023})
    schema::add_year_group_columns(conn, {QDate(first, 4, 1), QDate(first + 1, 3, 31)});
  upgrade();
  // Every store's tables of every year got the per-store steps; the missing one was passed over.
  for (const auto& [table, store] : stock_tables)
    EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, mfddt::date, expiry::date, batch, old_mfddt, currency, "
                                           "format_type(atttypid, atttypmod) FROM %1, pg_attribute WHERE attrelid = "
                                           "'%1'::regclass AND attname = 'indent' ORDER BY rowpos")
                                .arg(QString::fromLatin1(table))),
              (Rows{{"I1", "2022-03-01", "2024-03-28", "GRN/4", "03/2022", "INR", "character varying(50)"},
                    {"I2", "<null>", "<null>", "<null>", "bad", "INR", "character varying(50)"}}))
      << table;
  // The upgrade passes over the missing table and does not make it.
  EXPECT_FALSE(db::catalog::table_exists(conn, QStringLiteral("scraw2023_2024")));

  // The state to compare with is taken after the first upgrade, which is meant to change things;
  // from here on nothing may differ.
  const QStringList layout = layout_lines(conn);
  QList<QStringList> rows;
  for (const QString& table : tables(conn))
    rows << table_rows(conn, table);

  upgrade();

  EXPECT_EQ(layout_lines(conn), layout);
  const QStringList after = tables(conn);
  // Has to stop the test on a difference, because the loop below uses the positions of the new
  // list to read the old one.
  ASSERT_EQ(after.size(), rows.size());
  for (int i = 0; i < after.size(); ++i)
    EXPECT_EQ(table_rows(conn, after[i]), rows[i]) << after[i].toStdString();
}

} // namespace
