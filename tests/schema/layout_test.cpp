// A new company database is made from the base tables and the schema upgrade; these tests pin the
// layout that every table the upgrade touches ends up with.
#include "schema_fixture.h"
#include "db/catalog.h"
#include "support/result_rows.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Checks the layout a company database ends up with after its base tables and the schema upgrade,
// by comparing the live catalog with tables of expected names and types written out here. One
// database is built for the whole NewCompanyLayout suite and shared through static pointers, and
// each of its tests opens its own connection to it and should only read. The remaining tests stand
// alone: they make their own database for the test fixture and the company list, or need none for
// the choice of financial year and the refusal of a name.
struct Column {
  const char* table;
  const char* column;
  // Compared as exact text with what column_types gives, length included, so "varchar(50)" does
  // not match a column of varchar(100). When an upgrade step widens a column listed here, its
  // entry has to change with it.
  const char* type;
};

// Columns the upgrade adds, widens or changes, with their final types.
const Column kChangedColumns[] = {
  {"brimvaletta", "location_id", "varchar(5)"},
  {"brimvaletta", "comp_city", "varchar(50)"},
  {"brimvaletta", "comp_pin", "integer"},
  {"brimvaletta", "pos_ratefromdealer", "smallint"},
  {"brimvaletta", "salary_slip_type", "varchar(20)"},
  {"brimvaletta", "ord_temp_disable", "smallint"},
  {"brimvaletta", "ord_max_distance", "integer"},
  {"brimvaletta", "ord_timings", "varchar(1000)"},
  {"brimvaletta", "sms_header", "varchar(20)"},
  {"brimvaletta", "sms_key", "varchar(20)"},
  {"brimvaletta", "banner_msg", "text"},
  {"brimvaletta", "pos_series", "varchar(10)"},
  {"brimvaletta", "corporate_ageing", "smallint"},
  {"bottle_control", "production_wip_group", "varchar(21)"},
  {"bottle_control", "item_embeded_search", "smallint"},
  {"bottle_control", "item_list_refresh", "smallint"},
  {"bottle_control", "finished_goods_group", "varchar(21)"},
  {"bottle_control", "ewb_url", "varchar(200)"},
  {"bottle_control", "ewb_pw", "varchar(50)"},
  {"bottle_control", "capital_goods_group", "varchar(50)"},
  {"bottle_control", "jwi_ask_out_payment", "smallint"},
  {"bottle_control", "collectionordertype", "varchar(500)"},
  {"bottle_control", "allow_discount_for", "varchar(500)"},
  {"bottle_control", "ask_pos_saleman", "smallint"},
  {"bottle_control", "autoloadloadinfromloadout", "smallint"},
  {"bottle_control", "pounapprovalauthority", "varchar(110)"},
  {"bottle_control", "preproduction", "smallint"},
  {"bottle_control", "min_wallet_amount", "numeric"},
  {"bottle_control", "subscription_debtors", "varchar(50)"},
  {"bottle_control", "wallet_ac", "varchar(50)"},
  {"bottle_control", "salary_payable_ac", "varchar(50)"},
  {"bottle_control", "salary_paid_ac", "varchar(50)"},
  {"bottle_control", "employer_pf_contribution", "varchar(50)"},
  {"bottle_control", "employer_esi_contribution", "varchar(50)"},
  {"bottle_control", "rm_group", "varchar(50)"},
  {"bottle_control", "department_group", "varchar(50)"},
  {"bottle_control", "vat_rembersment_to_agent", "varchar(50)"},
  {"security", "nxt_chg", "integer"},
  {"security", "username", "varchar(100)"},
  {"security", "ecode", "varchar(50)"},
  {"security", "f_name", "varchar(100)"},
  {"security", "l_name", "varchar(100)"},
  {"security", "usertype", "varchar(50)"},
  {"parameter", "line5", "varchar(100)"},
  {"parameter", "typeid", "varchar(50)"},
  {"work_log", "action_log", "varchar(7000)"},
  {"work_log", "esystem", "varchar(100)"},
  {"pics", "username", "varchar(50)"},
  {"employee_leave", "ecode", "varchar(50)"},
  {"employee_leave", "half", "smallint"},
  {"employee_salary", "spaid", "timestamp(0)"},
  {"employee_salary", "spaidac", "varchar(50)"},
  {"employee_master", "salaryac", "varchar(50)"},
  {"employee_master", "mname", "varchar(50)"},
  {"employee_master", "lname", "varchar(50)"},
  {"employee_master", "ecategory", "varchar(50)"},
  {"employee_master", "egrade", "varchar(50)"},
  {"employee_master", "elevel", "varchar(50)"},
  {"employee_master", "edepartment", "varchar(50)"},
  {"employee_master", "religon", "varchar(50)"},
  {"employee_master", "esino", "varchar(20)"},
  {"employee_leave_requisition", "esystem", "varchar(100)"},
  {"ledger", "tdschallan", "varchar(50)"},
  {"ledger", "vctp", "varchar(10)"},
  {"ledger", "taxpcnt", "numeric"},
  {"ledger", "taxamt", "numeric"},
  {"ledger", "euser", "varchar(50)"},
  {"ledger", "esystem", "varchar(100)"},
  {"ledger", "tally_id", "varchar(50)"},
  {"acname", "hide_ac", "smallint"},
  {"acname", "gst_reverse_charge", "smallint"},
  {"acname", "agethisaccount", "smallint"},
  {"acname", "route", "varchar(20)"},
  {"acname", "tcspcnt", "numeric"},
  {"acname", "salutation", "varchar(50)"},
  {"acname", "fixedaccounts", "smallint"},
  {"acname", "dob", "timestamp(0)"},
  {"acname", "latitude", "varchar(50)"},
  {"acname", "longitude", "varchar(50)"},
  {"acname", "geo_fence_radius", "integer"},
  {"acname", "esystem", "varchar(100)"},
  {"acname", "taxexempt", "smallint"},
  {"bill", "vctp", "varchar(10)"},
  {"expense", "cc", "varchar(50)"},
  {"expense", "dept", "varchar(50)"},
  {"expense", "type", "varchar(50)"},
  {"expense", "vctp", "varchar(10)"},
  {"expense", "num", "varchar(50)"},
  {"cheque_details", "rowlink", "integer"},
  {"cheque_details", "chqdt", "timestamp(0)"},
  {"cheque_details", "chqamt", "numeric"},
  {"cheque_details", "fy", "varchar(20)"},
  {"cheque_details", "vctp", "varchar(10)"},
  {"cheque_details", "chqno", "varchar(20)"},
  {"currency", "euser", "varchar(50)"},
  {"currency", "edata", "timestamp(0)"},
  {"currency", "esystem", "varchar(100)"},
  {"currency", "eversion", "varchar(50)"},
  // The tables of the wider suite.
  {"st_item_category", "gtaxpcnt", "numeric"},
  {"st_item_category", "refer_location", "varchar(50)"},
  {"st_item_category", "sort_order", "integer"},
  {"st_item_category", "active", "smallint"},
  {"st_item_category", "commpcnt", "numeric"},
  {"st_item_category", "refcode", "varchar(50)"},
  {"stname", "taxtype", "varchar(50)"},
  {"stname", "purc_tax_inclusive", "smallint"},
  {"stname", "book_consumption", "smallint"},
  {"stname", "book_sale", "smallint"},
  {"stname", "item", "varchar(200)"},
  {"stname", "gname", "varchar(200)"},
  {"stname", "color", "varchar(150)"},
  {"stname", "mfd", "varchar(50)"},
  {"stname", "markup", "numeric"},
  {"stname", "esystem", "varchar(100)"},
  {"purchase", "hsncode", "varchar(50)"},
  {"purchase", "indelvdt", "timestamp(0)"},
  {"purchase", "tolerance", "numeric"},
  {"purchase", "eversion", "varchar(20)"},
  {"purchase", "cgstpcnt", "numeric"},
  {"purchase", "taxable", "numeric"},
  {"purchase", "machi", "varchar(100)"},
  {"purchase", "cc", "varchar(100)"},
  {"quotation", "rowpos", "bigint"},
  {"quotation", "closed", "smallint"},
  {"quotation", "tax", "numeric"},
  {"quotation", "taxpcnt", "numeric"},
  {"indent", "postat", "varchar(50)"},
  {"indent", "dept", "varchar(100)"},
  {"indent", "approveddate", "timestamp(0)"},
  {"indent", "indremarks", "varchar(100)"},
  {"purchase_tac", "description", "varchar(500)"},
  {"purchase_tac", "pofy", "varchar(50)"},
  {"purchase_tac", "company", "integer"},
  {"purchase_ovhd", "podate", "timestamp(0)"},
  {"quotation_tac", "description", "varchar(500)"},
  {"scheader", "cardbank", "varchar(21)"},
  {"scheader", "lrdt", "timestamp(0)"},
  {"scheader", "transport_address", "varchar(100)"},
  {"scheader", "hdlink", "bigint"},
  {"scheader", "vctp", "varchar(10)"},
  {"sc_pending_bill", "item", "varchar(150)"},
  {"sc_pending_bill", "kot_qty", "integer"},
  {"sc_pending_bill", "empty", "smallint"},
  {"sc_pending_bill", "table_no", "varchar(50)"},
  {"sc_rent_bill", "ovd_amt", "numeric"},
  {"sc_rent_bill", "cases", "numeric"},
  {"sc_bill_kot", "itemremark", "varchar(200)"},
  {"sc_bill_kot", "kotno", "bigint"},
  {"sc_physical", "itype", "varchar(21)"},
  {"st_day_opbal", "expiry", "timestamp(0)"},
  {"steval_item", "ofac", "varchar(50)"},
  {"stbill", "expamt", "numeric"},
  {"stbill", "reverse_charge", "smallint"},
  {"ppcorder", "gname", "varchar(150)"},
  {"ppcorder", "ppstatus", "varchar(20)"},
  {"ppmstyle", "mfd", "varchar(50)"},
  {"ppostyle", "eversion", "varchar(20)"},
  {"dealer_claims", "post_voucher", "smallint"},
  {"dealer_rate", "rate_for", "varchar(10)"},
  {"dealer_rate", "sale_tax_inclusive", "smallint"},
  {"dealer_rate", "mcode", "varchar(50)"},
  {"dealer_rate", "flval_bs", "numeric"},
  {"dealer_rate", "prod", "varchar(200)"},
  {"dealer_rate", "currency", "varchar(50)"},
  {"bottle", "tcspcnt", "numeric"},
  {"bottle", "einvno", "varchar(50)"},
  {"bottle_scheme", "freerate", "numeric"},
  {"transport_type", "mth_fix_charge", "integer"},
  {"transport_type", "extratonrate", "integer"},
  {"transport_type", "type", "varchar(50)"},
  {"transport_type", "fuel_type", "varchar(50)"},
  {"transporter_rate", "type", "varchar(50)"},
  {"transporter_rate", "via_8", "varchar(50)"},
  {"transporter_rate", "taxpcnt", "numeric"},
  {"transport_load", "ppdistance", "integer"},
  {"me_opd_bill", "bildt", "timestamp(0)"},
};

