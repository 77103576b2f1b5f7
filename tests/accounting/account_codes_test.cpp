// New account codes and the helpers of the chart of accounts.
#include "accounting/account_codes.h"

#include "accounting_database.h"

namespace accounting {
namespace {

class AccountCodes : public AccountingDatabase {};

TEST_F(AccountCodes, NewCodesCarryTheCompanyAndTheSerialOfTheirPrefix)
{
  // Both code functions throw std::logic_error outside a transaction, so one stays open for the
  // whole test.
  db::Transaction adding(db());
  ctx().mCOMPANY_NUMBER = 101;
  EXPECT_EQ(NEW_ACCOUNT_CODE(ctx(), QStringLiteral("A0304")), QStringLiteral("A03041010000000000001"));
  // Only the first row should count for A0304: the second has no numeric tail, and the third
  // belongs to another prefix, whose 99 would otherwise give 100.
  exec(QStringLiteral("INSERT INTO acname (mcode) VALUES ('A03041010000000000041'), ('A0304101000OTHERFORM'), "
                      "('L04011010000000000099')"));
  ctx().mCOMPANY_NUMBER = 8001;
  // The serial runs on across companies: company 101 reached 41, so company 8001 gets 42 under its
  // own number.
  EXPECT_EQ(NEW_ACCOUNT_CODE(ctx(), QStringLiteral("A0304")), QStringLiteral("A03048001000000000042"));

  ctx().mCOMPANY_NUMBER = 1;
  EXPECT_EQ(NEXT_GROUP_ACCOUNT_CODE(ctx(), QStringLiteral("L040301")), QStringLiteral("L04031000000000000001"));
  exec(QStringLiteral("INSERT INTO acname (mcode, control) VALUES ('L04031000000000000009', 'L040301')"));
  // L0403 and its subgroup L040301 draw on one series of codes starting with L0403, so the 9
  // stored under the subgroup is followed by 10.
  EXPECT_EQ(NEXT_GROUP_ACCOUNT_CODE(ctx(), QStringLiteral("L0403")), QStringLiteral("L04031000000000000010"));
}

TEST_F(AccountCodes, TheCodeLockIsHeldUntilTheCallersTransactionEnds)
{
  db::Transaction tx(db());
  NEW_ACCOUNT_CODE(ctx(), QStringLiteral("A0304"));
  // pg_backend_pid() is the session that asks, so this query has to run on the connection that
  // took the lock, and before tx ends.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND classid = 5170 "
                                  "AND pid = pg_backend_pid()")),
            QStringLiteral("1"));
}

// The code is given inside the transaction that adds the account: a second workstation asking
// meanwhile waits until the first has added its account and then gets the next code. Outside a
// transaction the code's lock would end before the account is added: refused.
TEST_F(AccountCodes, ASecondWorkstationWaitsForTheFirstsAccountAndGetsTheNextCode)
{
  ctx().mCOMPANY_NUMBER = 101;
  EXPECT_THROW(NEW_ACCOUNT_CODE(ctx(), QStringLiteral("A0304")), std::logic_error);
  EXPECT_THROW(NEXT_GROUP_ACCOUNT_CODE(ctx(), QStringLiteral("L040301")), std::logic_error);
  const auto add = [](AppContext& on, const QString& code) {
    on.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO acname (mcode) VALUES ($1)"), {Value(code)});
  };
  Workstation other(shared());
  auto adding = std::make_unique<db::Transaction>(db());
  const QString first = NEW_ACCOUNT_CODE(ctx(), QStringLiteral("A0304"));
  // Written by the other thread and read here only after the join, so it needs no lock.
  QString second;
  std::atomic<bool> done{false};
  std::thread other_adds = start_until_waiting(
    [&] {
      db::Transaction tx(other.ctx.CS_BRIMVALETTA);
      second = NEW_ACCOUNT_CODE(other.ctx, QStringLiteral("A0304"));
      add(other.ctx, second);
      tx.commit();
    },
    done);
  // The insert and commit must come before the join: the other thread waits for this transaction,
  // and joining first would hang both.
  add(ctx(), first);
  adding->commit();
  other_adds.join();
  EXPECT_EQ(first, QStringLiteral("A03041010000000000001"));
  // Without the wait both sessions would see no A0304 account and take serial 1.
  EXPECT_EQ(second, QStringLiteral("A03041010000000000002"));
}

TEST_F(AccountCodes, EnsureAccountAddsAMissingAccountOnce)
{
  EXPECT_EQ(ENSURE_ACCOUNT(ctx(), {}, QStringLiteral("Nothing"), {}), QString());
  exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('TOLD', 'Old', 'A0101')"));
  // An existing code is returned and its row left alone: the new name and group are not written,
  // as the TOLD row below shows.
  EXPECT_EQ(ENSURE_ACCOUNT(ctx(), QStringLiteral("TOLD"), QStringLiteral("Renamed"), QStringLiteral("B0101")),
            QStringLiteral("TOLD"));
  EXPECT_EQ(ENSURE_ACCOUNT(ctx(), QStringLiteral("TNEW"), QStringLiteral("New One"), {}), QStringLiteral("TNEW"));
  EXPECT_EQ(joined_rows(QStringLiteral("SELECT mcode, acname, control, COALESCE(lock_date::text, '') FROM acname "
                                       "WHERE mcode IN ('TOLD', 'TNEW') ORDER BY mcode")),
            QStringList({"TNEW|New One|L040301|2024-03-31", "TOLD|Old|A0101|"}));
}

