#include "payroll/arrear_work.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/sql_dialect.h"
#include "common/value_format.h"
#include "employees/audit_stamp.h"
#include "db/catalog.h"
#include "payroll/documented_salary.h"
#include "payroll/engine_compute.h"
#include "payroll/engine_formulas.h"
#include "payroll/engine_sql.h"
#include "payroll/salary_columns.h"
#include "payroll/salary_lists.h"

#include <QSet>

#include <stdexcept>

namespace {

// What the months left out of an arrear are said to be left out of.
const QString kArrearDocument = QStringLiteral("arrear");

QString day_text(const AppContext& ctx, const QDate& day) { return SQL_DATE(ctx, Value(day), false, false); }

QDate month_last(const QDate& day) { return MONTH_FIRST_DATE(day).addDays(DAYS_IN_MONTH(day) - 1); }

QList<Value> who(const AppContext& ctx, const QString& ecode)
{
  return {Value(ctx.mCOMPANY_NUMBER), Value(ecode.trimmed().toUpper())};
}

QString earlier_arrears_refusal(AppContext& ctx, const QString& ecode, const ArrearPeriod& p)
{
  // Two periods share a day when each begins before the other ends.
  QList<Value> params = who(ctx, ecode);
  params << Value(p.from) << Value(p.to);
  const QList<ArrearRecord> earlier = arrear_record_map().select(
    ctx.CS_BRIMVALETTA, QStringLiteral("company = $1 AND upper(ecode) = $2 AND wef <= $4 AND wet >= $3 ORDER BY mth, wef"),
    params);
  if (earlier.isEmpty())
    return {};
  QStringList entries;
  for (const ArrearRecord& a : earlier)
    entries << QStringLiteral("Refer Arrear Paid in the Month of %1\n          Period Between %2 AND %3")
                 .arg(day_text(ctx, a.mth).mid(3), day_text(ctx, a.wef), day_text(ctx, a.wet));
  return QStringLiteral("Arrear Already paid for this Period.\n\n%1\n\nCan not pay Arrear").arg(entries.join(u'\n'));
}

// The loss-of-pay days of the salary rows of the period's months that no leave arrear has paid
// back yet; none when the employee has no salary row in those months.
std::optional<double> unpaid_leave_days(db::Connection& conn, const QList<Value>& params)
{
  if (!db::catalog::has_column(conn, kSalaryTable, QStringLiteral("lop")) || !db::catalog::has_column(conn, kSalaryTable, QStringLiteral("wrk")))
    return std::nullopt;
  const db::Result r = conn.exec(
    QStringLiteral("SELECT count(*) FILTER (WHERE COALESCE(salarytype, 'A') = 'A' AND mth BETWEEN $3 AND $4), "
                   "COALESCE(SUM(lop) FILTER (WHERE COALESCE(salarytype, 'A') = 'A' AND mth BETWEEN $3 AND $4), 0) - "
                   "COALESCE(SUM(wrk) FILTER (WHERE salarytype = 'L' AND salmth BETWEEN $3 AND $4), 0) "
                   "FROM %1 WHERE s.company = $1 AND upper(s.ecode) = $2")
      .arg(documented_salary_rows_sql(QStringLiteral("s"))),
    params);
  if (r.value(0, 0).toInt() == 0)
    return std::nullopt;
  return r.value(0, 1).toDouble();
}

ArrearCheck leave_days_check(AppContext& ctx, const QString& ecode, const ArrearPeriod& p)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  QList<Value> params = who(ctx, ecode);
  params << Value(p.from) << Value(p.to);
  const QList<DayRow> days = day_row_map().select(
    conn, QStringLiteral("company = $1 AND upper(ecode) = $2 AND mth BETWEEN $3 AND $4 ORDER BY mth"), params);
  if (!days.isEmpty()) {
    QString list;
    bool worked = false;
    for (const DayRow& d : days) {
      const QString code = d.lcode.trimmed();
      worked = worked || code.toUpper() != QLatin1String("LOP");
      list += QStringLiteral("%1 - %2\n").arg(day_text(ctx, d.day), code);
    }
    if (!worked)
      return {};
    return {{}, QStringLiteral("!! Warning !!\nSalary was paid during the period.\n\n%1Calculate Arrear for Given Dates ?").arg(list)};
  }
  params[2] = Value(MONTH_FIRST_DATE(p.from));
  params[3] = Value(month_last(p.to));
  const std::optional<double> unpaid = unpaid_leave_days(conn, params);
  if (!unpaid)
    return {QStringLiteral("Leave Record Un-available for this Employee.\nCan not pay Arrear"), {}};
  if (*unpaid < p.length())
    return {QStringLiteral("Leaves Availed during this preiod %1\nArrear Days Requested %2\nCan not pay Arrear for this Preiod")
              .arg(number_text(*unpaid))
              .arg(p.length()),
            {}};
  return {};
}

