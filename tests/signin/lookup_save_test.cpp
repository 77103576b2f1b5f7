// Saving and deleting entries, and what they change beside the list.
#include "lookup_fixture.h"

#include "db/catalog.h"
#include "schema/stock_table.h"
#include "signin/lookup_fields.h"
#include "signin/lookup_in_use.h"
#include "signin/lookup_save.h"

#include <thread>

namespace {

class LookupSave : public LookupTest {
protected:
  // Builds the entry through entry_from_fields, the same step the other tests use for form input.
  // An abbreviation left out is filled from the description there or on saving: STORES is stored
  // with the abbreviation STORES.
  LookupEntry new_entry(const char* t, int code, const QString& description, const QString& abvr = {})
  {
    EntryFields f;
    f.code = code;
    f.description = description;
    f.abvr = abvr;
    return entry_from_fields(type(t), f, {});
  }
  // The last argument of save_entry is true for a new entry and false for a change to an existing
  // one. The two cases treat a taken code differently, as tests below show.
  LookupOutcome add(const char* t, int code, const QString& description, const QString& abvr = {})
  {
    return save_entry(ctx(), type(t), new_entry(t, code, description, abvr), true);
  }
  // The nature goes in the first combo and the recovery in the second. The fields carry no code,
  // so the next free one is set on the finished entry before saving.
  LookupOutcome add_loan(const QString& abvr, const QString& nature, const QString& recovery)
  {
    EntryFields f;
    f.description = abvr + QStringLiteral(" TYPE");
    f.abvr = abvr;
    f.combo[0] = nature;
    f.combo[1] = recovery;
    LookupEntry e = entry_from_fields(type("LOAN"), f, {});
    e.code = proposed_code(conn(), kLoanType);
    return save_entry(ctx(), type("LOAN"), e, true);
  }
  // Deduction heads in code order, so a test can compare the whole table and notice an extra or
  // missing head.
  Rows heads()
  {
    return rows_of(conn(), QStringLiteral("SELECT tp, code, description, col_name, nature FROM pay_salary_structure ORDER BY code"));
  }
  // Looks in the live table rather than in the entry, to prove that the column was really added or
  // dropped. Callers pass lower case names, although the heads show them in upper case.
  bool salary_column(const QString& name) { return db::catalog::has_column(conn(), QStringLiteral("employee_salary"), name); }
};

const QString kLoan = QStringLiteral("LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)");
const QString kAdvance = QStringLiteral("ADVANCE (RECOVERED WITH SALARY)");
const QString kGrant = QStringLiteral("GRANT   (NOT RECOVERABLE, PAID SEPERATELY)");

TEST_F(LookupSave, ASecondEntryWithTheSameAbbreviationIsRefused)
{
  ASSERT_TRUE(add("D", 1, QStringLiteral("ADMIN"), QStringLiteral("ADM")).done());
  // The abbreviation differs from ADM in case and by a trailing blank, and still counts as the
  // same. The refusal names the code and description of the entry that holds it.
  const LookupOutcome twice = add("D", 2, QStringLiteral("ADMINISTRATION"), QStringLiteral("adm "));
  EXPECT_EQ(twice.refusal, QStringLiteral("Abreviation already used in 1 - ADMIN"));
  EXPECT_EQ(list("D"), (Rows{{"1", "ADMIN", "ADM"}}));
  // Units are saved without the test.
  EntryFields unit;
  // A unit takes its two names from the combos and its factor from the third text field. Both
  // passes of the loop save the same BOX, NOS and 12, with nothing but the code different.
  unit.combo = {QStringLiteral("BOX"), QStringLiteral("NOS"), {}, {}};
  unit.text[2] = QStringLiteral("12");
  for (int code : {1, 2}) {
    unit.code = code;
    EXPECT_TRUE(save_entry(ctx(), type("L"), entry_from_fields(type("L"), unit, {}), true).done());
  }
}

TEST_F(LookupSave, ACodeTakenMeanwhileGivesTheNextCodeInsteadOfOverwritingThatEntry)
{
  // The code is proposed while the list is empty, so this entry holds code 1 when the other one is
  // written. Saving has to move it to 2 and leave ACCOUNTS alone.
  const LookupEntry mine = new_entry("D", proposed_code(conn(), QStringLiteral("D")), QStringLiteral("STORES"));
  // Another window adds its own entry with the same code before this one is saved.
  entry("D", 1, QStringLiteral("ACCOUNTS"), QStringLiteral("ACC"));
  ASSERT_TRUE(save_entry(ctx(), type("D"), mine, true).done());
  EXPECT_EQ(list("D"), (Rows{{"1", "ACCOUNTS", "ACC"}, {"2", "STORES", "STORES"}}));
  // Saving also writes a typeid, which the fixture's direct insert leaves out. For D it is
  // DEPARTMENT.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT typeid FROM parameter WHERE code = 2")), QStringList{"DEPARTMENT"});
}

TEST_F(LookupSave, AnInsertThatMeetsAnotherWorkstationsCodeIsTriedAgain)
{
  // The competing row needs its own connection, because the fault hook sits on the first one and
  // runs in the middle of its work.
  db::Connection other = c.database.connect();
  // Lets the hook act once. Without it the insert would be repeated on the next attempt as well.
  bool raced = false;
  // The hook sees the statement before it is executed, so code 1 is free when save_entry chooses
  // it and taken when its INSERT arrives. The save has to recover and end with code 2, without an
  // error reaching the caller.
  conn().set_fault_hook([&](const QString& sql) {
    if (!raced && sql.startsWith(QLatin1String("INSERT INTO parameter"))) {
      raced = true;
      other.exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('D', 1, 'ACCOUNTS', 'ACC')"));
    }
  });
  ASSERT_TRUE(add("D", 1, QStringLiteral("STORES")).done());
  // The hook holds references to local variables of this test, so it is removed as soon as it has
  // served.
  conn().set_fault_hook({});
  EXPECT_EQ(list("D"), (Rows{{"1", "ACCOUNTS", "ACC"}, {"2", "STORES", "STORES"}}));
}

TEST_F(LookupSave, TwoWorkstationsAddingAtOnceKeepBothEntries)
{
  // Each thread works on its own connection and context, as two separate workstations would. Both
  // contexts use company 1 and write to the same list.
  db::Connection second = c.database.connect();
  TestContext other;
  other.ctx.CS_BRIMVALETTA = std::move(second);
  other.ctx.mCOMPANY_NUMBER = 1;
  constexpr int kEach = 15;
  const auto adds = [&](AppContext& ws, const QString& prefix) {
    for (int i = 0; i < kEach; ++i) {
      EntryFields f;
      // Nothing reserves the proposed code, so both threads can be offered the same one. The save
      // has to settle it.
      f.code = proposed_code(ws.CS_BRIMVALETTA, QStringLiteral("G"));
      f.description = prefix + QString::number(i);
      // ASSERT returns from the lambda alone, so a failure ends the adding of that thread while
      // the other goes on.
      ASSERT_TRUE(save_entry(ws, type("G"), entry_from_fields(type("G"), f, {}), true).done());
    }
  };
  std::thread a([&] { adds(ctx(), QStringLiteral("A")); });
  std::thread b([&] { adds(other.ctx, QStringLiteral("B")); });
  // Both threads have to finish before the count, which also uses the first thread's connection.
  a.join();
  b.join();
  // Compares three numbers at once. With 15 entries from each thread the result is 30/30/30: the
  // row count shows that none was lost, the distinct count that no code is shared, and the highest
  // code that there are no gaps.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT count(DISTINCT code) || '/' || count(*) || '/' || max(code) FROM parameter "
                                             "WHERE type = 'G'")),
            QStringList{QStringLiteral("%1/%1/%1").arg(2 * kEach)});
}

