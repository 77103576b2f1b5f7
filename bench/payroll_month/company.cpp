/*
 * Fills an empty company database with heads, employees, attendance, loans and a paid previous
 * month, all worked out from the employee number g by remainders, so that the same head count
 * gives the same company. create_company first writes the settings, leave codes and accounts, then
 * has define_heads turn the table of heads into salary heads, and generate insert the rows in
 * bulk. That order matters: the bulk inserts name columns after leave codes and heads. The tax
 * procedures and the statistics come last.
 */
#include "company.h"

#include "common/app_context.h"
#include "payroll/head_definitions.h"

#include <QStringList>

#include <stdexcept>

namespace bench {
namespace {

// One row of the table below, from which both the head's definition and the employees' amounts are
// made. A null rate means that generate writes no amount for the head.
struct HeadSpec {
  const char* name;
  const char* tp;
  const char* kind; // "fix", "key", "formula", "Over Time", "Double OT", "Loan"
  const char* calcmethod;
  const char* query;
  double maxvalue;
  const char* rate; // revision amount of a fixed head, SQL over g (employee number) and grade
};

// The rows with kind "fix" are exactly those with a rate; keep the two in step, since define_heads
// looks at the kind and generate at the rate. Each formula names only heads further up. Rates are
// worked out per employee: grade 10 has a BASIC of 8000 + 10 * 500 = 13,000 and an HRA of 13,000 *
// 2 / 5 = 5,200.
const HeadSpec kHeads[] = {
  {"BASIC", "A", "fix", "", "", 0, "8000 + grade * 500"},
  {"HRA", "B", "fix", "", "", 0, "(8000 + grade * 500) * 2 / 5"},
  {"CONV", "B", "fix", "", "", 0, "1600"},
  {"MED", "B", "fix", "", "", 0, "1250"},
  {"SPL", "B", "fix", "", "", 0, "1000 + grade * 50"},
  {"EDU", "B", "fix", "", "", 0, "200"},
  {"SHIFT", "B", "fix", "", "", 0, "CASE WHEN g % 3 = 0 THEN 500 ELSE 0 END"},
  {"ATTB", "B", "fix", "", "", 0, "700"},
  {"FOOD", "B", "fix", "", "", 0, "900"},
  {"OT", "B", "Over Time", "", "", 0, nullptr},
  {"DBLOT", "B", "Double OT", "", "", 0, nullptr},
  {"DA", "B", "formula", "BASIC * 0.1", "", 0, nullptr},
  {"WASH", "B", "formula", "CASE WHEN WRK > 20 THEN 300 ELSE 150 END", "", 0, nullptr},
  {"CCA", "B", "formula", "(BASIC + DA) * 0.025", "", 0, nullptr},
  {"BONUS", "B", "formula", "LEAST(BASIC, 7000) * 0.0833", "", 0, nullptr},
  {"LTA", "C", "fix", "", "", 0, "1000"},
  {"PHONE", "C", "fix", "", "", 0, "500"},
  {"BOOKS", "C", "fix", "", "", 0, "300"},
  {"PF", "D", "formula", "(BASIC + DA) * 0.12", "", 1800, nullptr},
  {"ESI", "D", "formula", "(BASIC + HRA + DA) * ESIPCNT / 100", "", 0, nullptr},
  {"PTAX", "D", "formula", "", "PTAX_SP @COMPANY,@ECODE,@SALARY", 0, nullptr},
  {"LWF", "D", "formula", "CASE WHEN EXTRACT(MONTH FROM MTH) IN (6, 12) THEN 25 ELSE 0 END", "", 0, nullptr},
  {"TDS", "D", "formula", "((BASIC + HRA + DA) * 12 - @SALARY_FROM) * @PERCENTAGE / 1200 + @ADD_AMT / 12",
   "PAY_TDS_SLAB_SP_IND_", 0, nullptr},
  {"LOAN", "D", "Loan", "", "", 0, nullptr},
  {"ADV", "D", "key", "", "", 780, nullptr},
  {"CANTEEN", "D", "key", "", "", 0, nullptr},
  {"INSURE", "D", "fix", "", "", 0, "350"},
  {"SOCIETY", "D", "key", "", "", 0, nullptr},
  {"EMPLOYER_PF", "X", "formula", "(BASIC + DA) * 0.13", "", 1950, nullptr},
  {"EMPLOYER_ESI", "X", "formula", "(BASIC + HRA + DA) * ESI_EMPLR_PCNT / 100", "", 0, nullptr},
};

// Goes through the table in order and defines one head per row, valid from 2020 to 2078 so that
// the benchmark's month lies well inside. The heads returned also tell the caller which ones are
// fixed and what the set-based month has to compute.
QList<SalaryHead> define_heads(AppContext& ctx)
{
  QList<SalaryHead> heads;
  for (const HeadSpec& s : kHeads) {
    SalaryHead h;
    h.company = ctx.mCOMPANY_NUMBER;
    h.wef = QDate(2020, 1, 1);
    h.wet = QDate(2078, 12, 31);
    h.tp = QString::fromLatin1(s.tp);
    h.description = h.col_name = QString::fromLatin1(s.name);
    h.salary_ac = QStringLiteral("A030801");
    // Employer contributions are booked against a second account. Both account codes used here are
    // inserted by create_company before it calls this function.
    if (h.tp == QLatin1String("X"))
      h.contra_ac = QStringLiteral("L040301");
    const QString kind = QString::fromLatin1(s.kind);
    h.fix = kind == QLatin1String("fix");
    // Fixed heads are marked for loss of pay unless they are deductions: BASIC is, INSURE is not.
    h.ded_lop = h.fix && h.tp != QLatin1String("D");
    h.variable = kind == QLatin1String("formula");
    // Only these three kinds are passed on as a nature. A "key" head such as CANTEEN ends up
    // neither fixed nor variable and with no nature set.
    if (kind == QLatin1String("Over Time") || kind == QLatin1String("Double OT") || kind == QLatin1String("Loan"))
      h.nature = kind;
    h.calcmethod = QString::fromLatin1(s.calcmethod);
    h.query = QString::fromLatin1(s.query);
    // Matches the TDS head alone, as PTAX_SP begins differently. The value is the same yearly pay
    // that the head's formula starts from.
    h.calcval = h.query.startsWith(QLatin1String("PAY_TDS")) ? QStringLiteral("(BASIC + HRA + DA) * 12") : QString();
    h.maxvalue = s.maxvalue;
    const Outcome o = define_head(ctx, h);
    // A head that cannot be defined ends the set-up here, since the later inserts and the
    // set-based month count on the full list.
    if (!o.ok)
      throw std::runtime_error(o.message.toStdString());
    heads << h;
  }
  return heads;
}

// The employees g = 1..n, each with the facts the other statements build on. One in forty joins
// during the month, one in fifty leaves during it (half of those with attendance booked past the
// leaving day), one in two hundred left last month; one in eight (no joiner) has a raise from the
// 16th; the twelve lowest grades (HRA and basic up to 21,000) pay state insurance.
const char* const kPeople =
  "SELECT g, 'E' || lpad(g::text, 6, '0') AS ecode, g % 60 AS grade, "
  "CASE WHEN g % 40 = 1 THEN DATE '2024-04-01' + 1 + g % 27 ELSE DATE '2015-01-01' + g % 3000 END AS edoj, "
  "CASE WHEN g % 50 = 7 THEN DATE '2024-04-01' + 2 + g % 25 WHEN g % 200 = 99 THEN DATE '2024-03-20' END AS edol, "
  "g % 8 = 5 AND g % 40 <> 1 AS raised, g % 60 < 12 AS insured "
  "FROM generate_series(1, %1) g";

// What a day row of employee g on day d holds: weekly days off (Sundays, and Saturdays for one in
// ten), loss of pay, casual and earned leave, half days, and worked days with overtime on one day
// in five, night shifts for one in eleven, Sunday work for one in nine.
const char* const kDays =
  "SELECT p.ecode, d::date AS mth, "
  "CASE WHEN EXTRACT(DOW FROM d) = 0 OR (p.g % 10 = 3 AND EXTRACT(DOW FROM d) = 6) THEN 'WDO' "
  "WHEN (p.g + EXTRACT(DAY FROM d)::int) % 29 = 0 THEN 'LOP' "
  "WHEN (p.g + EXTRACT(DAY FROM d)::int) % 23 = 0 OR (p.g + EXTRACT(DAY FROM d)::int) % 37 = 0 THEN 'CL' "
  "WHEN (p.g * 3 + EXTRACT(DAY FROM d)::int) % 41 = 0 THEN 'EL' ELSE 'WRK' END AS lcode, "
  "CASE WHEN (p.g + EXTRACT(DAY FROM d)::int) % 37 = 0 AND EXTRACT(DOW FROM d) NOT IN (0, 6) THEN 1 ELSE 0 END AS half, "
  "p.g, EXTRACT(DOW FROM d) AS dow, EXTRACT(DAY FROM d)::int AS day "
  "FROM people p, generate_series(DATE '2024-04-01', DATE '2024-04-30', INTERVAL '1 day') d "
  "WHERE d >= p.edoj AND (d <= COALESCE(p.edol, DATE '2078-12-31') OR p.g % 100 = 7) "
  "AND NOT (p.g % 13 = 0 AND d > DATE '2024-04-27')";

// Every statement must go through this one connection, because the temporary table of people is
// visible to its own session only. It is built first, read by all the inserts and dropped at the
// end.
void generate(db::Connection& conn, int employees)
{
  conn.exec(QStringLiteral("CREATE TEMP TABLE people AS ") + QString::fromLatin1(kPeople).arg(employees));
  // The weekly days off have to agree with the day rows: '0+6' goes to the same one in ten whose
  // Saturdays are days off there. Employees without state insurance get percentages of 0, which
  // makes both ESI formulas come to 0 for them.
  conn.exec(QStringLiteral(
    "INSERT INTO employee_master (company, ecode, initial, fname, lname, edob, edoj, edol, otrate, wdoff, dependents, "
    "married, esipcnt, esi_emplr_pcnt, pfpcnt, pf_emplr_pcnt, pfceling) "
    "SELECT 1, ecode, 'Mr', 'Name' || g, 'Test', DATE '1965-01-01' + g * 7 % 15000, edoj, edol, 1 + g % 2, "
    "CASE WHEN g % 10 = 3 THEN '0+6' ELSE '0' END, g % 4, g % 2, CASE WHEN insured THEN 0.75 ELSE 0 END, "
    "CASE WHEN insured THEN 3.25 ELSE 0 END, 12, 13, (g % 3 = 0)::int FROM people"));

  // Three lists in step: entry i of each belongs to the same head, so joined with commas they give
  // matching column and value lists.
  QStringList columns, first, raised;
  for (const HeadSpec& s : kHeads)
    if (s.rate) {
      columns << QString::fromLatin1(s.name);
      first << QString::fromLatin1(s.rate);
      // The inner brackets make the raise cover the whole rate: for grade 10, (8000 + 5000) * 1.1
      // = 14,300, where without them only the grade's part would grow, to 13,500.
      raised << QStringLiteral("round((%1) * 1.1)").arg(QString::fromLatin1(s.rate));
    }
  // The first revision starts on the joining day or, for those who join in April 2024, on 1 April
  // 2023, so nobody has a day of employment before it. With a raise it ends on the 15th, and the
  // second insert takes over on the 16th without gap or overlap.
  conn.exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet, %1) "
                           "SELECT 1, ecode, LEAST(edoj, DATE '2023-04-01'), "
                           "CASE WHEN raised THEN DATE '2024-04-15' ELSE DATE '2078-12-31' END, %2 FROM people")
              .arg(columns.join(u','), first.join(u',')));
  conn.exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet, %1) "
                           "SELECT 1, ecode, DATE '2024-04-16', DATE '2078-12-31', %2 FROM people WHERE raised")
              .arg(columns.join(u','), raised.join(u',')));

  // Both CASE lists must test in the same order for the times to pair up. Night shifts come first
  // and run over midnight, 22:00 to 07:00. Otherwise employee 3 stays until 19:30 on 2 April (3 +
  // 2 divides by 5) and until 18:15 on 4 April (3 + 4 divides by 7); where both divide, 19:30
  // wins. Days without times hold '__:__'.
  conn.exec(QStringLiteral(
    "INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
    "SELECT 1, ecode, mth, lcode, half, "
    "CASE WHEN lcode = 'WRK' AND g % 11 = 0 THEN '22:00' WHEN lcode = 'WRK' THEN '09:00' "
    "WHEN lcode = 'WDO' AND dow = 0 AND g % 9 = 0 THEN '10:00' ELSE '__:__' END, "
    "CASE WHEN lcode = 'WRK' AND g % 11 = 0 THEN '07:00' WHEN lcode = 'WRK' AND (g + day) % 5 = 0 THEN '19:30' "
    "WHEN lcode = 'WRK' AND (g + day) % 7 = 0 THEN '18:15' WHEN lcode = 'WRK' THEN '17:00' "
    "WHEN lcode = 'WDO' AND dow = 0 AND g % 9 = 0 THEN '14:00' ELSE '__:__' END FROM (")
            + QString::fromLatin1(kDays) + QStringLiteral(") days"));

  // Loans of 12,000 at 10 % over 12 months (one nearly repaid), deducted last month, some with a
  // cash receipt.
  conn.exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_type, loan_field, loan_number, status, loan_date, approval_date, "
    "loan_sanctioned, interest_pcnt, recovery_months, total_loan_amount) "
    "SELECT 1, ecode, 'LOAN', 'LOAN', g::text, 'Approved', DATE '2024-01-10', DATE '2024-01-15', 12000, 10, 12, "
    "CASE WHEN g % 25 = 0 THEN 1700 ELSE 13200 END FROM people WHERE g % 5 = 0"));
  // Every third borrower has also paid 500 in cash. After last month's deduction of 1,100 (13,200
  // / 12), a loan of 1,700 has 600 left, or 100 with the receipt: less than a full instalment.
  conn.exec(QStringLiteral(
    "INSERT INTO employee_loan_cash (company, ecode, loan_number, rec_no, rec_date, type, rec_amount) "
    "SELECT 1, ecode, g::text, g, DATE '2024-02-20', 'Receipt', 500 FROM people WHERE g % 15 = 0"));

  // Last month, computed and paid.
  QStringList last_columns{QStringLiteral("loan")}, last_values{QStringLiteral("CASE WHEN g % 5 = 0 THEN 1100 END")};
  // Last month is paid at the first rates even for those with a raise, which begins only in April.
  for (const HeadSpec& s : kHeads)
    if (s.rate) {
      last_columns << QString::fromLatin1(s.name);
      last_values << QString::fromLatin1(s.rate);
    }
  // April's joiners are left out by the joining date. The wrk column exists only because
  // create_company has added one for each leave code.
  conn.exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salmth, salfrm, salto, salarytype, calculated, "
                           "spaid, wrk, %1) SELECT 1, ecode, DATE '2024-03-01', DATE '2024-03-01', DATE '2024-03-01', "
                           "DATE '2024-03-31', 'A', 1, DATE '2024-04-05', 31, %2 FROM people WHERE edoj < DATE '2024-03-01'")
              .arg(last_columns.join(u','), last_values.join(u',')));
  // Its earned leave accrued at its end, next to the opening of the leave year.
  conn.exec(QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
                           "SELECT 1, ecode, mth, 'EL', edays, opval FROM people, LATERAL (VALUES (DATE '2024-03-31', 1.5, 0), "
                           "(DATE '2024-01-01', 12 + g % 7, 1)) AS a(mth, edays, opval) WHERE edoj < DATE '2024-03-01'"));
  conn.exec(QStringLiteral("DROP TABLE people"));
}

} // namespace

