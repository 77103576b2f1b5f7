// The returns read only the months computed since their data last changed: a month the salary run
// refuses is left out of the provident fund wage file, the monthly return and the ESI e-return, and
// each says whose month it left out and why.
#include "employees/employee_save.h"
#include "payroll/engine_fixture.h"
#include "payroll/month_run.h"
#include "statutory/esi_ereturn.h"
#include "statutory/pf_monthly_return.h"
#include "statutory/pf_portal_files.h"
#include "statutory_company.h"
#include "support/ledger_checks.h"
#include "support/result_rows.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

const AuditStamp kStamp{QDateTime(QDate(2024, 5, 2), QTime(10, 0)), QStringLiteral("SUPERVISOR"),
                        QStringLiteral("TESTPC"), QStringLiteral("1")};

// April 2024 computed for three employees in service since 2020, their days keyed as totals:
// BASIC (deducting loss of pay) and HRA, EPF 12 % of the basic paid (its wages the basic), ESI
// 0.75 % of the basic and HRA (its wages the two):
//  - E001: BASIC 20000, HRA 4000 (EPF 2400); its leaving date, 20-04-2024, is saved afterwards:
//    the run then refuses April, whose 30 days worked leave no loss of pay for the 10 days after;
//  - E002: BASIC 25000, HRA 5000: EPF 3000 on wages of 25000, ESI wages 30000 over 30 days;
//  - E009: BASIC 30000, HRA 6000 (EPF 3600); its only revision is moved to start on 1 May
//    afterwards: no salary is defined for April.
class LeftOutMonths : public EngineFixture {
protected:
  LeftOutMonths()
  {
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    for (const char* folder : {"REPORTS", "DOWNLOAD"})
      QDir(home.path()).mkpath(QString::fromLatin1(folder));
    company(QStringLiteral("company_name = 'Test Company', currency = 'INR', epf_no = 'MHBAN00123', pf_pcnt = 3.67, "
                           "eps_pcnt = 8.33, eps_max = 15000"));
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    fixed(QStringLiteral("HRA"), QStringLiteral("B"), false);
    statutory(QStringLiteral("EPF"), QStringLiteral("BASIC * 0.12"), QStringLiteral("BASIC"));
    statutory(QStringLiteral("ESI"), QStringLiteral("(BASIC + HRA) * 0.0075"), QStringLiteral("BASIC + HRA"));
    const QList<QPair<const char*, QMap<QString, double>>> employees{
      {"E001", {{"BASIC", 20000}, {"HRA", 4000}}},
      {"E002", {{"BASIC", 25000}, {"HRA", 5000}}},
      {"E009", {{"BASIC", 30000}, {"HRA", 6000}}},
    };
    for (const auto& [code, amounts] : employees) {
      employee(QString::fromLatin1(code), QDate(2020, 1, 1));
      revision(QString::fromLatin1(code), QDate(2020, 1, 1), amounts);
    }
    conn().exec(QStringLiteral("UPDATE employee_master SET pfno = '100200300' || right(ecode, 3), pfpcnt = 12, "
                               "esino = '3100000' || right(ecode, 3), esipcnt = 0.75, salaryac = 'L0401' || ecode"));
    add_accounts(conn(), {"L0401E001", "L0401E002", "L0401E009"});
  }
  ~LeftOutMonths() override { qunsetenv("BRIMVALETTA_HOME"); }

  // A deduction head worked out by `formula`, whose wages a return sums by `wages`.
  void statutory(const QString& name, const QString& formula, const QString& wages)
  {
    head(name, QStringLiteral("D"), [&](SalaryHead& h) {
      h.variable = true;
      h.calcmethod = formula;
      h.calcval = wages;
    });
  }

  void run_april()
  {
    MonthRunOptions quiet;
    quiet.show_problems = false;
    run_salary_month(c.ctx, kApril, true, quiet);
  }

