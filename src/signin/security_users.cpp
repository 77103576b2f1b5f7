#include "signin/security_users.h"

#include "db/column_of.h"
#include "common/app_context.h"
#include "common/user_rights.h"
#include "signin/main_menu.h"
#include "signin/password_hash.h"

#include <QSet>

namespace {

// The user's own rows: those of the company and user that carry no F_NAME.
const char* const kUserRows = "company = $1 AND upper(trim(username)) = upper(trim($2)) AND COALESCE(f_name, '') = ''";

bool flag(const Value& v) { return !v.isNull() && v.toInt() != 0; }

QString shown_caption(QString caption) { return caption.replace(QLatin1String("&&"), QLatin1String("&")); }

} // namespace

QList<RightsRow> rights_grid_rows(int company)
{
  QSet<QString> hidden;
  for (const VariantChange& change : country_variant_changes(company))
    if (change.hide)
      hidden.insert(change.name);
  for (const MenuDef& menu : main_menus())
    if (menu.hidden || hidden.contains(menu.parent))
      hidden.insert(menu.name);

  QList<RightsRow> rows;
  const auto items_of = [&](const QString& menu) {
    QList<RightsRow> items;
    for (const MenuItemDef& d : main_menu_items())
      if (d.menu == menu && !d.hidden && !hidden.contains(d.name))
        items << RightsRow{d.caption, 0, false, {}};
    return items;
  };
  for (const MenuDef& menu : main_menus()) {
    if (hidden.contains(menu.name))
      continue;
    const QList<RightsRow> items = items_of(menu.name);
    if (items.isEmpty())
      continue;
    rows << RightsRow{shown_caption(menu.caption), 0, true, {}};
    rows += items;
  }
  rows += items_of(QString());
  rows << RightsRow{QStringLiteral("Rights Without a Window"), 0, true, {}};
  for (const QString& option : rights_without_window())
    rows << RightsRow{option, 0, false, {}};
  return rows;
}

SecurityUser load_security_user(AppContext& ctx, const QString& user_name)
{
  SecurityUser user;
  user.name = user_name.trimmed();
  // The password is not among the columns read.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT usertype, location, nxt_chg, menuoption, ouse, oadd, omodify, odelete, ndx FROM security "
                   "WHERE %1 ORDER BY rowpos").arg(QString::fromLatin1(kUserRows)),
    {Value(ctx.mCOMPANY_NUMBER), Value(user.name)});
  if (r.rows() == 0)
    return user;
  user.found = true;
  const QString type = r.text(0, 0).trimmed().toUpper();
  user.usertype = type == u"M" || type == u"O" ? type : QStringLiteral("G");
  user.location = r.text(0, 1);
  user.interval = r.value(0, 2).toInt() > 0 ? static_cast<int>(r.value(0, 2).toInt()) : 15;
  for (int row = 0; row < r.rows(); ++row)
    user.rows << RightsRow{r.text(row, 3).trimmed(), static_cast<int>(r.value(row, 8).toInt()), false,
                           {flag(r.value(row, 4)), flag(r.value(row, 5)), flag(r.value(row, 6)), flag(r.value(row, 7))}};
  return user;
}

std::array<bool, 4> category_rights(const QString& usertype)
{
  if (usertype == u"M")
    return {true, true, true, true};
  if (usertype == u"O")
    return {true, true, true, false};
  return {};
}

bool has_every_right(const QString& user_name)
{
  return user_name == QLatin1String("ADMIN.") || user_name == QLatin1String("SUPERVISOR");
}

QString security_save_problem(AppContext& ctx, const SecuritySave& save, bool user_exists)
{
  if (save.location.trimmed().isEmpty())
    return QStringLiteral("Location cannot be blank");
  if (!user_exists && save.new_password.isEmpty())
    return QStringLiteral("Password cannot be blank");
  if (!save.new_password.isEmpty() && save.name.trimmed().compare(ctx.DCMB_USERNAME.trimmed(), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Your own password is changed with \"Change Login Password\", which asks for the old one.");
  return {};
}

void save_security_user(AppContext& ctx, const SecuritySave& save)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QString where = QString::fromLatin1(kUserRows);
  db::Transaction tx(conn);
  const db::Result stored = conn.exec(
    QStringLiteral("SELECT password, lpd, lp1, lp2, lp3, ecode FROM security WHERE %1 ORDER BY rowpos LIMIT 1").arg(where),
    {Value(ctx.mCOMPANY_NUMBER), Value(save.name)});
  const bool kept = save.new_password.isEmpty() && stored.rows() > 0;
  const Value password = kept ? stored.value(0, 0) : Value(hash_password(save.new_password));
  const Value changed = kept ? stored.value(0, 1) : save.new_user ? Value() : Value(ctx.clock->today());
  const auto history = [&](int column) { return stored.rows() > 0 ? stored.value(0, column) : Value(); };
  conn.exec(QStringLiteral("DELETE FROM security WHERE ") + where, {Value(ctx.mCOMPANY_NUMBER), Value(save.name)});
  const bool every_right = has_every_right(save.name);
  for (const RightsRow& row : save.rows) {
    if (row.heading)
      continue;
    QList<Value> values{Value(ctx.mCOMPANY_NUMBER), Value(save.name), Value(save.usertype), password,
                        Value(save.location), Value(save.interval), Value(row.option)};
    for (const bool right : row.rights)
      values << Value(every_right || right ? 1 : 0);
    values << Value(row.ndx) << changed << history(2) << history(3) << history(4) << history(5);
    conn.exec(QStringLiteral("INSERT INTO security (company, username, usertype, password, location, nxt_chg, menuoption, "
                             "ouse, oadd, omodify, odelete, ndx, lpd, lp1, lp2, lp3, ecode) "
                             "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17)"),
              values);
  }
  tx.commit();
}

QString saved_row_text(int company, const SecuritySave& save, const RightsRow& row)
{
  QStringList flags;
  for (const bool right : row.rights)
    flags << ((has_every_right(save.name) || right) ? QStringLiteral("'1'") : QStringLiteral("'0'"));
  return QStringLiteral("INSERT INTO SECURITY (COMPANY,USERNAME,USERTYPE,PASSWORD,LOCATION,NXT_CHG,MENUOPTION,OUSE,OADD,"
                        "OMODIFY,ODELETE,NDX) VALUES (%1,'%2','%3',<password not shown>,'%4',%5,'%6',%7,'%8')")
    .arg(company)
    .arg(save.name, save.usertype, save.location)
    .arg(save.interval)
    .arg(row.option, flags.join(u','))
    .arg(row.ndx);
}

void delete_security_user(AppContext& ctx, const QString& user_name)
{
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("DELETE FROM security WHERE ") + QString::fromLatin1(kUserRows),
                          {Value(ctx.mCOMPANY_NUMBER), Value(user_name)});
}

QStringList security_user_names(AppContext& ctx)
{
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT DISTINCT upper(trim(username)) FROM security WHERE company = $1 AND COALESCE(f_name, '') = '' "
                   "AND COALESCE(trim(username), '') <> '' ORDER BY 1"),
    {Value(ctx.mCOMPANY_NUMBER)});
  return db::column_of(r);
}
