// The value of each delivery-note line by its kind, the document totals, and the comparison of the
// declared with the counted quantity.
#include "bottling_documents/delivery_note_values.h"

#include <gtest/gtest.h>

namespace {

using namespace bottling_documents;

// The state is the same as the one goods_line gives the party, so a test gets a sale within the
// state unless it changes one of them. The number matters where a rule holds for certain companies
// only, as in PurchaseDiscount.
DeliveryNoteCompany rajasthan_company(int number = 101)
{
  DeliveryNoteCompany c;
  c.number = number;
  c.state = QStringLiteral("Rajasthan");
  return c;
}

// A row with 24 bottles to the case and no quantities or amounts. The tests set only what they are
// about and count on the rest being zero.
DeliveryNoteRow goods_line(const char* kind, QDate day = QDate(2024, 5, 10))
{
  DeliveryNoteRow r;
  r.kind = QString::fromLatin1(kind);
  r.edt = day;
  r.state = QStringLiteral("Rajasthan");
  r.pack_column = 24;
  return r;
}

// Taxable is goods plus freight less discount: 2000 + 100 - 100 = 2000. The 12 loose bottles are
// half a case of 24, hence the division by 10.5. The amount adds the three taxes, 280 + 280 + 240,
// while the 2.5 of tcs is kept apart from it.
TEST(DeliveryNoteValue, SaleTakesTheStoredAmountsAndTheirTaxes)
{
  DeliveryNoteRow r = goods_line("F");
  r.complete = 10;
  r.bottle = 12;
  r.filledamt = 2000;
  r.frtinamt = 100;
  r.discountam = 100;
  r.lstamt = 280;
  r.cstamt = 280;
  r.taxcessamt = 240;
  r.tcsamt = 2.5;
  const ItemValues v = value_line(r, rajasthan_company());
  ASSERT_EQ(v.lines.size(), 1);
  EXPECT_DOUBLE_EQ(v.lines[0].taxable, 2000);
  EXPECT_DOUBLE_EQ(v.lines[0].rate, 2000 / 10.5);
  EXPECT_DOUBLE_EQ(v.lines[0].amount, 2800);
  EXPECT_DOUBLE_EQ(v.lines[0].igst, 0);
  EXPECT_DOUBLE_EQ(v.tcs, 2.5);
}

// Quantities and values are summed by separate calls, so the 5 leaks are counted although the line
// has no value. The stored 10 must not reach the total.
TEST(DeliveryNoteValue, GoodsLineWithoutCasesOrBottlesGetsNoItemLineButCountsItsLeaks)
{
  DeliveryNoteRow r = goods_line("F");
  r.leak = 5;
  r.filledamt = 10;
  const ItemValues v = value_line(r, rajasthan_company());
  EXPECT_TRUE(v.lines.isEmpty());
  DeliveryNoteTotals t;
  t.add_quantities(r, 101);
  t.add_values(v);
  EXPECT_DOUBLE_EQ(t.leak, 5);
  EXPECT_DOUBLE_EQ(t.value_total(), 0);
}

// No stored amount is set, so all figures come from the rates: 2.25 cases at 200 + 20 - 20 make
// 450, 14 % of it is 63, 12 % is 54, and 450 + 63 + 63 + 54 = 630.
TEST(DeliveryNoteValue, SamplingIsValuedFromItsRatesAndPercentages)
{
  DeliveryNoteRow r = goods_line("T");
  r.complete = 2;
  r.bottle = 6; // 2.25 cases
  r.filledrate = 200;
  r.frtin = 20;
  r.discount = 20;
  r.sgst_pcnt = 14;
  r.cgst_pcnt = 14;
  r.cess_pcnt = 12;
  r.tcsamt = 9; // no tax at source on sampling
  const ItemValues v = value_line(r, rajasthan_company());
  ASSERT_EQ(v.lines.size(), 1);
  EXPECT_DOUBLE_EQ(v.lines[0].taxable, 450);
  EXPECT_DOUBLE_EQ(v.lines[0].sgst, 63);
  EXPECT_DOUBLE_EQ(v.lines[0].cgst, 63);
  EXPECT_DOUBLE_EQ(v.lines[0].igst, 0);
  EXPECT_DOUBLE_EQ(v.lines[0].cess, 54);
  EXPECT_DOUBLE_EQ(v.lines[0].rate, 200);
  EXPECT_DOUBLE_EQ(v.lines[0].amount, 630);
  EXPECT_DOUBLE_EQ(v.tcs, 0);
}

// The expected taxes are those of the bottle line only; the shell line is checked for its taxable
// value alone.
struct EmptiesCase {
  const char* label;
  const char* party_state;
  double sgst, cgst, igst;
};

class EmptiesValue : public ::testing::TestWithParam<EmptiesCase> {};

// Cases are broken up into their parts: 2 x 24 + 3 = 51 bottles and 2 + 1 = 3 shells. Bottles come
// first in lines, at 51 x 10 = 510, then shells at 3 x 100 = 300. The 18 % on 510 is 91.8, either
// halved into SGST and CGST or whole as IGST, so the amount is 601.8 for both parties.
TEST_P(EmptiesValue, BottlesAndShellsAtDepositWithGstByTheParty)
{
  DeliveryNoteRow r = goods_line("D");
  r.state = QString::fromLatin1(GetParam().party_state);
  r.complete = 2;
  r.bottle = 3;
  r.shell = 1;
  r.bottle_deposit = 10;
  r.shell_deposit = 100;
  r.empty_tax_pcnt = 18;
  const ItemValues v = value_line(r, rajasthan_company());
  ASSERT_EQ(v.lines.size(), 2);
  EXPECT_DOUBLE_EQ(v.bottles_count, 51);
  EXPECT_DOUBLE_EQ(v.shells_count, 3);
  EXPECT_DOUBLE_EQ(v.lines[0].taxable, 510);
  EXPECT_DOUBLE_EQ(v.lines[1].taxable, 300);
  EXPECT_DOUBLE_EQ(v.lines[0].sgst, GetParam().sgst);
  EXPECT_DOUBLE_EQ(v.lines[0].cgst, GetParam().cgst);
  EXPECT_DOUBLE_EQ(v.lines[0].igst, GetParam().igst);
  EXPECT_NEAR(v.lines[0].amount, 601.8, 1e-9);

  DeliveryNoteTotals t;
  t.add_quantities(r, 101);
  // The 2 cases are already inside the bottles and shells, so counting them here as well would
  // count them twice.
  EXPECT_DOUBLE_EQ(t.cases, 0);
  EXPECT_DOUBLE_EQ(t.bottles, 51);
  EXPECT_DOUBLE_EQ(t.shells, 3);
}

// GoogleTest wants parameter names that are unique and made of letters and digits only, which is
// why the labels have no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Parties, EmptiesValue,
                         ::testing::Values(EmptiesCase{"IntraState", "Rajasthan", 45.9, 45.9, 0},
                                           EmptiesCase{"InterState", "Gujarat", 0, 0, 91.8}),
                         [](const auto& info) { return std::string(info.param.label); });

