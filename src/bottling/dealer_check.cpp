#include "bottling/dealer_check.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/company_row.h"
#include "common/settings_files.h"
#include "common/texts.h"
#include "db/column_of.h"

#include <QDir>
#include <QFileInfo>

namespace bottling {
namespace {

QString company_address(AppContext& ctx)
{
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
  // Only letters, digits and "_" of the user name make the folder's name.
  QString user = file_name_part(ctx.DCMB_USERNAME);
  if (user.isEmpty())
    user = QStringLiteral("_");
  return QDir(install_path(QStringLiteral("REPORTS"))).filePath(user + QStringLiteral("/DealerCheck.TXT"));
}

DealerCheck WRITE_DEALER_CHECK(AppContext& ctx)
{
  DealerCheck check;
  check.dealers = dealers_without_rate(ctx);
  if (check.dealers.isEmpty())
    return check;
  const QString path = dealer_check_path(ctx);
  QDir().mkpath(QFileInfo(path).path());
  AnsiTextWriter file(path);
  if (file.open()) {
    file.write_line(ctx.mCOMPANY_NAME);
    file.write_line(company_address(ctx));
    file.write_line(QString());
    file.write_line(GET_TEXT(ctx, 2529, QStringLiteral("Accounts Used in bottling module not assigned to any rate")));
    file.write_line(QString());
    for (const QString& name : check.dealers)
      file.write_line(name);
  }
  if (file.close())
    check.path = path;
  else
    check.error = file.error();
  return check;
}

} // namespace bottling
