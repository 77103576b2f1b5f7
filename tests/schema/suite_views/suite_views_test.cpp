// The suite's derived views and functions over one company with two stores and two financial years
// (2016-17 and 2017-18). The database is made once for the whole suite of cases; a case that
// changes it does so inside a transaction that it rolls back.
#include "schema/derived_objects.h"
#include "schema/financial_year.h"
#include "schema/stock_table.h"
#include "support/result_rows.h"
#include "support/test_database.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// These rows come before anything else because later steps depend on them. The two financial years
// are the ones whose group columns the set-up adds, and the abvr codes MAIN and DEPO are the ofac
// values of the stock rows and appear in lower case in table names such as scmain2017_2018. The
// company's own year_from and year_to make 2017-18 the current year, which decides which store
// tables get the numbering views.
const char* const kCompany = R"SQL(
INSERT INTO brimvaletta (company, company_name, year_from, year_to) VALUES (101, 'Suite Co', '20170401', '20180331');
INSERT INTO financial_year (company, year_from, year_to) VALUES (101, '20160401', '20170331'), (101, '20170401', '20180331');
INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main store', 'MAIN'), ('F', 2, 'Depot', 'DEPO');
)SQL";

// The script writes to columns and tables named after a year, such as sbs2016_2017 and
// scdepo2017_2018, so it can run only once the group columns and stock tables exist. The cases
// share these rows, and one row can feed several expected results: the 100 received on 20170601
// appears in the daily stock views, the item balances and the kept-plan counts. A new row for an
// existing item, account or party therefore means working those figures out again.
const char* const kDocuments = R"SQL(

-- accounts
INSERT INTO acname (mcode, acname, alias, control, acn_rowpos, state, gst_no, country) VALUES
  ('CASH', 'Cash', 'CSH', 'G1', 1, NULL, NULL, NULL), ('BANK', 'Bank', 'BNK', 'G1', 2, NULL, NULL, NULL),
  ('SALES', 'Sales', 'SLS', 'G2', 3, NULL, NULL, NULL);
INSERT INTO acname_bs_group (mcode, sbs2016_2017, abs2016_2017, sbs2017_2018, abs2017_2018) VALUES
  ('CASH', 'CA16', 'R16', 'CA17', 'R17');
INSERT INTO ac_day_opbal (company, mcode, vcdt, debit, credit, currency, currency_rate, opbal) VALUES
  (101, 'CASH', '20160401', 500, 0, 'INR', 1, 1), (101, 'BANK', '20160401', 0, 0, 'INR', 1, 1),
  (101, 'SALES', '20160401', 0, 70, 'INR', 1, 0);
INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, concode, approved, currency, currency_rate) VALUES
  (101, '2017-2018', '20170510', 'JV', 1, 'CASH', 100, 0, 'SALES', 1, 'INR', 1),
  (101, '2017-2018', '20170510', 'JV', 1, 'SALES', 0, 100, 'CASH', 1, 'INR', 1),
  (101, '2017-2018', '20170511', 'JV', 2, 'CASH', 40, NULL, 'GONE', NULL, 'INR', 1),
  (101, '2017-2018', '20170511', 'JV', 2, 'SALES', NULL, 40, 'CASH', NULL, 'INR', 1);
INSERT INTO cheque_details (company, bankcode, chqno, remarks, mcode, vamt, vcdt, vctp, vcno) VALUES
  (101, 'BANK', '000123', 'rent', 'CASH', 40, '20170511', 'JV', 2), (101, 'BANK', '000124', NULL, 'GONE', 5, '20170512', 'JV', 3);

-- stock
INSERT INTO stname (icode, item, itype, unit, ruom, hsncode) VALUES
  ('ITEM1', 'Bolt & nut', 'RAW', 'NOS', 'BOX=12(NOS)', ''), ('ITEM2', 'Washer', 'RAW', 'NOS', 'NOS', '7318');
INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, rcvdval, opbal, batch, expiry) VALUES
  (101, 'MAIN', 'ITEM1', '20160401', 20, 200, 1, 'B1', '20171231');
INSERT INTO scmain2016_2017 (company, inout, tp, ofac, icode, chdate, rcvd, cfact, rate, currency_rate, batch, expiry, vcdt) VALUES
  (101, 'I', 'PURCH', 'MAIN', 'ITEM1', '20170110', 7, 1, 3, 1, 'B1', '20171231', '20170110'),
  (101, 'I', 'PURCH', 'MAIN', 'ITEM1', '20170111', 5, 1, 3, 1, 'B0', '20170201', '20170111');
INSERT INTO scmain2017_2018 (company, inout, tp, ofac, icode, chdate, rcvd, reject, short, shortpcnt, cfact, rate,
    currency_rate, ovhd, org_rt, vcdt, sprate, discount, discpcnt) VALUES
  (101, 'I', 'PURCH', 'MAIN', 'ITEM1', '20170601', 100, 5, 2, 1, 1, 10, 2, 0.5, 0.25, '20170601', NULL, NULL, NULL),
  (101, 'O', 'SALE', 'MAIN', 'ITEM1', '20170605', 30, NULL, NULL, NULL, 1, 20, 1, NULL, NULL, '20170605', 15, 10, 1),
  (101, 'I', 'LI', 'MAIN', 'ITEM1', '20170606', 4, NULL, NULL, NULL, 1, 20, 1, NULL, NULL, '20170606', NULL, NULL, NULL);
INSERT INTO scdepo2017_2018 (company, inout, tp, ofac, icode, chdate, rcvd, cfact, rate, currency_rate, vcdt) VALUES
  (101, 'I', 'PURCH', 'DEPO', 'ITEM1', '20170602', 10, 1, 5, 1, '20170602');
INSERT INTO bottle (company, fill_empty, type, series, sn, edt, id, qty, complete, bottle, pack, filledamt) VALUES
  (101, '1', 'Filled', 'P', 1, '20170601', 'P1', '300', 10, 12, 24, 1000),
  (101, 'F', 'Filled', 'F', 1, '20170602', 'P1', '300', 4, NULL, 24, 500);

-- tax return
INSERT INTO acname (mcode, acname, state, gst_no, country) VALUES ('PARTY1', 'M/s. Shree & Co.', 'Karnataka', '29ABC', 'India');
INSERT INTO parameter (type, code, description, line1) VALUES ('U', 1, 'Karnataka', '29');
INSERT INTO bottle_master (company, id, qty, idnm, pack, tarrif, bottlerate, shellrate, nature, empty_return) VALUES
  (101, 'P1', '300', 'Cola', 24, '2202', 2, 50, 'CSD', 1), (101, 'P2', '300', 'Soda', 24, '2201', 2, 50, 'CSD', 1);
INSERT INTO bottle (company, fill_empty, type, series, sn, edt, party, id, qty, complete, bottle, shell, pack, filledamt,
    discountam, lst, cst, lstamt, cstamt, shellrate) VALUES
  (101, 'F', 'Filled', 'ABCDEFGHIJK', 42, '20171201', 'PARTY1', 'P1', '300', 10, 12, NULL, 24, 1000, 100, 5, 5, 45, 45, NULL),
  (101, 'E', NULL, 'E', 7, '20170801', 'PARTY1', 'P1', '300', 2, 3, 1, NULL, NULL, NULL, 5, 5, 999, 999, 40);
INSERT INTO bottle_dr_cr (company, fill_empty, series, sn, edt, party, id, qty, complete, filledamt, discountam, lst, cst,
    lstamt, cstamt) VALUES (101, 'D', 'DN', 3, '20170901', 'PARTY1', 'P1', '300', 1, 100, 10, 5, 5, 4.5, 4.5);
INSERT INTO scmain2017_2018 (company, inout, tp, ofac, chseries, chnumber, chdate, party, bilno, icode, rcvd, cfact, rate,
    currency_rate, sprate, nonovhdpcnt3, nonovhd3, vcdt) VALUES
  (101, 'O', 'DRN', 'MAIN', 'DN/', 5, '20170810', 'PARTY1', 'B5', 'ITEM2', 2, 1, 10, 1, 10, 9, 1.8, '20170810'),
  (101, 'I', 'CRN', 'MAIN', 'CN/', 6, '20180201', 'PARTY1', 'B6', 'ITEM2', 1, 1, 10, 1, NULL, NULL, NULL, '20180201');
