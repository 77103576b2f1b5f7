// The accounting routines of the suite over a small set of books of two companies (3 and 5), made
// once for all cases. Company 3 keeps its books in INR; one of its vouchers is in USD at 80.
//
//   day         company  voucher  debit                    credit
//   2017-04-01  3        opening  CASH 1000
//   2017-04-10  3        JV 1     PARTY 300                SALES 300
//   2017-05-05  3        RC 1     CASH 200                 PARTY 200
//   2017-05-20  5        JV 1     CASH 50                  SALES 50
//   2017-06-10  3        JV 2     PARTY 10 USD (800 INR)   SALES 10 USD (800 INR)
//   2017-07-01  3        JV 3     CASH 999                 SALES 999
#include "schema/financial_year.h"
#include "schema/stored_procedures.h"
#include "routine_cases.h"
#include "support/result_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The odd entries each serve a case. BLANK has an empty name, so acname holds four accounts while
// the account list shows three. SALES has neither a balance_sheet description nor a location
// group. The two BOOK rows share code and abvr and differ only in description and line2, so line2
// alone can tell them apart. JV 2 is stored as 10 with rate 80; the 800 INR exists only as the
// product. Changing a row here shifts expected figures in several cases.
const char* const kBooks = R"SQL(
INSERT INTO brimvaletta (company, company_name, currency) VALUES (5, 'Five', 'USD'), (3, 'Three', 'INR');
INSERT INTO acname (mcode, acname, control, salutation, add1, add2, state, pin, tele, agethisaccount, tdspcnt) VALUES
  ('CASH', 'Cash', 'A0305', 'M/s', 'MG Road', 'Bangalore', 'Karnataka', 560001, '080-1', NULL, NULL),
  ('PARTY', 'Party', 'A0304', NULL, 'Beach Road', NULL, 'Kerala', NULL, NULL, 1, 2),
  ('SALES', 'Sales', 'I01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('BLANK', '', 'A0305', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO balance_sheet (bcd, description) VALUES ('A0305', 'Cash and bank'), ('A0304', 'Debtors');
INSERT INTO acname_bs_group (mcode, sbs2017_2018) VALUES ('CASH', 'LG1'), ('PARTY', 'LG2');
INSERT INTO parameter (type, code, description, line1, line2, abvr) VALUES
  ('U', 1, 'Karnataka', '29', NULL, NULL),
  ('BOOK', 3, 'Sales book', NULL, 'Sale', 'SALES'), ('BOOK', 3, 'Odd book', NULL, 'Odd', 'SALES');
INSERT INTO ac_day_opbal (company, mcode, vcdt, debit, credit, currency, currency_rate, opbal) VALUES
  (3, 'CASH', '20170401', 1000, 0, 'INR', 1, 1);
INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, concode, currency, currency_rate, euser,
    esystem, edate, approved) VALUES
  (3, '2017-2018', '20170410', 'JV', 1, 'PARTY', 300, 0, 'SALES', 'INR', 1, NULL, NULL, NULL, NULL),
  (3, '2017-2018', '20170410', 'JV', 1, 'SALES', 0, 300, 'PARTY', 'INR', 1, NULL, NULL, NULL, NULL),
  (3, '2017-2018', '20170505', 'RC', 1, 'CASH', 200, 0, 'PARTY', 'INR', 1, 'CLERK', 'PC1', '20170505 10:00', 1),
  (3, '2017-2018', '20170505', 'RC', 1, 'PARTY', 0, 200, 'CASH', 'INR', 1, 'CLERK', 'PC1', '20170505 10:00', 1),
  (5, '2017-2018', '20170520', 'JV', 1, 'CASH', 50, 0, 'SALES', 'INR', 1, NULL, NULL, NULL, NULL),
  (5, '2017-2018', '20170520', 'JV', 1, 'SALES', 0, 50, 'CASH', 'INR', 1, NULL, NULL, NULL, NULL),
  (3, '2017-2018', '20170610', 'JV', 2, 'PARTY', 10, 0, 'SALES', 'USD', 80, NULL, NULL, NULL, NULL),
  (3, '2017-2018', '20170610', 'JV', 2, 'SALES', 0, 10, 'PARTY', 'USD', 80, NULL, NULL, NULL, NULL),
  (3, '2017-2018', '20170701', 'JV', 3, 'CASH', 999, 0, 'SALES', 'INR', 1, NULL, NULL, NULL, NULL),
  (3, '2017-2018', '20170701', 'JV', 3, 'SALES', 0, 999, 'CASH', 'INR', 1, NULL, NULL, NULL, NULL);
