/*
 * Decides whether a typed user and password may sign in, and then fills the session state that the
 * main window shows. check_user() needs the company number, the company row and ADO_USER in the
 * context already; it sets DCMB_USERNAME and, for companies with day-wise attendance, goes on to
 * attendance_sign_in(). START_WORK() reads DCMB_USERNAME and the same company row, so it belongs
 * after a successful check. Writing the sign time and the renewed hash is left to the functions
 * passed in, so a caller can choose how they are written.
 */
#include "signin/user_check.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/program_version.h"
#include "common/query_executor.h"
#include "common/self_sign_out.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "common/texts.h"
#include "signin/password_hash.h"

namespace {

QString login_title(const AppContext& ctx) { return GET_TEXT(ctx, 101, QStringLiteral("Brimvaletta Login")); }

// The name is compared with an upper-cased, trimmed column, so it must come in that form already.
// One row is enough, as the password is the same on all of them. True means the query ran; the
// caller tests eof() for an unknown user.
bool open_user_row(AppContext& ctx, Recordset& rs, const QString& user_name)
{
  return EXECUTESQLQUERY(ctx,
                         QStringLiteral("SELECT s.* FROM security s WHERE company = $1 AND upper(trim(username)) = $2 "
                                        "AND COALESCE(trim(menuoption), '') <> '' ORDER BY rowpos LIMIT 1"),
                         &rs, ado::LockReadOnly, QStringLiteral("Login Ok"),
                         {Value(ctx.mCOMPANY_NUMBER), Value(user_name)});
}

// Attendance needs an empty or "*" PAY_CONTROL, LEAVE_DETAIL switched on and an ECODE column in
// the user's row. The column tests come first, so a database without these columns just answers
// no.
bool attendance_applies(const AppContext& ctx, const Recordset& user_row)
{
  const Recordset& company = ctx.RS_BRIMVALETTA;
  if (!company.is_open() || company.eof() || !company.HasField(QStringLiteral("PAY_CONTROL")))
    return false;
  const QString control = company.Fields(QStringLiteral("PAY_CONTROL")).toString();
  return (control.isEmpty() || control == QLatin1String("*")) && company.Fields(QStringLiteral("LEAVE_DETAIL")).toBool()
         && user_row.HasField(QStringLiteral("ECODE"));
}

} // namespace

// Updates all rows of the user in the company, since any of them may be the one open_user_row()
// reads.
bool store_password_hash(AppContext& ctx, const StoredPassword& stored)
{
  return EXECUTESQLQUERY(
    ctx, QStringLiteral("UPDATE security SET password = $1 WHERE company = $2 AND upper(trim(username)) = upper($3)"),
    nullptr, 0, QStringLiteral("Login Ok"), {Value(stored.hash), Value(stored.company), Value(stored.user_name)});
}

bool password_aged(const QDate& changed, int valid_days, const QDate& today)
{
  // With 15 days, a password changed on 1 March still holds on the 16th (15 days) and is aged on
  // the 17th (16 days). An invalid date counts from 1900 and so is long past its days.
  const QDate from = changed.isValid() ? changed : QDate(1900, 1, 1);
  return from.daysTo(today) > (valid_days > 0 ? valid_days : 15);
}

