// The suite's point-of-sale, dairy and beverage routines over a few documents of company 3
// (point-of-sale series "RSL/", store MAIN), made once for all cases. Rates and amounts are the
// documents' own; the expected rows below are worked from them by hand.
//
//   bill    day    user/PC   customer  lines                                               paid
//   RSL/1   05-05  ANN PC1   CUST      Tea 2 x 100, GST 9+9% = 36, amount 236;             CASH 200, CARD 36
//                                      delivery charge (STBILL, account DELIV) 10
//   RSL/2   05-05  BEN PC2   CUST      bottling sale 'F' Cola 300: 1 case 12 bottles (1.5   CASH 322
//                                      cases, pack 24), MRP 20, 360 less discount 15 = 345,
//                                      GST 6+6% = 41.4, amount 386.4; return 'R' of 6
//                                      bottles (0.25 cases): 60 less 2.5 = 57.5, GST 6.9,
//                                      amount 64.4  => 1.25 cases, basic 300, discount 12.5,
//                                      net 287.5, GST 34.5, amount 322
//   RSL/3   05-06  ANN PC1   CUST2     Tea 1 x 100, GST 18, amount 118                     nothing (credit)
//   RTN/1   05-06  ANN PC1             a return document (RETURN, in) of 50                CASH 50
//   TRF/1   05-06  ANN PC1             a transfer (not a collection type) of 99            CASH 99
//   RSL/4   06-01  ANN PC1   CUST      Tea 1 x 100, amount 118 (after the period)          CASH 118
//   RSL/12  05-07  ANN PC1   CUST      Tea 1 x 100, amount 118; delivery charge 3; a charge
//                                      of 7 to bill 2 of series "RSL/1" is not this bill's
//   RSL/ 21 and RSL/2 1, both read "RSL/21", 05-08, BEN, CUST2: bottling sales 'F' of Cola 1 case
//           (MRP 20, 480) and of Soda 2 cases (MRP 15, 720), each paid in cash
//   RSL/5   2018-03-31  ANN  CUST      Tea 1 x 100, amount 118 (the last bill of 2017-2018)
//   RSL/5   2018-04-01  BEN  CUST2     Tea 2 x 100, amount 236 (numbers start again in 2018-2019)
//   a load out 'L' of 100 cases of Cola on 05-05 (a bottling document, not a sale)
//
// Collections of 05-05..05-06 (types SALE -> O and RETURN -> I, stores MAIN and BOTTLE), modes
// CARD and CASH; a return counts negative:
//   05-05 ANN PC1: amount 236, CARD 36, CASH 200, credit 0
//   05-05 BEN PC2: amount 322, CASH 322, credit 0
//   05-06 ANN PC1: amount 118 - 50 = 68, CASH -50, credit 68 + 50 = 118
//   totals: ANN 304, CARD 36, CASH 150, credit 118; BEN 322, CASH 322, credit 0
// Items of the period: Tea 3 (2 + 1) at 100, basic 300, GST 54, gross 354 (category B01 "Beverages
// hot"); Cola 300 1.25 at 20 as above (category D01 "Drinks"); the load out counts nowhere.
//
// Dairy: C1 (Cow, Jersey) and C2 (Cow, HF) are in milk, C3 is dry. Morning/afternoon/evening:
//   C1 04-30 1/1/1, 05-05 5/3/4, 05-06 6/2/4, 06-01 9/9/9;  C2 05-05 8/-/7;  C3 05-05 1/1/1
//   05-05..05-06: C1 11/5/8, C2 8/0/7; without a from date C1's morning is 1 + 11 = 12.
// Subscription items: MILK1 (stores MAIN and SHOP), Curd1 (SHOP); accounts of group A0304: CUST
// "Customer" and CUST2 "Other customer".
//
// Route load 7 of 2017-2018 (packs of 24; Cola returnable, Soda not), vehicle OWN/RAVI/KA01/ROAD:
//   load out 'L': Cola filled 10 cases at 250, Cola empty 5 crates, Soda filled 4 cases at 190
//   load in 'G':  Cola filled 2 cases 12 bottles (2.5)
//   route sale 'M' (challan 2017-2018=>7):
//     CUST   Cola filled 5 cases: MRP 20, rate 240, discount 10, GST 6+6%; liquid 1200, discount
//            50, GST 138, empties 96 => 1384; Cola empty 3 cases, 3 crates (rates 8 and 100)
//     CUST2  Soda filled 1 case 6 bottles (1.25): MRP 15, rate 180, GST 9+9%, cess 12%; liquid
//            225, GST 40.5, cess 27 => 292.5
//   paid against load 7 (series RS of the route sale): CUST cash 1000, cheque 300 => credit
//   1384 - 1300 = 84; CUST2 credit 292.5. A cash payment of 500 by CUST against number 7 of
//   another series (XS) is not the load's.
// On the vehicle (in bottles; the load out counts in, the rest out):
//   Cola filled 240 - 60 - 120 = 60 = 2.5 cases (2 cases 12 bottles); Soda 96 - 30 = 66 = 2.75
//   (2 cases 18 bottles); Cola empty -72 = -3 cases, crates 5 - 3 = 2.
// The salesman's load: Cola out 10, in 2.5, sold 7.5, empty crates 5; Soda out 4, sold 4.
// Route load 8 of 2017-2018 is the load out of 100 cases of Cola above; its route sale (on 08-01)
// is 2 cases of Soda at 180 to CUST2 on a line without a type, which is a filled line; its load in
// is 6 bottles of Cola on a line of its own pack of 12, half a case. On the vehicle: 99.5 cases of
// Cola (99 cases and 12 bottles of the product's 24) and -2 of Soda; a sale of 2 cases and a
// credit of 360.
// Route load 6 is only a route sale (on 08-01) of Cola and Soda to WALKIN1 (1 and 2 cases) and
// WALKIN2 (2 and 1), two parties without an account.
// Rate chart RC1 at MAIN on 07-10: Cola (8, 100, filled value 500), Soda (5, 90, 300); on 03-01 the
// year before's Cola rates (7, 90). With load 7 the indent takes its cases and average filled rate.
#include "schema/stored_procedures.h"
#include "routine_cases.h"
#include "support/result_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kSales = R"SQL(
INSERT INTO brimvaletta (company, company_name, pos_series, company_type) VALUES (3, 'Three', 'RSL/', 'BOTTLING');
INSERT INTO bottle_control (company, collectionordertype) VALUES (3, 'SALE -> O, RETURN -> I');
INSERT INTO acname (mcode, acname, control) VALUES ('CUST', 'Customer', 'A0304'), ('CUST2', 'Other customer', 'A0304'),
  ('DELIV', 'Delivery', 'I02'), ('SALESMAN', 'Salesman', 'L0401');
