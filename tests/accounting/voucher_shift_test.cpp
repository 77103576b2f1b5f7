// Shifting a voucher with every table that refers to it, and copying its lines.
#include "accounting/voucher_shift.h"

#include "accounting_database.h"
#include "support/ledger_checks.h"
#include "schema/stock_table.h"

namespace accounting {
namespace {

// Exercises SHIFT_VOUCHER and COPY_VOUCHER against a real database, starting from one balanced
// two-line cash voucher, CV 5 of 10 June 2024, and two books with different lock dates. A test
// adds the rows its case needs, builds a VoucherMove, runs the change, then checks both the
// returned message and the rows found under the old and new keys. A refusal comes back as an
// Outcome with a message, while a database failure is thrown. Objects that a test creates beyond
// the fixture's rows, such as a stock table or a trigger, are removed by that test itself.
class VoucherShift : public AccountingDatabase {
protected:
  void SetUp() override
  {
    AccountingDatabase::SetUp();
    // The lock dates shape the dates used below. The Cash Book's, 1 May, lies before the voucher's
    // day, so the voucher may leave; the Bank Book's, 31 July, means a move into TBANK needs a day
    // in August or later.
    exec(QStringLiteral(
      "INSERT INTO parameter (type, code, description, abvr, line1, line2, line3, ldate) VALUES "
      "('BOOK', 1, 'Cash Book', 'TCASH', 'CV', 'Daily', 'Daily', '2024-05-01'), "
      "('BOOK', 1, 'Bank Book', 'TBANK', 'BV', 'Daily', 'Monthly', '2024-07-31')"));
    // 100 debit against 100 credit, so the voucher balances. Both lines carry the book in concode,
    // which a shift has to rewrite along with the key.
    exec(QStringLiteral(
      "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit, concode, approved) VALUES "
      "(1, '2024-2025', '2024-06-10', 'CV', 5, 'TPARTY', 'Paid', 100, 0, 'TCASH', 0), "
      "(1, '2024-2025', '2024-06-10', 'CV', 5, 'TCASH', 'Paid', 0, 100, 'TCASH', 0)"));
    // A copy is refused when a line's account is missing from acname, so the accounts used by the
    // lines and books are registered here.
    add_accounts(db(), {"TPARTY", "TCASH", "TBANK"});
  }
  // The source is fixed to the voucher from SetUp. The type BV and the year are fixed too, so
  // callers vary only the target's day, number and book.
  static VoucherMove move_to(const QDate& date, int number, const QString& book = QStringLiteral("TBANK"))
  {
    return {{QDate(2024, 6, 10), QStringLiteral("CV"), 5}, {date, QStringLiteral("BV"), number},
            QStringLiteral("2024-2025"), book};
  }
  // The condition is pasted in as SQL text, so callers quote their own values. Nothing is filtered
  // by company unless the condition says so.
  static int count(const QString& table, const QString& where)
  {
    return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)).toInt();
  }
};