UserCheck check_user(AppContext& ctx, const QString& user_text, const QString& password, const SignTimeWriter& write,
                     const StoredPasswordWriter& rehash)
{
  // Brought to the form open_user_row() compares with.
  const QString user_name = user_text.trimmed().toUpper();
  // Whatever stops the sign-in here, the user is told why.
  if (!ctx.ADO_USER.is_open() || ctx.ADO_USER.RecordCount() == 0) {
    ctx.ui->message_box(QStringLiteral("No user is set up for this company."), msgbox::OkOnly | msgbox::Exclamation,
                        login_title(ctx));
    return UserCheck::NoUsers;
  }
  Recordset user;
  // An empty name is refused without a query, and a failed query ends the same way as a name that
  // is not found.
  if (user_name.isEmpty() || !open_user_row(ctx, user, user_name) || user.eof()) {
    ctx.ui->message_box(GET_TEXT(ctx, 123, QStringLiteral("Invalid User Name")), msgbox::OkOnly, {});
    return UserCheck::UnknownUser;
  }
  if (!password_matches(user.Fields(QStringLiteral("PASSWORD")).toString(), password)) {
    // The count lives in the context because each attempt is a separate call; nothing here sets it
    // back. The attempt that brings it to 4 is written to the system log and ends the tries.
    ++ctx.CTR;
    if (ctx.CTR < 4) {
      ctx.ui->message_box(GET_TEXT(ctx, 125, QStringLiteral("Invalid Password, try again!")), msgbox::OkOnly,
                          login_title(ctx));
      return UserCheck::WrongPassword;
    }
    ctx.ui->message_box(GET_TEXT(ctx, 124, QStringLiteral("Invalid Password, Maximum attempts exceeded")),
                        msgbox::OkOnly, login_title(ctx));
    SYSTEM_LOG_ENTRY(ctx, QStringLiteral("NEW"), user_name, ctx.mLITM, QString(), QStringLiteral("UNAUTHORISED"));
    return UserCheck::TooManyAttempts;
  }
  // Set before the ageing test, so the name is also there when the outcome is ForcedChange.
  ctx.DCMB_USERNAME = user_name;
  // Only now is the typed text known to be the right password, so it can be hashed in the current
  // form. The sign-in goes on whatever the writer returns.
  if (password_needs_rehash(user.Fields(QStringLiteral("PASSWORD")).toString()))
    rehash(ctx, {ctx.mCOMPANY_NUMBER, user_name, hash_password(password)});
  const Value changed = user.Fields(QStringLiteral("LPD"));
  // A missing NXT_CHG column gives 0, which password_aged() takes as 15 days.
  const int days = user.HasField(QStringLiteral("NXT_CHG")) ? static_cast<int>(user.Fields(QStringLiteral("NXT_CHG")).toInt()) : 0;
  // The typed password matched the stored one, so it stands for it in the blank test.
  if (password_aged(changed.isNull() ? QDate() : changed.toDate(), days, ctx.clock->today()) || password.trimmed().isEmpty())
    return UserCheck::ForcedChange;

  // Cleared first so that the code of an earlier user cannot remain. A forced change has returned
  // by now, so it asks for no attendance.
  ctx.USER_ECODE.clear();
  if (attendance_applies(ctx, user)) {
    ctx.USER_ECODE = user.Fields(QStringLiteral("ECODE")).toString();
    if (!ctx.USER_ECODE.isEmpty())
      attendance_sign_in(ctx, write);
  }
  return UserCheck::SignedIn;
}

void attendance_sign_in(AppContext& ctx, const SignTimeWriter& write)
{
  // The time comes from the server, not from this workstation's clock; without a valid one nothing
  // is asked or written.
  const QDateTime now = server_time(ctx, QStringLiteral("LOGIN"));
  if (!now.isValid())
    return;
  Recordset rs;
  // The day's row may carry the code as it was typed; the sign-in's code comes upper-cased.
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT intime FROM employee_leave WHERE company = $1 AND %1 AND mth = $3")
                         .arg(text_equals(QStringLiteral("ecode"), 2)),
                       &rs, ado::LockReadOnly, QStringLiteral("LOGIN"),
                       {Value(ctx.mCOMPANY_NUMBER), Value(ctx.USER_ECODE), Value(now.date())}))
    return;
  // No row for the day, an empty in-time and the unfilled mask "__:__" all count as not signed in
  // yet.
  const QString in_time = rs.eof() ? QString() : rs.Fields(QStringLiteral("INTIME")).toString().trimmed();
  if (!in_time.isEmpty() && in_time != QLatin1String("__:__"))
    return;
  // The second button, No, is the default, so Enter alone records nothing. After No or Cancel the
  // question comes again at the next sign-in.
  if (ctx.ui->message_box(attendance_question(QStringLiteral("In"), now),
                          msgbox::YesNoCancel | msgbox::Information | msgbox::DefaultButton2, {})
      != msgbox::Yes)
    return;
  write(ctx, SignTime{ctx.mCOMPANY_NUMBER, ctx.USER_ECODE, now, false});
}

