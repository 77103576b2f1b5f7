/*
 * Builds journal lines from a head that is filled once per journal and copied for each line, which
 * then sets its own date, number, currency and rate.
 */
#include "salary_documents/ledger_lines.h"

#include "common/app_context.h"
#include "common/decimal_rounding.h"
#include "common/services.h"

#include <cmath>

QString financial_year(const AppContext& ctx)
{
  // A caption of "2024 - 2025" gives "2024-2025"; a blank one falls back to the years of the two
  // dates.
  if (!ctx.LBL_FY_VAL.trimmed().isEmpty())
    return QString(ctx.LBL_FY_VAL).remove(u' ');
  return QStringLiteral("%1-%2").arg(ctx.YEAR_FROM.year()).arg(ctx.YEAR_TO.year());
}

LedgerHead journal_head(const AppContext& ctx, const QString& voucher_type, const QString& journal_book_ac)
{
  LedgerHead h;
  h.company = ctx.mCOMPANY_NUMBER;
  h.fy = financial_year(ctx);
  h.vctp = voucher_type;
  h.concode = journal_book_ac;
  h.approved = false;
  h.edate = ctx.clock->now();
  h.etime = h.edate.toString(QStringLiteral("HH:mm"));
  h.euser = ctx.DCMB_USERNAME;
  h.esystem = ctx.mSystemName;
  h.eversion = ctx.LBL_VER_VAL;
  return h;
}

PlanLine journal_line(LedgerHead head, const QDate& date, const QString& account, const QString& narration,
                      const QString& currency, double rate, qint64 cents, bool debit_side)
{
  head.vcdt = date;
  head.vcno = date.toString(QStringLiteral("yyyyMMdd")).toInt();
  head.currency = currency;
  head.currency_rate = rate;
  return sided_cents(head, account, narration, cents, debit_side);
}

qint64 to_cents(double amount)
{
  // In a double, 0.29 * 100 falls just short of 29; llround gives 29 where a cast would give 28.
  return std::llround(round_half_away(amount, 2) * 100);
}