struct DiscountCase {
  const char* label;
  int company;
  QDate day;
  bool flag;
  double taxable;
};

class PurchaseDiscount : public ::testing::TestWithParam<DiscountCase> {};

// With GST before discount the taxable value stays at the full 1000; otherwise it is 1000 - 100 =
// 900. Only that column moves: the rate is 900 / 10 in both cases, and the amount is the row's own
// stored total.
TEST_P(PurchaseDiscount, GstBeforeDiscountOnlyForTheFlaggedPartiesOfTheGroupAfterApril2018)
{
  DeliveryNoteRow r = goods_line("I", GetParam().day);
  r.purc_gst_b4_disc = GetParam().flag;
  r.complete = 10;
  r.filledamt = 1000;
  r.discountam = 100;
  r.lstamt = 45;
  const ItemValues v = value_line(r, rajasthan_company(GetParam().company));
  ASSERT_EQ(v.lines.size(), 1);
  EXPECT_DOUBLE_EQ(v.lines[0].taxable, GetParam().taxable);
  EXPECT_DOUBLE_EQ(v.lines[0].rate, 90); // always net of the discount
  EXPECT_DOUBLE_EQ(v.lines[0].sgst, 45);
  EXPECT_DOUBLE_EQ(v.lines[0].amount, r.stored_total());
}

