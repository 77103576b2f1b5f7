/*
 * Builds the grid of menu options that rights are given for, and reads, checks, rewrites and
 * deletes a user's rows in SECURITY. The grid comes from rights_grid_rows() and the stored values
 * from load_security_user(); a save should pass security_save_problem() first, because
 * save_security_user() repeats none of its tests. Password, location, interval and history are
 * repeated on each of the user's rows, so a save replaces the rows as a set. Loading, saving and
 * deleting pick the rows by kUserRows, which ignores letter case and outer spaces in the name and
 * leaves rows with an F_NAME alone.
 */
#include "signin/security_users.h"

#include "db/column_of.h"
#include "common/app_context.h"
#include "common/user_rights.h"
#include "db/record_map.h"
#include "signin/main_menu.h"
#include "signin/password_hash.h"

#include <QSet>

const db::RecordMap<SecurityRightRow>& security_right_map()
{
  using S = SecurityRightRow;
  static const db::RecordMap<S> map = db::RecordMap<S>(QStringLiteral("security"))
    .column("usertype", &S::usertype)
    .column("location", &S::location)
    .column("nxt_chg", &S::nxt_chg)
    .column("menuoption", &S::menuoption)
    .column("ouse", &S::ouse)
    .column("oadd", &S::oadd)
    .column("omodify", &S::omodify)
    .column("odelete", &S::odelete)
    .column("ndx", &S::ndx);
  return map;
}

namespace {

// The user's own rows: those of the company and user that carry no F_NAME.
const char* const kUserRows = "company = $1 AND upper(trim(username)) = upper(trim($2)) AND COALESCE(f_name, '') = ''";

// Qt captions double an ampersand to show one, so "Pay && Leave" becomes "Pay & Leave"; a single
// "&" stays as it is.
QString shown_caption(QString caption) { return caption.replace(QLatin1String("&&"), QLatin1String("&")); }

} // namespace

QList<RightsRow> rights_grid_rows(int company)
{
  // One set holds the hidden names of both menus and items, since a country change may name
  // either.
  QSet<QString> hidden;
  for (const VariantChange& change : country_variant_changes(company))
    if (change.hide)
      hidden.insert(change.name);
  // A submenu is caught only when its parent is already in the set, so main_menus() has to list a
  // parent before its submenus for hiding to reach the lower levels.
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
    // A menu left with no visible item gets no heading either.
    const QList<RightsRow> items = items_of(menu.name);
    if (items.isEmpty())
      continue;
    rows << RightsRow{shown_caption(menu.caption), 0, true, {}};
    rows += items;
  }
  // The empty name matches the items that belong to no menu; they follow the last menu without a
  // heading.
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
  const QList<SecurityRightRow> rows = security_right_map().select(
    ctx.CS_BRIMVALETTA, QString::fromLatin1(kUserRows) + QStringLiteral(" ORDER BY rowpos"),
    {Value(ctx.mCOMPANY_NUMBER), Value(user.name)});
  if (rows.isEmpty())
    return user;
  user.found = true;
  // The row with the lowest rowpos speaks for the values that are the same on all rows.
  const SecurityRightRow& first = rows.first();
  const QString type = first.usertype.trimmed().toUpper();
  // " m" is read as "M"; a blank or unknown category falls back to "G", the one without rights.
  user.usertype = type == u"M" || type == u"O" ? type : QStringLiteral("G");
  user.location = first.location;
  // Zero or a negative interval reads as 15, the same fallback password_aged() uses at sign-in.
  user.interval = first.nxt_chg > 0 ? first.nxt_chg : 15;
  for (const SecurityRightRow& row : rows)
    user.rows << RightsRow{row.menuoption.trimmed(), row.ndx, false, {row.ouse, row.oadd, row.omodify, row.odelete}};
  return user;
}

// The letters are compared exactly, so "m" would get no rights; load_security_user() already hands
// them out upper-cased.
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

// The tests run in order and the first that fails gives the message. The last one looks at a typed
// password only, so a user can still save his own row with the password box blank.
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
  // Read before the DELETE below, which removes the rows these values come from.
  const db::Result stored = conn.exec(
    QStringLiteral("SELECT password, lpd, lp1, lp2, lp3, ecode FROM security WHERE %1 ORDER BY rowpos LIMIT 1").arg(where),
    {Value(ctx.mCOMPANY_NUMBER), Value(save.name)});
  // A blank box keeps the old password only if there is a row to keep it from. Without one the
  // blank text itself would be hashed, which security_save_problem() refuses beforehand.
  const bool kept = save.new_password.isEmpty() && stored.rows() > 0;
  // Kept as stored, Null included, so the columns are taken by name rather than through a record.
  const auto history = [&](const char* column) {
    return stored.rows() > 0 ? stored.value(0, stored.column_index(QString::fromLatin1(column))) : Value();
  };
  const Value password = kept ? history("password") : Value(hash_password(save.new_password));
  // A kept password keeps its date. A user made by hand gets Null, which password_aged() counts
  // from 1900, so his first sign-in ends in ForcedChange. Any other new password is dated today.
  const Value changed = kept ? history("lpd") : save.new_user ? Value() : Value(ctx.clock->today());
  // An option stored earlier but absent from save.rows is gone after this, as only the grid's
  // options are inserted again.
  conn.exec(QStringLiteral("DELETE FROM security WHERE ") + where, {Value(ctx.mCOMPANY_NUMBER), Value(save.name)});
  const bool every_right = has_every_right(save.name);
  for (const RightsRow& row : save.rows) {
    if (row.heading)
      continue;
    QList<Value> values{Value(ctx.mCOMPANY_NUMBER), Value(save.name), Value(save.usertype), password,
                        Value(save.location), Value(save.interval), Value(row.option)};
    // The rights go in by array position and must line up with ouse, oadd, omodify and odelete, $8
    // to $11.
    for (const bool right : row.rights)
      values << Value(every_right || right ? 1 : 0);
    values << Value(row.ndx) << changed << history("lp1") << history("lp2") << history("lp3") << history("ecode");
    conn.exec(QStringLiteral("INSERT INTO security (company, username, usertype, password, location, nxt_chg, menuoption, "
                             "ouse, oadd, omodify, odelete, ndx, lpd, lp1, lp2, lp3, ecode) "
                             "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17)"),
              values);
  }
  tx.commit();
}

QString saved_row_text(int company, const SecuritySave& save, const RightsRow& row)
{
  // Rights of true, true, true, false become '1','1','1','0', put in together as %7.
  // has_every_right() is applied as in the save, so text and stored row agree.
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
  // Names are folded before DISTINCT, so "ali" and "ALI " come back as one user.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT DISTINCT upper(trim(username)) FROM security WHERE company = $1 AND COALESCE(f_name, '') = '' "
                   "AND COALESCE(trim(username), '') <> '' ORDER BY 1"),
    {Value(ctx.mCOMPANY_NUMBER)});
  return db::column_of(r);
}
