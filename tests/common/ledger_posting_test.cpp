// The pieces every posting plan is made of (amounts in cents, the side of a line) and its writer.
#include "common/ledger_posting.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

TEST(PostingPlan, CentsRoundHalfToEven)
{
  // Halves are judged on the decimal amount, not on its binary form: 2.675 is stored slightly
  // below that value but counts as 267.5 cents and goes to the even 268. Likewise -2.665 is -266.5
  // and goes to -266.
  const struct {
    double amount;
    qint64 cents;
  } cases[] = {{0.125, 12}, {0.135, 14}, {2.675, 268}, {-2.665, -266}, {1234567.895, 123456790}, {0.1 + 0.2, 30}};
  for (const auto& c : cases)
    EXPECT_EQ(cents_of(c.amount), c.cents) << c.amount;
}

TEST(PostingPlan, SidedLinesAndTheBalance)
{
  const LedgerHead head;
  PostingPlan plan;
  // The last argument names the debit side, and a negative amount changes sides, so neither column
  // holds a negative figure. 10.005 is 1000.5 cents and goes to the even 1000, which the credits
  // of 400 and 600 balance.
  plan.lines << sided_line(head, QStringLiteral("A"), {}, 10.005, true)   // debit 10.00
             << sided_line(head, QStringLiteral("B"), {}, -4, true)       // credit 4
             << sided_line(head, QStringLiteral("C"), {}, 6, false)       // credit 6
             << sided_line(head, QStringLiteral("D"), {}, 0, true);       // nothing either side
  EXPECT_EQ(plan.lines[0].debit, 1000);
  EXPECT_EQ(plan.lines[1].credit, 400);
  EXPECT_EQ(plan.lines[2].credit, 600);
  EXPECT_EQ(plan.lines[3].debit + plan.lines[3].credit, 0);
  EXPECT_EQ(plan.debits(), plan.credits());
}

// The writer serves journals that replace their lines by date or narration as well as documents
// that replace whole vouchers; the bill-wise rows of the replaced vouchers go with them.
TEST(PostingPlanWriter, ReplacesByNarrationWithTheBillRowsOfThoseVouchersAndRefusesAnUnbalancedPlan)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral(
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit) VALUES "
    "(1, '2024-2025', '2024-05-31', 'JVSPD', 20240531, 'A', 'Paid May', 10, 0), "
    "(1, '2024-2025', '2024-05-31', 'JVSPD', 20240531, 'B', 'Paid May', 0, 10), "
    "(1, '2024-2025', '2024-05-30', 'JVSPD', 20240530, 'A', 'Paid April', 5, 0);"
    "INSERT INTO bill (company, fy, vcdt, vctp, vcno, mcode, bno) VALUES "
    "(1, '2024-2025', '2024-05-31', 'JVSPD', 20240531, 'A', 'gone'), (1, '2024-2025', '2024-05-30', 'JVSPD', 20240530, 'A', 'kept')"));
  LedgerHead head;
  head.company = 1;
  head.fy = QStringLiteral("2024-2025");
  head.vctp = QStringLiteral("JVSPD");
  // A date other than that of the replaced vouchers, so that the new lines can be told from the
  // old.
  head.vcdt = QDate(2024, 6, 1);
  head.approved = false;
  PostingPlan plan;
  // Fields left empty set no condition: company, voucher type and narration alone pick the lines
  // to replace, whatever their date or number.
  plan.replaces << ReplacedVoucher{1, {}, QStringLiteral("JVSPD"), {}, {}, {}, QStringLiteral("Paid May")};
  plan.lines << sided_cents(head, QStringLiteral("A"), QStringLiteral("Paid May"), 700, true)
             << sided_cents(head, QStringLiteral("B"), QStringLiteral("Paid May"), 700, false);
  PostingPlan unbalanced = plan;
  unbalanced.lines.removeLast();
  EXPECT_THROW(write_posting_plan(conn, unbalanced), UnbalancedPlan);
  // The three lines inserted above are still there, so the refusal must leave the old vouchers in
  // place.
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM ledger")).text(0, 0), QStringLiteral("3"));

  write_posting_plan(conn, plan);
  // COALESCE is needed because joining a null to text gives null, and string_agg would then leave
  // out the April line, which has no approved value. Debit less credit shows the side by its sign:
  // 700 cents of credit read -7.00.
  const db::Result lines = conn.exec(QStringLiteral(
    "SELECT string_agg(mcode || ':' || vcdt || ':' || (debit - credit) || ':' || COALESCE(approved::text, ''), ',' ORDER BY rowpos) FROM ledger"));
  EXPECT_EQ(lines.text(0, 0), QStringLiteral("A:2024-05-30:5:,A:2024-06-01:7.00:0,B:2024-06-01:-7.00:0"));
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT string_agg(bno, ',') FROM bill")).text(0, 0), QStringLiteral("kept"));
}

} // namespace
