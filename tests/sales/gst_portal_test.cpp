// The portal pages, the state codes of a document's parties and the check of the GST set-up.
#include "sales/gst_portal.h"

#include "sales_company.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

// One call of a portal function: what goes in, and the address that should reach the browser.
struct PageCase {
  const char* label;
  // Chooses the function to call, and with it the page used when the address is empty.
  bool einvoice;
  const char* address;
  // The second parameter counts only when this one is given. Both are percent-encoded, so
  // "a&param3=c" stays one value: a%26param3%3Dc.
  const char* first;
  const char* second;
  const char* opened; // empty: refused
};

// clang-format off
const PageCase kPages[] = {
  {"default page with both parameters", false, "", "a", "b", "https://ewaybillgst.gov.in/login.aspx?param1=a&param2=b"},
  {"a second parameter alone is left out", false, "", "", "b", "https://ewaybillgst.gov.in/login.aspx"},
  {"the first parameter alone", false, "http://example.in/x", "GSTIN 1", "", "http://example.in/x?param1=GSTIN%201"},
  {"parameters cannot add parameters of their own", false, "", "a&param3=c", "b#c",
   "https://ewaybillgst.gov.in/login.aspx?param1=a%26param3%3Dc&param2=b%23c"},
  {"the e-invoice portal by default", true, "", "", "", "https://einvoice1.gst.gov.in/"},
  {"a file address is refused", false, "file:///etc/passwd", "", "", ""},
  {"a program address is refused", true, "javascript:alert(1)", "", "", ""},
};
// clang-format on

TEST(GstPortalPages, AddressesHandedToTheBrowser)
{
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.label);
    // A new context for each case, so that the recorded calls and prompts start empty.
    TestContext t;
    // A variable and not a temporary, because the function writes the address it opened back into
    // it.
    QString address = QString::fromUtf8(c.address);
    const auto open = c.einvoice ? OPEN_EINVOICE_PAGE : OPEN_WEB_PAGE;
    const long result = open(t.ctx, address, QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    const QString opened = QString::fromUtf8(c.opened);
    if (opened.isEmpty()) {
      // A result above 32 means opened, 32 or less refused. A refusal must also leave the desktop
      // untouched and tell the user in one prompt.
      EXPECT_LE(result, 32);
      EXPECT_TRUE(t.desktop->calls.isEmpty());
      EXPECT_EQ(t.ui->prompts.size(), 1);
    } else {
      EXPECT_GT(result, 32);
      EXPECT_EQ(address, opened);
      // The call is read by index next, so the test has to stop if there is none.
      ASSERT_EQ(t.desktop->calls.size(), 1);
      EXPECT_EQ(t.desktop->calls[0].target, opened);
      EXPECT_TRUE(t.ui->prompts.isEmpty());
    }
  }
}

// Gives each test a database with three states, in which only Gujarat has a code, and with company
// 1 signed in.
class GstSetUp : public ::testing::Test {
protected:
  GstSetUp()
  {
    db::Connection& conn = t.ctx.CS_BRIMVALETTA;
    // The states list: one state with a code, one listed with a Null code, one with an empty code.
    conn.exec(QStringLiteral("INSERT INTO parameter (type, description, line1) VALUES ('U', 'Gujarat', ' 24 '), "
                             "('U', 'Goa', NULL), ('U', 'Rajasthan', '')"));
    sign_in_sales_company(t.ctx, 1);
  }
  // A null pointer stores NULL and "" an empty text, so tests can tell a missing value from a
  // blank one.
  void set_company(const char* state, const char* gst_no)
  {
    t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE brimvaletta SET comp_state = $1 WHERE company = 1"),
                              {state ? Value(QString::fromUtf8(state)) : Value()});
    t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE bottle_control SET gst_no = $1 WHERE company = 1"),
                              {gst_no ? Value(QString::fromUtf8(gst_no)) : Value()});
    // The context keeps its own record sets of both tables; without a new query the checks would
    // still see the values from before the updates.
    t.ctx.RS_BRIMVALETTA.Requery();
    t.ctx.RS_BOTCNT.Requery();
  }
  ConnectedContext t;
};

