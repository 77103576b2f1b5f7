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

// The month's revision runs per employee active in April: the paid period and, per fixed head,
// the period's amount and the month's rate (rate x days added up in double precision, as the
// engine adds them up, then two decimals).
QString month_pay(const QList<SalaryHead>& heads)
{
  const QStringList fixed = fixed_columns(heads, {"A", "B", "C", "D"});
  return QStringLiteral(
           "CREATE TEMP TABLE month_pay AS WITH service AS ("
           " SELECT m.ecode, GREATEST(m.edoj, DATE '2024-04-01') AS f,"
           " LEAST(COALESCE(m.edol, DATE '2078-12-31'), DATE '2024-04-30') AS t FROM employee_master m"
           " WHERE m.company = 1 AND COALESCE(m.casual, 0) = 0 AND m.edoj <= DATE '2024-04-30'"
           " AND COALESCE(m.edol, DATE '2078-12-31') >= DATE '2024-04-01'),"
           " revisions AS (SELECT c.*, LEAST(c.wet, lead(c.chgdate) OVER (PARTITION BY c.ecode ORDER BY c.chgdate, c.rowpos) - 1)"
           " AS until FROM employee_change c WHERE c.company = 1),"
           " runs AS (SELECT r.*, GREATEST(r.chgdate, s.f) AS run_from, LEAST(r.until, s.t) AS run_to"
           " FROM service s JOIN revisions r ON r.ecode = s.ecode WHERE GREATEST(r.chgdate, s.f) <= LEAST(r.until, s.t)),"
           " sums AS (SELECT ecode, min(run_from) AS salfrm, max(run_to) AS salto, sum(run_to - run_from + 1)::float8 AS days,"
           " count(*) > 1 AS blended, %1 FROM runs GROUP BY ecode)"
           " SELECT ecode, salfrm, salto, blended, %2, %3 FROM sums")
    .arg(each(fixed, QStringLiteral("sum({}::float8 * (run_to - run_from + 1)) AS {}")),
         each(fixed, QStringLiteral("bench_even({} / 30, 2) AS p_{}")), each(fixed, QStringLiteral("bench_even({} / days, 2) AS f_{}")));
}

// Day rows of the month that the preparation keeps (none before a joining day inside the month,
// none after a leaving day), and those it adds.
const char* const kKeptDays =
  "SELECT d.* FROM employee_leave d JOIN month_pay p ON p.ecode = d.ecode "
  "JOIN employee_master m ON m.company = 1 AND m.ecode = d.ecode WHERE d.company = 1 "
  "AND d.mth BETWEEN DATE '2024-04-01' AND DATE '2024-04-30' "
  "AND NOT (m.edoj > DATE '2024-04-01' AND d.mth < m.edoj) AND NOT COALESCE(d.mth > m.edol, false)";
const char* const kAddedDays =
  "SELECT p.ecode, d::date AS mth, CASE WHEN d BETWEEN p.salfrm AND p.salto "
  "AND position(EXTRACT(DOW FROM d)::int::text IN COALESCE(m.wdoff, '')) > 0 THEN 'WDO' ELSE 'LOP' END AS lcode, 0 AS half, "
  "CASE WHEN d BETWEEN p.salfrm AND p.salto THEN '__:__' END AS intime, "
  "CASE WHEN d BETWEEN p.salfrm AND p.salto THEN '__:__' END AS outtime "
  "FROM month_pay p JOIN employee_master m ON m.company = 1 AND m.ecode = p.ecode "
  "CROSS JOIN generate_series(DATE '2024-04-01', DATE '2024-04-30', INTERVAL '1 day') d "
  "WHERE NOT EXISTS (SELECT 1 FROM employee_leave k WHERE k.company = 1 AND k.ecode = p.ecode AND k.mth = d::date "
  "AND NOT (m.edoj > DATE '2024-04-01' AND k.mth < m.edoj) AND NOT COALESCE(k.mth > m.edol, false))";