TEST_F(LookupSave, CodesAboveFourDigitsAreRefused)
{
  EXPECT_EQ(add("D", 10000, QStringLiteral("ADMIN")).refusal, QStringLiteral("Codes of a list cannot exceed 9999"));
  // With 9999 taken, moving on to the next code would give 10000. The save is refused with the
  // same message as a code typed too high, and the list keeps its one entry.
  entry("D", 9999, QStringLiteral("LAST"), QStringLiteral("LAST"));
  EXPECT_EQ(add("D", 9999, QStringLiteral("ADMIN")).refusal, QStringLiteral("Codes of a list cannot exceed 9999"));
  EXPECT_EQ(list("D").size(), 1);
}

TEST_F(LookupSave, ModifyingFindsTheEntryByItsRow)
{
  const int rowpos = entry("D", 1, QStringLiteral("ADMIN"), QStringLiteral("ADM"));
  entry("D", 2, QStringLiteral("ACCOUNTS"), QStringLiteral("ACC"));
  // The entry is read back from the table, so it carries the rowpos by which the change finds its
  // row.
  LookupEntry e = *entry_by_rowpos(conn(), rowpos);
  e.description = QStringLiteral("ADMINISTRATION");
  // Set to a fraction to show the rounding on saving: 2.6 is stored as 3.
  e.amt1 = 2.6;
  EntryFields f = fields_from_entry(type("D"), e, {}, 1);
  ASSERT_TRUE(save_entry(ctx(), type("D"), entry_from_fields(type("D"), f, {}, e), false).done());
  EXPECT_EQ(list("D"), (Rows{{"1", "ADMINISTRATION", "ADM"}, {"2", "ACCOUNTS", "ACC"}}));
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT amt1 FROM parameter WHERE code = 1")), QStringList{"3"})
    << "written back as a whole number";
  // Code 2 belongs to ACCOUNTS. A new entry would move on to the next free code, but a change to
  // an existing entry is refused instead.
  f.code = 2;
  EXPECT_EQ(save_entry(ctx(), type("D"), entry_from_fields(type("D"), f, {}, e), false).refusal,
            QStringLiteral("Code 2 is already assigned to another entry"));
}

