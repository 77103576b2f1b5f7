// The series, warehouse, lookup and group lists that fill the selection controls, and the filter
// made from the ticked groups of a tree.
#include "stores_fixture.h"

#include "stores/group_tree.h"
#include "stores/store_lists.h"

namespace {

using namespace stores;

using StoreLists = StoresRoutines;

// An empty `store` asks for every warehouse and an empty `kind` for both directions. `seed` is SQL
// run before the question, and `any` is the expected flag, false where the order type leaves no
// series at all.
struct SeriesCase {
  const char* label;
  const char* seed;
  const char* store;
  const char* kind;
  const char* order_type;
  QStringList series;
  bool any;
};

// The company's stores: MAIN takes A,B both ways ("." for outward), DEPO takes C in and X,Y out.
TEST_F(StoreLists, ListsTheSeriesOfTheWarehouses)
{
  // clang-format off
  const SeriesCase cases[] = {
    {"inward series of every warehouse", "", "", "I", "", {"A", "B", "C"}, true},
    {"outward: a warehouse without its own serves with its inward ones", "", "", "O", "", {"A", "B", "X", "Y"}, true},
    {"both", "", "", "", "", {"A", "B", "C", "X", "Y"}, true},
    {"one warehouse by name", "", "Depot", "I", "", {"C"}, true},
    {"an order type limits the series", "INSERT INTO parameter (type, code, description, abvr, line1, line4) VALUES "
     "('O', 1, 'PO', 'PO', 'P1,P2,P3', 'P1,P3,')", "", "I", "PO", {"P1", "P3"}, true},
    {"an order type allowing none", "INSERT INTO parameter (type, code, description, abvr, line1, line4) VALUES "
     "('O', 1, 'PO', 'PO', 'P1,P2', ' ')", "", "I", "PO", {}, false},
  };
  // clang-format on
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Two cases insert the same order type PO with different series. Without going back to the
    // savepoint, the second would still find the P1,P2,P3 row of the first.
    conn().exec(QStringLiteral("SAVEPOINT series_case"));
    seed(c.seed);
    const SeriesList list = FILL_SERIES_LIST(ctx(), QString::fromLatin1(c.store), QString::fromLatin1(c.kind),
                                             QString::fromLatin1(c.order_type));
    // The order counts as well as the content. For both directions A and B of MAIN appear once
    // although they serve inward and outward, and the trailing comma of 'C,' or 'P1,P3,' gives no
    // empty series.
    EXPECT_EQ(list.series, c.series);
    EXPECT_EQ(list.any, c.any);
    conn().exec(QStringLiteral("ROLLBACK TO SAVEPOINT series_case"));
  }
}

TEST_F(StoreLists, GivesTheWarehousesOfAUserByWholeNames)
{
  // The second row names two users in one field. AN must match its " an" despite the space and the
  // case, but not the end of JOHAN in the first row, nor the third row, which is of company 2. So
  // AN gets DEPO alone, and JOHAN gets both.
  seed("INSERT INTO security_st (company, username, ofac) VALUES (1, 'JOHAN', 'MAIN'), (1, 'JOHAN, an', 'DEPO'), "
       "(2, 'AN', 'MAIN');"
       "UPDATE parameter SET ecode = 2 WHERE abvr = 'DEPO'");
  ctx().DCMB_USERNAME = QStringLiteral("AN");
  UserStores stores = LOAD_USER_STORES(ctx(), QStringLiteral("L"));
  EXPECT_EQ(stores.codes, QStringLiteral("DEPO"));
  // A warehouse of another company is permitted, but not listed.
  EXPECT_TRUE(stores.listed.isEmpty());
  ctx().DCMB_USERNAME = QStringLiteral("JOHAN");
  stores = LOAD_USER_STORES(ctx(), QStringLiteral("L"));
  EXPECT_EQ(stores.codes, QStringLiteral("DEPO,MAIN"));
  EXPECT_EQ(stores.listed, QStringList{QStringLiteral("MAIN")});
  // The next line reads index 1, so a shorter list has to stop the case here. The codes come
  // sorted, which puts DEPO at 0 and MAIN at 1.
  ASSERT_EQ(stores.stores.size(), 2);
  EXPECT_EQ(stores.stores[1].inward_series, QStringLiteral("A,B"));
  // The third argument narrows the permitted warehouses: of DEPO and MAIN, MAIN remains.
  EXPECT_EQ(LOAD_USER_STORES(ctx(), QStringLiteral("L"), {QStringLiteral("MAIN")}).codes, QStringLiteral("MAIN"));
  // The context is shared by the cases and the rollback does not reach it, so the user set by the
  // fixture is put back by hand.
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
}