INSERT INTO stname (icode, item, itype, itemtype, wh) VALUES ('TEA01', 'Tea', 'B01', NULL, '''MAIN'''),
  ('COLA', 'Cola', 'D01', NULL, NULL), ('MILK1', 'Milk 1L', 'M01', 'SUBSCRIPTION', '''MAIN'',''SHOP'''),
  ('Curd1', 'Curd', 'M01', 'subscription', '''SHOP''');
INSERT INTO st_item_category (bcd, description) VALUES ('B01', 'Beverages hot'), ('D01', 'Drinks');
INSERT INTO scheader (company, inout, tp, ofac, chfy, chseries, chnumber, chdate, party, bamt, cashamount, cardamount,
    euser, esystem) VALUES
  (3, 'O', 'SALE', 'MAIN', '2017-2018', 'RSL/', 1, '20170505', 'CUST', 236, 200, 36, 'ANN', 'PC1'),
  (3, 'O', 'SALE', 'MAIN', '2017-2018', 'RSL/', 2, '20170505', 'CUST', 322, 322, NULL, 'BEN', 'PC2'),
  (3, 'O', 'SALE', 'MAIN', '2017-2018', 'RSL/', 3, '20170506', 'CUST2', 118, 0, NULL, 'ANN', 'PC1'),
  (3, 'I', 'RETURN', 'MAIN', '2017-2018', 'RTN/', 1, '20170506', 'CUST', 50, 50, NULL, 'ANN', 'PC1'),
  (3, 'O', 'TRANSFER', 'MAIN', '2017-2018', 'TRF/', 1, '20170506', NULL, 99, 99, NULL, 'ANN', 'PC1'),
  (3, 'O', 'SALE', 'MAIN', '2017-2018', 'RSL/', 4, '20170601', 'CUST', 118, 118, NULL, 'ANN', 'PC1'),
  (3, 'O', 'SALE', 'MAIN', '2017-2018', 'RSL/', 12, '20170507', 'CUST', 121, 121, NULL, 'ANN', 'PC1'),
  (3, 'O', 'SALE', 'MAIN', '2017-2018', 'RSL/', 5, '20180331', 'CUST', 118, 118, NULL, 'ANN', 'PC1'),
  (3, 'O', 'SALE', 'MAIN', '2018-2019', 'RSL/', 5, '20180401', 'CUST2', 236, 236, NULL, 'BEN', 'PC2'),
  (3, 'O', 'SALE', 'MAIN', '2017-2018', 'RSL/', 21, '20170508', 'CUST2', 480, 480, NULL, 'BEN', 'PC2'),
  (3, 'O', 'SALE', 'MAIN', '2017-2018', 'RSL/2', 1, '20170508', 'CUST2', 720, 720, NULL, 'BEN', 'PC2');
INSERT INTO payment_record (company, doc_fy, doc_series, doc_number, doc_dt, payment_mode, payment_amount) VALUES
  (3, '2017-2018', 'RSL/', '1', '20170505', 'CASH', 200), (3, '2017-2018', 'RSL/', '1', '20170505', 'CARD', 36),
  (3, '2017-2018', 'RSL/', '2', '20170505', 'CASH', 322), (3, '2017-2018', 'RTN/', '1', '20170506', 'CASH', 50),
  (3, '2017-2018', 'TRF/', '1', '20170506', 'CASH', 99), (3, '2017-2018', 'RSL/', '4', '20170601', 'CASH', 118);
INSERT INTO sc_rent_bill (company, billno, billdt, icode, item, mcode, qty, rate, discount, taxable, cgstpcnt, sgstpcnt,
    cgstamt, sgstamt, amount, ovd_amt, euser) VALUES
  (3, 'RSL/1', '20170505', 'TEA01', 'tea', 'CUST', 2, 100, 0, 200, 9, 9, 18, 18, 236, 0, 'ANN'),
  (3, 'RSL/3', '20170506', 'TEA01', 'tea', 'CUST2', 1, 100, 0, 100, 9, 9, 9, 9, 118, NULL, 'ANN'),
  (3, 'RSL/4', '20170601', 'TEA01', 'tea', 'CUST', 1, 100, 0, 100, 9, 9, 9, 9, 118, 0, 'ANN'),
  (3, 'RSL/12', '20170507', 'TEA01', 'tea', 'CUST', 1, 100, 0, 100, 9, 9, 9, 9, 118, 0, 'ANN'),
  (3, 'RSL/5', '20180331', 'TEA01', 'tea', 'CUST', 1, 100, 0, 100, 9, 9, 9, 9, 118, 0, 'ANN'),
  (3, 'RSL/5', '20180401', 'TEA01', 'tea', 'CUST2', 2, 100, 0, 200, 9, 9, 18, 18, 236, 0, 'BEN');