INSERT INTO scheader (company, ofac, chseries, chnumber, chdate, bamt, roundoff) VALUES
  (101, 'MAIN', 'DN/', 5, '20170810', 21.8, 0.2);
-- bottling: depot receipts with leaks, a plant document of another category, bookings and a
-- document against one, the drivers
INSERT INTO bottle_control (company) VALUES (101);
INSERT INTO bottle (company, fill_empty, type, series, sn, edt, id, qty, complete, pack, leak, osr, ono, driver) VALUES
  (101, 'I', NULL, 'I', 1, '20170610', 'P2', '300', 5, 24, 2, NULL, NULL, NULL),
  (101, '1', 'Other', 'P', 2, '20170611', 'P2', '300', 5, 24, NULL, NULL, NULL, NULL),
  (101, 'G', NULL, 'G', 1, '20170612', 'P2', '300', 5, 24, 2, NULL, NULL, NULL),
  (101, 'B', NULL, 'B', 1, '20170705', 'P1', '300', 60, 24, NULL, 'BK', 1, 'Ravi'),
  (101, 'M', NULL, 'M', 1, '20170706', 'P1', '300', 0, 24, NULL, NULL, NULL, 'Mohan');
INSERT INTO bottle_booking (company, series, sn, edt, party, id, qty, complete, remarks, plant, trade, closeorder) VALUES
  (101, 'BK', 1, '20170701', 'PARTY1', 'P1', '300', 100, NULL, NULL, NULL, 0),
  (101, 'BK', 2, '20170702', 'PARTY1', 'P1', '300', 50, NULL, NULL, NULL, 1),
  (101, 'BK', 3, '20170703', 'PARTY1', 'P1', '300', 30, 'Confirmed', 0, 0, NULL),
  (101, 'BK', 4, '20170704', 'PARTY1', 'P1', '300', 20, 'Confirmed', 5, 0, NULL);
INSERT INTO bottle_up (company, fy, prog, doctype, invtype, invno) VALUES
  (101, '2017-2018', 'INV', 'S', 'B2B', 5), (101, '2017-2018', 'INV', 'S', 'B2B', 9);

-- purchase and market orders
INSERT INTO stname (icode, item, itype, unit, ruom, hsncode) VALUES ('ITEM3', 'Pipe', 'RAW', 'NOS', 'NOS', '7306');
INSERT INTO scmain2016_2017 (company, inout, tp, ofac, icode, chdate, rcvd, cfact, rate, currency_rate, potp, poseries,
    ponumber, podated, podelv, indent, rowlink, vcdt) VALUES
  (101, 'I', 'PURCH', 'MAIN', 'ITEM3', '20170310', 40, 1, 5, 1, 'PO', 'P', 1, '20170301', '20170630',
   'IN>         3<20-Apr-2017', 100001, '20170310');
INSERT INTO scdepo2017_2018 (company, inout, tp, ofac, icode, chdate, rcvd, cfact, rate, currency_rate, potp, poseries,
    ponumber, podated, podelv, indent, vcdt) VALUES
  (101, 'I', 'PURCH', 'DEPO', 'ITEM3', '20170410', 60, 1, 5, 1, 'PO', 'P', 1, '20170301', '20170630', '', '20170410'),
  (101, 'I', 'PURCH', 'DEPO', 'ITEM3', '20170411', 10, 1, 5, 1, 'PO', 'P', 2, '20170301', '20170630', NULL, '20170411');
INSERT INTO purchase (company, type, pofy, poseries, ponumber, amd, dated, delv, iicode, qty, postat, inseries, indent,
    indelvdt) VALUES
  (101, 'PO', '2016-2017', 'P', 1, 2, '20170301', '20170630', 'ITEM3', 100, NULL, 'IN', 3, '20170420'),
  (101, 'PO', '2016-2017', 'P', 2, NULL, '20170301', '20170630', 'ITEM3', 10, 'S', 'IN', 3, '20170420');
INSERT INTO indent (company, type, pofy, poseries, ponumber, dated, delv, iicode, qty, unit, cfact, iunit) VALUES
  (101, 'IN', '2016-2017', 'IN', 3, '20170401', '20170420', 'ITEM3', 110, 'NOS', 1, 'NOS');
INSERT INTO mktorder (company, mktseries, mktnumber, dated, party, icode, qty, rate) VALUES
  (101, 'MO', 1, '20170601', 'PARTY1', 'ITEM9', 5, 1), (101, 'MO', 1, '20170601', 'PARTY1', 'ITEM1', 5, 1);
INSERT INTO scmain2017_2018 (company, inout, tp, chfy, ofac, chseries, chnumber, chdate, bilno, icode, rcvd, vctp, vcdt) VALUES
  (101, 'O', 'ISS', '2017-2018', 'MAIN', 'IS/', 1, '20170901', '17', 'ITEM2', 0, 'IS', '20170901'),
  (101, 'O', 'ISS', '2017-2018', 'MAIN', 'IS/', 2, '20170902', '9', 'ITEM2', 0, 'IS', '20170902');

INSERT INTO sc_rent_bill (company, billno, billdt, mcode, hsn, item, qty, taxable, sgstpcnt, cgstpcnt, sgstamt, cgstamt,
    amount) VALUES (101, 'RB/0012', '20171001', 'PARTY1', '9972', 'Shop', 1, 1000, 9, 9, 90, 90, 1180);
)SQL";

// Holds one database and one long-lived connection in static members, so the cases share the data
// and the derived objects. A case that alters either opens a db::Transaction on conn(), and its
// rollback restores view definitions as well as rows, because PostgreSQL runs schema changes
// inside transactions. A few cases open further sessions through db_->connect() when they need
// separate locks, prepared statements or a context of their own.
class SuiteViews : public ::testing::Test {
protected:
  // Builds the suite's state in the order the scripts need: company and years, group columns,
  // stock tables, documents, then the first run of the derived objects. That run comes after the
  // documents, so the views are made over tables that already hold rows.
  static void SetUpTestSuite()
  {
    db_ = std::make_unique<TestDatabase>();
    conn_ = std::make_unique<db::Connection>(db_->connect());
    conn_->exec_script(QString::fromLatin1(kCompany));
    // Adds the account group columns of both years. The insert into acname_bs_group names sbs and
    // abs columns for 2016_2017 and 2017_2018, and would fail for a year left out of this list.
    for (const schema::YearSpan& year : {schema::YearSpan{QDate(2016, 4, 1), QDate(2017, 3, 31)},
                                         schema::YearSpan{QDate(2017, 4, 1), QDate(2018, 3, 31)}})
      schema::add_year_group_columns(*conn_, year);
    // The list returned must be empty. ASSERT_TRUE returns from this function on failure, so the
    // documents are then not loaded, the derived objects are not made, and first_failures_ stays
    // empty.
    ASSERT_TRUE(schema::create_stock_tables(*conn_, 101).isEmpty());
    conn_->exec_script(QString::fromLatin1(kDocuments));
    // The failures are kept instead of being checked here, so that a single case can report them
    // by object name.
    first_failures_ = schema::run_derived_objects(*conn_, 101);
  }
  static void TearDownTestSuite()
  {
    // The connection goes before the TestDatabase it was opened from, the reverse of the order in
    // which they were made.
    conn_.reset();
    db_.reset();
  }

  db::Connection& conn() { return *conn_; }
  Rows rows(const QString& sql) { return rows_of(*conn_, sql); }
  // Gives the first cell of the first row as text. An empty result becomes "<no row>", which
  // differs from the "<null>" that a null cell shows, so a function that returns nothing cannot
  // pass for one that returns a null or a zero.
  QString scalar(const QString& sql)
  {
    const Rows r = rows(sql);
    return r.isEmpty() ? QStringLiteral("<no row>") : r[0].value(0);
  }
  // The run again; every failure fails the case.
  void run()
  {
    // Works on the shared connection and so inside whatever transaction the calling case has open.
    // The cases that change a company setting call it after the change, so that the objects are
    // made again under the new setting and go back with the rollback. ADD_FAILURE does not stop
    // the loop, so several failures are listed together.
    for (const schema::DerivedFailure& f : schema::run_derived_objects(*conn_, 101))
      ADD_FAILURE() << f.object.toStdString() << ": " << f.message.toStdString();
  }