// The heads an arrear works with, each by name.
struct ArrearHeads {
  HeadLists engine;                      // arrear-payable heads of the work month, by type
  QHash<QString, SalaryHead> arrear;     // those four lists together
  QHash<QString, SalaryHead> difference; // arrear-payable heads of the first month, reimbursements too
  QHash<QString, SalaryHead> all;        // every head of the first month
  QStringList leave_codes;               // leave codes of the first month
};

QHash<QString, SalaryHead> by_name(const QList<SalaryHead>& heads)
{
  QHash<QString, SalaryHead> map;
  for (const SalaryHead& h : heads)
    if (!h.description.isEmpty())
      map.insert(h.description.toLower(), h);
  return map;
}

ArrearHeads arrear_heads(AppContext& ctx, const QDate& first_month)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  HeadFilter payable;
  payable.arrear_payable = true;
  ArrearHeads h;
  auto list = [&](const QDate& month, const QStringList& types, const HeadFilter& filter) {
    return LOAD_SALARY_STRUCTURE(conn, company, month, types, filter);
  };
  h.engine = {list(ctx.DTP_WRKDT, {QStringLiteral("A")}, payable), list(ctx.DTP_WRKDT, {QStringLiteral("B")}, payable),
              list(ctx.DTP_WRKDT, {QStringLiteral("D")}, payable), list(ctx.DTP_WRKDT, {QStringLiteral("X")}, payable)};
  h.arrear = by_name(h.engine.a + h.engine.b + h.engine.d + h.engine.x);
  h.difference = by_name(list(first_month, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                            QStringLiteral("D"), QStringLiteral("X")}, payable));
  // Every type: a head the arrear does not pay, a reimbursement or perk included, is 0 in it.
  h.all = by_name(list(first_month, head_types(), {}));
  for (const LeaveDefinition& d : LOAD_LEAVE_DEFINITIONS(conn, company, first_month))
    h.leave_codes << d.lcode.trimmed().toLower();
  return h;
}

// A leave arrear pays for its days only what a month pays by the day: heads prorated for loss of
// pay and heads worked out by formula. What the month paid in full it does not pay again.
bool earned_by_day(const SalaryHead& h)
{
  return h.variable || (h.ded_lop && (h.tp == QLatin1String("A") || h.tp == QLatin1String("B")));
}

