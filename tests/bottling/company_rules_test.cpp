// The day rules of the bottling side; the company-number rules are in tests/common.
#include "bottling/company_rules.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

TEST(BottlingCompanyRules, GstEraStartsOnTheFirstOfJuly2017BelowCompany8001)
{
  EXPECT_FALSE(gst_era(7000, QDate(2017, 6, 30)));
  EXPECT_TRUE(gst_era(7000, QDate(2017, 7, 1)));
  EXPECT_TRUE(gst_era(8000, QDate(2020, 1, 1)));
  EXPECT_FALSE(gst_era(8001, QDate(2020, 1, 1)));
}

} // namespace
} // namespace bottling
