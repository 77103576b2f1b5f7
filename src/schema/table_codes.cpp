/*
 * Holds one constant table that sorts the text columns of the database tables into account codes,
 * item codes and others, and the functions that read it. Callers take the whole table or look up
 * one description by name, then split its blank-separated lists into column names. A name ending
 * in "*" stands for a family of columns per year, which year_family_columns resolves against the
 * columns a real database has. Apart from that catalogue query everything works on static data, so
 * no call has to come before another.
 */
#include "schema/table_codes.h"

#include "db/catalog.h"

#include <QRegularExpression>

namespace schema {
namespace {

using Made = TableCodes::Made;

// Table, account code columns, item code columns, other text columns[, voucher year, made].
constexpr TableCodes kTables[] = {
  {"ac_day_opbal", "mcode", "", "currency"},
  {"accesstoken", "", "", "type usage apikey"},
  {"accounts_setup", "", "", ""},
  {"acname", "mcode billto", "",
   "acname control city alias route esystem add1 add2 state country area contact tele mail gst_no lst cst "
   "pan rate_type paymentcurrency euser salutation latitude longitude"},
  {"acname_bs_group", "mcode", "", "sbs* abs*"},
  {"app_control", "", "", "feature"},
  {"balance_sheet", "", "", "bcd description abvr type"},
  {"bill", "mcode", "", "fy vctp bno trntp itype ofac currency chqno chqbnk chqpty remark", "fy"},
  {"book_info", "bcode mcode", "", ""},
  {"bottle", "party billto saleman opt transport drivercode slcode saletaxac", "",
   "fill_empty series chno porno vehno driver mode ftype form osr currency etm gefy fvctp id qty prod type "
   "pty_name shelltp excisetp othertaxtype euser esystem eversion einvno"},
  {"bottle_booking", "party slcode saletaxac", "", "series id qty remarks"},
  {"bottle_control",
   "journal_book_ac route_expenses_ac sale_book_plant_ac sale_book_trading_ac sale_book_route_ac "
   "credit_book_ac debit_book_ac trade_ac frt_sale_ac roc_ac frt_in_ac empty_ac insurance_ac clearancefee_ac "
   "permitfee_ac agentcomm_ac vatimport_ac schg_ac othertax_ac excise_consumed_ac excise_paid_ac "
   "excisedutyimport_ac edcess_consumed_ac edcess_paid_ac shedcess_consumed_ac shedcess_paid_ac "
   "vatsampling_ac fg_sampling_ac route_sampling_ac cheques_in_hand_ac cash_ac break_leak_ac gstcess_ac "
   "subscription_debtors wallet_ac salary_payable_ac salary_paid_ac employee_pf_payable employer_pf_payable "
   "employer_pf_contribution employee_esi_payable employer_esi_payable employer_esi_contribution "
   "vat_rembersment_to_agent",
   "",
   "gst_no tinno cst_no lst_name lst_no productionwhname production_wip_group finished_goods_group ewb_url "
   "ewb_id ewb_pw capital_goods_group collectionordertype allow_discount_for pounapprovalauthority rm_group "
   "department_group"},
  {"bottle_dr_cr", "party", "", "fill_empty series frtvch id qty"},
  {"bottle_master", "", "", "id qty idnm qtynm nature ptype tarrif"},
  {"bottle_receving", "party mcode", "", "series"},
  {"bottle_route", "saleman party", "",
   "series cashmemo chq1no chq2no chq3no chq4no chq5no chq6no chq7no chq8no chq9no grno porno"},
  {"bottle_scheme", "code", "", "id qty"},
  {"bottle_up", "iebook", "", "doctype series fy prog invtype"},
  {"bottleouter", "party", "", "id qty"},
  {"brimvaletta", "", "",
   "company_name comp_abvr company_dsn company_type version minversion date_format pay_control "
   "company_address company_telephone comp_state comp_country jurisdiction pan currency note_name coin_name "
   "curr_bank_name curr_bank_acc curr_bank_ac_name curr_bank_add1 curr_bank_ifsc local_language evalu epf_no "
   "epf_bank epf_bank_address week_day_off night_shift_time ac_control location_id comp_city "
   "salary_slip_type ord_timings sms_header sms_key banner_msg pos_series"},
  {"budget", "mcode", "", "fy"},
  {"cheque_details", "mcode", "", "vctp bankcode chqno remarks fy", ""},
  {"client_order", "mcode", "", "fy euser esystem eversion reason remark billno"},
  {"company_features", "", "", "feature_name feature_code feature_api"},
  {"currency", "", "", "currency description euser esystem eversion"},
  {"dairy_master", "", "", "cattlecode category type"},
  {"dairy_production", "", "", "cattlecode"},
  {"dealer_claims", "party claimac", "", "vcfy vctp claimacnm", "vcfy"},
  {"dealer_claims_dna", "party", "", ""},
  {"dealer_rate", "code saleac saletaxac mcode", "", "type id qty prod shelltp excisetp othertaxtype rate_for currency"},
  {"dealer_stock", "party", "", "id qty"},
  {"employee_arrear", "", "", "ecode arreartype esystem eversion euser"},
  {"employee_change", "", "",
   "ecode egrade elevel elocation edepartment edesignation ecategory remarks esystem eversion euser"},
  {"employee_family_detail", "", "", "ecode name sex relationship esystem eversion euser"},
  {"employee_leave", "", "", "ecode lcode intime outtime esystem eversion euser"},
  {"employee_leave_master", "", "", "ecode lcode"},
  {"employee_leave_requisition", "", "",
   "ecode lcode reason euser esystem status all_remark all_euser all_esystem daily_wage"},
  {"employee_loan", "", "",
   "ecode loan_type loan_field reason surety1_ecode surety2_ecode surety3_ecode surety4_ecode surety5_ecode "
   "surety6_ecode remark1_by remark2_by remark1 remark2 status hr_remark_by hr_remark loan_number "
   "approved1_by approved2_by"},
  {"employee_loan_cash", "", "", "ecode loan_number type remarks euser esystem"},
  {"employee_master", "imprestac advanceac salaryac", "",
   "ecode initial fname mname lname religon father_name emergencytel nationality email equalification padd1 padd2 "
   "cadd1 cadd2 pcity ccity pstate cstate pphone cphone adhar tpin ppno dlno otherid leaving_reason egrade elevel edepartment "
   "edesignation elocation ecategory eshift time_sheet pfno esino despensery epaymentmode bankac bankacname "
   "bankcode bankname stype currency ottype nowd wdoff mccode esystem eversion euser"},
  {"employee_qualification", "", "", "ecode qualification institution esystem eversion euser"},
  {"employee_salary", "spaidac", "", "ecode salarytype esystem eversion euser"},
  {"ewaybill", "mcode", "",
   "chfy io chseries docsource usergstin supplytype doctype docno fromgstin fromtrdname fromaddr1 fromaddr2 "
   "fromplace togstin totrdname toaddr1 toaddr2 toplace transportername transporterid transdocno vehicleno "
   "vehicletype productname productdesc qtyunit ewaybillno euser esystem eversion"},
  {"expense", "mcode", "", "fy vctp currency cc dept type num", "fy"},
  {"financial_year", "", "", ""},
  {"gate_entry", "mcode transport", "", "gefy vehno euser"},
  {"indent", "mcode", "iicode",
   "type pofy poseries specs unit iunit postat cc dept machi euser esystem eversion approvedby remarks "
   "indremarks"},
  {"ledger", "mcode concode tdsparty", "",
   "fy vctp nart etime euser tdschallan chqno esystem eversion currency nart1 tally_id"},
  {"ledger_excel", "", "", "book_name account_name nart lrno type vehno approvedby voucher_no euser esystem eversion"},
  {"ledger_voucher", "mcode concode tdsparty", "",
   "fy vctp nart etime euser tdschallan chqno esystem eversion currency nart1 tally_id acname"},
  {"locationmaster", "", "", "acgroups storegroups ratecharts ofac"},
  {"me_opd_bill", "", "icode", "bilno remarks euser esystem eversion"},
  {"me_patient_dental_history", "mcode", "",
   "past_dental_history oral_hygiene_habits gait built facial_symetry lymph_nodes tmj bleading_on_probing "
   "surface_texture contour size consistancy colour erosion_teeth supernumerary_teeth molar_primary "
   "molar_permanent intraoral_radiographs extraoral_radiographs differincial_diagnosis final_diagnosis "
   "treatment_proposed others_notations euser esystem eversion"},
  {"me_patient_general_history", "mcode", "",
   "chief_complaint illness_history personal_history past_medical_history family_history euser esystem "
   "eversion"},
  {"mktorder", "party", "icode", "mktseries"},
  {"mktship", "party", "icode", "mktseries"},
  {"packing", "", "icode", "chfy inout ofac chseries qty box nart refdoc euser esystem"},
  {"parameter", "abvr", "", "type description line1 line2 line3 line4 line5 typeid"},
  {"pay_leave_master", "", "", "description lcode lvreset"},
  {"pay_salary_slab", "", "", "salary_head"},
  {"pay_salary_structure", "salary_ac contra_ac", "", "tp description col_name query calcval calcmethod nature"},
  {"pay_setup", "", "",
   "employee_code_prefix epf_no epf_bank epf_bank_address week_day_off night_shift_time salary_slip_type"},
  {"payment_modes", "associatedaccount", "", "paymentmode"},
  {"payment_record", "payment_account mcode", "",
   "doc_fy doc_series doc_number payment_mode payment_reference doc_ofac doc_ref euser esystem eversion"},
  {"paymentadvice", "mcode agent asm", "", "vctp remarks", ""},
  {"pending_transactions", "party", "", "acname docno"},
  {"pics", "", "", "code type username"},
  {"ppcorder", "party", "icode", "ppcseries gname color mfd ppstatus eversion"},
  {"ppmstyle", "", "icode", "gname color mfd eversion"},
  {"ppostyle", "", "icode gicode", "gname color mfd eversion"},
  {"purchase", "mcode", "iicode oicode",
   "type pofy poseries unit iunit postat inseries ppcseries currency machi dept cc approvedby card_type "
   "euser esystem hsncode remarks eversion"},
  {"purchase_ovhd", "mcode", "", "poseries pofy"},
  {"purchase_tac", "", "", "poseries description pofy"},
  {"quotation", "mcode", "icode", "euser esystem eversion"},
  {"quotation_tac", "", "", "type description"},
  {"rgpin", "", "", "chfy chseries remarks euser esystem eversion"},
  {"rgpout", "mcode", "icode",
   "chfy chseries chnumber purpose item machine remarks dept cc tptname fromplace toplace tptdoc staffname "
   "euser esystem eversion"},
  {"sc_bill_kot", "", "icode", "fy billno item kitchen euser esystem eversion itemremark addedby deletedby"},
  {"sc_in_transit", "", "icode", "ofac conofac"},
  {"sc_pending_bill", "", "icode", "fy billno item euser refer_location gname mfd itemremark table_no"},
  {"sc_physical", "", "icode", "ofac unit euser itype"},
  {"sc_rent_bill", "mcode", "icode", "fy billno item hsn euser"},
  {"sc_rgp", "party", "icode", "chfy chseries"},
  {"scheader", "party ot_chg_ac transport cardbank", "",
   "inout tp ofac chfy chseries bilno cardtype trkno gefy trn_source vctp euser esystem eversion lrno "
   "transport_address"},
  {kStockTables,
   "party transport accd nonovhdac nonovhdac1 nonovhdac2 nonovhdac3 nonovhdac4 nonovhdac5 nonovhdac6 "
   "nonovhdac7",
   "icode ppcproduct",
   "chfy inout tp ofac chseries bilno itemname unit iunit currency vcfy vctp batch conofac confy conseries "
   "form formnumber cc dept machi potp poseries ppcfy ppcseries bom_color indent euser esystem eversion"},
  {"security", "", "", "username usertype password location menuoption lp1 lp2 lp3 alias ecode f_name l_name"},
  {"security_pay_ts", "", "", "username ts"},
  {"security_st", "", "", "username ofac"},
  {"st_day_opbal", "", "icode", "ofac mth batch", nullptr, Made::AlsoPerYear},
  {"st_information", "code", "", "description"},
  {"st_item_category", "", "", "bcd description abvr refer_location name refcode"},
  {"stbill", "mcode consignee", "",
   "vcfy vctp currency euser esystem eversion transporter_name transport_address tptmode trkno "
   "trailer_number driver driver_license",
   "vcfy"},
  {"steval_item", "", "icode", "ofac"},
  {"stform", "party", "", "docfy docinout docseries form formnumber bno euser eversion esystem eprog"},
  {"stname", "mcode smcode", "icode",
   "item itype itemtype gname color mfd unit ruom wh itemdetail bin barcode tarrif hsncode euser esystem "
   "eversion taxtype"},
  {"stname_uom", "", "icode", "unit iunit"},
  {"system_log", "", "", "suser li lo smodule emodule dsn ecompany ecomputer"},
  {"taxchallan", "", "", "vctp challanno", ""},
  {"tds_26q", "mcode", "", "vctp", ""},
  {"tnc", "", "", "type type_terms description"},
  {"transport_diesel", "mcode", "", "vehno fill_empty series dcity"},
  {"transport_load", "mcode", "", "series vehno engine chasis units bill_type"},
  {"transport_type", "mcode", "", "type euser esystem prod fuel_type"},
  {"transporter", "mcode dieselac maintac frtac", "", "vehno type"},
  {"transporter_bill", "mcode party", "", "trip grno fill_empty series billno ichno"},
  {"transporter_rate", "mcode", "",
   "type euser esystem fuel_type via_1 via_2 via_3 via_4 via_5 via_6 via_7 via_8 eversion"},
  {"transporter_recovery", "mcode", "", "fy vctp", "fy"},
  {"transporter_summary", "mcode", "", "vcfy vctp", "vcfy"},
  {"trip_load", "ccode billto driverid", "",
   "fy client_code item_name serial id model gr_no dealer shipment invoice dealer_city pod_status "
   "type rate_type currency sessionid tran_trip_no transtrip delivery_no ewaybill billno gstno address sac "
   "euser esystem"},
  {"user_feature", "", "", "username feature_code"},
  {"vehicle", "", "",
   "vehicle_number vehicleowner model engine chasis battery_serial battery_change gps_number tyre1 tyre2 "
   "tyre3 tyre4 tyre5 tyre6 tyre7 tyre8 tyre9 tyre10 tyre11 tyre12 tyre13 tyre14 tyre15 tyre16 type "
   "perforation body_type axle_configuration trlr_type_1 trlr_type_2 insurance_type fuel_type "
   "insurance_company authority make body_length floor_type ownership_type"},
  {"work_log", "", "", "doc_form doc_series euser esystem action_log"},
  {"work_table_dates", "", "", "name maker stamp"},
  {"ppcorder_status", "", "icode", "ppcseries gname color itype bom_color seq remarks", nullptr, Made::OnDemand},
  {"ppmstyle_qc", "", "icode", "gname color costing", nullptr, Made::OnDemand},
};

} // namespace

// The span looks straight into kTables, which lives as long as the program, so callers may keep
// it, or pointers to its entries, without copying. Entries are filled by position: table,
// accounts, items, others, then voucher year and made. An entry that stops after its fourth string
// has a null voucher year and Made::Always; one that needs a made value but no voucher year must
// write nullptr in between, as st_day_opbal does. Swapping two lists would still compile and would
// declare codes of the wrong kind.
std::span<const TableCodes> table_codes()
{
  return kTables;
}

// Compares the whole name, so a table made per store or per year is not found under its real name:
// "SCMAIN2023_2024" gives null, and so does "st_day_opbal2023_2024". A caller holding such a name
// has to look up kStockTables, or the name without its years, instead. The pointer returned leads
// into the static table: it stays valid for the whole run and must not be deleted. Callers have to
// be ready for null before they read a list from it.
const TableCodes* description_of(const QString& table)
{
  // A plain walk from the first entry to the last, ending at the first match. Were a table
  // described twice, the later entry would never be reached from here, though table_codes() would
  // still show both.
  for (const TableCodes& t : kTables)
    if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) == 0)
      return &t;
  return nullptr;
}