UPDATE ledger SET nart = 'sold' WHERE vctp = 'JV' AND vcno = 2;
)SQL";

// All cases share one database and one connection, because making the books and the routines is
// done once per suite. A case that changes the books must do so inside its own db::Transaction,
// left uncommitted, or the totals expected by the others no longer hold.
class AccountsProcedures : public ::testing::Test {
protected:
  // The order matters: the group columns must exist before kBooks runs, since it inserts into
  // sbs2017_2018, and the account views must exist before the routines that read them.
  static void SetUpTestSuite()
  {
    db_ = std::make_unique<TestDatabase>();
    conn_ = std::make_unique<db::Connection>(db_->connect());
    // The accounts' group columns of the year of the location groups, as a company's years have.
    schema::add_year_group_columns(*conn_, {QDate(2017, 4, 1), QDate(2018, 3, 31)});
    conn_->exec_script(QString::fromLatin1(kBooks));
    // The routines read the account views as the derived-objects run makes them.
    schema::run_derived_objects(*conn_, 3);
    // The failures are kept rather than checked here, so that MadeAgainLeaveOneCopyOfEach can
    // report them by name.
    first_failures_ = schema::create_procedures(*conn_, schema::accounts_procedures());
  }
  // The connection goes first because it was opened from the database object, which must outlive
  // it.
  static void TearDownTestSuite()
  {
    conn_.reset();
    db_.reset();
  }

  db::Connection& conn() { return *conn_; }
  // Every cell comes back as text. A database null reads as kNullText and is distinct from an
  // empty string, and the expected rows rely on that difference.
  Rows rows(const QString& sql) { return rows_of(*conn_, sql); }

  static inline std::unique_ptr<TestDatabase> db_;
  static inline std::unique_ptr<db::Connection> conn_;
  static inline QList<schema::DerivedFailure> first_failures_;
};

// PostgreSQL lets functions of one name coexist when their argument lists differ, so making the
// routines twice could leave an old signature beside a new one. Counting pg_proc rows per name
// shows that: a leftover overload would give 2 instead of 1.
TEST_F(AccountsProcedures, MadeAgainLeaveOneCopyOfEach)
{
  // Each failure of the first run is printed with its object and message, which an emptiness check
  // would hide.
  for (const schema::DerivedFailure& f : first_failures_)
    ADD_FAILURE() << f.object.toStdString() << ": " << f.message.toStdString();
  EXPECT_TRUE(schema::create_procedures(conn(), schema::accounts_procedures()).isEmpty());
  // The pattern 'ac%' also takes in account_ledger_sp, and ac_balance is left out by name. A new
  // routine whose name starts with ac must be added to the expected list.
  EXPECT_EQ(rows(QStringLiteral("SELECT proname::text, count(*) FROM pg_proc WHERE pronamespace = current_schema()::regnamespace "
                                "AND proname LIKE 'ac%' AND proname <> 'ac_balance' GROUP BY proname ORDER BY proname")),
            (Rows{{"ac_account_list", "1"},
                  {"ac_book_balance", "1"},
                  {"ac_daybalance_sp", "1"},
                  {"ac_getselectedvoucher", "1"},
                  {"ac_ledgerbalance_sp", "1"},
                  {"ac_monthbalance_sp", "1"},
                  {"ac_trialbalance_sp", "1"},
                  {"ac_voucherloadmaingrid", "1"},
                  {"account_ledger_sp", "1"}}));
}