// The first case meets all the conditions and each of the others breaks exactly one of them, so a
// failure points to the condition at fault. 30 April 2018 itself still falls under the old rule.
INSTANTIATE_TEST_SUITE_P(
  Purchases, PurchaseDiscount,
  ::testing::Values(DiscountCase{"FlaggedAfterApril", 1005, QDate(2018, 5, 1), true, 1000},
                    DiscountCase{"FlaggedOnLastDayOfApril", 1005, QDate(2018, 4, 30), true, 900},
                    DiscountCase{"NotFlagged", 1005, QDate(2018, 5, 1), false, 900},
                    DiscountCase{"CompanyOutsideTheGroup", 101, QDate(2018, 5, 1), true, 900}),
  [](const auto& info) { return std::string(info.param.label); });

// Unlike a sale, this kind keeps its line when there are no cases or bottles. The rate has to be 0
// because there are no cases to divide by, and the amount is the 36 of tax without the 400 of
// empties.
TEST(DeliveryNoteValue, BreakageLineWithoutQuantityHasNoValueButItsStoredTotal)
{
  DeliveryNoteRow r = goods_line("N");
  r.shell = 4;
  r.emptyamt = 400;
  r.lstamt = 36;
  const ItemValues v = value_line(r, rajasthan_company());
  ASSERT_EQ(v.lines.size(), 1);
  EXPECT_DOUBLE_EQ(v.lines[0].taxable, 0);
  EXPECT_DOUBLE_EQ(v.lines[0].rate, 0);
  EXPECT_DOUBLE_EQ(v.lines[0].amount, 36);
}

// An absent pack and a pack of 0 both act as 1, which avoids a division by zero: 2 + 3 / 1 = 5.
TEST(DeliveryNoteValue, MissingOrZeroPackCountsAsOneBottleACase)
{
  DeliveryNoteRow r = goods_line("F");
  r.complete = 2;
  r.bottle = 3;
  r.pack_column.reset();
  EXPECT_DOUBLE_EQ(r.cases_equivalent(), 5);
  r.pack_column = 0;
  EXPECT_DOUBLE_EQ(r.cases_equivalent(), 5);
}

DeliveryNoteRow received(double cases, double bottles, double pack, double shells = 0)
{
  DeliveryNoteRow r = goods_line("R", QDate(2017, 3, 15));
  r.pack_column = pack;
  r.complete = cases;
  r.bottle = bottles;
  r.shell = shells;
  return r;
}

DeliveryNoteTotals counted(const QList<DeliveryNoteRow>& rows)
{
  DeliveryNoteTotals t;
  for (const DeliveryNoteRow& r : rows)
    t.add_quantities(r, 101);
  return t;
}

// The declared quantity travels in fuc of a single row. Its own quantities stay at zero, and its
// pack should match the product under test.
DeliveryNoteRow declared(double cases, double pack = 24)
{
  DeliveryNoteRow first = received(0, 0, pack);
  first.fuc = cases;
  return first;
}

TEST(ShortageAndExcess, DeclaredCasesAgainstCasesAndLooseBottlesCounted)
{
  // One case and 30 bottles of 24 counted: 54 bottles and 1 shell make 1 case and 30 bottles.
  const ShortageExcess s = shortage_and_excess(counted({received(1, 30, 24)}), declared(2));
  // CaseCount lists cases, loose bottles and shells in that order. A case needs a full pack of
  // bottles and a shell, so the 30 bottles stay loose for want of a second shell.
  EXPECT_EQ(s.counted, (CaseCount{1, 30, 0}));
  EXPECT_EQ(s.declared, (CaseCount{2, 0, 0}));
  // Each part is compared by itself: one case is short and 30 bottles are over, and the two are
  // not set off against each other.
  EXPECT_EQ(s.shortage, (CaseCount{1, 0, 0}));
  EXPECT_EQ(s.excess, (CaseCount{0, 30, 0}));
}

// 12 + 12 bottles and 2 shells fill two cases of 12. Reckoned with a pack of 24 they would make
// one case and falsely show a shortage.
TEST(ShortageAndExcess, ACaseHoldsTheProductsOwnPack)
{
  // Two cases of 12 declared; one case, 12 loose bottles and a spare shell counted: that is the
  // two cases, nothing short and nothing over.
  const ShortageExcess s = shortage_and_excess(counted({received(1, 12, 12, 1)}), declared(2, 12));
  EXPECT_EQ(s.counted, (CaseCount{2, 0, 0}));
  EXPECT_EQ(s.shortage, (CaseCount{}));
  EXPECT_EQ(s.excess, (CaseCount{}));
}

