#include "payroll/engine_month.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/decimal_rounding.h"
#include "common/value_format.h"
#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "employees/open_end.h"
#include "payroll/leave_definition.h"
#include "payroll/salary_lists.h"

#include <algorithm>

namespace {


// "AND x = ANY($n)" when the data is read for some employees only.
QString only_clause(const QString& column, const QStringList& only, QList<Value>& params)
{
  if (only.isEmpty())
    return {};
  params << Value(db::array_literal(only));
  return QStringLiteral(" AND %1 = ANY($%2::varchar[])").arg(column).arg(params.size());
}

// The revision in force on a day: the latest CHGDATE on or before it among those whose WET is on
// or after it (the list is latest first).
const SalaryRevision* in_force(const QList<SalaryRevision>& revisions, const QDate& day)
{
  for (const SalaryRevision& r : revisions)
    if (r.chgdate <= day && r.wet >= day)
      return &r;
  return nullptr;
}

} // namespace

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
  QList<RowValues> list;
  for (int row = 0; row < r.rows(); ++row) {
    RowValues values;
    for (int c = 0; c < r.columns(); ++c)
      values.insert(names[c], r.is_null(row, c) ? Value() : r.value(row, c));
    list << values;
  }
  return list;
}

std::optional<double> month_amount(const RevisionPay& pay, const QString& column)
{
  const std::optional<double> rate = pay.full_month.value(column.toLower());
  return rate && pay.blended ? std::optional<double>(ROUND_OFF(*rate)) : rate;
}

int days_outside_service(const Employee& e, const MonthFrame& month)
{
  if (!active_in_month(e.edoj, e.edol, month.first))
    return month.days;
  const qint64 before = e.edoj && *e.edoj > month.first ? month.first.daysTo(*e.edoj) : 0;
  const qint64 after = e.edol && *e.edol < month.last ? e.edol->daysTo(month.last) : 0;
  return static_cast<int>(before + after);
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
    if (!pay.salfrm.isValid())
      pay.salfrm = d;
    pay.salto = d;
    if (!runs.isEmpty() && runs.last().first == r)
      ++runs.last().second;
    else
      runs << qMakePair(r, 1);
  }
  if (runs.isEmpty())
    return std::nullopt;
  pay.blended = runs.size() > 1;
  for (const QString& head : heads) {
    const QString column = head.toLower();
    double sum = 0;
    int days = 0;
    bool any = false;
    for (const auto& [r, n] : runs) {
      const std::optional<double> rate = r->amounts.value(column);
      any = any || rate.has_value();
      sum += rate.value_or(0) * n;
      days += n;
    }
    pay.full_month.insert(column, any ? std::optional<double>(round_half_even(sum / days, 2)) : std::nullopt);
    pay.period_amount.insert(column, round_half_even(sum / month.days, 2));
  }
  return pay;
}

MonthData::MonthData(AppContext& ctx, const QDate& any_day, const QString& only_ecode)
  : MonthData(ctx, any_day, only_ecode.isEmpty() ? QStringList() : QStringList{only_ecode})
{
}

std::shared_ptr<const RowEvaluation> EvaluationCache::find(const QString& key) const
{
  const std::lock_guard<std::mutex> lock(mutex_);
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
    if (c.is_text())
      l->text_columns.insert(c.name);
  }
  l->revision_heads = revision_head_columns(conn);
  QSet<QString> seen;
  for (const LeaveDefinition& d : read_leave_definitions(conn, QStringLiteral("company = $1 ORDER BY seq"), {Value(company)})) {
    const QString code = d.lcode.trimmed().toLower();
    if (!seen.contains(code)) {
      seen.insert(code);
      l->leave_codes << code;
    }
    if (d.statutory && d.lvperyr > 0 && d.wef <= frame.first && d.wet >= frame.first)
      l->statutory_accruals << qMakePair(d.lcode.trimmed(), d.lvperyr / 12);
  }
  for (const LeaveDefinition& d : LOAD_LEAVE_DEFINITIONS(conn, company, frame.first))
    l->month_leave_codes << d.lcode.trimmed().toLower();
  return l;
}