// The audit stamp that the upgrade appends to the employee tables; the computer name is widened
// by the step that widens it everywhere.
const char* const kAuditedTables[] = {
  "employee_arrear", "employee_change", "employee_family_detail", "employee_leave",
  "employee_master", "employee_qualification", "employee_salary",
};

// Tables the upgrade creates, with every column in order.
struct CreatedTable {
  const char* table;
  // Each string is the column name, one space and the type, such as "company integer", the same
  // form CreatedTablesHaveTheirColumnsInOrder builds from the catalog. The position in the list
  // counts as well as the text.
  QStringList columns; // "name type"
};

// The lists are complete, so a column that the upgrade adds to one of these tables must be added
// here too, at the position it takes in the table. Types are not uniform between tables: rowpos is
// integer in pay_salary_structure and tnc but bigint in the others, so an entry should not be
// copied from a neighbour unchecked.
const CreatedTable kCreatedTables[] = {
  {"app_control", {"rowpos bigint", "company integer", "feature varchar(50)", "allow_feature smallint"}},
  {"user_feature",
   {"rowpos bigint", "username varchar(20)", "feature_code varchar(50)", "fc_read smallint", "fc_write smallint",
    "fc_modify smallint", "fc_delete smallint", "fc_print smallint", "fc_special smallint"}},
  {"company_features",
   {"rowpos bigint", "feature_id bigint", "feature_name varchar(50)", "feature_code varchar(50)",
    "feature_api varchar(50)", "f_write smallint", "f_modify smallint", "f_delete smallint", "f_print smallint",
    "f_special smallint"}},
  {"accesstoken",
   {"rowpos bigint", "company integer", "type varchar(10)", "usage varchar(50)", "apikey varchar(200)"}},
  {"pay_salary_structure",
   {"rowpos integer", "company integer", "wef date", "wet date", "tp varchar(1)", "code integer",
    "description varchar(20)", "col_name varchar(25)", "variable smallint", "fix smallint", "pcnt numeric",
    "query varchar(1000)", "calcval varchar(1000)", "calcmethod varchar(1000)", "maxvalue numeric",
    "ded_lop smallint", "dhol smallint", "arrear_payable smallint", "nature varchar(20)",
    "salary_ac varchar(50)", "contra_ac varchar(50)"}},
  {"pay_setup",
   {"rowpos bigint", "company integer", "auto_emp_code smallint", "employee_code_prefix varchar(10)",
    "epf_no varchar(50)", "epf_bank varchar(50)", "epf_bank_address varchar(50)", "pf_pcnt numeric",
    "eps_pcnt numeric", "eps_max integer", "employee_esi_pcnt numeric", "employer_esi_pcnt numeric",
    "max_esi_salary bigint", "man_hours integer", "week_day_off varchar(50)",
    "ignore_week_day_off_for_lop smallint", "leave_detail smallint", "leave_start_date integer",
    "ot_start_date integer", "night_shift_time varchar(50)", "minimum_gratuity_months integer",
    "retirement_age integer", "salary_slip_type varchar(50)", "maximum_casual_days integer",
    "minimum_casual_days_break integer"}},
  {"payment_modes",
   {"rowpos bigint", "sequence integer", "paymentmode varchar(50)", "associatedaccount varchar(21)",
    "commissionpcnt numeric"}},
  {"ledger_excel",
   {"rowpos bigint", "company integer", "vcdt timestamp(0)", "book_name varchar(100)", "account_name varchar(100)",
    "nart varchar(8000)", "debit numeric", "credit numeric", "tds_pcnt numeric", "lrno varchar(100)",
    "type varchar(50)", "vehno varchar(50)", "approvedon timestamp(0)", "approvedby varchar(50)",
    "voucher_no varchar(50)", "euser varchar(50)", "edate timestamp(0)", "esystem varchar(100)",
    "eversion varchar(50)"}},
  {"payment_record",
   {"rowpos bigint", "company integer", "hdlink bigint", "doc_fy varchar(50)", "doc_series varchar(50)",
    "doc_number varchar(50)", "doc_dt timestamp(0)", "payment_mode varchar(50)", "payment_reference varchar(50)",
    "payment_amount numeric", "payment_account varchar(50)", "payment_commissionpcnt numeric",
    "doc_ofac varchar(20)", "doc_ref varchar(20)", "mcode varchar(50)", "euser varchar(50)", "edate timestamp(0)",
    "esystem varchar(100)", "eversion varchar(50)"}},
  {"ledger_voucher",
   {"rowpos bigint", "company integer", "fy varchar(10)", "vcdt timestamp(0)", "vctp varchar(5)", "vcno integer",
    "mcode varchar(21)", "nart varchar(8000)", "debit numeric", "credit numeric", "concode varchar(21)",
    "auto smallint", "clgdate timestamp(0)", "edate timestamp(0)", "etime varchar(5)", "euser varchar(20)",
    "tdschallan varchar(50)", "tdsdepdate timestamp(0)", "chqno varchar(20)", "approved smallint",
    "esystem varchar(100)", "eversion varchar(10)", "tdsbillamt numeric", "tdsrate numeric", "tdsamt numeric",
    "tdsschg numeric", "tdscess numeric", "tdsparty varchar(21)", "currency varchar(10)", "currency_rate numeric",
    "rowlink integer", "chqdt timestamp(0)", "nart1 varchar(8000)", "taxpcnt numeric", "taxamt numeric",
    "tally_id varchar(50)", "acname varchar(200)"}},
  {"tnc", {"rowpos integer", "type varchar(21)", "slno integer", "type_terms varchar(50)", "description varchar(500)"}},
  {"rgpin",
   {"rowpos bigint", "company integer", "chfy varchar(50)", "chseries varchar(50)", "chnumber integer", "qty numeric",
    "finalamt numeric", "remarks varchar(100)", "returnedon timestamp(0)", "issuelink bigint", "euser varchar(50)",
    "edate timestamp(0)", "esystem varchar(100)", "eversion varchar(50)"}},
  {"client_order",
   {"rowpos bigint", "company integer", "fy varchar(9)", "mcode varchar(21)", "order_date timestamp(0)",
    "ordered smallint", "edate timestamp(0)", "euser varchar(30)", "esystem varchar(100)", "eversion varchar(20)",
    "latitude numeric", "longitude numeric", "reason varchar(50)", "remark varchar(200)", "billno varchar(20)",
    "billdt timestamp(0)", "order_amount numeric"}},
  {"ewaybill",
   {"rowpos bigint", "company integer", "chfy varchar(10)", "io varchar(10)", "chseries varchar(20)",
    "chnumber integer", "chdate timestamp(0)", "mcode varchar(21)", "docsource varchar(50)", "usergstin varchar(20)",
    "supplytype varchar(10)", "subsupplytype integer", "doctype varchar(10)", "docno varchar(20)",
    "docdate timestamp(0)", "transtype integer", "fromgstin varchar(20)", "fromtrdname varchar(100)",
    "fromaddr1 varchar(120)", "fromaddr2 varchar(120)", "fromplace varchar(50)", "frompincode integer",
    "fromstatecode integer", "actualfromstatecode integer", "togstin varchar(20)", "totrdname varchar(100)",
    "toaddr1 varchar(120)", "toaddr2 varchar(120)", "toplace varchar(50)", "topincode integer", "tostatecode integer",
    "actualtostatecode integer", "totalvalue numeric", "cgstvalue numeric", "sgstvalue numeric", "igstvalue numeric",
    "cessvalue numeric", "totnonadvolval numeric", "othvalue numeric", "totalinvvalue numeric", "transmode integer",
    "transdistance integer", "transportername varchar(25)", "transporterid varchar(20)", "transdocno varchar(20)",
    "transdocdate timestamp(0)", "vehicleno varchar(20)", "vehicletype varchar(10)", "mainhsncode integer",
    "itemno integer", "productname varchar(100)", "productdesc varchar(100)", "hsncode integer", "quantity numeric",
    "qtyunit varchar(10)", "taxableamount numeric", "sgstrate numeric", "cgstrate numeric", "igstrate numeric",
    "cessrate numeric", "cessnonadvol numeric", "ewaybillno varchar(50)", "euser varchar(50)", "esystem varchar(100)",
    "edate timestamp(0)", "eversion varchar(20)"}},
};