TEST_F(LookupSave, ACitysDistanceGoesToItsAccountsWithoutOne)
{
  // The three accounts cover the cases: A1 is in the city without a distance, A2 is in the city
  // and already has 12, and A3 is in another city.
  conn().exec_script(QStringLiteral("ALTER TABLE acname ADD COLUMN IF NOT EXISTS distance numeric;"
                                    "INSERT INTO acname (mcode, city, distance) VALUES ('A1', 'Pune', NULL), "
                                    "('A2', 'PUNE', 12), ('A3', 'MUMBAI', 0)"));
  EntryFields f;
  f.code = 1;
  f.description = QStringLiteral("PUNE");
  // The fourth text field carries the distance of a city.
  f.text[3] = QStringLiteral("40");
  ASSERT_TRUE(save_entry(ctx(), type("H"), entry_from_fields(type("H"), f, {}), true).done());
  // A1 gets 40 although its city is written Pune, so the comparison ignores case. A2 keeps its own
  // 12, and the 0 of A3 is left alone because the city differs.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT distance FROM acname ORDER BY mcode")), (QStringList{"40", "12", "0"}));
}

TEST_F(LookupSave, LoanTypesGetTheirSalaryColumnAndDeductionHeadOnce)
{
  // VEH and HOUSE are both merged into the loan, so they share the column LOAN and its one head.
  // FEST ADV brings a column of its own, and GIFT, as a grant, brings neither column nor head.
  ASSERT_TRUE(add_loan(QStringLiteral("VEH"), kLoan, QStringLiteral("MERGE IN LOAN")).done());
  ASSERT_TRUE(add_loan(QStringLiteral("HOUSE"), kLoan, QStringLiteral("MERGE IN LOAN")).done());
  ASSERT_TRUE(add_loan(QStringLiteral("FEST ADV"), kAdvance, QStringLiteral("FULL WITH SALARY")).done());
  ASSERT_TRUE(add_loan(QStringLiteral("GIFT"), kGrant, QStringLiteral("NOT RECOVERABLE")).done());
  EXPECT_EQ(heads(), (Rows{{"D", "1", "LOAN", "LOAN", "Loan"}, {"D", "2", "FEST_ADV", "FEST_ADV", "Loan"}}));
  EXPECT_TRUE(salary_column(QStringLiteral("loan")));
  EXPECT_TRUE(salary_column(QStringLiteral("fest_adv")));
  EXPECT_FALSE(salary_column(QStringLiteral("gift")));
}

