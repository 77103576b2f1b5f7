/*
 * Marks or un-marks a range of days for all employees of a company in one transaction. The run
 * loads the employees and the existing records once, then has a plan worked out for each employee
 * in memory and carries it out: deletions are logged, then made, then the new marks are written.
 * Planning touches no database, so its rules can be followed and tested on their own. Employees
 * are chosen by whole months but planned day by day, which is why the plan looks at the service
 * period again.
 */
#include "attendance/bulk_marking.h"

#include "attendance/attendance_log.h"
#include "attendance/marking_rules.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "employees/employee.h"
#include "employees/open_end.h"

namespace {

const QString kFestival = QStringLiteral("FL");

bool in_service(const BulkEmployee& e, const QDate& day)
{
  // Both ends count as served; without a joining date there is no lower limit, and without a
  // leaving date the open end date stands in.
  return (!e.edoj || day >= *e.edoj) && day <= e.edol.value_or(kOpenEndDate);
}

QString mode_word(BulkMode mode)
{
  switch (mode) {
  case BulkMode::WeekOff: return QStringLiteral("WEEK DAY OFF");
  case BulkMode::Unmark: return QStringLiteral("UN-MARK LEAVE");
  case BulkMode::Festival: return QStringLiteral("FESTIVAL LEAVE");
  }
  return {};
}

QList<BulkEmployee> employees_in_service(db::Connection& conn, int company, const QDate& first, const QDate& last)
{
  const QList<Employee> found = employees_from(conn.exec(
    QStringLiteral("SELECT m.ecode, m.wdoff, m.edoj, m.edol FROM employee_master m WHERE m.company = $1 AND ")
      + in_service_sql(QStringLiteral("m"), 2, 3) + QStringLiteral(" ORDER BY m.ecode"),
    {Value(company), Value(first), Value(last)}));
  QList<BulkEmployee> list;
  for (const Employee& e : found)
    list << BulkEmployee{e.ecode, e.wdoff, e.edoj, e.edol};
  return list;
}

// Every record of the company's days from `from` to `to`, by employee code and day.
QMap<QString, QMap<QDate, DayRecord>> records_of(db::Connection& conn, int company, const QDate& from, const QDate& to)
{
  const QList<DayRecord> rows = day_record_map().select(
    conn, QStringLiteral("company = $1 AND mth BETWEEN $2::date AND $3::date ORDER BY rowpos"),
    {Value(company), Value(from), Value(to)});
  QMap<QString, QMap<QDate, DayRecord>> by_employee;
  for (const DayRecord& r : rows) {
    // Keyed by the normalised code, as the run looks them up, so differently written codes of one
    // employee meet in one entry.
    QMap<QDate, DayRecord>& days = by_employee[normal_code(r.ecode)];
    // Rows arrive by rowpos, so of several records for the same day the one with the lowest rowpos
    // is kept.
    if (!days.contains(r.day))
      days.insert(r.day, r);
  }
  return by_employee;
}

QString deletion_text(int company, const QString& ecode, const QList<QDate>& days)
{
  // This statement is only text for the work log; the deletion itself is made by delete_days.
  QStringList quoted;
  for (const QDate& d : days)
    quoted << u'\'' + d.toString(QStringLiteral("yyyyMMdd")) + u'\'';
  return QStringLiteral("DELETE FROM EMPLOYEE_LEAVE WHERE COMPANY=%1 AND ECODE='%2' AND MTH IN (%3)")
    .arg(company)
    .arg(ecode, quoted.join(u','));
}

} // namespace

QList<int> bulk_weekdays(const QString& wdoff)
{
  QList<int> digits;
  for (const QString& piece : wdoff.split(u'+')) {
    const QString p = piece.trimmed();
    bool ok = true;
    // An empty piece becomes 0, Sunday, without being parsed. "6++6" therefore gives 6 and 0: the
    // second piece is empty and the third is already in the list.
    const int digit = p.isEmpty() ? 0 : p.toInt(&ok);
    if (ok && digit >= 0 && digit <= 6 && !digits.contains(digit))
      digits << digit;
  }
  return digits;
}