// A routine that cannot be made is returned as a failure instead of being thrown, and the working
// one of the same name must survive the attempt.
TEST_F(AccountsProcedures, ARefusedTextKeepsTheRoutineItReplaces)
{
  // PostgreSQL refuses this text because it names no LANGUAGE. It also declares no parameters, so
  // the check for pronargs = 5 can only be met by the routine that was there before.
  const QList<schema::StoredProcedure> broken{
    {QStringLiteral("ac_book_balance"), QStringLiteral("CREATE FUNCTION ac_book_balance() RETURNS int AS 'nonsense'")}};
  const QList<schema::DerivedFailure> failures = schema::create_procedures(conn(), broken);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures[0].object, QStringLiteral("ac_book_balance"));
  EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = 'ac_book_balance' AND pronargs = 5")),
            (Rows{{"1"}}));
}

TEST_F(AccountsProcedures, AccountListFiltersByConditionAndLocationGroup)
{
  // This row shows the filled-in case: add1 and add2 are joined with a comma, and state code 29 is
  // line1 of the parameter row described as Karnataka. The null tdspcnt and agethisaccount come
  // out as 0.
  const Rows cash = {{"M/s", "CASH", "Cash", "MG Road, Bangalore", "", "A0305", "Karnataka", "560001", "29",
                      "1900-01-01", "0", "0"}};
  // PARTY has add1 but no add2, and its whole address is null, not 'Beach Road'. Kerala has no
  // parameter row, so its state code is 0. The caller's condition names the account table by the
  // alias a. With groups given, the year picks the column sbs2017_2018; LG1 keeps CASH alone, and
  // SALES, which has no group row, drops out even when both groups are asked for.
  expect_rows(conn(),
              {
                {"every named account; address, state code and defaults",
                 "SELECT salutation, mcode, acname, address, mail, control, state, pin, state_code, lock_date, tdspcnt, "
                 "agethisaccount FROM ac_account_list()",
                 cash + Rows{{kNullText, "PARTY", "Party", kNullText, "", "A0304", "Kerala", kNullText, "0",
                              "1900-01-01", "2", "1"},
                             {kNullText, "SALES", "Sales", kNullText, "", "I01", kNullText, kNullText, "0",
                              "1900-01-01", "0", "0"}}},
                {"the caller's condition", "SELECT mcode FROM ac_account_list('a.control LIKE ''A03%''')",
                 {{"CASH"}, {"PARTY"}}},
                {"a location group of the year, quoted as the callers send it",
                 "SELECT mcode FROM ac_account_list('', '''LG1''', '2017-2018')", {{"CASH"}}},
                {"two groups", "SELECT mcode FROM ac_account_list('', 'LG1,LG2', '2017-2018')", {{"CASH"}, {"PARTY"}}},
              });
}

// Both arguments must end in an error: a condition that closes its bracket and adds a second
// statement, and a year with text after it.
TEST_F(AccountsProcedures, AccountListRefusesAWritingConditionAndABadYear)
{
  for (const char* query : {"SELECT * FROM ac_account_list('true); DELETE FROM acname; SELECT (true')",
                            "SELECT * FROM ac_account_list('', 'LG1', '2017-2018 x')"}) {
    // Each query has its own transaction, since PostgreSQL refuses further statements in one that
    // has failed.
    db::Transaction tx(conn());
    EXPECT_THROW(conn().exec(QString::fromLatin1(query)), db::Error) << query;
  }
  // The four accounts include BLANK, which the list itself leaves out.
  EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM acname")), (Rows{{"4"}}));
}

