/*
 * Gathers what a month's payroll needs from the database and works out, day by day, which days an
 * employee is paid for and at what rates. MonthData takes the layout lock, accepts or reads a
 * MonthLayout, and lock_and_read then sends the locks and the selects as one batch whose results
 * fill maps keyed by employee code. From those records unpaid_days finds the days that earn
 * nothing and revision_pay weights the revisions' rates, and fixed_month_amount chooses between
 * the two for one head. Both day walks ask in_force for a day's revision, so they depend on the
 * latest-first order of the revisions query.
 */
#include "payroll/engine_month.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/decimal_rounding.h"
#include "common/value_format.h"
#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "employees/open_end.h"
#include "payroll/engine_days.h"
#include "payroll/leave_definition.h"
#include "payroll/salary_lists.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// "AND x = ANY($n)" when the data is read for some employees only.
QString only_clause(const QString& column, const QStringList& only, QList<Value>& params)
{
  // No codes means no restriction, so the statement then reads all employees.
  if (only.isEmpty())
    return {};
  // The placeholder number is the size of the list after the append, so the statement's fixed
  // values must already be in it: with company and month as $1 and $2, the codes become $3.
  params << Value(db::array_literal(only));
  return QStringLiteral(" AND %1 = ANY($%2::varchar[])").arg(column).arg(params.size());
}

// The revision in force on a day: the latest CHGDATE on or before it among those whose WET is on
// or after it (the list is latest first).
const SalaryRevision* in_force(const QList<SalaryRevision>& revisions, const QDate& day)
{
  // The first match wins. With open-ended revisions from 1 and 15 January, 20 January finds the
  // later one at once, while 10 January passes over it to the earlier one.
  for (const SalaryRevision& r : revisions)
    if (r.chgdate <= day && r.wet >= day)
      return &r;
  // No revision covers the day. A pointer returned above points into the caller's list and holds
  // only while that list is unchanged.
  return nullptr;
}

// The month's salary rows of the employees listed, in ROWPOS order, each with its version.
db::Statement salary_rows_statement(int company, const MonthFrame& frame, const QStringList& ecodes)
{
  // The two values given here are $1 and $2 of the text below. That text names xmin itself because
  // SELECT * leaves out PostgreSQL's system columns.
  db::Statement s{{}, {Value(company), Value(frame.first)}};
  s.text = QStringLiteral("SELECT *, xmin::text AS xmin FROM employee_salary WHERE company = $1 AND mth = $2")
           + only_clause(QStringLiteral("ecode"), ecodes, s.values) + QStringLiteral(" ORDER BY rowpos");
  return s;
}

QString clerk_date(const QDate& day)
{
  return day.toString(QStringLiteral("dd-MM-yyyy"));
}

// "the 9 days before are", "the day before is".
QString days_are(int days, const char* where)
{
  return days == 1 ? QStringLiteral("the day %1 is").arg(QLatin1String(where))
                   : QStringLiteral("the %1 days %2 are").arg(days).arg(QLatin1String(where));
}

} // namespace

// The last day is the first plus the length less one: 17-02-2024 gives 01-02-2024, 29 days and
// 29-02-2024.
MonthFrame MonthFrame::of(const QDate& any_day)
{
  MonthFrame m;
  m.first = MONTH_FIRST_DATE(any_day);
  m.days = DAYS_IN_MONTH(m.first);
  m.last = m.first.addDays(m.days - 1);
  return m;
}

const db::RecordMap<DayRow>& day_row_map()
{
  // Built on the first call and shared from then on, so the reference returned stays valid.
  static const db::RecordMap<DayRow> map = db::RecordMap<DayRow>(QStringLiteral("employee_leave"))
    .column("mth", &DayRow::day)
    .column("lcode", &DayRow::lcode)
    .column("half", &DayRow::half)
    .column("intime", &DayRow::intime)
    .column("outtime", &DayRow::outtime);
  return map;
}

QList<RowValues> row_values_of(const db::Result& r)
{
  QStringList names;
  for (int c = 0; c < r.columns(); ++c)
    names << r.column_name(c).toLower();
  // A Null is stored under its column's name as an empty Value, so value() reads a Null and an
  // absent column alike.
  QList<RowValues> list;
  for (int row = 0; row < r.rows(); ++row) {
    RowValues values;
    for (int c = 0; c < r.columns(); ++c)
      values.insert(names[c], r.is_null(row, c) ? Value() : r.value(row, c));
    list << values;
  }
  return list;
}

