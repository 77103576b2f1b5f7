#include "common/company_defaults.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

// The company row names its state as it was typed; the list of states may spell it otherwise.
TEST(CompanyDefaults, StateIsFoundWithoutRegardToLetterCaseOrTrailingBlanks)
{
  for (const char* state : {"Kerala", "KERALA", "kerala", "Kerala  "}) {
    SCOPED_TRACE(state);
    ConnectedContext c;
    AppContext& ctx = c.ctx;
    ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO parameter (type, code, description, line1) VALUES "
                                           "('U', 1, 'Kerala', '32'), ('U', 2, 'Goa', '30')"));
    ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, comp_state) VALUES (1, 'A', $1)"),
                            {Value(QString::fromLatin1(state))});
    ctx.RS_BRIMVALETTA.Open(ctx.CS_BRIMVALETTA, QStringLiteral("SELECT * FROM brimvaletta WHERE company = 1"));
    LOAD_COMPANY_DEFAULTS(ctx);
    EXPECT_EQ(ctx.STATE_CODE, QStringLiteral("32"));
  }
}

} // namespace
