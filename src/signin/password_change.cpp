/*
 * Runs a password change against the security table in three steps. check_old_password compares
 * the typed old password with the user's first row and fills a PasswordHistory, change_refusal
 * tests the new password against it without touching the database, and save_new_password writes
 * the outcome. The caller carries the history between the steps, so it must come from an accepted
 * check before the other two use it.
 */
#include "signin/password_change.h"

#include "common/app_context.h"
#include "common/query_executor.h"
#include "signin/password_hash.h"

namespace {

bool in_history(const QString& stored, const QString& candidate)
{
  // Without the empty test, an unused entry would match a candidate of blanks only, as both trim
  // to nothing.
  return !stored.isEmpty() && password_matches_trimmed(stored, candidate);
}

// Days of 0 or below, or none, count as 15.
int valid_days(qint64 days)
{
  return days > 0 ? static_cast<int>(days) : 15;
}

} // namespace

OldPassword check_old_password(AppContext& ctx, const QString& user_name, const QString& typed, PasswordHistory& history)
{
  Recordset rs;
  // A failed statement gives the same answer as an unknown user.
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT * FROM security WHERE upper(trim(username)) = upper(trim($1)) AND company = $2 "
                                      "ORDER BY rowpos"),
                       &rs, ado::LockReadOnly, QStringLiteral("PASSWORD"),
                       {Value(user_name), Value(ctx.mCOMPANY_NUMBER)})
      || rs.eof())
    return OldPassword::NoUser;
  const QString stored = rs.Fields(QStringLiteral("PASSWORD")).toString();
  if (!password_matches_trimmed(stored, typed))
    return OldPassword::Wrong;
  // The history is filled only past this point; on NoUser or Wrong the caller's copy stays as it
  // was.
  history.lp1 = rs.Fields(QStringLiteral("LP1")).toString();
  history.lp2 = rs.Fields(QStringLiteral("LP2")).toString();
  history.lp3 = rs.Fields(QStringLiteral("LP3")).toString();
  history.days = valid_days(rs.HasField(QStringLiteral("NXT_CHG")) ? rs.Fields(QStringLiteral("NXT_CHG")).toInt() : 0);
  return OldPassword::Accepted;
}

int stored_password_days(AppContext& ctx, const QString& user_name)
{
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT nxt_chg FROM security WHERE upper(trim(username)) = upper(trim($1)) AND company = $2 "
                   "ORDER BY rowpos LIMIT 1"),
    {Value(user_name), Value(ctx.mCOMPANY_NUMBER)});
  return valid_days(r.rows() > 0 ? r.value(0, 0).toInt() : 0);
}

int change_refusal(const QString& new_password, const QString& retyped, const QString& old_typed,
                   const PasswordHistory& history)
{
  if (new_password.isEmpty())
    return 2406;
  if (retyped.isEmpty())
    return 2407;
  // Only the retyped text is carried on, which is enough once both are known to agree: "abc " and
  // "ABC" count as equal.
  const QString wanted = retyped.trimmed().toUpper();
  if (new_password.trimmed().toUpper() != wanted)
    return 2404;
  if (in_history(history.lp1, retyped) || in_history(history.lp2, retyped) || in_history(history.lp3, retyped))
    return 2408;
  if (wanted == old_typed.trimmed().toUpper())
    return 2409;
  return 0;
}

bool save_new_password(AppContext& ctx, const QString& user_name, const QString& old_typed,
                       const QString& new_password, int days, const PasswordHistory& history)
{
  // The history moves down one place: entries A, B, C with old password D become B, C, D. The old
  // password is hashed afresh from the typed text, so lp3 gets the current form whatever form was
  // stored.
  return EXECUTESQLQUERY(ctx,
                         QStringLiteral("UPDATE security SET nxt_chg = $1, lp1 = $2, lp2 = $3, lp3 = $4, password = $5, lpd = $6 "
                                        "WHERE upper(trim(username)) = upper(trim($7)) AND company = $8"),
                         nullptr, 0, QStringLiteral("PASSWORD"),
                         {Value(valid_days(days)), Value(history.lp2), Value(history.lp3), Value(hash_password(old_typed)),
                          Value(hash_password(new_password)), Value(ctx.clock->today()), Value(user_name),
                          Value(ctx.mCOMPANY_NUMBER)});
}