MonthData::MonthData(AppContext& ctx, const QDate& any_day, const QStringList& ecodes, For purpose,
                     std::shared_ptr<const MonthLayout> layout)
  : frame(MonthFrame::of(any_day)), ctx_(ctx), only_(ecodes)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  layout_.emplace(conn);
  shape_ = layout ? std::move(layout) : MonthLayout::read(ctx, frame);
  const int company = ctx.mCOMPANY_NUMBER;

  // The run writes neither table, so the plans the connection keeps for these reads hold for every
  // batch: they are not made again for each.
  db::Statement s{{}, {Value(company), Value(frame.first), Value(frame.last)}};
  s.text = QStringLiteral("SELECT * FROM employee_master m WHERE m.company = $1 AND COALESCE(m.casual, 0) = 0 AND ")
           + in_service_sql(QStringLiteral("m"), 2, 3) + only_clause(QStringLiteral("m.ecode"), only_, s.values)
           + QStringLiteral(" ORDER BY rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname), m.ecode");
  employees = employees_from(conn.exec_batch({s}).front());

  reload_rows();

  if (purpose == For::Preparation)
    read_days();
}

void MonthData::read_days()
{
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  QList<Value> p{Value(ctx_.mCOMPANY_NUMBER), Value(frame.first), Value(frame.last)};
  const QString only = only_clause(QStringLiteral("ecode"), only_, p);
  const db::Result r = conn.exec(QStringLiteral("SELECT ecode, mth, lcode, half, intime, outtime FROM employee_leave "
                                                "WHERE company = $1 AND mth BETWEEN $2 AND $3")
                                   + only + QStringLiteral(" ORDER BY ecode, mth, rowpos"),
                                 p);
  QList<DayRow> rows = day_row_map().read(r);
  const int ecode = r.column_index(QStringLiteral("ecode"));
  for (int row = 0; row < r.rows(); ++row) {
    DayRow& d = rows[row];
    d.lcode = d.lcode.trimmed();
    days[r.text(row, ecode)] << std::move(d);
  }
}

void MonthData::reload_rows()
{
  rows.clear();
  row_values.clear();
  revisions.clear();
  read_rows(only_);
}

void MonthData::reload_rows(const QString& ecode)
{
  // The employee's earlier rows stay in row_values, no longer listed.
  rows.remove(ecode);
  revisions.remove(ecode);
  read_rows({ecode});
}

QList<RowValues> read_salary_rows(AppContext& ctx, const MonthFrame& frame, const QStringList& ecodes)
{
  QList<Value> p{Value(ctx.mCOMPANY_NUMBER), Value(frame.first)};
  const QString only = only_clause(QStringLiteral("ecode"), ecodes, p);
  return row_values_of(ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT *, xmin::text AS xmin FROM employee_salary WHERE company = $1 AND mth = $2") + only
      + QStringLiteral(" ORDER BY rowpos"),
    p));
}

void MonthData::read_rows(const QStringList& ecodes)
{
  for (const RowValues& values : read_salary_rows(ctx_, frame, ecodes)) {
    rows[values.value(QStringLiteral("ecode")).toString()] << static_cast<int>(row_values.size());
    row_values << values;
  }
  read_revisions(ecodes);
}

void MonthData::read_revisions(const QStringList& ecodes)
{
  db::Statement s{{}, {Value(ctx_.mCOMPANY_NUMBER), Value(frame.first), Value(frame.last)}};
  s.text = QStringLiteral("SELECT * FROM employee_change WHERE company = $1 AND chgdate <= $3 AND wet >= $2")
           + only_clause(QStringLiteral("ecode"), ecodes, s.values)
           + QStringLiteral(" ORDER BY ecode, chgdate DESC, rowpos DESC");
  for (const SalaryRevision& v : revisions_from(ctx_.CS_BRIMVALETTA.exec_batch({s}).front(), shape_->revision_heads))
    revisions[v.ecode] << v;
}

const QHash<QString, QList<LoanState>>& MonthData::loans(const QString& field)
{
  const QString key = field.toLower();
  auto it = loans_.find(key);
  if (it == loans_.end())
    it = loans_.insert(key, read_loan_states(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, field, frame.first, only_));
  return *it;
}

void MonthData::lock_employees(const QStringList& ecodes)
{
  db::LockSet locks;
  for (const QString& ecode : ecodes)
    locks.add(db::employee_month_lock(ctx_.mCOMPANY_NUMBER, ecode, frame.first))
      .add(db::loan_balance_lock(ctx_.mCOMPANY_NUMBER, ecode));
  locks.take(ctx_.CS_BRIMVALETTA);
  loans_.clear();
}
