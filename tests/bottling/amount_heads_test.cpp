// The totals a bottling document is posted from.
#include "bottling/amount_heads.h"

#include "ledger/posting_plan.h"

#include "support/test_doubles.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

// Company 7000 on a day after the change of 1 July 2017. The expired bottles test builds its own
// settings, because its result turns on the company and the day.
const ValuationSetting kSetting{7000, QDate(2024, 3, 15), false};

// The tax account follows from the sale account: "S1" gives "TAX-S1", and an empty one leaves both
// empty. The price of 10 matters to the warning tests, since a line without accounts warns at that
// price but not at 0. The 2016 date is late enough for the line's education cess to count.
BottleLine sale_line(const char* kind, const char* sale_account, double filled, double tax = 0)
{
  BottleLine l;
  l.fill_empty = QString::fromLatin1(kind);
  l.edt = QDate(2016, 5, 1);
  l.slcode = QString::fromLatin1(sale_account);
  l.saletaxac = l.slcode.isEmpty() ? QString() : QStringLiteral("TAX-") + l.slcode;
  l.mrp = 10;
  l.filledamt = filled;
  l.lstamt = tax;
  return l;
}

// Joins the entries in list order, so a comparison also checks the order; an entry without an
// account prints as "=100". The default number format keeps six significant digits, too few for
// the cents of a large total.
QString entries(const QList<AccountAmount>& list)
{
  QStringList texts;
  for (const AccountAmount& e : list)
    texts << QStringLiteral("%1=%2").arg(e.account).arg(e.amount);
  return texts.join(u' ');
}

// S1 comes back after S2 and must join its first entry: 100 + 25 = 125 of sales and 4 + 1 = 5 of
// tax, still ahead of S2.
TEST(AmountHeads, SaleAccountsInOrderOfFirstAppearance)
{
  const AmountHeads h = SUM_BOTTLE_AMOUNT_HEADS(
    {sale_line("F", "S1", 100, 4), sale_line("F", "S2", 50, 2), sale_line("F", "S1", 25, 1)}, kSetting);
  EXPECT_EQ(entries(h.sales), QStringLiteral("S1=125 S2=50"));
  EXPECT_EQ(entries(h.sale_taxes), QStringLiteral("TAX-S1=5 TAX-S2=2"));
  EXPECT_DOUBLE_EQ(h.filledamt, 175);
  EXPECT_DOUBLE_EQ(h.lstamt, 7);
  EXPECT_TRUE(h.warnings.isEmpty());
}

TEST(AmountHeads, LargeDocumentsKeepTheirCents)
{
  // Single precision holds nothing finer than an eighth above a million: 1,100,000.01 would be
  // 1,100,000.00 and the two halves of a cent below would be lost.
  const AmountHeads h = SUM_BOTTLE_AMOUNT_HEADS(
    {sale_line("F", "S1", 1100000.01), sale_line("F", "S1", 0.005), sale_line("F", "S1", 0.005)}, kSetting);
  // 1,100,000.01 + 0.005 + 0.005 is 1,100,000.02. Rounding each line to cents before adding would
  // miss this: half cents rounded up give .03, dropped they give .01.
  EXPECT_EQ(cents_of(h.filledamt), 110000002);
  EXPECT_EQ(cents_of(h.sales.first().amount), 110000002);
}

TEST(AmountHeads, AFirstLineWithoutAccountKeepsItsValueApart)
{
  // Before, the first account found took over the value of the lines without one.
  const AmountHeads h = SUM_BOTTLE_AMOUNT_HEADS({sale_line("F", "", 100, 4), sale_line("F", "S1", 50, 2)}, kSetting);
  EXPECT_EQ(entries(h.sales), QStringLiteral("=100 S1=50"));
  EXPECT_EQ(entries(h.sale_taxes), QStringLiteral("=4 TAX-S1=2"));
  EXPECT_EQ(h.warnings, QStringList({QStringLiteral("!! Warning !!. Sale account not defined"),
                                     QStringLiteral("!! Warning !!. Sale Tax account not defined")}));
}

// Both lines lack an account, so they share one nameless entry of 100 + 30.
TEST(AmountHeads, LinesWithoutAccountsAndWithoutPriceWarnNothing)
{
  BottleLine a = sale_line("F", "", 100);
  BottleLine b = sale_line("F", "", 30);
  a.mrp = b.mrp = 0;
  const AmountHeads h = SUM_BOTTLE_AMOUNT_HEADS({a, b}, kSetting);
  EXPECT_EQ(entries(h.sales), QStringLiteral("=130"));
  EXPECT_TRUE(h.warnings.isEmpty());
}

// Each line lacks both its sale and its sale tax account, which makes two prompts a line. The
// second line's are not dropped as repeats, hence four.
TEST(AmountHeads, WarningsAreShownOncePerLine)
{
  TestContext t;
  sum_bottle_amount_heads(t.ctx, {sale_line("O", "", 1), sale_line("O", "", 2)}, kSetting);
  EXPECT_EQ(t.ui->prompts.size(), 4);
}

