/*
 * Gives the attendance writers the server's clock, one way into the work log and one English day
 * format, each a thin layer over shared services or Qt.
 */
#include "attendance/attendance_log.h"

#include "common/self_sign_out.h"
#include "common/system_log.h"

#include <QLocale>

QDateTime attendance_now(AppContext& ctx)
{
  return server_time(ctx, QStringLiteral("EMP ATTEND"));
}

void log_attendance_change(AppContext& ctx, const QString& form, const QString& prefix, const QString& series,
                           const QDate& day, const QString& detail)
{
  log_action(ctx, {form, prefix, series, 0, day, detail});
}

QString day_text(const QDate& day)
{
  return QLocale::c().toString(day, QStringLiteral("dd-MMM-yyyy"));
}
