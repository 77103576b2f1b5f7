#include "common/self_sign_out.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

// The sign-in hands the employee code over upper-cased; the day's attendance row may carry it as
// it was typed, and is the one the sign-out writes.
TEST(SelfSignOut, FindsTheDaysRowWhateverTheCaseOfItsCode)
{
  ConnectedContext c;
  c.ctx.APP_NAME = QStringLiteral("PAYROLL");
  c.ctx.USER_ECODE = QStringLiteral("E7");
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, intime) "
                           "VALUES (1, 'e7', current_date, 'CL', '09:05')"));
  c.ui->answer(msgbox::Yes);
  ASSERT_TRUE(SELF_SIGN_OUT(c.ctx));
  const db::Result rows = conn.exec(QStringLiteral("SELECT ecode, lcode, outtime IS NOT NULL FROM employee_leave"));
  ASSERT_EQ(rows.rows(), 1) << "no second row for the same employee and day";
  EXPECT_EQ(rows.text(0, 1), QStringLiteral("CL"));
  EXPECT_EQ(rows.text(0, 2), QStringLiteral("t"));
}

} // namespace
