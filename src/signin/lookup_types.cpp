/*
 * Builds the table that describes every lookup list and finds a list by its type text. A list
 * starts from the defaults of LookupType, gets only its differences, and is appended in the order
 * the editor shows. The table is made at the first call of lookup_types() and never changes
 * afterwards, so the pointers handed out by find_lookup_type() stay valid while the program runs.
 * The type texts and some combo items are also compared literally by the save and by the rules for
 * names, so changing one here means changing it there.
 */
#include "signin/lookup_types.h"

namespace {

using Kind = DetailRow::Kind;

// Fields not named here keep the defaults of the struct: 50 characters of description, 10 of
// abbreviation, an abbreviation that must be unique, and four hidden detail rows.
LookupType plain(const char* type, const char* caption, int number, const char* keyword)
{
  LookupType t;
  t.type = QString::fromLatin1(type);
  t.caption = {QString::fromLatin1(caption), number};
  t.typeid_keyword = QString::fromLatin1(keyword);
  return t;
}

DetailRow text_row(const char* caption, int number = 0)
{
  return {Kind::Text, {QString::fromLatin1(caption), number}, {}, false};
}

// The items are taken by value and moved into the row, so a braced list at the call is not copied
// a second time.
DetailRow combo_row(const char* caption, int number, QList<Caption> items, bool wide = false)
{
  return {Kind::Combo, {QString::fromLatin1(caption), number}, std::move(items), wide};
}

Caption fixed(const char* text) { return {QString::fromLatin1(text), 0}; }

// One variable t serves list after list. Assigning a fresh plain() resets all its fields, so no
// setting leaks from the list before; the append stores a copy, so settings made after it would be
// lost.
QList<LookupType> build()
{
  QList<LookupType> types;
  LookupType t = plain("1", "Country", 6577, "COUNTRY");
  t.abvr_caption = {QStringLiteral("Currency Name"), 6538};
  t.rows[0] = text_row("Paper Name", 6537);
  t.rows[1] = text_row("Coin Name", 6536);
  types << t;
  types << plain("3", "Outlet Categories", 6598, "OUTLET");
  // The save compares this type with "6" and names table columns after the description, which is
  // why a changed description also renames columns there.
  t = plain("6", "Quality Checks", 0, "QC");
  t.derivation = AbvrDerivation::WithoutBlanks;
  t.rows[0] = text_row("Q.C Status Type");
  t.rows[1] = combo_row("Q.C Data", 0, {fixed("One Time (Style)"), fixed("One Time (Material)"), fixed("Every Order")});
  types << t;
  types << plain("9", "Sales Person", 0, "SALEMAN");
  t = plain("A", "T.D.M / C.E / Sales Man", 6603, "TDM");
  t.description_shown = false;
  t.description_is_abvr = true;
  // The limit and derived_length are raised together; left at 10, the length would make
  // derived_abvr cut a description far below what the field accepts.
  t.abvr_limit = 21;
  t.derived_length = 21;
  types << t;
  types << plain("B", "Area", 6579, "AREA");
  t = plain("BOOK", "Book Definition", 6580, "BOOK");
  t.book = true;
  // The save skips its test for a used abbreviation, so several books can share one.
  t.abvr_unique = false;
  types << t;
  types << plain("C", "Franchise", 6594, "FRANCHISE");
  t = plain("COL", "Varient / Color", 0, "VARIENT");
  t.renumbered_on_open = true;
  types << t;
  t = plain("D", "Department", 6583, "DEPARTMENT");
  t.tall = true;
  t.p5_list = ListSource::RelatedClasses;
  t.p5_caption = fixed("Related To:");
  types << t;
  t = plain("E", "Form Types", 6593, "FORMS");
  t.rows[0] = combo_row("Form Type", 6538, {{QStringLiteral("Road Permit"), 6622}, {QStringLiteral("Concession"), 6623}});
  types << t;
  t = plain("F", "Factory/Warehouse", 6592, "WAREHOUSE");
  // The abbreviation names the warehouse's stock tables, so characters such as "/" and "-" are
  // taken out. The save refuses to change it once the warehouse is in use.
  t.derivation = AbvrDerivation::StoreName;
  t.tall = true;
  t.rows[0] = text_row("Inward Series", 6562);
  t.rows[1] = text_row("Outward Series", 6563);
  t.rows[2] = text_row("W/H Telephone", 6564);
  t.rows[3] = text_row("W/H Address", 6565);
  t.sequence_caption = fixed("Linked Profit Center");
  types << t;
  types << plain("G", "Employee Grade", 6585, "EMPLOYEEGRADE");
  t = plain("H", "City", 6576, "CITY");
  t.abvr_shown = false;
  t.form_list = ListSource::FormTypes;
  t.form_caption = {QStringLiteral("Forms Required"), 6535};
  // The index is the row's fixed place, not a running count: rows 0 to 2 stay hidden and the
  // distance sits in the fourth.
  t.rows[3] = text_row("Distance", 6534);
  types << t;
  types << plain("I", "Employee Designations", 6584, "EMPLOYEEDESIGNATION");
  types << plain("J", "Employee Grade Levels", 6586, "EMPLOYEELEVEL");
  t = plain("K", "Machines", 6596, "MACHINE");
  t.form_list = ListSource::Departments;
  t.form_caption = fixed("Used By");
  types << t;
  t = plain("L", "Unit Of Measurment", 6604, "UOM");
  t.description_shown = false;
  t.abvr_shown = false;
  // The abbreviation holds the unit converted to, which may recur: KGS and TON can both be
  // converted to GMS.
  t.abvr_unique = false;
  // Both combos start without items, since units are data and not fixed texts.
  t.rows[0] = combo_row("UOM From", 0, {});
  t.rows[1] = combo_row("UOM  To ", 0, {});
  t.rows[2] = text_row("Factor");
  t.sequence_length = 8;
  types << t;
  t = plain("LOAN", "Loans & Advances", 0, "LOAN/ADVANCE");
  // The blanks after GRANT and LOAN are needed: loan_nature reads the first seven characters, and
  // with a single blank "GRANT (" would match no nature.
  t.rows[0] = combo_row("Nature", 0,
                        {fixed("ADVANCE (RECOVERED WITH SALARY)"), fixed("GRANT   (NOT RECOVERABLE, PAID SEPERATELY)"),
                         fixed("LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)")},
                        true);
  // loan_salary_column compares "MERGE IN LOAN" word for word; a different wording here would give
  // such loans a column of their own instead of the shared one.
  t.rows[1] = combo_row("Recover Loan", 0, {fixed("MERGE IN LOAN"), fixed("SHOW AS SEPERATE LOAN")}, true);
  types << t;
  types << plain("M", "Marketing Expenses", 6597, "MARKETINGEXPENSES");
  types << plain("N", "Employee Category", 6587, "EMPLOYEECATEGORY");
  t = plain("O", "Challan / Order Type", 6581, "ORDERTYPE");
  t.moves_up = true;
  t.moves_down = true;
  t.tall = true;
  t.sequence_shown = true;
  t.sequence_caption = {QStringLiteral("Process Sequence"), 6559};
  t.rows[0] = combo_row("Process Type", 6607,
                        {{QStringLiteral("Normal"), 6611}, {QStringLiteral("Internal Consumption"), 6612},
                         {QStringLiteral("Jobwork"), 6615}, {QStringLiteral("Production"), 6613},
                         {QStringLiteral("Returnable"), 6614}, {QStringLiteral("Work-In-Progress"), 6615}});
  t.rows[1] = combo_row("Movement", 6608,
                        {{QStringLiteral("Inward Only"), 6616}, {QStringLiteral("Outward Only"), 6617},
                         {QStringLiteral("Both"), 6618}});
  t.rows[2] = combo_row("Type", 6609,
                        {{QStringLiteral("All"), 6619}, {QStringLiteral("Branch Transfer"), 6620},
                         {QStringLiteral("Party Transaction"), 6621}});
  t.form_list = ListSource::Series;
  t.form_caption = {QStringLiteral("Series"), 6610};
  t.p5_list = ListSource::Warehouses;
  t.p5_caption = fixed("Associated Warehouse");
  types << t;
  types << plain("P", "Products", 6600, "PRODUCTS");
  types << plain("PAYMENT", "Payment", 0, "PAYMENT");
  types << plain("Q", "Employee Qualifications", 6588, "EMPLOYEEQUALIFICATION");
  t = plain("R", "Rate Category", 6601, "RATECATEGORY");
  t.description_limit = 21;
  t.abvr_shown = false;
  t.abvr_limit = 15;
  t.derived_length = 15;
  types << t;
  t = plain("ROOM", "Room Categories", 0, "ROOM");
  t.abvr_enabled = false;
  t.rows[0] = text_row("Room Charge");
  t.rows[1] = text_row("Nursing Charge");
  types << t;
  types << plain("S", "Cost Centre", 6582, "COSTCENTER");
  types << plain("T", "Locations (Others Units)", 6595, "LOCATION");
  t = plain("U", "States", 6602, "STATE");
  t.abvr_shown = false;
  t.rows[0] = text_row("State Code");
  types << t;
  t = plain("V", "Expense Type", 6591, "EXPENSETYPE");
  t.abvr_limit = 20;
  t.derived_length = 20;
  types << t;
  types << plain("W", "Employee Documents Required", 6589, "EMPLOYEEDOCUMENTS");
  types << plain("X", "Letter Formats", 6590, "LETTERFORMAT");
  t = plain("Y", "Vehicle Model", 6605, "VEHICLEMODEL");
  t.description_shown = false;
  t.description_is_abvr = true;
  types << t;
  t = plain("Z", "Pack Size / Make", 6599, "PACKSIZE");
  t.renumbered_on_open = true;
  t.moves_up = true;
  t.moves_down = true;
  // derived_abvr returns an empty text for this list, whatever the description.
  t.derivation = AbvrDerivation::None;
  t.rows[2] = text_row("Display Sequence");
  types << t;
  types << plain("KITC", "Kitchen / Refer To", 0, "KITCHEN/REFER");
  types << plain("WARD", "Wards", 0, "WARD");
  t = plain("TRIP TYPES", "Trip Types", 0, "TRIP TYPES");
  t.abvr_enabled = false;
  t.abvr_limit = 20;
  t.derived_length = 20;
  t.tall = true;
  t.p5_list = ListSource::RateCategories;
  t.p5_caption = fixed("Related To");
  types << t;
  types << plain("CABIN_TYPE", "Cabin Type", 0, "CABIN_TYPE");
  types << plain("FT", "Floor Type", 0, "FLOORTYPE");
  types << plain("BL", "Body Length", 0, "BODYLENGTH");
  types << plain("AXLE_CONFIG", "Axil Configuration", 0, "AXLE_CONFIG");
  return types;
}

} // namespace

const QList<LookupType>& lookup_types()
{
  // Built once, at the first call; C++ makes other threads wait until it is complete.
  static const QList<LookupType> types = build();
  return types;
}

const LookupType* find_lookup_type(const QString& type)
{
  // The comparison is exact and respects case: "L" finds the units and never "LOAN".
  for (const LookupType& t : lookup_types())
    if (t.type == type)
      return &t;
  return nullptr;
}
