/*
 * Reads a company's accounting settings and words the financial year and lock date as text.
 */
#include "accounting/accounting_settings.h"

#include "common/app_context.h"
#include "common/company_row.h"

#include <QLocale>

namespace accounting {

CompanyAccounts company_accounts(db::Connection& conn, int company)
{
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  // Without a row the defaults stand: no lock date and no corporate ageing.
  if (!row)
    return {};
  return {row->aclkdt.value_or(QDate()), row->currency.trimmed(), row->corporate_ageing, row->local_language.trimmed()};
}

QString current_fy(const AppContext& ctx)
{
  return QStringLiteral("%1-%2").arg(ctx.YEAR_FROM.year()).arg(ctx.YEAR_TO.year());
}

QString lock_date_text(const QDate& date)
{
  // The C locale keeps month names English on every workstation.
  return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

} // namespace accounting