// The values the work row takes other than the regular row's own: by column, Null for empty.
QMap<QString, Value> work_row_values(AppContext& ctx, const MonthData& month, const Employee& e,
                                     const QList<SalaryRevision>& revisions, const ArrearPeriod& p,
                                     const ArrearHeads& heads)
{
  const bool leave = p.kind == ArrearKind::Leave;
  QSet<QString> text_columns;
  QSet<QString> columns;
  for (const db::catalog::Column& c : db::catalog::columns(ctx.CS_BRIMVALETTA, kSalaryTable)) {
    columns.insert(c.name);
    if (c.is_text())
      text_columns.insert(c.name);
  }
  QMap<QString, Value> v;
  auto set = [&](const QString& column, const Value& value) {
    if (columns.contains(column))
      v.insert(column, value);
  };

  QStringList fixed;
  for (const SalaryHead& h : heads.arrear)
    if (h.fix)
      fixed << h.description;
  const std::optional<RevisionPay> pay = revision_pay(e, revisions, month.frame, fixed);
  const UnpaidDays unpaid = unpaid_days(e, revisions, month.frame);
  QHash<QString, SalaryHead> named = heads.all;
  named.insert(heads.difference);
  named.insert(heads.arrear);
  for (auto it = named.cbegin(); it != named.cend(); ++it) {
    const QString& column = it.key();
    if (!heads.arrear.contains(column)) {
      if (!heads.difference.contains(column) || leave)
        set(column, Value(0));
      continue;
    }
    const SalaryHead& h = heads.arrear.value(column);
    if (h.tp == QLatin1String("D")) {
      set(column, Value());
      continue;
    }
    if (leave && !earned_by_day(h)) {
      set(column, Value(0));
      continue;
    }
    // The month as the revisions stand now, each day at the revision in force on it, worked out by
    // the month's own rule: the days a head pays are the same in the month and in its arrear.
    if (h.fix && pay) {
      const std::optional<double> amount = fixed_month_amount(*pay, unpaid, column, h.tp);
      set(column, amount ? Value(*amount) : Value());
      const QString full = h.full_month_column().toLower();
      if (!text_columns.contains(full))
        set(full, Value(pay->full_month.value(column).value_or(0)));
    }
  }
  if (leave) {
    for (const QString& code : heads.leave_codes)
      if (code != QLatin1String("wdo"))
        set(code, Value(0));
    set(QStringLiteral("wrk"), Value(p.length()));
    set(QStringLiteral("lop"), Value(month.frame.days - p.length()));
  }
  set(QStringLiteral("mth"), Value(MONTH_FIRST_DATE(p.payable)));
  set(QStringLiteral("salarytype"), Value(arrear_letter(p.kind)));
  set(QStringLiteral("salfrm"), Value(leave ? p.from : month.frame.first));
  set(QStringLiteral("salto"), Value(leave ? p.to : month.frame.last));
  // Computed afresh whatever the regular row's mark: the month as it stands now is the point.
  set(QStringLiteral("calculated"), Value(0));
  const QList<Value> stamp = audit_values(audit_stamp(ctx));
  for (int i = 0; i < audit_columns().size(); ++i)
    set(audit_columns()[i], stamp[i]);
  return v;
}

// What the month paid of each column: its regular row and, for a salary arrear, the salary
// arrears already paid for it.
QHash<QString, double> paid_in_month(db::Connection& conn, const AppContext& ctx, const QString& ecode,
                                     const RowValues& regular, const QDate& month, ArrearKind kind)
{
  QList<RowValues> rows{regular};
  if (kind == ArrearKind::Salary) {
    QList<Value> params = who(ctx, ecode);
    params << Value(month);
    rows << row_values_of(conn.exec(QStringLiteral("SELECT s.* FROM %1 WHERE s.company = $1 AND upper(s.ecode) = $2 "
                                                   "AND s.salarytype = 'S' AND s.salmth = $3")
                                      .arg(documented_salary_rows_sql(QStringLiteral("s"))),
                                    params));
  }
  QHash<QString, double> paid;
  for (const RowValues& row : rows)
    for (auto it = row.cbegin(); it != row.cend(); ++it)
      paid[it.key()] += it.value().toDouble();
  return paid;
}

// A salary arrear pays the difference with what the month paid; a leave arrear's provident fund
// goes up to its cap with what the month paid.
void apply_differences(db::Connection& conn, const QString& table, const QDate& month, ArrearKind kind,
                       const QHash<QString, SalaryHead>& difference, const QHash<QString, double>& paid)
{
  const QList<RowValues> rows = row_values_of(
    conn.exec(QStringLiteral("SELECT * FROM %1 WHERE salmth = $1").arg(table), {Value(month)}));
  for (const RowValues& computed : rows) {
    QMap<QString, Value> values;
    for (auto it = difference.cbegin(); it != difference.cend(); ++it) {
      const QString& column = it.key();
      if (!computed.contains(column))
        continue;
      const double now = computed.value(column).toDouble();
      const double before = paid.value(column);
      const SalaryHead& h = it.value();
      if (kind == ArrearKind::Salary)
        values.insert(column, Value(fund_paid_in_full(h, before) ? 0 : now - before));
      else if ((column == QLatin1String("pf") || column == QLatin1String("epf")) && h.maxvalue > 0
               && before + now > h.maxvalue)
        values.insert(column, Value(h.maxvalue - before));
    }
    if (values.isEmpty())
      continue;
    const Statement s = update_row(table, static_cast<int>(computed.value(QStringLiteral("rowpos")).toInt()), values);
    conn.exec(s.text, s.values);
  }
}

} // namespace