// Every base table of the wider suite that a new company has: those the suite's documents, tools
// and statements read and write, whether the base layout or the upgrade makes them.
const char* const kSuiteTables[] = {
  "acname", "ac_day_opbal", "balance_sheet", "bill", "book_info", "budget", "cheque_details", "expense", "ledger",
  "locationmaster", "paymentadvice", "pending_transactions", "taxchallan", "tds_26q",
  "gate_entry", "indent", "mktorder", "mktship", "ppcorder", "ppmstyle", "ppostyle", "purchase", "purchase_ovhd",
  "purchase_tac", "quotation", "quotation_tac", "rgpin", "rgpout", "sc_in_transit", "sc_physical", "sc_rgp",
  "security_st", "st_day_opbal", "st_information", "st_item_category", "stbill", "steval_item", "stform", "stname",
  "stname_uom", "tnc",
  "dairy_master", "dairy_production", "ewaybill", "payment_record", "sc_bill_kot", "sc_pending_bill", "sc_rent_bill",
  "scheader",
  "bottle", "bottle_booking", "bottle_dr_cr", "bottle_master", "bottle_receving", "bottle_route", "bottle_scheme",
  "bottle_up", "bottleouter", "dealer_claims", "dealer_claims_dna", "dealer_rate", "dealer_stock", "packing",
  "client_order", "transport_diesel", "transport_load", "transport_type", "transporter", "transporter_bill",
  "transporter_rate", "transporter_recovery", "transporter_summary", "trip_load", "vehicle",
  "me_opd_bill", "me_patient_dental_history", "me_patient_general_history",
};