  static inline std::unique_ptr<TestDatabase> db_;
  static inline std::unique_ptr<db::Connection> conn_;
  static inline QList<schema::DerivedFailure> first_failures_;
};

// Numbers with decimals written without trailing zeros (sums of computed values carry the scale
// of their divisions), so that expected values read as worked out by hand.
Rows numbers_trimmed(Rows rows)
{
  for (QStringList& row : rows)
    for (QString& cell : row) {
      bool number = false;
      const double value = cell.toDouble(&number);
      // A cell is rewritten only if it reads as a number and has a decimal point. The point
      // matters: "0012" and "000123" also parse as numbers, and rewriting them would lose their
      // leading zeros. Twelve significant digits turn 20.0000 into 20 and five less 2/24 into
      // 4.91666666667, which is why the expected values stop at that digit.
      if (number && cell.contains(u'.'))
        cell = QString::number(value, 'g', 12);
    }
  return rows;
}

// Every view and function of the database with its definition.
const char* const kObjects =
  "SELECT c.relname::text, pg_get_viewdef(c.oid) FROM pg_class c "
  "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'v' "
  "UNION ALL SELECT p.proname::text, pg_get_functiondef(p.oid) FROM pg_proc p "
  "WHERE p.pronamespace = current_schema()::regnamespace ORDER BY 1, 2";

TEST_F(SuiteViews, FirstRunMakesEveryObjectWithoutFailure)
{
  for (const schema::DerivedFailure& f : first_failures_)
    ADD_FAILURE() << f.object.toStdString() << ": " << f.message.toStdString();
  // Names are in lower case, as PostgreSQL stores unquoted names. Some views exist per year, such
  // as ac_day_grp_tb for both years, while the _max and _blps views are expected for 2017_2018
  // alone. The check is one of presence, so an object added to the run has to be added here to be
  // covered.
  const char* const expected[] = {
    "ac_day", "ac_day_grp_tb2016_2017", "ac_day_grp_tb2017_2018", "ac_day_ref_tb2016_2017", "ac_day_ref_tb2017_2018",
    "ac_day_currency", "chq_det", "account_ledger", "voucher_entry", "ac_balance",
    "st_day", "st_day_batch", "st_day_tran", "st_day_grp_stat", "st_day_itm_bal",
    "brim_bottling_invno", "gst_return2017_2018",
    "add_column_all_tables", "alter_column_all_tables",
    "purchase_order_status", "indent_status", "scmain2017_2018_max", "scdepo2017_2018_max", "scmain2017_2018_blps_found",
    "scdepo2017_2018_blps_found", "scmain2017_2018_blps_max", "scdepo2017_2018_blps_chinfo", "scmain2016_2017_po_rcvd",
    "scdepo2017_2018_po_rcvd", "scmain_rowlink", "scdepo_rowlink", "scmain_rgp_bal", "scdepo_rgp_bal",
    "out_chl_mkt_order_select", "mkt_ordr_itm_chk", "purchase_max_amd",
    "bottle_entry_up", "bottle_entry", "bottle_driver", "bottle_stock", "booking_pending", "booking_pending_product",
    "bottle_booking_max", "bb_realisation",
  };
  // kObjects returns views and functions together with the name in the first column, so one list
  // serves both kinds and the case does not tell which kind a name is.
  const QStringList names = column_of(conn(), QString::fromLatin1(kObjects));
  for (const char* name : expected)
    EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
}

TEST_F(SuiteViews, RunningAgainChangesNothing)
{
  // The comparison takes in the definitions as well as the names, so an object remade with a
  // different body would show. Sorting by name and then definition keeps the order steady even for
  // functions that share a name. pg_get_functiondef raises an error for an aggregate, so the query
  // in kObjects would fail if the schema gained one.
  const Rows before = rows(QString::fromLatin1(kObjects));
  run();
  EXPECT_EQ(rows(QString::fromLatin1(kObjects)), before);
}

TEST_F(SuiteViews, BrokenBaseTableIsReportedNotHidden)
{
  TestContext t;
  // A connection of its own, because CREATE_VIEWS_SP takes its database from the context. The
  // ALTER TABLE below keeps an exclusive lock on ledger until tx ends, so a query on ledger
  // through conn() inside this case would wait for a lock the case itself holds.
  t.ctx.CS_BRIMVALETTA = db_->connect();
  t.ctx.mCOMPANY_NUMBER = 101;
  db::Transaction tx(t.ctx.CS_BRIMVALETTA);
  // CASCADE is needed because PostgreSQL refuses to drop a column that existing views read. Those
  // views go with the column, and the run that follows has to make them again without it.
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("ALTER TABLE ledger DROP COLUMN approved CASCADE"));
  QStringList failed;
  for (const schema::DerivedFailure& f : schema::CREATE_VIEWS_SP(t.ctx, false))
    failed << f.object;
  // The object is named in upper case in the failure list, and the same name opens the message
  // shown to the user, so both ways of reporting are checked. The message carries the server's own
  // words, with the alias l that the view gives to the ledger.
  EXPECT_TRUE(failed.contains(QStringLiteral("ACCOUNT_LEDGER"))) << failed.join(u',').toStdString();
  const QString reported = t.ui->texts().join(u'\n');
  EXPECT_TRUE(reported.contains(QStringLiteral("ACCOUNT_LEDGER: column l.approved does not exist"))) << reported.toStdString();
  // The objects that do not read the broken column were made.
  EXPECT_EQ(rows_of(t.ctx.CS_BRIMVALETTA, QStringLiteral("SELECT to_regclass('st_day') IS NOT NULL")), (Rows{{"t"}}));
}

// ---- accounts

TEST_F(SuiteViews, AccountDayViewTakesOpeningRowsAndDailyLedgerSums)
{
  // The 500 comes from the opening row of CASH and the other two days from ledger vouchers 1 and
  // 2. Voucher 2 has a null in approved, which counts as not approved, so its 40 disappears once
  // approval is on. The opening row is not subject to approval and stays in both cases.
  struct Case {
    const char* label;
    bool approval;
    Rows expected; // company, account, day, month, year, debit, credit, opening
  } const cases[] = {
    {"approval off: unapproved lines count",
     false,
     {{"101", "CASH", "2016-04-01", "Apr", "2016", "500", "0", "1"},
      {"101", "CASH", "2017-05-10", "May", "2017", "100", "0", "0"},
      {"101", "CASH", "2017-05-11", "May", "2017", "40", "0", "0"}}},
    {"approval on: only approved lines", true,
     {{"101", "CASH", "2016-04-01", "Apr", "2016", "500", "0", "1"},
      {"101", "CASH", "2017-05-10", "May", "2017", "100", "0", "0"}}},
  };
  for (const Case& c : cases) {
    // One transaction per case, ended at the close of the loop body, so the setting and the views
    // made under it are gone before the next case begins.
    db::Transaction tx(conn());
    conn().exec(QStringLiteral("UPDATE brimvaletta SET acapproval = $1"), {Value(c.approval ? 1 : 0)});
    run();
    EXPECT_EQ(rows(QStringLiteral("SELECT company, mcode, vcdt, mth, year, debit, credit, opbal FROM ac_day "
                                  "WHERE mcode = 'CASH' ORDER BY vcdt")),
              c.expected)
      << c.label;
    // An opening row with nothing on either side, and a row that is not an opening row, are left out.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ac_day WHERE opbal = 1")), QStringLiteral("1")) << c.label;
    // Voucher 2 has two lines, one for CASH and one for SALES, and both are unapproved: the ledger
    // view shows two with approval off and none with it on. This checks that the setting reaches
    // the line-by-line view as well as the daily sums.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM account_ledger WHERE tp = 'A' AND vcno = 2")),
              QString::number(c.approval ? 0 : 2))
      << c.label;
  }
}

