// Payment marks of salary rows and the salary-paid journal.
#include "salary_documents/salary_paid.h"

#include "accounting/account_merge.h"
#include "db/column_of.h"
#include "common/worker_context.h"
#include "db/advisory_locks.h"
#include "payment_company.h"
#include "payroll/paid_salary.h"
#include "payroll/salary_columns.h"
#include "support/connected_context.h"
#include "support/ledger_checks.h"
#include "support/poll_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

class SalaryPaid : public ::testing::Test {
protected:
  SalaryPaid()
  {
    c.ctx.DTP_WRKDT = QDate(2025, 3, 15);
    c.ctx.LBL_FY_VAL = QStringLiteral("2024 - 2025");
    c.ctx.LBL_VER_VAL = QStringLiteral("3.1");
    payment_company::create(c.ctx);
  }

  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  int rowpos(const char* ecode, const char* month, const char* type)
  {
    return static_cast<int>(conn()
                              .exec(QStringLiteral("SELECT rowpos FROM employee_salary WHERE company = 1 AND ecode = $1 "
                                                   "AND mth = $2 AND salarytype = $3"),
                                    {Value(ecode), Value(month), Value(type)})
                              .value(0, 0)
                              .toInt());
  }

  // Code, type and payment of the month's rows: "E01/A/2025-04-01/BANK01".
  QStringList marks(const char* month)
  {
    const db::Result r = conn().exec(
      QStringLiteral("SELECT format('%s/%s/%s/%s', ecode, salarytype, spaid::date, spaidac) FROM employee_salary "
                     "WHERE mth = $1 ORDER BY ecode, salarytype"),
      {Value(month)});
    QStringList list;
    for (int i = 0; i < r.rows(); ++i)
      list << r.text(i, 0);
    return list;
  }

  // The salary-paid lines: date, account, narration, debit and credit.
  QStringList lines()
  {
    const db::Result r = conn().exec(QStringLiteral(
      "SELECT format('%s|%s|%s|%s|%s', vcdt, mcode, nart, debit, credit) FROM ledger WHERE vctp = 'JVSPD' "
      "ORDER BY rowpos"));
    QStringList list;
    for (int i = 0; i < r.rows(); ++i)
      list << r.text(i, 0);
    return list;
  }

  void mark(const char* ecode, const char* type, const QDate& on, const char* book)
  {
    const Outcome o = MARK_SALARY_PAID(c.ctx, rowpos(ecode, "20250301", type), PaidMark{on, QString::fromLatin1(book)});
    ASSERT_TRUE(o.ok) << o.message.toStdString();
  }

  ConnectedContext c;
};

TEST_F(SalaryPaid, MarkingOneLineMarksOnlyThatSalaryRowAndUnmarkingClearsItsBook)
{
  mark("E01", "A", QDate(2025, 4, 1), "BANK01");
  EXPECT_EQ(marks("20250301"),
            (QStringList{"E01/A/2025-04-01/BANK01", "E01/S//", "E02/A//"}));
  // The February row, paid from BANK01, is marked unpaid: date and book both go.
  ASSERT_TRUE(MARK_SALARY_PAID(c.ctx, rowpos("E01", "20250201", "A"), std::nullopt).ok);
  EXPECT_EQ(marks("20250201"), (QStringList{"E01/A//", "E02/A/1900-01-01/"}));
}

// E02's March has been marked for computing again (its days changed, say): it is no salary to pay
// until it is computed, so it is not marked paid, and the sheet says why; unmarking is always
// taken. Computed, it is marked.
TEST_F(SalaryPaid, AMonthNotComputedIsNotMarkedPaid)
{
  conn().exec(QStringLiteral("UPDATE employee_salary SET calculated = 0 WHERE ecode = 'E02' AND mth = '20250301'"));
  const int row = rowpos("E02", "20250301", "A");
  const Outcome refused = MARK_SALARY_PAID(c.ctx, row, PaidMark{QDate(2025, 4, 1), QStringLiteral("CASH01")});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, QStringLiteral("The salary of E02 for March 2025 is not computed since its data last "
                                            "changed, and cannot be marked paid. The Salary Slip run computes it."));
  EXPECT_TRUE(MARK_SALARY_PAID(c.ctx, row, std::nullopt).ok);
  EXPECT_EQ(marks("20250301"), (QStringList{"E01/A//", "E01/S//", "E02/A//"}));
  conn().exec(QStringLiteral("UPDATE employee_salary SET calculated = 1 WHERE ecode = 'E02'"));
  mark("E02", "A", QDate(2025, 4, 1), "CASH01");
  EXPECT_EQ(marks("20250301"), (QStringList{"E01/A//", "E01/S//", "E02/A/2025-04-01/CASH01"}));
}

