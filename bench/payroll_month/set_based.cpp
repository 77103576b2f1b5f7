#include "set_based.h"

#include <QElapsedTimer>
#include <QStringList>

namespace bench {
namespace {

QStringList fixed_columns(const QList<SalaryHead>& heads, const QStringList& types)
{
  QStringList names;
  for (const SalaryHead& h : heads)
    if (h.fix && types.contains(h.tp))
      names << h.description.toLower();
  return names;
}

// The pattern for every name ("{}" standing for the name), joined by commas.
QString each(const QStringList& names, const QString& pattern)
{
  QStringList parts;
  for (const QString& n : names)
    parts << QString(pattern).replace(QLatin1String("{}"), n);
  return parts.join(QStringLiteral(", "));
}

// An amount in double precision to two decimals, a half to the even digit, as the engine rounds
// the double printed with 15 digits. Worked out on the double itself, which is the same here: the
// company's amounts come to a half paisa only as eighths of a rupee (a rate times whole days over
// eight days of service), which a double holds exactly, and rounding it to the even digit is then
// what the processor does; any other amount is not within a hair of a half. Each round's check
// holds every row against the engine's.
QString cents(const QString& amount)
{
  return QStringLiteral("round(%1 * 100) / 100").arg(amount);
}

// The service's columns, carried through the revisions' runs and grouped by, so that the service
// is read once and never joined again: the planner cannot know how many employees a month keeps,
// and a second join on its guess nested one loop of the company inside another.
const char* const kServiceColumns = "ecode, f, t, wdoff, otrate, age, esipcnt, esi_emplr_pcnt, pfpcnt, pf_emplr_pcnt, "
                                    "pfceling, married, dependents";

// Statement 1: the month's pay per employee active in April: the service and paid period, the
// days a revision pays, the period's basic (the overtime's base) and, per fixed head, the month's
// rate and the paid days' part of the month (rate x days added up in double precision, as the
// engine adds them up, then two decimals); with the master's columns the month uses, so that
// nothing reads the master again.
QString month_pay(const QList<SalaryHead>& heads)
{
  const QStringList fixed = fixed_columns(heads, {"A", "B", "C", "D"});
  return QStringLiteral(
           "CREATE TEMP TABLE month_pay AS WITH service AS ("
           " SELECT m.ecode, GREATEST(m.edoj, DATE '2024-04-01') AS f,"
           " LEAST(COALESCE(m.edol, DATE '2078-12-31'), DATE '2024-04-30') AS t, m.wdoff, m.otrate,"
           " 2024 - EXTRACT(YEAR FROM m.edob)::int - 1 AS age, COALESCE(m.esipcnt, 0) AS esipcnt,"
           " COALESCE(m.esi_emplr_pcnt, 0) AS esi_emplr_pcnt, COALESCE(m.pfpcnt, 0) AS pfpcnt,"
           " COALESCE(m.pf_emplr_pcnt, 0) AS pf_emplr_pcnt, CASE WHEN COALESCE(m.pfceling, 1) <> 0 THEN 1 ELSE 0 END"
           " AS pfceling, CASE WHEN COALESCE(m.married, 0) <> 0 THEN 1 ELSE 0 END AS married,"
           " COALESCE(m.dependents, 0) AS dependents FROM employee_master m"
           " WHERE m.company = 1 AND (m.casual IS NULL OR m.casual = 0) AND m.edoj <= DATE '2024-04-30'"
           " AND (m.edol IS NULL OR m.edol >= DATE '2024-04-01')),"
           " revisions AS (SELECT c.*, LEAST(c.wet, lead(c.chgdate) OVER (PARTITION BY c.ecode ORDER BY c.chgdate, c.rowpos) - 1)"
           " AS until FROM employee_change c WHERE c.company = 1),"
           " runs AS (SELECT s.*, %1, GREATEST(r.chgdate, s.f) AS run_from, LEAST(r.until, s.t) AS run_to"
           " FROM service s JOIN revisions r ON r.ecode = s.ecode WHERE GREATEST(r.chgdate, s.f) <= LEAST(r.until, s.t)),"
           " sums AS (SELECT %2, min(run_from) AS salfrm, max(run_to) AS salto, sum(run_to - run_from + 1)::float8 AS days,"
           " count(*) > 1 AS blended, %3 FROM runs GROUP BY %2)"
           " SELECT %2, salfrm, salto, blended, days, %4 AS p_basic, %5, %6 FROM sums")
    .arg(each(fixed, QStringLiteral("r.{}")), QString::fromLatin1(kServiceColumns),
         each(fixed, QStringLiteral("sum({}::float8 * (run_to - run_from + 1)) AS {}")),
         cents(QStringLiteral("basic / 30")),
         each(fixed, cents(QStringLiteral("{} / days")) + QStringLiteral(" AS f_{}")),
         each(fixed, cents(QStringLiteral("{} / 30")) + QStringLiteral(" AS part_{}")));
}

// Statement 2: the one pass over the month's day rows, in employee and day order. Each row's times
// are parsed once (an out time not after the in time is the next day's); the rows within the
// service are counted by code (a half day counts half to its code and half to WRK), marked on a
// map of the month's days, and their overtime added up in single precision day by day, as the
// engine adds it: worked hours past eight on working days, and every hour worked on the weekly
// day off, at double rate. Rows outside the service are passed over here: statement 5 removes them.
const char* const kMonthDays =
  "CREATE TEMP TABLE month_days AS SELECT ecode, bit_or(day) AS present,"
  " COALESCE(sum(w) FILTER (WHERE code = 'wrk'), 0) + COALESCE(sum(0.5::float8) FILTER (WHERE half <> 0), 0) AS wrk,"
  " sum(w) FILTER (WHERE code = 'wdo') AS wdo, sum(w) FILTER (WHERE code = 'lop') AS lop,"
  " sum(w) FILTER (WHERE code = 'cl') AS cl, sum(w) FILTER (WHERE code = 'el') AS el,"
  " sum((otrate::float8 * (p_basic / 30) / 8 * GREATEST(worked - 8, 0))::real) FILTER (WHERE NOT day_off) AS ot,"
  " sum(GREATEST(worked - 8, 0)::real) FILTER (WHERE NOT day_off) AS ot_hours,"
  " sum((2 * (p_basic / 30) / 8 * worked)::real) FILTER (WHERE day_off) AS dblot,"
  " sum(worked::real) FILTER (WHERE day_off) AS dblot_hours"
  " FROM (SELECT d.ecode, 1 << (d.mth - DATE '2024-04-01') AS day, lower(trim(d.lcode)) AS code, d.half,"
  " CASE WHEN d.half <> 0 THEN 0.5::float8 ELSE 1 END AS w, EXTRACT(DOW FROM d.mth) = 0 AS day_off, p.otrate, p.p_basic,"
  " CASE WHEN trim(d.intime) NOT IN ('', '__:__') AND trim(d.outtime) NOT IN ('', '__:__') THEN (mod(substr(d.outtime, 1, 2)::int"
  " * 60 + right(d.outtime, 2)::int - substr(d.intime, 1, 2)::int * 60 - right(d.intime, 2)::int + 1439, 1440) + 1)"
  " / 60.0::float8 END AS worked"
  " FROM employee_leave d JOIN month_pay p ON p.ecode = d.ecode AND d.mth BETWEEN p.f AND p.t"
  " WHERE d.company = 1 AND d.mth BETWEEN DATE '2024-04-01' AND DATE '2024-04-30' ORDER BY d.ecode, d.mth) x"
  " GROUP BY ecode";

// Statement 3: the days of the month without a row within the service, found on the map: weekly
// days off and loss of pay within the paid period (their times not booked), loss of pay outside it.
const char* const kAddedDays =
  "CREATE TEMP TABLE added_days AS SELECT p.ecode, x.mth, CASE WHEN x.mth BETWEEN p.salfrm AND p.salto"
  " AND position(EXTRACT(DOW FROM x.mth)::int::text IN COALESCE(p.wdoff, '')) > 0 THEN 'WDO' ELSE 'LOP' END AS lcode,"
  " 0 AS half, CASE WHEN x.mth BETWEEN p.salfrm AND p.salto THEN '__:__' END AS intime,"
  " CASE WHEN x.mth BETWEEN p.salfrm AND p.salto THEN '__:__' END AS outtime"
  " FROM month_pay p LEFT JOIN month_days d ON d.ecode = p.ecode CROSS JOIN LATERAL (SELECT DATE '2024-04-01' + g AS mth"
  " FROM generate_series(0, 29) g WHERE COALESCE(d.present, 0) & (1 << g) = 0) x"
  " WHERE COALESCE(d.present, 0) <> (1 << 30) - 1";

QString rounded(const QString& value, const QString& cap = {})
{
  const QString amount = QStringLiteral("CAST(COALESCE(%1, 0) AS double precision)").arg(value);
  return QStringLiteral("round((%1)::numeric)")
    .arg(cap.isEmpty() ? amount : QStringLiteral("LEAST(%1, %2)").arg(amount, cap));
}

// Statement 4: every salary row, worked out and written once. The loans' instalments (and their
// recovered amounts, written in the same statement), the days counted and added, the fixed heads
// prorated over the paid days at the month's rate, then the formula heads, each step worked out
// once per row and seeing the ones before it, the professional tax and the income tax's slab from
// the company's own routines.
QString month_rows(const QList<SalaryHead>& heads)
{
  const QStringList prorated = fixed_columns(heads, {"A", "B"});
  const QStringList kept = fixed_columns(heads, {"C", "D"});
  // The heads kept as the revision has them: a deduction at its rate; a head that pays the month
  // at its rate, or, where days of the month are not paid (outside the service or without a
  // revision), the paid days' part in whole units.
  const QStringList paying = fixed_columns(heads, {"C"});
  QStringList kept_amounts;
  for (const QString& k : kept)
    kept_amounts << QString(paying.contains(k) ? QStringLiteral(
                              "CASE WHEN c.days < 30 THEN round(c.part_{}::numeric) "
                              "WHEN c.blended THEN round(c.f_{}::numeric) ELSE c.f_{}::numeric END AS {}")
                                               : QStringLiteral("CASE WHEN c.blended THEN round(c.f_{}::numeric) "
                                                                "ELSE c.f_{}::numeric END AS {}"))
                      .replace(QLatin1String("{}"), k);
  const QStringList full = fixed_columns(heads, {"A", "B", "C"});
  const QString gross = QStringLiteral("(v.basic + v.hra + v.da)");
  return QStringLiteral(
           "WITH loans AS MATERIALIZED (SELECT l.rowpos, l.ecode, l.loan_number, l.approval_date,"
           " round(COALESCE(l.loan_sanctioned, 0) * (1 + COALESCE(l.interest_pcnt, 0) / 100)"
           " / NULLIF(COALESCE(l.recovery_months, 1), 0)) AS installment,"
           " COALESCE(c.paid, 0) AS paid, COALESCE(s.recovered, 0) AS recovered,"
           " COALESCE(l.total_loan_amount, 0) - COALESCE(c.paid, 0) - COALESCE(s.recovered, 0) AS balance"
           " FROM employee_loan l JOIN month_pay p ON p.ecode = l.ecode"
           " LEFT JOIN (SELECT ecode, loan_number, sum(rec_amount) AS paid FROM employee_loan_cash WHERE company = 1"
           " AND upper(rtrim(type)) = 'RECEIPT' GROUP BY ecode, loan_number) c ON c.ecode = l.ecode AND c.loan_number = l.loan_number"
           " LEFT JOIN (SELECT ecode, sum(loan) AS recovered FROM employee_salary WHERE company = 1 AND loan <> 0"
           " AND mth < DATE '2024-04-01' GROUP BY ecode) s ON s.ecode = l.ecode"
           " WHERE l.company = 1 AND upper(l.loan_field) = 'LOAN' AND upper(rtrim(l.status)) = 'APPROVED'),"
           " due AS (SELECT *, CASE WHEN balance > 0 THEN LEAST(balance, installment) ELSE 0 END AS instalment FROM loans),"
           " repaid AS (UPDATE employee_loan l SET recovered_amount = o.paid + o.recovered + o.instalment FROM due o"
           " WHERE l.rowpos = o.rowpos AND o.instalment > 0 RETURNING l.rowpos),"
           " loan_totals AS (SELECT ecode, round(sum(instalment)::float8) AS amount,"
           " left(COALESCE(string_agg('(' || loan_number || ')', '' ORDER BY approval_date NULLS FIRST, rowpos)"
           " FILTER (WHERE balance > 0), ''), 20) AS numbers FROM due GROUP BY ecode),"
           " added AS (SELECT ecode, count(*) FILTER (WHERE lcode = 'WDO') AS wdo, count(*) FILTER (WHERE lcode = 'LOP') AS lop"
           " FROM added_days GROUP BY ecode),"
           " counted AS (SELECT p.*, COALESCE(d.wrk, 0) AS wrk, COALESCE(d.wdo, 0) + COALESCE(a.wdo, 0) AS wdo,"
           " COALESCE(d.lop, 0) + COALESCE(a.lop, 0) AS lop, COALESCE(d.cl, 0) AS cl, COALESCE(d.el, 0) AS el,"
           " COALESCE(d.ot, 0) AS ot, COALESCE(d.ot_hours, 0) AS ot_hours, COALESCE(d.dblot, 0) AS dblot,"
           " COALESCE(d.dblot_hours, 0) AS dblot_hours"
           " FROM month_pay p LEFT JOIN month_days d ON d.ecode = p.ecode LEFT JOIN added a ON a.ecode = p.ecode),"
           " fixed AS (SELECT c.*, %1, %2 FROM counted c CROSS JOIN LATERAL (SELECT c.wrk + c.wdo + c.cl + c.el AS paid) q"
           " OFFSET 0),"
           " first AS (SELECT *, %3 AS da, %4 AS wash, %5 AS bonus FROM fixed OFFSET 0),"
           " second AS (SELECT *, %6 AS cca, %7 AS pf, %8 AS esi, %9 AS lwf, %10 AS employer_pf, %11 AS employer_esi"
           " FROM first OFFSET 0)"
           " INSERT INTO employee_salary (company, ecode, mth, salfrm, salto, salmth, salarytype, age, esipcnt, esi_emplr_pcnt,"
           " pfpcnt, pf_emplr_pcnt, pfceling, married, dependents, wrk, wdo, lop, cl, el, %12, %13, ot, oot, dblot, odblot, loan,"
           " oloan, da, wash, cca, bonus, pf, esi, ptax, lwf, tds, employer_pf, employer_esi, calculated)"
           " SELECT 1, v.ecode, DATE '2024-04-01', v.salfrm, v.salto, DATE '2024-04-01', 'A', v.age, v.esipcnt,"
           " v.esi_emplr_pcnt, v.pfpcnt, v.pf_emplr_pcnt, v.pfceling, v.married, v.dependents, v.wrk, v.wdo, v.lop, v.cl, v.el,"
           " %14, %15, %16, (%17)::text, %18, (%19)::text, COALESCE(t.amount, 0), COALESCE(t.numbers, ''),"
           " v.da, v.wash, v.cca, v.bonus, v.pf, v.esi, x.ptax, v.lwf, y.tds, v.employer_pf, v.employer_esi, 1"
           " FROM second v LEFT JOIN loan_totals t ON t.ecode = v.ecode"
           " LEFT JOIN LATERAL (SELECT %20 AS ptax FROM ptax_sp(1, v.ecode, v.f_basic::text) q LIMIT 1) x ON true"
           " LEFT JOIN LATERAL (SELECT %21 AS tds FROM pay_tds_slab_sp_ind_2024(1, COALESCE(%22 * 12, 0), v.age,"
           " DATE '2024-04-01') s LIMIT 1) y ON true")
    .arg(each(prorated, QStringLiteral("round((q.paid * c.f_{} / 30)::numeric) AS {}")),
         kept_amounts.join(QStringLiteral(", ")), rounded(QStringLiteral("(basic * 0.1)")),
         rounded(QStringLiteral("(CASE WHEN wrk > 20 THEN 300 ELSE 150 END)")),
         rounded(QStringLiteral("(LEAST(basic, 7000) * 0.0833)")), rounded(QStringLiteral("((basic + da) * 0.025)")),
         rounded(QStringLiteral("((basic + da) * 0.12)"), QStringLiteral("1800")),
         rounded(QStringLiteral("((basic + hra + da) * esipcnt / 100)")),
         rounded(QStringLiteral("(CASE WHEN EXTRACT(MONTH FROM DATE '2024-04-01') IN (6, 12) THEN 25 ELSE 0 END)")))
    .arg(rounded(QStringLiteral("((basic + da) * 0.13)"), QStringLiteral("1950")),
         rounded(QStringLiteral("((basic + hra + da) * esi_emplr_pcnt / 100)")),
         (prorated + kept).join(QStringLiteral(", ")), each(full, QStringLiteral("o{}")),
         each(prorated + kept, QStringLiteral("v.{}")), each(full, QStringLiteral("v.f_{}")),
         cents(QStringLiteral("v.ot::float8")), cents(QStringLiteral("v.ot_hours::float8")),
         cents(QStringLiteral("v.dblot::float8")), cents(QStringLiteral("v.dblot_hours::float8")))
    .arg(rounded(QStringLiteral("q.calculatedvalue")),
         rounded(QStringLiteral("((%1 * 12 - COALESCE(s.salary_from, 0)) * COALESCE(s.percentage, 0) / 1200"
                                " + COALESCE(s.add_amt, 0) / 12)")
                   .arg(gross)),
         gross);
}

// Statement 5: the day rows outside the service of a joiner or leaver go, each such employee's
// deletion in the work log.
const char* const kForgetLeavers =
  "WITH gone AS (DELETE FROM employee_leave d USING month_pay p WHERE d.company = 1 AND p.ecode = d.ecode "
  "AND (p.f > DATE '2024-04-01' OR p.t < DATE '2024-04-30') AND d.mth BETWEEN DATE '2024-04-01' AND DATE '2024-04-30' "
  "AND NOT d.mth BETWEEN p.f AND p.t RETURNING d.ecode) "
  "INSERT INTO work_log (company, doc_form, doc_series, doc_number, doc_date, euser, edate, esystem, action_log, completed) "
  "SELECT DISTINCT 1, 'MOD_PERSONNEL', ecode || '-SET EMP REC', 0, CURRENT_DATE, 'SUPERVISOR', LOCALTIMESTAMP(0), 'BENCH', "
  "'DELETE FROM employee_leave WHERE ecode = ''' || ecode || ''' AND mth outside the service', 0 FROM gone";

// Statement 6: the days added.
const char* const kAddDays = "INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                             "SELECT 1, ecode, mth, lcode, half, intime, outtime FROM added_days";

// Statements 7 and 8: the statutory leave earned in the month, next to any opening of the month's
// end, which is kept.
const char* const kForgetAccruals =
  "DELETE FROM employee_leave_master a USING month_pay p, pay_leave_master l WHERE a.company = 1 AND p.ecode = a.ecode "
  "AND a.mth = DATE '2024-04-30' AND l.company = 1 AND l.statutory = 1 AND l.lvperyr > 0 AND l.wef <= DATE '2024-04-01' "
  "AND l.wet >= DATE '2024-04-01' AND a.lcode = trim(l.lcode) AND COALESCE(a.opval, 0) = 0";
const char* const kAccrue =
  "INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
  "SELECT 1, p.ecode, DATE '2024-04-30', trim(l.lcode), l.lvperyr::float8 / 12, 0 FROM month_pay p, pay_leave_master l "
  "WHERE l.company = 1 AND l.statutory = 1 AND l.lvperyr > 0 AND l.wef <= DATE '2024-04-01' AND l.wet >= DATE '2024-04-01'";

} // namespace

double timed_transaction(db::Connection& conn, const QStringList& statements)
{
  QElapsedTimer t;
  t.start();
  db::Transaction tx(conn);
  for (const QString& s : statements)
    conn.exec(s);
  tx.commit();
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void prepare_floor_session(db::Connection& conn)
{
  // Compiling these large statements to machine code costs seconds and gains nothing at this size.
  conn.exec(QStringLiteral("SET jit = off"));
  // One server process, as the engine's month on one connection has; and the overtime is added up
  // in day order, which a statement shared out among parallel workers would not keep.
  conn.exec(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
}

QStringList set_based_month(const QList<SalaryHead>& heads)
{
  // The temporary tables are analysed (the columns the statements after them join and filter on)
  // so that those are planned for their size: the day rows outside the service are then found
  // through the index, employee by employee, for the few whose service does not cover the month.
  return {month_pay(heads), QStringLiteral("ANALYZE month_pay (ecode, f, t)"), QString::fromLatin1(kMonthDays),
          QStringLiteral("ANALYZE month_days (ecode)"), QString::fromLatin1(kAddedDays),
          QString::fromLatin1(kForgetLeavers), QString::fromLatin1(kAddDays), QString::fromLatin1(kForgetAccruals),
          QString::fromLatin1(kAccrue),
          // The salary rows last, as the engine sets the mark that a month is computed last: the
          // days the month adds mark it for computing (schema/salary_month_marks.h).
          month_rows(heads), QStringLiteral("DROP TABLE month_pay, month_days, added_days")};
}

} // namespace bench