bool row_is_paid(const RowValues& row)
{
  const Value spaid = row.value(QStringLiteral("spaid"));
  return is_paid_day(spaid.isNull() ? std::nullopt : std::optional<QDate>(spaid.toDate()));
}

std::optional<double> fixed_month_amount(const RevisionPay& pay, const UnpaidDays& unpaid, const QString& column,
                                         const QString& tp)
{
  // The hashes of RevisionPay are keyed by lower-case names, so the column is folded before either
  // is looked up.
  const QString c = column.toLower();
  // A Null rate must be caught here: period_amount holds 0 for such a head, which would turn "no
  // amount" into a zero.
  const std::optional<double> rate = pay.full_month.value(c);
  if (!rate)
    return std::nullopt;
  // With a rate of 30000 and nine unpaid days before joining in a 30-day month, a paying head gets
  // 30000 * 21 / 30 = 21000, while types D and X go on to the full 30000.
  if (unpaid.total() > 0 && tp != QLatin1String("D") && tp != QLatin1String("X"))
    return ROUND_OFF(pay.period_amount.value(c));
  return pay.blended ? ROUND_OFF(*rate) : *rate;
}

bool UnpaidDays::paid(const QDate& day) const
{
  // The joining and the leaving day are themselves paid. Both dates are set only when they cut
  // into the month, so the answer holds for days of that month alone.
  if ((joined && day < *joined) || (left && day > *left))
    return false;
  return std::none_of(unrevised.cbegin(), unrevised.cend(),
                      [&day](const QPair<QDate, QDate>& run) { return day >= run.first && day <= run.second; });
}

QString UnpaidDays::reason() const
{
  QStringList parts;
  if (before_joining > 0)
    parts << QStringLiteral("joined on %1: %2 loss of pay").arg(clerk_date(*joined), days_are(before_joining, "before"));
  if (after_leaving > 0)
    parts << QStringLiteral("left on %1: %2 loss of pay").arg(clerk_date(*left), days_are(after_leaving, "after"));
  // Both ends of a run are unpaid, hence the added one: 05-04 to 08-04 is three days apart but
  // four days of loss of pay.
  for (const auto& [from, to] : unrevised)
    parts << (from == to ? QStringLiteral("no salary revision covers %1: that day is loss of pay").arg(clerk_date(from))
                         : QStringLiteral("no salary revision covers %1 to %2: those %3 days are loss of pay")
                             .arg(clerk_date(from), clerk_date(to))
                             .arg(from.daysTo(to) + 1));
  return parts.join(QStringLiteral("; "));
}

QString UnpaidDays::keying() const
{
  if (total() == 0)
    return {};
  const bool dates_alone = not_revised == 0;
  // Tells on which side of the dates the clerk's absent days lie: after a joining, before a
  // leaving, between the two when both fall in the month. Days without a revision can lie
  // anywhere, so they give "besides". As the total is not zero here, the first case surely has a
  // joining date.
  const char* absent = dates_alone && after_leaving == 0    ? "after"
                       : dates_alone && before_joining == 0 ? "before"
                       : dates_alone                        ? "between"
                                                            : "besides";
  return reason() + QStringLiteral("; key them and the days absent ") + QLatin1String(absent);
}

UnpaidDays unpaid_days(const Employee& e, const QList<SalaryRevision>& revisions, const MonthFrame& month)
{
  UnpaidDays u;
  if (e.edoj && *e.edoj > month.first) {
    u.joined = e.edoj;
    // Joining on 10 April gives 9 days. The cap covers a joining day beyond the month, which would
    // otherwise count more days than the month has.
    u.before_joining = static_cast<int>(std::min<qint64>(month.first.daysTo(*e.edoj), month.days));
  }
  if (e.edol && *e.edol < month.last) {
    u.left = e.edol;
    // Capped at the days that joining has left over, so the two counts together never exceed the
    // month.
    u.after_leaving = static_cast<int>(std::min<qint64>(e.edol->daysTo(month.last), month.days - u.before_joining));
  }
  // The walk is limited to the days in service, so a day already counted before joining or after
  // leaving is not counted again as unrevised. When the service misses the month, from lies after
  // to and the loop does not run.
  const QDate from = std::max(month.first, e.edoj.value_or(month.first));
  const QDate to = std::min(month.last, e.edol.value_or(kOpenEndDate));
  for (QDate d = from; d <= to; d = d.addDays(1)) {
    if (in_force(revisions, d))
      continue;
    // A day that follows the last run directly lengthens it; otherwise it opens a new one.
    // Uncovered days 1, 2, 3 and 10 become two runs.
    if (!u.unrevised.isEmpty() && u.unrevised.last().second == d.addDays(-1))
      u.unrevised.last().second = d;
    else
      u.unrevised << qMakePair(d, d);
    ++u.not_revised;
  }
  // A month that no revision touches is not paid at all, and not worked out: its days are kept as
  // keyed until a revision is entered.
  if (from <= to && u.not_revised == from.daysTo(to) + 1) {
    // Runs and count are cleared together because total() uses the count and paid() the runs. For
    // such a month paid() therefore answers true for the days in service.
    u.unrevised.clear();
    u.not_revised = 0;
  }
  return u;
}