// Amounts of two decimals, a half to the even digit, of the double as printed with 15 digits.
const char* const kEven =
  "CREATE FUNCTION bench_even(x double precision, d integer) RETURNS double precision LANGUAGE sql IMMUTABLE AS "
  "$$ SELECT (CASE WHEN mod(abs(x::numeric) * 10::numeric ^ d, 2) = 0.5 THEN trunc(x::numeric, d) "
  "ELSE round(x::numeric, d) END)::double precision $$";

// Overtime of the booked days within the employment (in single precision, in day order), loan instalments, leave-day
// counts and the period's fixed amounts go into one new row per employee; the loans repaid are
// written in the same statement.
QString insert_rows(const QList<SalaryHead>& heads)
{
  const QStringList prepared = fixed_columns(heads, {"A", "B", "C"});
  return QStringLiteral(
           "WITH timed AS MATERIALIZED (SELECT d.ecode, d.mth, EXTRACT(DOW FROM d.mth) = 0 AS day_off,"
           " ((substr(d.outtime, 1, 2)::int * 60 + right(d.outtime, 2)::int) - (substr(d.intime, 1, 2)::int * 60"
           " + right(d.intime, 2)::int) + CASE WHEN substr(d.outtime, 1, 2)::int * 60 + right(d.outtime, 2)::int"
           " > substr(d.intime, 1, 2)::int * 60 + right(d.intime, 2)::int THEN 0 ELSE 1440 END) / 60.0::float8 AS worked"
           " FROM employee_leave d JOIN employee_master m ON m.company = 1 AND m.ecode = d.ecode"
           " WHERE d.company = 1 AND d.mth BETWEEN DATE '2024-04-01' AND DATE '2024-04-30'"
           " AND trim(d.intime) NOT IN ('', '__:__') AND trim(d.outtime) NOT IN ('', '__:__')"
           " AND d.mth >= m.edoj AND NOT COALESCE(d.mth > m.edol, false)),"
           " overtime AS (SELECT t.ecode,"
           " sum(CASE WHEN NOT t.day_off THEN (m.otrate::float8 * (p.p_basic / 30) / 8"
           " * GREATEST(t.worked - 8, 0))::real END ORDER BY t.mth) AS ot,"
           " sum(CASE WHEN NOT t.day_off THEN GREATEST(t.worked - 8, 0)::real END ORDER BY t.mth) AS ot_hours,"
           " sum(CASE WHEN t.day_off THEN (2 * (p.p_basic / 30) / 8 * t.worked)::real END ORDER BY t.mth) AS dblot,"
           " sum(CASE WHEN t.day_off THEN t.worked::real END ORDER BY t.mth) AS dblot_hours"
           " FROM timed t JOIN month_pay p ON p.ecode = t.ecode JOIN employee_master m ON m.company = 1 AND m.ecode = t.ecode"
           " GROUP BY t.ecode),"
           " loans AS MATERIALIZED (SELECT l.rowpos, l.ecode, l.loan_number, l.approval_date,"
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
           " loan_totals AS (SELECT ecode, bench_even(sum(instalment)::float8, 0) AS amount,"
           " left(COALESCE(string_agg('(' || loan_number || ')', '' ORDER BY approval_date NULLS FIRST, rowpos)"
           " FILTER (WHERE balance > 0), ''), 20) AS numbers FROM due GROUP BY ecode),"
           " days AS (SELECT ecode, lower(trim(lcode)) AS code, half FROM (%4) kept UNION ALL"
           " SELECT ecode, lower(lcode), half FROM %5 added),"
           " counts AS (SELECT ecode, COALESCE(sum(CASE WHEN code = 'wrk' THEN CASE WHEN half <> 0 THEN 0.5 ELSE 1 END END), 0)"
           " + 0.5 * count(*) FILTER (WHERE half <> 0) AS wrk,"
           " sum(CASE WHEN code = 'wdo' THEN CASE WHEN half <> 0 THEN 0.5 ELSE 1 END END) AS wdo,"
           " sum(CASE WHEN code = 'lop' THEN CASE WHEN half <> 0 THEN 0.5 ELSE 1 END END) AS lop,"
           " sum(CASE WHEN code = 'cl' THEN CASE WHEN half <> 0 THEN 0.5 ELSE 1 END END) AS cl,"
           " sum(CASE WHEN code = 'el' THEN CASE WHEN half <> 0 THEN 0.5 ELSE 1 END END) AS el FROM days GROUP BY ecode)"
           " INSERT INTO employee_salary (company, ecode, mth, salfrm, salto, salmth, salarytype, age, esipcnt, esi_emplr_pcnt,"
           " pfpcnt, pf_emplr_pcnt, pfceling, married, dependents, wrk, wdo, lop, cl, el, %1, %2, ot, oot, dblot, odblot, loan, oloan)"
           " SELECT 1, p.ecode, DATE '2024-04-01', p.salfrm, p.salto, DATE '2024-04-01', 'A',"
           " 2024 - EXTRACT(YEAR FROM m.edob)::int - 1, COALESCE(m.esipcnt, 0), COALESCE(m.esi_emplr_pcnt, 0),"
           " COALESCE(m.pfpcnt, 0), COALESCE(m.pf_emplr_pcnt, 0), CASE WHEN COALESCE(m.pfceling, 1) <> 0 THEN 1 ELSE 0 END,"
           " CASE WHEN COALESCE(m.married, 0) <> 0 THEN 1 ELSE 0 END, COALESCE(m.dependents, 0),"
           " COALESCE(c.wrk, 0), COALESCE(c.wdo, 0), COALESCE(c.lop, 0), COALESCE(c.cl, 0), COALESCE(c.el, 0), %3, %3,"
           " bench_even(COALESCE(o.ot, 0), 2), bench_even(COALESCE(o.ot_hours, 0), 2)::text,"
           " bench_even(COALESCE(o.dblot, 0), 2), bench_even(COALESCE(o.dblot_hours, 0), 2)::text,"
           " COALESCE(t.amount, 0), COALESCE(t.numbers, '')"
           " FROM month_pay p JOIN employee_master m ON m.company = 1 AND m.ecode = p.ecode"
           " LEFT JOIN counts c ON c.ecode = p.ecode LEFT JOIN overtime o ON o.ecode = p.ecode"
           " LEFT JOIN loan_totals t ON t.ecode = p.ecode")
    .arg(prepared.join(QStringLiteral(", ")), each(prepared, QStringLiteral("o{}")), each(prepared, QStringLiteral("p.p_{}")),
         QString::fromLatin1(kKeptDays), QStringLiteral("added_days"));
}