TEST_F(StoreLists, ListsTheEntriesOfALookupType)
{
  CodeListQuery query;
  query.type = QStringLiteral("F");
  // An entry is the description, ":;" and the code, sorted by description: Depot comes first
  // although its number in the list is 2.
  EXPECT_EQ(FILL_CODE_LIST(ctx(), query), (QStringList{QStringLiteral("Depot:;DEPO"), QStringLiteral("Main store:;MAIN")}));
  query.codes_hidden = true;
  EXPECT_EQ(FILL_CODE_LIST(ctx(), query), (QStringList{QStringLiteral("Depot"), QStringLiteral("Main store")}));
  query.type = QStringLiteral("NOTHING");
  // A type without entries gives no value at all, which a caller can tell from an empty list.
  EXPECT_FALSE(FILL_CODE_LIST(ctx(), query).has_value());
  EXPECT_EQ(entry_code(QStringLiteral("Main store:;MAIN")), QStringLiteral("MAIN"));
}

TEST_F(StoreLists, HangsGroupCodesUnderTheirParents)
{
  // A parent is found by dropping the last two characters: 10101 hangs under 101, and 101 under 1.
  // 303 would hang under 3, which does not exist, so it stands at the top. The second 101 row adds
  // no node.
  seed("INSERT INTO st_item_category (bcd, description, abvr) VALUES ('1', 'Metals', 'M'), ('101', 'Copper', 'CU'), "
       "('10101', 'Wire', 'W'), ('2', 'Plastics', 'P'), ('303', 'Loose', 'L'), ('101', 'Copper', 'CU')");
  GroupTreeQuery query;
  query.kind = QStringLiteral("S");
  query.all_locations = true;
  query.preselected = QStringLiteral("101,2,");
  Rows nodes;
  for (const GroupNode& node : FILL_GROUP_TREE(ctx(), query))
    nodes << QStringList{node.key, node.text, node.tag, node.parent, node.ticked ? QStringLiteral("ticked") : QString()};
  EXPECT_EQ(nodes, (Rows{{"1", " - Metals", "M", "", ""},
                         {"101", " - Copper", "CU", "1", "ticked"},
                         {"10101", " - Wire", "W", "101", ""},
                         {"2", " - Plastics", "P", "", "ticked"},
                         {"303", " - Loose", "L", "", ""}}));
}

struct FilterCase {
  const char* label;
  QStringList keys;
  NodesFilterQuery query;
  const char* condition;
};

TEST(CheckedNodesFilter, TestsTheFirstCharactersOfTheColumn)
{
  NodesFilterQuery items;
  items.kind = QStringLiteral("S");
  NodesFilterQuery blank_too = items;
  blank_too.include_blank = true;
  NodesFilterQuery codes = items;
  codes.codes_only = true;
  NodesFilterQuery accounts;
  // The kind chooses the column tested: ITYPE for S, CONTROL for A.
  accounts.kind = QStringLiteral("A");
  // clang-format off
  const FilterCase cases[] = {
    {"item categories", {"1", "101"}, items, "(SUBSTRING(ITYPE, 1, 1) = '1' OR SUBSTRING(ITYPE, 1, 3) = '101')"},
    {"a blank category passes too", {"2"}, blank_too, "(COALESCE(ITYPE, '') = '' OR SUBSTRING(ITYPE, 1, 1) = '2')"},
    {"nothing ticked", {}, items, ""},
    {"codes only", {"1", "101"}, codes, "1,101"},
    {"account groups drop their leading Z, once each", {"ZA1", "A1"}, accounts, "(SUBSTRING(CONTROL, 1, 2) = 'A1')"},
    {"a code is a literal", {"1'"}, items, "(SUBSTRING(ITYPE, 1, 2) = '1''')"},
  };
  // clang-format on
  for (const FilterCase& c : cases) {
    QList<GroupNode> ticked;
    for (const QString& key : c.keys)
      ticked.append({key, QStringLiteral(" - ") + key, {}, {}, true, true});
    // The length compared is that of the code itself, 3 for 101. The code 1' has 2 characters, and
    // its quote is doubled in the literal without changing that length. ZA1 and A1 both become A1
    // and give one test.
    EXPECT_EQ(CHECKED_NODES_FILTER(ticked, c.query).condition, QString::fromLatin1(c.condition)) << c.label;
  }
}

} // namespace