// A condition may call a routine of the database that writes: the question is asked read-only, so
// the call is refused and the voucher lines stay. The caller's transaction writes before and after.
TEST_F(AccountsProcedures, AccountListConditionCannotWriteThroughARoutineItCalls)
{
  db::Transaction tx(conn());
  // The function returns boolean so that its call alone is a complete condition. It is VOLATILE
  // because PostgreSQL refuses a DELETE in a stable or immutable function for a different reason,
  // and the case would then not test the read-only rule.
  conn().exec(QStringLiteral("CREATE FUNCTION clear_ledger() RETURNS boolean LANGUAGE plpgsql VOLATILE AS "
                             "$f$ BEGIN DELETE FROM ledger; RETURN true; END $f$"));
  // This write stays uncommitted, and the later condition on tele must still find it.
  conn().exec(QStringLiteral("UPDATE acname SET tele = '1' WHERE mcode = 'CASH'"));
  const Rows before = rows(QStringLiteral("SELECT count(*) FROM ledger"));
  {
    // The refused call fails inside this inner transaction, so that the outer one can go on with
    // the statements after it.
    db::Transaction question(conn());
    try {
      rows(QStringLiteral("SELECT * FROM ac_account_list('clear_ledger()')"));
      ADD_FAILURE() << "the condition wrote";
    } catch (const db::Error& e) {
      // 25006 is PostgreSQL's code for a write in a read-only transaction. Checking the code, not
      // just that something was thrown, keeps an unrelated error such as a misspelt function name
      // from passing.
      EXPECT_EQ(e.sqlstate(), QStringLiteral("25006")) << e.message().toStdString();
    }
  }
  EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM ledger")), before);
  // Finding CASH by the uncommitted tele shows that the question runs in the caller's own
  // transaction. The dollar quotes avoid doubling quotes inside the condition.
  EXPECT_EQ(rows(QStringLiteral("SELECT mcode FROM ac_account_list('a.tele = $$1$$')")), (Rows{{"CASH"}}));
  // If the read-only mode outlasted the call, this UPDATE would be refused.
  conn().exec(QStringLiteral("UPDATE acname SET tele = '2' WHERE mcode = 'CASH'"));
  EXPECT_EQ(rows(QStringLiteral("SELECT tele FROM acname WHERE mcode = 'CASH'")), (Rows{{"2"}}));
}

// Closing is opening plus the period's movement, put on the debit or credit side by its sign. For
// PARTY in company 3 that is 300 + 10 x 80 - 200 = 900 debit; for SALES it is 300 + 800 = 1100
// credit. Adding company 5 raises the debit of CASH from 200 to 250 and its closing to 1250. The
// 999 of July lies after the to date and must appear nowhere.
TEST_F(AccountsProcedures, TrialBalanceOfOneCompanyOrAList)
{
  // A fourth argument of 0 leaves amounts unconverted and splits accounts by currency, so PARTY
  // closes at 300 - 200 = 100 INR and, separately, 10 USD. SALES keeps its INR row although
  // nothing moved in the period, because it has an opening. Without a from date the opening of
  // 1000 is counted as movement: CASH shows 0 opening and 1000 + 200 = 1200 debit.
  expect_rows(
    conn(),
    {
      {"company '3': opening before May, the period May-June, closing at the end of June",
       "SELECT * FROM ac_trialbalance_sp('3', '20170501', '20170630')",
       {{"+", "1", "Cash", "1000", "0", "200", "0", "1200", "0", "INR", "Cash and bank", "CASH"},
        {"+", "2", "Party", "300", "0", "800", "200", "900", "0", "INR", "Debtors", "PARTY"},
        {"+", "3", "Sales", "0", "300", "0", "800", "0", "1100", "INR", kNullText, "SALES"}}},
      {"companies '3,5' take company 5's voucher too",
       "SELECT \"Account Name\", debit, credit, \"Closing Debit\", \"Closing Credit\" "
       "FROM ac_trialbalance_sp('3,5', '20170501', '20170630')",
       {{"Cash", "250", "0", "1250", "0"}, {"Party", "800", "200", "900", "0"}, {"Sales", "0", "850", "0", "1150"}}},
      {"quoted numbers as the callers send them",
       "SELECT \"Account Name\", debit FROM ac_trialbalance_sp('''3'',''5''', '20170501', '20170630')",
       {{"Cash", "250"}, {"Party", "800"}, {"Sales", "0"}}},
      {"company '5' alone", "SELECT \"Account Name\", debit, credit FROM ac_trialbalance_sp('5', '20170501', '20170630')",
       {{"Cash", "50", "0"}, {"Sales", "0", "50"}}},
      {"in the documents' currencies: one row per currency",
       "SELECT \"Sl No\", mcode, currency, \"Opening Debit\", debit, credit, \"Closing Debit\", \"Closing Credit\" "
       "FROM ac_trialbalance_sp('3', '20170501', '20170630', 0)",
       {{"1", "CASH", "INR", "1000", "200", "0", "1200", "0"},
        {"2", "PARTY", "INR", "300", "0", "200", "100", "0"},
        {"3", "PARTY", "USD", "0", "10", "0", "10", "0"},
        {"4", "SALES", "INR", "0", "0", "0", "0", "300"},
        {"5", "SALES", "USD", "0", "0", "10", "0", "10"}}},
      {"a classification prefix", "SELECT mcode FROM ac_trialbalance_sp('3', '20170501', '20170630', 1, 'A03')",
       {{"CASH"}, {"PARTY"}}},
      {"no from date: no opening, everything up to the to date in the period",
       "SELECT mcode, \"Opening Debit\", debit, credit FROM ac_trialbalance_sp('3', NULL, '20170630', 1, 'A0305')",
       {{"CASH", "0", "1200", "0"}}},
    });
}