INSERT INTO stbill (company, vctp, vcno, vcdt, mcode, amt, euser) VALUES (3, 'RSL/', 1, '20170505', 'DELIV', 10, 'ANN'),
  (3, 'RSL/', 12, '20170507', 'DELIV', 3, 'ANN'), (3, 'RSL/1', 2, '20170507', 'DELIV', 7, 'ANN');
INSERT INTO bottle (company, fill_empty, series, sn, edt, party, id, qty, prod, type, complete, bottle, pack, mrp,
    filledamt, discountam, lst, cst, lstamt, cstamt, euser) VALUES
  (3, 'F', 'RSL/', 2, '20170505', 'CUST', 'COLA', '300', 'Cola 300', 'Filled', 1, 12, 24, 20, 360, 15, 6, 6, 20.7, 20.7, 'BEN'),
  (3, 'R', 'RSL/', 2, '20170505', 'CUST', 'COLA', '300', 'Cola 300', 'Filled', 0, 6, 24, 20, 60, 2.5, 6, 6, 3.45, 3.45, 'BEN'),
  (3, 'L', '2017-2018', 8, '20170505', 'SALESMAN', 'COLA', '300', 'Cola 300', 'Filled', 100, 0, 24, 20, 24000, 0, 6, 6,
   0, 0, 'BEN'),
  (3, 'F', 'RSL/', 21, '20170508', 'CUST2', 'COLA', '300', 'Cola 300', 'Filled', 1, 0, 24, 20, 480, 0, 0, 0, 0, 0, 'BEN'),
  (3, 'F', 'RSL/2', 1, '20170508', 'CUST2', 'SODA', '200', 'Soda 200', 'Filled', 2, 0, 24, 15, 720, 0, 0, 0, 0, 0, 'BEN');
INSERT INTO dairy_master (company, cattlecode, category, type, isgivingmilk) VALUES
  (3, 'C1', 'Cow', 'Jersey', 1), (3, 'C2', 'Cow', 'HF', 1), (3, 'C3', 'Buffalo', 'Murrah', 0);
INSERT INTO dairy_production (company, cattlecode, dated, morning, afternoon, evening) VALUES
  (3, 'C1', '20170430', 1, 1, 1), (3, 'C1', '20170505', 5, 3, 4), (3, 'C1', '20170506', 6, 2, 4),
  (3, 'C2', '20170505', 8, NULL, 7), (3, 'C3', '20170505', 1, 1, 1), (3, 'C1', '20170601', 9, 9, 9);
INSERT INTO bottle_master (company, id, qty, pack, empty_return) VALUES (3, 'COLA', '300', 24, 1), (3, 'SODA', '200', 24, 0);
INSERT INTO dealer_rate (company, code, type, wef, enddt, id, qty, prod, pack, filledrate, bottlerate, shellrate, mrp,
    flval) VALUES
  (3, 'RC1', 'MAIN', '20170401', '20171231', 'COLA', '300', 'Cola 300', 24, 240, 8, 100, 20, 500),
  (3, 'RC1', 'MAIN', '20170401', '20171231', 'SODA', '200', 'Soda 200', 24, 180, 5, 90, 15, 300),
  (3, 'RC1', 'MAIN', '20160401', '20170331', 'COLA', '300', 'Cola 300', 24, 230, 7, 90, 19, 480),
  (3, 'RC2', 'MAIN', '20170401', '20171231', 'COLA', '300', 'Cola 300', 24, 260, 9, 110, 21, 520),
  (3, 'RC1', 'SHOP', '20170401', '20171231', 'COLA', '300', 'Cola 300', 24, 250, 6, 80, 20, 510);
INSERT INTO bottle (company, fill_empty, series, sn, edt, chno, party, id, qty, prod, type, complete, bottle, shell, pack,
    mrp, filledrate, discount, lst, cst, taxcess, bottlerate, shellrate, filledamt, discountam, lstamt, cstamt,
    taxcessamt, emptyamt, transport, driver, vehno, mode) VALUES
  (3, 'L', '2017-2018', 7, '20170710', NULL, 'SALESMAN', 'COLA', '300', 'Cola 300', 'Filled', 10, 0, 0, 24,
   NULL, 250, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'OWN', 'RAVI', 'KA01', 'ROAD'),
  (3, 'L', '2017-2018', 7, '20170710', NULL, 'SALESMAN', 'COLA', '300', 'Cola 300', 'Empty', 0, 0, 5, 24,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'OWN', 'RAVI', 'KA01', 'ROAD'),
  (3, 'L', '2017-2018', 7, '20170710', NULL, 'SALESMAN', 'SODA', '200', 'Soda 200', 'Filled', 4, 0, 0, 24,
   NULL, 190, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'OWN', 'RAVI', 'KA01', 'ROAD'),
  (3, 'G', '2017-2018', 7, '20170711', NULL, 'SALESMAN', 'COLA', '300', 'Cola 300', 'Filled', 2, 12, 0, 24,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 'M', 'RS', 1, '20170710', '2017-2018=>7', 'CUST', 'COLA', '300', 'Cola 300', 'Filled', 5, 0, 0, 24,
   20, 240, 10, 6, 6, 0, NULL, NULL, 1200, 50, 69, 69, 0, 96, NULL, NULL, NULL, NULL),
  (3, 'M', 'RS', 1, '20170710', '2017-2018=>7', 'CUST', 'COLA', '300', 'Cola 300', 'Empty', 3, 0, 3, 24,
   NULL, NULL, NULL, NULL, NULL, NULL, 8, 100, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 'M', 'RS', 2, '20170710', '2017-2018=>7', 'CUST2', 'SODA', '200', 'Soda 200', 'Filled', 1, 6, 0, 24,
   15, 180, 0, 9, 9, 12, NULL, NULL, 225, 0, 20.25, 20.25, 27, 0, NULL, NULL, NULL, NULL);
