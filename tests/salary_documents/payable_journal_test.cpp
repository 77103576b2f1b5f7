// The month's salary-payable voucher in LEDGER.
#include "salary_documents/payable_journal.h"

#include "accounting/account_merge.h"
#include "common/app_context.h"
#include "db/advisory_locks.h"
#include "payroll/engine_fixture.h"
#include "slip_samples.h"
#include "support/connected_context.h"
#include "support/ledger_checks.h"
#include "support/poll_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Gathers employees' monthly amounts into a PayableJournal, posts it to a real test database and
// compares the ledger rows, read back as text, with worked figures. The fixture holds one
// connected context for company 12, and the journal posts through the same connection that the
// tests use to plant rows, inject faults and read results. A test gathers first and posts
// afterwards, since the voucher is built from what was gathered. Later tests add further
// connections and threads to check locking between workstations.
class PayableJournalPost : public ::testing::Test {
protected:
  PayableJournalPost()
  {
    c.ctx.mCOMPANY_NUMBER = 12;
    // Posted with the blanks removed: the ledger is expected to hold 2023-2024.
    c.ctx.LBL_FY_VAL = QStringLiteral("2023 - 2024");
    c.ctx.LBL_VER_VAL = QStringLiteral(" 3. 1. -");
    c.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
    c.ctx.mSystemName = QStringLiteral("PAYPC");
    // A posting to an account that is not in the list of accounts is refused, so the salary, head
    // and contra accounts used below must exist beforehand. The last one, with quotes and SQL in
    // its code, belongs to the quoting test.
    add_accounts(conn(), {"A030801", "L0406PF", "L0403EPF", "L0403PF", "JOURNAL", "L0401E1", "L0401E2", "L0401E7",
                          "L0401E9", "L0401E7'); DROP TABLE pay_salary_slab;--"});
  }

  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  // The two contra accounts decide whether a voucher can balance. An employee deduction already
  // lowers net pay, so its credit needs no contra; an employer contribution does not, so its
  // credit needs a contra debit. The defaults follow that, and tests swap them to unbalance the
  // voucher.
  static QList<SalaryHead> heads(const QString& pf_contra = {}, const QString& employer_contra = QStringLiteral("L0403EPF"))
  {
    SalaryHead basic = samples::head("A", "BASIC", true);
    SalaryHead hra = samples::head("B", "HRA", true);
    SalaryHead pf = samples::head("D", "PF", false);
    pf.salary_ac = QStringLiteral("L0406PF");
    pf.contra_ac = pf_contra;
    SalaryHead employer = samples::head("X", "EMPLOYER_PF", false);
    // Same account as PF, which shows that two heads sharing an account still get separate lines.
    employer.salary_ac = QStringLiteral("L0406PF");
    employer.contra_ac = employer_contra;
    return {basic, hra, pf, employer};
  }

  // Built by insert, which the sanitizer build's compiler follows through the value's kinds.
  static RowValues row(double basic, double hra, double pf, double employer)
  {
    RowValues values;
    // The keys are the head names in lower case, so EMPLOYER_PF is found under employer_pf.
    values.insert(QStringLiteral("basic"), Value(basic));
    values.insert(QStringLiteral("hra"), Value(hra));
    values.insert(QStringLiteral("pf"), Value(pf));
    values.insert(QStringLiteral("employer_pf"), Value(employer));
    return values;
  }

  // The lines of the company's vouchers: account, narration, debit, credit, currency and rate.
  QStringList lines(const QString& where = QStringLiteral("vctp = 'JVSAL'"))
  {
    // PostgreSQL's format turns NULL into an empty string, so a planted row without narration,
    // currency or rate reads OLD||1|0||. Ordering by rowpos makes the order of the lines part of
    // what is compared.
    const db::Result r = conn().exec(
      QStringLiteral("SELECT format('%s|%s|%s|%s|%s|%s', mcode, nart, debit, credit, currency, currency_rate) "
                     "FROM ledger WHERE company = 12 AND %1 ORDER BY rowpos")
        .arg(where));
    QStringList list;
    for (int i = 0; i < r.rows(); ++i)
      list << r.text(i, 0);
    return list;
  }

  // The day within the month does not matter to the voucher: 15 March gives one dated and numbered
  // 31 March.
  Outcome post(const PayableJournal& j) { return j.post(c.ctx, QDate(2024, 3, 15)); }

  ConnectedContext c;
  SlipSettings settings = samples::settings();
};