// A year whose accounts have no group columns (one made before the accounts kept groups per year)
// gets no group views, and the run says so as it says what failed.
TEST_F(SuiteViews, AYearWithoutGroupColumnsIsReported)
{
  // A third year is added without calling add_year_group_columns for it, so acname_bs_group has no
  // sbs2015_2016 or abs2015_2016.
  db::Transaction tx(conn());
  conn().exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (101, '20150401', '20160331')"));
  QStringList failures;
  // The failures are expected here, so the case calls run_derived_objects itself; run() would turn
  // them into test failures.
  for (const schema::DerivedFailure& f : schema::run_derived_objects(conn(), 101))
    failures << f.object + QStringLiteral(": ") + f.message;
  // The whole list is compared, so these two messages must be the only ones: the added year has no
  // stock tables either, and that must not be reported as a failure. The wording, the order and
  // the day/month/year form of the dates are all part of the check.
  EXPECT_EQ(failures, (QStringList{
                        "AC_DAY_GRP_TB: The accounts have no group column SBS2015_2016 of the year 01/04/2015 - "
                        "31/03/2016: the view AC_DAY_GRP_TB2015_2016 is not made.",
                        "AC_DAY_REF_TB: The accounts have no group column ABS2015_2016 of the year 01/04/2015 - "
                        "31/03/2016: the view AC_DAY_REF_TB2015_2016 is not made.",
                      }));
  // One year's missing columns must not cost the other years their views.
  EXPECT_EQ(scalar(QStringLiteral("SELECT to_regclass('ac_day_grp_tb2016_2017') IS NOT NULL")), QStringLiteral("t"));
}

TEST_F(SuiteViews, AccountBalanceCountsMovementsBeforeTheDay)
{
  // The balance is debit less credit of the rows dated before the given day. For CASH on 20170511
  // that is 500 opening plus 100 from the day before, giving 600; the 40 of the day itself comes
  // in on 20170512. SALES gives -140 from the credits of 100 and 40, because its row of 70 in
  // ac_day_opbal has opbal 0 and is not an opening row. An unknown account answers 0, not an empty
  // result.
  struct Case {
    const char* account;
    const char* day;
    const char* balance;
  } const cases[] = {
    {"CASH", "20160401", "0"},   // before the first movement; the day's own rows are not counted
    {"CASH", "20160402", "500"},
    {"CASH", "20170511", "600"},
    {"CASH", "20170512", "640"},
    {"SALES", "20171231", "-140"},
    {"NONE", "20171231", "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scalar(QStringLiteral("SELECT bal FROM ac_balance(101, '%1', '%2')")
                       .arg(QLatin1String(c.account), QLatin1String(c.day))),
              QString::fromLatin1(c.balance))
      << c.account << " " << c.day;
}

TEST_F(SuiteViews, YearlyGroupViewsReadTheirOwnYearsGroups)
{
  // CASH is the one account with a row in acname_bs_group, so BANK and SALES do not appear. The
  // control column shows the year's sbs value CA16, not the G1 stored in acname.
  EXPECT_EQ(rows(QStringLiteral("SELECT acname, alias, control, vcdt, debit FROM ac_day_grp_tb2016_2017 ORDER BY vcdt")),
            (Rows{{"Cash", "CSH", "CA16", "2016-04-01", "500"}}));
  // The later year's view reaches back to the opening row of 2016 and files it under its own group
  // CA17, while the earlier year's view stops before the movements of 2017.
  EXPECT_EQ(rows(QStringLiteral("SELECT control, vcdt, debit FROM ac_day_grp_tb2017_2018 ORDER BY vcdt")),
            (Rows{{"CA17", "2016-04-01", "500"}, {"CA17", "2017-05-10", "100"}, {"CA17", "2017-05-11", "40"}}));
  // The ref views differ from the grp views in their source: control comes from the abs column,
  // here R17, instead of the sbs column.
  EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT control FROM ac_day_ref_tb2017_2018")), (Rows{{"R17"}}));
}

TEST_F(SuiteViews, AccountLedgerListsTotalsAndLinesWithTheContraName)
{
  // The O line carries the account's totals, 500 + 100 + 40 = 640, with no date, voucher number 0
  // and blanks for the contra account. Sorting tp in descending order puts it ahead of the A
  // lines. The null approved of voucher 2 reads as 0.
  EXPECT_EQ(rows(QStringLiteral("SELECT tp, accode, mcode, acname, vcdt, vcno, debit, credit, concode, conname, approved "
                                "FROM account_ledger WHERE mcode = 'CASH' ORDER BY tp DESC, vcdt NULLS FIRST, vcno")),
            (Rows{{"O", "1", "CASH", "Cash", "<null>", "0", "640", "0", " ", " ", "0"},
                  {"A", "1", "CASH", "Cash", "2017-05-10", "1", "100", "0", "SALES", "Sales", "1"},
                  // The contra account is not in the chart: the line stays, without a contra name.
                  {"A", "1", "CASH", "Cash", "2017-05-11", "2", "40", "0", "GONE", "<null>", "0"}}));
  EXPECT_EQ(rows(QStringLiteral("SELECT chqno, acname, vamt FROM chq_det ORDER BY chqno")),
            (Rows{{"000123", "Cash", "40"}, {"000124", "<null>", "5"}}));
  // Each voucher has two ledger lines, and the view gives one row per voucher.
  EXPECT_EQ(rows(QStringLiteral("SELECT vcdt, vctp, vcn FROM voucher_entry ORDER BY vcdt")),
            (Rows{{"2017-05-10", "JV", "1"}, {"2017-05-11", "JV", "2"}}));
  // BANK is missing because its opening row is zero on both sides and it has no ledger lines.
  // SALES is there through its ledger lines, since its row of 70 is not an opening row.
  EXPECT_EQ(rows(QStringLiteral("SELECT currency, company, mcode FROM ac_day_currency ORDER BY mcode")),
            (Rows{{"INR", "101", "CASH"}, {"INR", "101", "SALES"}}));
}

// ---- stock

TEST_F(SuiteViews, StockLineFunctionsNetQuantityAndLandedRate)
{
  // 100 received, 5 rejected, 2 % short: 93 net. No charges: the rate in the company currency
  // with the overhead and the further rate.
  EXPECT_EQ(rows(QStringLiteral("SELECT round(brim_net_qty_free(s.rcvd, s.foc, s.reject, s.short, s.shortpcnt, s.qcreject, "
                                "s.qcshort, s.cfact, s.rate, s.excise, s.excisepcnt, s.excess, s.excesspcnt, s.discount, "
                                "s.discpcnt, s.tax, s.taxpcnt, s.other, s.otherpcnt, s.nonovhd, s.nonovhd1, s.nonovhd2, "
                                "s.nonovhd3, s.nonovhd4, s.nonovhd5, s.nonovhd6, s.nonovhd7, s.ovhd, s.org_rt, "
                                "s.currency_rate, s.sprate, s.vcdt), 6), "
                                "round(brim_landed_rate(s.rcvd, s.foc, s.reject, s.short, s.shortpcnt, s.qcreject, "
                                "s.qcshort, s.cfact, s.rate, s.excise, s.excisepcnt, s.excess, s.excesspcnt, s.discount, "
                                "s.discpcnt, s.tax, s.taxpcnt, s.other, s.otherpcnt, s.nonovhd, s.nonovhd1, s.nonovhd2, "
                                "s.nonovhd3, s.nonovhd4, s.nonovhd5, s.nonovhd6, s.nonovhd7, s.ovhd, s.org_rt, "
                                "s.currency_rate, s.sprate, s.vcdt), 6) "
                                "FROM scmain2017_2018 s WHERE s.chdate = '20170601'")),
            (Rows{{"93.000000", "20.750000"}}));
}