// The codes go in and come out through the same two variables, so each case lists them before and
// after.
struct StateCase {
  const char* label;
  const char* company_state;
  const char* first_state;
  const char* second_state;
  const char* first_in;
  const char* second_in;
  const char* first_out;
  const char* second_out;
};

// clang-format off
const StateCase kStates[] = {
  {"a listed first party lends its code to an unlisted second", "Gujarat", "gujarat", "Kerala", "", "", "24", "24"},
  {"an unlisted party keeps the code passed in", "Gujarat", "Kerala", "Gujarat", "32", "", "32", "24"},
  {"a listed state with a Null code gives 0", "Gujarat", "Goa", "Goa", "", "", "0", "0"},
  {"neither listed: the company's state", "Gujarat", "Kerala", "Punjab", "", "", "24", "24"},
  {"neither listed, nor the company's state", "Kerala", "Kerala", "Punjab", "", "", "", ""},
  {"a state name with a quote is only a name", "Gujarat", "x' OR '1'='1", "", "", "", "24", "24"},
};
// clang-format on

TEST_F(GstSetUp, StateCodesOfTheParties)
{
  for (const StateCase& c : kStates) {
    SCOPED_TRACE(c.label);
    set_company(c.company_state, "08AAACB1234C1Z5");
    // The second party starts empty to show that it takes over the first one.
    QString first_party = QStringLiteral("P1"), second_party, first = QString::fromUtf8(c.first_in),
            second = QString::fromUtf8(c.second_in);
    // Follow the first case: "gujarat" matches Gujarat whatever the letter case, and its ' 24 ' is
    // trimmed to 24. Kerala isn't listed and came without a code, so it takes 24 as well.
    RESOLVE_STATE_CODES(t.ctx, first_party, second_party, first, second, QString::fromUtf8(c.first_state),
                        QString::fromUtf8(c.second_state));
    EXPECT_EQ(second_party, QStringLiteral("P1"));
    EXPECT_EQ(first, QString::fromUtf8(c.first_out));
    EXPECT_EQ(second, QString::fromUtf8(c.second_out));
  }
}

TEST_F(GstSetUp, CheckShowsAllThatIsMissingInOneBox)
{
  // Leaves out the state and the GST number; together with Goa's Null code that makes three
  // complaints, gathered in one box.
  set_company(nullptr, "");
  EXPECT_FALSE(CHECK_GST_DATA(t.ctx));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Data Required for GST Implementation"));
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("STATE LOCATION OF COMPANY Not defined in SYSTEM -> COMPANY INFORMATION\n"
                                                  "GST Number Not defined in SYSTEM -> FACTORY INFORMATION\n"
                                                  "STATE CODE not defined in SYSTEM -> PARAMETER -> STATES\n"));
  // Rajasthan got its code on the way.
  EXPECT_EQ(t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT line1 FROM parameter WHERE description = 'Rajasthan'")).text(0, 0),
            QStringLiteral("08"));

  // With Goa's code set everything is complete: no box.
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE parameter SET line1 = '30' WHERE description = 'Goa'"));
  set_company("Gujarat", "24AAACB1234C1Z5");
  // The box of the first check is still recorded and would spoil the test for none.
  t.ui->prompts.clear();
  EXPECT_TRUE(CHECK_GST_DATA(t.ctx));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(GstSetUp, CheckGivesRajasthanItsCodeWhenAllElseIsComplete)
{
  // Now only Rajasthan lacks a code, which the check fills in by itself and so doesn't report.
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE parameter SET line1 = '30' WHERE description = 'Goa'"));
  set_company("Gujarat", "24AAACB1234C1Z5");
  EXPECT_TRUE(CHECK_GST_DATA(t.ctx));
  // Read back from the table, which shows that the code was stored and not just assumed during the
  // check.
  EXPECT_EQ(t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT line1 FROM parameter WHERE description = 'Rajasthan'")).text(0, 0),
            QStringLiteral("08"));
}

} // namespace