// Net pay is 30000 + 5000 - 1800 = 33200 for E7 and 20000.55 - 1200 = 18800.55 for E9; the
// employer's share does not touch it. Both sides then total 58250.55.
TEST_F(PayableJournalPost, OneLinePerEmployeeAndHeadAndTheVoucherBalances)
{
  PayableJournal j(settings, heads());
  j.gather(samples::employee("E7", "Asha"), row(30000, 5000, 1800, 1950));
  j.gather(samples::employee("E9", "Bala"), row(20000.55, 0, 1200, 1300));
  ASSERT_TRUE(post(j).ok);
  // Salary lines come first in the order gathered, then the heads in their defined order with
  // amounts summed over the employees, a contra line directly after its head.
  EXPECT_EQ(lines(), (QStringList{
                       "L0401E7|Salary Payable for Mar-2024|0.00|33200.00|INR|1",
                       "L0401E9|Salary Payable for Mar-2024|0.00|18800.55|INR|1",
                       "A030801|BASIC Payable for Mar-2024|50000.55|0.00|INR|1",
                       "A030801|HRA Payable for Mar-2024|5000.00|0.00|INR|1",
                       "L0406PF|PF Payable for Mar-2024|0.00|3000.00|INR|1",
                       "L0406PF|EMPLOYER_PF Payable for Mar-2024|0.00|3250.00|INR|1",
                       "L0403EPF|EMPLOYER_PF Contribution for Mar-2024|3250.00|0.00|INR|1",
                     }));
  // DISTINCT over the voucher's common columns gives a single row only when all its lines agree on
  // them.
  const db::Result voucher = conn().exec(QStringLiteral(
    "SELECT DISTINCT fy, vcdt::text, vcno, concode, auto, edate::text, euser, esystem, eversion FROM ledger"));
  ASSERT_EQ(voucher.rows(), 1);
  EXPECT_EQ(voucher.text(0, 0), QStringLiteral("2023-2024"));
  EXPECT_EQ(voucher.text(0, 1), QStringLiteral("2024-03-31"));
  EXPECT_EQ(voucher.text(0, 2), QStringLiteral("20240331"));
  EXPECT_EQ(voucher.text(0, 3), QStringLiteral("JOURNAL"));
  EXPECT_EQ(voucher.text(0, 4), QStringLiteral("1"));
  EXPECT_EQ(voucher.text(0, 5), QStringLiteral("2024-03-15 10:30:00"));
  EXPECT_EQ(voucher.text(0, 6), QStringLiteral("CLERK"));
  EXPECT_EQ(voucher.text(0, 7), QStringLiteral("PAYPC"));
  EXPECT_EQ(voucher.text(0, 8), QStringLiteral(" 3. 1. -"));
  // Compared as text, so the sums must cancel exactly, without a rounding tolerance.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT sum(debit) - sum(credit) FROM ledger")).text(0, 0), QStringLiteral("0.00"));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
}

// The employee code ends up inside the account code, so the hostile text reaches the ledger insert
// as a value. It must come back character for character.
TEST_F(PayableJournalPost, QuotesInCodesAccountsAndTheUserPostAsTyped)
{
  c.ctx.DCMB_USERNAME = QStringLiteral("O'NEIL");
  c.ctx.mSystemName = QStringLiteral("PAY'PC");
  PayableJournal j(settings, heads());
  j.gather(samples::employee("E7'); DROP TABLE pay_salary_slab;--", "D'Souza"), row(30000, 5000, 1800, 1950));
  ASSERT_TRUE(post(j).ok);
  EXPECT_EQ(lines().first(), QStringLiteral("L0401E7'); DROP TABLE pay_salary_slab;--|Salary Payable for Mar-2024|0.00|33200.00|INR|1"));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT DISTINCT euser || '/' || esystem FROM ledger")).text(0, 0),
            QStringLiteral("O'NEIL/PAY'PC"));
  // The count can be read only if the table still exists, which proves that the embedded DROP
  // never ran as SQL.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM pay_salary_slab")).text(0, 0), QStringLiteral("0"));
}

