// Prepares and computes one month of a generated company of 5,000 employees through the payroll
// engine, then times one set-based statement per head over all employees: the floor that no
// per-employee engine can beat. Prints employees per second and database round trips per employee.
#include "bench_database.h"
#include "company.h"

#include "common/app_context.h"
#include "common/services.h"
#include "payroll/engine_compute.h"
#include "payroll/engine_month.h"
#include "payroll/engine_prepare.h"
#include "payroll/salary_lists.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

QList<SalaryHead> heads(AppContext& ctx, const QStringList& types, const QStringList& natures = {})
{
  return LOAD_SALARY_STRUCTURE(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, bench::kMonth, types, {}, natures);
}

// The set-based floor: each head's amount for every employee in one statement.
double set_based_floor(db::Connection& conn, const QList<SalaryHead>& all)
{
  const QString rows = QStringLiteral("WHERE s.company = 1 AND s.mth = '20240401' AND s.salarytype = 'A'");
  QElapsedTimer t;
  t.start();
  for (const SalaryHead& h : all) {
    const QString d = h.description;
    QString value;
    if (h.fix)
      value = QStringLiteral("round((SELECT c.%1 FROM employee_change c WHERE c.company = 1 AND c.ecode = s.ecode "
                             "ORDER BY c.chgdate DESC LIMIT 1) * (30 - COALESCE(s.lop, 0)) / 30)").arg(d);
    else if (!h.query.isEmpty() && h.query.startsWith(QLatin1String("PAY_TDS")))
      value = QStringLiteral("(SELECT round(((s.basic + s.hra + s.da) * 12 - t.salary_from) * t.percentage / 1200) FROM "
                             "pay_tds_slab_sp_ind_2024(1, (s.basic + s.hra + s.da) * 12, s.age, '20240401') t)");
    else if (!h.query.isEmpty())
      value = QStringLiteral("(SELECT calculatedvalue FROM ptax_sp(1, s.ecode, s.obasic::text))");
    else if (!h.calcmethod.isEmpty())
      value = QStringLiteral("round((%1)::numeric)").arg(h.calcmethod);
    else
      value = QStringLiteral("COALESCE(s.%1, 0)").arg(d);
    conn.exec(QStringLiteral("UPDATE employee_salary s SET %1 = %2 ").arg(d, value) + rows);
  }
  return t.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  int status = 0;
  {
    bench::BenchDatabase bench_db(argc > 1 ? argv[1] : "dbname=postgres", QStringLiteral("bench_payroll"));
    AppContext& ctx = bench_db.ctx;
    db::Connection& conn = ctx.CS_BRIMVALETTA;
    QElapsedTimer t;
    t.start();
    const QList<SalaryHead> all = bench::create_company(ctx);
    std::printf("company: %d employees, %lld heads, generated in %.1f s\n", bench::kEmployees,
                static_cast<long long>(all.size()), t.elapsed() / 1000.0);

    const QList<SalaryHead> prepare_heads = heads(ctx, {"A", "B", "C"}, {"Loan"});
    const HeadLists lists{heads(ctx, {"A"}), heads(ctx, {"B"}), heads(ctx, {"D"}), heads(ctx, {"X"})};
    const QList<SalaryHead> fixed = fixed_heads_of(conn, 1);

    long long trips = conn.round_trips();
    t.restart();
    MonthData month(ctx, bench::kMonth);
    int prepared = 0;
    for (const Employee& e : month.employees)
      prepared += prepare_employee(ctx, month, e, prepare_heads).prepared ? 1 : 0;
    const double prepare_s = t.elapsed() / 1000.0;
    const long long prepare_trips = conn.round_trips() - trips;

    trips = conn.round_trips();
    t.restart();
    month.reload_rows();
    int computed = 0;
    for (const Employee& e : month.employees) {
      const ComputeResult r = compute_employee(ctx, month, e, lists, fixed, false);
      if (r.status == ComputeResult::Status::Computed)
        ++computed;
      else
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
    }
    const double compute_s = t.elapsed() / 1000.0;
    const long long compute_trips = conn.round_trips() - trips;
    const double n = month.employees.size();

    const double floor_s = set_based_floor(conn, all);
    std::printf("prepare:  %5d employees in %6.2f s  %8.0f employees/s  %5.1f round trips/employee\n", prepared,
                prepare_s, n / prepare_s, prepare_trips / n);
    std::printf("compute:  %5d employees in %6.2f s  %8.0f employees/s  %5.1f round trips/employee\n", computed,
                compute_s, n / compute_s, compute_trips / n);
    std::printf("together: %8.0f employees/s (target >= 500)\n", n / (prepare_s + compute_s));
    std::printf("set-based floor: one statement per head, %lld heads over all employees in %.2f s "
                "(%.0f employees/s); engine / floor = %.1f\n",
                static_cast<long long>(all.size()), floor_s, n / floor_s, (prepare_s + compute_s) / floor_s);
    if (prepared != bench::kEmployees || computed != bench::kEmployees)
      status = 1;
  }
  return status;
}
