#include "company.h"

#include "common/app_context.h"
#include "payroll/head_definitions.h"

#include <QStringList>

#include <stdexcept>

namespace bench {
namespace {

struct HeadSpec {
  const char* name;
  const char* tp;
  const char* kind; // "fix", "key", "formula", "Over Time", "Double OT", "Loan"
  const char* calcmethod;
  const char* query;
  double maxvalue;
  int rate; // revision amount of a fixed head
};

const HeadSpec kHeads[] = {
  {"BASIC", "A", "fix", "", "", 0, 20000},
  {"HRA", "B", "fix", "", "", 0, 8000},
  {"CONV", "B", "fix", "", "", 0, 1600},
  {"MED", "B", "fix", "", "", 0, 1250},
  {"SPL", "B", "fix", "", "", 0, 3000},
  {"EDU", "B", "fix", "", "", 0, 200},
  {"SHIFT", "B", "fix", "", "", 0, 500},
  {"ATTB", "B", "fix", "", "", 0, 700},
  {"FOOD", "B", "fix", "", "", 0, 900},
  {"OT", "B", "Over Time", "", "", 0, 0},
  {"DBLOT", "B", "Double OT", "", "", 0, 0},
  {"DA", "B", "formula", "BASIC * 0.1", "", 0, 0},
  {"WASH", "B", "formula", "CASE WHEN WRK > 20 THEN 300 ELSE 150 END", "", 0, 0},
  {"CCA", "B", "formula", "(BASIC + DA) * 0.025", "", 0, 0},
  {"BONUS", "B", "formula", "LEAST(BASIC, 7000) * 0.0833", "", 0, 0},
  {"LTA", "C", "fix", "", "", 0, 1000},
  {"PHONE", "C", "fix", "", "", 0, 500},
  {"BOOKS", "C", "fix", "", "", 0, 300},
  {"PF", "D", "formula", "(BASIC + DA) * 0.12", "", 1800, 0},
  {"ESI", "D", "formula", "CASE WHEN BASIC + HRA <= 21000 THEN (BASIC + HRA) * 0.0075 ELSE 0 END", "", 0, 0},
  {"PTAX", "D", "formula", "", "PTAX_SP @COMPANY,@ECODE,@SALARY", 0, 0},
  {"LWF", "D", "formula", "CASE WHEN EXTRACT(MONTH FROM MTH) IN (6, 12) THEN 25 ELSE 0 END", "", 0, 0},
  {"TDS", "D", "formula", "((BASIC + HRA + DA) * 12 - @SALARY_FROM) * @PERCENTAGE / 1200 + @ADD_AMT / 12",
   "PAY_TDS_SLAB_SP_IND_", 0, 0},
  {"LOAN", "D", "Loan", "", "", 0, 0},
  {"ADV", "D", "key", "", "", 780, 0},
  {"CANTEEN", "D", "key", "", "", 0, 0},
  {"INSURE", "D", "fix", "", "", 0, 350},
  {"SOCIETY", "D", "key", "", "", 0, 0},
  {"EMPLOYER_PF", "X", "formula", "(BASIC + DA) * 0.13", "", 1950, 0},
  {"EMPLOYER_LWF", "X", "key", "", "", 0, 0},
};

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
    if (h.tp == QLatin1String("X"))
      h.contra_ac = QStringLiteral("L040301");
    const QString kind = QString::fromLatin1(s.kind);
    h.fix = kind == QLatin1String("fix");
    h.ded_lop = h.fix && h.tp != QLatin1String("D");
    h.variable = kind == QLatin1String("formula");
    if (kind == QLatin1String("Over Time") || kind == QLatin1String("Double OT") || kind == QLatin1String("Loan"))
      h.nature = kind;
    h.calcmethod = QString::fromLatin1(s.calcmethod);
    h.query = QString::fromLatin1(s.query);
    h.calcval = h.query.isEmpty() ? QString() : QStringLiteral("(BASIC + HRA + DA) * 12");
    h.maxvalue = s.maxvalue;
    const Outcome o = define_head(ctx, h);
    if (!o.ok)
      throw std::runtime_error(o.message.toStdString());
    heads << h;
  }
  return heads;
}

} // namespace