TEST_F(PayableJournalPost, PostingAgainReplacesTheMonthsVoucherOnly)
{
  // Each row but OLD differs from the posted voucher in one part of its key: FEB in the date,
  // OTHER in the type, CO13 in the company. OLD matches in all three and is the one row that must
  // go.
  conn().exec(QStringLiteral("INSERT INTO ledger (company, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
                             "(12, '20240331', 'JVSAL', 20240331, 'OLD', 1, 0), (12, '20240229', 'JVSAL', 20240229, 'FEB', 1, 0), "
                             "(12, '20240331', 'JV', 7, 'OTHER', 1, 0), (13, '20240331', 'JVSAL', 20240331, 'CO13', 1, 0)"));
  PayableJournal j(settings, heads());
  j.gather(samples::employee("E7", "Asha"), row(100, 0, 0, 0));
  ASSERT_TRUE(post(j).ok);
  ASSERT_TRUE(post(j).ok);
  // One employee with only basic pay makes two lines, a credit and a debit. A second posting that
  // added instead of replacing would leave four.
  EXPECT_EQ(lines(QStringLiteral("vcdt = '20240331' AND vctp = 'JVSAL'")).size(), 2);
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT string_agg(mcode, ',' ORDER BY mcode) FROM ledger WHERE mcode IN "
                                       "('OLD','FEB','OTHER','CO13')")).text(0, 0),
            QStringLiteral("CO13,FEB,OTHER"));
  // A run that printed nobody leaves the month without a voucher.
  ASSERT_TRUE(post(PayableJournal(settings, heads())).ok);
  EXPECT_TRUE(lines(QStringLiteral("vcdt = '20240331' AND vctp = 'JVSAL'")).isEmpty());
  // The delete is recorded in the work log before it runs.
  const db::Result log = conn().exec(QStringLiteral("SELECT doc_form, action_log FROM work_log ORDER BY rowpos LIMIT 1"));
  ASSERT_EQ(log.rows(), 1);
  EXPECT_EQ(log.text(0, 0), QStringLiteral("RPA_SALARY_SLIP"));
  EXPECT_TRUE(log.text(0, 1).contains(QStringLiteral("DELETE FROM LEDGER WHERE COMPANY=12 AND VCTP='JVSAL' AND VCDT='20240331'")));
}

// Amounts stay in the employee's own currency: the 1000 USD is not multiplied by 83.25, the rate
// is just stored beside it.
TEST_F(PayableJournalPost, CurrenciesRatesAndAccounts)
{
  PayableJournal j(settings, heads());
  SlipEmployee usd = samples::employee("E1", "Usha");
  usd.currency = QStringLiteral("USD");
  usd.currency_rate = 83.25;
  SlipEmployee plain = samples::employee("E2", "Pradeep");
  plain.currency.clear(); // the company's currency and rate 1
  SlipEmployee sharing = samples::employee("E3", "Sharad");
  sharing.salaryac = plain.salaryac;
  j.gather(usd, row(1000, 0, 0, 0));
  // Net pay is 500 - 600 = -100, which is written as a debit of 100 because a ledger line carries
  // no negative credit.
  j.gather(plain, row(500, 0, 600, 0));
  j.gather(sharing, row(300, 0, 0, 0));
  ASSERT_TRUE(post(j).ok);
  // Head lines are grouped by currency before head, so BASIC appears again for each group. E2,
  // whose currency was left blank, is not summed with E3 although both lines read INR at rate 1.
  EXPECT_EQ(lines(), (QStringList{
                       "L0401E1|Salary Payable for Mar-2024|0.00|1000.00|USD|83.25",
                       // A negative net pay is a debit of the salary account.
                       "L0401E2|Salary Payable for Mar-2024|100.00|0.00|INR|1",
                       // Two employees sharing an account keep a line each.
                       "L0401E2|Salary Payable for Mar-2024|0.00|300.00|INR|1",
                       "A030801|BASIC Payable for Mar-2024|1000.00|0.00|USD|83.25",
                       "A030801|BASIC Payable for Mar-2024|500.00|0.00|INR|1",
                       "L0406PF|PF Payable for Mar-2024|0.00|600.00|INR|1",
                       "A030801|BASIC Payable for Mar-2024|300.00|0.00|INR|1",
                     }));
  // Heads whose amount is 0 over everybody (HRA, EMPLOYER_PF) write no line.
}

TEST_F(PayableJournalPost, UnbalancedVoucherIsRefusedNamingTheHeadsAndNothingChanges)
{
  conn().exec(QStringLiteral("INSERT INTO ledger (company, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
                             "(12, '20240331', 'JVSAL', 20240331, 'OLD', 1, 0)"));
  // Both contras are the wrong way round: PF gets a debit it does not need, as net pay is already
  // 1800 lower, and EMPLOYER_PF lacks the one it does need.
  PayableJournal j(settings, heads(QStringLiteral("L0403PF"), QString()));
  j.gather(samples::employee("E7", "Asha"), row(30000, 0, 1800, 1950));
  const Outcome o = post(j);
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.message.contains(QStringLiteral("the deduction head PF has a contra account (L0403PF)"))) << o.message.toStdString();
  EXPECT_TRUE(o.message.contains(QStringLiteral("the employer contribution EMPLOYER_PF has no contra account")))
    << o.message.toStdString();
  // 30000 + 1800 debited against 28200 + 1800 + 1950 credited.
  EXPECT_TRUE(o.message.contains(QStringLiteral("debits 31800.00 and credits 31950.00 INR differ"))) << o.message.toStdString();
  // The earlier voucher must survive a refusal untouched, not be deleted before the balance is
  // checked and left missing.
  EXPECT_EQ(lines(), QStringList{QStringLiteral("OLD||1|0||")});
}

