// Which records keep a lookup entry in use.
#include "lookup_fixture.h"

#include "signin/lookup_in_use.h"

namespace {

// The tables of the wider suite that name lookup entries, with one row each, and a stock table of
// the current year.
class LookupInUse : public LookupTest {
protected:
  // Runs after the fixture's constructor, so the financial year is already set. The stock table's
  // name is made of sc, the warehouse abbreviation MAIN and the two years, matching the F entry
  // and the financial_year row inserted here. Some values are untidy: 'pune ' has lower case and a
  // trailing blank, ftype and machi hold comma lists, and shade holds a blank.
  void SetUp() override
  {
    conn().exec_script(QStringLiteral(
      "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20240401', '20250331');"
      "INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN');"
      "CREATE TABLE IF NOT EXISTS ledger (mcode varchar(50), concode varchar(50));"
      "INSERT INTO ledger (mcode, concode) VALUES ('A1', 'A030501');"
      "ALTER TABLE acname ADD COLUMN IF NOT EXISTS area varchar(50), ADD COLUMN IF NOT EXISTS state varchar(50);"
      "INSERT INTO acname (mcode, area, city, state) VALUES ('A1', 'NORTH', 'pune ', 'MAHARASHTRA');"
      "INSERT INTO bottle (ftype) VALUES ('RP,CF');"
      "INSERT INTO dealer_rate (code) VALUES ('WHOLESALE');"
      "INSERT INTO transporter (type) VALUES ('TATA');"
      "INSERT INTO stname (mfd) VALUES ('LARGE');"
      "DROP VIEW bottle_stock; CREATE VIEW bottle_stock AS SELECT 'COLA'::varchar AS id, 'X'::varchar AS qty;"
      "CREATE TABLE scmain2024_2025 (dept varchar(50), form varchar(50), ofac varchar(50), machi varchar(50), tp varchar(10), "
      "cc varchar(50), unit varchar(10), iunit varchar(10), cfact numeric);"
      "INSERT INTO scmain2024_2025 VALUES ('ADMIN', 'ST', 'MAIN', 'LATHE,DRILL', 'DC', 'CC1', 'BOX', 'NOS', 12);"
      "ALTER TABLE employee_salary ADD fest_adv numeric;"
      "INSERT INTO employee_salary (company, ecode, fest_adv) VALUES (1, 'E1', 500);"
      "ALTER TABLE employee_loan ADD COLUMN IF NOT EXISTS loan_type varchar(21);"
      "INSERT INTO employee_loan (company, ecode, loan_type) VALUES (1, 'E1', 'grant');"
      "CREATE TABLE ppcorder_status (wet_strength varchar(50), shade varchar(50));"
      "INSERT INTO ppcorder_status VALUES ('OK', ' ');"));
  }
  // Also expects that the list was tested at all, so a false result means that no record was
  // found, not that nothing was looked up. A list without references has to call PARAMETER_IN_USE
  // directly.
  bool in_use(const char* t, LookupEntry e)
  {
    const InUseTest test = PARAMETER_IN_USE(ctx(), type(t), e);
    EXPECT_TRUE(test.tested) << t;
    return test.in_use;
  }
  static LookupEntry by_abvr(const char* abvr)
  {
    // The other fields keep their defaults, so a match can come from the abbreviation alone.
    LookupEntry e;
    e.abvr = QString::fromLatin1(abvr);
    return e;
  }
  static LookupEntry by_description(const char* description)
  {
    LookupEntry e;
    e.description = QString::fromLatin1(description);
    return e;
  }
};

TEST_F(LookupInUse, EachListIsInUseWhereItsRecordsNameTheEntry)
{
  // Several unused values are the start of a used one, such as C for CF in 'RP,CF' or DRIL for
  // DRILL in 'LATHE,DRILL', so a search by substring would wrongly find them. E appears twice
  // because its entries are named in two places, bottle.ftype and the stock table's form.
  const struct {
    const char* type;
    LookupEntry used;
    LookupEntry unused;
  } cases[] = {
    {"BOOK", by_abvr("A030501"), by_abvr("A030502")},
    {"B", by_abvr("north"), by_abvr("SOUTH")},
    {"D", by_abvr("ADMIN"), by_abvr("ADM")},          // a whole code, not a part of one
    {"E", by_abvr("CF"), by_abvr("C")},
    {"E", by_abvr("ST"), by_abvr("S")},
    {"F", by_abvr("MAIN"), by_abvr("MAI")},
    {"H", by_description("PUNE"), by_description("MUMBAI")},
    {"K", by_abvr("DRILL"), by_abvr("DRIL")},
    {"O", by_abvr("DC"), by_abvr("GRN")},
    {"P", by_abvr("COLA"), by_abvr("SODA")},
    {"R", by_description("WHOLESALE"), by_description("RETAIL")},
    {"S", by_abvr("CC1"), by_abvr("CC")},
    {"U", by_description("MAHARASHTRA"), by_description("GOA")},
    {"Y", by_abvr("TATA"), by_abvr("EICHER")},
    {"Z", by_abvr("LARGE"), by_abvr("SMALL")},
    {"6", by_description("WET STRENGTH"), by_description("SHADE")}, // a blank result is no result
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(in_use(c.type, c.used)) << c.type << " " << c.used.abvr.toStdString() << c.used.description.toStdString();
    EXPECT_FALSE(in_use(c.type, c.unused)) << c.type << " " << c.unused.abvr.toStdString() << c.unused.description.toStdString();
  }
}

TEST_F(LookupInUse, UnitsLoanTypesAndListsWithoutReferences)
{
  // The stock row has unit BOX, iunit NOS and cfact 12. Changing ecode from 12 to 10 is enough to
  // free the entry, so the factor has to match as well as the names.
  LookupEntry unit;
  unit.description = QStringLiteral("BOX");
  unit.abvr = QStringLiteral("NOS");
  unit.ecode = 12;
  EXPECT_TRUE(in_use("L", unit));
  unit.ecode = 10;
  EXPECT_FALSE(in_use("L", unit));

  LookupEntry loan;
  // The blank becomes an underscore, giving the salary column fest_adv, where employee E1 has 500.
  loan.abvr = QStringLiteral("FEST ADV");
  loan.line1 = QStringLiteral("ADVANCE (RECOVERED WITH SALARY)");
  EXPECT_TRUE(in_use("LOAN", loan)) << "its column holds an amount";
  loan.abvr = QStringLiteral("BONUS ADV");
  EXPECT_FALSE(in_use("LOAN", loan)) << "no such column";
  // The abbreviation is still BONUS ADV, so the match comes from the nature: employee_loan holds
  // the loan_type 'grant', compared without regard to case.
  loan.line1 = QStringLiteral("GRANT   (NOT RECOVERABLE, PAID SEPERATELY)");
  EXPECT_TRUE(in_use("LOAN", loan)) << "any grant keeps every grant type in use";

  // A designation used by employees can still be deleted: its list has no references.
  const InUseTest none = PARAMETER_IN_USE(ctx(), type("I"), by_abvr("CLERK"));
  // Here in_use is false too, so a caller has to read tested to tell an unchecked list from an
  // unused entry.
  EXPECT_FALSE(none.tested);
  EXPECT_FALSE(none.in_use);
}

TEST_F(LookupInUse, ListsWhoseTablesThisDatabaseLacksAreNotInUse)
{
  // ADMIN and TATA are in use while these tables exist, as the cases above show, so the two false
  // results come from the missing tables. A missing table has to end in an answer, not in a
  // database error.
  conn().exec_script(QStringLiteral("DROP TABLE scmain2024_2025; DROP TABLE transporter;"));
  EXPECT_FALSE(in_use("D", by_abvr("ADMIN")));
  EXPECT_FALSE(in_use("Y", by_abvr("TATA")));
}

} // namespace
