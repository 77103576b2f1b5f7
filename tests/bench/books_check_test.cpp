// The bottling re-post benchmark's check of the books its runs leave, shown refusing books that a
// wrong re-post could leave: a year of the benchmark's own generated plant, posted once by its
// floor, then altered in a transaction of each case's own and checked against the books as posted.
#include "bottling_repost/books_digest.h"
#include "bottling_repost/set_based.h"
#include "bottling_repost/year.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class BooksCheck : public ::testing::Test {
protected:
  static void SetUpTestSuite() { year = std::make_unique<Year>(); }
  static void TearDownTestSuite() { year.reset(); }

  struct Year {
    Year()
    {
      db::Connection& conn = c.ctx.CS_BRIMVALETTA;
      bench::create_year(conn, kDocuments);
      bench::run_set_based_year(conn);
      as_posted = bench::digest_books(conn);
    }
    static constexpr int kDocuments = 40;
    ConnectedContext c;
    bench::BooksDigest as_posted;
  };
  static inline std::unique_ptr<Year> year;

  static db::Connection& conn() { return year->c.ctx.CS_BRIMVALETTA; }
};

// The columns of a ledger line but its number, for copying one.
constexpr const char* kLedgerColumns = "auto, company, fy, vcdt, vctp, vcno, concode, mcode, nart, debit, credit, approved, "
                                       "currency, currency_rate, euser, esystem, eversion";

// A wrong re-post's books, in SQL (%1 stands for the ledger's columns), and the voucher the check
// must name ("fy vctp vcno").
struct WrongBooks {
  const char* what;
  const char* sql;
  const char* voucher;
};

// The generated year: journals JVA 0, 1, ... of two lines each, receipts BRA 1, 2, ... with one
// bill-wise row each, and invoice 1 of series A posted as FEA 1 (its goods), PEA 1 and PFA 1.
const WrongBooks kWrongBooks[] = {
  {"a journal deleted", "DELETE FROM ledger WHERE vctp = 'JVA' AND vcno = 3", "2024-2025 JVA 3"},
  {"a journal doubled", "INSERT INTO ledger (%1) SELECT %1 FROM ledger WHERE vctp = 'JVA' AND vcno = 3",
   "2024-2025 JVA 3"},
  {"an invoice's line written under a journal's voucher",
   "INSERT INTO ledger (%1) SELECT auto, company, fy, vcdt, 'JVA', 3, concode, mcode, nart, debit, credit, approved, "
   "currency, currency_rate, euser, esystem, eversion FROM ledger WHERE vctp = 'FEA' AND vcno = 1 LIMIT 1",
   "2024-2025 JVA 3"},
  {"an invoice's line written under a voucher type of its own",
   "INSERT INTO ledger (%1) SELECT auto, company, fy, vcdt, 'XXA', vcno, concode, mcode, nart, debit, credit, approved, "
   "currency, currency_rate, euser, esystem, eversion FROM ledger WHERE vctp = 'FEA' AND vcno = 1 LIMIT 1",
   "2024-2025 XXA 1"},
  {"a receipt's bill-wise row deleted", "DELETE FROM bill WHERE vctp = 'BRA' AND vcno = 5", "2024-2025 BRA 5"},
  {"an invoice's line of another amount",
   "UPDATE ledger SET debit = debit + 1 WHERE rowpos = (SELECT min(rowpos) FROM ledger WHERE vctp = 'FEA' AND vcno = 1 "
   "AND debit > 0)",
   "2024-2025 FEA 1"},
};

TEST_F(BooksCheck, TheBooksAsPostedPass)
{
  EXPECT_EQ(bench::compare_books(conn(), bench::digest_books(conn()), conn(), year->as_posted), QStringList());
}

// Each wrong book is refused whichever side of the comparison it stands on, naming the voucher and
// nothing else.
TEST_F(BooksCheck, WrongBooksAreRefused)
{
  for (const WrongBooks& w : kWrongBooks) {
    db::Transaction tx(conn());
    const QString sql = QString::fromUtf8(w.sql).replace(QStringLiteral("%1"), QString::fromLatin1(kLedgerColumns));
    ASSERT_GT(conn().exec(sql).affected_rows(), 0) << w.what << " changed nothing";
    const bench::BooksDigest wrong = bench::digest_books(conn());
    for (const QStringList& problems : {bench::compare_books(conn(), wrong, conn(), year->as_posted),
                                        bench::compare_books(conn(), year->as_posted, conn(), wrong)}) {
      ASSERT_FALSE(problems.isEmpty()) << w.what << " passed";
      EXPECT_EQ(problems.filter(QStringLiteral(" differs")),
                QStringList{QStringLiteral("voucher %1 differs").arg(QString::fromLatin1(w.voucher))})
        << w.what << ": " << problems.join(QStringLiteral("; ")).toStdString();
    }
  }
}

} // namespace