// Only the goods return R with "Entry" adds the other tax to its sale account, 100 + 7 = 107.
// Kinds E, U and 1 leave the sale tax list empty, yet the tax of 4 still reaches its head, as do
// the cess, discount and other tax for every kind here.
TEST(AmountHeads, KindsDecideTheSaleTaxListAndTheEntryTax)
{
  struct Case {
    const char* kind;
    const char* other_tax_type;
    const char* sales;
    const char* sale_taxes;
  };
  const Case cases[] = {
    {"R", "Entry", "S1=107", "TAX-S1=4"},
    {"R", "Octroi", "S1=100", "TAX-S1=4"},
    {"F", "Entry", "S1=100", "TAX-S1=4"},
    {"E", "Entry", "S1=100", ""},
    {"U", "Entry", "S1=100", ""},
    {"1", "Entry", "S1=100", ""},
  };
  for (const Case& c : cases) {
    BottleLine l = sale_line(c.kind, "S1", 100, 4);
    l.othertaxtype = QString::fromLatin1(c.other_tax_type);
    l.othertaxamt = 7;
    l.taxcessamt = 3;
    l.discountam = 2;
    const AmountHeads h = SUM_BOTTLE_AMOUNT_HEADS({l}, kSetting);
    EXPECT_EQ(entries(h.sales), QString::fromLatin1(c.sales)) << c.kind << " " << c.other_tax_type;
    EXPECT_EQ(entries(h.sale_taxes), QString::fromLatin1(c.sale_taxes)) << c.kind;
    EXPECT_DOUBLE_EQ(h.lstamt, 4) << c.kind;
    EXPECT_DOUBLE_EQ(h.taxcessamt, 3) << c.kind;
    EXPECT_DOUBLE_EQ(h.discountam, 2) << c.kind;
    EXPECT_DOUBLE_EQ(h.othertaxamt, 7) << c.kind;
    EXPECT_EQ(h.other_tax_type, QString::fromLatin1(c.other_tax_type)) << c.kind;
  }
}

// The second line's type is null and still replaces the first line's "Entry", giving "Other".
TEST(AmountHeads, OtherTaxTypeOfTheLastLineOtherWhenNull)
{
  BottleLine a = sale_line("F", "S1", 1);
  a.othertaxtype = QStringLiteral("Entry");
  const BottleLine b = sale_line("F", "S1", 1);
  EXPECT_EQ(SUM_BOTTLE_AMOUNT_HEADS({a, b}, kSetting).other_tax_type, QStringLiteral("Other"));
}

// The order of lines matters. An early line clears what was gathered before it and its own 5 is
// not counted, so later then early gives 0, while early then later keeps the later line's 5.
TEST(AmountHeads, EducationCessHeadResetByALineOfJuly2004OrEarlier)
{
  BottleLine later = sale_line("F", "S1", 1);
  later.edcessamt = 5;
  BottleLine early = later;
  early.edt = QDate(2004, 7, 8);
  EXPECT_DOUBLE_EQ(SUM_BOTTLE_AMOUNT_HEADS({later, later}, kSetting).edcessamt, 10);
  EXPECT_DOUBLE_EQ(SUM_BOTTLE_AMOUNT_HEADS({later, early}, kSetting).edcessamt, 0);
  EXPECT_DOUBLE_EQ(SUM_BOTTLE_AMOUNT_HEADS({early, later}, kSetting).edcessamt, 5);
}

TEST(AmountHeads, ExpiredBottlesValuedByTheRulesOfToday)
{
  // A case at 96 with a flat duty of 10; 1 case and 6 expired bottles of 24 carrying 5 of local
  // tax: 1.25 cases, 4 of tax each. Before GST (106 - 4) x 6 / 24, under GST (96 - 4) x 6 / 24.
  BottleLine l = sale_line("R", "S1", 96, 5);
  l.complete = 1;
  l.pack = 24;
  l.expbot = 6;
  l.filledrate = 96;
  // The duty per case comes from bed: bedamt stays 0, and 96 + 10 makes the 106 of the older rule.
  l.excisetp = QStringLiteral("Flat");
  l.bed = 10;
  struct Case {
    int company;
    QDate today;
    double expired;
  };
  // The line is dated 2016 in every case, so the setting's day picks the rule, not the document's.
  // Company 8001 keeps the older value of 25.5 even in 2024.
  const Case cases[] = {
    {7000, QDate(2017, 6, 30), 25.5},
    {7000, QDate(2017, 7, 1), 23},
    {8001, QDate(2024, 1, 1), 25.5},
  };
  for (const Case& c : cases) {
    const AmountHeads h = SUM_BOTTLE_AMOUNT_HEADS({l}, ValuationSetting{c.company, c.today, false});
    EXPECT_DOUBLE_EQ(h.expired, c.expired) << c.company << " " << c.today.toString(Qt::ISODate).toStdString();
  }
  EXPECT_DOUBLE_EQ(l.bedamt, 0); // the line itself is not written
}

} // namespace
} // namespace bottling
