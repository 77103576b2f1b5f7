/*
 * Regenerates the units of measure and loads the tax forms at the press of a button. Both handlers
 * take the same path: a question where one is due, the work passed to run_tool with a title and
 * the words for a busy workstation, then one message built from the returned counts. When run_tool
 * gives back an empty optional, the handler ends there with no report.
 */
#include "stores/windows/stock_tool_buttons.h"

#include "common/app_context.h"
#include "common/services.h"
#include "common/texts.h"
#include "common/windows/busy_wait.h"
#include "stores/tax_form_register.h"
#include "stores/units_of_measure.h"

namespace stores {

void BTN_UOM_Click(AppContext& ctx)
{
  // No is the default button, so Enter pressed by habit leaves the units alone.
  const int asked = ctx.ui->message_box(QStringLiteral("Generate/Recreate UOM ?"),
                                        msgbox::YesNo | msgbox::Information | msgbox::DefaultButton2, ctx.APP_NAME);
  if (asked != msgbox::Yes) {
    ctx.ui->message_box(QStringLiteral("Done\nThe units were left as they were."), msgbox::OkOnly, ctx.APP_NAME);
    return;
  }
  // The job works on the connection and company of the context run_tool passes in, and captures
  // nothing from ctx.
  const std::optional<UnitsRegenerated> made =
    run_tool(ctx, QStringLiteral("Regenerating the units"),
             QStringLiteral("Another workstation is regenerating the units. They were left as they are: "
                            "regenerate them again once it has finished."),
             [](AppContext& own) { return regenerate_units(own.CS_BRIMVALETTA, own.mCOMPANY_NUMBER); });
  if (!made)
    return;
  QString done = QStringLiteral("Done\n%1 units in the units list, %2 units of items, from %3 stock tables")
                   .arg(made->lookup_units)
                   .arg(made->item_units)
                   .arg(made->stock_tables);
  if (made->stock_tables == 0)
    done += QStringLiteral("\nThe company has no warehouse with a stock table: the units are the items' own.");
  ctx.ui->message_box(done, msgbox::OkOnly, ctx.APP_NAME);
}

void BTN_LOAD_FORM_Click(AppContext& ctx)
{
  const db::Result held = ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT 1 FROM stform WHERE company = $1 LIMIT 1"),
                                                  {Value(ctx.mCOMPANY_NUMBER)});
  // The question depends on the rows found: a company without any goes straight to the load.
  if (held.rows() > 0
      && ctx.ui->message_box(GET_TEXT(ctx, 2518, QStringLiteral("Re-Transfering data could result in data loss. Transfer Data ?")),
                             msgbox::YesNo | msgbox::Information, ctx.APP_NAME)
           != msgbox::Yes)
    return;
  const std::optional<FormsLoaded> loaded =
    run_tool(ctx, QStringLiteral("Loading the forms"),
             QStringLiteral("Another workstation is loading the forms of the company or using an account they name. "
                            "The register was left as it is: load them again once it has finished."),
             &load_tax_forms);
  if (!loaded)
    return;
  // The arg calls bind to the literal before the plus joins it, so a percent sign in the looked-up
  // text is not taken for a placeholder.
  QString done = GET_TEXT(ctx, 2519, QStringLiteral("Transfer Done"))
                 + QStringLiteral(
                     "\n%1 forms registered: %2 of bottling documents, %3 of stores documents of %4 warehouses")
                     .arg(loaded->forms())
                     .arg(loaded->bottling_forms)
                     .arg(loaded->store_forms)
                     .arg(loaded->warehouses);
  if (loaded->warehouses == 0)
    done += QStringLiteral("\nThe company has no warehouse with a stock table: no stores document was read.");
  ctx.ui->message_box(done, msgbox::Information, ctx.APP_NAME);
}

} // namespace stores