std::optional<RevisionPay> revision_pay(const Employee& e, const QList<SalaryRevision>& revisions,
                                        const MonthFrame& month, const QStringList& heads)
{
  if (!active_in_month(e.edoj, e.edol, month.first))
    return std::nullopt;
  const QDate service_from = std::max(month.first, *e.edoj);
  const QDate service_to = std::min(month.last, e.edol.value_or(kOpenEndDate));
  // Runs of days paid at one revision.
  QList<QPair<const SalaryRevision*, int>> runs;
  RevisionPay pay;
  for (QDate d = service_from; d <= service_to; d = d.addDays(1)) {
    const SalaryRevision* r = in_force(revisions, d);
    if (!r)
      continue;
    // The first and last covered days bound the period; uncovered days between them lie inside it
    // but add nothing to the runs.
    if (!pay.salfrm.isValid())
      pay.salfrm = d;
    pay.salto = d;
    // Revisions are compared by address, as in_force returns pointers into the one list. A
    // revision that resumes after another has ended gets a second run, which leaves the weighted
    // sum the same.
    if (!runs.isEmpty() && runs.last().first == r)
      ++runs.last().second;
    else
      runs << qMakePair(r, 1);
  }
  // Past this point at least one day is covered, so the division by the days below cannot be by
  // zero.
  if (runs.isEmpty())
    return std::nullopt;
  // This counts runs, not differing amounts: a head whose rate is equal in both revisions is still
  // marked as blended.
  pay.blended = runs.size() > 1;
  for (const QString& head : heads) {
    const QString column = head.toLower();
    double sum = 0;
    int days = 0;
    bool any = false;
    for (const auto& [r, n] : runs) {
      // A Null in one revision counts as 0 for its days, which still weigh in the average; the
      // month's rate is Null only if all runs hold Null.
      const std::optional<double> rate = r->amounts.value(column);
      any = any || rate.has_value();
      sum += rate.value_or(0) * n;
      days += n;
    }
    // The rate divides by the covered days, the period amount by the month's. Joining on the 11th
    // of a 30-day month, with 4 days at 30000 and 16 at 36000, sums to 696000: a rate of 34800 and
    // a period amount of 23200.
    pay.full_month.insert(column, any ? std::optional<double>(round_half_even(sum / days, 2)) : std::nullopt);
    pay.period_amount.insert(column, round_half_even(sum / month.days, 2));
  }
  return pay;
}

std::shared_ptr<const RowEvaluation> EvaluationCache::find(const QString& key) const
{
  const std::lock_guard<std::mutex> lock(mutex_);
  // An unknown key gives a null pointer. The shared pointer is copied under the lock, so the
  // evaluation lives on for its holder even if another thread replaces the entry.
  return cache_.value(key);
}

void EvaluationCache::insert(const QString& key, std::shared_ptr<const RowEvaluation> evaluation)
{
  const std::lock_guard<std::mutex> lock(mutex_);
  cache_.insert(key, std::move(evaluation));
}

