#pragma once

#include "common/company_connection.h"
#include "employees/employee.h"
#include "employees/salary_revision.h"
#include "payroll/engine_compute.h"
#include "payroll/engine_prepare.h"
#include "payroll/head_definitions.h"
#include "payroll/salary_lists.h"
#include "schema/salary_month_marks.h"
#include "support/connected_context.h"
#include "support/head_accounts.h"
#include "support/salary_heads.h"

#include <gtest/gtest.h>

// Another workstation signed in to the same company database, with a connection of its own.
struct Workstation : TestContext {
  explicit Workstation(const ConnectedContext& first)
  {
    ctx.data_sources.add(QStringLiteral("PAY-L"), first.source_without_login());
    const QString login = TestDatabase::login();
    QString data_source = QStringLiteral("PAY-L");
    OPEN_CONNECTION(ctx, ctx.CS_BRIMVALETTA, data_source, {login, login, login}, {{}, {}, {}},
                    {QStringLiteral("CLOUD"), QStringLiteral("LOCAL"), QStringLiteral("OFFICE")});
    ctx.mCOMPANY_NUMBER = first.ctx.mCOMPANY_NUMBER;
    ctx.DCMB_USERNAME = first.ctx.DCMB_USERNAME;
    ctx.YEAR_FROM = first.ctx.YEAR_FROM;
    ctx.YEAR_TO = first.ctx.YEAR_TO;
    ctx.DTP_WRKDT = first.ctx.DTP_WRKDT;
  }
};

// Formulas that close the head's expression early and go on with statements of their own, which
// delete every salary row: after the work so far was committed, and plainly.
inline const QStringList kFormulasCarryingAStatement{
  QStringLiteral("0), 0) AS double precision))::numeric) WHERE false; COMMIT; DELETE FROM employee_salary; --"),
  QStringLiteral("0), 0) AS double precision))::numeric); DELETE FROM employee_salary; --"),
};

// A month's run begins each of a batch's two steps with one of these statements: the preparation
// with the read of the batch's salary rows, the computation with the mark that its writes are the
// computation's.
inline bool begins_step(const QString& sql)
{
  return sql.contains(QLatin1String("xmin::text AS xmin FROM employee_salary"))
         || sql == schema::computation_writes_statement().text;
}

// A small company for the payroll engine: April 2024 (30 days, Sundays the 7th, 14th, 21st and
// 28th), leave codes as salary columns, heads defined per test, employees with revisions.
class EngineFixture : public ::testing::Test {
protected:
  static inline const QDate kApril{2024, 4, 1};

  EngineFixture()
  {
    c.ctx.YEAR_FROM = QDate(2024, 4, 1);
    c.ctx.YEAR_TO = QDate(2025, 3, 31);
    c.ctx.DTP_WRKDT = kApril;
    add_head_accounts(conn());
    conn().exec(QStringLiteral("INSERT INTO brimvaletta (company, leave_detail, man_hours, week_day_off, "
                               "ignore_week_day_off_for_lop, night_shift_time) VALUES (1, 0, 8, '0', 0, '22:00:00')"));
    int seq = 0;
    for (const char* code : {"WRK", "WDO", "LOP", "CL", "EL"}) {
      conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description, statutory, lvperyr) "
                                 "VALUES (1, '20200101', '20781231', $1, $2, $2, $3, $4)"),
                  {Value(++seq), Value(QString::fromLatin1(code)), Value(QLatin1String(code) == QLatin1String("EL") ? 1 : 0),
                   Value(QLatin1String(code) == QLatin1String("EL") ? 18 : 0)});
      conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 real").arg(QString::fromLatin1(code)));
    }
  }

  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  void company(const QString& set) { conn().exec(QStringLiteral("UPDATE brimvaletta SET ") + set); }

  SalaryHead head(const QString& name, const QString& tp, std::function<void(SalaryHead&)> edit = {})
  {
    SalaryHead h = test_head(name, tp, QDate(2024, 1, 1));
    if (tp == QLatin1String("X"))
      h.contra_ac = QStringLiteral("L040301");
    if (edit)
      edit(h);
    return define_test_head(c.ctx, h);
  }
  SalaryHead fixed(const QString& name, const QString& tp, bool ded_lop = true)
  {
    return head(name, tp, [&](SalaryHead& h) {
      h.fix = true;
      h.ded_lop = ded_lop;
    });
  }
  SalaryHead formula(const QString& name, const QString& tp, const QString& calcmethod, const QString& query = {},
                     double maxvalue = 0)
  {
    return head(name, tp, [&](SalaryHead& h) {
      h.variable = true;
      h.calcmethod = calcmethod;
      h.query = query;
      h.maxvalue = maxvalue;
    });
  }

  Employee employee(const QString& code, const QDate& edoj, std::optional<QDate> edol = {})
  {
    Employee e;
    e.company = 1;
    e.ecode = code;
    e.initial = QStringLiteral("Mr");
    e.fname = code;
    e.lname = QStringLiteral("Test");
    e.edob = QDate(1990, 6, 15);
    e.edoj = edoj;
    e.edol = edol;
    e.otrate = 2;
    e.wdoff = QStringLiteral("0");
    e.dependents = 2;
    insert_employee(conn(), e);
    return e;
  }

  void revision(const QString& code, const QDate& from, const QMap<QString, double>& amounts)
  {
    SalaryRevision r;
    r.company = 1;
    r.ecode = code;
    r.chgdate = from;
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
      r.amounts.insert(it.key().toLower(), it.value());
    const Outcome o = add_revision(conn(), r, AuditStamp{QDateTime::currentDateTime(), "T", "T", "1"});
    ASSERT_TRUE(o.ok) << o.message.toStdString();
  }

  QList<SalaryHead> list(const QStringList& types, const QStringList& natures = {})
  {
    return LOAD_SALARY_STRUCTURE(conn(), 1, kApril, types, {}, natures);
  }
  bool prepare(const QString& code)
  {
    return SET_EMPLOYEE_SALARY_RECORD(c.ctx, code, list({"A", "B", "C"}, {"Loan"}), kApril);
  }
  // The April months of the employees listed prepared as one batch of a run, in one transaction.
  QList<PrepareResult> prepare_together(const QStringList& codes, const QList<SalaryHead>& heads)
  {
    MonthData month(c.ctx, kApril);
    db::Transaction tx(conn());
    const QList<PrepareResult> results = prepare_batch(c.ctx, month, tx, codes, heads);
    tx.commit();
    return results;
  }
  ComputeResult compute(const QString& code, bool recalc = false)
  {
    const std::optional<Employee> e = load_employee(conn(), 1, code);
    return CALCULATE_SALARY(c.ctx, *e, kApril, list({"A"}), list({"B"}), list({"D"}), list({"X"}), recalc);
  }

  // A column of the employee's regular April row, as text ("" for Null).
  QString cell(const QString& code, const QString& column)
  {
    const db::Result r = conn().exec(QStringLiteral("SELECT %1::text FROM employee_salary WHERE ecode = $1 AND mth = '20240401' "
                                                    "AND salarytype = 'A'")
                                       .arg(column),
                                     {Value(code)});
    return r.rows() ? r.text(0, 0) : QStringLiteral("<no row>");
  }
  double amount(const QString& code, const QString& column) { return cell(code, column).toDouble(); }
  void set_row(const QString& code, const QString& set)
  {
    conn().exec(QStringLiteral("UPDATE employee_salary SET %1 WHERE ecode = $1 AND mth = '20240401'").arg(set), {Value(code)});
  }

  ConnectedContext c;
};