TEST_F(LookupSave, ALoanTypeWhoseColumnCannotBeMadeIsRefusedAndNothingIsWritten)
{
  const struct {
    const char* abvr;
    const char* label;
  } refused[] = {{"1ST", "begins with a digit"}, {"AGE", "a column of the salary rows"}, {"ORDER", "a reserved word"},
                 {"A&B", "a sign"}};
  // The abbreviation becomes a column name of employee_salary, so a name that cannot be one, or
  // that already belongs to the table, has to be refused before anything is stored.
  for (const auto& r : refused) {
    const LookupOutcome o = add_loan(QString::fromLatin1(r.abvr), kAdvance, QStringLiteral("FULL WITH SALARY"));
    EXPECT_FALSE(o.done()) << r.label;
  }
  // Both the list and the heads are checked, because an entry without its column, or a head
  // without its entry, would be left over from a half finished save.
  EXPECT_TRUE(list("LOAN").isEmpty());
  EXPECT_TRUE(heads().isEmpty());
}

TEST_F(LookupSave, DeletingALoanTypeDropsItsOwnColumnButNeverTheSharedOne)
{
  ASSERT_TRUE(add_loan(QStringLiteral("VEH"), kLoan, QStringLiteral("MERGE IN LOAN")).done());
  ASSERT_TRUE(add_loan(QStringLiteral("FEST ADV"), kAdvance, QStringLiteral("FULL WITH SALARY")).done());
  // The entries come back in the order they were added, VEH first and FEST ADV second. The log
  // text below relies on that order.
  const QList<LookupEntry> loans = list_entries(conn(), kLoanType);
  ASSERT_EQ(loans.size(), 2);
  for (const LookupEntry& e : loans) {
    // The new columns hold no amounts yet, so neither type is in use and both may be deleted.
    EXPECT_FALSE(PARAMETER_IN_USE(ctx(), type("LOAN"), e).in_use);
    ASSERT_TRUE(delete_entry(ctx(), type("LOAN"), e).done());
  }
  // The shared column and its head stay even though no loan type is left in the list.
  EXPECT_TRUE(salary_column(QStringLiteral("loan")));
  EXPECT_FALSE(salary_column(QStringLiteral("fest_adv")));
  EXPECT_EQ(heads(), (Rows{{"D", "1", "LOAN", "LOAN", "Loan"}}));
  EXPECT_TRUE(list("LOAN").isEmpty());
  // Both deletions end up in one work log row, with their statements joined by commas. VEH brings
  // a single DELETE. For FEST ADV the column is dropped first and the entry deleted after it.
  EXPECT_EQ(work_log(), QStringList{QStringLiteral("LOAN-DEL CLK LOAN: DELETE FROM parameter WHERE rowpos = %1,"
                                                   "ALTER TABLE EMPLOYEE_SALARY DROP COLUMN FEST_ADV,"
                                                   "DELETE FROM parameter WHERE rowpos = %2")
                                      .arg(loans[0].rowpos)
                                      .arg(loans[1].rowpos)});
}

TEST_F(LookupSave, ALoanTypeStaysWhenItsColumnCannotBeDropped)
{
  ASSERT_TRUE(add_loan(QStringLiteral("FEST ADV"), kAdvance, QStringLiteral("FULL WITH SALARY")).done());
  const LookupEntry e = list_entries(conn(), kLoanType).first();
  // Throws when the statement that drops the column arrives, with PostgreSQL's code for a lock
  // that is not available, as when another session holds the table.
  conn().set_fault_hook([](const QString& sql) {
    if (sql.contains(QLatin1String("DROP COLUMN")))
      throw db::Error(QStringLiteral("55P03"), QStringLiteral("lock not available"));
  });
  // The error reaches the caller instead of being turned into a refusal. The entry, its column and
  // its head must all still be there, so the deletion succeeds or fails as a whole.
  EXPECT_THROW(delete_entry(ctx(), type("LOAN"), e), db::Error);
  conn().set_fault_hook({});
  EXPECT_EQ(list("LOAN").size(), 1);
  EXPECT_TRUE(salary_column(QStringLiteral("fest_adv")));
  EXPECT_EQ(heads().size(), 1);
}