std::shared_ptr<const MonthLayout> MonthLayout::read(AppContext& ctx, const MonthFrame& frame)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  auto l = std::make_shared<MonthLayout>();
  l->settings = read_pay_settings(conn, company);
  l->salary_columns = db::catalog::columns(conn, QStringLiteral("employee_salary"));
  for (const db::catalog::Column& c : std::as_const(l->salary_columns)) {
    l->columns.insert(c.name);
    l->salary_types.insert(c.name, c.type);
    if (c.is_text())
      l->text_columns.insert(c.name);
  }
  l->revision_heads = revision_head_columns(conn);
  QSet<QString> seen;
  for (const LeaveDefinition& d : read_leave_definitions(conn, QStringLiteral("company = $1 ORDER BY seq"), {Value(company)})) {
    const QString code = d.lcode.trimmed().toLower();
    // A code may have several definitions; it is listed once, at the place of its lowest seq.
    if (!seen.contains(code)) {
      seen.insert(code);
      l->leave_codes << code;
    }
    // Judged by the month's first day. A yearly 18 days earns 18 / 12 = 1.5 a month.
    if (d.statutory && d.lvperyr > 0 && d.wef <= frame.first && d.wet >= frame.first)
      l->statutory_accruals << qMakePair(d.lcode.trimmed(), d.lvperyr / 12);
  }
  for (const LeaveDefinition& d : LOAD_LEAVE_DEFINITIONS(conn, company, frame.first))
    l->month_leave_codes << d.lcode.trimmed().toLower();
  return l;
}

MonthData::MonthData(AppContext& ctx, const QDate& any_day, std::shared_ptr<const MonthLayout> layout)
  : frame(MonthFrame::of(any_day)),
    ctx_(ctx)
{
  // Taken before the layout is read below, so that the columns cannot change between that reading
  // and their use.
  layout_.emplace(ctx.CS_BRIMVALETTA);
  shape_ = layout ? std::move(layout) : MonthLayout::read(ctx, frame);
}

