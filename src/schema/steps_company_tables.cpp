// Steps for the company table, the control row, the users and their feature rights, the lookup
// lists, the work log and the picture store.
#include "schema/schema_steps.h"

#include "db/db_connection.h"

namespace schema {
namespace {

using Kind = SchemaStep::Kind;
using namespace step_sql;
using namespace step_make;

// Keyword of each lookup list, in the order of the fill steps 90 to 125.
const QList<QPair<const char*, const char*>> kListKeywords = {
  {"1", "COUNTRY"}, {"3", "OUTLET"}, {"6", "QC"}, {"9", "SALEMAN"}, {"A", "TDM"}, {"B", "AREA"},
  {"BOOK", "BOOK"}, {"C", "FRANCHISE"}, {"COL", "VARIENT"}, {"D", "DEPARTMENT"}, {"E", "FORMS"},
  {"F", "WAREHOUSE"}, {"G", "EMPLOYEEGRADE"}, {"H", "CITY"}, {"I", "EMPLOYEEDESIGNATION"},
  {"J", "EMPLOYEELEVEL"}, {"K", "MACHINE"}, {"L", "UOM"}, {"LOAN", "LOAN/ADVANCE"},
  {"M", "MARKETINGEXPENSES"}, {"N", "EMPLOYEECATEGORY"}, {"O", "ORDERTYPE"}, {"P", "PRODUCTS"},
  {"PAYMENT", "PAYMENT"}, {"Q", "EMPLOYEEQUALIFICATION"}, {"R", "RATECATEGORY"}, {"ROOM", "ROOM"},
  {"S", "COSTCENTER"}, {"T", "LOCATION"}, {"U", "STATE"}, {"V", "EXPENSETYPE"},
  {"W", "EMPLOYEEDOCUMENTS"}, {"X", "LETTERFORMAT"}, {"Y", "VEHICLEMODEL"}, {"Z", "PACKSIZE"},
  {"KITC", "KITCHEN/REFER"},
};

const char* const kWidenComputerNames =
  "DO $step$ DECLARE r record; BEGIN "
  "FOR r IN SELECT c.table_name FROM information_schema.columns c "
  "JOIN information_schema.tables t ON t.table_schema=c.table_schema AND t.table_name=c.table_name "
  "WHERE c.table_schema=current_schema() AND c.column_name='esystem' AND t.table_type='BASE TABLE' "
  "AND (c.data_type<>'character varying' OR c.character_maximum_length IS DISTINCT FROM 100) "
  "ORDER BY c.table_name LOOP "
  "EXECUTE format('ALTER TABLE %I ALTER COLUMN esystem TYPE varchar(100)', r.table_name); "
  "END LOOP; END $step$";

// Steps of the company table. Apart from the version stamp at the end, the fills here have no
// company condition and so touch each company's row that meets their test.
QList<SchemaStep> company_table()
{
  const QString t = QStringLiteral("brimvaletta");
  QList<SchemaStep> s = {
    add(6, t, {QStringLiteral("location_id varchar(5)")}),
    add(8, t, {QStringLiteral("comp_city varchar(50)"), QStringLiteral("comp_pin integer")}),
    fixed(22, Kind::Layout, t, drop_column(t, QStringLiteral("jobwork_wh"))),
    add(139, t, {QStringLiteral("pos_ratefromdealer smallint")}),
    add(146, t, {QStringLiteral("salary_slip_type varchar(20)")}),
  };
  // The position in this list decides the step number, so the order must not change and nothing
  // may be put in between. There is no room for a tenth entry either: it would get 190, which
  // control_table uses for preproduction.
  const QStringList orders = {
    QStringLiteral("ord_temp_disable smallint"), QStringLiteral("ord_zomato smallint"),
    QStringLiteral("ord_swiggy smallint"), QStringLiteral("ord_enable smallint"),
    QStringLiteral("ord_max_distance integer"), QStringLiteral("ord_min_value integer"),
    QStringLiteral("ord_max_delvtime integer"), QStringLiteral("ord_min_picktime integer"),
    QStringLiteral("ord_timings varchar(1000)"),
  };
  // One step per column: ord_temp_disable at index 0 is step 181, and ord_timings at index 8 is
  // step 189.
  for (int i = 0; i < orders.size(); ++i)
    s << add(181 + i, t, {orders[i]});
  // Step 318 must come before 321. It finds the companies without a currency by the blank column,
  // and 321 then fills that column with INR; the other way round, 318 would no longer recognise
  // them. In the same way 240 adds pos_series before 241 fills it.
  s << add(205, t, {QStringLiteral("sms_header varchar(20)"), QStringLiteral("sms_key varchar(20)")})
    << add(215, t, {QStringLiteral("banner_msg text")})
    << add(240, t, {QStringLiteral("pos_series varchar(10)")})
    << fill(241, t, QStringLiteral("UPDATE brimvaletta SET pos_series='RSL/' WHERE ") + is_blank(QStringLiteral("pos_series")))
    << add(276, t, {QStringLiteral("corporate_ageing smallint")})
    // Companies without a currency code are not asked for one. The test reads the text column as
    // text, so rows that already carry a code no longer stop the others from being filled.
    << fill(318, t, QStringLiteral("UPDATE brimvaletta SET ask_currency=0 WHERE (")
                      + is_blank(QStringLiteral("currency")) + QStringLiteral(" OR TRIM(currency)='0')"))
    << fill(319, t, QStringLiteral("UPDATE brimvaletta SET note_name='Rupees' WHERE ") + is_blank(QStringLiteral("note_name")))
    << fill(320, t, QStringLiteral("UPDATE brimvaletta SET coin_name='Paise' WHERE ") + is_blank(QStringLiteral("coin_name")))
    << fill(321, t, QStringLiteral("UPDATE brimvaletta SET currency='INR' WHERE ") + is_blank(QStringLiteral("currency")));
  // The stored version only rises. Versions compare as bytes (every part is two wide); a missing
  // version and the old marker "111" count as older than any.
  s << SchemaStep{337, Kind::Stamp, t,
                  [](const StepValues& v) {
                    // The quoted version is used twice, as the new value and as the bound of the
                    // comparison. A stored 05.09 is below 05.10 and is replaced; an equal or
                    // higher one fails the test and stays. COLLATE "C" makes the comparison
                    // independent of the database's locale. Only the row of the company being run
                    // is stamped.
                    const QString version = db::quote_literal(v.version);
                    return QStringLiteral("UPDATE brimvaletta SET version=%1 WHERE company=%2 AND "
                                          "(version IS NULL OR TRIM(version) IN ('','111') OR "
                                          "version COLLATE \"C\" < %1)")
                      .arg(version)
                      .arg(v.company);
                  },
                  {}};
  return s;
}

// Steps of the control row, nearly all of them new settings columns. The two fills depend on the
// step just before them: 67 turns a missing ask_pos_saleman into 0, and 191 sets preproduction to
// 1 where it is Null and a production warehouse is named. Other rows keep their Null in
// preproduction.
QList<SchemaStep> control_table()
{
  const QString t = QStringLiteral("bottle_control");
  // Shortens the many settings of one type: v50("ewb_id") gives "ewb_id varchar(50)".
  auto v50 = [](const char* name) { return QString::fromLatin1(name) + QStringLiteral(" varchar(50)"); };
  return {
    add(1, t, {QStringLiteral("production_wip_group varchar(21)")}),
    add(2, t, {QStringLiteral("item_embeded_search smallint"), QStringLiteral("item_list_refresh smallint")}),
    add(3, t, {QStringLiteral("finished_goods_group varchar(21)")}),
    add(9, t, {QStringLiteral("ewb_url varchar(200)"), v50("ewb_id"), v50("ewb_pw")}),
    add(10, t, {v50("capital_goods_group")}),
    add(23, t, {QStringLiteral("jwi_post_finance smallint"), QStringLiteral("jwi_post_tax smallint"),
                QStringLiteral("jwi_ask_in_payment smallint"), QStringLiteral("jwi_ask_out_payment smallint")}),
    add(64, t, {QStringLiteral("collectionordertype varchar(500)")}),
    add(65, t, {QStringLiteral("allow_discount_for varchar(500)")}),
    add(66, t, {QStringLiteral("ask_pos_saleman smallint")}),
    fill(67, t, QStringLiteral("UPDATE bottle_control SET ask_pos_saleman=0 WHERE COALESCE(ask_pos_saleman,0)=0")),
    add(174, t, {QStringLiteral("autoloadloadinfromloadout smallint")}),
    add(178, t, {QStringLiteral("pounapprovalauthority varchar(110)")}),
    add(190, t, {QStringLiteral("preproduction smallint")}),
    fill(191, t, QStringLiteral("UPDATE bottle_control SET preproduction=1 WHERE preproduction IS NULL AND NOT ")
                   + is_blank(QStringLiteral("productionwhname"))),
    add(207, t, {QStringLiteral("min_wallet_amount numeric")}),
    add(208, t, {v50("subscription_debtors")}),
    add(209, t, {v50("wallet_ac")}),
    add(227, t, {v50("salary_payable_ac"), v50("salary_paid_ac")}),
    add(237, t, {v50("employee_pf_payable"), v50("employer_pf_payable"), v50("employer_pf_contribution")}),
    add(238, t, {v50("employee_esi_payable"), v50("employer_esi_payable"), v50("employer_esi_contribution")}),
    add(244, t, {v50("rm_group")}),
    add(249, t, {v50("department_group")}),
    add(265, t, {v50("vat_rembersment_to_agent")}),
  };
}

// Some columns are widened in two stages, so the numbers matter: username goes to 50 in step 203
// and to 100 in 253, while f_name and l_name are added with 50 in step 228 and reach 100 in 251
// and 252. Step 13 gives users whose nxt_chg is missing or 0 the value 15 and leaves other values
// alone.
QList<SchemaStep> users_table()
{
  const QString t = QStringLiteral("security");
  return {
    add(12, t, {QStringLiteral("nxt_chg integer")}),
    fill(13, t, QStringLiteral("UPDATE security SET nxt_chg=15 WHERE COALESCE(nxt_chg,0)=0")),
    widen(203, t, QStringLiteral("username"), 50),
    add(217, t, {QStringLiteral("ecode varchar(50)")}),
    add(228, t, {QStringLiteral("f_name varchar(50)"), QStringLiteral("l_name varchar(50)")}),
    widen(229, t, QStringLiteral("usertype"), 50),
    widen(251, t, QStringLiteral("f_name"), 100),
    widen(252, t, QStringLiteral("l_name"), 100),
    widen(253, t, QStringLiteral("username"), 100),
  };
}

// Steps of the lookup lists. Step 89 adds the typeid column that the keyword fills after it write
// to.
QList<SchemaStep> lookup_table()
{
  const QString t = QStringLiteral("parameter");
  QList<SchemaStep> s = {
    add(24, t, {QStringLiteral("line5 varchar(100)")}),
    add(89, t, {QStringLiteral("typeid varchar(50)")}),
  };
  // Numbers follow the position in kListKeywords: list "1" is step 90, list "A", the fifth pair,
  // is 94, and "KITC", the thirty-sixth, is 125. Moving a pair or putting one in between would
  // give existing steps other numbers.
  int number = 90;
  // Only entries whose typeid is still blank receive the keyword, so one entered by hand survives
  // and a repeated run changes nothing more.
  for (const auto& [type, keyword] : kListKeywords)
    s << fill(number++, t,
              QStringLiteral("UPDATE parameter SET typeid=%1 WHERE type=%2 AND %3")
                .arg(db::quote_literal(QString::fromLatin1(keyword)),
                     db::quote_literal(QString::fromLatin1(type)), is_blank(QStringLiteral("typeid"))));
  // Warehouses without a profit centre belong to the company, unless the database keeps two or
  // more companies with control rows (then the owner cannot be told).
  s << SchemaStep{313, Kind::Fill, t,
                  [](const StepValues& v) {
                    // The subquery counts companies that also have a control row. With none or one
                    // the count is below 2 and the warehouses without an ecode get the current
                    // company; with two or more the condition fails for every row and nothing is
                    // written. Warehouses that already have an ecode keep it.
                    return QStringLiteral(
                             "UPDATE parameter SET ecode=%1 WHERE type='F' AND COALESCE(ecode,0)=0 AND "
                             "(SELECT count(*) FROM brimvaletta c JOIN bottle_control b "
                             "ON c.company=b.company) < 2")
                      .arg(v.company);
                  },
                  {}};
  return s;
}

QList<SchemaStep> other_company_tables()
{
  // The feature tables are created first (231 and 232) and get their later columns in 298 and 299,
  // which also reach databases where the tables existed before. Steps 250 and 341 run the same
  // block and carry no table name, because it works on many tables. Step 341 has to stay behind
  // steps such as 303, 307 and 317, which bring in narrower esystem columns; ledger_voucher is
  // made anew with varchar(20) by 317.
  return {
    widen(88, QStringLiteral("work_log"), QStringLiteral("action_log"), 7000),
    add(143, QStringLiteral("pics"), {QStringLiteral("username varchar(50)")}),
    fixed(224, Kind::Layout, QStringLiteral("app_control"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS app_control (rowpos bigint GENERATED BY DEFAULT AS "
                         "IDENTITY PRIMARY KEY, company integer, feature varchar(50), allow_feature smallint)")),
    fixed(231, Kind::Layout, QStringLiteral("user_feature"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS user_feature (rowpos bigint GENERATED BY DEFAULT AS "
                         "IDENTITY PRIMARY KEY, username varchar(20), feature_code varchar(50), "
                         "fc_read smallint, fc_write smallint, fc_modify smallint, fc_delete smallint)")),
    fixed(232, Kind::Layout, QStringLiteral("company_features"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS company_features (rowpos bigint GENERATED BY DEFAULT "
                         "AS IDENTITY PRIMARY KEY, feature_id bigint, feature_name varchar(50), "
                         "feature_code varchar(50), feature_api varchar(50))")),
    fixed(234, Kind::Layout, QStringLiteral("accesstoken"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS accesstoken (rowpos bigint GENERATED BY DEFAULT AS "
                         "IDENTITY PRIMARY KEY, company integer, type varchar(10), usage varchar(50), "
                         "apikey varchar(200))")),
    // The computer name is widened wherever a table keeps it narrower.
    fixed(250, Kind::Layout, QString(), QString::fromLatin1(kWidenComputerNames)),
    add(298, QStringLiteral("user_feature"), {QStringLiteral("fc_print smallint"), QStringLiteral("fc_special smallint")}),
    add(299, QStringLiteral("company_features"),
        {QStringLiteral("f_write smallint"), QStringLiteral("f_modify smallint"), QStringLiteral("f_delete smallint"),
         QStringLiteral("f_print smallint"), QStringLiteral("f_special smallint")}),
    // Work tables record their maker, so housekeeping leaves those of a signed-in user alone.
    add(339, QStringLiteral("work_table_dates"), {QStringLiteral("maker varchar(50)"), QStringLiteral("stamp varchar(50)")}),
    // The steps after 250 add computer names of their own; they get the same width in the same
    // run, so that one run brings a database to the whole layout.
    fixed(341, Kind::Layout, QString(), QString::fromLatin1(kWidenComputerNames)),
  };
}

} // namespace

// The groups are joined by table, not by number: the company steps end with 337 and the control
// steps start again at 1. Since numbers are handed out across both step files, a new step needs
// one that neither file uses.
QList<SchemaStep> company_table_steps()
{
  return company_table() + control_table() + users_table() + lookup_table() + other_company_tables();
}

} // namespace schema
