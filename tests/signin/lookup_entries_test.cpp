// Opening a list, its order and the moves of its entries.
#include "lookup_fixture.h"

namespace {

// These tests enter rows directly, open a list and read the table back, since opening a list can
// itself delete and renumber rows.
class LookupEntries : public LookupTest {};

TEST_F(LookupEntries, ANewEntryIsOfferedTheHighestCodePlusOne)
{
  EXPECT_EQ(proposed_code(conn(), QStringLiteral("D")), 1);
  entry("D", 7, QStringLiteral("ADMIN"), QStringLiteral("ADM"));
  // The list holds a single entry, yet 8 is offered: the number comes from the highest code, 7,
  // not from the count of entries or the first gap.
  EXPECT_EQ(proposed_code(conn(), QStringLiteral("D")), 8);
}

TEST_F(LookupEntries, OpeningAListRemovesEntriesItCannotShowWithALineInTheWorkLog)
{
  entry("D", 1, QStringLiteral("ADMIN"), QStringLiteral("ADM"));
  // The abbreviation is one blank, which counts as empty. The returned rowpos identifies the row
  // in the log line expected below.
  const int blank = entry("D", 2, QStringLiteral("STORES"), QStringLiteral(" "));
  QStringList shown;
  for (const LookupEntry& e : open_list(ctx(), type("D")))
    shown << e.description;
  EXPECT_EQ(shown, QStringList{"ADMIN"});
  EXPECT_EQ(list("D"), (Rows{{"1", "ADMIN", "ADM"}}));
  EXPECT_EQ(work_log(), QStringList{QStringLiteral("D-LST PARA DBLCLK: DELETE FROM parameter WHERE rowpos = %1").arg(blank)});
}

TEST_F(LookupEntries, BooksAreTheSignedInCompanysByName)
{
  // For books the code column holds the company number, so CASH and SALES can share code 1. SALES
  // is inserted first, so the expected order can only come from sorting.
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES "
                             "('BOOK', 1, 'SALES', 'A1'), ('BOOK', 2, 'OTHER', 'A2'), ('BOOK', 1, 'CASH', 'A3')"));
  QStringList books;
  for (const LookupEntry& e : open_list(ctx(), type("BOOK")))
    books << e.description;
  EXPECT_EQ(books, (QStringList{"CASH", "SALES"})) << "a book of company 2 is not shown";
}

TEST_F(LookupEntries, PackSizesAreRenumberedByDisplaySequenceWhenOpened)
{
  // The display sequence is in ecode: SMALL 1, MEDIUM 2, LARGE 3. Codes 1, 2 and 5 are rewritten
  // in that order as 1, 2 and 3, which also closes the gap.
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr, ecode) VALUES "
                             "('Z', 1, 'MEDIUM', 'M', 2), ('Z', 2, 'SMALL', 'S', 1), ('Z', 5, 'LARGE', 'L', 3)"));
  open_list(ctx(), type("Z"));
  EXPECT_EQ(list("Z"), (Rows{{"1", "SMALL", "S"}, {"2", "MEDIUM", "M"}, {"3", "LARGE", "L"}}));
}

TEST_F(LookupEntries, ColoursKeepOneOfEachDescriptionInDescriptionOrder)
{
  entry("COL", 1, QStringLiteral("RED"), QStringLiteral("R"));
  entry("COL", 2, QStringLiteral("BLUE"), QStringLiteral("B"));
  // The trailing blank does not make this a different colour, so this later row goes and the first
  // RED stays.
  const int second_red = entry("COL", 3, QStringLiteral("RED "), QStringLiteral("R2"));
  open_list(ctx(), type("COL"));
  EXPECT_EQ(list("COL"), (Rows{{"1", "BLUE", "B"}, {"2", "RED", "R"}}));
  // The work log gets the deletion but no line for the new codes.
  EXPECT_EQ(work_log(), QStringList{QStringLiteral("COL-REORG PARA: DELETE FROM parameter WHERE rowpos = %1").arg(second_red)});
}

TEST_F(LookupEntries, MovingSwapsTheCodesOfExactlyTheTwoEntries)
{
  const int first = entry("O", 1, QStringLiteral("DELIVERY"), QStringLiteral("DLV"));
  const int second = entry("O", 2, QStringLiteral("RETURN"), QStringLiteral("RET"));
  // An entry of another list with the same abbreviation is not touched.
  entry("Z", 2, QStringLiteral("RETURN PACK"), QStringLiteral("RET"));
  // The arguments are rowpos values, not codes.
  swap_codes(conn(), second, first);
  EXPECT_EQ(list("O"), (Rows{{"1", "RETURN", "RET"}, {"2", "DELIVERY", "DLV"}}));
  EXPECT_EQ(list("Z"), (Rows{{"2", "RETURN PACK", "RET"}}));
}

} // namespace