// A voucher kept at a rate of 0 counts at 1 wherever amounts are turned into the company's
// currency, as one without a rate does: a line of 100 at rate 0 adds 100, not 0.
TEST_F(AccountsProcedures, ARateOfZeroCountsAsOneInTheCompanysCurrency)
{
  db::Transaction rate_zero(conn()); // undone: the other cases read the books as they are
  conn().exec(QStringLiteral(
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit, concode, currency, currency_rate) VALUES "
    "(3, '2017-2018', '20170615', 'JV', 4, 'PARTY', 100, 0, 'SALES', 'INR', 0), "
    "(3, '2017-2018', '20170615', 'JV', 4, 'SALES', 0, 100, 'PARTY', 'INR', 0)"));
  // PARTY's June debit is 800 from JV 2 plus 100 from JV 4. Were the rate taken as 0, the trial
  // balance and the month would both stay at 800.
  expect_rows(conn(),
              {
                {"the trial balance", "SELECT \"Account Name\", debit, credit FROM ac_trialbalance_sp('3', '20170501', '20170630')",
                 {{"Cash", "200", "0"}, {"Party", "900", "200"}, {"Sales", "0", "900"}}},
                {"the month", "SELECT mth, debit FROM ac_monthbalance_sp('3', '20170601', '20170630', 1, 'PARTY')",
                 {{"Jun", "900"}}},
                {"the day", "SELECT date, debit FROM ac_daybalance_sp('3', 6, 2017, 1, 'PARTY')",
                 {{"2017-06-10", "800"}, {"2017-06-15", "100"}}},
              });
  const Rows statement = cursor_rows_of(conn(), QStringLiteral("account_ledger_sp"), QStringLiteral("'3', '20170601', '20170630', 1, 'PARTY'"));
  // This one is an ASSERT because the checks below index row 3.
  ASSERT_EQ(statement.size(), 4) << "the heading, the opening and the two lines of June";
  // Columns are found by heading, as their set and order change with the currency argument.
  const qsizetype debit = statement.first().indexOf(QStringLiteral("debit"));
  const qsizetype balance = statement.first().indexOf(QStringLiteral("balance"));
  EXPECT_EQ(statement[3][debit], QStringLiteral("100.00"));
  // The opening before June is 300 - 200 = 100, then 800 and 100 are added. A line counted at 0
  // would leave the balance at 900.
  EXPECT_EQ(statement[3][balance], QStringLiteral("1000.00"));
}