QString heading_company_name(const QString& company_name, const QString& list_item)
{
  // "Alpha {2024}" gives "Alpha ", with the space before the brace kept.
  QString name = company_name.contains(u'{') ? company_name.left(company_name.indexOf(u'{')) : company_name;
  if (list_item.contains(QLatin1String("&&")))
    name.replace(QLatin1String("&&"), QLatin1String("&"));
  return name;
}

QString plain_version(const QString& version_text)
{
  QStringList parts;
  // Each part becomes a plain number: "24.-.01" gives "24.0.1". A part that is not a number
  // becomes 0.
  for (const QString& part : version_text.split(u'.'))
    parts << QString::number(part.trimmed() == QLatin1String("-") ? 0 : part.trimmed().toInt());
  return parts.join(u'.');
}

LocationLists START_WORK(AppContext& ctx, const QString& list_item, QString& caption)
{
  ctx.CS_START.close();
  const Recordset& row = ctx.RS_BRIMVALETTA;
  // Gives Null when no company row is at hand or the column is absent, so each use below falls to
  // its default.
  const auto field = [&](const char* name) {
    return row.is_open() && !row.eof() && row.HasField(QString::fromLatin1(name)) ? row.Fields(QString::fromLatin1(name)) : Value();
  };
  ctx.YEAR_FROM = field("YEAR_FROM").isNull() ? QDate() : field("YEAR_FROM").toDate();
  ctx.YEAR_TO = field("YEAR_TO").isNull() ? QDate() : field("YEAR_TO").toDate();
  // Both end dates belong to the year. The work date moves only when the message is answered with
  // OK, and a year with a missing end is not checked.
  if (ctx.YEAR_FROM.isValid() && ctx.YEAR_TO.isValid() && (ctx.DTP_WRKDT < ctx.YEAR_FROM || ctx.DTP_WRKDT > ctx.YEAR_TO)
      && SHOW_MESSAGE(ctx, 1, GET_TEXT(ctx, 126, QStringLiteral("Work date out of range. Changing Date to Year Closing Date")))
           == msgbox::Ok)
    ctx.DTP_WRKDT = ctx.YEAR_TO;
  const QString format = field("DATE_FORMAT").toString();
  ctx.mDATE_FORMAT = format.isEmpty() ? QStringLiteral("DD/MM/YYYY") : format;
  const QString full_name = field("COMPANY_NAME").toString();
  ctx.mCOMPANY_NAME = heading_company_name(full_name, list_item);
  ctx.AC_APPROVAL = field("ACAPPROVAL").toBool();
  const LocationLists lists = LOAD_LOCATION(ctx);
  LOAD_COMPANY_DEFAULTS(ctx);

  ctx.LBL_COMPANY_NAME = full_name;
  ctx.LBL_VER_VAL = program_version_text();
  ctx.LBL_USER_VAL = ctx.DCMB_USERNAME;
  // An invalid date has the year 0, so a company without a financial year shows "0 - 0".
  ctx.LBL_FY_VAL = QStringLiteral("%1 - %2").arg(ctx.YEAR_FROM.year()).arg(ctx.YEAR_TO.year());
  caption = QStringLiteral("BRIMVALETTA (%1)-> %2-> %3").arg(plain_version(ctx.LBL_VER_VAL), ctx.DCMB_USERNAME, ctx.mCOMPANY_NAME);
  return lists;
}
