#include "accounting/accounting_settings.h"

#include "common/app_context.h"

#include <QLocale>

namespace accounting {

// The company's first row, as every reader of the company row takes it (its record map cannot: the
// ageing column comes only with the accounting upgrade).
CompanyAccounts company_accounts(db::Connection& conn, int company)
{
  const db::Result r =
    conn.exec(QStringLiteral("SELECT aclkdt, currency, COALESCE(corporate_ageing, 0), local_language FROM brimvaletta "
                             "WHERE company = $1 ORDER BY rowpos LIMIT 1"),
              {Value(company)});
  CompanyAccounts a;
  if (r.rows() == 0)
    return a;
  if (!r.is_null(0, 0))
    a.aclkdt = r.value(0, 0).toDate();
  a.currency = r.text(0, 1).trimmed();
  a.corporate_ageing = r.value(0, 2).toInt() != 0;
  a.local_language = r.text(0, 3).trimmed();
  return a;
}

QString current_fy(const AppContext& ctx)
{
  return QStringLiteral("%1-%2").arg(ctx.YEAR_FROM.year()).arg(ctx.YEAR_TO.year());
}

QString lock_date_text(const QDate& date)
{
  return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

bool keeps_balance_sheet_groups(int company)
{
  return company >= 8001 && company <= 8009;
}

} // namespace accounting