// The opening row comes only from the last argument; the routines do not work it out from earlier
// lines. June alone gives a single row, although PARTY already stood at 100 when the month began.
TEST_F(AccountsProcedures, MonthAndDayBalancesRunFromTheOpeningRow)
{
  // The balance is kept signed but shown as an amount with Dr or Cr. From -500 it goes to -200
  // after April's 300, to -400 after May's 200 credit and to +400 after June's 800, which is where
  // Cr turns to Dr. The opening takes number 1 and moves the others down. The last column is the
  // month in the monthly rows and the company in the daily ones, with 0 for an opening. With two
  // companies the daily balance runs across both: 200, then 250.
  expect_rows(
    conn(),
    {
      {"months without an opening",
       "SELECT * FROM ac_monthbalance_sp('3', '20170401', '20170630', 1, 'PARTY')",
       {{"", "1", "Apr", "2017", "300", "0", "300", "Dr", "INR", "PARTY", "4"},
        {"", "2", "May", "2017", "0", "200", "100", "Dr", "INR", "PARTY", "5"},
        {"", "3", "Jun", "2017", "800", "0", "900", "Dr", "INR", "PARTY", "6"}}},
      {"a credit opening of 500 turns the balance to credit until June",
       "SELECT * FROM ac_monthbalance_sp('3', '20170401', '20170630', 1, 'PARTY', -500)",
       {{"", "1", "Opening", "0", "0", "500", "500", "Cr", "INR", "PARTY", "0"},
        {"", "2", "Apr", "2017", "300", "0", "200", "Cr", "INR", "PARTY", "4"},
        {"", "3", "May", "2017", "0", "200", "400", "Cr", "INR", "PARTY", "5"},
        {"", "4", "Jun", "2017", "800", "0", "400", "Dr", "INR", "PARTY", "6"}}},
      {"June in the document currency",
       "SELECT mth, debit, currency FROM ac_monthbalance_sp('3', '20170601', '20170630', 0, 'PARTY')",
       {{"Jun", "10", "USD"}}},
      {"the days of June after a debit opening of 100",
       "SELECT * FROM ac_daybalance_sp('3', 6, 2017, 1, 'PARTY', 100)",
       {{"", "1", kNullText, "100", "0", "100", "Dr", "INR", "PARTY", "0"},
        {"", "2", "2017-06-10", "800", "0", "900", "Dr", "INR", "PARTY", "3"}}},
      {"the days of May of both companies",
       "SELECT * FROM ac_daybalance_sp('3,5', 5, 2017, 1, 'CASH')",
       {{"", "1", "2017-05-05", "200", "0", "200", "Dr", "INR", "CASH", "3"},
        {"", "2", "2017-05-20", "50", "0", "250", "Dr", "INR", "CASH", "5"}}},
    });
}

// The book balance adds amounts without applying the rate, unlike the trial balance by default.
// PARTY closes at 300 + 10 - 200 = 110, rupees and dollars together. It has one signed opening and
// closing column, so the credit balance of SALES is -300 and then -310.
TEST_F(AccountsProcedures, LedgerAndBookBalances)
{
  // A null from date means something else here than in the trial balance: only the to date is the
  // period. For 5 May, PARTY therefore opens with the 300 of April, shows the 200 credit of that
  // day and closes at 100.
  expect_rows(
    conn(),
    {
      {"the lines of one account on one day", "SELECT * FROM ac_ledgerbalance_sp(3, '20170505', 'CASH')",
       {{"1", "2017-2018", "2017-05-05", "RC", "1", "200", "0", "INR", "1", "CLERK", "PC1", "2017-05-05 10:00:00",
         "CASH", "PARTY"}}},
      {"May-June, amounts as the documents have them",
       "SELECT * FROM ac_book_balance('3', '20170501', '20170630')",
       {{"Cash", "1000", "200", "0", "1200", "CASH"},
        {"Party", "300", "10", "200", "110", "PARTY"},
        {"Sales", "-300", "0", "10", "-310", "SALES"}}},
      {"no from date: the to date alone is the period",
       "SELECT * FROM ac_book_balance('3', NULL, '20170505', 'PARTY')", {{"Party", "300", "0", "200", "100", "PARTY"}}},
      {"a classification prefix", "SELECT mcode FROM ac_book_balance('3,5', '20170501', '20170630', '', 'A0305')",
       {{"CASH"}}},
    });
}

