/*
 * Collects the accounts on the company's bottling lines that have no rate type and writes them
 * under a heading to a text file of the user's own. An empty list ends the work before a path is
 * made, so a result with neither path nor error means there was nothing to list.
 */
#include "bottling/dealer_check.h"

#include "bottling/text_files.h"
#include "common/app_context.h"
#include "common/company_row.h"
#include "common/texts.h"
#include "db/column_of.h"

namespace bottling {
namespace {

QString company_address(AppContext& ctx)
{
  // A company row that is not found gives an empty address, and the heading keeps its line for it.
  const std::optional<CompanyRow> company = read_company_row(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER);
  return company ? company->company_address : QString();
}

} // namespace

QStringList dealers_without_rate(AppContext& ctx)
{
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT DISTINCT a.acname FROM acname a JOIN bottle b ON b.party = a.mcode WHERE b.company = $1 "
                   "AND trim(COALESCE(a.rate_type, '')) = '' ORDER BY a.acname"),
    {Value(ctx.mCOMPANY_NUMBER)});
  return db::column_of(r);
}

QString dealer_check_path(const AppContext& ctx)
{
  return user_report_path(ctx, QStringLiteral("DealerCheck.TXT"));
}

DealerCheck WRITE_DEALER_CHECK(AppContext& ctx)
{
  DealerCheck check;
  check.dealers = dealers_without_rate(ctx);
  if (check.dealers.isEmpty())
    return check;
  const QString path = dealer_check_path(ctx);
  const QStringList heading{
    ctx.mCOMPANY_NAME, company_address(ctx), QString(),
    GET_TEXT(ctx, 2529, QStringLiteral("Accounts Used in bottling module not assigned to any rate")), QString()};
  check.error = write_report(path, heading + check.dealers);
  if (check.error.isEmpty())
    check.path = path;
  return check;
}

} // namespace bottling