// Fixture for the tests that look at a freshly made company. Building the database runs the
// complete creation and upgrade, so it is done once for the suite and not once for each test. The
// price is shared state: a test that changed a table or a row would alter what the tests after it
// see.
class NewCompanyLayout : public ::testing::Test {
protected:
  // googletest calls this once, before the first test of the suite, and it has to be static
  // because no fixture object exists yet. The scratch database comes first, since its name is
  // passed to the creation call.
  static void SetUpTestSuite()
  {
    scratch = new ScratchDatabase;
    // The report is kept because the creation call returns it only once, while the test that reads
    // it runs later. The version text passed here, with its leading space and inner spaces, is the
    // one CompanyRowIsFilledAndStamped expects to find in the company's row, so the two must be
    // changed together.
    report = new schema::UpgradeReport(
      schema::create_company_database(test_server(), scratch->name(), test_company(), QStringLiteral(" 3. 1. -")));
  }
  // Runs once, after the last test of the suite. The tests hold their connections as local
  // variables, so those objects are already destroyed when the scratch database is deleted here.
  static void TearDownTestSuite()
  {
    delete report;
    delete scratch;
  }
  // Pointers, not objects, so that nothing is constructed while the program loads its statics: the
  // database is made only when a test of this suite is about to run. SetUpTestSuite allocates both
  // and TearDownTestSuite deletes both; the tests just borrow them.
  static ScratchDatabase* scratch;
  static schema::UpgradeReport* report;
};