// The employee's PF goes to a control account and the employer's PF has no contra: the one's
// contra debit stands for the other's missing one, and the voucher balances to the cent.
TEST_F(PayableJournalPost, AVoucherThatBalancesIsPostedWhateverTheShapeOfItsHeads)
{
  PayableJournal j(settings, heads(QStringLiteral("L0403PF"), QString()));
  // The two PF amounts must be equal for this to balance: debits 30000 + 5000 + 1800 and credits
  // 33200 + 1800 + 1800 both come to 36800. With 1950 for the employer, the same heads are
  // refused.
  j.gather(samples::employee("E7", "Asha"), row(30000, 5000, 1800, 1800));
  const Outcome o = post(j);
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(lines(), (QStringList{
                       "L0401E7|Salary Payable for Mar-2024|0.00|33200.00|INR|1",
                       "A030801|BASIC Payable for Mar-2024|30000.00|0.00|INR|1",
                       "A030801|HRA Payable for Mar-2024|5000.00|0.00|INR|1",
                       "L0406PF|PF Payable for Mar-2024|0.00|1800.00|INR|1",
                       "L0403PF|PF Contribution for Mar-2024|1800.00|0.00|INR|1",
                       "L0406PF|EMPLOYER_PF Payable for Mar-2024|0.00|1800.00|INR|1",
                     }));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT sum(debit) || '/' || sum(credit) FROM ledger")).text(0, 0),
            QStringLiteral("36800.00/36800.00"));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
}

// Amounts of two currencies never offset each other: each currency's lines balance on their own.
TEST_F(PayableJournalPost, EachCurrencyBalancesOnItsOwn)
{
  // USD has debits 1000 + 100 against credits 900 + 100, and INR has debits 500 against credits
  // 500 + 100. Added together both sides are 1600, so a check over the whole voucher would miss
  // the two differences of 100.
  PayableJournal j(settings, heads(QStringLiteral("L0403PF"), QString()));
  SlipEmployee usd = samples::employee("E1", "Usha");
  usd.currency = QStringLiteral("USD");
  usd.currency_rate = 83.25;
  j.gather(usd, row(1000, 0, 100, 0));
  j.gather(samples::employee("E2", "Pradeep"), row(500, 0, 0, 100));
  const Outcome o = post(j);
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.message.contains(QStringLiteral("debits 1100.00 and credits 1000.00 USD"))) << o.message.toStdString();
  EXPECT_TRUE(o.message.contains(QStringLiteral("debits 500.00 and credits 600.00 INR"))) << o.message.toStdString();
  EXPECT_TRUE(lines().isEmpty());
}

TEST_F(PayableJournalPost, FailingInsertLeavesTheOldVoucher)
{
  conn().exec(QStringLiteral("INSERT INTO ledger (company, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
                             "(12, '20240331', 'JVSAL', 20240331, 'OLD', 1, 0)"));
  PayableJournal j(settings, heads());
  j.gather(samples::employee("E7", "Asha"), row(100, 0, 0, 0));
  // Fails the posting at its first ledger insert. Since posting also deletes the month's old
  // voucher, the delete and the inserts have to share one transaction for the old row to be there
  // afterwards. 53100 is PostgreSQL's code for a full disk.
  conn().set_fault_hook([](const QString& sql) {
    if (sql.startsWith(QLatin1String("INSERT INTO ledger")))
      throw db::Error(QStringLiteral("53100"), QStringLiteral("disk full"), sql);
  });
  const Outcome o = post(j);
  conn().set_fault_hook({});
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.message.contains(QStringLiteral("disk full")));
  EXPECT_EQ(lines(), QStringList{QStringLiteral("OLD||1|0||")});
}