// Works once per database: a second call would add columns and functions that are already there,
// which PostgreSQL rejects.
QList<SalaryHead> create_company(AppContext& ctx, int employees)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // The night shift time is the in time that generate books for night workers.
  conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, leave_detail, man_hours, week_day_off, "
                           "ignore_week_day_off_for_lop, night_shift_time) VALUES (1, 1, 8, '0', 0, '22:00')"));
  int seq = 0;
  // These are the five codes the generated day rows use. EL alone is statutory, with 18 days a
  // year, which fits the 1.5 days accrued for March.
  for (const char* code : {"WRK", "WDO", "LOP", "CL", "EL"}) {
    const QString c = QString::fromLatin1(code);
    conn.exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description, statutory, lvperyr) "
                             "VALUES (1, '20200101', '20781231', $1, $2, $2, $3, $4)"),
              {Value(++seq), Value(c), Value(c == QLatin1String("EL") ? 1 : 0), Value(c == QLatin1String("EL") ? 18 : 0)});
    // A column name cannot be a bound parameter, so the code is put into the text; unquoted, it
    // becomes lower case.
    conn.exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 real").arg(c));
  }
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('A030801', 'Salaries and Wages', "
                           "'A030801'), ('L040301', 'Contributions Payable', 'L040301')"));
  const QList<SalaryHead> heads = define_heads(ctx);
  generate(conn, employees);
  // The head's query stops at the underscore, and the function's name goes on with 2024, the year
  // in which the context's YEAR_FROM lies. A band leaves out its lower limit and includes its
  // upper one, so 250,000 is still at 0 %, and a salary of 0 gets no row. For 600,000 the formula
  // gives 100,000 * 20 / 1200 + 12,500 / 12 = 2,708.33 a month.
  conn.exec(QStringLiteral(
    "CREATE FUNCTION pay_tds_slab_sp_ind_2024(p_company integer, p_salary numeric, p_age integer, p_date date) "
    "RETURNS TABLE (percentage numeric, salary_from numeric, add_amt numeric, addl_amt numeric) LANGUAGE plpgsql STABLE AS $$ "
    "BEGIN RETURN QUERY SELECT v.p, v.f, v.a, 0::numeric FROM (VALUES (0::numeric, 0::numeric, 0::numeric, 250000::numeric), "
    "(5, 250000, 0, 500000), (20, 500000, 12500, 1000000), (30, 1000000, 112500, 1e12)) v(p, f, a, t) "
    "WHERE p_salary > v.f AND p_salary <= v.t; END $$"));
  // The salary comes as text and is cast before the comparison; exactly 15,000 still pays 150.
  conn.exec(QStringLiteral(
    "CREATE FUNCTION ptax_sp(p_company integer, p_ecode varchar, p_salary varchar) RETURNS TABLE (calculatedvalue numeric) "
    "LANGUAGE plpgsql STABLE AS $$ BEGIN RETURN QUERY SELECT CASE WHEN p_salary::numeric > 15000 THEN 200 ELSE 150 END::numeric; END $$"));
  // Gives the planner statistics on the freshly loaded tables. They are stored in the database, so
  // copies made from it as a template start with them too.
  conn.exec(QStringLiteral("ANALYZE"));
  return heads;
}

} // namespace bench