BulkPlan plan_bulk(const BulkEmployee& e, BulkMode mode, const QDate& from, const QDate& to,
                   const QMap<QDate, DayRecord>& existing)
{
  const QList<int> weekdays = bulk_weekdays(e.wdoff);
  BulkPlan plan;
  // An invalid `from` yields an empty plan instead of a loop over invalid dates.
  for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1)) {
    const bool serving = in_service(e, d);
    if (mode == BulkMode::Festival) {
      plan.marks << DayMark{d, serving ? kFestival : kLossOfPay};
      // Festival marking covers every day, weekly offs included, so the weekday test below is
      // skipped.
      continue;
    }
    // Un-marking goes on to the weekday test after this block, so one day can be both deleted and
    // marked as weekly off.
    if (mode == BulkMode::Unmark) {
      const auto found = existing.constFind(d);
      const bool before_leaving = d < e.edol.value_or(kOpenEndDate);
      if (found != existing.cend() && (!e.edoj || d >= *e.edoj) && before_leaving
          && found->lcode.trimmed().toUpper() != kWeeklyOff)
        plan.deleted << d;
    }
    // Qt numbers Monday 1 to Sunday 7, while WDOFF has Sunday as 0. Sunday 3 March 2024 gives 7 %
    // 7 = 0 and matches "0"; Saturday stays 6.
    if (weekdays.contains(d.dayOfWeek() % 7))
      plan.marks << DayMark{d, serving ? kWeeklyOff : kLossOfPay};
  }
  return plan;
}

QString bulk_done_message(BulkMode mode)
{
  switch (mode) {
  case BulkMode::WeekOff: return QStringLiteral("MARKED WEEK DAY OFF OF EACH EMPLOYEE");
  case BulkMode::Unmark: return QStringLiteral("UNMARKED LEAVE OF EACH EMPLOYEE");
  case BulkMode::Festival: return QStringLiteral("MARKED FESTIVAL LEAVE OF EACH EMPLOYEE");
  }
  return {};
}

int MARK_HOLIDAYS_FOR_ALL(AppContext& ctx, BulkMode mode, const QDate& from, const QDate& to)
{
  const QDateTime now = attendance_now(ctx);
  // An unreadable clock, an invalid date or a reversed range ends the run with 0 and no closing
  // message.
  if (!now.isValid() || !from.isValid() || !to.isValid() || from > to)
    return 0;
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  // Widened to whole months for choosing employees: 10 March to 5 April looks at 1 March to 30
  // April. Someone joining on 20 April is thus included, and a festival run gives them loss of pay
  // for the range.
  const QDate first = MONTH_FIRST_DATE(from);
  const QDate last = MONTH_FIRST_DATE(to).addDays(DAYS_IN_MONTH(to) - 1);
  const MarkTimes times = mode == BulkMode::Festival ? MarkTimes::FillEmpty : MarkTimes::Keep;
  const AuditStamp stamp = audit_stamp(ctx);

  db::Transaction tx(conn);
  const QList<BulkEmployee> employees = employees_in_service(conn, company, first, last);
  const QMap<QString, QMap<QDate, DayRecord>> records = records_of(conn, company, from, to);
  for (const BulkEmployee& e : employees) {
    const QString code = normal_code(e.ecode);
    const BulkPlan plan = plan_bulk(e, mode, from, to, records.value(code));
    if (!plan.deleted.isEmpty()) {
      // Logged before the deletion and under the same commit, so the log names the days removed.
      log_attendance_change(ctx, kBulkWindow, code, QStringLiteral("INS ROW"), now.date(),
                            deletion_text(company, code, plan.deleted));
      // Must come before write_marks: a weekly off that replaces a deleted leave on the same day
      // would otherwise be deleted again.
      delete_days(conn, company, code, plan.deleted);
    }
    write_marks(conn, company, code, plan.marks, times, stamp);
  }
  log_attendance_change(ctx, kBulkWindow, QStringLiteral("ALL"), mode_word(mode), now.date(),
                        QStringLiteral("%1 %2 TO %3, %4 EMPLOYEES")
                          .arg(mode_word(mode), day_text(from), day_text(to))
                          .arg(employees.size()));
  tx.commit();
  // Shown only after the commit, so the transaction is not held open while the user reads it.
  ctx.ui->message_box(bulk_done_message(mode), msgbox::OkOnly, QStringLiteral("Message"));
  return static_cast<int>(employees.size());
}
