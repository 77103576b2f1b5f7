/*
 * Answers what a user may do from the security rows of the current company, matching user names
 * without regard to letter case or outer blanks. GET_USER_RIGHTS reads the add, modify and delete
 * flags of an option, while HAS_RIGHT, may_use and SET_MENU_SECURITY go by its use flag.
 * SUPERVISOR is let through before the table is read. SET_MENU_SECURITY also writes to the table,
 * filling gaps in the rows it matches.
 */
#include "common/user_rights.h"

#include "common/app_context.h"
#include "common/query_executor.h"
#include "common/texts.h"

namespace {

QString flag(const Value& v) { return !v.isNull() && v.toBool() ? QStringLiteral("1") : QStringLiteral("0"); }

bool same_text(const Value& stored, const QString& caption)
{
  return !stored.isNull() && stored.toString().trimmed().compare(caption.trimmed(), Qt::CaseInsensitive) == 0;
}

// The user's row for the item: by English caption, then translated caption, then help context.
int find_row(Recordset& rs, const MenuSecurityItem& item)
{
  // Each search is a full pass from the first row, so a match on MENUOPTION anywhere wins over an
  // earlier row that matches by ALIAS. The cursor is left on the row found.
  const auto search = [&](auto&& matches) {
    for (rs.MoveFirst(); !rs.eof(); rs.MoveNext())
      if (matches())
        return rs.AbsolutePosition();
    return -1;
  };
  int at = search([&] { return same_text(rs.Fields(QStringLiteral("MENUOPTION")), item.caption); });
  if (at < 0)
    at = search([&] { return same_text(rs.Fields(QStringLiteral("ALIAS")), item.caption); });
  // The guard keeps an item without a help context from matching the rows whose NDX is still 0.
  if (at < 0 && item.help_context > 0)
    at = search([&] { return rs.Fields(QStringLiteral("NDX")).toInt() == item.help_context; });
  return at;
}

} // namespace

QString GET_USER_RIGHTS(AppContext& ctx, const QString& caption, int index)
{
  if (ctx.APP_NAME.isEmpty())
    return {};
  if (is_supervisor(ctx.DCMB_USERNAME))
    return QStringLiteral("111");
  QString sql = QStringLiteral("SELECT * FROM security WHERE company = $1 AND upper(trim(username)) = upper(trim($2)) AND ");
  QList<Value> params{Value(ctx.mCOMPANY_NUMBER), Value(ctx.DCMB_USERNAME)};
  if (index > 0) {
    sql += QStringLiteral("ndx = $3");
    params << Value(index);
  } else {
    sql += QStringLiteral("(upper(trim(menuoption)) = upper(trim($3)) OR upper(trim(alias)) = upper(trim($3)))");
    params << Value(caption);
  }
  // Should an option have several rows, the one with the lowest rowpos decides.
  Recordset rs;
  if (!EXECUTESQLQUERY(ctx, sql + QStringLiteral(" ORDER BY rowpos"), &rs, ado::LockReadOnly,
                       QStringLiteral("GET_USER_RIGHTS"), params)
      || rs.eof())
    return QStringLiteral("000");
  // A null flag counts as "0": add 1, modify null and delete 1 give "101".
  return flag(rs.Fields(QStringLiteral("OADD"))) + flag(rs.Fields(QStringLiteral("OMODIFY")))
         + flag(rs.Fields(QStringLiteral("ODELETE")));
}

QString window_rights(AppContext& ctx, const QString& menu_caption)
{
  // Testing here first gives SUPERVISOR "111" even while APP_NAME is empty, when GET_USER_RIGHTS
  // would return an empty text.
  return is_supervisor(ctx.DCMB_USERNAME) ? QStringLiteral("111") : GET_USER_RIGHTS(ctx, menu_caption);
}

const QStringList& rights_without_window()
{
  // A new right constant has to be added here as well, or the list will not offer it.
  static const QStringList options{kSuperviseAttendance, kMergeRight,     kShiftRight,
                                   kRemoveWorkTablesRight, kBackupRight, kUpgradeRight,
                                   kRepostRight};
  return options;
}