QList<SalaryHead> create_company(AppContext& ctx)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, leave_detail, man_hours, week_day_off, "
                           "ignore_week_day_off_for_lop, night_shift_time) VALUES (1, 1, 8, '0', 0, '22:00')"));
  int seq = 0;
  for (const char* code : {"WRK", "WDO", "LOP", "CL", "EL"}) {
    const QString c = QString::fromLatin1(code);
    conn.exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description, statutory, lvperyr) "
                             "VALUES (1, '20200101', '20781231', $1, $2, $2, $3, $4)"),
              {Value(++seq), Value(c), Value(c == QLatin1String("EL") ? 1 : 0), Value(c == QLatin1String("EL") ? 18 : 0)});
    conn.exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 real").arg(c));
  }
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('A030801', 'Salaries and Wages', "
                           "'A030801'), ('L040301', 'Contributions Payable', 'L040301')"));
  const QList<SalaryHead> heads = define_heads(ctx);

  conn.exec(QStringLiteral(
    "INSERT INTO employee_master (company, ecode, initial, fname, lname, edob, edoj, otrate, wdoff, dependents, married) "
    "SELECT 1, 'E' || lpad(g::text, 5, '0'), 'Mr', 'Name' || g, 'Test', DATE '1970-01-01' + g * 3, "
    "DATE '2015-01-01' + (g % 3000), 1 + g % 2, '0', g % 4, g % 2 FROM generate_series(1, %1) g")
              .arg(kEmployees));
  QStringList columns, amounts;
  for (const HeadSpec& s : kHeads)
    if (QLatin1String(s.kind) == QLatin1String("fix")) {
      columns << QString::fromLatin1(s.name);
      amounts << QStringLiteral("%1 + (g % 50) * 100").arg(s.rate);
    }
  conn.exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet, %1) "
                           "SELECT 1, 'E' || lpad(g::text, 5, '0'), DATE '2015-01-01' + (g % 3000), '20781231', %2 "
                           "FROM generate_series(1, %3) g")
              .arg(columns.join(u','), amounts.join(u','))
              .arg(kEmployees));
  // Attendance of the first 25 days: Sundays off, worked days with times (some with overtime).
  conn.exec(QStringLiteral(
    "INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
    "SELECT 1, 'E' || lpad(g::text, 5, '0'), d::date, "
    "CASE WHEN EXTRACT(DOW FROM d) = 0 THEN 'WDO' WHEN (g + EXTRACT(DAY FROM d)::int) % 17 = 0 THEN 'CL' ELSE 'WRK' END, 0, "
    "'09:00', CASE WHEN (g + EXTRACT(DAY FROM d)::int) % 5 = 0 THEN '19:30' ELSE '17:00' END "
    "FROM generate_series(1, %1) g, generate_series(DATE '2024-04-01', DATE '2024-04-25', INTERVAL '1 day') d")
              .arg(kEmployees));
  conn.exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, approval_date, total_loan_amount, "
    "loan_sanctioned, interest_pcnt, recovery_months) "
    "SELECT 1, 'E' || lpad(g::text, 5, '0'), g, 'LOAN', 'Approved', '20240101', 13200, 12000, 10, 12 "
    "FROM generate_series(1, %1, 5) g")
              .arg(kEmployees));
  conn.exec(QStringLiteral(
    "CREATE FUNCTION pay_tds_slab_sp_ind_2024(p_company integer, p_salary numeric, p_age integer, p_date date) "
    "RETURNS TABLE (percentage numeric, salary_from numeric, add_amt numeric, addl_amt numeric) LANGUAGE plpgsql STABLE AS $$ "
    "BEGIN RETURN QUERY SELECT v.p, v.f, v.a, 0::numeric FROM (VALUES (0::numeric, 0::numeric, 0::numeric, 250000::numeric), "
    "(5, 250000, 0, 500000), (20, 500000, 12500, 1000000), (30, 1000000, 112500, 1e12)) v(p, f, a, t) "
    "WHERE p_salary > v.f AND p_salary <= v.t; END $$"));
  conn.exec(QStringLiteral(
    "CREATE FUNCTION ptax_sp(p_company integer, p_ecode varchar, p_salary varchar) RETURNS TABLE (calculatedvalue numeric) "
    "LANGUAGE plpgsql STABLE AS $$ BEGIN RETURN QUERY SELECT CASE WHEN p_salary::numeric > 15000 THEN 200 ELSE 150 END::numeric; END $$"));
  conn.exec(QStringLiteral("ANALYZE"));
  return heads;
}

} // namespace bench