TEST_F(VoucherShift, MovesTheVoucherAndEveryTableThatRefersToIt)
{
  // The column list and the value list must stay in the same order, since both are pasted into the
  // INSERT statements below.
  const QString key = QStringLiteral("company, vcdt, vctp, vcno");
  const QString source = QStringLiteral("1, '2024-06-10', 'CV', 5");
  // A row in every table that carries the voucher's key, and one of another voucher.
  for (const char* table : {"bill", "cheque_details", "expense", "paymentadvice", "stbill", "taxchallan", "tds_26q",
                            "transporter_recovery", "transporter_summary", "dealer_claims"}) {
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QString::fromLatin1(table), key, source));
    // The neighbour shares company, day and type and differs only in number, so an update that
    // left vcno out of its condition would carry it along.
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (1, '2024-06-10', 'CV', 6)").arg(QString::fromLatin1(table), key));
  }
  exec(QStringLiteral("INSERT INTO bottle (company, fvcdt, fvctp, fvcno) VALUES (1, '2024-06-10', 'CV', 5)"));
  exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main', 'TMAIN')"));
  // A failed creation stops the test here, because the insert below needs the table to exist.
  ASSERT_TRUE(schema::create_stock_tables(db(), 1, {{QStringLiteral("TMAIN")}, {}, {}, false}).isEmpty());
  exec(QStringLiteral("INSERT INTO sctmain2024_2025 (company, vcdt, vctp, vcno, inout) VALUES (%1, 'I')").arg(source));

  // 20 August is past the Bank Book's lock of 31 July, so no lock stands in the way of this move.
  const Outcome o = SHIFT_VOUCHER(ctx(), move_to(QDate(2024, 8, 20), 9));
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  const QString target = QStringLiteral("company = 1 AND vcdt = '2024-08-20' AND vctp = 'BV' AND vcno = 9");
  EXPECT_EQ(count(QStringLiteral("ledger"), target + QStringLiteral(" AND concode = 'TBANK' AND fy = '2024-2025'")), 2);
  for (const char* table : {"bill", "cheque_details", "expense", "paymentadvice", "stbill", "taxchallan", "tds_26q",
                            "transporter_recovery", "transporter_summary", "dealer_claims", "sctmain2024_2025"}) {
    // The two counts together tell a move from a copy: one row under the new key and none left
    // under number 5.
    EXPECT_EQ(count(QString::fromLatin1(table), target), 1) << table;
    EXPECT_EQ(count(QString::fromLatin1(table), QStringLiteral("vcno = 5")), 0) << table;
  }
  EXPECT_EQ(count(QStringLiteral("bill"), QStringLiteral("vcno = 6 AND vctp = 'CV'")), 1);
  // This table holds the voucher's key in fvcdt, fvctp and fvcno, so the loop above cannot cover
  // it.
  EXPECT_EQ(count(QStringLiteral("bottle"), QStringLiteral("fvcdt = '2024-08-20' AND fvctp = 'BV' AND fvcno = 9")), 1);
  exec(QStringLiteral("DROP TABLE sctmain2024_2025; DELETE FROM parameter WHERE abvr = 'TMAIN'; DELETE FROM bottle"));
}