bool HAS_RIGHT(AppContext& ctx, const QString& option)
{
  if (is_supervisor(ctx.DCMB_USERNAME))
    return true;
  Recordset rs;
  // Only MENUOPTION is compared, not ALIAS, and a user without rows is refused, whereas may_use
  // lets such a user through.
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT ouse FROM security WHERE company = $1 AND upper(trim(username)) = "
                                      "upper(trim($2)) AND upper(trim(menuoption)) = upper(trim($3)) ORDER BY rowpos"),
                       &rs, ado::LockReadOnly, QStringLiteral("HAS_RIGHT"),
                       {Value(ctx.mCOMPANY_NUMBER), Value(ctx.DCMB_USERNAME), Value(option)}))
    return false;
  return !rs.eof() && flag(rs.Fields(QStringLiteral("OUSE"))) == QLatin1String("1");
}

bool may_use(AppContext& ctx, const QString& menu_caption)
{
  if (is_supervisor(ctx.DCMB_USERNAME))
    return true;
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT count(*), count(*) FILTER (WHERE ouse = 1 AND (upper(trim(menuoption)) = upper(trim($3)) "
                   "OR upper(trim(alias)) = upper(trim($3)))) "
                   "FROM security WHERE company = $1 AND upper(trim(username)) = upper(trim($2))"),
    {Value(ctx.mCOMPANY_NUMBER), Value(ctx.DCMB_USERNAME), Value(menu_caption)});
  // The first count is all the user's rows, the second those that allow this option: 0 and 0 is
  // allowed, 12 and 0 refused, 12 and 1 allowed.
  return r.value(0, 0).toInt() == 0 || r.value(0, 1).toInt() > 0;
}

void SET_MENU_SECURITY(AppContext& ctx, bool user_has_rows, const QString& user_name, QList<MenuSecurityItem>& items)
{
  if (is_supervisor(user_name) || !user_has_rows || ctx.APP_NAME.isEmpty())
    return;
  Recordset rs;
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT * FROM security WHERE company = $1 AND upper(trim(username)) = upper($2) "
                                      "ORDER BY menuoption, rowpos"),
                       &rs, ado::LockOptimistic,
                       QStringLiteral("SET_MENU_SECURITY"), {Value(ctx.mCOMPANY_NUMBER), Value(user_name.trimmed())}))
    return;
  const bool english = ctx.LANGUAGE_NAME.isEmpty() || ctx.LANGUAGE_NAME == QLatin1String("English");
  for (MenuSecurityItem& item : items) {
    if (!item.name.startsWith(QLatin1String("MENU")) || !item.visible)
      continue;
    // Translated before the lookup, so find_row compares the translated caption; a row that lacks
    // it can still be found by its help context and then receives it as ALIAS below.
    if (!english && item.help_context > 0)
      item.caption = GET_TEXT(ctx, item.help_context, item.caption);
    const int at = find_row(rs, item);
    if (at < 0) {
      item.enabled = false;
      continue;
    }
    rs.SetAbsolutePosition(at);
    item.enabled = flag(rs.Fields(QStringLiteral("OUSE"))) == QLatin1String("1");
    bool written = false;
    // Only an NDX of 0 and an empty ALIAS are filled; values already stored are left alone, and
    // one Update writes both fields.
    if (item.help_context > 0 && rs.Fields(QStringLiteral("NDX")).toInt() == 0) {
      rs.SetField(QStringLiteral("NDX"), Value(item.help_context));
      written = true;
    }
    if (!english && rs.Fields(QStringLiteral("ALIAS")).toString().isEmpty()) {
      rs.SetField(QStringLiteral("ALIAS"), Value(item.caption));
      written = true;
    }
    if (written)
      EXECUTESQLQUERY(ctx, QStringLiteral("Update"), &rs, 0, QStringLiteral("SET_MENU_SECURITY"));
  }
}