// Static members need a definition outside the class. Both stay null until SetUpTestSuite has run,
// so they can be used only from tests of this fixture.
ScratchDatabase* NewCompanyLayout::scratch = nullptr;
schema::UpgradeReport* NewCompanyLayout::report = nullptr;

// The first place to look when several tests of this suite fail together. A step listed in the
// report's failures may explain a missing column or table that the other tests show only as a
// difference.
TEST_F(NewCompanyLayout, UpgradeOfNewDatabaseHasNoFailure)
{
  // The summary is streamed only when the expectation fails, so the test output then carries the
  // upgrade's own account of what went wrong and not just "false".
  EXPECT_TRUE(report->failures.isEmpty()) << schema::upgrade_summary(*report).toStdString();
}

// Looks up each listed column on its own and goes on after a mismatch, so one run shows every
// column that differs. It says nothing about columns that are not listed: an additional column in
// one of these tables passes here.
TEST_F(NewCompanyLayout, ChangedColumnsHaveTheirFinalTypes)
{
  db::Connection conn = scratch->connect();
  for (const Column& c : kChangedColumns) {
    const QMap<QString, QString> types = column_types(conn, QString::fromLatin1(c.table));
    // QMap::value gives an empty string for a column that does not exist, so a missing column
    // fails too, showing "" against the expected type. The table and column names are streamed
    // because the types alone would not tell which entry failed.
    EXPECT_EQ(types.value(QString::fromLatin1(c.column)).toStdString(), c.type) << c.table << "." << c.column;
  }
}