// A voucher may leave a locked day (one dated on the lock date itself moves out of it), but
// nothing may arrive on or before a lock date of the accounts or of the target book. A copy
// changes nothing at its source: only its target's day counts.
TEST_F(VoucherShift, RespectsTheAccountsLockAndTheLocksOfBothBooks)
{
  // This voucher lies after the 30 June accounts lock used below, so in the cases that start from
  // it a refusal can only come from the target's day.
  exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, concode) VALUES "
                      "(1, '2024-2025', '2024-07-10', 'CV', 6, 'TPARTY', 40, 0, 'TCASH'), "
                      "(1, '2024-2025', '2024-07-10', 'CV', 6, 'TCASH', 0, 40, 'TCASH')"));
  const VoucherKey june{QDate(2024, 6, 10), QStringLiteral("CV"), 5};
  const VoucherKey july{QDate(2024, 7, 10), QStringLiteral("CV"), 6};
  const char* const copied = "";
  // The two sides have different limits. With the accounts locked at 10 June, a source of 10 June
  // may leave; at 11 June it may not. With the lock at 30 June, a target of 30 June is refused and
  // one of 1 July is accepted.
  const struct {
    const char* label;
    const char* aclkdt;
    const char* cash_book_lock;
    VoucherKey from;
    QDate target;
    const char* book;
    const char* refusal;      // of the shift; empty: shifted
    const char* copy_refusal; // empty: copied
  } cases[] = {
    {"source on the accounts lock date", "2024-06-10", "", june, QDate(2024, 8, 20), "TBANK", "", copied},
    {"source the day before it", "2024-06-11", "", june, QDate(2024, 8, 20), "TBANK",
     "Accounts Locked(11-Jun-2024). Cannot Shift.", copied},
    {"target on the accounts lock date", "2024-06-30", "", july, QDate(2024, 6, 30), "TCASH",
     "Accounts Locked(30-Jun-2024). Cannot Shift.", "Accounts Locked(30-Jun-2024). Cannot Shift."},
    {"target before it", "2024-06-30", "", july, QDate(2024, 6, 29), "TCASH", "Accounts Locked(30-Jun-2024). Cannot Shift.",
     "Accounts Locked(30-Jun-2024). Cannot Shift."},
    {"target the day after it", "2024-06-30", "", july, QDate(2024, 7, 1), "TCASH", "", copied},
    {"target inside the target book's lock", "", "", june, QDate(2024, 7, 20), "TBANK",
     "Bank Book Locked(31-Jul-2024). Cannot Shift.", "Bank Book Locked(31-Jul-2024). Cannot Shift."},
    {"target on the target book's lock date", "", "", june, QDate(2024, 7, 31), "TBANK",
     "Bank Book Locked(31-Jul-2024). Cannot Shift.", "Bank Book Locked(31-Jul-2024). Cannot Shift."},
    {"source on its book's lock date", "", "2024-06-10", june, QDate(2024, 8, 20), "TBANK", "", copied},
    {"source inside its book's lock", "", "2024-06-11", june, QDate(2024, 8, 20), "TBANK",
     "Cash Book Locked(11-Jun-2024). Cannot Shift.", copied},
    {"source inside the accounts lock, copied to an open day", "2024-06-30", "", june, QDate(2024, 7, 1), "TCASH",
     "Accounts Locked(30-Jun-2024). Cannot Shift.", copied},
  };
  for (const auto& c : cases) {
    // Each case from the same books: its work is undone at the end of the case.
    db::Transaction the_case(db());
    // NULLIF turns an empty string into NULL, meaning no lock, where casting the empty string to a
    // date would fail. Only TCASH is changed, so the Bank Book keeps its 31 July lock in each
    // case.
    exec(QStringLiteral("UPDATE brimvaletta SET aclkdt = NULLIF('%1', '')::date; UPDATE parameter SET ldate = "
                        "NULLIF('%2', '')::date WHERE abvr = 'TCASH'")
           .arg(QString::fromLatin1(c.aclkdt), QString::fromLatin1(c.cash_book_lock)));
    // The target type is BV even when the book is TCASH, so counting BV lines finds the result
    // whichever book a case names.
    const VoucherMove move{c.from, {c.target, QStringLiteral("BV"), 9}, QStringLiteral("2024-2025"), QString::fromLatin1(c.book)};
    {
      // Were the copy kept, BV 9 would already exist and the shift after it would be refused for
      // that reason instead of the one under test.
      db::Transaction the_copy(db()); // undone: the shift starts from the same books
      const Outcome copy = COPY_VOUCHER(ctx(), move);
      EXPECT_EQ(copy.message, QString::fromLatin1(c.copy_refusal)) << c.label << ": the copy";
      EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vctp = 'BV'")), copy.ok ? 2 : 0) << c.label << ": the copy";
      // Four lines are the two of voucher 5 and the two of voucher 6.
      EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vctp = 'CV'")), 4) << c.label << ": the copy's source";
    }
    const Outcome shifted = SHIFT_VOUCHER(ctx(), move);
    EXPECT_EQ(shifted.message, QString::fromLatin1(c.refusal)) << c.label;
    EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vctp = 'BV'")), shifted.ok ? 2 : 0) << c.label;
    EXPECT_EQ(unbalanced_vouchers(db()), QStringList()) << c.label;
  }
}

// Two workstations shift one voucher at once, to numbers 9 and 10. The first is held after its
// checks by a row of the voucher that another session locks; the second must wait for it and then
// be told that the voucher is gone, not "done" having moved nothing.
TEST_F(VoucherShift, TwoShiftsOfOneVoucherTakeTurnsAndTheSecondIsRefused)
{
  // The shift has to update this row, so a lock on it stops the first shift partway. Clearing the
  // table first leaves exactly one row to lock and count.
  exec(QStringLiteral("DELETE FROM dealer_claims; INSERT INTO dealer_claims (company, vcdt, vctp, vcno) VALUES "
                      "(1, '2024-06-10', 'CV', 5)"));
  Workstation other(shared());
  Outcome first_outcome, second_outcome;
  // The two targets differ in day and number, so the second refusal cannot come from an occupied
  // target; it has to come from the source having gone.
  race(QStringLiteral("SELECT 1 FROM dealer_claims FOR UPDATE"),
       [&] { first_outcome = SHIFT_VOUCHER(ctx(), move_to(QDate(2024, 8, 20), 9)); },
       [&] { second_outcome = SHIFT_VOUCHER(other.ctx, move_to(QDate(2024, 8, 21), 10)); });
  EXPECT_TRUE(first_outcome.ok) << first_outcome.message.toStdString();
  EXPECT_EQ(second_outcome.message, QStringLiteral("Invalid Voucher Number"));
  EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vctp = 'BV' AND vcno = 9")), 2);
  EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vctp = 'BV' AND vcno = 10")), 0);
  EXPECT_EQ(count(QStringLiteral("dealer_claims"), QStringLiteral("vcno = 9")), 1);
  exec(QStringLiteral("DELETE FROM dealer_claims"));
}

