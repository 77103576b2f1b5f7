/*
 * Carries a leave application from entry to decision. An application is stored with an empty
 * status, which means pending, and it can be changed only while that lasts. Approving one locks
 * its row and then the employee's months, reads the days, checks the balance, and writes the
 * status and the day marks in one transaction. Days with booked times are left out of the marks
 * and named to the user afterwards. The remaining functions list applications and leave types and
 * turn them into text and back.
 */
#include "attendance/leave_requisition.h"

#include "attendance/attendance_employees.h"
#include "attendance/attendance_log.h"
#include "attendance/attendance_marking.h"
#include "attendance/leave_balance.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/user_rights.h"
#include "employees/employee.h"

namespace {

// The condition of a row still pending, written once for every guarded write.
const QString kStillPending = QStringLiteral("COALESCE(trim(status), '') = ''");

QList<DayMark> approved_marks(const QString& lcode, const QDate& from, const QDate& to, const QList<QDate>& kept)
{
  QList<DayMark> marks;
  // Both ends are included and each calendar day gets a mark, weekly offs too: 1 to 5 March with
  // the 3rd kept gives four marks. The caller must have checked that the dates are valid.
  for (QDate d = from; d <= to; d = d.addDays(1))
    if (!kept.contains(d))
      marks << DayMark{d, lcode.trimmed().toUpper(), DayPart::Whole};
  return marks;
}

QString days_text(double days)
{
  // Only exactly 1 is singular; a half reads "0.5 days".
  return days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days);
}

// The statutory type of the application's leave code; none when the type keeps no balance that an
// approval is checked against.
std::optional<LeaveDefinition> statutory_type(db::Connection& conn, const LeaveApplication& a)
{
  // The definition with the lowest rowpos decides, whatever its validity dates. A code without a
  // definition is treated like a type that is not statutory, and its approval goes ahead without a
  // balance check.
  const QList<LeaveDefinition> types =
    read_leave_definitions(conn, QStringLiteral("company = $1 AND upper(trim(lcode)) = $2 ORDER BY rowpos LIMIT 1"),
                           {Value(a.company), Value(a.lcode.trimmed().toUpper())});
  if (types.isEmpty() || !types.first().statutory)
    return std::nullopt;
  return types.first();
}

// The approval's days against the employee's balance of its statutory leave `type`, the days read
// under the locks the caller took; the verdict, with the refusal told to the approver.
BalanceVerdict check_balance(AppContext& ctx, const LeaveApplication& a, const LeaveDefinition& type, const QDate& to,
                             double days)
{
  // The balance is taken at the last day approved, not at today's date or the work month. Without
  // a valid YEAR_FROM, `to` stands in for it, and the leave year then begins on the first of that
  // same month.
  const std::optional<LeaveBalance> balance = leave_balance(ctx.CS_BRIMVALETTA, a.company, a.ecode, type, to,
                                                            ctx.YEAR_FROM.isValid() ? ctx.YEAR_FROM : to);
  LeaveChoice choice{a.lcode, false, false, true, true, std::nullopt};
  // When leave_balance has no figure for the type, the choice keeps an empty balance, which is
  // different from a balance of 0.
  if (balance)
    choice.balance = balance->balance;
  const BalanceVerdict verdict = balance_verdict(choice, days, has_right(ctx, kSuperviseAttendance));
  // Only the refusal is told here. AskToExceed goes back to decide_application, which leaves the
  // question to its caller.
  if (verdict == BalanceVerdict::Refused)
    ctx.ui->message_box(QStringLiteral("%1: %2 has %3 of %4 left, and this approval takes %5.")
                          .arg(kBalanceRefused, normal_code(a.ecode), days_text(choice.balance.value_or(0)),
                               a.lcode.trimmed().toUpper(), days_text(days)),
                        msgbox::OkOnly, {});
  return verdict;
}