const char* const kForgetLeavers =
  "WITH gone AS (DELETE FROM employee_leave d USING employee_master m, month_pay p WHERE d.company = 1 AND m.company = 1 "
  "AND m.ecode = d.ecode AND p.ecode = d.ecode AND d.mth BETWEEN DATE '2024-04-01' AND DATE '2024-04-30' "
  "AND ((m.edoj > DATE '2024-04-01' AND d.mth < m.edoj) OR d.mth > m.edol) RETURNING d.ecode) "
  "INSERT INTO work_log (company, doc_form, doc_series, doc_number, doc_date, euser, edate, esystem, action_log, completed) "
  "SELECT DISTINCT 1, 'MOD_PERSONNEL', ecode || '-SET EMP REC', 0, CURRENT_DATE, 'SUPERVISOR', LOCALTIMESTAMP(0), 'BENCH', "
  "'DELETE FROM employee_leave WHERE ecode = ''' || ecode || ''' AND mth outside the service', 0 FROM gone";

// The days the month adds are worked out once, for the counts and for the rows written.
QString added_days()
{
  return QStringLiteral("CREATE TEMP TABLE added_days AS ") + QString::fromLatin1(kAddedDays);
}

const char* const kAddDays = "INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                             "SELECT 1, ecode, mth, lcode, half, intime, outtime FROM added_days";