void copy_salary_row(db::Connection& conn, const QString& from, const QString& to, int rowpos,
                     const QMap<QString, Value>& values)
{
  QStringList names;
  QStringList expressions;
  QList<Value> params{Value(rowpos)};
  for (const QString& column : db::catalog::column_names(conn, kSalaryTable)) {
    // Each table numbers its own rows.
    if (column == QLatin1String("rowpos"))
      continue;
    names << column;
    if (values.contains(column)) {
      params << values.value(column);
      expressions << QStringLiteral("$%1").arg(params.size());
    } else {
      expressions << QStringLiteral("s.") + column;
    }
  }
  conn.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 s WHERE s.rowpos = $1")
              .arg(to, names.join(QStringLiteral(", ")), expressions.join(QStringLiteral(", ")), from),
            params);
}

ArrearWorkTable::ArrearWorkTable(AppContext& ctx) : ctx_(ctx)
{
  QString prefix;
  name_ = NEW_TEMP_TABLE(ctx, prefix).toLower();
  if (!db::is_safe_identifier(name_))
    throw std::invalid_argument(QStringLiteral("%1 is not a table name").arg(name_).toStdString());
}

ArrearWorkTable::~ArrearWorkTable()
{
  if (!made_ || !ctx_.CS_BRIMVALETTA.is_open())
    return;
  try {
    ctx_.CS_BRIMVALETTA.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.") + name_);
  } catch (const db::Error&) {
    // A lost connection took the temporary table with it.
  }
}

void ArrearWorkTable::recreate()
{
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  conn.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.") + name_);
  conn.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 (LIKE employee_salary INCLUDING DEFAULTS INCLUDING IDENTITY)").arg(name_));
  made_ = true;
}

void ArrearWorkTable::clear()
{
  if (made_)
    ctx_.CS_BRIMVALETTA.exec(QStringLiteral("DELETE FROM pg_temp.") + name_);
}

QList<RowValues> ArrearWorkTable::rows()
{
  if (!made_)
    return {};
  return row_values_of(ctx_.CS_BRIMVALETTA.exec(QStringLiteral("SELECT * FROM pg_temp.%1 ORDER BY salmth, rowpos").arg(name_)));
}

QString ArrearWorkTable::rows_json()
{
  if (!made_)
    return QStringLiteral("[]");
  return ctx_.CS_BRIMVALETTA
    .exec(
      QStringLiteral("SELECT COALESCE(json_agg(w ORDER BY w.salmth, w.rowpos), '[]')::text FROM pg_temp.%1 w").arg(name_))
    .text(0, 0);
}

void ArrearWorkTable::load(const QString& rows_json)
{
  ctx_.CS_BRIMVALETTA.exec(
    QStringLiteral(
      "INSERT INTO pg_temp.%1 OVERRIDING SYSTEM VALUE SELECT * FROM json_populate_recordset(NULL::pg_temp.%1, $1::json)")
      .arg(name_),
    {Value(rows_json)});
}

QList<RowValues> arrear_rows_of(db::Connection& conn, const QString& rows_json)
{
  return row_values_of(conn.exec(QStringLiteral("SELECT * FROM json_populate_recordset(NULL::%1, $1::json) w "
                                                "ORDER BY w.salmth, w.rowpos")
                                   .arg(kSalaryTable),
                                 {Value(rows_json)}));
}

ArrearCheck check_arrear(AppContext& ctx, const QString& ecode, const ArrearPeriod& period)
{
  if (period.length() <= 0)
    return {QStringLiteral("Invalid Date"), {}};
  if (period.kind == ArrearKind::Salary)
    return {};
  if (QString refusal = earlier_arrears_refusal(ctx, ecode, period); !refusal.isEmpty())
    return {refusal, {}};
  return leave_days_check(ctx, ecode, period);
}