INSERT INTO payment_record (company, doc_fy, doc_series, doc_number, doc_dt, payment_mode, payment_amount, mcode) VALUES
  (3, '2017-2018', 'RS', '7', '20170710', 'CASH', 1000, 'CUST'), (3, '2017-2018', 'RS', '7', '20170710', 'Cheque', 300, 'CUST'),
  (3, '2017-2018', 'XS', '7', '20170710', 'CASH', 500, 'CUST');
INSERT INTO bottle (company, fill_empty, series, sn, edt, chno, party, id, qty, prod, type, complete, bottle, pack,
    filledrate, filledamt) VALUES
  (3, 'M', 'RS', 3, '20170801', '2017-2018=>8', 'CUST2', 'SODA', '200', 'Soda 200', NULL, 2, 0, 24, 180, 360),
  (3, 'G', '2017-2018', 8, '20170802', NULL, 'SALESMAN', 'COLA', '300', 'Cola 300', 'Filled', 0, 6, 12, NULL, NULL),
  (3, 'M', 'RS', 4, '20170801', '2017-2018=>6', 'WALKIN1', 'COLA', '300', 'Cola 300', 'Filled', 1, 0, 24, 240, 240),
  (3, 'M', 'RS', 5, '20170801', '2017-2018=>6', 'WALKIN2', 'SODA', '200', 'Soda 200', 'Filled', 1, 0, 24, 180, 180),
  (3, 'M', 'RS', 6, '20170801', '2017-2018=>6', 'WALKIN2', 'COLA', '300', 'Cola 300', 'Filled', 2, 0, 24, 240, 480),
  (3, 'M', 'RS', 7, '20170801', '2017-2018=>6', 'WALKIN1', 'SODA', '200', 'Soda 200', 'Filled', 2, 0, 24, 180, 360);
)SQL";

class SalesProcedures : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    db_ = std::make_unique<TestDatabase>();
    conn_ = std::make_unique<db::Connection>(db_->connect());
    conn_->exec_script(QString::fromLatin1(kSales));
    // The company is a bottler: the dairy routines come only when they are asked for by name.
    first_failures_ = schema::create_suite_procedures(*conn_, QStringLiteral("BOTTLING")).failures;
    dairy_routines_before_ = dairy_routines(*conn_);
    first_failures_ += schema::create_procedures(*conn_, schema::dairy_procedures());
  }
  static QStringList dairy_routines(db::Connection& conn)
  {
    return column_of(conn, QStringLiteral("SELECT proname::text || ' ' || oid FROM pg_proc WHERE pronamespace = "
                                          "current_schema()::regnamespace AND proname IN ('dairyproduction', "
                                          "'subscriptionorder') ORDER BY proname"));
  }
  static void TearDownTestSuite()
  {
    conn_.reset();
    db_.reset();
  }

  db::Connection& conn() { return *conn_; }
  Rows rows(const QString& sql, const QList<Value>& params = {}) { return rows_of(*conn_, sql, params); }

  Rows cursor_rows(const QString& routine, const QString& arguments) { return cursor_rows_of(*conn_, routine, arguments); }

  static inline std::unique_ptr<TestDatabase> db_;
  static inline std::unique_ptr<db::Connection> conn_;
  static inline QList<schema::DerivedFailure> first_failures_;
  static inline QStringList dairy_routines_before_;
};

const QString kNull = kNullText;

TEST_F(SalesProcedures, MadeAgainLeaveOneCopyOfEach)
{
  for (const schema::DerivedFailure& f : first_failures_)
    ADD_FAILURE() << f.object.toStdString() << ": " << f.message.toStdString();
  // Made twice more as for a dairy, so that the dairy routines too are made over themselves.
  for (int run = 0; run < 2; ++run)
    EXPECT_TRUE(schema::create_suite_procedures(conn(), QStringLiteral("DAIRY")).failures.isEmpty());
  EXPECT_EQ(rows(QStringLiteral("SELECT proname::text, count(*) FROM pg_proc WHERE pronamespace = current_schema()::regnamespace "
                                "AND proname ~ '^(pos|beverage|dairy|subscription)' GROUP BY proname ORDER BY proname")),
            (Rows{{"beverageindent", "1"},
                  {"beveragelistrgb", "1"},
                  {"beverageroutesaleqoh", "1"},
                  {"beverageroutesaless", "1"},
                  {"dairyproduction", "1"},
                  {"pos_billdetail", "1"},
                  {"pos_billsummary", "1"},
                  {"pos_categorydetail", "1"},
                  {"pos_clientdetail", "1"},
                  {"pos_collection", "1"},
                  {"pos_itemdetail", "1"},
                  {"pos_useritemsale", "1"},
                  {"subscriptionorder", "1"}}));
}

