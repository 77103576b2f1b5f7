// The kind table, the kind sets and the kind lookup of bottling documents.
#include "bottling/bottle_kinds.h"

#include "support/test_doubles.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

// Checks the fixed-width table of document kinds and what is read from it: the kind sets, the
// lookup of a kind's row and the texts picked by mode. A row is read by position: code at 0, book
// letter at 2, direction at 4, voucher type at 6 and 7, description from 9. The sets are spelled
// out apart from the table, so two tests hold them against its rows, by code and by direction.
// Lookups are compared with rows written out by hand, and the mode test also counts the prompts
// raised.
TEST(BottleKinds, EveryRowKeepsItsLayout)
{
  const QStringList& table = INIT_BOTTLE_DOC_TYPES();
  ASSERT_EQ(table.size(), 28);
  QString codes;
  for (const QString& row : table) {
    EXPECT_GE(row.size(), 10) << row.toStdString();
    // Blanks at 1, 3, 5 and 8 part the fields. With ten characters as the least length, the
    // description has at least one character, at 9.
    for (int blank : {1, 3, 5, 8})
      EXPECT_EQ(row.at(blank), u' ') << row.toStdString();
    EXPECT_TRUE(QStringLiteral("PTRB").contains(row.at(2))) << row.toStdString();
    EXPECT_TRUE(QStringLiteral("IOB").contains(row.at(4))) << row.toStdString();
    // Codes seen so far gather in one string, so a repeat is reported at the second row that
    // carries it. A lookup by kind has one answer only while codes are unique.
    EXPECT_FALSE(codes.contains(row.at(0))) << "code twice: " << row.toStdString();
    codes += row.at(0);
  }
  EXPECT_FALSE(codes.contains(u'4'));
  EXPECT_FALSE(codes.contains(u'5'));
}