TEST_F(SuiteViews, DailyStockViewsSumReceiptsIssuesAndOpeningRows)
{
  // The receipt of 20170601 is worth 93 x 20.75 = 1929.75. The sale of 30 has a 10 % discount: 30
  // x 18 = 540 at the rate of 20, and 30 x 13.5 = 405 at the sale rate of 15. The LI line is a
  // receipt document but is shown as an issue of -4 worth -80. In the bottling rows, 12 loose
  // bottles in a pack of 24 make 10 cases into 10.5.
  struct Case {
    const char* label;
    const char* sql;
    Rows expected;
  } const cases[] = {
    {"receipt valued at the landed rate; a sale at its discounted sale rate; a return of an issue is a negative issue",
     "SELECT ofac, chdate, mth, year, rcvd, rcvdval, issue, issueval, saleval, opbal FROM st_day "
     "WHERE icode = 'ITEM1' AND ofac = 'MAIN' ORDER BY chdate",
     {{"MAIN", "2016-04-01", "Apr", "2016", "20", "200", "0", "0", "0", "1"},
      {"MAIN", "2017-01-10", "Jan", "2017", "7", "21", "0", "0", "0", "0"},
      {"MAIN", "2017-01-11", "Jan", "2017", "5", "15", "0", "0", "0", "0"},
      {"MAIN", "2017-06-01", "Jun", "2017", "93", "1929.75", "0", "0", "0", "0"},
      {"MAIN", "2017-06-05", "Jun", "2017", "0", "0", "30", "540", "405", "0"},
      {"MAIN", "2017-06-06", "Jun", "2017", "0", "0", "-4", "-80", "0", "0"}}},
    {"the other store's table", "SELECT ofac, rcvd, rcvdval FROM st_day WHERE ofac = 'DEPO' AND icode = 'ITEM1'",
     {{"DEPO", "10", "50"}}},
    {"bottling documents as stores of their own, loose bottles as parts of a case",
     "SELECT ofac, icode, rcvd, rcvdval, issue, issueval, saleval FROM st_day WHERE ofac LIKE 'BOTTLE-%' "
     "AND chdate < '20170701' AND icode = 'P1' ORDER BY chdate",
     {{"BOTTLE-Filled", "P1", "10.5", "1000", "0", "0", "0"}, {"BOTTLE-Filled", "P1", "0", "0", "4", "500", "500"}}},
    {"batches with their expiry; opening rows made in 1990",
     "SELECT batch, expiry::date, mfddt::date, rcvd FROM st_day_batch WHERE icode = 'ITEM1' AND ofac = 'MAIN' "
     "AND chdate < '20170601' ORDER BY chdate",
     {{"B1", "2017-12-31", "1990-01-01", "20"}, {"B1", "2017-12-31", "<null>", "7"}, {"B0", "2017-02-01", "<null>", "5"}}},
    {"document types, opening rows as Op.Bal",
     "SELECT tp, rcvd, issue FROM st_day_tran WHERE icode = 'ITEM1' AND ofac = 'MAIN' AND chdate IN ('20160401', '20170606') "
     "ORDER BY chdate",
     {{"Op.Bal", "20", "0"}, {"LI", "0", "-4"}}},
    {"item columns after the company",
     "SELECT company, item, unit, ofac, rcvd FROM st_day_grp_stat WHERE ofac = 'DEPO' AND icode = 'ITEM1'", {{"101", "Bolt & nut", "NOS", "DEPO", "10"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numbers_trimmed(rows(QString::fromLatin1(c.sql))), c.expected) << c.label;
}

// An item's balance up to a day, which a stock document asks for every line, finds the item's
// bottling documents through an index, not by reading every bottling document of the company.
TEST_F(SuiteViews, AnItemsBalanceFromTheDailyViewFindsItsBottlingDocumentsByIndex)
{
  db::Transaction tx(conn());
  // On a table of a few rows the planner prefers a sequential scan even where an index would
  // serve. The setting discourages that choice without forbidding it, so a condition that cannot
  // use the index would still show as a sequential scan. SET LOCAL ends with the transaction,
  // leaving the shared session as it was.
  conn().exec(QStringLiteral("SET LOCAL enable_seqscan = off"));
  // EXPLAIN returns the plan one line to a row, so the rows are joined before the search. The
  // bottling part of the view must be in the plan although the store asked for is MAIN.
  const QString plan = column_of(conn(), QStringLiteral("EXPLAIN (COSTS OFF) SELECT sum(rcvd) - sum(issue) FROM st_day "
                                                        "WHERE company = 101 AND ofac = 'MAIN' AND icode = 'P1' "
                                                        "AND chdate <= '20170610'"))
                         .join(u'\n');
  // The text matches a plain index scan by name. A bitmap scan on the same index is worded
  // differently and would fail the check.
  EXPECT_TRUE(plan.contains(QLatin1String("Index Scan using bottle_item_day on bottle"))) << plan.toStdString();
}

TEST_F(SuiteViews, ItemBalanceByItemAndByBatch)
{
  // At 20170610 ITEM1 has receipts of 20 + 7 + 5 + 93 = 125 worth 2165.75 and net issues of 30 - 4
  // = 26 worth 460, leaving 99 worth 1705.75. Adding 1 back changes the quantity and rate but not
  // the value: 1705.75 / 100 = 17.0575. In batch mode B1 holds 20 + 7 = 27 worth 221, and its rate
  // stays 221 / 27 = 8.1852 when 3 are added back. The unit text BOX=12(NOS) is split into BOX and
  // 12.
  struct Case {
    const char* label;
    const char* call;
    Rows expected; // batch, expiry, quantity, rate, value, unit, unit of the box, factor
  } const cases[] = {
    {"item mode: opening, receipts of both years, less issues net of returns",
     "st_day_itm_bal(101, 'MAIN', 'ITEM1', '20170610')",
     {{"<null>", "<null>", "99", "17.2298", "1705.75", "NOS", "BOX", "12"}}},
    {"item mode counts the quantity added back", "st_day_itm_bal(101, 'MAIN', 'ITEM1', '20170610', 1)",
     {{"<null>", "<null>", "100", "17.0575", "1705.75", "NOS", "BOX", "12"}}},
    {"item mode: no row without stock", "st_day_itm_bal(101, 'MAIN', 'ITEM2', '20170610')", {}},
    {"item mode: no row when the balance is negative", "st_day_itm_bal(101, 'MAIN', 'ITEM1', '20170610', -200)", {}},
    {"batch mode: unexpired batches with stock, soonest expiry first",
     "st_day_itm_bal(101, 'MAIN', 'ITEM1', '20170120', 0, 1)",
     {{"B0", "2017-02-01 00:00:00", "5", "3", "15", "NOS", "BOX", "12"},
      {"B1", "2017-12-31 00:00:00", "27", "8.1852", "221", "NOS", "BOX", "12"}}},
    {"batch mode: an expired batch has no row; the quantity added back goes to its own batch",
     "st_day_itm_bal(101, 'MAIN', 'ITEM1', '20170610', 3, 1, 'B1')",
     {{"B1", "2017-12-31 00:00:00", "30", "8.1852", "221", "NOS", "BOX", "12"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numbers_trimmed(rows(QStringLiteral("SELECT batch, expiry, balqty, round(rate, 4), balval, unit, ruom, "
                                                  "rcfact FROM ")
                                   + QString::fromLatin1(c.call))),
              c.expected)
      << c.label;
}

// The balance reads the store's own tables of the years that begin by the day, and no other: the
// others are locked by another workstation here, and reading one would wait for it.
TEST_F(SuiteViews, ItemBalanceReadsOnlyTheStoresTablesUpToTheDay)
{
  db::Connection other = db_->connect();
  other.exec(QStringLiteral("BEGIN"));
  // ACCESS EXCLUSIVE blocks even a plain SELECT. The three tables are the main store's later year
  // and both years of the depot, which leaves scmain2016_2017 as the one stock table the question
  // for 20170120 may open. The st_day view cannot answer here, since it covers the locked tables
  // too and planning a query takes locks on them.
  other.exec(QStringLiteral("LOCK TABLE scmain2017_2018, scdepo2016_2017, scdepo2017_2018 IN ACCESS EXCLUSIVE MODE"));
  db::Transaction tx(conn());
  // Without a limit, a read of a locked table would hang for good, because the lock is held by
  // this same case. With it the query fails after 200 ms and the case reports the error.
  conn().exec(QStringLiteral("SET LOCAL lock_timeout = '200ms'"));
  // The opening 20 at 10 and the receipts of 7 at 3 and 5 at 3, in both modes.
  EXPECT_EQ(numbers_trimmed(rows(QStringLiteral("SELECT balqty, balval FROM st_day_itm_bal(101, 'MAIN', 'ITEM1', '20170120')"))),
            (Rows{{"32", "236"}}));
  EXPECT_EQ(numbers_trimmed(rows(QStringLiteral("SELECT batch, balqty FROM st_day_itm_bal(101, 'MAIN', 'ITEM1', '20170120', 0, 1)"))),
            (Rows{{"B0", "5"}, {"B1", "27"}}));
  other.exec(QStringLiteral("ROLLBACK"));
}

// The balance's questions are planned once per session: each in a session of its own here, so that
// the plans kept are only the case's.
TEST_F(SuiteViews, ItemBalancePlansEachQuestionOncePerSession)
{
  // pg_prepared_statements shows the statements of the asking session alone, so the query has to
  // run on the session under test. The underscores are escaped because LIKE takes a bare one as
  // any character. Ordering by prepare_time puts the item question before the batch question.
  const QString kept = QStringLiteral("SELECT generic_plans, custom_plans FROM pg_prepared_statements "
                                      "WHERE name LIKE 'st\\_day\\_itm\\_bal\\_%' ORDER BY prepare_time");
  const auto balance = [](db::Connection& session, const char* day) {
    return numbers_trimmed(rows_of(session, QStringLiteral("SELECT balqty FROM st_day_itm_bal(101, 'MAIN', 'ITEM1', $1)"),
                                   {Value(QString::fromLatin1(day))}));
  };
  db::Connection session = db_->connect();
  EXPECT_EQ(balance(session, "20170610"), (Rows{{"99"}}));
  // The balance includes the day's own movements, unlike ac_balance: 20 + 7 + 5 and the 93
  // received on that day make 125. The day lies in the same financial year as the one before, so
  // the same tables are read and the kept plan can serve again with another day.
  EXPECT_EQ(balance(session, "20170601"), (Rows{{"125"}}));
  rows_of(session, QStringLiteral("SELECT * FROM st_day_itm_bal(101, 'MAIN', 'ITEM1', '20170610', 0, 1)"));
  // The first number counts runs with the shared plan, the second runs planned afresh for their
  // values. By default PostgreSQL plans a parameterised statement afresh for its first five runs,
  // so a zero here shows that the function has the shared plan used from the first.
  EXPECT_EQ(rows_of(session, kept), (Rows{{"2", "0"}, {"1", "0"}}))
    << "one plan for the item's question, asked twice, and one for the batches";

  // A long session keeps the sixteen latest questions, not every one it asked.
  db::Connection crowded = db_->connect();
  // Fills the session with twenty statements under the function's own name prefix, as if it had
  // already asked that many questions. The balance then adds one more, and sixteen of the
  // twenty-one must remain. The number in the name and in the SELECT is the same loop counter.
  for (int i = 0; i < 20; ++i)
    crowded.exec(QStringLiteral("PREPARE st_day_itm_bal_%1 AS SELECT %1").arg(i));
  EXPECT_EQ(balance(crowded, "20170610"), (Rows{{"99"}}));
  EXPECT_EQ(rows_of(crowded, QStringLiteral("SELECT count(*) FROM (") + kept + QStringLiteral(") k")), (Rows{{"16"}}));
}

// A table whose amounts are kept as floating-point numbers (an older layout), changed while the
// session holds the question's plan: the server plans it again and the balance keeps its types.
TEST_F(SuiteViews, ItemBalanceHoldsWhenAColumnChangesType)
{
  db::Connection session = db_->connect();
  const QString item = QStringLiteral("SELECT balqty, balval FROM st_day_itm_bal(101, 'MAIN', 'ITEM1', '20170610')");
  const QString batch = QStringLiteral("SELECT batch, balqty, rate, balval FROM st_day_itm_bal(101, 'MAIN', 'ITEM1', "
                                       "'20170610', 3, 1, 'B1')");
  // The same answers are expected before and after the change. The first two checks also make the
  // session keep both plans; without them the later calls would plan afresh and show nothing about
  // a plan already held.
  const Rows item_expected{{"99", "1705.75"}}, batch_expected{{"B1", "30", "8.1852", "221"}};
  EXPECT_EQ(numbers_trimmed(rows_of(session, item)), item_expected);
  EXPECT_EQ(numbers_trimmed(rows_of(session, batch)), batch_expected);
  db::Transaction tx(session);
  // PostgreSQL refuses to change the type of a column that a view reads, so the stock views go
  // first. The balance still answers without them, which shows that it reads the tables directly.
  session.exec(QStringLiteral("DROP VIEW st_day, st_day_batch, st_day_tran, st_day_grp_stat CASCADE"));
  // The change turns sums of these columns from numeric into floating-point results. PostgreSQL
  // raises an error when a kept statement would return columns of another type than before, so the
  // function's questions have to fix their result types whatever the stored type is.
  session.exec(QStringLiteral("ALTER TABLE st_day_opbal ALTER rcvd TYPE double precision, "
                              "ALTER rcvdval TYPE double precision"));
  EXPECT_EQ(numbers_trimmed(rows_of(session, item)), item_expected);
  EXPECT_EQ(numbers_trimmed(rows_of(session, batch)), batch_expected);
}

// ---- bottling

TEST_F(SuiteViews, BottleStockLedgerOfThePlantAndTheDepot)
{
  const QString stock = QStringLiteral("SELECT ofac, id, edt, qin, qout, vin, vout, discount_amt FROM bottle_stock "
                                       "ORDER BY id, edt, ofac");
  // A plant receipt less its loose bottles; plant issues; depot receipts whose leaks count only
  // for kind G; the plant document of another category is not stock.
  EXPECT_EQ(numbers_trimmed(rows(stock)),
            (Rows{{"P", "P1", "2017-06-01", "9.5", "0", "1000", "0", "0"},
                  {"P", "P1", "2017-06-02", "0", "4", "0", "500", "0"},
                  {"P", "P1", "2017-12-01", "0", "9.5", "0", "900", "-100"},
                  {"T", "P2", "2017-06-10", "5", "0", "0", "0", "0"},
                  {"T", "P2", "2017-06-12", "4.91666666667", "0", "0", "0", "0"}}));
  db::Transaction tx(conn());
  conn().exec(QStringLiteral("UPDATE bottle_control SET reduce_gi_lkbr_from_bottle_stock = 1"));
  run();
  EXPECT_EQ(numbers_trimmed(rows(QStringLiteral("SELECT qin FROM bottle_stock WHERE id = 'P2' ORDER BY edt"))),
            (Rows{{"4.91666666667"}, {"4.91666666667"}}))
    << "with the company's setting every depot receipt loses its leaks";
}

TEST_F(SuiteViews, BookingsAndLastNumbers)
{
  // Booking 1 has 100 cases less the 60 of the document that names it in osr and ono, leaving 40.
  // Booking 2 is closed. Bookings 3 and 4 are both confirmed, but 3 has plant and trade 0 and is
  // left out, while 4 has plant 5 and stays with its 20. In the realisation, the F value is 1000 -
  // 100 + 45 + 45 = 990 and the E value is the two stored taxes, 999 + 999.
  struct Case {
    const char* label;
    const char* sql;
    Rows expected;
  } const cases[] = {
    {"open bookings less the cases sent against them; closed or confirmed ones without plant or trade are not listed",
     "SELECT sn, qty FROM booking_pending ORDER BY sn", {{"1", "40"}, {"4", "20"}}},
    {"per booking line", "SELECT sn, id, qty, qnty FROM booking_pending_product ORDER BY sn",
     {{"1", "P1", "300", "40"}, {"4", "P1", "300", "20"}}},
    {"last booking", "SELECT series, mxsn, mxdt FROM bottle_booking_max", {{"BK", "4", "2017-07-04"}}},
    {"last document of a series and day", "SELECT sno FROM bottle_entry WHERE series = 'ABCDEFGHIJK'", {{"42"}}},
    {"last invoice number", "SELECT invno FROM bottle_entry_up", {{"9"}}},
    {"drivers, but not of kind M", "SELECT driver FROM bottle_driver", {{"Ravi"}}},
    {"a party's realisation over a period",
     "SELECT fill_empty, nature, cs, ltr, vl, evl, empty_return FROM bb_realisation(101, 'PARTY1', '20170101', '20180331') "
     "ORDER BY fill_empty",
     {{"E", "CSD", "2", "0", "1998", "0", "1"}, {"F", "CSD", "10", "0", "990", "0", "1"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numbers_trimmed(rows(QString::fromLatin1(c.sql))), c.expected) << c.label;
}

// ---- stores, purchase and market orders

TEST_F(SuiteViews, StoreViewsOfTheCurrentYearNumberDocumentsAndBills)
{
  // The bill numbers 17 and 9 are text, and compared as they stand 9 would come out higher.
  // Padding to ten places makes 17 the maximum, so the blanks in the expected value belong to it.
  // The document keys pad the number in the same way and end with the day and a midnight time. The
  // party's balance of -1 is one ITEM2 received on the credit note less two issued on the debit
  // note.
  struct Case {
    const char* label;
    const char* sql;
    Rows expected;
  } const cases[] = {
    {"only the current year's tables get them", "SELECT to_regclass('scmain2016_2017_max') IS NULL", {{"t"}}},
    {"highest document number per series and day",
     "SELECT chseries, chdate, mxn FROM scmain2017_2018_max WHERE chseries = 'IS/' ORDER BY chdate",
     {{"IS/", "2017-09-01", "1"}, {"IS/", "2017-09-02", "2"}}},
    {"highest numeric bill number of the issues, right-aligned; other bills are passed over",
     "SELECT chfy, vctp, mxb FROM scmain2017_2018_blps_max", {{"2017-2018", "IS", "        17"}}},
    {"document key of year, series, number in ten places and voucher day",
     "SELECT dc, bilno FROM scmain2017_2018_blps_found WHERE chseries = 'IS/' AND chnumber = 1",
     {{"2017-2018IS/         1Sep  1 2017 12:00AM", "17"}}},
    {"document key with the document's day",
     "SELECT dc, tp FROM scmain2017_2018_blps_chinfo WHERE chseries = 'IS/' AND chnumber = 2",
     {{"2017-2018IS/         2Sep  2 2017 12:00AM", "ISS"}}},
    {"receipts per order line of each year's table",
     "SELECT ponumber, icode, rcvd, issue FROM scdepo2017_2018_po_rcvd ORDER BY ponumber",
     {{"1", "ITEM3", "60", "0"}, {"2", "ITEM3", "10", "0"}}},
    {"row links above 100000 over all the store's years", "SELECT ofac, icode, rowlink FROM scmain_rowlink",
     {{"MAIN", "ITEM3", "100001"}}},
    {"balance of a party's item in each year's table",
     "SELECT ky, bal FROM scmain_rgp_bal WHERE party = 'PARTY1'", {{"PARTY1ITEM2", "-1"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(numbers_trimmed(rows(QString::fromLatin1(c.sql))), c.expected) << c.label;
}

// Order 1 gets 40 from scmain2016_2017 and 60 from scdepo2017_2018, which reaches its 100 and
// gives status C. For the indent, po counts order 1 alone, but grn counts the receipts of both
// orders: 40 + 60 + 10 = 110. That includes the two depot receipts whose own indent field is empty
// or null, so they are reached through their orders.
TEST_F(SuiteViews, PurchaseOrderAndIndentStatus)
{
  // Order 1 was received in two years' tables (one receipt naming the indent); order 2 was set
  // aside by hand and keeps its status though received.
  EXPECT_EQ(numbers_trimmed(rows(QStringLiteral(
              "SELECT ponumber, qty, grn, approved, postat FROM purchase_order_status ORDER BY ponumber"))),
            (Rows{{"1", "100", "100", "0", "C"}, {"2", "10", "10", "0", "S"}}));
  // Only the order not set aside counts as ordered.
  EXPECT_EQ(numbers_trimmed(rows(QStringLiteral("SELECT ponumber, qty, uom, po, grn, indent_status FROM indent_status"))),
            (Rows{{"3", "110", "NOS=1 (NOS)", "100", "110", "O"}}));
}

TEST_F(SuiteViews, MarketAndPurchaseOrderRoutines)
{
  // ITEM9 was inserted first, so the expected order shows that the function sorts by item. ITEM9
  // has no row in stname and is listed all the same.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT icode FROM out_chl_mkt_order_select(101, 'MO', 1)")),
            (QStringList{QStringLiteral("ITEM1"), QStringLiteral("ITEM9")}));
  // Returns the items of the order that have no movement in the given store. ITEM1 has movements
  // in MAIN, so ITEM9 alone is left.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT icode FROM mkt_ordr_itm_chk(101, 'MO', 1, 'MAIN')")),
            QStringList{QStringLiteral("ITEM9")});
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT icode FROM mkt_ordr_itm_chk(101, 'MO', 1, 'NOWHERE')")),
            (QStringList{QStringLiteral("ITEM1"), QStringLiteral("ITEM9")}))
    << "a store without movements lacks every item";
  EXPECT_EQ(scalar(QStringLiteral("SELECT amd FROM purchase_max_amd(101, 'PO', '2016-2017', 'P', 1)")), QStringLiteral("2"));
  // Order 2 has a null amendment number, which is returned as 0 so that the caller gets a number
  // to work with.
  EXPECT_EQ(scalar(QStringLiteral("SELECT amd FROM purchase_max_amd(101, 'PO', '2016-2017', 'P', 2)")), QStringLiteral("0"));
}

// ---- column changes

TEST_F(SuiteViews, AddColumnReachesTheTablesOfThePatternOrEveryTable)
{
  // The placeholder takes the relation kind, r for tables or v for views. The first count covers
  // tables whose name begins with pay and the second the whole schema, so equal counts mean that
  // no other table received the column. QString::arg leaves the doubled percent sign as it is, and
  // LIKE reads it like a single one.
  const QString tables_with_probe = QStringLiteral(
    "SELECT count(*) FILTER (WHERE c.relname LIKE 'pay%%'), count(*) FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
    "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = '%1' AND a.attname = 'probe'");
  // The expected counts come from the catalog, not from fixed numbers, so a table added to the
  // schema does not break the case.
  const QString pay_tables = scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = "
                                                   "current_schema()::regnamespace AND relkind = 'r' AND relname LIKE 'pay%'"));
  const QString all_tables = scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = "
                                                   "current_schema()::regnamespace AND relkind = 'r'"));
  {
    db::Transaction tx(conn());
    // Name, type and pattern are given in upper case while the catalog holds lower case, so this
    // also checks that the routine folds them. The rollback at the end of the block removes the
    // column again before the second block counts it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FILTER (WHERE outcome = 'done') FROM "
                                    "add_column_all_tables('PROBE', 'VARCHAR(10)', 'PAY%')")),
              pay_tables);
    EXPECT_EQ(rows(tables_with_probe.arg(QStringLiteral("r"))), (Rows{{pay_tables, pay_tables}}));
  }
  {
    db::Transaction tx(conn());
    // With the pattern left out, the column goes to every table. The rows returned are not looked
    // at; the catalog query below gives the verdict.
    rows(QStringLiteral("SELECT * FROM add_column_all_tables('probe', 'int')"));
    EXPECT_EQ(rows(tables_with_probe.arg(QStringLiteral("r"))).value(0).value(1), all_tables);
    EXPECT_EQ(rows(tables_with_probe.arg(QStringLiteral("v"))).value(0).value(1), QStringLiteral("0")) << "views are not tables";
  }
}

TEST_F(SuiteViews, AlterColumnChangesEveryTableThatCanChange)
{
  db::Transaction tx(conn());
  // The value of 150 characters fits the old limit of 200 but not the new one of 100, so the
  // change must fail for this table. PostgreSQL aborts a whole transaction on an uncaught error,
  // so the routine has to contain the failure within the one table for the others to keep their
  // change.
  conn().exec(QStringLiteral("CREATE TABLE long_names (esystem varchar(200)); "
                             "INSERT INTO long_names VALUES (repeat('x', 150))"));
  const Rows outcomes = rows(QStringLiteral("SELECT table_name, outcome FROM alter_column_all_tables('ESYSTEM', 'VARCHAR(100)')"));
  QStringList failed;
  for (const QStringList& row : outcomes)
    if (row[1] != QLatin1String("done"))
      failed << row[0] + u' ' + row[1];
  // The one table whose data does not fit is reported; the others changed.
  EXPECT_EQ(failed, QStringList{QStringLiteral("long_names value too long for type character varying(100)")});
  // Guards against a pass on a nearly empty result: without it, a routine that reached long_names
  // alone would still meet the check on failures.
  EXPECT_GT(outcomes.size(), 5);
  EXPECT_EQ(scalar(QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute "
                                  "WHERE attrelid = 'acname'::regclass AND attname = 'esystem'")),
            QStringLiteral("character varying(100)"));
  // A column that no table has gives an empty result, not an error.
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM alter_column_all_tables('NO_SUCH_COLUMN', 'INT')")), Rows{});
}

// A column the stock views read changes type in every table that has it: the views that read it
// are made again around each change, and answer as before.
TEST_F(SuiteViews, TypeChangeOfAColumnTheViewsReadReachesEveryTable)
{
  const QString stock = QStringLiteral("SELECT ofac, chdate, rcvd, issue FROM st_day WHERE icode = 'ITEM1' "
                                       "ORDER BY ofac, chdate");
  const Rows before = numbers_trimmed(rows(stock));
  db::Transaction tx(conn());
  // The condition thins out the rows reported, not the tables changed: the routine is given no
  // pattern and changes RCVD wherever it finds it. The names are expected in alphabetical order
  // although the query has no ORDER BY, so that order is the routine's own.
  const Rows outcomes = rows(QStringLiteral("SELECT table_name, outcome FROM alter_column_all_tables('RCVD', 'NUMERIC(18,4)') "
                                            "WHERE table_name LIKE 'sc%' OR table_name LIKE 'st%'"));
  EXPECT_EQ(outcomes, (Rows{{"scdepo2016_2017", "done"}, {"scdepo2017_2018", "done"}, {"scmain2016_2017", "done"},
                            {"scmain2017_2018", "done"}, {"st_day_opbal", "done"}}));
  EXPECT_EQ(scalar(QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute "
                                  "WHERE attrelid = 'scmain2017_2018'::regclass AND attname = 'rcvd'")),
            QStringLiteral("numeric(18,4)"));
  // After the change the quantities carry four decimals, such as 20.0000. Trimming both sides lets
  // the comparison look at the values and not at how many decimals are written.
  EXPECT_EQ(numbers_trimmed(rows(stock)), before);
  // Eight names are asked for and eight must be found, so a view that was dropped for the change
  // and not made again lowers the count. The list includes views that read RCVD through another
  // view or through a single year's table.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                                  "AND relname IN ('st_day', 'st_day_batch', 'st_day_tran', 'st_day_grp_stat', "
                                  "'scmain2016_2017_po_rcvd', 'scmain_rgp_bal', 'purchase_order_status', 'indent_status')")),
            QStringLiteral("8"));
}