  // April computed, then E001's leaving date saved and E009's revision moved, and the month run
  // again: both refused, neither computed.
  void refuse_e001_and_e009()
  {
    run_april();
    std::optional<Employee> e = load_employee(conn(), 1, QStringLiteral("E001"));
    ASSERT_TRUE(e);
    e->edol = QDate(2024, 4, 20);
    SaveOptions editing;
    editing.company_currency = QStringLiteral("INR");
    ASSERT_TRUE(SAVE_EMPLOYEE(conn(), EmployeeEntry{*e, {e->salaryac, {}, {}}, {}}, editing, kStamp).saved());
    SalaryRevision moved = revisions_of(conn(), 1, QStringLiteral("E009")).first();
    moved.chgdate = QDate(2024, 5, 1);
    ASSERT_TRUE(edit_revision(conn(), moved, kStamp).ok);
    run_april();
    ASSERT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, calculated FROM employee_salary ORDER BY ecode")),
              (Rows{{"E001", "0"}, {"E002", "1"}, {"E009", "0"}}));
  }

  static QString said(const QString& document)
  {
    return QStringLiteral("The salaries of E001 and E009 for April 2024 are not computed since their data last "
                          "changed: they are left out of the %1. The Salary Slip run computes them.")
      .arg(document);
  }

  QTemporaryDir home;
};

TEST_F(LeftOutMonths, ThePfWageFileLeavesOutTheMonthsTheRunRefused)
{
  refuse_e001_and_e009();
  const PortalOutcome o = write_portal_file(c.ctx, PortalFile::MonthlyWageData);
  ASSERT_TRUE(o.written) << o.message.toStdString();
  EXPECT_EQ(o.records, 1);
  // E002 alone: wages 25000, EPF 3000.
  EXPECT_EQ(
    QString::fromLatin1(file_bytes(portal_file_path(c.ctx, PortalFile::MonthlyWageData))).split(u'\n').value(1).trimmed(),
    QStringLiteral("100200300002#~#25000#~#3000#~#0#~#0#~##~##~#0#~#0#~#0#~#0"));
  EXPECT_TRUE(o.message.endsWith(QStringLiteral("\r\r") + said(QStringLiteral("wage file")))) << o.message.toStdString();
}

TEST_F(LeftOutMonths, ThePfMonthlyReturnLeavesOutTheMonthsTheRunRefused)
{
  refuse_e001_and_e009();
  const PfReturnOutcome o = write_pf_return(c.ctx, kApril, {});
  ASSERT_EQ(o.result, PfReturnResult::Written) << o.message.toStdString();
  EXPECT_EQ(o.members, 1);
  const QList<QByteArray> lines = file_bytes(pf_return_path(1, kApril)).split('\n');
  // The heading and E002's line: wages of 25000 twice, no day without pay.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[1].startsWith("'   100200300002|E002  Test|  25000.00|  25000.00|")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].trimmed().endsWith("|0|0")) << lines[1].toStdString();
  EXPECT_EQ(c.ui->texts(), QStringList{said(QStringLiteral("PF return"))});
}

TEST_F(LeftOutMonths, TheEsiEReturnLeavesOutTheMonthsTheRunRefused)
{
  refuse_e001_and_e009();
  QList<LeftOut> left_out;
  const QList<EsiEReturnRow> rows = esi_ereturn_rows(conn(), 1, kApril, QStringLiteral("BASIC + HRA"), &left_out);
  // E002 alone: 30 days, wages 25000 + 5000.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].ip_number, QStringLiteral("3100000002"));
  EXPECT_EQ(rows[0].days, 30);
  EXPECT_EQ(rows[0].wages, QStringLiteral("30000"));
  EXPECT_EQ(left_out, (QList<LeftOut>{{QStringLiteral("E001"), kApril}, {QStringLiteral("E009"), kApril}}));
  EXPECT_EQ(not_computed_message(left_out, QStringLiteral("ESI e-return")), said(QStringLiteral("ESI e-return")));
}

} // namespace