ArrearResult compute_arrear(AppContext& ctx, ArrearWorkTable& work, const Employee& e, const ArrearPeriod& period)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // The work table and the head lists keep the layout they were made with until the rows are done.
  // A change of the layout on another workstation is not waited for: the user is told, and asks
  // again once it has ended.
  const SalaryLayoutLock layout(conn, SalaryLayoutLock::WithoutWaiting{});
  if (!layout.held())
    return {kLayoutBeingChanged, {}, {}};
  work.recreate();
  const QDate first = MONTH_FIRST_DATE(period.from);
  const ArrearHeads heads = arrear_heads(ctx, first);
  QList<Value> params = who(ctx, e.ecode);
  params << Value(first) << Value(month_last(period.to));
  // A month not computed since its data last changed is left out: its next computation pays what
  // the revisions say, and an arrear worked out against its old figures would pay it twice.
  const QString regular_rows = QStringLiteral(
    "WHERE s.company = $1 AND upper(s.ecode) = $2 AND COALESCE(s.salarytype, 'A') = 'A' AND "
    "s.mth BETWEEN $3 AND $4");
  ArrearResult result;
  result.left_out = left_out_of(conn, QStringLiteral("s"),
                                QStringLiteral("FROM ") + left_out_salary_rows_sql(QStringLiteral("s")) + u' '
                                  + regular_rows,
                                params);
  const QList<RowValues> regular = row_values_of(
    conn.exec(QStringLiteral("SELECT s.* FROM %1 %2 ORDER BY s.mth")
                .arg(documented_salary_rows_sql(QStringLiteral("s")), regular_rows),
              params));
  if (regular.isEmpty())
    return {QStringLiteral("Salary not paid During this period.\nCan not Process"), {}, result.left_out};

  // The revisions as they stand now: the arrear pays the difference they make to months paid.
  const QList<SalaryRevision> revisions = revisions_of(conn, ctx.mCOMPANY_NUMBER, e.ecode);
  for (const QDate& m : period.months()) {
    const auto row = std::find_if(regular.cbegin(), regular.cend(), [&](const RowValues& r) {
      return r.value(QStringLiteral("mth")).toDate() == m;
    });
    if (row == regular.cend())
      continue;
    MonthData month(ctx, m);
    copy_salary_row(conn, kSalaryTable, work.name(), static_cast<int>(row->value(QStringLiteral("rowpos")).toInt()),
                    work_row_values(ctx, month, e, revisions, period, heads));
    const ComputeResult computed = compute_arrear_rows(ctx, month, work.name(), e, heads.engine, *row);
    if (computed.status == ComputeResult::Status::Failed || computed.status == ComputeResult::Status::NotDefined) {
      work.clear();
      return {computed.message, {}, result.left_out};
    }
    apply_differences(conn, work.name(), m, period.kind, heads.difference,
                      paid_in_month(conn, ctx, e.ecode, *row, m, period.kind));
    result.months << m;
  }
  return result;
}

bool arrear_checked(AppContext& ctx, const QString& ecode, const ArrearPeriod& period)
{
  const ArrearCheck check = check_arrear(ctx, ecode, period);
  if (!check.refusal.isEmpty()) {
    SHOW_MESSAGE(ctx, 1, check.refusal, QStringLiteral("64"));
    return false;
  }
  // Yes and No, No the default, critical icon.
  return check.question.isEmpty() || SHOW_MESSAGE(ctx, 1, check.question, QStringLiteral("276")) == 6;
}

bool CALCULATE_ARREAR(AppContext& ctx, ArrearWorkTable& work, const Employee& e, const ArrearPeriod& period)
{
  work.clear();
  if (!arrear_checked(ctx, e.ecode, period))
    return false;
  const ArrearResult result = compute_arrear(ctx, work, e, period);
  say_left_out(ctx, result.left_out, kArrearDocument);
  if (!result.refusal.isEmpty()) {
    SHOW_MESSAGE(ctx, 1, result.refusal, QStringLiteral("64"));
    return false;
  }
  return true;
}

ArrearWork work_out_arrear(AppContext& ctx, const Employee& e, const ArrearPeriod& period)
{
  ArrearWorkTable work(ctx);
  const ArrearResult result = compute_arrear(ctx, work, e, period);
  say_left_out(ctx, result.left_out, kArrearDocument);
  if (!result.refusal.isEmpty())
    return {result.refusal, {}};
  return {{}, work.rows_json()};
}