TEST_F(SuiteViews, ColumnChangesRefuseATypeOrNameOutsideTheirListAndAnyoneButTheOwner)
{
  // The codes are PostgreSQL's own: 22023 for an invalid parameter value and 42602 for an invalid
  // name. Checking the code and not just the failure matters, because a type passed on to the
  // server and rejected there as a syntax error would fail as well, with a different code.
  struct Case {
    const char* label;
    const char* call;
    const char* sqlstate;
  } const cases[] = {
    {"a type with a statement after it", "add_column_all_tables('probe', 'int; DROP TABLE ledger', '')", "22023"},
    {"a type the program does not use", "alter_column_all_tables('esystem', 'xml')", "22023"},
    {"a name that is not a plain name", "add_column_all_tables('a b', 'int')", "42602"},
  };
  for (const Case& c : cases) {
    // An error leaves a PostgreSQL transaction unusable until it is rolled back, so each call has
    // its own and the next one starts on a working session.
    db::Transaction tx(conn());
    try {
      rows(QStringLiteral("SELECT * FROM ") + QLatin1String(c.call));
      ADD_FAILURE() << c.label << ": not refused";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QLatin1String(c.sqlstate)) << c.label << ": " << e.message().toStdString();
    }
  }
  EXPECT_EQ(scalar(QStringLiteral("SELECT to_regclass('ledger') IS NOT NULL")), QStringLiteral("t"));
  db::Transaction tx(conn());
  // Roles belong to the whole server, not to one database, so the probe role must not outlast the
  // case. CREATE ROLE and SET ROLE are both undone by a rollback, which removes the role and
  // returns the shared session to its owner. The refusal expected below is 42501, insufficient
  // privilege.
  conn().exec(QStringLiteral("CREATE ROLE brim_column_probe NOLOGIN; SET ROLE brim_column_probe"));
  try {
    rows(QStringLiteral("SELECT * FROM alter_column_all_tables('esystem', 'varchar(100)')"));
    ADD_FAILURE() << "another role ran the routine";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.sqlstate(), QStringLiteral("42501")) << e.message().toStdString();
  }
}