TEST_F(LookupSave, AQualityCheckBringsItsColumnsAlongWhenAddedRenamedAndDeleted)
{
  ASSERT_TRUE(add("6", 1, QStringLiteral("WET STRENGTH")).done());
  // Skips the first 14 columns and compares the rest. A check adds two columns, one for the result
  // and one for its date, and remarks still comes last.
  EXPECT_EQ(db::catalog::column_names(conn(), QStringLiteral("ppcorder_status")).mid(14),
            (QStringList{"wet_strength", "wet_strength_date", "remarks"}));
  // The abbreviation is CLR, but the refusal names COLOR: the column name is taken from the
  // description.
  EXPECT_EQ(add("6", 2, QStringLiteral("COLOR"), QStringLiteral("CLR")).refusal,
            QStringLiteral("The column COLOR of this quality check is already a column of the quality check tables"));
  // The hyphen cannot stand in a plain column name, so this check is refused too and the list
  // keeps its one entry.
  EXPECT_NE(add("6", 2, QStringLiteral("PH-VALUE")).refusal, QString());
  EXPECT_EQ(list("6").size(), 1);

  LookupEntry e = list_entries(conn(), QStringLiteral("6")).first();
  // Kept before the description changes, because save_entry needs the old one to know which
  // columns to rename.
  const QString shown = e.description;
  e.description = QStringLiteral("DRY STRENGTH");
  ASSERT_TRUE(save_entry(ctx(), type("6"), e, false, shown).done());
  EXPECT_EQ(db::catalog::column_names(conn(), QStringLiteral("ppcorder_status")).mid(14),
            (QStringList{"dry_strength", "dry_strength_date", "remarks"}));
  // The old and the new description are now the same, so there is nothing to rename. PostgreSQL
  // would reject renaming a column to its own name.
  ASSERT_TRUE(save_entry(ctx(), type("6"), e, false, e.description).done()) << "saved again without a change";

  // Deleting the check removes both of its columns and leaves remarks in place.
  ASSERT_TRUE(delete_entry(ctx(), type("6"), e).done());
  EXPECT_EQ(db::catalog::column_names(conn(), QStringLiteral("ppcorder_status")).mid(14), QStringList{"remarks"});
  EXPECT_TRUE(list("6").isEmpty());
}

TEST_F(LookupSave, AModifiedBookIsReplacedInOneTransaction)
{
  LookupEntry book;
  book.description = QStringLiteral("Cash Book");
  book.abvr = QStringLiteral("A030501");
  book.line2 = QStringLiteral("Daily");
  ASSERT_TRUE(save_book(ctx(), book).done());
  // Reading the book back gives it its rowpos, which makes the next save a change and not a second
  // book. The last argument limits the list to company 1.
  book = list_entries(conn(), kBookType, 1).first();
  book.description = QStringLiteral("Main Cash");
  // A changed book is written by an INSERT, not updated in place. Failing at that statement shows
  // that the removal of the old row is undone with it.
  conn().set_fault_hook([](const QString& sql) {
    if (sql.startsWith(QLatin1String("INSERT INTO parameter")))
      throw db::Error(QStringLiteral("23514"), QStringLiteral("check failed"));
  });
  EXPECT_THROW(save_book(ctx(), book), db::Error);
  conn().set_fault_hook({});
  EXPECT_EQ(list("BOOK"), (Rows{{"1", "Cash Book", "A030501"}})) << "the old book is not lost";
  // The same book object is saved again after the failure, now without the hook, and replaces the
  // old row without leaving a duplicate.
  ASSERT_TRUE(save_book(ctx(), book).done());
  EXPECT_EQ(list("BOOK"), (Rows{{"1", "Main Cash", "A030501"}}));
}

