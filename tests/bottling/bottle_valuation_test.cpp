// Bottling lines valued by hand: excise by series and company, the education cess cut-over, the
// tax contained in the price before and after 2012, breakage in sale returns, GST before the
// discount, GST on returnable empties, the cess base, tax collected at source and the half cents.
#include "bottling/bottle_valuation.h"

#include <gtest/gtest.h>

#include <functional>

namespace bottling {
namespace {

enum class Regime { BeforeGst, Gst };

struct Case {
  const char* label;
  Regime regime;
  int company;
  const char* kind;
  const char* options;
  std::function<void(BottleLine&, ValuationCall&)> prepare;
  double total;
  std::function<void(const BottleLine&, const char*)> check = [](const BottleLine&, const char*) {};
};

// An excisable invoice line of 10 cases and 12 bottles, taking its rates from a chart row of 100 a
// case with 10 % duty on the value, 2 % education and 1 % higher education cess, and 4 % local tax.
void excisable_invoice(BottleLine& line, ValuationCall& call, const char* series, QDate day)
{
  line.series = QString::fromLatin1(series);
  line.edt = day;
  line.complete = 10;
  line.bottle = 12;
  line.edcessamt = 99; // left as it was when the cess does not apply
  call.rates.filledrate = 100;
  call.rates.excisetp = QStringLiteral("Adv.");
  call.rates.bed = 10;
  call.rates.edcess = 2;
  call.rates.shedcess = 1;
  call.rates.lst = 4;
  call.rates.pack = 24;
}

// One case at 100 with a maximum retail price of 10 a bottle, 24 bottles, 12.5 % tax in the price.
void tax_in_price(BottleLine& line, QDate day)
{
  line.edt = day;
  line.complete = 1;
  line.pack = 24;
  line.filledrate = 100;
  line.mrp = 10;
  line.lst = 12.5;
}

// Two cases at 100 less 10 discount, 9 % CGST and 9 % SGST, from a party that asks for GST before
// the discount and pays 1 % tax at source.
void gst_purchase(BottleLine& line, ValuationCall& call, QDate day)
{
  line.edt = day;
  line.complete = 2;
  line.pack = 24;
  line.filledrate = 100;
  line.discount = 10;
  line.cst = 9;
  line.lst = 9;
  call.party.purc_gst_b4_disc = true;
  call.party.tcspcnt = 1;
}

// Empties of a returnable product received from a dealer: 3 cases, 5 bottles, 1 shell.
void returnable_empties(BottleLine& line, ValuationCall& call, double rate_row_igst, const char* type)
{
  line.type = QString::fromLatin1(type);
  line.complete = 3;
  line.bottle = 5;
  line.shell = 1;
  call.rates.pack = 24;
  call.rates.othertax = rate_row_igst;
  call.product = BottleProduct{true, 18, 2, 40.55};
}

// 2 cases and 6 leaking plus 6 burst bottles taken back at 48 a case; bottles 1, shells 10.
void sale_return_with_breakage(BottleLine& line)
{
  line.edt = QDate(2014, 1, 1);
  line.complete = 2;
  line.pack = 24;
  line.leak = 6;
  line.burst = 6;
  line.filledrate = 48;
  line.bottlerate = 1;
  line.shellrate = 10;
}

const QDate kCessLastDay(2004, 7, 8);

// clang-format off
const Case kCases[] = {
  {"excise series: a sub-series takes duty and cesses", Regime::BeforeGst, 7000, "F", "RV",
   [](BottleLine& l, ValuationCall& c) { excisable_invoice(l, c, "2010-2011A", QDate(2010, 5, 1)); },
   // Q 10.5; per case 100 + 10 duty + 0.2 + 0.1 cess + 4.412 tax (4 % of 110.3).
   1204.48, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.bedamt, 105) << label;
     EXPECT_DOUBLE_EQ(l.edcessamt, 2.1) << label;
     EXPECT_DOUBLE_EQ(l.shedcessamt, 1.05) << label;
     EXPECT_DOUBLE_EQ(l.filledamt, 1050) << label;
     EXPECT_DOUBLE_EQ(l.lstamt, 46.33) << label;
   }},
  {"excise series: sub-series C takes none", Regime::BeforeGst, 7000, "F", "RV",
   [](BottleLine& l, ValuationCall& c) { excisable_invoice(l, c, "2010-2011C", QDate(2010, 5, 1)); },
   1092, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.bed, 0) << label;
     EXPECT_DOUBLE_EQ(l.bedamt, 0) << label;
     EXPECT_DOUBLE_EQ(l.edcessamt, 0) << label;
     EXPECT_DOUBLE_EQ(l.lstamt, 42) << label;
   }},
  {"excise series: the year alone takes none", Regime::BeforeGst, 7000, "F", "RV",
   [](BottleLine& l, ValuationCall& c) { excisable_invoice(l, c, "2010-2011", QDate(2010, 5, 1)); }, 1092},
  {"excise group: the year alone takes duty", Regime::BeforeGst, 8012, "F", "RV",
   [](BottleLine& l, ValuationCall& c) { excisable_invoice(l, c, "2010-2011", QDate(2010, 5, 1)); c.rates.lst = 0; },
   // 100 + 10 + 0.2 + 0.1 a case, no tax: the tax in the price needs a positive rate.
   1158.15},
  {"education cess: not on 8 July 2004", Regime::BeforeGst, 7000, "F", "RV",
   [](BottleLine& l, ValuationCall& c) { excisable_invoice(l, c, "2004-2005A", kCessLastDay); },
   // 100 + 10 + 0.1 + 4.404 (4 % of 110.1) a case.
   1202.29, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.edcess, 0) << label;
     EXPECT_DOUBLE_EQ(l.edcessamt, 99) << label;
   }},
  {"education cess: from 9 July 2004", Regime::BeforeGst, 7000, "F", "RV",
   [](BottleLine& l, ValuationCall& c) { excisable_invoice(l, c, "2004-2005A", kCessLastDay.addDays(1)); },
   1204.48, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.edcess, 2) << label;
     EXPECT_DOUBLE_EQ(l.edcessamt, 2.1) << label;
   }},
  {"tax in the price: whole units to the end of 2012", Regime::BeforeGst, 8012, "F", "V",
   [](BottleLine& l, ValuationCall& c) { tax_in_price(l, QDate(2012, 12, 31)); c.caller = kBottleEntryCaller; },
   // 10 x 24 x 12.5 / 112.5 = 26.67 a case.
   127, [](const BottleLine& l, const char* label) { EXPECT_DOUBLE_EQ(l.lstamt, 27) << label; }},
  {"tax in the price: cents from 2013", Regime::BeforeGst, 8012, "F", "V",
   [](BottleLine& l, ValuationCall& c) { tax_in_price(l, QDate(2013, 1, 1)); c.caller = kBottleEntryCaller; },
   126.67, [](const BottleLine& l, const char* label) { EXPECT_DOUBLE_EQ(l.lstamt, 26.67) << label; }},
  {"goods inward of the excise group: duty and tax as entered amounts", Regime::BeforeGst, 8012, "I", "V",
   [](BottleLine& l, ValuationCall& c) {
     l.edt = QDate(2010, 5, 1);
     l.complete = 2;
     l.filledrate = 100;
     l.excisetp = QStringLiteral("Adv.");
     l.bedamt = 16;
     l.lstamt = 30;
     c.tax_as_amounts = true;
     c.caller = kBottleEntryCaller;
   },
   // 100 + 16 duty + 30 / 2 tax a case, for 2 cases; the tax rate becomes 30 / 2 x 100.
   262, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.bedamt, 32) << label;
     EXPECT_DOUBLE_EQ(l.lstamt, 30) << label;
     EXPECT_DOUBLE_EQ(l.lst, 1500) << label;
   }},
  {"company 8011 taxes the value, not the price", Regime::BeforeGst, 8011, "F", "V",
   [](BottleLine& l, ValuationCall& c) { tax_in_price(l, QDate(2012, 12, 31)); c.caller = kBottleEntryCaller; },
   112.5},
  {"company 8011 after 2012 too", Regime::BeforeGst, 8011, "F", "V",
   [](BottleLine& l, ValuationCall& c) { tax_in_price(l, QDate(2013, 1, 1)); c.caller = kBottleEntryCaller; },
   112.5},
  {"without a caller the day is today", Regime::BeforeGst, 8012, "F", "V",
   [](BottleLine& l, ValuationCall&) { tax_in_price(l, QDate(2012, 12, 31)); }, 126.67},
  {"a chart row is valued on its first day", Regime::BeforeGst, 8012, "", "",
   [](BottleLine& l, ValuationCall&) {
     l.rate_chart_row = true;
     l.wef = QDate(2012, 12, 1);
     l.filledrate = 100;
     l.mrp = 10;
     l.pack = 24;
     l.lst = 12.5;
   }, 127},
  {"breakage: company 9000 counts it in the quantity, not in the empties", Regime::BeforeGst, 9000, "R", "V",
   [](BottleLine& l, ValuationCall& c) { sale_return_with_breakage(l); c.caller = kBottleEntryCaller; },
   // Q = 2 + 12 / 24; empties 2 shells x 10 + (48 + 6 leaking) bottles x 1.
   120, [](const BottleLine& l, const char* label) { EXPECT_DOUBLE_EQ(l.emptyamt, 74) << label; }},
  {"breakage: company 9001 counts it in the empties too", Regime::BeforeGst, 9001, "R", "V",
   [](BottleLine& l, ValuationCall& c) { sale_return_with_breakage(l); c.caller = kBottleEntryCaller; },
   120, [](const BottleLine& l, const char* label) { EXPECT_DOUBLE_EQ(l.emptyamt, 80) << label; }},
  {"breakage: not counted unless the entry screen asks", Regime::BeforeGst, 9001, "R", "V",
   [](BottleLine& l, ValuationCall&) { sale_return_with_breakage(l); }, 96},
  {"tax cess rate cleared, its amount kept", Regime::BeforeGst, 7000, "F", "V",
   [](BottleLine& l, ValuationCall&) {
     l.complete = 1;
     l.filledrate = 100;
     l.lst = 10;
     l.taxcess = 5;
   }, 110.5, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.taxcess, 0) << label;
     EXPECT_DOUBLE_EQ(l.taxcessamt, 0.5) << label;
   }},
  {"route group: extra discount on rate and freight to 3 decimals", Regime::BeforeGst, 8050, "F", "RV",
   [](BottleLine& l, ValuationCall& c) {
     l.complete = 1;
     c.rates.filledrate = 99.99;
     c.rates.frt = 10;
     c.rates.discount = 1;
     c.extra_discount_percent = 5;
   },
   // 5 % of 109.99 = 5.4995, to 5.5 (half to even); 99.99 + 10 freight - 6.5.
   103.49, [](const BottleLine& l, const char* label) { EXPECT_DOUBLE_EQ(l.discount, 6.5) << label; }},
  {"half a cent goes to the even cent: 33.33 for half a case", Regime::BeforeGst, 7000, "F", "V",
   // Single precision would hold 33.33 a little above it and give 16.67.
   [](BottleLine& l, ValuationCall&) {
     l.bottle = 12;
     l.pack = 24;
     l.filledrate = 33.33;
   }, 16.66, [](const BottleLine& l, const char* label) { EXPECT_DOUBLE_EQ(l.filledamt, 16.66) << label; }},
  {"half a cent goes to the even cent: 1.015 a case", Regime::BeforeGst, 7000, "F", "V",
   // Single precision would hold 1.015 a little below it and give 1.01.
   [](BottleLine& l, ValuationCall&) {
     l.complete = 1;
     l.filledrate = 1.015;
   }, 1.02, [](const BottleLine& l, const char* label) { EXPECT_DOUBLE_EQ(l.filledamt, 1.02) << label; }},
  {"one case with an empty kind leaves out insurance", Regime::BeforeGst, 7000, "", "",
   [](BottleLine& l, ValuationCall&) {
     l.complete = 3;
     l.filledrate = 50;
     l.insurance = 5;
   }, 50, [](const BottleLine& l, const char* label) { EXPECT_DOUBLE_EQ(l.filledamt, 0) << label; }},
  {"GST before discount: company 1011, every kind, after April 2018", Regime::Gst, 1011, "F", "V",
   [](BottleLine& l, ValuationCall& c) { gst_purchase(l, c, QDate(2018, 5, 1)); },
   // (100 - 10 + 9 + 9) x 2 = 216, and 1 % at source.
   218.16, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.cstamt, 18) << label;
     EXPECT_DOUBLE_EQ(l.discountam, 20) << label;
     EXPECT_DOUBLE_EQ(l.tcsamt, 2.16) << label;
   }},
  {"GST before discount: not on 30 April 2018", Regime::Gst, 1011, "F", "V",
   [](BottleLine& l, ValuationCall& c) { gst_purchase(l, c, QDate(2018, 4, 30)); },
   // (90 + 8.1 + 8.1) x 2 = 212.4; 2.124 at source.
   214.52, [](const BottleLine& l, const char* label) { EXPECT_DOUBLE_EQ(l.cstamt, 16.2) << label; }},
  {"GST before discount: company 1012 only for purchases", Regime::Gst, 1012, "F", "V",
   [](BottleLine& l, ValuationCall& c) { gst_purchase(l, c, QDate(2018, 5, 1)); }, 214.52},
  {"GST before discount: company 1012 on goods inwards", Regime::Gst, 1012, "I", "V",
   [](BottleLine& l, ValuationCall& c) { gst_purchase(l, c, QDate(2018, 5, 1)); }, 218.16},
  {"GST before discount: never in company 1100", Regime::Gst, 1100, "I", "V",
   [](BottleLine& l, ValuationCall& c) { gst_purchase(l, c, QDate(2018, 5, 1)); }, 214.52},
  {"GST cess on the GST amount", Regime::Gst, 7000, "O", "V",
   [](BottleLine& l, ValuationCall&) {
     l.complete = 1;
     l.filledrate = 100;
     l.cst = 9;
     l.lst = 9;
     l.taxcess = 12;
   }, 120.16, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.taxcessamt, 2.16) << label;
     EXPECT_DOUBLE_EQ(l.taxcess, 12) << label;
     EXPECT_DOUBLE_EQ(l.tcsamt, 0) << label;
   }},
  {"no tax at source on a counter sale", Regime::Gst, 7000, "C", "RV",
   [](BottleLine& l, ValuationCall& c) {
     l.complete = 1;
     l.tcsamt = 7;
     c.rates.filledrate = 100;
     c.party.tcspcnt = 1;
   }, 0, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.tcsamt, 7) << label;
     EXPECT_DOUBLE_EQ(l.tcspcnt, 0) << label;
     EXPECT_DOUBLE_EQ(l.filledrate, 100) << label;
   }},
  {"GST on empties: half the product's rate each as CGST and SGST", Regime::Gst, 7000, "E", "RV",
   [](BottleLine& l, ValuationCall& c) { returnable_empties(l, c, 0, "Empty Invoice"); },
   // Empties 40.55 x 4 shells + 2 x 77 bottles = 316.2; 9 % of it kept to 4 decimals.
   0, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.cst, 9) << label;
     EXPECT_DOUBLE_EQ(l.lst, 9) << label;
     EXPECT_DOUBLE_EQ(l.othertax, 0) << label;
     EXPECT_DOUBLE_EQ(l.lstamt, 28.458) << label;
     EXPECT_DOUBLE_EQ(l.cstamt, 28.458) << label;
     EXPECT_DOUBLE_EQ(l.emptyamt, 316.2) << label;
   }},
  {"GST on empties: IGST at the product's rate", Regime::Gst, 7000, "D", "RV",
   [](BottleLine& l, ValuationCall& c) { returnable_empties(l, c, 5, "Purchase"); },
   0, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.othertax, 18) << label;
     EXPECT_DOUBLE_EQ(l.othertaxamt, 56.916) << label;
     EXPECT_EQ(l.othertaxtype, QStringLiteral("IGST")) << label;
   }},
  {"GST on empties: not for other sub-types", Regime::Gst, 7000, "E", "RV",
   [](BottleLine& l, ValuationCall& c) { returnable_empties(l, c, 0, "Filled"); },
   0, [](const BottleLine& l, const char* label) {
     EXPECT_DOUBLE_EQ(l.lstamt, 0) << label;
     EXPECT_DOUBLE_EQ(l.emptyamt, 0) << label;
   }},
};
// clang-format on