TEST(ShortageAndExcess, EachPackSizeMakesItsOwnCases)
{
  // A case of 24 and a case of 12 received against two cases declared: both in full. Loose
  // bottles of one pack do not fill a case of the other: 20 of 24 and 6 of 12 with two spare
  // shells are no case at all.
  const ShortageExcess full = shortage_and_excess(counted({received(1, 0, 24), received(1, 0, 12)}), declared(2));
  EXPECT_EQ(full.counted, (CaseCount{2, 0, 0}));
  EXPECT_EQ(full.shortage, (CaseCount{}));
  EXPECT_EQ(full.excess, (CaseCount{}));
  // Pooled, 26 bottles and 2 shells would wrongly give a case of 24. With nothing declared, all
  // that was counted is excess.
  const ShortageExcess loose =
    shortage_and_excess(counted({received(0, 20, 24, 1), received(0, 6, 12, 1)}), declared(0));
  EXPECT_EQ(loose.counted, (CaseCount{0, 26, 2}));
  EXPECT_EQ(loose.excess, (CaseCount{0, 26, 2}));
}

} // namespace

namespace {

// The value columns of a printed row: the pre-GST note counts the secondary cess in the net value
// and the surcharge in the document's tax, and its tax percentage is the two sales taxes.
TEST(DeliveryNoteRowAmounts, PreGstNoteCountsTheSecondaryCessAndTheSurcharge)
{
  // Net value is 2000 + 100 - 50 = 2050, or 2070 with the 20 of secondary cess. The percentage is
  // 5 + 2 + 1 = 8 under GST and 5 + 2 = 7 before it. The row's tax is 103.5 + 10 = 113.5 in both
  // forms, and the total adds that, the 41.4 and the surcharge of 5 to the net value.
  DeliveryNoteRow r = goods_line("F", QDate(2016, 11, 20));
  r.filledamt = 2000;
  r.frtinamt = 100;
  r.shedcessamt = 20;
  r.discountam = 50;
  r.sgst_pcnt = 5;
  r.cgst_pcnt = 2;
  r.cess_pcnt = 1;
  r.lstamt = 103.5;
  r.cstamt = 41.4;
  r.taxcessamt = 10;
  r.schgamt = 5;
  struct Case {
    NoteForm form;
    double value, tax_pcnt, total, document_tax;
  };
  const Case cases[] = {
    {NoteForm::Gst, 2050, 8, 2209.9, 113.5},
    {NoteForm::PreGst, 2070, 7, 2229.9, 118.5},
  };
  for (const Case& c : cases) {
    const RowAmounts a = row_amounts(r, c.form);
    EXPECT_DOUBLE_EQ(a.value, c.value);
    EXPECT_DOUBLE_EQ(a.tax_pcnt, c.tax_pcnt);
    EXPECT_DOUBLE_EQ(a.tax, 113.5);
    EXPECT_NEAR(a.total, c.total, 1e-9);
    // Fresh sums for each form, so the document's tax is that of this one row: 113.5, and 118.5
    // once the surcharge joins it before GST.
    RowSums sums;
    sums.add(a, c.form);
    EXPECT_DOUBLE_EQ(sums.tax, c.document_tax);
  }
}

// Before GST a gate pass counts its cases, bottles and shells as entered.
TEST(DeliveryNoteRowAmounts, PreGstNoteCountsEmptiesAsEntered)
{
  // The row keeps its 2024 date in both counts, so it is the form passed in, not the day, that
  // leaves the cases whole.
  DeliveryNoteRow r = goods_line("D", QDate(2024, 5, 10));
  r.complete = 2;
  r.bottle = 3;
  r.shell = 1;
  DeliveryNoteTotals gst, pre_gst;
  gst.add_quantities(r, 101);
  pre_gst.add_quantities(r, 101, NoteForm::PreGst);
  EXPECT_DOUBLE_EQ(gst.cases, 0);
  EXPECT_DOUBLE_EQ(gst.bottles, 51);
  EXPECT_DOUBLE_EQ(pre_gst.cases, 2);
  EXPECT_DOUBLE_EQ(pre_gst.bottles, 3);
  EXPECT_DOUBLE_EQ(pre_gst.shells, 1);
}

} // namespace