// Membership is a search in the set's text, with two effects to keep in mind: the empty kind is
// found in the sets tried here, and the comma is found in kGstEmpties although codes() gives just
// E and D. KindSet::contains answers false for an empty kind, so the two calls are not
// interchangeable where a kind may be blank.
TEST(BottleKinds, KindSetIsContainmentAndTheEmptyKindIsInEverySet)
{
  struct Case {
    const char* kind;
    KindSet set;
    bool in;
  };
  const Case cases[] = {
    {"F", kinds::kExcisable, true},   {"V", kinds::kExcisable, true},   {"I", kinds::kExcisable, false},
    {"", kinds::kExcisable, true},    {"", kinds::kPurchaseBook, true}, {"J", kinds::kPurchaseBook, true},
    {"T", kinds::kPurchaseBook, false}, {",", kinds::kGstEmpties, true}, {"E", kinds::kGstEmpties, true},
    {"C", kinds::kTaxAtSource, false}, {"M", kinds::kValued, true},     {"U", kinds::kSaleTaxPosted, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kind_in_set(QString::fromLatin1(c.kind), c.set), c.in) << "'" << c.kind << "' in " << c.set.text().toStdString();
}

// Every named set holds kinds of the table and nothing else: a mistyped code would belong to no
// document and quietly change a rule.
TEST(BottleKinds, NamedSetsHoldOnlyKindsOfTheTable)
{
  QStringList table;
  for (const char* row : kBottleDocTypes)
    table << QString(QLatin1Char(row[0]));
  const struct {
    const char* label;
    KindSet set;
  } sets[] = {
    {"inward", kinds::kInward}, {"outward", kinds::kOutward}, {"excisable invoices", kinds::kExcisableInvoices},
    {"invoices", kinds::kInvoices}, {"sampling", kinds::kSampling}, {"sale returns", kinds::kSaleReturns},
    {"sales and returns", kinds::kSalesAndReturns}, {"priced sales and returns", kinds::kPricedSalesAndReturns},
    {"excisable invoice and returns", kinds::kExcisableInvoiceAndReturns}, {"goods inwards", kinds::kGoodsInwards},
    {"goods received", kinds::kGoodsReceived}, {"trading receipts", kinds::kTradingReceipts},
    {"purchase book", kinds::kPurchaseBook}, {"purchases", kinds::kPurchases},
    {"purchases and returns", kinds::kPurchasesAndReturns}, {"empty gate passes", kinds::kEmptyGatePasses},
    {"empties", kinds::kEmpties}, {"laid out as empties", kinds::kLaidOutAsEmpties}, {"route loads", kinds::kRouteLoads},
    {"route and counter sales", kinds::kRouteAndCounterSales}, {"excisable", kinds::kExcisable},
    {"extra discount", kinds::kExtraDiscount}, {"expired count", kinds::kExpiredCount}, {"valued", kinds::kValued},
    {"GST empties", kinds::kGstEmpties}, {"GST before discount", kinds::kGstBeforeDiscount},
    {"tax at source", kinds::kTaxAtSource}, {"entry tax in sale", kinds::kEntryTaxInSale},
    {"sale tax posted", kinds::kSaleTaxPosted}, {"party returns", kinds::kPartyReturns},
    {"party credited for empties", kinds::kPartyCreditedForEmpties},
    {"party debited for empties", kinds::kPartyDebitedForEmpties}, {"point of sale", kinds::kPointOfSale},
    {"GST return", kinds::kGstReturn}, {"tax forms", kinds::kTaxForms}, {"party realisation", kinds::kPartyRealisation},
    {"depot breakage lowers", kinds::kDepotBreakageLowers}, {"depot filled in", kinds::kDepotFilledIn},
    {"depot filled out", kinds::kDepotFilledOut},
  };
  for (const auto& s : sets) {
    // An empty set would pass the loop below without a single check, so it has to fail here.
    EXPECT_FALSE(s.set.codes().isEmpty()) << s.label;
    for (const QString& code : s.set.codes())
      EXPECT_TRUE(table.contains(code)) << s.label << ": " << code.toStdString();
  }
}

// The directions split the table: every kind but the dealer's contra journal, which goes both
// ways, is inward or outward and not both.
TEST(BottleKinds, DirectionsSplitTheTable)
{
  for (const char* row : kBottleDocTypes) {
    const QString code = QString(QLatin1Char(row[0]));
    // Comparing two booleans catches both errors: a kind missing from its set and a kind put in
    // the wrong one. For a row with B at 4, both sets must answer false.
    EXPECT_EQ(kinds::kInward.contains(code), row[4] == 'I') << row;
    EXPECT_EQ(kinds::kOutward.contains(code), row[4] == 'O') << row;
  }
  // The loop looks up table codes only, so it can't see a code listed twice or one outside the
  // table. The total does: 28 rows less the one that goes both ways leaves 27.
  EXPECT_EQ(kinds::kInward.codes().size() + kinds::kOutward.codes().size(), 27);
}

TEST(BottleKinds, SetsJoinWithEachCodeOnceAndWriteAnSqlList)
{
  // Being constexpr, the join has to work at compile time. The expected text also fixes the order
  // of the codes, which the SQL list repeats with quotes and a comma and space between them.
  constexpr KindSet joined = kinds::kInvoices | kinds::kSampling | kinds::kSaleReturns;
  EXPECT_EQ(joined.text(), QStringLiteral("FTOURV"));
  EXPECT_EQ(joined.sql_list(), QStringLiteral("'F', 'T', 'O', 'U', 'R', 'V'"));
  EXPECT_EQ(kinds::kGstEmpties.codes(), (QStringList{QStringLiteral("E"), QStringLiteral("D")}));
  EXPECT_EQ(kinds::kGstEmpties.sql_list(), QStringLiteral("'E', 'D'"));
  EXPECT_FALSE(kinds::kSaleReturns.contains(QString()));
}

// The index is the row's position in the table, counted from 0, so inserting a row shifts the
// later ones and these numbers with them. The empty kind resolves to row 0 with an empty book
// name. Kind 2 keeps its two blanks as voucher type, untrimmed, so code asking whether a kind has
// a voucher must trim first.
TEST(BottleKinds, LookupGivesBookDirectionVoucherTypeAndDescription)
{
  struct Case {
    const char* kind;
    int index;
    const char* book;
    char direction;
    const char* voucher_type;
    const char* description;
  };
  const Case cases[] = {
    {"", 0, "", 'B', "DJ", "DEALER CONTRA JOURNAL"},
    {"2", 2, "Plant", 'I', "  ", "PRODUCTION SLIP"},
    {"T", 9, "Plant", 'O', "FE", "EXCISABLE SAMPLING INVOICE"},
    {"O", 11, "Trading", 'O', "FX", "TRADING INVOICE"},
    {"I", 20, "Purchase", 'I', "GI", "GOODS INWARDS PURCHASE"},
    {"J", 21, "Purchase", 'I', "GS", "GOODS INWARDS SAMPLING"},
    {"P", 22, "Purchase", 'O', "GR", "PURCHASE RETURN"},
    {"R", 23, "Trading", 'I', "RE", "SALE RETURN"},
    {"M", 26, "Route", 'O', "SS", "SETTLEMENT SHEET"},
    {"C", 27, "Trading", 'O', "CS", "COUNTER SALE"},
  };
  for (const Case& c : cases) {
    const BottleDocType type = find_bottle_doc_type(QString::fromLatin1(c.kind));
    EXPECT_EQ(type.index, c.index) << c.kind;
    EXPECT_EQ(bottle_book_name(type), QString::fromLatin1(c.book)) << c.kind;
    EXPECT_EQ(type.direction, QChar::fromLatin1(c.direction)) << c.kind;
    EXPECT_EQ(type.voucher_type, QString::fromLatin1(c.voucher_type)) << c.kind;
    EXPECT_EQ(type.description, QString::fromLatin1(c.description)) << c.kind;
  }
  // An unknown kind gives index -1, which tells it apart from the empty kind's 0.
  EXPECT_EQ(find_bottle_doc_type(QStringLiteral("Q")).index, -1);
}

// Mode 1 returns the book name and mode 2 the voucher type, both without a prompt; an unknown kind
// or mode gives an empty string. Mode 0 returns an empty string too, but its result is the prompt
// it raises.
TEST(BottleKinds, InfoByMode)
{
  TestContext t;
  EXPECT_EQ(BOTTLE_DOC_TYPE_INFO(t.ctx, QStringLiteral("2"), 1), QStringLiteral("Plant"));
  EXPECT_EQ(BOTTLE_DOC_TYPE_INFO(t.ctx, QStringLiteral("I"), 1), QStringLiteral("Purchase"));
  EXPECT_EQ(BOTTLE_DOC_TYPE_INFO(t.ctx, QStringLiteral("F"), 2), QStringLiteral("FE"));
  EXPECT_EQ(BOTTLE_DOC_TYPE_INFO(t.ctx, QStringLiteral("Q"), 2), QString());
  EXPECT_EQ(BOTTLE_DOC_TYPE_INFO(t.ctx, QStringLiteral("F"), 7), QString());
  EXPECT_TRUE(t.ui->prompts.isEmpty());

  EXPECT_EQ(BOTTLE_DOC_TYPE_INFO(t.ctx, QStringLiteral("2"), 0), QString());
  EXPECT_EQ(BOTTLE_DOC_TYPE_INFO(t.ctx, QStringLiteral("Q"), 0), QString());
  ASSERT_EQ(t.ui->prompts.size(), 2);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Plant data entry in progress. Please complete PRODUCTION SLIP first"));
  // An unknown kind still prompts in mode 0. Its book and description are empty, which leaves the
  // leading space and the double space in the text.
  EXPECT_EQ(t.ui->prompts[1].text, QStringLiteral(" data entry in progress. Please complete  first"));
}

} // namespace
} // namespace bottling
