// The company-number rules of the bottling side, all at their boundaries in one table.
#include "bottling/company_rules.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

TEST(BottlingCompanyRules, Boundaries)
{
  struct Case {
    int company;
    bool excise, route, first_country, breakage, over_8999, over_9000, gst, mrp2, b4_disc, b4_disc_every_kind;
  };
  // clang-format off
  const Case cases[] = {
    // company excise route  8001-9  breakage >8999  >9000  gst    mrp2   1000s  1011
    {999,      false, false, false,  false,   false, false, true,  true,  false, false},
    {1000,     false, false, false,  false,   false, false, true,  true,  true,  false},
    {1011,     false, false, false,  false,   false, false, true,  true,  true,  true},
    {1099,     false, false, false,  false,   false, false, true,  true,  true,  false},
    {1100,     false, false, false,  false,   false, false, true,  true,  false, false},
    {8000,     false, false, false,  false,   false, false, true,  true,  false, false},
    {8001,     false, false, true,   true,    false, false, false, true,  false, false},
    {8002,     false, false, true,   true,    false, false, false, false, false, false},
    {8009,     false, false, true,   true,    false, false, false, false, false, false},
    {8010,     true,  false, false,  true,    false, false, false, false, false, false},
    {8019,     true,  false, false,  true,    false, false, false, false, false, false},
    {8020,     false, false, false,  false,   false, false, false, false, false, false},
    {8049,     false, false, false,  false,   false, false, false, false, false, false},
    {8050,     false, true,  false,  false,   false, false, false, false, false, false},
    {8059,     false, true,  false,  false,   false, false, false, false, false, false},
    {8060,     false, false, false,  false,   false, false, false, false, false, false},
    {8999,     false, false, false,  false,   false, false, false, false, false, false},
    {9000,     false, false, false,  false,   true,  false, false, false, false, false},
    {9001,     false, false, false,  false,   true,  true,  false, false, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(excise_group(c.company), c.excise) << c.company;
    EXPECT_EQ(route_group(c.company), c.route) << c.company;
    EXPECT_EQ(first_country_group(c.company), c.first_country) << c.company;
    EXPECT_EQ(breakage_counted_group(c.company), c.breakage) << c.company;
    EXPECT_EQ(above_8999(c.company), c.over_8999) << c.company;
    EXPECT_EQ(above_9000(c.company), c.over_9000) << c.company;
    EXPECT_EQ(gst_country(c.company), c.gst) << c.company;
    EXPECT_EQ(mrp_two_decimals(c.company), c.mrp2) << c.company;
    EXPECT_EQ(gst_before_discount_group(c.company), c.b4_disc) << c.company;
    EXPECT_EQ(gst_before_discount_every_kind(c.company), c.b4_disc_every_kind) << c.company;
  }
}

TEST(BottlingCompanyRules, GstEraStartsOnTheFirstOfJuly2017BelowCompany8001)
{
  EXPECT_FALSE(gst_era(7000, QDate(2017, 6, 30)));
  EXPECT_TRUE(gst_era(7000, QDate(2017, 7, 1)));
  EXPECT_TRUE(gst_era(8000, QDate(2020, 1, 1)));
  EXPECT_FALSE(gst_era(8001, QDate(2020, 1, 1)));
}

} // namespace
} // namespace bottling
