/*
 * Each run has the same shape: a ProgressWindowSteps that lives until run_tool returns, a message
 * for tables in use elsewhere, and a lambda that does the schema work. The lambda works on the
 * context run_tool hands it (own), not on the caller's ctx. told_to joins the two sides, passing
 * steps to the window and the user's Cancel back to the schema code.
 */
#include "schema/windows/schema_runs.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/program_version.h"
#include "common/windows/busy_wait.h"
#include "common/windows/progress_window_steps.h"
#include "schema/check_database.h"
#include "schema/derived_objects.h"

namespace {

// The run's steps told to the window; the user's Cancel stops it where the run may stop.
schema::SchemaProgress told_to(const ToolProgress& progress)
{
  // True lets the run go on to its next step, false asks it to stop.
  return [progress](int done, int total, const QString& caption) {
    progress.tell(done, total, caption);
    return !progress.cancelled();
  };
}

const QString kTablesInUse = QStringLiteral("the company's tables");

} // namespace

bool run_upgrade_gate(AppContext& ctx)
{
  // Read once, so the test below and the run itself go by the same version.
  const QString program = program_version_text();
  try {
    if (!schema::list_upgrade_due(ctx.CS_START, program))
      return false;
  } catch (const db::Error& e) {
    // A company list that cannot be read counts as no upgrade due, after its message.
    ctx.ui->message_box(e.message(), msgbox::OkOnly, {});
    return false;
  }
  ctx.ui->message_box(QStringLiteral("System will now check for database updates. Please wait till Process completes"),
                      msgbox::OkOnly, ctx.APP_NAME);
  ProgressWindowSteps steps(*ctx.ui);
  run_tool(
    ctx, QStringLiteral("Checking for database updates"), another_workstation_message(kTablesInUse), steps.view(),
    [](AppContext& own, const ToolProgress& progress, const QString& version) {
      own.CS_START.reopen();
      return schema::CHECK_DATABASE(own, own.CS_START, version, told_to(progress)).companies_upgraded;
    },
    program);
  return true;
}

void check_company_database(AppContext& ctx)
{
  ProgressWindowSteps steps(*ctx.ui);
  const std::optional<int> upgraded = run_tool(
    ctx, QStringLiteral("Updating the company's database"), another_workstation_message(kTablesInUse), steps.view(),
    [](AppContext& own, const ToolProgress& progress, const QString& version) {
      return schema::CHECK_DATABASE(own, own.CS_BRIMVALETTA, version, told_to(progress)).companies_upgraded;
    },
    program_version_text());
  // A count of 0 is still a result, so the row is read again then too; only a run that gave no
  // result skips it.
  if (upgraded)
    schema::reread_company_row(ctx);
}

void create_views_and_indexes(AppContext& ctx)
{
  ProgressWindowSteps steps(*ctx.ui);
  run_tool(ctx, QStringLiteral("Making the views and indexes"), another_workstation_message(kTablesInUse), steps.view(),
           [](AppContext& own, const ToolProgress& progress) {
             return schema::CREATE_VIEWS_SP(own, true, told_to(progress)).size();
           });
}