TEST(BottleValuation, WorkedLines)
{
  for (const Case& c : kCases) {
    BottleLine line;
    ValuationCall call;
    call.kind = QString::fromLatin1(c.kind);
    call.options = QString::fromLatin1(c.options);
    c.prepare(line, call);
    const ValuationSetting setting{c.company, QDate(2024, 3, 15), false};
    const double total =
      c.regime == Regime::Gst ? CALC_BOTTLE_ROW_GST(line, call, setting) : CALC_BOTTLE_ROW(line, call, setting);
    EXPECT_DOUBLE_EQ(total, c.total) << c.label;
    c.check(line, c.label);
  }
}

// Returnable empties bear GST for every sub-type that, trimmed and not empty, the list "Empty
// Invoice,Purchase" contains: 9 % each of CGST and SGST on empties of 316.2.
TEST(BottleValuation, EmptiesBearGstForTheSubTypesTheListContains)
{
  const struct {
    const char* type;
    double each_tax;
  } types[] = {
    {"Empty Invoice", 28.458}, {"Purchase", 28.458}, {"Empty", 28.458},   {"Invoice", 28.458}, {"  Purchase ", 28.458},
    {"", 0},                   {"   ", 0},           {"Filled", 0},       {"Empty Invoices", 0},
  };
  for (const auto& t : types) {
    BottleLine line;
    ValuationCall call;
    call.kind = QStringLiteral("E");
    call.options = QStringLiteral("RV");
    returnable_empties(line, call, 0, t.type);
    CALC_BOTTLE_ROW_GST(line, call, ValuationSetting{7000, QDate(2024, 3, 15), false});
    EXPECT_DOUBLE_EQ(line.cstamt, t.each_tax) << '"' << t.type << '"';
    EXPECT_DOUBLE_EQ(line.lstamt, t.each_tax) << '"' << t.type << '"';
  }
}

TEST(BottleValuation, GstCessOnTheBasicValueWhenTheControlRowSaysSo)
{
  BottleLine line;
  line.complete = 1;
  line.filledrate = 100;
  line.cst = 9;
  line.lst = 9;
  line.taxcess = 12;
  ValuationCall call;
  call.kind = QStringLiteral("O");
  EXPECT_DOUBLE_EQ(CALC_BOTTLE_ROW_GST(line, call, ValuationSetting{7000, QDate(2024, 3, 15), true}), 130);
}

} // namespace
} // namespace bottling