// Checks the four stamp columns in each table of kAuditedTables with one set of types. The widths
// hold for these tables only: ledger, for example, has euser as varchar(50) in kChangedColumns,
// and purchase has eversion as varchar(20), so a table with other widths cannot simply be added to
// the list.
TEST_F(NewCompanyLayout, EmployeeTablesCarryTheAuditStamp)
{
  db::Connection conn = scratch->connect();
  for (const char* table : kAuditedTables) {
    const QMap<QString, QString> types = column_types(conn, QString::fromLatin1(table));
    EXPECT_EQ(types.value(QStringLiteral("edate")), QStringLiteral("timestamp(0)")) << table;
    EXPECT_EQ(types.value(QStringLiteral("esystem")), QStringLiteral("varchar(100)")) << table;
    EXPECT_EQ(types.value(QStringLiteral("eversion")), QStringLiteral("varchar(10)")) << table;
    EXPECT_EQ(types.value(QStringLiteral("euser")), QStringLiteral("varchar(20)")) << table;
  }
}

// Unlike the check of the changed columns, this compares whole tables: a column that is missing,
// additional, moved or of another type makes the lists differ.
TEST_F(NewCompanyLayout, CreatedTablesHaveTheirColumnsInOrder)
{
  db::Connection conn = scratch->connect();
  for (const CreatedTable& t : kCreatedTables) {
    // The map that column_types returns is sorted by name and cannot tell the order in the table.
    // For app_control it would give allow_feature, company, feature, rowpos, while the table has
    // rowpos, company, feature, allow_feature. The order is therefore taken through this separate
    // list, which column_types fills.
    QStringList order;
    const QMap<QString, QString> types = column_types(conn, QString::fromLatin1(t.table), &order);
    QStringList actual;
    for (const QString& name : order)
      actual << name + QLatin1Char(' ') + types.value(name);
    EXPECT_EQ(actual, t.columns) << t.table;
  }
}

