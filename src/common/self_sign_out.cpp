#include "common/self_sign_out.h"

#include "common/app_context.h"
#include "common/query_executor.h"
#include "common/sql_dialect.h"
#include "common/user_rights.h"
#include "db/advisory_locks.h"

#include <QLocale>

QString attendance_question(const QString& verb, const QDateTime& at)
{
  return QStringLiteral("You are Signing %1 on %2 at %3")
    .arg(verb, QLocale::c().toString(at.date(), QStringLiteral("dd-MMM-yyyy")), at.time().toString(QStringLiteral("HH:mm")));
}

QDateTime server_time(AppContext& ctx, const QString& caller_label)
{
  Recordset rs;
  if (!EXECUTESQLQUERY(ctx, QStringLiteral("SELECT LOCALTIMESTAMP(0) AS tm"), &rs, ado::LockReadOnly, caller_label)
      || rs.eof())
    return {};
  return rs.Fields(QStringLiteral("TM")).toDateTime();
}

bool record_sign_time(AppContext& ctx, const SignTime& time)
{
  const QString label = time.out ? QStringLiteral("MDI") : QStringLiteral("LOGIN");
  db::Transaction tx(ctx.CS_BRIMVALETTA);
  db::lock_for_transaction(ctx.CS_BRIMVALETTA,
                           db::employee_month_lock(time.company, time.ecode,
                                                   QDate(time.at.date().year(), time.at.date().month(), 1)));
  Recordset rs;
  // The sign-in's employee code comes upper-cased; the day's row may carry the code as it was typed.
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT * FROM employee_leave WHERE company = $1 AND %1 AND mth = $3")
                         .arg(text_equals(QStringLiteral("ecode"), 2)),
                       &rs, ado::LockOptimistic, label, {Value(time.company), Value(time.ecode), Value(time.at.date())}))
    return false;
  if (!time.out && !rs.eof()) {
    const QString in_time = rs.Fields(QStringLiteral("INTIME")).toString().trimmed();
    if (!in_time.isEmpty() && in_time != QLatin1String("__:__"))
      return false; // signed in on another workstation meanwhile
  }
  if (rs.eof()) {
    rs.AddNew();
    rs.SetField(QStringLiteral("COMPANY"), Value(time.company));
    rs.SetField(QStringLiteral("ECODE"), Value(time.ecode));
    rs.SetField(QStringLiteral("MTH"), Value(time.at.date()));
  }
  // One who signs in works the day; a leave or holiday already recorded for the day must survive
  // the employee signing out.
  if (!time.out || rs.Fields(QStringLiteral("LCODE")).toString().trimmed().isEmpty())
    rs.SetField(QStringLiteral("LCODE"), Value(QStringLiteral("WRK")));
  rs.SetField(time.out ? QStringLiteral("OUTTIME") : QStringLiteral("INTIME"),
              Value(time.at.time().toString(QStringLiteral("HH:mm"))));
  if (!EXECUTESQLQUERY(ctx, QStringLiteral("Update"), &rs, 0, label))
    return false;
  tx.commit();
  return true;
}

bool SELF_SIGN_OUT(AppContext& ctx, const SignTimeWriter& write)
{
  if (ctx.USER_ECODE.isEmpty()) {
    // The supervisor is the installation's own user, never an employee: there is nobody to
    // contact, and nothing to record.
    if (is_supervisor(ctx.DCMB_USERNAME))
      return false;
    ctx.ui->message_box(QStringLiteral("You are not Registered for Self Sign Out.\rPlease Contact Your Supervisor"),
                        msgbox::OkOnly, {});
    return false;
  }
  const QDateTime now = server_time(ctx, QStringLiteral("MDI"));
  if (!now.isValid())
    return false;
  const int answer = ctx.ui->message_box(attendance_question(QStringLiteral("Out"), now),
                                         msgbox::YesNoCancel | msgbox::Information | msgbox::DefaultButton2, {});
  if (answer != msgbox::Yes)
    return false;
  return write(ctx, SignTime{ctx.mCOMPANY_NUMBER, ctx.USER_ECODE, now, true});
}
