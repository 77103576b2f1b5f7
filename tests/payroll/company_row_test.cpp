#include "common/company_row.h"
#include "employees/company_settings.h"
#include "payroll/engine_settings.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

// Two rows of one company: the first by position is the company's, whichever reader asks, even
// when the server would hand the other row over first.
class CompanyRowReaders : public ::testing::Test {
protected:
  CompanyRowReaders()
  {
    conn().exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, currency, leave_detail, man_hours) "
                               "VALUES (1, 'First', 'INR', 1, 8), (1, 'Copy', 'USD', 0, 6)"));
    // Rewriting the first row stores its new version after the second, where a read in no
    // particular order meets the copy first.
    conn().exec(QStringLiteral("UPDATE brimvaletta SET company_name = 'First' WHERE company_name = 'First'"));
    EXPECT_EQ(conn().exec(QStringLiteral("SELECT company_name FROM brimvaletta LIMIT 1")).text(0, 0), QStringLiteral("Copy"));
  }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }
  ConnectedContext c;
};

TEST_F(CompanyRowReaders, EveryReaderTakesTheFirstRowByPosition)
{
  const std::optional<CompanyRow> row = read_company_row(conn(), 1);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->company_name, QStringLiteral("First"));
  EXPECT_EQ(company_settings(conn(), 1).currency, QStringLiteral("INR"));
  const PaySettings pay = read_pay_settings(conn(), 1);
  EXPECT_TRUE(pay.leave_detail);
  EXPECT_EQ(pay.terms.man_hours, 8);
}

TEST_F(CompanyRowReaders, ACompanyWithoutARowGetsTheDefaults)
{
  EXPECT_FALSE(read_company_row(conn(), 2));
  EXPECT_TRUE(company_settings(conn(), 2).currency.isEmpty());
  EXPECT_FALSE(read_pay_settings(conn(), 2).terms.man_hours);
}

} // namespace