// ---- tax return

TEST_F(SuiteViews, BottlingInvoiceNumberFollowsTheNumberingOfItsDay)
{
  // The day selects the form. The earliest days give kind, series without blanks and plain number.
  // From 20171201 to 20190331 the company comes first and a long series adds its tenth letter, J,
  // before seven digits; a short series has nine digits instead, so both forms are fifteen
  // characters long. From 20190401 the number has six digits and the letters from the tenth on,
  // JK, join the kind. PostgreSQL's lpad cuts a longer text down to the width, so a number like
  // 1234567 needs care to keep its last digit.
  struct Case {
    const char* kind;
    const char* series;
    int number;
    const char* day;
    const char* expected;
  } const cases[] = {
    {"F", "ABCDEFGHIJK", 42, "20171201", "101/F/J/0000042"},
    {"F", "ABCDEFGHIJK", 42, "20190501", "101/FJK/000042"},
    {"F", "ABCDEFGHIJK", 42, "20171113", "F/ABCDEFGHIJK/42"},
    {"F", "A B", 42, "20170801", "F/AB/42"},
    {"F", "AB", 42, "20180101", "101/F/000000042"},
    {"F", "AB", 42, "20190401", "101/F/000042"},
    {"F", "ABCDEFGHIJ", 42, "20190331", "101/F/J/0000042"},
    // A number longer than its places keeps every digit.
    {"F", "AB", 1234567, "20190501", "101/F/1234567"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scalar(QStringLiteral("SELECT brim_bottling_invno(101, '%1', '%2', %3, '%4')")
                       .arg(QLatin1String(c.kind), QLatin1String(c.series))
                       .arg(c.number)
                       .arg(QLatin1String(c.day))),
              QString::fromLatin1(c.expected))
      << c.series << " " << c.number << " " << c.day;
}

TEST_F(SuiteViews, TaxReturnOfAYearListsItsDocumentsFromJuly2017)
{
  // The year 2016-17 ended before the tax began: it has no view.
  EXPECT_EQ(scalar(QStringLiteral("SELECT to_regclass('gst_return2016_2017') IS NULL")), QStringLiteral("t"));
  // The empties of 2 cases and 3 bottles are 51 bottles at 2 plus 3 shells at the document's own
  // rate of 40: 102 + 120 = 222, taxed at 5 % to 11.1. The debit note's 22 is the header's 21.8 +
  // 0.2; the credit note has no header and shows 0. The rent bill RB/0012 is split into series REB
  // and number 0012. The party's name loses its slash, full stops and ampersand, which leaves two
  // blanks in the middle.
  EXPECT_EQ(numbers_trimmed(rows(QStringLiteral(
              "SELECT ky, fill_empty, series, sn, acname, invno, edt, hsn, item, quantity, uqc, invamt, state, taxable, "
              "sgstamt, cgstamt, bonded_wh FROM gst_return2017_2018 ORDER BY ky, edt"))),
            (Rows{
              {"BDC", "P", "DN", "3", "Ms Shree  Co", "D/DN/3", "2017-09-01", "2202", "", "1", "Cs-Case", "99",
               "29-Karnataka", "90", "4.5", "4.5", "N"},
              // Empties: taxes from the taxable value and the rates, not the amounts stored.
              {"BOT", "E", "E", "7", "Ms Shree  Co", "E/E/7", "2017-08-01", "2202", "", "2.125", "Cs-Case", "222",
               "29-Karnataka", "222", "11.1", "11.1", "N"},
              {"BOT", "F", "ABCDEFGHIJK", "42", "Ms Shree  Co", "101/F/J/0000042", "2017-12-01", "2202", "", "10.5",
               "Cs-Case", "990", "29-Karnataka", "900", "45", "45", "Y"},
              {"IST", "P", "DN/", "5", "Ms Shree  Co", "5", "2017-08-10", "7318", "", "2", "NOS-NOS", "22", "29-Karnataka",
               "20", "1.8", "0", "N"},
              {"IST", "R", "CN/", "6", "Ms Shree  Co", "B6", "2018-02-01", "7318", "", "1", "NOS-NOS", "0", "29-Karnataka",
               "10", "0", "0", "N"},
              {"RNT", "O", "REB", "0012", "Ms Shree  Co", "RB/0012", "2017-10-01", "9972", "", "1", "PCS-PCS", "1180",
               "29-Karnataka", "1000", "90", "90", "N"},
            }));
}

} // namespace