// The company's first warehouse has none to copy its stock tables from: its table of the current
// year is made from the stock tables' layout, and the user is told. The next warehouse copies the
// first's table into every year.
TEST_F(LookupSave, TheFirstWarehouseGetsItsTableFromTheLayoutAndTheNextOnesCopyIt)
{
  // Two financial years are on file, so the test can tell a table made for the current year from
  // tables made for both.
  conn().exec_script(QStringLiteral(
    "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20230401', '20240331'), (1, '20240401', '20250331');"));
  // The layout statement has $$$ in place of the table name. Filling it in gives a plain table
  // whose columns serve as the model for the comparisons below.
  conn().exec(QString(schema::stock_table_statement()).replace(QStringLiteral("$$$"), QStringLiteral("layout_of_stock")));
  const QStringList layout = db::catalog::column_names(conn(), QStringLiteral("layout_of_stock"));
  // Stops the test if the layout came out nearly empty, since matching column lists would then
  // prove little.
  ASSERT_GT(layout.size(), 10);
  EntryFields first;
  first.code = 1;
  first.description = QStringLiteral("MAIN");
  first.abvr = QStringLiteral("MAIN");
  EXPECT_EQ(save_entry(ctx(), type("F"), entry_from_fields(type("F"), first, {}), true).notes,
            QStringList{"Warehouse MAIN is the company's first: its stock table SCMAIN2024_2025 of the financial year "
                        "2024-2025 has been made. The stock tools can use it now."});
  EXPECT_EQ(db::catalog::column_names(conn(), QStringLiteral("scmain2024_2025")), layout);
  EXPECT_FALSE(db::catalog::table_exists(conn(), QStringLiteral("scmain2023_2024"))) << "the current year's only";
  EntryFields second = first;
  second.code = 2;
  second.description = QStringLiteral("RAW");
  second.abvr = QStringLiteral("RAW");
  // The second warehouse has one to copy from, so it is made without a note to the user.
  EXPECT_TRUE(save_entry(ctx(), type("F"), entry_from_fields(type("F"), second, {}), true).notes.isEmpty());
  // A table is also made for 2023-2024, although MAIN has none for that year.
  for (const QString& table : {QStringLiteral("scraw2023_2024"), QStringLiteral("scraw2024_2025")})
    EXPECT_EQ(db::catalog::column_names(conn(), table), layout) << table.toStdString();
  // The abbreviation becomes part of a table name, so one with a semicolon has to be refused.
  second.code = 3;
  second.abvr = QStringLiteral("R;X");
  EXPECT_NE(save_entry(ctx(), type("F"), entry_from_fields(type("F"), second, {}), true).refusal, QString());
}

// A warehouse whose stock lines name it keeps its abbreviation, which names its stock tables; its
// name and details may still change. One that nothing names yet may still take another.
TEST_F(LookupSave, AnInUseWarehouseKeepsItsAbbreviation)
{
  const int used = entry("F", 1, QStringLiteral("MAIN STORE"), QStringLiteral("MAIN"));
  const int unused = entry("F", 2, QStringLiteral("RAW STORE"), QStringLiteral("RAW"));
  // Both warehouses have a stock table for the year, but scraw2024_2025 is empty. The line with
  // ofac MAIN is what puts the first warehouse in use.
  conn().exec_script(QStringLiteral(
    "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20240401', '20250331');"
    "CREATE TABLE scmain2024_2025 (company integer, ofac varchar(21), icode varchar(21), qty numeric);"
    "CREATE TABLE scraw2024_2025 (company integer, ofac varchar(21), icode varchar(21), qty numeric);"
    "INSERT INTO scmain2024_2025 VALUES (1, 'MAIN', 'BOLT', 10);"));
  LookupEntry e = *entry_by_rowpos(conn(), used);
  e.abvr = QStringLiteral("MAINX");
  // The message gives the stored abbreviation MAIN, not the MAINX that was asked for.
  EXPECT_EQ(save_entry(ctx(), type("F"), e, false, e.description).refusal,
            QStringLiteral("Warehouse MAIN STORE is in use: its Abbreviation MAIN cannot be changed"));
  // With the abbreviation put back, the new name alone is accepted. The old name is passed as the
  // one shown before the change.
  e.abvr = QStringLiteral("MAIN");
  e.description = QStringLiteral("MAIN STORES");
  EXPECT_TRUE(save_entry(ctx(), type("F"), e, false, QStringLiteral("MAIN STORE")).done());
  LookupEntry raw = *entry_by_rowpos(conn(), unused);
  raw.abvr = QStringLiteral("RAWM");
  EXPECT_TRUE(save_entry(ctx(), type("F"), raw, false, raw.description).done());
  // Confirms that the refused MAINX was not stored, while the new name of the first warehouse and
  // the new abbreviation of the second were.
  EXPECT_EQ(list("F"), (Rows{{"1", "MAIN STORES", "MAIN"}, {"2", "RAW STORE", "RAWM"}}));
}

} // namespace