// Takes the employee-month locks that every writer of the employee's days takes, for the months an
// approval writes and, when its leave keeps a balance, every month of the leave year up to its last
// day, which the balance counts: a second approval, or a marking, of the employee waits until this
// one has written its days, and then counts them.
void lock_approved_months(AppContext& ctx, const LeaveApplication& a, const Decision& d, bool balance_checked)
{
  QDate first = d.from;
  // With a year from April, approving 10 to 12 February 2024 locks April 2023 to February 2024.
  // The minimum matters when the leave crosses the year's start: for 28 March to 3 April the year
  // begins on 1 April, but March is written too. The fallback for YEAR_FROM must match the one in
  // check_balance, or the months locked would not be the months counted.
  if (balance_checked)
    first = std::min(first, leave_year_start(d.to, ctx.YEAR_FROM.isValid() ? ctx.YEAR_FROM : d.to));
  lock_employee_months(ctx.CS_BRIMVALETTA, a.company, a.ecode, first, d.to);
}

} // namespace

const db::RecordMap<LeaveApplication>& leave_application_map()
{
  using A = LeaveApplication;
  // The columns from dated to esystem are written with the application; those beginning with all_
  // hold the decision, or the terms that record_casual_terms sets beforehand.
  static const db::RecordMap<A> map = db::RecordMap<A>(QStringLiteral("employee_leave_requisition"))
    .key("rowpos", &A::rowpos)
    .column("company", &A::company)
    .column("ecode", &A::ecode)
    .column("dated", &A::dated)
    .column("lcode", &A::lcode)
    .column("wef", &A::wef)
    .column("wet", &A::wet)
    .column("reason", &A::reason)
    .column("euser", &A::euser)
    .column("edate", &A::edate)
    .column("esystem", &A::esystem)
    .column("status", &A::status)
    .column("all_wef", &A::all_wef)
    .column("all_wet", &A::all_wet)
    .column("all_remark", &A::all_remark)
    .column("all_euser", &A::all_euser)
    .column("all_edate", &A::all_edate)
    .column("all_esystem", &A::all_esystem)
    .column("daily_wage", &A::daily_wage);
  return map;
}

std::optional<LeaveApplication> load_application(db::Connection& conn, int company, int rowpos)
{
  // The company is part of the condition, so a rowpos of another company finds nothing. No lock is
  // taken, and the row may be decided by someone else after it is read.
  const QList<LeaveApplication> rows =
    leave_application_map().select(conn, QStringLiteral("rowpos = $1 AND company = $2"), {Value(rowpos), Value(company)});
  if (rows.isEmpty())
    return std::nullopt;
  return rows.first();
}

QList<LeaveDefinition> application_leave_types(db::Connection& conn, int company, const QDate& work_date)
{
  const QDate first = MONTH_FIRST_DATE(work_date);
  // A type is offered when its validity touches the work month at all: one that ends on 10 March
  // is still listed for March. Types that ask for a time and the weekly off cannot be applied for.
  return read_leave_definitions(conn,
                                QStringLiteral("company = $1 AND wef <= $2::date AND wet >= $3::date AND "
                                               "COALESCE(ask_time, 0) = 0 AND upper(trim(lcode)) <> 'WDO' ORDER BY lcode"),
                                {Value(company), Value(first.addDays(DAYS_IN_MONTH(first) - 1)), Value(first)});
}

QString leave_item_text(const LeaveDefinition& type)
{
  // leave_item_code and leave_item_description take this text apart again, so the blank and the
  // brackets must stay as they are.
  return type.description.trimmed() + QStringLiteral(" (") + type.lcode.trimmed() + u')';
}

namespace {

// Where the code's brackets open at the end of an item; -1 when the item ends in none.
qsizetype code_start(const QString& item)
{
  // The search runs from the end, so brackets within the description do no harm: in "Leave (paid)
  // (PL)" it finds the last pair.
  return item.endsWith(u')') ? item.lastIndexOf(QStringLiteral(" (")) : -1;
}

} // namespace