// Checks presence only, not columns. A failing name does not stop the loop, so one run lists all
// the tables that are missing.
TEST_F(NewCompanyLayout, EverySuiteTableIsThere)
{
  db::Connection conn = scratch->connect();
  for (const char* table : kSuiteTables)
    EXPECT_TRUE(db::catalog::table_exists(conn, QString::fromLatin1(table))) << table;
}

// The test databases are made by the same description as a new company's.
TEST_F(NewCompanyLayout, TestDatabasesHaveTheSameTables)
{
  db::Connection conn = scratch->connect();
  // A second database beside the shared one, made for this test alone. Its connection is declared
  // after it and so is destroyed before it, as C++ destroys locals in reverse order.
  TestDatabase fixture;
  db::Connection fixture_conn = fixture.connect();
  // The group columns of the company's first year are the company's own, as its year is.
  const QRegularExpression year_groups(QStringLiteral("^r acname_bs_group\\.(sbs|abs)[0-9]{4}_[0-9]{4} "));
  // Reduces a layout listing to the lines that begin with "r " and drops the year columns among
  // them. A line starting "r acname_bs_group.sbs2023_2024 " is left out, because the year in the
  // column name depends on the company and would differ between two databases that are otherwise
  // alike. Other columns of acname_bs_group stay in the comparison.
  const auto tables_only = [&](const QStringList& lines) {
    QStringList tables;
    for (const QString& line : lines)
      if (line.startsWith(QLatin1String("r ")) && !year_groups.match(line).hasMatch())
        tables << line;
    return tables;
  };
  // Both listings pass through the same filter, and the lists are compared element by element, so
  // a line found on one side only, or standing in another place, fails the test. This also catches
  // additional tables, which EverySuiteTableIsThere does not notice.
  EXPECT_EQ(tables_only(layout_lines(fixture_conn)), tables_only(layout_lines(conn)));
}

// Completes ChangedColumnsHaveTheirFinalTypes, which finds the new names but would also pass if an
// old column had been left beside the new one. A lookup in a table that does not exist would pass
// here as well, so the presence of these tables rests on the other tests of the suite.
TEST_F(NewCompanyLayout, DroppedColumnsAreGone)
{
  db::Connection conn = scratch->connect();
  EXPECT_FALSE(column_types(conn, QStringLiteral("brimvaletta")).contains(QStringLiteral("jobwork_wh")));
  EXPECT_FALSE(column_types(conn, QStringLiteral("acname")).contains(QStringLiteral("debase")));
  for (const char* renamed : {"st_item_category.taxpcnt", "quotation.cenvat", "quotation.cenvatpcnt", "purchase_tac.descryption",
                              "quotation_tac.descryption"}) {
    // Each entry must hold exactly one dot: "quotation.cenvat" gives the table "quotation" in
    // parts[0] and the column "cenvat" in parts[1].
    const QStringList parts = QString::fromLatin1(renamed).split(u'.');
    EXPECT_FALSE(column_types(conn, parts[0]).contains(parts[1])) << renamed;
  }
}

