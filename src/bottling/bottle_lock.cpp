/*
 * Decides whether a document's day is still open by comparing it with the lock date in the company
 * row held by the context, and tells the user when it is not.
 */
#include "bottling/bottle_lock.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/sql_dialect.h"

namespace bottling {
namespace {

std::optional<QDate> company_lock_date(const AppContext& ctx)
{
  const Recordset& row = ctx.RS_BRIMVALETTA;
  if (!row.is_open() || row.eof() || !row.HasField(QStringLiteral("BOLKDT")))
    return std::nullopt;
  const Value value = row.Fields(QStringLiteral("BOLKDT"));
  // A null or unreadable date counts as no lock date at all.
  if (value.isNull() || !value.toDate().isValid())
    return std::nullopt;
  return value.toDate();
}

} // namespace

bool CHECK_BOTTLE_LOCK(AppContext& ctx, const QDate& day)
{
  const std::optional<QDate> lock_date = company_lock_date(ctx);
  // The message below dereferences lock_date, so it relies on day_locked being false without one.
  if (!day_locked(day, lock_date))
    return true;
  const QString upto = QStringLiteral("Bottling Entry Upto ");
  const QString locked = QStringLiteral(" Locked.");
  SHOW_MESSAGE(ctx, 1, upto + Value(*lock_date).toString() + locked, QStringLiteral("64"),
               upto + SQL_DATE(ctx, Value(*lock_date), false, false) + locked);
  return false;
}

} // namespace bottling