const char* const kForgetAccruals =
  "DELETE FROM employee_leave_master a USING employee_master m, pay_leave_master l WHERE a.company = 1 AND m.company = 1 "
  "AND m.ecode = a.ecode AND COALESCE(m.casual, 0) = 0 AND m.edoj <= DATE '2024-04-30' "
  "AND COALESCE(m.edol, DATE '2078-12-31') >= DATE '2024-04-01' AND a.mth = DATE '2024-04-30' AND l.company = 1 "
  "AND l.statutory = 1 AND l.lvperyr > 0 AND l.wef <= DATE '2024-04-01' AND l.wet >= DATE '2024-04-01' "
  "AND a.lcode = trim(l.lcode) AND COALESCE(a.opval, 0) = 0";
const char* const kAccrue =
  "INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
  "SELECT 1, m.ecode, DATE '2024-04-30', trim(l.lcode), l.lvperyr::float8 / 12, 0 FROM employee_master m, pay_leave_master l "
  "WHERE m.company = 1 AND COALESCE(m.casual, 0) = 0 AND m.edoj <= DATE '2024-04-30' "
  "AND COALESCE(m.edol, DATE '2078-12-31') >= DATE '2024-04-01' AND l.company = 1 AND l.statutory = 1 AND l.lvperyr > 0 "
  "AND l.wef <= DATE '2024-04-01' AND l.wet >= DATE '2024-04-01'";

QString rounded(const QString& value, const QString& cap = {})
{
  const QString amount = QStringLiteral("CAST(COALESCE(%1, 0) AS double precision)").arg(value);
  return QStringLiteral("round((%1)::numeric)").arg(cap.isEmpty() ? amount : QStringLiteral("LEAST(%1, %2)").arg(amount, cap));
}