TEST_F(SalaryPaid, MarkingNeedsTheModifyRightAndPostingTheAddAndModifyRights)
{
  c.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) "
                             "VALUES (1, 'CLERK', 'Salary Disbursement Sheet', 1, 1, 0, 0)"));
  const int row = rowpos("E02", "20250301", "A");
  EXPECT_FALSE(MARK_SALARY_PAID(c.ctx, row, PaidMark{QDate(2025, 4, 1), QStringLiteral("CASH01")}).ok);
  EXPECT_FALSE(POST_PAID_SALARY(c.ctx, QDate(2025, 2, 1)).ok);
  EXPECT_EQ(marks("20250301"), (QStringList{"E01/A//", "E01/S//", "E02/A//"}));
  EXPECT_TRUE(lines().isEmpty());

  conn().exec(QStringLiteral("UPDATE security SET omodify = 1"));
  EXPECT_TRUE(MARK_SALARY_PAID(c.ctx, row, PaidMark{QDate(2025, 4, 1), QStringLiteral("CASH01")}).ok);
  EXPECT_TRUE(POST_PAID_SALARY(c.ctx, QDate(2025, 2, 1)).ok);
}

// The journal waits at its month's lock (a third workstation is posting the month) while another
// workstation merges the journal book's account into another, which deletes it and names the kept
// account in the company's control row: the journal reads its accounts once it holds the lock, so
// it posts under the kept book account, never under the one that is gone.
TEST_F(SalaryPaid, AJournalWhoseBookAccountIsMergedAwayWhileItWaitsPostsUnderTheKeptOne)
{
  add_accounts(conn(), {"JOURNAL2"});
  db::Connection watcher = c.database.connect();
  db::Connection holder = c.database.connect();
  auto held = std::make_unique<db::Transaction>(holder);
  db::lock_for_transaction(holder, db::month_journal_lock(1, QStringLiteral("JVSPD"), QDate(2025, 2, 1)));
  Outcome posted;
  std::atomic<bool> done{false};
  std::thread journal([&] {
    posted = POST_PAID_SALARY(c.ctx, QDate(2025, 2, 10));
    done = true;
  });
  EXPECT_TRUE(poll_until([&] { return done || waiting_locks(watcher, QStringLiteral("advisory")) > 0; }));
  EXPECT_FALSE(done) << "the journal did not wait for its month";
  WorkerContext merging(c.ctx);
  merging.connect();
  const accounting::MergeReport merged =
    accounting::MERGE_ACCOUNTS(merging.ctx, QStringLiteral("JOURNAL"), QStringLiteral("JOURNAL2"));
  EXPECT_TRUE(merged.merged_row_deleted) << merged.outcome.message.toStdString();
  held.reset();
  journal.join();
  EXPECT_TRUE(posted.ok) << posted.message.toStdString();
  EXPECT_FALSE(lines().isEmpty());
  EXPECT_EQ(db::column_of(conn().exec(QStringLiteral("SELECT DISTINCT concode FROM ledger WHERE vctp = 'JVSPD'"))),
            QStringList{QStringLiteral("JOURNAL2")});
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
}

TEST_F(SalaryPaid, PostingWritesABalancedVoucherPerPayDateAndKeepsOtherMonthsLines)
{
  // February: E01 paid on 01/03/2025 from the bank.
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, QDate(2025, 2, 10)).ok);
  // March: both regular rows on 01/04/2025, the arrear in cash on 05/04/2025, and one more
  // February payment made on the same day as March's.
  mark("E01", "A", QDate(2025, 4, 1), "BANK01");
  mark("E02", "A", QDate(2025, 4, 1), "CASH01");
  mark("E01", "S", QDate(2025, 4, 5), "CASH01");
  conn().exec(QStringLiteral("UPDATE employee_salary SET spaid = '20250401', spaidac = 'CASH01' "
                             "WHERE ecode = 'E02' AND mth = '20250201'"));
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, QDate(2025, 2, 1)).ok);
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, QDate(2025, 3, 1)).ok);
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, QDate(2025, 3, 1)).ok); // again: the same lines, not twice
  EXPECT_EQ(lines(), (QStringList{
                       "2025-03-01|L0401E01|Salary Paid for Feb-2025|32200.00|0.00",
                       "2025-04-01|L0401E02|Salary Paid for Feb-2025|19290.00|0.00",
                       "2025-03-01|BANK01|Salary Paid for Feb-2025|0.00|32200.00",
                       "2025-04-01|CASH01|Salary Paid for Feb-2025|0.00|19290.00",
                       "2025-04-01|L0401E01|Salary Paid for Mar-2025|31154.00|0.00",
                       "2025-04-01|L0401E02|Salary Paid for Mar-2025|19290.00|0.00",
                       "2025-04-05|L0401E01|Salary Paid for Mar-2025|1320.00|0.00",
                       "2025-04-01|BANK01|Salary Paid for Mar-2025|0.00|31154.00",
                       "2025-04-01|CASH01|Salary Paid for Mar-2025|0.00|19290.00",
                       "2025-04-05|CASH01|Salary Paid for Mar-2025|0.00|1320.00",
                     }));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM (SELECT vcdt FROM ledger GROUP BY vcdt "
                                       "HAVING sum(debit) <> sum(credit)) u")).text(0, 0),
            QStringLiteral("0"));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
  const db::Result voucher = conn().exec(QStringLiteral(
    "SELECT DISTINCT fy, vcno, concode, auto, euser, eversion FROM ledger WHERE vcdt = '20250405'"));
  ASSERT_EQ(voucher.rows(), 1);
  EXPECT_EQ(voucher.text(0, 0), QStringLiteral("2024-2025"));
  EXPECT_EQ(voucher.text(0, 1), QStringLiteral("20250405"));
  EXPECT_EQ(voucher.text(0, 2), QStringLiteral("JOURNAL"));

  // Every March row marked unpaid again: posting takes March's lines away, February's stay.
  for (const char* type : {"A", "S"})
    ASSERT_TRUE(MARK_SALARY_PAID(c.ctx, rowpos("E01", "20250301", type), std::nullopt).ok);
  ASSERT_TRUE(MARK_SALARY_PAID(c.ctx, rowpos("E02", "20250301", "A"), std::nullopt).ok);
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, QDate(2025, 3, 1)).ok);
  EXPECT_EQ(lines().size(), 4);
  EXPECT_TRUE(lines().filter(QStringLiteral("Mar-2025")).isEmpty());
}