TEST_F(VoucherShift, RefusesAnExistingTargetAnApprovedSourceAndABlankNumber)
{
  EXPECT_EQ(SHIFT_VOUCHER(ctx(), move_to(QDate(2024, 8, 20), 0)).message, QStringLiteral("Voucher Number Cannot be blank"));
  // One line under the target key is enough to make the voucher exist, even with no amounts and no
  // book.
  exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode) VALUES (1, '2024-2025', '2024-08-20', 'BV', 9, 'TX')"));
  EXPECT_EQ(SHIFT_VOUCHER(ctx(), move_to(QDate(2024, 8, 20), 9)).message, QStringLiteral("Voucher Exists Cannot shift"));
  EXPECT_EQ(COPY_VOUCHER(ctx(), move_to(QDate(2024, 8, 20), 9)).message, QStringLiteral("Voucher Exists Cannot shift"));
  exec(QStringLiteral("UPDATE ledger SET approved = 1 WHERE vcno = 5"));
  ctx().AC_APPROVAL = true;
  // The target is 21 August because BV 9 is already taken on 20 August; the day is part of the
  // key, so the number is free again. With approval switched on, an approved source gets the same
  // message as a missing one.
  EXPECT_EQ(SHIFT_VOUCHER(ctx(), move_to(QDate(2024, 8, 21), 9)).message, QStringLiteral("Invalid Voucher Number"));
}

// A day that is not a date (a picker left empty) is refused with a message before anything is
// read, on either side and for a copy as for a shift.
TEST_F(VoucherShift, ADayThatIsNotADateIsRefused)
{
  const struct {
    const char* label;
    QDate from;
    QDate to;
  } cases[] = {
    {"no source day", QDate(), QDate(2024, 8, 20)},
    {"no target day", QDate(2024, 6, 10), QDate()},
  };
  for (const auto& c : cases) {
    const VoucherMove move{{c.from, QStringLiteral("CV"), 5}, {c.to, QStringLiteral("BV"), 9}, QStringLiteral("2024-2025"), {}};
    // Both functions have the same signature, so one loop of function pointers holds them to the
    // same refusal.
    for (Outcome (*change)(AppContext&, const VoucherMove&) : {SHIFT_VOUCHER, COPY_VOUCHER})
      EXPECT_EQ(change(ctx(), move).message, QStringLiteral("Invalid Date")) << c.label;
    EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vctp = 'CV' AND vcno = 5 AND vcdt = '2024-06-10'")), 2) << c.label;
    EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vctp = 'BV'")), 0) << c.label;
  }
}

TEST_F(VoucherShift, AFailureLeavesEverythingAsItWas)
{
  exec(QStringLiteral("INSERT INTO bill (company, vcdt, vctp, vcno) VALUES (1, '2024-06-10', 'CV', 5)"));
  // The trigger fires per updated row, so it needs the dealer_claims row inserted next; with the
  // table empty the shift would not fail. Being BEFORE UPDATE, it lets that insert through.
  exec(QStringLiteral("CREATE FUNCTION t_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
                      "CREATE TRIGGER t_refuse BEFORE UPDATE ON dealer_claims FOR EACH ROW EXECUTE FUNCTION t_refuse()"));
  exec(QStringLiteral("INSERT INTO dealer_claims (company, vcdt, vctp, vcno) VALUES (1, '2024-06-10', 'CV', 5)"));
  EXPECT_THROW(SHIFT_VOUCHER(ctx(), move_to(QDate(2024, 8, 20), 9)), db::Error);
  // The trigger goes before its function, since PostgreSQL will not drop a function that a trigger
  // still depends on.
  exec(QStringLiteral("DROP TRIGGER t_refuse ON dealer_claims; DROP FUNCTION t_refuse(); DELETE FROM dealer_claims"));
  // Both tables must still hold the old key, whichever of them the shift had updated before the
  // exception.
  EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vcno = 5 AND vctp = 'CV'")), 2);
  EXPECT_EQ(count(QStringLiteral("bill"), QStringLiteral("vcno = 5 AND vctp = 'CV'")), 1);
}