// The computation: the revision's rates, loss-of-pay proration and the formula heads, each step
// worked out once per row and seeing the ones before it, the row written once.
QString compute_rows(const QList<SalaryHead>& heads)
{
  const QStringList prorated = fixed_columns(heads, {"A", "B"});
  const QStringList kept = fixed_columns(heads, {"C", "D"});
  const QStringList full = fixed_columns(heads, {"A", "B", "C"});
  const QString gross = QStringLiteral("(basic + hra + da)");
  const QString tds = QStringLiteral(
    "COALESCE((WITH slab AS (SELECT * FROM pay_tds_slab_sp_ind_2024(1, COALESCE(%1 * 12, 0), age, DATE '2024-04-01') LIMIT 1) "
    "SELECT %2), tds)")
                        .arg(gross, rounded(QStringLiteral("((%1 * 12 - COALESCE((SELECT salary_from FROM slab), 0)) * "
                                                           "COALESCE((SELECT percentage FROM slab), 0) / 1200 + "
                                                           "COALESCE((SELECT add_amt FROM slab), 0) / 12)")
                                              .arg(gross)));
  return QStringLiteral(
           "WITH fixed AS MATERIALIZED (SELECT r.rowpos, r.ecode, r.age, r.mth, r.wrk, r.esipcnt, r.esi_emplr_pcnt, r.ptax, r.tds,"
           " p.f_basic, %1, %2, %3 FROM employee_salary r JOIN month_pay p ON p.ecode = r.ecode"
           " CROSS JOIN LATERAL (SELECT COALESCE(r.wrk, 0)::float8 + COALESCE(r.wdo, 0) + COALESCE(r.cl, 0) + COALESCE(r.el, 0)"
           " AS paid) d WHERE r.company = 1 AND r.mth = DATE '2024-04-01' AND r.salarytype = 'A'"
           " AND COALESCE(r.calculated, 0) = 0),"
           " first AS MATERIALIZED (SELECT *, %4 AS da, %5 AS wash, %6 AS bonus FROM fixed),"
           " second AS MATERIALIZED (SELECT *, %7 AS cca, %8 AS pf, %9 AS esi, %10 AS lwf, %11 AS employer_pf,"
           " %12 AS employer_esi, COALESCE((SELECT %13 FROM ptax_sp(1, ecode, f_basic::text) q LIMIT 1), ptax) AS new_ptax,"
           " %14 AS new_tds FROM first)"
           " UPDATE employee_salary s SET %15, %16, da = v.da, wash = v.wash, cca = v.cca, bonus = v.bonus, pf = v.pf, esi = v.esi,"
           " ptax = v.new_ptax, lwf = v.lwf, tds = v.new_tds, employer_pf = v.employer_pf, employer_esi = v.employer_esi,"
           " calculated = 1 FROM second v WHERE s.rowpos = v.rowpos")
    .arg(each(prorated, QStringLiteral("round((d.paid * p.f_{} / 30)::numeric) AS {}")),
         each(kept, QStringLiteral("CASE WHEN p.blended THEN round(p.f_{}::numeric) ELSE p.f_{}::numeric END AS {}")),
         each(full, QStringLiteral("p.f_{} AS o{}")), rounded(QStringLiteral("(basic * 0.1)")),
         rounded(QStringLiteral("(CASE WHEN wrk > 20 THEN 300 ELSE 150 END)")), rounded(QStringLiteral("(LEAST(basic, 7000) * 0.0833)")),
         rounded(QStringLiteral("((basic + da) * 0.025)")), rounded(QStringLiteral("((basic + da) * 0.12)"), QStringLiteral("1800")),
         rounded(QStringLiteral("(%1 * esipcnt / 100)").arg(gross)))
    .arg(rounded(QStringLiteral("(CASE WHEN EXTRACT(MONTH FROM mth) IN (6, 12) THEN 25 ELSE 0 END)")),
         rounded(QStringLiteral("((basic + da) * 0.13)"), QStringLiteral("1950")),
         rounded(QStringLiteral("(%1 * esi_emplr_pcnt / 100)").arg(gross)), rounded(QStringLiteral("q.calculatedvalue")), tds,
         each(prorated + kept, QStringLiteral("{} = v.{}")), each(full, QStringLiteral("o{} = v.o{}")));
}

} // namespace

double timed_transaction(db::Connection& conn, const QStringList& statements)
{
  QElapsedTimer t;
  t.start();
  db::Transaction tx(conn);
  for (const QString& s : statements)
    conn.exec(s);
  tx.commit();
  return t.nsecsElapsed() / 1e9;
}

void create_set_based_helpers(db::Connection& conn)
{
  conn.exec(QString::fromLatin1(kEven));
  // Compiling these large statements to machine code costs seconds and gains nothing at this size.
  conn.exec(QStringLiteral("SET jit = off"));
}

FloorTimes run_set_based_month(db::Connection& conn, const QList<SalaryHead>& heads)
{
  const QStringList prepare{month_pay(heads),
                            QStringLiteral("ANALYZE month_pay"),
                            added_days(),
                            insert_rows(heads),
                            QString::fromLatin1(kForgetLeavers),
                            QString::fromLatin1(kAddDays),
                            QString::fromLatin1(kForgetAccruals),
                            QString::fromLatin1(kAccrue)};
  const QStringList compute{compute_rows(heads), QStringLiteral("DROP TABLE month_pay, added_days")};
  FloorTimes t;
  t.prepare = timed_transaction(conn, prepare);
  t.compute = timed_transaction(conn, compute);
  t.statements = static_cast<int>(prepare.size() + compute.size());
  return t;
}

} // namespace bench