// Moves from layout to content: creating a company must also leave the rows that belong to it, not
// just empty tables.
TEST_F(NewCompanyLayout, CompanyRowIsFilledAndStamped)
{
  db::Connection conn = scratch->connect();
  // The expected value is a list with a single row, so a missing row fails as much as a wrong
  // value. All values are compared as text, which is why ask_currency is written as "0", and the
  // version must keep its spaces exactly.
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT version, currency, note_name, coin_name, ask_currency, company_dsn "
                                         "FROM brimvaletta WHERE company = 1")),
            (Rows{{QStringLiteral(" 3. 1. -"), QStringLiteral("INR"), QStringLiteral("Rupees"), QStringLiteral("Paise"),
                   QStringLiteral("0"), QStringLiteral("PAY-L")}}));
  // PostgreSQL reads '20230401' as 1 April 2023, the first day of the company's year. Requiring
  // exactly one row means that a year entered twice fails, as does a year that was never entered.
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT 1 FROM financial_year WHERE company = 1 AND year_from = '20230401'")).rows(), 1);
  // The company needs one row in this table and one in accounts_setup. Because the count must be
  // 1, a creation step that inserted its row a second time would be caught here.
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT 1 FROM bottle_control WHERE company = 1")).rows(), 1);
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT 1 FROM accounts_setup WHERE company = 1")).rows(), 1);
}

// A short sample, without the NewCompanyLayout fixture, showing that a default TestDatabase
// already has the upgraded layout: one entry from kChangedColumns, the computer name at its
// widened length, and one table from kCreatedTables.
TEST(BaseTables, TestDatabasesGetTheUpgradedLayout)
{
  TestDatabase db;
  db::Connection conn = db.connect();
  const QMap<QString, QString> salary = column_types(conn, QStringLiteral("employee_salary"));
  EXPECT_EQ(salary.value(QStringLiteral("spaidac")), QStringLiteral("varchar(50)"));
  EXPECT_EQ(salary.value(QStringLiteral("esystem")), QStringLiteral("varchar(100)"));
  EXPECT_FALSE(column_types(conn, QStringLiteral("pay_salary_structure")).isEmpty());
}

// The company list is a separate database made by its own function, so its company table could
// fall behind the one in a company's database. Two columns with their final types and the absence
// of the dropped jobwork_wh show that it has the current form.
TEST(CompanyList, HasTheCompanyTableInTheCurrentLayout)
{
  ScratchDatabase list;
  schema::create_company_list_database(test_server(), list.name());
  db::Connection conn = list.connect();
  const QMap<QString, QString> types = column_types(conn, QStringLiteral("brimvaletta"));
  EXPECT_EQ(types.value(QStringLiteral("corporate_ageing")), QStringLiteral("smallint"));
  EXPECT_EQ(types.value(QStringLiteral("salary_slip_type")), QStringLiteral("varchar(20)"));
  EXPECT_FALSE(types.contains(QStringLiteral("jobwork_wh")));
  // Only the company table lives in the list.
  EXPECT_TRUE(column_types(conn, QStringLiteral("employee_master")).isEmpty());
}

// Tries the days around the turn of the year, which starts on 1 April. On 31 March 2024 the year
// that began in 2023 still holds, one day later the next one does, and 31 December 2024 still
// belongs to the year begun that April. Both ends are inclusive, as the first case has its last
// day equal to today.
TEST(ExampleCompany, TakesTheFinancialYearThatHoldsToday)
{
  struct Case {
    QDate today;
    QDate from;
    QDate to;
  } const cases[] = {
    {QDate(2024, 3, 31), QDate(2023, 4, 1), QDate(2024, 3, 31)},
    {QDate(2024, 4, 1), QDate(2024, 4, 1), QDate(2025, 3, 31)},
    {QDate(2024, 12, 31), QDate(2024, 4, 1), QDate(2025, 3, 31)},
  };
  for (const Case& c : cases) {
    // The day is passed in and not read from the clock, so the result is the same whenever the
    // tests run. No database is needed, as the call only returns a description of the company.
    const schema::NewCompany company = schema::example_company(c.today, QStringLiteral("PAY-L"));
    EXPECT_EQ(company.year_from, c.from) << c.today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(company.year_to, c.to) << c.today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(company.number, 1);
  }
}

// The name holds a semicolon and a second statement. PostgreSQL accepts no bound parameter for the
// name in CREATE DATABASE, so a name must be fit to stand in the statement's own text. The test
// requires a db::Error: returning normally or throwing another type fails it.
TEST(CompanyList, RefusesADatabaseNameThatIsNotAPlainName)
{
  EXPECT_THROW(schema::create_company_list_database(test_server(), QStringLiteral("x; DROP DATABASE postgres")),
               db::Error);
}

} // namespace