// BASIC was revised from April 2024: its ended row stays in the structure beside the row in force.
// The net pay counts the column once, and the journal pays what the slip paid.
TEST_F(SalaryPaid, AHeadsEndedRowDoesNotCountItsColumnTwice)
{
  conn().exec_script(QStringLiteral(
    "INSERT INTO pay_salary_structure (company, tp, code, description, col_name, fix, salary_ac, wef, wet) "
    "SELECT company, tp, code, description, col_name, fix, salary_ac, '20200101', '20240331' FROM pay_salary_structure "
    "WHERE description = 'BASIC'; "
    "UPDATE pay_salary_structure SET wef = '20240401' WHERE description = 'BASIC' AND wet > '20240331'"));
  create_salary_views(conn(), 1);
  mark("E01", "A", QDate(2025, 4, 1), "BANK01");
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, QDate(2025, 3, 1)).ok);
  EXPECT_EQ(lines(), (QStringList{"2025-04-01|L0401E01|Salary Paid for Mar-2025|31154.00|0.00",
                                  "2025-04-01|BANK01|Salary Paid for Mar-2025|0.00|31154.00"}));
}

TEST_F(SalaryPaid, PostingIsRefusedBeforeAnyChangeWhenABookOrASalaryAccountIsMissing)
{
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, QDate(2025, 2, 1)).ok);
  const QStringList before = lines();
  struct Case {
    const char* label;
    const char* change;
    const char* message;
  } cases[] = {
    {"a paid row without a book", "UPDATE employee_salary SET spaidac = NULL WHERE ecode = 'E01' AND mth = '20250201'",
     "Cash / Bank Account not selected."},
    {"an employee without a salary account", "UPDATE employee_master SET salaryac = NULL WHERE ecode = 'E01'",
     "Salary Account not defined for E01 Asha K Rao"},
  };
  for (const Case& k : cases) {
    db::Transaction undo(conn());
    conn().exec(QString::fromLatin1(k.change));
    const Outcome o = POST_PAID_SALARY(c.ctx, QDate(2025, 2, 1));
    EXPECT_FALSE(o.ok) << k.label;
    EXPECT_TRUE(o.message.contains(QString::fromLatin1(k.message))) << k.label << ": " << o.message.toStdString();
    EXPECT_EQ(lines(), before) << k.label;
  }
}

// E01's February is paid, and known as posted to the ledger once its payment is posted.
TEST_F(SalaryPaid, APaidMonthIsKnownAsPostedOnceItsPaymentIsPosted)
{
  const auto refusal = [this] { return paid_month_refusal(conn(), 1, QStringLiteral("E01"), QDate(2025, 2, 1)); };
  EXPECT_EQ(refusal(), QStringLiteral("The salary of E01 for February 2025 is paid: its month cannot be changed. Mark "
                                      "it unpaid in the Salary Disbursement Sheet to change it."));
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, QDate(2025, 2, 1)).ok);
  EXPECT_EQ(refusal(),
            QStringLiteral("The salary of E01 for February 2025 is paid and posted to the ledger: its month "
                           "cannot be changed. Mark it unpaid in the Salary Disbursement Sheet to change it."));
}

TEST_F(SalaryPaid, MonthsOfTheFinancialYear)
{
  const QStringList months = paid_month_list(QDate(2024, 4, 1), QDate(2025, 3, 31));
  ASSERT_EQ(months.size(), 12);
  EXPECT_EQ(months.first(), QStringLiteral("Apr-2024"));
  EXPECT_EQ(months.last(), QStringLiteral("Mar-2025"));
  EXPECT_EQ(paid_month(QStringLiteral("Feb-2025")), QDate(2025, 2, 1));
  EXPECT_FALSE(paid_month(QStringLiteral("Month")).has_value());
}

} // namespace
