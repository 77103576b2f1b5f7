// The lookup lists as one table, and how each list's entry is shown in the editor's fields and
// saved from them.
#include "signin/lookup_fields.h"
#include "signin/lookup_types.h"

#include <gtest/gtest.h>

namespace {

// What a list shows, in one line: limits, hidden or fixed fields, the detail rows, the lists.
QString layout(const LookupType& t)
{
  // The two limits always come first and the rest is added only where a list has something to
  // tell, so "50/10" alone means both fields shown, an abbreviation that can be edited, no visible
  // detail rows and nothing further.
  QStringList parts{QStringLiteral("%1/%2").arg(t.description_limit).arg(t.abvr_limit)};
  if (!t.description_shown)
    parts << QStringLiteral("no description");
  if (!t.abvr_shown)
    parts << QStringLiteral("no abvr");
  if (!t.abvr_enabled)
    parts << QStringLiteral("abvr fixed");
  // Hidden rows are passed over, so the text keeps the order of the visible rows but not their
  // index. The bracket counts a row's own items: "C:Q.C Data(3)" has three, while "C:UOM From" has
  // none and gets no bracket.
  for (const DetailRow& row : t.rows)
    if (row.kind != DetailRow::Kind::Hidden)
      parts << (row.kind == DetailRow::Kind::Text ? QStringLiteral("T:") : QStringLiteral("C:")) + row.caption.text
                 + (row.items.isEmpty() ? QString() : QStringLiteral("(%1)").arg(row.items.size()));
  if (t.form_list != ListSource::None)
    parts << QStringLiteral("form:") + t.form_caption.text;
  if (t.p5_list != ListSource::None)
    parts << QStringLiteral("p5:") + t.p5_caption.text;
  if (t.sequence_shown)
    parts << QStringLiteral("seq:") + t.sequence_caption.text;
  // Either direction gives the same word, so the layout does not tell a list that moves one way
  // from one that moves both ways.
  if (t.moves_up || t.moves_down)
    parts << QStringLiteral("moves");
  if (t.renumbered_on_open)
    parts << QStringLiteral("renumbered");
  return parts.join(QStringLiteral("; "));
}

// Row i of expected is held against entry i of lookup_types(), so the order counts too: a list
// added, removed or moved needs the same change here.
TEST(LookupTypes, EveryListWithItsKeywordCaptionAndFields)
{
  const struct {
    const char* type;
    const char* keyword;
    const char* caption;
    int text_number;
    const char* layout;
  } expected[] = {
    {"1", "COUNTRY", "Country", 6577, "50/10; T:Paper Name; T:Coin Name"},
    {"3", "OUTLET", "Outlet Categories", 6598, "50/10"},
    {"6", "QC", "Quality Checks", 0, "50/10; T:Q.C Status Type; C:Q.C Data(3)"},
    {"9", "SALEMAN", "Sales Person", 0, "50/10"},
    {"A", "TDM", "T.D.M / C.E / Sales Man", 6603, "50/21; no description"},
    {"B", "AREA", "Area", 6579, "50/10"},
    {"BOOK", "BOOK", "Book Definition", 6580, "50/10"},
    {"C", "FRANCHISE", "Franchise", 6594, "50/10"},
    {"COL", "VARIENT", "Varient / Color", 0, "50/10; renumbered"},
    {"D", "DEPARTMENT", "Department", 6583, "50/10; p5:Related To:"},
    {"E", "FORMS", "Form Types", 6593, "50/10; C:Form Type(2)"},
    {"F", "WAREHOUSE", "Factory/Warehouse", 6592, "50/10; T:Inward Series; T:Outward Series; T:W/H Telephone; T:W/H Address"},
    {"G", "EMPLOYEEGRADE", "Employee Grade", 6585, "50/10"},
    {"H", "CITY", "City", 6576, "50/10; no abvr; T:Distance; form:Forms Required"},
    {"I", "EMPLOYEEDESIGNATION", "Employee Designations", 6584, "50/10"},
    {"J", "EMPLOYEELEVEL", "Employee Grade Levels", 6586, "50/10"},
    {"K", "MACHINE", "Machines", 6596, "50/10; form:Used By"},
    {"L", "UOM", "Unit Of Measurment", 6604, "50/10; no description; no abvr; C:UOM From; C:UOM  To ; T:Factor"},
    {"LOAN", "LOAN/ADVANCE", "Loans & Advances", 0, "50/10; C:Nature(3); C:Recover Loan(2)"},
    {"M", "MARKETINGEXPENSES", "Marketing Expenses", 6597, "50/10"},
    {"N", "EMPLOYEECATEGORY", "Employee Category", 6587, "50/10"},
    {"O", "ORDERTYPE", "Challan / Order Type", 6581,
     "50/10; C:Process Type(6); C:Movement(3); C:Type(3); form:Series; p5:Associated Warehouse; seq:Process Sequence; moves"},
    {"P", "PRODUCTS", "Products", 6600, "50/10"},
    {"PAYMENT", "PAYMENT", "Payment", 0, "50/10"},
    {"Q", "EMPLOYEEQUALIFICATION", "Employee Qualifications", 6588, "50/10"},
    {"R", "RATECATEGORY", "Rate Category", 6601, "21/15; no abvr"},
    {"ROOM", "ROOM", "Room Categories", 0, "50/10; abvr fixed; T:Room Charge; T:Nursing Charge"},
    {"S", "COSTCENTER", "Cost Centre", 6582, "50/10"},
    {"T", "LOCATION", "Locations (Others Units)", 6595, "50/10"},
    {"U", "STATE", "States", 6602, "50/10; no abvr; T:State Code"},
    {"V", "EXPENSETYPE", "Expense Type", 6591, "50/20"},
    {"W", "EMPLOYEEDOCUMENTS", "Employee Documents Required", 6589, "50/10"},
    {"X", "LETTERFORMAT", "Letter Formats", 6590, "50/10"},
    {"Y", "VEHICLEMODEL", "Vehicle Model", 6605, "50/10; no description"},
    {"Z", "PACKSIZE", "Pack Size / Make", 6599, "50/10; T:Display Sequence; moves; renumbered"},
    {"KITC", "KITCHEN/REFER", "Kitchen / Refer To", 0, "50/10"},
    {"WARD", "WARD", "Wards", 0, "50/10"},
    {"TRIP TYPES", "TRIP TYPES", "Trip Types", 0, "50/20; abvr fixed; p5:Related To"},
    {"CABIN_TYPE", "CABIN_TYPE", "Cabin Type", 0, "50/10"},
    {"FT", "FLOORTYPE", "Floor Type", 0, "50/10"},
    {"BL", "BODYLENGTH", "Body Length", 0, "50/10"},
    {"AXLE_CONFIG", "AXLE_CONFIG", "Axil Configuration", 0, "50/10"},
  };
  // The loop indexes expected by the size of lookup_types(), so a difference in size has to end
  // the test here, before a read past the end of the array.
  ASSERT_EQ(lookup_types().size(), std::size(expected));
  for (qsizetype i = 0; i < lookup_types().size(); ++i) {
    const LookupType& t = lookup_types()[i];
    const auto& e = expected[i];
    SCOPED_TRACE(e.type);
    EXPECT_EQ(t.type, QLatin1String(e.type));
    EXPECT_EQ(t.typeid_keyword, QLatin1String(e.keyword));
    EXPECT_EQ(t.caption.text, QLatin1String(e.caption));
    EXPECT_EQ(t.caption.number, e.text_number);
    EXPECT_EQ(layout(t), QLatin1String(e.layout));
    // Addresses are compared, not contents: the search must return the table's own entry. Two
    // entries with the same type would fail here, as one search cannot give both addresses.
    EXPECT_EQ(find_lookup_type(t.type), &t);
  }
  EXPECT_EQ(find_lookup_type(QStringLiteral("NONE")), nullptr);
  EXPECT_FALSE(find_lookup_type(QStringLiteral("L"))->abvr_unique) << "units are saved without the abbreviation test";
  EXPECT_TRUE(find_lookup_type(QStringLiteral("A"))->description_is_abvr);
}

// Dereferences without a check, so the type passed must be in the table; find_lookup_type() gives
// null for an unknown one.
const LookupType& lookup_type(const char* t) { return *find_lookup_type(QString::fromLatin1(t)); }

const QList<Corporate> kGroup = {{101, QStringLiteral("NORTH")}, {102, QStringLiteral("SOUTH")}};

// A comma in the status types is doubled in line1 and single in the field, so "PASS,,FAIL" is
// shown as "PASS,FAIL" and saved doubled again. An entry with no line2 shows "No" in the second
// combo. The keyword is never set on the entry here, so the saved "QC" comes from the list's type.
TEST(LookupFields, QualityCheckStatusTypesAreStoredWithDoubledCommas)
{
  LookupEntry e;
  e.code = 3;
  e.description = QStringLiteral("WET STRENGTH");
  e.abvr = QStringLiteral("WET STRENG");
  e.line1 = QStringLiteral("PASS,,FAIL");
  const EntryFields f = fields_from_entry(lookup_type("6"), e, {}, 1);
  EXPECT_EQ(f.text[0], QStringLiteral("PASS,FAIL"));
  EXPECT_EQ(f.combo[1], QStringLiteral("No"));
  EntryFields edited = f;
  edited.combo[1] = QStringLiteral("EVERY ORDER");
  const LookupEntry saved = entry_from_fields(lookup_type("6"), edited, {}, e);
  EXPECT_EQ(saved.line1, QStringLiteral("PASS,,FAIL"));
  EXPECT_EQ(saved.line2, QStringLiteral("EVERY ORDER"));
  EXPECT_EQ(saved.typeid_keyword, QStringLiteral("QC"));
}

// The fields do not follow the order of the columns: line1 goes to text 0, line4 to text 1, line3
// to text 2 and line2 to text 3, and saving has to undo exactly that. An empty line3 is shown as
// "." and is saved as ".".
TEST(LookupFields, WarehouseSeriesAddressAndProfitCentreChangePlaces)
{
  LookupEntry e;
  e.description = QStringLiteral("MAIN STORE");
  e.abvr = QStringLiteral("MAIN STORE X");
  e.line1 = QStringLiteral("MI,MJ");
  e.line2 = QStringLiteral("12 DOCK ROAD");
  e.line4 = QStringLiteral("MO");
  e.ecode = 102;
  const EntryFields f = fields_from_entry(lookup_type("F"), e, kGroup, 101);
  // The blanks go before the cut: "MAIN STORE X" becomes the ten letters "MAINSTOREX". Cutting to
  // ten first would leave "MAIN STORE" and lose the X.
  EXPECT_EQ(f.abvr, QStringLiteral("MAINSTOREX")) << "without blanks, ten characters";
  EXPECT_EQ((QStringList{f.text[0], f.text[1], f.text[2], f.text[3], f.combo[2]}),
            (QStringList{"MI,MJ", "MO", ".", "12 DOCK ROAD", "SOUTH"}));
  const LookupEntry saved = entry_from_fields(lookup_type("F"), f, kGroup, e);
  EXPECT_EQ((QStringList{saved.line1, saved.line2, saved.line3, saved.line4}), (QStringList{"MI,MJ", "12 DOCK ROAD", ".", "MO"}));
  EXPECT_EQ(saved.ecode, 102);

  // An entry with no company set falls back on the last argument, 101, which kGroup names NORTH. A
  // company set but not in the group stays blank instead, so it is not mistaken for the signed-in
  // one.
  e.ecode.reset();
  EXPECT_EQ(fields_from_entry(lookup_type("F"), e, kGroup, 101).combo[2], QStringLiteral("NORTH")) << "the signed-in company";
  e.ecode = 999;
  EXPECT_EQ(fields_from_entry(lookup_type("F"), e, kGroup, 101).combo[2], QString()) << "a company no longer listed";
  // The fields still say SOUTH, which this group does not hold; with one company to choose from,
  // its code 7 is saved whatever the field says.
  EXPECT_EQ(entry_from_fields(lookup_type("F"), f, {{7, QStringLiteral("ONLY")}}).ecode, 7) << "a single company";
}

// The lists are kept in two forms: codes each followed by a comma, as in "MI,MO,", and quoted
// names with commas between them, as in "'MAIN','RAW'". The trailing comma must not yield an empty
// element, and "AD" must not count as ticked because "ADM" is.
TEST(LookupFields, ListsOfOtherEntriesTickOnlyWholeElements)
{
  LookupEntry machine;
  machine.line1 = QStringLiteral("ADM,ACC,");
  EXPECT_EQ(fields_from_entry(lookup_type("K"), machine, {}, 1).form_ticked, (QStringList{"ADM", "ACC"}));
  EXPECT_FALSE(fields_from_entry(lookup_type("K"), machine, {}, 1).form_ticked.contains(QStringLiteral("AD")));

  LookupEntry order;
  order.line4 = QStringLiteral("MI,MO,");
  order.line5 = QStringLiteral("'MAIN','RAW'");
  const EntryFields f = fields_from_entry(lookup_type("O"), order, {}, 1);
  EXPECT_EQ(f.sequence, QStringLiteral("999"));
  EXPECT_EQ(f.p5_ticked, (QStringList{"MAIN", "RAW"}));
  EntryFields edited = f;
  edited.form_ticked = QStringList{"MI", "MO", "MI"};
  edited.combo[2] = QStringLiteral("ALL");
  const LookupEntry saved = entry_from_fields(lookup_type("O"), edited, {});
  EXPECT_EQ(saved.line4, QStringLiteral("MI,MO,")) << "a series is not added twice";
  EXPECT_EQ(saved.line3, QStringLiteral("ALL"));
  EXPECT_EQ(saved.line5, QStringLiteral("'MAIN','RAW'"));
}

// The same fields end in different columns. An empty abbreviation is filled from the description,
// and "A" fills the description from the abbreviation. "L" takes both from its combos. The number
// in ecode is the distance in text 3 for "H", and text 2 for "L" and "Z". "G" shows that a single
// blank counts as empty and that the filled abbreviation is cut at 21 characters, not at the
// field's limit of 10.
TEST(LookupFields, EachListSavesItsOwnColumns)
{
  const struct {
    const char* type;
    EntryFields fields;
    const char* saved; // description|abvr|line1|line2|line3|line4|line5|ecode
  } cases[] = {
    {"D", {0, "ADMIN", "", "0", {}, {}, {}, {"OTHERS", "MEDICAL"}}, "ADMIN|ADMIN|||||'OTHERS','MEDICAL'|0"},
    {"H", {0, "PUNE", "", "0", {"", "", "", "40"}, {}, {"RP", "CN"}, {}}, "PUNE|PUNE|RP,CN,|||||40"},
    {"L", {0, "", "", "0", {"", "", "12", ""}, {"BOX", "NOS", "", ""}, {}, {}}, "BOX|NOS||||||12"},
    {"Z", {5, "LARGE", "", "", {"", "", "3", ""}, {"X", "Y", "", ""}, {}, {}}, "LARGE|LARGE||||||3"},
    {"A", {0, "", "RAVI KUMAR", "0", {}, {}, {}, {}}, "RAVI KUMAR|RAVI KUMAR||||||0"},
    {"LOAN", {0, "VEHICLE LOAN", "VL", "0", {}, {"LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)", "MERGE IN LOAN", "", ""}, {}, {}},
     "VEHICLE LOAN|VL|LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)|MERGE IN LOAN||||0"},
    {"G", {0, "A VERY LONG GRADE NAME OF MORE THAN 21", " ", "0", {}, {}, {}, {}},
     "A VERY LONG GRADE NAME OF MORE THAN 21|A VERY LONG GRADE NAM||||||0"},
  };
  for (const auto& c : cases) {
    const LookupEntry e = entry_from_fields(lookup_type(c.type), c.fields, {});
    // An ecode left unset would read -1, which keeps it apart from a saved 0.
    const QString saved = QStringList{e.description, e.abvr, e.line1, e.line2, e.line3, e.line4, e.line5,
                                      QString::number(e.ecode.value_or(-1))}
                            .join(u'|');
    EXPECT_EQ(saved, QLatin1String(c.saved)) << c.type;
  }
}

// The code 4 only stands in while ecode is unset; once ecode is 2, that is shown although the code
// is still 4.
TEST(LookupFields, PackSizeShowsItsCodeWhenItHasNoSequence)
{
  LookupEntry e;
  e.code = 4;
  EXPECT_EQ(fields_from_entry(lookup_type("Z"), e, {}, 1).text[2], QStringLiteral("4"));
  e.ecode = 2;
  EXPECT_EQ(fields_from_entry(lookup_type("Z"), e, {}, 1).text[2], QStringLiteral("2"));
}

} // namespace