QString leave_item_code(const QString& item)
{
  const qsizetype at = code_start(item);
  // Skips the blank and the opening bracket and drops the closing one: "Casual Leave (CL)" has 17
  // characters and the blank at 12, so 2 characters are taken from 14.
  return at < 0 ? QString() : item.mid(at + 2, item.size() - at - 3).trimmed();
}

QString leave_item_description(const QString& item)
{
  const qsizetype at = code_start(item);
  // An item without a code is all description.
  return at < 0 ? item.trimmed() : item.left(at).trimmed();
}

int leave_item_index(const QList<LeaveDefinition>& types, const QString& code)
{
  for (int i = 0; i < types.size(); ++i)
    if (types[i].lcode.trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
      return i;
  // An unknown code selects the first item. An empty list gives 0 as well, so the caller must
  // check the size before using the index.
  return 0;
}

QString status_line(const LeaveApplication& a)
{
  // Terms recorded ahead of the decision fill the same columns as an approval, but they are not
  // shown while the status is empty.
  if (a.pending())
    return QStringLiteral("Status Pending");
  QString line = QStringLiteral("%1 (%2) ").arg(a.status.trimmed(), a.all_remark.trimmed());
  // Only an approval has dates to show; a refusal is stored with both of them null.
  if (a.status.trimmed() == kApproved && a.all_wef && a.all_wet)
    line += day_text(*a.all_wef) + QStringLiteral(" TO ") + day_text(*a.all_wet);
  return line;
}

bool save_application(AppContext& ctx, LeaveApplication& a)
{
  if (a.reason.trimmed().isEmpty()) {
    ctx.ui->message_box(kGiveReason, msgbox::OkOnly, {});
    return false;
  }
  // The time is fetched before `a` is touched, so the caller's application is unchanged when there
  // is none.
  const QDateTime now = attendance_now(ctx);
  if (!now.isValid())
    return false;
  // Dates in the wrong order are swapped here, whereas decide_application refuses them.
  if (a.wef > a.wet)
    std::swap(a.wef, a.wet);
  // From here on the caller's own object is changed, and it keeps these values even when the
  // update below finds the application already decided.
  a.company = ctx.mCOMPANY_NUMBER;
  a.ecode = normal_code(a.ecode);
  a.lcode = a.lcode.trimmed().toUpper();
  a.reason = a.reason.left(kReasonWidth);
  a.dated = a.edate = now;
  a.euser = ctx.DCMB_USERNAME;
  a.esystem = ctx.mSystemName;
  a.status.clear();
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // A rowpos of 0 marks an application not yet stored; any other number changes the existing row.
  if (a.rowpos == 0) {
    leave_application_map().insert(conn, a);
    return true;
  }
  // The pending test is part of the update itself, so a decision made since the application was
  // loaded is not overwritten. The columns of the decision are not named and keep their contents.
  const db::Result r = conn.exec(
    QStringLiteral("UPDATE employee_leave_requisition SET ecode = $1, dated = $2, lcode = $3, wef = $4, wet = $5, "
                   "reason = $6, euser = $7, edate = $8, esystem = $9, status = '' WHERE rowpos = $10 AND company = $11 "
                   "AND ") + kStillPending,
    {Value(a.ecode), Value(a.dated), Value(a.lcode), Value(a.wef), Value(a.wet), Value(a.reason), Value(a.euser),
     Value(a.edate), Value(a.esystem), Value(a.rowpos), Value(a.company)});
  // No row changed means the application is decided already, or there is none with this number in
  // the company.
  if (r.affected_rows() == 0) {
    ctx.ui->message_box(kStatusUpdated, msgbox::OkOnly, {});
    return false;
  }
  return true;
}

const db::RecordMap<PendingApplication>& pending_application_map()
{
  using P = PendingApplication;
  // Describes the result of the joined query in pending_applications, whose name column is put
  // together there and belongs to no table.
  static const db::RecordMap<P> map = db::RecordMap<P>(QStringLiteral("employee_leave_requisition"))
    .column("rowpos", &P::rowpos)
    .column("ecode", &P::ecode)
    .column("name", &P::name)
    .column("edesignation", &P::designation)
    .column("edepartment", &P::department)
    .column("elocation", &P::location)
    .column("lcode", &P::lcode)
    .column("wef", &P::wef)
    .column("wet", &P::wet)
    .column("reason", &P::reason)
    .column("status", &P::status)
    .column("all_wef", &P::all_wef)
    .column("all_wet", &P::all_wet)
    .column("all_remark", &P::all_remark)
    .column("daily_wage", &P::daily_wage);
  return map;
}

QList<PendingApplication> pending_applications(db::Connection& conn, int company)
{
  // The status condition repeats kStillPending with the er prefix, and the two must stay alike. An
  // application whose employee has no row in employee_master is not listed.
  return pending_application_map().read(conn.exec(
    QStringLiteral("SELECT er.rowpos, em.ecode, %1 AS name, em.edesignation, em.edepartment, em.elocation, er.lcode, er.wef, "
                   "er.wet, er.reason, er.status, er.all_wef, er.all_wet, er.all_remark, er.daily_wage "
                   "FROM employee_master em JOIN employee_leave_requisition er ON em.company = er.company "
                   "AND em.ecode = er.ecode WHERE em.company = $1 AND COALESCE(trim(er.status), '') = '' "
                   "ORDER BY er.rowpos")
      .arg(employee_name_sql(QStringLiteral("em"))),
    {Value(company)}));
}

QList<QDate> worked_days(const QMap<QDate, DayRecord>& records)
{
  QList<QDate> days;
  // One booked time is enough to count as worked. The map runs by date, so the days come out in
  // order for the message.
  for (const DayRecord& r : records)
    if (!is_empty_time(r.intime) || !is_empty_time(r.outtime))
      days << r.day;
  return days;
}

DecisionEnd decide_application(AppContext& ctx, int rowpos, const Decision& d)
{
  // The dates matter only for an approval; a refusal may come without them.
  if (d.approved && (!d.from.isValid() || !d.to.isValid() || d.from > d.to)) {
    ctx.ui->message_box(kDatesOutOfOrder, msgbox::OkOnly, {});
    return DecisionEnd::NotDecided;
  }
  const QDateTime now = attendance_now(ctx);
  if (!now.isValid())
    return DecisionEnd::NotDecided;
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  // Held until the decision is written: a second decision of it waits, and then finds it decided.
  const QList<LeaveApplication> found = leave_application_map().select(
    conn, QStringLiteral("rowpos = $1 AND company = $2 FOR UPDATE"), {Value(rowpos), Value(ctx.mCOMPANY_NUMBER)});
  // Covers both a row that is gone and one that another user decided while this call waited for
  // it.
  if (found.isEmpty() || !found.first().pending()) {
    ctx.ui->message_box(kStatusUpdated, msgbox::OkOnly, {});
    return DecisionEnd::NotDecided;
  }
  const LeaveApplication& a = found.first();
  QList<QDate> kept;
  QList<DayMark> marks;
  if (d.approved) {
    const std::optional<LeaveDefinition> type = statutory_type(conn, a);
    // The locks come before the days and the balance are read. Read earlier, they could miss a
    // marking that was committed while this call waited.
    lock_approved_months(ctx, a, d, type.has_value());
    const QMap<QDate, DayRecord> days = load_days(conn, a.company, a.ecode, d.from, d.to);
    kept = worked_days(days);
    // A range in which every day was worked gives no marks: the approval is still recorded, but no
    // day row changes.
    marks = approved_marks(a.lcode, d.from, d.to, kept);
    const BalanceVerdict verdict = type ? check_balance(ctx, a, *type, d.to, days_taken(marks, a.lcode, days))
                                        : BalanceVerdict::Allowed;
    if (verdict == BalanceVerdict::Refused)
      return DecisionEnd::NotDecided;
    // Nothing has been written yet. To go ahead, the caller calls again with beyond_balance set,
    // and the status, the days and the balance are all read afresh.
    if (verdict == BalanceVerdict::AskToExceed && !d.beyond_balance)
      return DecisionEnd::BeyondBalance;
  }
  // The rowpos is enough here, because the row was found by company and status above and has been
  // locked since. A refusal clears any dates recorded earlier.
  conn.exec(QStringLiteral(
              "UPDATE employee_leave_requisition SET status = $1, all_wef = $2, all_wet = $3, all_remark = $4, "
              "all_euser = $5, all_edate = $6, all_esystem = $7 WHERE rowpos = $8"),
            {Value(d.approved ? kApproved : kNotApproved), d.approved ? Value(d.from) : Value(),
             d.approved ? Value(d.to) : Value(), Value(d.remark.left(kReasonWidth)), Value(ctx.DCMB_USERNAME),
             Value(now), Value(ctx.mSystemName), Value(rowpos)});
  // After a refusal `marks` is empty and this does nothing. Clearing the times loses no booking,
  // as days with a booked time were kept out of the marks.
  write_marks(conn, a.company, a.ecode, marks, MarkTimes::Clear, audit_stamp(ctx));
  log_attendance_change(ctx, kLeaveApplicationWindow, normal_code(a.ecode), QStringLiteral("APPROVAL"), now.date(),
                        d.approved ? QStringLiteral("Approved %1 %2 TO %3 (application %4)")
                                       .arg(a.lcode, day_text(d.from), day_text(d.to))
                                       .arg(rowpos)
                                   : QStringLiteral("Not Approved (application %1)").arg(rowpos));
  // The status and the day rows become visible together, so no one sees an approved application
  // whose days are still unmarked.
  tx.commit();
  // Told only after the commit, so that the row and the month locks are not held while the message
  // waits for an answer.
  if (!kept.isEmpty()) {
    QStringList days;
    for (const QDate& day : std::as_const(kept))
      days << day_text(day);
    ctx.ui->message_box(QStringLiteral("These days have booked In / Out times and were kept as worked: ")
                          + days.join(QStringLiteral(", ")),
                        msgbox::OkOnly | msgbox::Information, {});
  }
  return DecisionEnd::Decided;
}

bool record_casual_terms(AppContext& ctx, int rowpos, const QDate& from, const QDate& to, const QString& wage)
{
  // An application that has not been stored has no row to record the terms in.
  if (rowpos <= 0)
    return false;
  if (!from.isValid() || !to.isValid() || from > to) {
    ctx.ui->message_box(kDatesOutOfOrder, msgbox::OkOnly, {});
    return false;
  }
  const QDateTime now = attendance_now(ctx);
  if (!now.isValid())
    return false;
  // The status is left alone, so the application stays pending and can still be decided. The wage
  // goes into both all_remark and daily_wage; a later decision overwrites the remark and the
  // dates, but not daily_wage.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("UPDATE employee_leave_requisition SET all_wef = $1, all_wet = $2, all_remark = $3, daily_wage = $3, "
                   "all_euser = $4, all_edate = $5, all_esystem = $6 WHERE rowpos = $7 AND company = $8 AND ")
      + kStillPending,
    {Value(from), Value(to), Value(wage.trimmed().left(3)), Value(ctx.DCMB_USERNAME), Value(now),
     Value(ctx.mSystemName), Value(rowpos), Value(ctx.mCOMPANY_NUMBER)});
  // As in save_application, an application decided in the meantime is reported and left as it is.
  if (r.affected_rows() == 0) {
    ctx.ui->message_box(kStatusUpdated, msgbox::OkOnly, {});
    return false;
  }
  return true;
}