void MonthData::lock_and_read(db::Transaction& tx, const QStringList& ecodes, For purpose,
                              const QStringList& loan_fields)
{
  // Outside a transaction the locks would end with their statement, before anything is read.
  if (!tx.open())
    throw std::logic_error("an employee-month is read only under its locks, within a transaction");
  // An empty list must stop here, since only_clause would take it to mean all employees.
  if (ecodes.isEmpty())
    return;
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  const int company = ctx_.mCOMPANY_NUMBER;
  // The run writes neither the employees nor their revisions, and the preparation's read holds
  // their pay locks (exclusive) until its transaction ends: a computation in that transaction
  // reads again only the salary rows the preparation wrote, under the locks it holds already.
  const bool pay_held = purpose == For::Computation && tx.serial() == pay_held_in_
                        && std::all_of(ecodes.cbegin(), ecodes.cend(),
                                       [this](const QString& e) { return pay_held_.contains(e); });
  // The two lists run in step: the result of statement i goes to handler i. Adding to both through
  // read keeps them matched.
  std::vector<db::Statement> batch;
  std::vector<std::function<void(const db::Result&)>> take;
  const auto read = [&batch, &take](db::Statement s, std::function<void(const db::Result&)> f) {
    batch.push_back(std::move(s));
    take.push_back(std::move(f));
  };
  if (!pay_held) {
    db::LockSet locks;
    for (const QString& ecode : ecodes) {
      // A preparation takes the pay lock exclusively and a computation shares it, so computations
      // do not hold each other up on it. The month lock is exclusive for both.
      locks.add(db::employee_month_lock(company, ecode, frame.first));
      if (purpose == For::Preparation)
        locks.add(db::employee_pay_lock(company, ecode));
      else
        locks.add_shared(db::employee_pay_lock(company, ecode));
    }
    // Queued first, so the locks are held before any select of the batch runs. Its result is not
    // used, but it needs a handler to keep the lists in step.
    read(locks.statement(), [](const db::Result&) {});
    // The plans the connection keeps for these reads hold for every batch: they are not made
    // again for each.
    db::Statement employees{{}, {Value(company), Value(frame.first), Value(frame.last)}};
    employees.text = QStringLiteral(
                       "SELECT * FROM employee_master m WHERE m.company = $1 AND COALESCE(m.casual, 0) = 0 AND ")
                     + in_service_sql(QStringLiteral("m"), 2, 3)
                     + only_clause(QStringLiteral("m.ecode"), ecodes, employees.values)
                     + QStringLiteral(" ORDER BY rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || "
                                      "rtrim(m.lname), m.ecode");
    read(employees, [this](const db::Result& r) {
      for (Employee& e : employees_from(r)) {
        const auto same = std::find_if(employees_.begin(), employees_.end(),
                                       [&e](const Employee& o) { return o.ecode == e.ecode; });
        // An employee read before is replaced in place and a new one goes to the end, so the name
        // order is that within each read.
        if (same != employees_.end())
          *same = std::move(e);
        else
          employees_ << std::move(e);
      }
    });
  }
  read(salary_rows_statement(company, frame, ecodes), [this](const db::Result& r) {
    for (RowValues& values : row_values_of(r))
      rows_[values.value(QStringLiteral("ecode")).toString()] << std::move(values);
  });
  if (!pay_held) {
    // Takes the revisions whose validity overlaps the month. The descending CHGDATE is the order
    // in_force needs, and of two with the same CHGDATE the higher ROWPOS comes first and wins.
    db::Statement revisions{{}, {Value(company), Value(frame.first), Value(frame.last)}};
    revisions.text = QStringLiteral("SELECT * FROM employee_change WHERE company = $1 AND chgdate <= $3 AND wet >= $2")
                     + only_clause(QStringLiteral("ecode"), ecodes, revisions.values)
                     + QStringLiteral(" ORDER BY ecode, chgdate DESC, rowpos DESC");
    read(revisions, [this](const db::Result& r) {
      for (SalaryRevision& v : revisions_from(r, shape_->revision_heads))
        revisions_[v.ecode] << std::move(v);
    });
  }
  // Declared outside the condition because the handler fills it by reference while the batch runs.
  // It names the employees whose day rows need the second read below, which cannot be queued
  // before this result is known.
  QStringList days_apart;
  if (purpose == For::Preparation)
    read(month_days_statement(company, frame.first, frame.last, ecodes),
         [this, &days_apart](const db::Result& r) { days_apart = read_month_days(r, frame.first, days_); });
  // Must come before the batch runs: the handlers append to the lists, so rows kept from an
  // earlier read would appear twice.
  forget(ecodes, pay_held);
  // Each result is taken in as it comes, while the server works on the reads after it.
  conn.exec_batch(batch, [&take](size_t i, const db::Result& r) { take[i](r); });
  if (!days_apart.isEmpty()) {
    const db::Statement rows = month_day_rows_statement(company, frame.first, frame.last, days_apart);
    read_month_days(conn.exec(rows.text, rows.values), frame.first, days_);
  }
  // Noted only once the reads have succeeded. Batches of one transaction add up, while a new
  // serial empties the set, as the earlier locks ended with their transaction.
  if (purpose == For::Preparation) {
    if (tx.serial() != pay_held_in_)
      pay_held_.clear();
    pay_held_in_ = tx.serial();
    pay_held_.unite(QSet<QString>(ecodes.cbegin(), ecodes.cend()));
  }
  // A loan head whose column the salary table lacks deducts nothing: there is nothing to read.
  for (const QString& field : loan_fields)
    if (has_column(field) && db::is_safe_identifier(field))
      loans_[field.toLower()].insert(read_loan_states(conn, company, field, frame.first, ecodes));
}

void MonthData::forget(const QStringList& ecodes, bool keep_pay)
{
  for (const QString& ecode : ecodes) {
    rows_.remove(ecode);
    if (!keep_pay)
      revisions_.remove(ecode);
    days_.remove(ecode);
    // Loans go even when the pay is kept. An employee without loans may have no entry in the new
    // reading, so an old list would otherwise remain.
    for (QHash<QString, QList<LoanState>>& of_field : loans_)
      of_field.remove(ecode);
  }
}

QList<const RowValues*> MonthData::rows(const QString& ecode) const
{
  QList<const RowValues*> list;
  // Looked up without inserting or copying. The pointers go into the stored rows, so they must not
  // be used after the next lock_and_read.
  const auto it = rows_.constFind(ecode);
  if (it != rows_.cend())
    for (const RowValues& r : *it)
      list << &r;
  return list;
}

QList<LoanState> MonthData::loans(const QString& field, const QString& ecode) const
{
  return loans_.value(field.toLower()).value(ecode);
}

QList<RowValues> read_salary_rows(AppContext& ctx, const MonthFrame& frame, const QStringList& ecodes)
{
  // Takes no locks and leaves MonthData's rows alone, so a save by another workstation may follow
  // at once.
  const db::Statement s = salary_rows_statement(ctx.mCOMPANY_NUMBER, frame, ecodes);
  return row_values_of(ctx.CS_BRIMVALETTA.exec(s.text, s.values));
}