// The third argument names the book's account, and the grid shows the other side of the voucher:
// for SALES the line of PARTY, whose concode is SALES. Whether it appears depends on the voucher
// type and the book type together.
TEST_F(AccountsProcedures, VoucherGridFollowsTheVoucherAndBookType)
{
  const char* const columns = "SELECT ky, vcdt, book, series, vcno, acname, amount, currency, approved, mcode, concode ";
  // The key joins the date, the series and the number padded with blanks to a fixed width, so the
  // spaces are part of the expected value. Approved reads No because JV 1 has a null there and the
  // fifth argument is 1.
  const Rows party_line = {{"20170410JV         1", "2017-04-10", "Sales book", "JV", "1", "Party", "300", "INR", "No",
                            "PARTY", "SALES"}};
  // The book type is matched to line2 of the BOOK rows. 'Debit' matches none; 'Odd' matches one,
  // yet gives rows for Receipt and none for Journal, so finding a book is not enough.
  struct Case {
    const char* voucher_type;
    const char* book_type;
    Rows expected;
  } const cases[] = {
    {"Journal", "Sale", party_line},
    {"journal", "Debit", {}},  // no book of this type
    {"Journal", "Odd", {}},    // a book type no rule covers: no rows, no error
    {"Receipt", "Odd", {{"20170410JV         1", "2017-04-10", "Odd book", "JV", "1", "Party", "300", "INR", "No",
                         "PARTY", "SALES"}}},
    {"Contra", "Sale", {}},    // a debtor is not a bank
    {"Invoice", "Sale", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rows_of(conn(),
                      QString::fromLatin1(columns) +
                        QStringLiteral("FROM ac_voucherloadmaingrid(3, $1, 'SALES', $2, 1, 'JV', '20170410')"),
                      {Value(QString::fromLatin1(c.voucher_type)), Value(QString::fromLatin1(c.book_type))}),
              c.expected)
      << c.voucher_type << " / " << c.book_type;
  // A fifth argument of 0 turns the same unapproved line from No to Yes.
  EXPECT_EQ(rows(QStringLiteral("SELECT approved FROM ac_voucherloadmaingrid(3, 'Journal', 'SALES', 'Sale', 0, 'JV', "
                                "'20170410')")),
            (Rows{{"Yes"}}))
    << "without approval every line reads approved";
}

// The voucher is the same receipt RC 1 each time; only the type passed in changes, and with it
// just the two side labels. The debit line comes first. The types are spelled in different letter
// cases, and each must still find its labels.
TEST_F(AccountsProcedures, SelectedVoucherNamesEachSide)
{
  struct Case {
    const char* type;
    const char* debit_side;
    const char* credit_side;
  } const cases[] = {
    {"PAYMENT", "For", "To"}, {"receipt", "By", "From"}, {"Contra", "Deposit In", "From"}, {"JOURNAL", "By", "To"}};
  for (const Case& c : cases)
    EXPECT_EQ(rows_of(conn(),
                      QStringLiteral("SELECT entrytype, account, debit, credit, \"@\", mcode, control "
                                     "FROM ac_getselectedvoucher(3, '2017-2018', $1, '20170505', 'RC', 1)"),
                      {Value(QString::fromLatin1(c.type))}),
              (Rows{{c.debit_side, "Cash", "200", "0", "1", "CASH", "A0305"},
                    {c.credit_side, "Party", "0", "200", "1", "PARTY", "A0304"}}))
      << c.type;
}

// The opening is dated the day before the from date, here 30 April. In local currency one balance
// runs through all lines: 300 - 200 + 800 = 900. With the fourth argument 0 it restarts for each
// currency, and a total row, null except for its sums and currency, stands before that currency's
// lines: 100 for INR, 10 for USD.
TEST_F(AccountsProcedures, AccountStatementRunsItsBalanceAfterTheOpening)
{
  // The first row of expected holds headings, not data. It also chooses which columns are
  // compared, so a case may name fewer than the routine returns, as the one for both companies
  // does.
  struct Case {
    const char* label;
    const char* arguments;
    Rows expected;
  } const cases[] = {
    {"in local currency, the dollar line with its own amount, rate and currency",
     "'3', '20170501', '20170630', 1, 'PARTY'",
     {{"date", "voucher", "narration", "debit", "credit", "currency", "balance", "Currency Amount", "@",
       "Actual Currency", "company", "vcdt", "vctp", "vcno"},
      {"", "Opening", "", "300.00", "0.00", "INR", "300.00", "300", kNullText, "", "3", "2017-04-30", "", "0"},
      {"05 May 2017", "RC1", "", "0.00", "200.00", "INR", "100.00", kNullText, kNullText, "", "3", "2017-05-05", "RC",
       "1"},
      {"10 Jun 2017", "JV2", "sold", "800.00", "0.00", "INR", "900.00", "10", "80", "USD", "3", "2017-06-10", "JV",
       "2"}}},
    {"in the documents' currencies, each currency after its total",
     "'3', '20170501', '20170630', 0, 'PARTY'",
     {{"date", "voucher", "narration", "debit", "credit", "currency", "@", "balance", "company", "vcdt", "vctp",
       "vcno"},
      {kNullText, kNullText, kNullText, "300.00", "200.00", "INR", kNullText, "100.00", kNullText, kNullText, kNullText,
       kNullText},
      {"", "Opening", "", "300.00", "0.00", "INR", "1", "300.00", "3", "2017-04-30", "", "0"},
      {"05 May 2017", "RC1", "", "0.00", "200.00", "INR", "1", "100.00", "3", "2017-05-05", "RC", "1"},
      {kNullText, kNullText, kNullText, "10.00", "0.00", "USD", kNullText, "10.00", kNullText, kNullText, kNullText,
       kNullText},
      {"10 Jun 2017", "JV2", "sold", "10.00", "0.00", "USD", "80", "10.00", "3", "2017-06-10", "JV", "2"}}},
    {"both companies", "'3,5', '20170501', '20170630', 1, 'CASH'",
     {{"date", "voucher", "debit", "balance", "company"},
      {"", "Opening", "1000.00", "1000.00", "3"},
      {"05 May 2017", "RC1", "200.00", "1200.00", "3"},
      {"20 May 2017", "JV1", "50.00", "1250.00", "5"}}},
  };
  for (const Case& c : cases) {
    // The routine hands its result over through a cursor, and the first row read from it is the
    // headings.
    const Rows all = cursor_rows_of(conn(), QStringLiteral("account_ledger_sp"), QString::fromLatin1(c.arguments));
    const QStringList wanted = c.expected.first();
    // The result starts with the same heading row as the expected one, so that the two can be
    // compared whole.
    Rows got{wanted};
    for (const QStringList& row : all.mid(1)) {
      // Cells are picked in the order of the wanted headings. A heading the routine does not
      // return adds no cell, which leaves the row short and makes the comparison fail instead of
      // passing unnoticed.
      QStringList cells;
      for (const QString& column : wanted)
        for (int i = 0; i < all.first().size(); ++i)
          if (all.first()[i] == column)
            cells << row[i];
      got << cells;
    }
    EXPECT_EQ(got, c.expected) << c.label;
  }
}

} // namespace
