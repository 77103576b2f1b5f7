// The books of a company: their voucher types, the next voucher number by the book's numbering
// and the lock check of an entry date.
#include "accounting/books.h"

#include "accounting_database.h"

namespace accounting {
namespace {

// Seeds the parameter, ledger and brimvaletta tables with SQL, calls the book functions on the
// same connection and compares what they return. FILL_BOOK_LIST is handed the connection and a
// company number, while NEXT_VOUCHER_NUMBER and ACCOUNT_LOCK_CHECK take the workstation's context.
// Numbering needs an open transaction, so those tests begin one before they ask for a number. The
// lock check also leaves its refusal text in the shared ui, where the test reads it back.
class Books : public AccountingDatabase {};

TEST_F(Books, ListsEachVoucherTypeOnceInTheOrderOfTheBooks)
{
  // The series list 'JV, PV, ,' carries blanks and empty entries that must not become voucher
  // types. The book of company 2 must not add XX.
  exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr, line1, line2) VALUES "
                      "('BOOK', 1, 'Journal', 'TJOURNAL', 'JV, PV, ,', 'Balanced'), "
                      "('BOOK', 1, 'Payments', 'TBANK', 'PV,RV', 'Daily'), "
                      "('BOOK', 1, 'Empty', 'TEMPTY', '', 'Daily'), "
                      "('BOOK', 2, 'Other company', 'TOTHER', 'XX', 'Daily')"));
  // PV stands in both Journal and Payments but is listed once, at its first place.
  const BookList all = FILL_BOOK_LIST(db(), 1);
  EXPECT_EQ(all.types, QStringList({"JV", "PV", "RV"}));
  EXPECT_TRUE(all.any);

  // The blanks around the name are ignored when the book is looked up.
  const BookList named = FILL_BOOK_LIST(db(), 1, QStringLiteral(" Payments "));
  EXPECT_EQ(named.types, QStringList({"PV", "RV"}));
  EXPECT_EQ(named.account, QStringLiteral("TBANK"));
  EXPECT_EQ(named.kind, QStringLiteral("Daily"));

  // The second account contains quotes. Pasted into the SQL as it is, it would make the condition
  // true for every book, and RV would appear too.
  const BookList by_account = FILL_BOOK_LIST(db(), 1, {}, {QStringLiteral("TJOURNAL"), QStringLiteral("x') OR ('1'='1")});
  EXPECT_EQ(by_account.types, QStringList({"JV", "PV"}));
  EXPECT_EQ(by_account.kind, QStringLiteral("Balanced"));

  // A book without voucher types gives the same any = false as a book that does not exist, so any
  // does not tell the two apart.
  const BookList empty = FILL_BOOK_LIST(db(), 1, QStringLiteral("Empty"));
  EXPECT_TRUE(empty.types.isEmpty());
  EXPECT_FALSE(empty.any);
  EXPECT_FALSE(FILL_BOOK_LIST(db(), 1, QStringLiteral("No such book")).any);
}

TEST_F(Books, NextNumberFollowsTheNumberingOfTheBook)
{
  // The highest number, 41, is dated before the latest voucher, number 3 of 2 June, so the cases
  // can tell the two apart. The 90 of company 2 and the 95 of the previous year must not count.
  exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
                      "(1, '2024-2025', '2024-05-10', 'PV', 41, 'TA', 1, 0), "
                      "(1, '2024-2025', '2024-05-03', 'PV', 7, 'TA', 1, 0), "
                      "(1, '2024-2025', '2024-06-02', 'PV', 3, 'TA', 1, 0), "
                      "(2, '2024-2025', '2024-05-20', 'PV', 90, 'TA', 1, 0), "
                      "(1, '2023-2024', '2024-05-20', 'PV', 95, 'TA', 1, 0)"));
  const struct {
    const char* label;
    const char* numbering;
    QDate date;
    int number;
    // The earliest entry date is the date of the last voucher in the period, not that of the
    // highest number: the yearly case gives number 41 + 1 = 42 but 2 June. With no voucher in the
    // month it is the month's first day, and a daily book gives 1 April whatever is posted.
    QDate earliest;
  } cases[] = {
    {"a new day of a daily book", "Daily", QDate(2024, 5, 11), 1, QDate(2024, 4, 1)},
    {"a day of a daily book with a voucher", "Daily", QDate(2024, 5, 10), 42, QDate(2024, 4, 1)},
    {"a monthly book in the month", "Monthly", QDate(2024, 5, 31), 42, QDate(2024, 5, 10)},
    {"a monthly book in a new month", "Monthly", QDate(2024, 7, 15), 1, QDate(2024, 7, 1)},
    {"a yearly book", "Yearly", QDate(2024, 4, 2), 42, QDate(2024, 6, 2)},
  };
  for (const auto& c : cases) {
    // Each case has its own transaction, which ends uncommitted with the iteration.
    db::Transaction saving(db());
    const NextVoucher next = NEXT_VOUCHER_NUMBER(ctx(), QStringLiteral("PV"), QString::fromLatin1(c.numbering), c.date);
    EXPECT_EQ(next.number, c.number) << c.label;
    EXPECT_EQ(next.earliest, c.earliest) << c.label;
  }
}