TEST_F(SalesProcedures, CollectionPivotsEachBillsPaymentsByMode)
{
  EXPECT_EQ(cursor_rows(QStringLiteral("pos_collection"), QStringLiteral("'3', '20170505', '20170506'")),
            (Rows{{"Date", "User Name", "System", "Amount", "CARD", "CASH", "Credit"},
                  {kNull, "ANN", "Total", "304.00", "36.00", "150.00", "118.00"},
                  {kNull, "BEN", "Total", "322.00", kNull, "322.00", "0.00"},
                  {"05 May 2017", "BEN", "PC2", "322.00", kNull, "322.00", "0.00"},
                  {"05 May 2017", "ANN", "PC1", "236.00", "36.00", "200.00", "0.00"},
                  {"06 May 2017", "ANN", "PC1", "68.00", kNull, "-50.00", "118.00"}}));
  EXPECT_EQ(cursor_rows(QStringLiteral("pos_collection"), QStringLiteral("' 3', '20170601', '20170601', 'MAIN'")),
            (Rows{{"Date", "User Name", "System", "Amount", "CASH", "Credit"},
                  {kNull, "ANN", "Total", "118.00", "118.00", "0.00"},
                  {"01 Jun 2017", "ANN", "PC1", "118.00", "118.00", "0.00"}}));
}

TEST_F(SalesProcedures, ACombinationThatSelectsNothingGivesNoRows)
{
  struct Case {
    const char* routine;
    const char* arguments;
    QStringList columns;
  } const cases[] = {
    {"pos_collection", "'3', '20170505', '20170506', 'SHOP'",
     {"Date", "User Name", "System", "Amount", "CARD", "CASH", "Credit"}},
    {"pos_collection", "'3', '20180101', '20180131'", {"Date", "User Name", "System", "Amount", "Credit"}},
    {"pos_collection", "'9', '20170505', '20170506'", {"Date", "User Name", "System", "Amount", "Credit"}},
    {"pos_useritemsale", "'3', '20170505', '20170506', 'ZED'", {"Product", "Product Sale Amount"}},
    {"pos_useritemsale", "'3', '20180101', '20180131'", {"Product", "Product Sale Amount"}},
    {"pos_useritemsale", "'', '20170505', '20170506'", {"Product", "Product Sale Amount"}},
    {"pos_collection", "'3', '20170505', '20170506', ''", {"Date", "User Name", "System", "Amount", "CARD", "CASH", "Credit"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cursor_rows(QString::fromLatin1(c.routine), QString::fromLatin1(c.arguments)), Rows{c.columns})
      << c.routine << "(" << c.arguments << ")";
  for (const char* query : {"SELECT * FROM pos_billsummary(3, '20180101', '20180131')",
                            "SELECT * FROM pos_billdetail(9, '20170505', '20170506')",
                            "SELECT * FROM pos_itemdetail(3, 'X', '20170505', '20170506')",
                            "SELECT * FROM pos_categorydetail(3, '20180101', '20180131')",
                            "SELECT * FROM pos_clientdetail(3, '20170506', 'CUST')",
                            "SELECT * FROM dairyproduction('', '20170505', '20170506')"})
    EXPECT_EQ(rows(QString::fromLatin1(query)), Rows{}) << query;
  conn().exec(QStringLiteral("SELECT subscriptionorder('3', 'MAIN', '', 'sub_no_groups')"));
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM sub_no_groups")), Rows{}) << "a sheet without groups has no accounts";
}

TEST_F(SalesProcedures, BillSummaryHasOneRowPerSaleNewestFirst)
{
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_billsummary(3, '20170505', '20170506')")),
            (Rows{{"2017-05-06", "RSL/3", "100.00", "0.00", "100.00", "18.00", "118.00", "0.00", "118.00", "0", "0",
                   "118.00", "Other customer", "ANN"},
                  {"2017-05-05", "RSL/2", "300.00", "12.50", "287.50", "34.50", "322.00", "0.00", "322.00", "322", "0",
                   "0.00", "Customer", "BEN"},
                  {"2017-05-05", "RSL/1", "200.00", "0.00", "200.00", "36.00", "236.00", "10.00", "246.00", "200", "36",
                   "10.00", "Customer", "ANN"}}));
}

TEST_F(SalesProcedures, BillDetailNetsAReturnLineAgainstTheSale)
{
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_billdetail(3, '20170505', '20170506')")),
            (Rows{{"Total", "RSL/3", kNull, "1.00", "100.00", "0.00", "100.00", kNull, "18.00", "118.00", kNull},
                  {"06 May 2017", "RSL/3", "Tea", "1.00", "100.00", "0.00", "100.00", "18", "18.00", "118.00", "ANN"},
                  {"Total", "RSL/2", kNull, "1.25", "300.00", "12.50", "287.50", kNull, "34.50", "322.00", kNull},
                  {"05 May 2017", "RSL/2", "Cola 300", "1.25", "300.00", "12.50", "287.50", "12", "34.50", "322.00", "BEN"},
                  {"Total", "RSL/1", kNull, "2.00", "200.00", "0.00", "200.00", kNull, "36.00", "246.00", kNull},
                  {"05 May 2017", "RSL/1", "Delivery", kNull, kNull, kNull, kNull, kNull, kNull, "10.00", "ANN"},
                  {"05 May 2017", "RSL/1", "Tea", "2.00", "200.00", "0.00", "200.00", "18", "36.00", "236.00", "ANN"}}));
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_billdetail(3, '20180331', '20180401')")),
            (Rows{{"Total", "RSL/5", kNull, "2.00", "200.00", "0.00", "200.00", kNull, "36.00", "236.00", kNull},
                  {"01 Apr 2018", "RSL/5", "Tea", "2.00", "200.00", "0.00", "200.00", "18", "36.00", "236.00", "BEN"},
                  {"Total", "RSL/5", kNull, "1.00", "100.00", "0.00", "100.00", kNull, "18.00", "118.00", kNull},
                  {"31 Mar 2018", "RSL/5", "Tea", "1.00", "100.00", "0.00", "100.00", "18", "18.00", "118.00", "ANN"}}))
    << "two bills of one number, a year apart, each with its own lines";
}