// Two workstations post the month at the same moment: the second waits for the first and then
// replaces its voucher, so one voucher is left.
TEST_F(PayableJournalPost, TwoWorkstationsLeaveOneVoucher)
{
  c.ctx.mCOMPANY_NUMBER = 12;
  Workstation other(c);
  other.ctx.mCOMPANY_NUMBER = 12;
  PayableJournal mine(settings, heads());
  mine.gather(samples::employee("E7", "Asha"), row(100, 0, 0, 0));
  PayableJournal theirs(settings, heads());
  theirs.gather(samples::employee("E9", "Bala"), row(200, 0, 0, 0));

  // A connection of its own, because the posting connection is in the middle of its transaction
  // while the locks are watched.
  db::Connection watcher = c.database.connect();
  std::thread second;
  Outcome second_outcome;
  // Atomic because one thread sets it while the other polls it. The outcome beside it is a plain
  // object and is read only after the join.
  std::atomic<bool> second_done{false};
  bool started = false;
  // Just before this workstation writes its lines, the other one starts its own posting; this one
  // goes on once the other is waiting (or, without a lock, has finished).
  conn().set_fault_hook([&](const QString& sql) {
    // Lets the hook act once. A further insert would otherwise assign to a thread that is still
    // joinable, which terminates the program.
    if (started || !sql.startsWith(QLatin1String("INSERT INTO ledger")))
      return;
    started = true;
    second = std::thread([&] {
      // Another day of the same month, so both workstations compete for the voucher of 31 March.
      second_outcome = theirs.post(other.ctx, QDate(2024, 3, 1));
      second_done = true;
    });
    poll_until([&] {
      return second_done || waiting_locks(watcher, QStringLiteral("advisory")) > 0;
    });
  });
  const Outcome first = post(mine);
  conn().set_fault_hook({});
  // If the first posting failed before its insert, the hook never started the thread, and joining
  // it would throw.
  if (second.joinable())
    second.join();
  EXPECT_TRUE(first.ok) << first.message.toStdString();
  EXPECT_TRUE(second_outcome.ok) << second_outcome.message.toStdString();
  // Only the second posting's 200 remains. Had the two not been serialized, lines of E7 could
  // stand beside those of E9.
  EXPECT_EQ(lines(), (QStringList{"L0401E9|Salary Payable for Mar-2024|0.00|200.00|INR|1",
                                  "A030801|BASIC Payable for Mar-2024|200.00|0.00|INR|1"}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
}

// The month's journal waits at its voucher's lock (a third workstation is posting the month) while
// another workstation merges an employee's salary account into another, which deletes it: the
// journal, made before, is refused with nothing written instead of posting on an account that is
// gone.
TEST_F(PayableJournalPost, AJournalWhoseAccountIsMergedAwayWhileItWaitsPostsNothing)
{
  add_accounts(conn(), {"L0401K"});
  PayableJournal j(settings, heads());
  j.gather(samples::employee("E7", "Asha"), row(100, 0, 0, 0));
  db::Connection watcher = c.database.connect();
  db::Connection holder = c.database.connect();
  // Held by pointer so that the test can end the transaction, and with it the lock, at a chosen
  // moment.
  auto held = std::make_unique<db::Transaction>(holder);
  // Must name the same company, voucher type and month end as the journal, or the journal would
  // not wait.
  db::lock_for_transaction(holder, db::voucher_lock(12, QStringLiteral("JVSAL"), QDate(2024, 3, 31)));
  Outcome posted;
  std::atomic<bool> done{false};
  // From here until the join the fixture's connection belongs to this thread; the main thread
  // works through the watcher and the merging workstation.
  std::thread journal([&] {
    posted = post(j);
    done = true;
  });
  EXPECT_TRUE(poll_until([&] { return done || waiting_locks(watcher, QStringLiteral("advisory")) > 0; }));
  // Finishing early would mean that the merge below no longer falls within the wait, and the test
  // would prove nothing.
  EXPECT_FALSE(done) << "the journal did not wait for the month's voucher";
  Workstation merging(c);
  merging.ctx.DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  const accounting::MergeReport merged =
    accounting::MERGE_ACCOUNTS(merging.ctx, QStringLiteral("L0401E7"), QStringLiteral("L0401K"));
  EXPECT_TRUE(merged.outcome.ok) << merged.outcome.message.toStdString();
  EXPECT_TRUE(merged.merged_row_deleted);
  // Frees the lock, and has to come before the join: the journal is waiting for it, so joining
  // first would leave both threads stuck.
  held.reset();
  journal.join();
  EXPECT_FALSE(posted.ok);
  // The account existed when the posting began, so this refusal requires the accounts to be
  // checked after the lock is obtained. A check made only before the wait would have passed.
  EXPECT_EQ(posted.message, QStringLiteral("The Salary Payable journal for Mar-2024 was not posted: The account L0401E7 is not in "
                                           "the list of accounts (another workstation may have merged it into another): "
                                           "nothing was written."));
  EXPECT_EQ(lines(), QStringList());
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
}

} // namespace