TEST_F(VoucherShift, CopyKeepsEveryColumnButTheAmountsChequeTaxAndStamp)
{
  // Columns get recognisable values so that a kept one can be told from a cleared one. Setting
  // rowlink to rowpos gives each line its own link, so a mix-up between lines would show.
  exec(QStringLiteral(
    "UPDATE ledger SET auto = 1, clgdate = '2024-06-12', edate = '2024-06-10', etime = '09:00', euser = 'OLD', "
    "tdschallan = 'C1', tdsdepdate = '2024-06-15', chqno = '000111', approved = 1, esystem = 'OLDPC', eversion = '1.0', "
    "tdsbillamt = 5, tdsrate = 1, tdsamt = 2, tdsschg = 3, tdscess = 4, tdsparty = 'TP', currency = 'USD', "
    "currency_rate = 80, rowlink = rowpos, chqdt = '2024-06-11', nart1 = 'local'"));
  ASSERT_TRUE(COPY_VOUCHER(ctx(), move_to(QDate(2024, 8, 20), 9)).ok);
  const QString kept = QStringLiteral("company, mcode, nart, concode, auto, tdsparty, currency, currency_rate, rowlink, chqdt, nart1");
  // EXCEPT leaves the source combinations that have no match in the copy, so zero means none was
  // lost. It treats two NULLs as equal, which a comparison with = would not.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM ledger WHERE vcno = 5 EXCEPT "
                                  "SELECT %1 FROM ledger WHERE vcno = 9) d").arg(kept)),
            QStringLiteral("0"));
  // Both copied lines should agree on these columns, so DISTINCT folds them into one row. The five
  // tax amounts add up to 15 on the source and must give 0 here; a NULL in any of them would make
  // the sum NULL and fail too.
  const db::Result copy = db().exec(QStringLiteral(
    "SELECT DISTINCT fy, vcdt::text, vctp, debit::text, credit::text, clgdate, edate::text, etime, euser, tdschallan, "
    "tdsdepdate, chqno, approved, esystem, tdsbillamt + tdsrate + tdsamt + tdsschg + tdscess FROM ledger WHERE vcno = 9"));
  ASSERT_EQ(copy.rows(), 1);
  // The values follow the order of the SELECT list, as the loop compares by position. The date,
  // time, user and machine are those of the test's own context, replacing OLD and OLDPC.
  const QStringList expected{"2024-2025", "2024-08-20", "BV", "0", "0", "", "2024-03-15 10:30:00", "10:30", "SUPERVISOR",
                             "", "", "", "0", "TESTPC", "0"};
  for (int column = 0; column < expected.size(); ++column)
    EXPECT_EQ(copy.text(0, column), expected[column]) << column;
  // Copied lines must get row positions of their own, even though their rowlink values are carried
  // over.
  EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vcno = 9 AND rowpos IN (SELECT rowpos FROM ledger WHERE vcno = 5)")), 0);
}

// The copy's lines go through the ledger's writer, with its checks: a line naming an account that
// a merge took away is not copied, and the user is told why.
TEST_F(VoucherShift, ACopyOfALineOfAnAccountMergedAwayIsRefused)
{
  // The ledger lines naming TPARTY stay in place; only its entry in the list of accounts goes, as
  // after a merge.
  exec(QStringLiteral("DELETE FROM acname WHERE mcode = 'TPARTY'"));
  const Outcome copy = COPY_VOUCHER(ctx(), move_to(QDate(2024, 8, 20), 9));
  EXPECT_TRUE(copy.message.startsWith(QLatin1String("The account TPARTY is not in the list of accounts")))
    << copy.message.toStdString();
  // The TCASH line is valid by itself, yet it must not be written either: one bad line refuses the
  // whole copy.
  EXPECT_EQ(count(QStringLiteral("ledger"), QStringLiteral("vcno = 9")), 0);
}

} // namespace
} // namespace accounting