// A bottling line belongs to the bill of its own series and number, not to every bill whose series
// and number read alike.
TEST_F(SalesProcedures, BillsWhoseSeriesAndNumberReadAlikeKeepTheirOwnLines)
{
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_billsummary(3, '20170508', '20170508')")),
            (Rows{{"2017-05-08", "RSL/21", "480.00", "0.00", "480.00", "0.00", "480.00", "0.00", "480.00", "480", "0",
                   "0.00", "Other customer", "BEN"},
                  {"2017-05-08", "RSL/21", "720.00", "0.00", "720.00", "0.00", "720.00", "0.00", "720.00", "720", "0",
                   "0.00", "Other customer", "BEN"}}));
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_billdetail(3, '20170508', '20170508')")),
            (Rows{{"Total", "RSL/21", kNull, "1.00", "480.00", "0.00", "480.00", kNull, "0.00", "480.00", kNull},
                  {"08 May 2017", "RSL/21", "Cola 300", "1.00", "480.00", "0.00", "480.00", "0", "0.00", "480.00", "BEN"}}))
    << "only the point-of-sale series' bill";
}

TEST_F(SalesProcedures, ItemsAndCategoriesCountSalesLessReturns)
{
  const Rows cola = {{"Cola 300", "1.25", "20", "300.00", "12.50", "287.50", "12", "34.50", "322.00"}};
  const Rows tea = {{"Tea", "3.00", "100", "300.00", "0.00", "300.00", "18", "54.00", "354.00"}};
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_itemdetail(3, '', '20170505', '20170506')")), cola + tea);
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_itemdetail(3, 'B', '20170505', '20170506')")), tea);
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_itemdetail(3, 'D01', '20170505', '20170506')")), cola);
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_categorydetail(3, '20170505', '20170506')")),
            (Rows{{"Beverages hot", "3.00", "300.00", "0.00", "300.00", "54.00", "354.00"},
                  {"Drinks", "1.25", "300.00", "12.50", "287.50", "34.50", "322.00"}}))
    << "the load out of 100 cases is no sale";
}

TEST_F(SalesProcedures, UserItemSaleHasAColumnPerUser)
{
  EXPECT_EQ(cursor_rows(QStringLiteral("pos_useritemsale"), QStringLiteral("'3', '20170505', '20170506'")),
            (Rows{{"Product", "ANN", "BEN", "Product Sale Amount"},
                  {"Cola 300", kNull, "1.25", "322.00"},
                  {"Tea", "3.00", kNull, "354.00"}}));
  EXPECT_EQ(cursor_rows(QStringLiteral("pos_useritemsale"), QStringLiteral("'''3'',''5''', '20170505', '20170506', 'BEN'")),
            (Rows{{"Product", "BEN", "Product Sale Amount"}, {"Cola 300", "1.25", "322.00"}}));
}

TEST_F(SalesProcedures, ClientDetailAddsTheExtraChargesToTheBill)
{
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_clientdetail(3, '20170505', 'CUST')")),
            (Rows{{"RSL/1", "2017-05-05", "2.00", "200.00", "0.00", "200.00", "36.00", "10.00", "246.00", "ANN"},
                  {"RSL/2", "2017-05-05", "1.25", "300.00", "12.50", "287.50", "34.50", "0.00", "322.00", "BEN"}}));
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM pos_clientdetail(3, '20170507', 'CUST')")),
            (Rows{{"RSL/12", "2017-05-07", "1.00", "100.00", "0.00", "100.00", "18.00", "3.00", "121.00", "ANN"}}))
    << "series and number are matched each on its own";
}