TEST_F(AccountCodes, NamesAndAliasesStayUnique)
{
  exec(QStringLiteral("INSERT INTO acname (mcode, acname, alias) VALUES ('TONE', 'Acme Traders', 'ACME')"));
  // TONE may keep its own name: a match on the account's own row is no clash.
  EXPECT_TRUE(CHECK_ACCOUNT_NAME(ctx(), QStringLiteral("TONE"), QStringLiteral("acme traders ")));
  EXPECT_TRUE(CHECK_ACCOUNT_NAME(ctx(), QStringLiteral("TTWO"), QStringLiteral("Acme Stores")));
  // Acme clashes through the alias ACME, so aliases are compared as well, ignoring case; Acme
  // Stores passed because only whole names count.
  EXPECT_FALSE(CHECK_ACCOUNT_NAME(ctx(), QStringLiteral("TTWO"), QStringLiteral("Acme")));
  EXPECT_EQ(shared().ui->texts().last(),
            QStringLiteral("Account/Alias Acme already assigned to \r\rAccount Named Acme Traders\rHaving Alias ACME"));
}

TEST_F(AccountCodes, GstAccountsOfARate)
{
  // With C the call returns the account's code, the name without its blanks; with N it returns the
  // name.
  EXPECT_EQ(GST_RATE_ACCOUNT(ctx(), QStringLiteral("C"), QStringLiteral("Output CGST"), 9), QStringLiteral("OutputCGST9%"));
  EXPECT_EQ(GST_RATE_ACCOUNT(ctx(), QStringLiteral("N"), QStringLiteral("Output CGST"), 9), QStringLiteral("Output CGST 9%"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM acname WHERE mcode = 'OutputCGST9%'")), QStringLiteral("1"));
  // The code is held to 21 characters by cutting the name, not the rate: 17 for OutputIntegratedG
  // and 4 for 2.5%.
  EXPECT_EQ(GST_RATE_ACCOUNT(ctx(), QStringLiteral("C"), QStringLiteral("Output Integrated Goods Services Tax"), 2.5),
            QStringLiteral("OutputIntegratedG2.5%"));

  const GstAccounts a = CREATE_GST_ACCOUNTS(ctx(), QStringLiteral("C"), QStringLiteral("Output"), 9, 9, 0, 0);
  EXPECT_EQ(a.result, QStringLiteral("SGSTO9"));
  EXPECT_EQ(a.cgst, QStringLiteral("CGSTO9"));
  EXPECT_TRUE(a.igst.isEmpty());
  EXPECT_TRUE(a.cess.isEmpty());
  // The pattern also covers IGST and cess codes, so an account made for a zero rate would show as
  // an extra row.
  EXPECT_EQ(joined_rows(QStringLiteral("SELECT mcode, acname, control, lock_date FROM acname WHERE mcode ~ '^(S|C|I)GST' "
                                       "OR mcode LIKE 'GSTCESS%' ORDER BY mcode")),
            QStringList({"CGSTO9|CGST Output 9%|L040301|2017-06-30", "SGSTO9|SGST Output 9%|L040301|2017-06-30"}));
  exec(QStringLiteral("DELETE FROM acname WHERE control = 'L040301'"));
}

TEST_F(AccountCodes, BalanceSheetGroupAndBalanceOfTheCompany)
{
  exec(QStringLiteral("ALTER TABLE acname_bs_group ADD COLUMN IF NOT EXISTS sbs2024_2025 varchar(21);"
                      "DELETE FROM acname_bs_group; INSERT INTO acname_bs_group (mcode, sbs2024_2025) VALUES ('TCASH', 'XCA')"));
  // Of the two companies tried, only 8003 gets a group from XCA, returned without its X; company 1
  // gets none.
  EXPECT_EQ(BALANCE_SHEET_GROUP(ctx(), QStringLiteral("TCASH"), QStringLiteral("S")), QString());
  ctx().mCOMPANY_NUMBER = 8003;
  EXPECT_EQ(BALANCE_SHEET_GROUP(ctx(), QStringLiteral("TCASH"), QStringLiteral("S")), QStringLiteral("CA"));
  EXPECT_EQ(BALANCE_SHEET_GROUP(ctx(), QStringLiteral("TCASH"), QStringLiteral("A")), QString());
  ctx().mCOMPANY_NUMBER = 1;

  exec(QStringLiteral("INSERT INTO ledger (company, vcdt, mcode, debit, credit, currency) VALUES "
                      "(1, '2024-05-01', 'TCASH', 100, 0, 'INR'), (1, '2024-06-01', 'TCASH', 0, 30, 'INR'), "
                      "(2, '2024-05-01', 'TCASH', 1000, 0, 'INR')"));
  // 100 debit less 30 credit gives 70: the 1900 date sets no limit, while the May date below
  // leaves out the June credit. Company 2's 1000 is not counted.
  EXPECT_DOUBLE_EQ(ACCOUNT_BALANCE(ctx(), QStringLiteral("TCASH"), QDate(1900, 1, 1)), 70);
  EXPECT_DOUBLE_EQ(ACCOUNT_BALANCE(ctx(), QStringLiteral("TCASH"), QDate(2024, 5, 31)), 100);
  EXPECT_DOUBLE_EQ(ACCOUNT_BALANCE(ctx(), QStringLiteral("TNONE"), QDate()), 0);
}

} // namespace
} // namespace accounting
