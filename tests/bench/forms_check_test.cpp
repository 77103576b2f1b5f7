// The forms benchmark's check of the register a load leaves, shown refusing registers that a
// wrong load could leave: the benchmark's own company of a few parties, its register loaded once,
// then altered in a transaction of each case's own.
#include "tax_forms/forms_check.h"
#include "tax_forms/forms_company.h"

#include "stores/tax_form_register.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FormsCheck : public ::testing::Test {
protected:
  static void SetUpTestSuite() { company = std::make_unique<Company>(); }
  static void TearDownTestSuite() { company.reset(); }

  struct Company {
    Company()
    {
      AppContext& ctx = c.ctx;
      bench::create_forms_company(ctx.CS_BRIMVALETTA, kParties);
      ctx.mCOMPANY_NUMBER = bench::kFormsCompany;
      ctx.YEAR_FROM = QDate(2024, 4, 1);
      ctx.YEAR_TO = QDate(2025, 3, 31);
      stores::load_tax_forms(ctx);
    }
    static constexpr int kParties = 12;
    ConnectedContext c{TestDatabase::Content::Empty};
  };
  static inline std::unique_ptr<Company> company;

  static db::Connection& conn() { return company->c.ctx.CS_BRIMVALETTA; }
};

// A wrong load's register, in SQL, and a problem the check must name.
struct WrongRegister {
  const char* what;
  const char* sql;
  const char* refusal;
};

// Invoice 3 (odd) names forms C3 and H3, invoice 4 (even) F4 and C4; invoice 3's total is
// goods 100 + 3 + sales tax 3 + freight 3 - discount 3 = 106.00.
const WrongRegister kWrongRegisters[] = {
  {"a form of another party", "UPDATE stform SET party = 'P000004' WHERE docnumber = 3 AND form = 'H'",
   "invoice 3's form H: party \"P000004\", expected \"P000003\""},
  {"a form of another kind", "UPDATE stform SET form = 'F' WHERE docnumber = 3 AND form = 'H'",
   "invoice 3's form H: missing"},
  {"a form of another number", "UPDATE stform SET formnumber = 'C4' WHERE docnumber = 3 AND form = 'C'",
   "invoice 3's form C: formnumber \"C4\", expected \"C3\""},
  {"a form of another amount", "UPDATE stform SET bamt = bamt + 1 WHERE docnumber = 3 AND form = 'C'",
   "invoice 3's form C: bamt \"107.00\", expected \"106.00\""},
  {"another invoice's amount on every form", "UPDATE stform SET bamt = 100",
   "invoice 3's form C: bamt \"100.00\", expected \"106.00\""},
  {"a form missing", "DELETE FROM stform WHERE docnumber = 4 AND form = 'F'", "invoice 4's form F: missing"},
  {"a form twice",
   "INSERT INTO stform (company, docfy, docinout, docseries, docnumber, docdate, party, form, formnumber, bno, bdt, bamt, "
   "euser, eprog) SELECT company, docfy, docinout, docseries, docnumber, docdate, party, form, formnumber, bno, bdt, bamt, "
   "euser, eprog FROM stform WHERE docnumber = 4 AND form = 'F'",
   "invoice 4's form F: a row the invoices do not name"},
};

TEST_F(FormsCheck, TheRegisterAsLoadedPasses)
{
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM stform")).value(0, 0).toInt(), 2 * Company::kParties);
  EXPECT_EQ(bench::check_forms(conn(), Company::kParties), QStringList());
}

TEST_F(FormsCheck, WrongRegistersAreRefused)
{
  for (const WrongRegister& w : kWrongRegisters) {
    db::Transaction tx(conn());
    ASSERT_GT(conn().exec(QString::fromUtf8(w.sql)).affected_rows(), 0) << w.what << " changed nothing";
    const QStringList problems = bench::check_forms(conn(), Company::kParties);
    EXPECT_TRUE(problems.contains(QString::fromUtf8(w.refusal)))
      << w.what << ": " << problems.join(QStringLiteral("; ")).left(600).toStdString();
  }
}

} // namespace