TEST_F(SalesProcedures, TwoWorkstationsAskingAtOnceKeepTheirOwnWorkTables)
{
  db::Connection other = db_->connect();
  {
    db::Transaction open(conn());
    conn().exec(QStringLiteral("SELECT pos_useritemsale('3', '20170505', '20170506', 'BEN')"));
    conn().exec(QStringLiteral("SELECT pos_collection('3', '20170505', '20170506')"));
    EXPECT_EQ(cursor_rows_of(other, QStringLiteral("pos_useritemsale"), QStringLiteral("'3', '20170505', '20170506', 'ANN'")),
              (Rows{{"Product", "ANN", "Product Sale Amount"}, {"Tea", "3.00", "354.00"}}));
    EXPECT_EQ(cursor_rows_of(other, QStringLiteral("pos_collection"), QStringLiteral("'3', '20170601', '20170601'")).first(),
              (QStringList{"Date", "User Name", "System", "Amount", "CASH", "Credit"}));
    EXPECT_EQ(rows_of(conn().exec(QStringLiteral("FETCH ALL FROM pos_useritemsale"))), (Rows{{"Cola 300", "1.25", "322.00"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT tp FROM ttposcoll ORDER BY tp")), (Rows{{"CARD"}, {"CASH"}}));
  }
  EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN ('ttposcoll', 'ttposusr') "
                                "AND relpersistence <> 't'")),
            (Rows{{"0"}}));
}

TEST(SuiteProcedureSteps, DairyRoutinesOnlyForACompanyWhoseTypeNamesDairy)
{
  struct Case {
    const char* company_type;
    bool dairy;
  } const cases[] = {{"DAIRY", true}, {"PAYROLL,DAIRY", true}, {"MILK DAIRY FARM", true}, {"dairy", false},
                     {"Dairy", false}, {"PAYROLL", false}, {"", false}};
  for (const Case& c : cases) {
    QStringList names;
    for (const QList<schema::StoredProcedure>& step : schema::suite_procedure_steps(QString::fromLatin1(c.company_type)))
      names << step.first().name;
    QStringList expected{"ac_account_list", "pos_collection", "inventorysizewisestockstatment"};
    if (c.dairy)
      expected << "dairyproduction";
    expected << "beverageroutesaleqoh";
    EXPECT_EQ(names, expected) << c.company_type;
  }
}

TEST_F(SalesProcedures, ACompanyWithoutDairyKeepsTheDairyRoutinesItHas)
{
  EXPECT_EQ(dairy_routines_before_, QStringList{}) << "a bottler gets no dairy routine";
  const QStringList made = dairy_routines(conn());
  ASSERT_EQ(made.size(), 2);
  EXPECT_TRUE(schema::create_suite_procedures(conn(), QStringLiteral("BOTTLING")).failures.isEmpty());
  EXPECT_EQ(dairy_routines(conn()), made) << "neither dropped nor made again";
}

TEST_F(SalesProcedures, DairyProductionPerAnimalOrPerDayOfOne)
{
  expect_rows(conn(), {
    {"the animals in milk, 5 and 6 May", "SELECT * FROM dairyproduction('3', '20170505', '20170506')",
     {{"C1", "Cow", "Jersey", kNull, "11", "5", "8"}, {"C2", "Cow", "HF", kNull, "8", "0", "7"}}},
    {"no from date: from the first day", "SELECT cattlecode, morning FROM dairyproduction('3', NULL, '20170506')",
     {{"C1", "12"}, {"C2", "8"}}},
    {"one animal, day by day", "SELECT * FROM dairyproduction('''3''', '20170505', '20170506', 'C1')",
     {{"C1", "Cow", "Jersey", "2017-05-05", "5", "3", "4"}, {"C1", "Cow", "Jersey", "2017-05-06", "6", "2", "4"}}},
    {"an animal not in milk", "SELECT * FROM dairyproduction('3', '20170505', '20170506', 'C3')", {}},
    {"another company", "SELECT * FROM dairyproduction('5', '20170505', '20170506')", {}},
  });
}

TEST_F(SalesProcedures, SubscriptionOrderMakesASheetOfTheGroupsAccountsAndTheStoresItems)
{
  const auto sheet = [&](const char* warehouses) {
    conn().exec(QStringLiteral("SELECT subscriptionorder('3', $1, 'A0304', 'Sub_Ann')"), {Value(QString::fromLatin1(warehouses))});
    return Rows{column_of(conn(), QStringLiteral("SELECT column_name::text FROM information_schema.columns "
                                                 "WHERE table_name = 'sub_ann' ORDER BY ordinal_position"))}
           + rows(QStringLiteral("SELECT * FROM sub_ann"));
  };
  EXPECT_EQ(sheet("MAIN"), (Rows{{"mcode", "acname", "milk1"}, {"CUST", "Customer", "0"}, {"CUST2", "Other customer", "0"}}));
  EXPECT_EQ(sheet("SHOP,MAIN"),
            (Rows{{"mcode", "acname", "curd1", "milk1"}, {"CUST", "Customer", "0", "0"}, {"CUST2", "Other customer", "0", "0"}}))
    << "made again, with the items of both stores";
  EXPECT_EQ(sheet("BOTTLE"), (Rows{{"mcode", "acname"}, {"CUST", "Customer"}, {"CUST2", "Other customer"}}))
    << "a store without subscription items";
  EXPECT_EQ(rows(QStringLiteral("SELECT relpersistence::text FROM pg_class WHERE relname = 'ttsucitem'")), (Rows{{"t"}}));
}

TEST_F(SalesProcedures, SubscriptionOrderRefusesANameThatIsNoPlainNewTable)
{
  // Each call on its own, so that a name wrongly taken would leave its mark on the books.
  for (const char* name : {"x; DROP TABLE acname", "acname", "ledger", "select", "", "a-b"}) {
    EXPECT_THROW(conn().exec(QStringLiteral("SELECT subscriptionorder('3', 'MAIN', 'A0304', $1)"), {Value(QString::fromLatin1(name))}),
                 db::Error)
      << name;
  }
  EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM acname")), (Rows{{"4"}}));
}

TEST_F(SalesProcedures, RouteStockCountsTheLoadOutLessTheLoadInAndTheSales)
{
  const Rows cola_empty = {{"Empty", "Cola 300", "-3.00", "COLA", "-3", "0", "2", "24", "1", "OWN", "RAVI", "KA01", "ROAD"}};
  const Rows filled = {{"Filled", "Cola 300", "2.50", "COLA", "2", "12", "0", "24", "1", "OWN", "RAVI", "KA01", "ROAD"},
                       {"Filled", "Soda 200", "2.75", "SODA", "2", "18", "0", "24", "0", "OWN", "RAVI", "KA01", "ROAD"}};
  expect_rows(conn(), {
    {"filled by default", "SELECT * FROM beverageroutesaleqoh(3, '2017-2018', 7)", filled},
    {"'E' counts only the empty bottles and crates", "SELECT * FROM beverageroutesaleqoh(3, '2017-2018', 7, 'E')",
     cola_empty},
    {"'A' all", "SELECT * FROM beverageroutesaleqoh(3, '2017-2018', 7, 'a')", cola_empty + filled},
    {"the kind spelled out: 'Empty'", "SELECT * FROM beverageroutesaleqoh(3, '2017-2018', 7, 'Empty')", cola_empty},
    {"the kind spelled out: 'All'", "SELECT * FROM beverageroutesaleqoh(3, '2017-2018', 7, 'All')", cola_empty + filled},
    {"another kind", "SELECT * FROM beverageroutesaleqoh(3, '2017-2018', 7, 'X')", {}},
    {"a load that does not exist", "SELECT * FROM beverageroutesaleqoh(3, '2017-2018', 9, 'A')", {}},
  });
}

TEST_F(SalesProcedures, ALineCountsByItsOwnPackAndWithoutATypeAsFilled)
{
  expect_rows(conn(), {
    {"on the vehicle", "SELECT * FROM beverageroutesaleqoh(3, '2017-2018', 8)",
     {{"Filled", "Cola 300", "99.50", "COLA", "99", "12", "0", "24", "1", kNull, kNull, kNull, kNull},
      {"Filled", "Soda 200", "-2.00", "SODA", "-2", "0", "0", "24", "0", kNull, kNull, kNull, kNull}}},
    {"no empties", "SELECT * FROM beverageroutesaleqoh(3, '2017-2018', 8, 'E')", {}},
    {"in the statement", "SELECT party, product, \"Sale\", \"Empty Cs\", \"Liquid Amount\", \"Credit Sale\" "
                         "FROM beverageroutesaless(3, '2017-2018', 8)",
     {{"Other customer", "Soda 200", "2.00", "0.00", "360.00", kNull},
      {"Other customer", "zTotal", "2.00", "0.00", "360.00", "360.00"}}},
  });
}

TEST_F(SalesProcedures, ReturnablesAndIndentFollowTheRateChartOfTheDay)
{
  expect_rows(conn(), {
    {"the returnable products of chart RC1 at MAIN", "SELECT * FROM beveragelistrgb(3, '20170710', 'RC1', 'MAIN')",
     {{"COLA", "Cola 300", "8", "100", kNull, kNull, kNull, kNull}}},
    {"with the load out's vehicle", "SELECT * FROM beveragelistrgb(3, '20170710', 'RC1', 'MAIN', '2017-2018', 7)",
     {{"COLA", "Cola 300", "8", "100", "OWN", "RAVI", "KA01", "ROAD"}}},
    {"the rates of the year before", "SELECT icode, bottlerate, shellrate FROM beveragelistrgb(3, '20170301', 'RC1', 'MAIN')",
     {{"COLA", "7", "90"}}},
    {"the indent of chart RC1 at MAIN", "SELECT * FROM beverageindent(3, '20170710', 'RC1', 'MAIN')",
     {{"COLA", "Cola 300", "0.00", "500", "20", "240", "8", "100", "24", "1"},
      {"SODA", "Soda 200", "0.00", "300", "15", "180", "5", "90", "24", "0"}}},
    {"with the cases and filled rate of load 7", "SELECT icode, cases, flval FROM beverageindent(3, '20170710', 'RC1', 'MAIN', '2017-2018', 7)",
     {{"COLA", "10.00", "250.00"}, {"SODA", "4.00", "190.00"}}},
  });
}

TEST_F(SalesProcedures, RouteSaleStatementClosesEachPartyWithItsPayments)
{
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM beverageroutesaless(3, '2017-2018', 7)")),
            (Rows{{"Customer", "Cola 300", "0.00", "0.00", "5.00", "3.00", "3.00", "20", "240", "10", "12", "0", "8", "100",
                   "1200.00", "50.00", "138.00", "0.00", "96.00", "1384.00", kNull, kNull, kNull, "CUST"},
                  {"Customer", "zTotal", "0.00", "0.00", "5.00", "3.00", "3.00", kNull, kNull, kNull, kNull, kNull, kNull,
                   kNull, "1200.00", "50.00", "138.00", "0.00", "96.00", "1384.00", "1000.00", "300.00", "84.00", "CUST"},
                  {"Other customer", "Soda 200", "0.00", "0.00", "1.25", "0.00", "0.00", "15", "180", "0", "18", "12", kNull,
                   kNull, "225.00", "0.00", "40.50", "27.00", "0.00", "292.50", kNull, kNull, kNull, "CUST2"},
                  {"Other customer", "zTotal", "0.00", "0.00", "1.25", "0.00", "0.00", kNull, kNull, kNull, kNull, kNull,
                   kNull, kNull, "225.00", "0.00", "40.50", "27.00", "0.00", "292.50", "0.00", "0.00", "292.50", "CUST2"}}));
  EXPECT_EQ(rows(QStringLiteral("SELECT party, product, \"Load Out\", \"Load In\", \"Sale\", \"Empty Cs\", \"Empty Ss\" "
                                "FROM beverageroutesaless(3, '2017-2018', 7, 1)")),
            (Rows{{"Salesman", "Cola 300", "10.00", "2.50", "7.50", "0.00", "5.00"},
                  {"Salesman", "Soda 200", "4.00", "0.00", "4.00", "0.00", "0.00"},
                  {"Salesman", "zTotal", "14.00", "2.50", "11.50", "0.00", "5.00"}}))
    << "the salesman's load";
  EXPECT_EQ(rows(QStringLiteral("SELECT party, product, \"Sale\", mcode FROM beverageroutesaless(3, '2017-2018', 6)")),
            (Rows{{kNull, "Cola 300", "1.00", "WALKIN1"},
                  {kNull, "Soda 200", "2.00", "WALKIN1"},
                  {kNull, "zTotal", "3.00", "WALKIN1"},
                  {kNull, "Cola 300", "2.00", "WALKIN2"},
                  {kNull, "Soda 200", "1.00", "WALKIN2"},
                  {kNull, "zTotal", "3.00", "WALKIN2"}}))
    << "parties without an account are kept apart";
}

} // namespace