// Splits at single blanks and drops empty parts, so "mcode billto" gives two names and "" gives an
// empty list rather than one empty name; callers can therefore loop over an unused list without a
// test. The longer lists in kTables are written as several literals which the compiler joins, so
// each piece but the last has to end in a blank: without the one after "cst", the names "cst" and
// "pan" would become the single name "cstpan".
QStringList listed_names(const char* list)
{
  return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

// Worked through for column "sbs2024_2025" and family "sbs*": the family is 4 characters long,
// chopped(1) leaves "sbs", the column starts with it, and mid(3) leaves "2024_2025", which fits
// the pattern. Both comparisons mind letter case, so "SBS2024_2025" is not taken as part of
// "sbs*". A family name without its "*" matches nothing.
bool of_year_family(const QString& column, const QString& family)
{
  // Both anchors are needed because match() would otherwise accept the years anywhere in the text:
  // "_2024_2025" or "2024_2025_old" would pass. Only the shape is tested, not whether the second
  // year follows the first. Being static, the pattern is built once and not for every column
  // compared.
  static const QRegularExpression years(QStringLiteral("^\\d{4}_\\d{4}$"));
  // The test for "*" has to come first, since chopped(1) and size() - 1 take it for granted that
  // the last character is the star. With "type" they would cut off a real letter, and with an
  // empty family the position would be -1. The prefix test next ensures that the column is at
  // least as long as the prefix; a column named just "sbs" leaves an empty rest, which the pattern
  // refuses.
  return family.endsWith(u'*') && column.startsWith(family.chopped(1))
         && years.match(column.mid(family.size() - 1)).hasMatch();
}

// Works in two passes: it first gathers the starred names from the description, then sets them
// against the columns the database reports. A year turns up only if at least one family has a
// column for it, so years are discovered here and not computed from a calendar. The table has to
// exist under the description's own name, because that name goes to the catalogue as it stands.
QMap<QString, QStringList> year_family_columns(db::Connection& conn, const TableCodes& table)
{
  QStringList families;
  // The lists are read in the order accounts, items, others, and that order carries through to the
  // columns listed under each year.
  for (const char* list : {table.accounts, table.items, table.others})
    for (const QString& name : listed_names(list))
      if (name.endsWith(u'*'))
        families << name;
  QMap<QString, QStringList> by_year;
  // Most descriptions have no starred name; for them the answer is an empty map and the database
  // is not asked. This also keeps the stock tables' entry, whose name is a pattern and not a real
  // table, away from the catalogue query.
  if (families.isEmpty())
    return by_year;
  const QStringList columns = db::catalog::column_names(conn, QString::fromLatin1(table.table));
  // Families form the outer loop so that each year's list follows their order and not the order of
  // the columns in the database. For "sbs* abs*" and the columns abs2024_2025, sbs2024_2025, the
  // entry "2024_2025" becomes sbs2024_2025, abs2024_2025. If one family lacks a year, that year's
  // list is simply shorter, so a position in it does not tell the family; go by the column's
  // prefix.
  for (const QString& family : families)
    for (const QString& column : columns)
      if (of_year_family(column, family))
        by_year[column.mid(family.size() - 1)] << column;
  // QMap keeps its keys sorted, and as each key has the fixed form yyyy_yyyy, going through the
  // result visits the years from the earliest to the latest.
  return by_year;
}

} // namespace schema