// The number is given inside the transaction that saves the voucher: a second workstation asking
// meanwhile waits until the first has saved its voucher and then gets the next number. Outside a
// transaction the number's lock would end before the voucher is saved: refused.
TEST_F(Books, ASecondWorkstationWaitsForTheFirstsVoucherAndNumbersAfterIt)
{
  exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
                      "(1, '2024-2025', '2024-05-10', 'PV', 41, 'TA', 1, 0)"));
  EXPECT_THROW(NEXT_VOUCHER_NUMBER(ctx(), QStringLiteral("PV"), QStringLiteral("Yearly"), QDate(2024, 5, 11)), std::logic_error);
  Workstation other(shared());
  auto saving = std::make_unique<db::Transaction>(db());
  const int first = NEXT_VOUCHER_NUMBER(ctx(), QStringLiteral("PV"), QStringLiteral("Yearly"), QDate(2024, 5, 11)).number;
  int second = 0;
  std::atomic<bool> done{false};
  std::thread other_saves = start_until_waiting(
    [&] {
      db::Transaction tx(other.ctx.CS_BRIMVALETTA);
      second = NEXT_VOUCHER_NUMBER(other.ctx, QStringLiteral("PV"), QStringLiteral("Yearly"), QDate(2024, 5, 11)).number;
      other.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno) VALUES "
                                                   "(1, '2024-2025', '2024-05-11', 'PV', $1)"),
                                    {Value(second)});
      tx.commit();
    },
    done);
  // The first voucher, 42, is stored before the commit lets the other workstation go on, so that
  // one counts it and gets 43.
  exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno) VALUES (1, '2024-2025', '2024-05-11', 'PV', %1)")
         .arg(first));
  saving->commit();
  // The thread writes second, a plain int, so it may be read only after the join.
  other_saves.join();
  EXPECT_EQ(first, 42);
  EXPECT_EQ(second, 43);
}

TEST_F(Books, LockCheckLocksTheLockDatesThemselvesAndEverythingUpTo2000)
{
  exec(QStringLiteral("UPDATE brimvaletta SET aclkdt = '2024-06-30' WHERE company = 1"));
  const struct {
    const char* label;
    QDate date;
    QDate book_lock;
    bool open;
  } cases[] = {
    {"the accounts lock date itself", QDate(2024, 6, 30), QDate(2024, 5, 1), false},
    {"the day after", QDate(2024, 7, 1), QDate(2024, 5, 1), true},
    {"the book lock date itself", QDate(2024, 8, 31), QDate(2024, 8, 31), false},
    {"after both", QDate(2024, 9, 1), QDate(2024, 8, 31), true},
    {"no book lock date", QDate(2024, 9, 1), QDate(), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ACCOUNT_LOCK_CHECK(ctx(), c.date, c.book_lock), c.open) << c.label;
  // The last case is open and adds no text, so this is the refusal of the third case, 31 August,
  // naming both lock dates.
  EXPECT_EQ(shared().ui->texts().last(), QStringLiteral("Entry Locked.\rBook Locked 31-Aug-2024\rFinance Locked 30-Jun-2024"));

  // With neither lock date set, 1 January 2000 stands in for the book's date and is itself locked,
  // so 2 January is the first open day.
  exec(QStringLiteral("UPDATE brimvaletta SET aclkdt = NULL WHERE company = 1"));
  EXPECT_FALSE(ACCOUNT_LOCK_CHECK(ctx(), QDate(1999, 12, 31), QDate()));
  EXPECT_FALSE(ACCOUNT_LOCK_CHECK(ctx(), QDate(2000, 1, 1), QDate()));
  EXPECT_EQ(shared().ui->texts().last(), QStringLiteral("Entry Locked.\rBook Locked 01-Jan-2000\rFinance Locked 1/1/1900"));
  EXPECT_TRUE(ACCOUNT_LOCK_CHECK(ctx(), QDate(2000, 1, 2), QDate()));
}

} // namespace
} // namespace accounting
