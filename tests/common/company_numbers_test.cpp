// Every company-number rule in one table: the ranges where it holds, checked on every number from 0
// to 10000, so that a boundary moved by one shows.
#include "common/company_numbers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using Range = std::pair<int, int>; // first and last company, both included
// Has to stay above the highest boundary in the table, now 9018, or that boundary would no longer
// be tested.
constexpr int kBeyond = 10000;     // stands for "and every company above"

// A row states the rule completely: a number outside its ranges must make the rule false, so both
// directions are checked.
struct Rule {
  const char* label;
  // A plain function pointer, so a rule can depend on nothing but the company number passed in.
  bool (*holds)(int company);
  // Gaps carry meaning: {1000, 9016} and {9018, kBeyond} leave out 9017 on purpose. The order of
  // the ranges does not matter.
  std::vector<Range> ranges;
};

// True as soon as one range contains the number. For the login sites, 501 misses {0, 99} and is
// found in {501, 501}, while 500 and 502 match nothing. An empty list gives false.
bool within(const std::vector<Range>& ranges, int company)
{
  for (const auto& [first, last] : ranges)
    if (company >= first && company <= last)
      return true;
  return false;
}

// Compares the function with its ranges number by number. If the home country rule reached one too
// far, 8001 would be reported. Negative numbers are not covered. A new rule needs a row here to be
// checked.
TEST(CompanyNumbers, EachRuleHoldsExactlyOnItsRanges)
{
  // clang-format off
  const Rule rules[] = {
    {"home country",                home_country,                  {{0, 8000}}},
    {"other country",               other_country,                 {{8001, kBeyond}}},
    {"Portuguese-language variant", portuguese_variant,            {{8001, 8009}}},
    {"NAPSA variant",               napsa_variant,                 {{8010, kBeyond}}},
    {"digits-only PF number",       digits_only_pf_number,         {{0, 7999}}},
    {"Portuguese fund labels",      portuguese_fund_labels,        {{8002, 8009}}},
    {"NAPSA fund labels",           napsa_fund_labels,             {{8011, kBeyond}}},
    {"company tax slabs",           company_tax_slabs,             {{8001, 8010}}},
    {"NRC identity label",          nrc_identity_label,            {{9001, kBeyond}}},
    {"several login sites",         several_login_sites,           {{0, 99}, {501, 501}, {9001, kBeyond}}},
    {"item fractions",              item_fractions_allowed,        {{1000, 9016}, {9018, kBeyond}}},
    {"excise group",                excise_group,                  {{8010, 8019}}},
    {"route group",                 route_group,                   {{8050, 8059}}},
    {"breakage counted",            breakage_counted_group,        {{8001, 8019}}},
    {"sales tax in price",          sales_tax_in_price,            {{8010, 8019}, {9000, kBeyond}}},
    {"unvalued line keeps tax",     unvalued_line_keeps_sales_tax, {{8010, 8019}, {9001, kBeyond}}},
    {"whole-unit extra discount",   whole_unit_extra_discount,     {{8010, 8019}, {9001, kBeyond}}},
    {"return breakage in quantity", return_breakage_in_quantity,   {{8001, 8019}, {9000, kBeyond}}},
    {"return breakage in empties",  return_breakage_in_empties,    {{8001, 8019}, {9001, kBeyond}}},
    {"MRP to 2 decimals",           mrp_two_decimals,              {{0, 8001}}},
    {"GST before discount",         gst_before_discount_group,     {{1000, 1099}}},
    {"GST before discount, all",    gst_before_discount_every_kind, {{1011, 1011}}},
    {"notes show principal place",  notes_show_principal_place,    {{101, 109}, {111, 299}}},
    {"notes show TIN",              notes_show_tin,                {{0, 109}, {111, 298}}},
    {"invoice shown when printed",  invoice_shown_when_printed,    {{0, 7999}, {8011, 8011}, {9017, 9017}}},
    {"tall invoice letterhead",     tall_invoice_letterhead,       {{9017, 9017}}},
    {"retail shop",                 is_retail_shop,                {{201, 209}}},
    {"exporter",                    is_exporter,                   {{101, 102}}},
    {"preruled VAT stationery",     has_preruled_vat_stationery,   {{9002, 9002}}},
  };
  // clang-format on
  for (const Rule& rule : rules)
    for (int company = 0; company <= kBeyond; ++company)
      if (rule.holds(company) != within(rule.ranges, company)) {
        // A non-fatal failure, so the remaining rules are still checked in the same run.
        ADD_FAILURE() << rule.label << " is " << rule.holds(company) << " for company " << company;
        // Stops at the first wrong number of this rule; a wrong range could otherwise print
        // thousands of lines.
        break;
      }
}

} // namespace
