// Which months the salary documents read: a month the computation refuses is never printed or
// posted, a month paid and posted stays as it was paid, and every head that pays a month pays only
// the days in service that a revision covers; on the computed row, both forms of the slip, the
// register, the bank list and the salary-payable journal alike.
#include "slip_run_fixture.h"

#include "employees/salary_revision.h"
#include "payroll/monthly_entry.h"
#include "pdf/pdf_checks.h"
#include "salary_documents/payment_list.h"
#include "salary_documents/payment_register.h"
#include "salary_documents/salary_paid.h"
#include "support/result_rows.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using slip_run_fixture::EmployeeShows;
using slip_run_fixture::expect_shown;
using slip_run_fixture::part;
using slip_run_fixture::save_leaving_date;
using slip_run_fixture::SlipRunFixture;

// The slip run's company (BASIC 30000 deducting loss of pay, HRA 5000 fixed without, PF 12 % and
// the employer's 13 % of the basic paid; days keyed as totals) with a fourth regular employee, E004,
// and everyone paid in cash.
class MonthDocuments : public SlipRunFixture {
protected:
  MonthDocuments()
  {
    employee(QStringLiteral("E004"), QDate(2020, 1, 1));
    revision(QStringLiteral("E004"), QDate(2020, 1, 1), {{"BASIC", 30000}, {"HRA", 5000}});
    conn().exec(QStringLiteral("UPDATE employee_master SET pfno = '0417', salaryac = 'L0401' || ecode, "
                               "epaymentmode = 'Cash'"));
    add_accounts(conn(), {"L0401E004"});
  }

  static QString file_text(const QString& path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }

  // The register of April by code, as printer text.
  QString register_text()
  {
    RegisterChoice choice;
    choice.month = kApril;
    return file_text(PRINT_PAYMENT_REGISTER(c.ctx, choice, register_heads(conn(), 1, kApril), RegisterMode::Printer));
  }

  // The payment list of April's salaries paid one way, by code, as printer text.
  QString list_text(PaymentMode mode)
  {
    PaymentListChoice choice;
    choice.month = kApril;
    choice.mode = mode;
    choice.order = PaymentListOrder::Code;
    return file_text(PRINT_PAYMENT_LIST(c.ctx, choice,
                                        list({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}),
                                        RegisterMode::Printer));
  }
  QString cash_list_text() { return list_text(PaymentMode::Cash); }

  // The salary-payable journal's lines on the employees' salary accounts.
  Rows employee_lines()
  {
    return rows_of(conn(), QStringLiteral("SELECT mcode, debit, credit FROM ledger WHERE vctp = 'JVSAL' AND "
                                          "mcode LIKE 'L0401%' ORDER BY mcode"));
  }

  QString box() const { return events->boxes().join(u'\n'); }
};

// Three roads to a month that the computation refuses, each of which used to leave April's slip
// and payable journal at the 31400 (30000 + 5000 - 3600) first computed:
// - E001 leaves on 20-04-2024 after April was computed: saving the date marks April for computing
//   again, and the run refuses it, as its 30 days worked leave less loss of pay than the 10 days
//   after leaving (with or without "Recalculate Paid Salary");
// - E002's April is keyed in Monthly Data as 30 days worked, and then E002 leaves on 20-04-2024:
//   refused in the same words, and the preparation's shares (20000 + 3333.33 = 23333.33) are no
//   salary to post;
// - E003's only revision is moved to start on 1 May: no revision covers April.
// None of the three reaches a slip of either form, the register, the bank list or the journal,
// and each document says who it left out and why. E004, computed, is paid 31400 everywhere.
TEST_F(MonthDocuments, AMonthTheComputationRefusesIsNeverPrintedOrPosted)
{
  SlipRunRequest all;
  all.recalculate = true;
  ASSERT_EQ(run(all).computed, 4);

  save_leaving_date(conn(), QStringLiteral("E001"), QDate(2024, 4, 20));
  EXPECT_EQ(cell(QStringLiteral("E001"), QStringLiteral("calculated")), QStringLiteral("0")) << "marked by the date";
  ASSERT_EQ(save_employee_month(c.ctx, QStringLiteral("E002"), kApril,
                                {{"WRK", 30}, {"WDO", 0}, {"LOP", 0}, {"CL", 0}, {"EL", 0}}, {}),
            QString());
  save_leaving_date(conn(), QStringLiteral("E002"), QDate(2024, 4, 20));
  SalaryRevision moved = revisions_of(conn(), 1, QStringLiteral("E003")).first();
  moved.chgdate = QDate(2024, 5, 1);
  ASSERT_TRUE(edit_revision(conn(), moved, slip_run_fixture::kClerkStamp).ok);

  const QString e001 = QStringLiteral("Salary of E001 not computed: left on 20-04-2024: the 10 days after are loss "
                                      "of pay, and the month's loss of pay is 0; key them and the days absent before "
                                      "in Monthly Data");
  const QString e002 = QString(e001).replace(QStringLiteral("E001"), QStringLiteral("E002"));
  const QString e003 = QStringLiteral("Salary not defined for Employee E003");

  // Without recalculation: the printer text.
  events->events.clear();
  SlipRunReport r = run(text());
  EXPECT_EQ(r.slips, 1);
  QString lines = text_file();
  EXPECT_TRUE(lines.contains(QStringLiteral("E004")));
  for (const char* code : {"E001", "E002", "E003"})
    EXPECT_FALSE(lines.contains(QString::fromLatin1(code))) << code;
  for (const QString& said : {QStringLiteral("No slip for E001: ") + e001, QStringLiteral("No slip for E002: ") + e002,
                              QStringLiteral("No slip for E003: ") + e003})
    EXPECT_TRUE(box().contains(said)) << said.toStdString() << "\nin:\n" << box().toStdString();
  // Each is said once, in the line that says why.
  EXPECT_EQ(box().count(QStringLiteral("Salary of E001 not computed")), 1);

  // With recalculation: the PDF and the journal.
  events->events.clear();
  r = run(all);
  ASSERT_TRUE(r.journal && r.journal->ok);
  EXPECT_EQ(r.slips, 1);
  const QString pdf = extracted_text(r.output);
  EXPECT_TRUE(pdf.contains(QStringLiteral("Net Payable : 31400.00")));
  for (const char* code : {"E001", "E002", "E003"})
    EXPECT_FALSE(pdf.contains(QString::fromLatin1(code))) << code;
  const QString posted = QStringLiteral(", and nothing of it in the Salary Payable journal: ");
  for (const QString& said :
       {QStringLiteral("No slip for E001") + posted + e001, QStringLiteral("No slip for E002") + posted + e002,
        QStringLiteral("No slip for E003") + posted + e003})
    EXPECT_TRUE(box().contains(said)) << said.toStdString() << "\nin:\n" << box().toStdString();
  // The rows: not computed, their amounts as the preparation left them (E001 and E002 at the
  // shares of their 20 days, E003 as first computed).
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, calculated, basic, hra FROM employee_salary ORDER BY ecode")),
            (Rows{{"E001", "0", "20000", "3333.33"},
                  {"E002", "0", "20000", "3333.33"},
                  {"E003", "0", "30000", "5000"},
                  {"E004", "1", "30000", "5000"}}));
  // The journal credits E004 alone: 30000 + 5000 - 3600.
  EXPECT_EQ(employee_lines(), (Rows{{"L0401E004", "0.00", "31400.00"}}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());

  // The register and the cash list: E004 alone, the others named; the leavers E001 and E002 too,
  // as the cash list takes every employee paid in cash in service in the month.
  events->events.clear();
  const QString register_lines = register_text();
  EXPECT_TRUE(register_lines.contains(QStringLiteral("|E004 |")));
  for (const char* code : {"E001", "E002", "E003"})
    EXPECT_FALSE(register_lines.contains(QString::fromLatin1(code))) << code;
  EXPECT_EQ(events->boxes(), QStringList{QStringLiteral(
                               "box: The salaries of E001, E002 and E003 for April 2024 are not computed since their "
                               "data last changed: they are left out of the register. The Salary Slip run computes "
                               "them.")});
  events->events.clear();
  const QString list_lines = cash_list_text();
  EXPECT_TRUE(list_lines.contains(QStringLiteral("E004  Test")));
  for (const char* code : {"E001", "E002", "E003"})
    EXPECT_FALSE(list_lines.contains(QString::fromLatin1(code))) << code;
  EXPECT_EQ(list_lines.count(QStringLiteral("31400.00")), 2) << "E004's line and the total:\n"
                                                             << list_lines.toStdString();
  EXPECT_EQ(events->boxes(), QStringList{QStringLiteral(
                               "box: The salaries of E001, E002 and E003 for April 2024 are not computed since their "
                               "data last changed: they are left out of the payment list. The Salary Slip run "
                               "computes them.")});
}

// E001's April is paid from the bank and its paid journal posted (31400). CANTEEN 500 keyed into
// April afterwards is refused, saying why, and the month stays as it was paid: the next full run
// with recalculation leaves it alone and prints (both forms), registers and posts it at 31400,
// against the 31400 that the paid journal debited, even when its row has been marked for computing
// again.
TEST_F(MonthDocuments, AMonthPaidAndPostedStaysAsItWasPaid)
{
  head(QStringLiteral("CANTEEN"), QStringLiteral("D"));
  SlipRunRequest all;
  all.recalculate = true;
  ASSERT_EQ(run(all).computed, 4);
  conn().exec(QStringLiteral("UPDATE employee_salary SET spaid = '20240505', spaidac = 'BANK01' WHERE ecode = 'E001'"));
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, kApril).ok);

  EXPECT_EQ(save_employee_month(c.ctx, QStringLiteral("E001"), kApril, {}, {{"CANTEEN", 500.0}}),
            QStringLiteral("The salary of E001 for April 2024 is paid and posted to the ledger: its month cannot be "
                           "changed. Mark it unpaid in the Salary Disbursement Sheet to change it."));
  EXPECT_EQ(rows_of(conn(),
                    QStringLiteral("SELECT canteen, calculated, basic FROM employee_salary WHERE ecode = 'E001'")),
            (Rows{{"<null>", "1", "30000"}}));

  set_row(QStringLiteral("E001"), QStringLiteral("calculated = 0"));
  events->events.clear();
  const SlipRunReport r = run(all);
  ASSERT_TRUE(r.journal && r.journal->ok);
  EXPECT_EQ(r.slips, 4);
  EXPECT_TRUE(box().contains(QStringLiteral("The salary of E001 is paid: it was left as it was paid, not "
                                            "recalculated. A change to it is paid through Arrear Payable.")));
  EXPECT_TRUE(part(extracted_text(r.output), QStringLiteral("E001"), QStringLiteral("E002"))
                .contains(QStringLiteral("Net Payable : 31400.00")));
  EXPECT_EQ(employee_lines(), (Rows{{"L0401E001", "0.00", "31400.00"},
                                    {"L0401E002", "0.00", "31400.00"},
                                    {"L0401E003", "0.00", "31400.00"},
                                    {"L0401E004", "0.00", "31400.00"}}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
  EXPECT_TRUE(
    part(register_text(), QStringLiteral("|E001 |"), QStringLiteral("|E002 |")).contains(QStringLiteral("31400.00")));
  // The printer-text slip, run with recalculation too, and the journal it posts again: the same.
  run(text(true));
  EXPECT_TRUE(part(text_file(), QStringLiteral("E001"), QStringLiteral("E002")).contains(QStringLiteral("31400.00")));
  EXPECT_EQ(employee_lines(), (Rows{{"L0401E001", "0.00", "31400.00"},
                                    {"L0401E002", "0.00", "31400.00"},
                                    {"L0401E003", "0.00", "31400.00"},
                                    {"L0401E004", "0.00", "31400.00"}}));
}

// A joiner on the 10th, a leaver on the 20th and an employee of years whose first revision starts
// on the 16th, each at BASIC 30000 and HRA 5000 a month: 21, 20 and 15 days of 30 paid. BASIC
// deducts loss of pay (21000, 20000, 15000); HRA does not, and still pays only those days: 5000 x
// 21 / 30 = 3500, 5000 x 20 / 30 = 3333.33 (3333 in whole units), 5000 x 15 / 30 = 2500. PF is 12 %
// of the basic paid (2520, 2400, 1800), the employer's 13 % (2730, 2600, 1950). Net 21980, 20933
// and 15700, on the row, both slips, the register and the journal.
TEST_F(MonthDocuments, EveryHeadThatPaysTheMonthPaysOnlyTheDaysInServiceThatARevisionCovers)
{
  employee(QStringLiteral("J005"), QDate(2024, 4, 10));
  revision(QStringLiteral("J005"), QDate(2024, 4, 10), {{"BASIC", 30000}, {"HRA", 5000}});
  employee(QStringLiteral("L006"), QDate(2020, 1, 1), QDate(2024, 4, 20));
  revision(QStringLiteral("L006"), QDate(2020, 1, 1), {{"BASIC", 30000}, {"HRA", 5000}});
  employee(QStringLiteral("R007"), QDate(2020, 1, 1));
  revision(QStringLiteral("R007"), QDate(2024, 4, 16), {{"BASIC", 30000}, {"HRA", 5000}});
  conn().exec(QStringLiteral("UPDATE employee_master SET pfno = '0417', salaryac = 'L0401' || ecode, "
                             "epaymentmode = 'Cash' WHERE ecode IN ('J005', 'L006', 'R007')"));
  add_accounts(conn(), {"L0401J005", "L0401L006", "L0401R007"});

  SlipRunRequest all;
  all.recalculate = true;
  const SlipRunReport r = run(all);
  ASSERT_TRUE(r.journal && r.journal->ok);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, wrk, lop, obasic, basic, ohra, hra, pf, epf, calculated FROM "
                                           "employee_salary WHERE ecode IN ('J005', 'L006', 'R007') ORDER BY ecode")),
            (Rows{{"J005", "21", "9", "30000", "21000", "5000", "3500", "2520", "2730", "1"},
                  {"L006", "20", "10", "30000", "20000", "5000", "3333", "2400", "2600", "1"},
                  {"R007", "15", "15", "30000", "15000", "5000", "2500", "1800", "1950", "1"}}));
  EXPECT_EQ(
    rows_of(conn(), QStringLiteral("SELECT mcode, debit, credit FROM ledger WHERE vctp = 'JVSAL' AND mcode IN "
                                   "('L0401J005', 'L0401L006', 'L0401R007') ORDER BY mcode")),
    (Rows{{"L0401J005", "0.00", "21980.00"}, {"L0401L006", "0.00", "20933.00"}, {"L0401R007", "0.00", "15700.00"}}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());

  const QString pdf = extracted_text(r.output);
  const QList<EmployeeShows> slips{
    {"J005", "L006", {"HRA           |     5000.00|     3500.00|", "Net Payable : 21980.00"}},
    {"L006", "R007", {"HRA           |     5000.00|     3333.00|", "Net Payable : 20933.00"}},
    {"R007", nullptr, {"HRA           |     5000.00|     2500.00|", "Net Payable : 15700.00"}},
  };
  expect_shown(pdf, slips);

  run(text());
  const QString lines = text_file();
  const QList<EmployeeShows> text_slips{
    {"J005",
     "L006",
     {"|BASIC        |     30000.00|     21000.00|HRA          |      5000.00|      3500.00|PF           |      2520.00|",
      "|TOTALS:            30000.00|     21000.00|                    5000.00|      3500.00|                    2520.00|"
      "     21980.00|"}},
    {"L006",
     "R007",
     {"|BASIC        |     30000.00|     20000.00|HRA          |      5000.00|      3333.00|PF           |      2400.00|",
      "|TOTALS:            30000.00|     20000.00|                    5000.00|      3333.00|                    2400.00|"
      "     20933.00|"}},
    {"R007",
     nullptr,
     {"|BASIC        |     30000.00|     15000.00|HRA          |      5000.00|      2500.00|PF           |      1800.00|",
      "|TOTALS:            30000.00|     15000.00|                    5000.00|      2500.00|                    1800.00|"
      "     15700.00|"}},
  };
  expect_shown(lines, text_slips);

  // The register: the full-month amounts, those paid, the deduction and the net (BASIC and HRA
  // 35000 actual; paid 24500, 23333 and 17500).
  const QStringList register_lines = register_text().split(QStringLiteral("\r\n"));
  const auto amounts = [&](const char* ecode) {
    const qsizetype first = register_lines.indexOf(
      QRegularExpression(QStringLiteral("^ *\\d+\\|%1 \\|.*").arg(QLatin1String(ecode))));
    QStringList cells;
    for (const QString& l : register_lines.mid(first, 3)) {
      QString amount_cells = l.mid(46); // past the serial, code, name and leave columns
      while (amount_cells.endsWith(u' '))
        amount_cells.chop(1);
      cells << amount_cells;
    }
    return cells;
  };
  EXPECT_EQ(amounts("J005"), (QStringList{"  30000.00|   5000.00|  35000.00|            |Cash      |",
                                          "  21000.00|   3500.00|  24500.00|            |          |",
                                          "   2520.00|          |   2520.00|    21980.00|          |"}));
  EXPECT_EQ(amounts("L006"), (QStringList{"  30000.00|   5000.00|  35000.00|            |Cash      |",
                                          "  20000.00|   3333.00|  23333.00|            |          |",
                                          "   2400.00|          |   2400.00|    20933.00|          |"}));
  EXPECT_EQ(amounts("R007"), (QStringList{"  30000.00|   5000.00|  35000.00|            |Cash      |",
                                          "  15000.00|   2500.00|  17500.00|            |          |",
                                          "   1800.00|          |   1800.00|    15700.00|          |"}));
}

// Every employee computed is on the payment list of his payment mode, a leaver's final salary
// included, and the lists add up to the register's net. BASIC 30000 (deducting loss of pay) and HRA
// 5000 a month, PF 12 % of the basic paid:
// - L20 leaves on 20 April (paid by bank): 20 days of 30, BASIC 20000, HRA 3333, PF 2400, net 20933;
// - B11 joins on the 10th and leaves on the 20th (by cheque): 11 days, BASIC 11000, HRA 1833
//   (1833.33 in whole units), PF 1320, net 11513;
// - K15 leaves on 15 April (in cash): 15 days, BASIC 15000, HRA 2500, PF 1800, net 15700;
// - E001 (bank), E002 (cheque), E003 and E004 (cash), the whole month: 35000 - 3600 = 31400 each.
// Bank 31400 + 20933 = 52333, cheque 31400 + 11513 = 42913, cash 2 x 31400 + 15700 = 78500:
// 173746 in all, the register's net.
TEST_F(MonthDocuments, EveryComputedEmployeeIsOnTheListOfHisPaymentModeLeaversIncluded)
{
  employee(QStringLiteral("L20"), QDate(2020, 1, 1), QDate(2024, 4, 20));
  revision(QStringLiteral("L20"), QDate(2020, 1, 1), {{"BASIC", 30000}, {"HRA", 5000}});
  employee(QStringLiteral("B11"), QDate(2024, 4, 10), QDate(2024, 4, 20));
  revision(QStringLiteral("B11"), QDate(2024, 4, 10), {{"BASIC", 30000}, {"HRA", 5000}});
  employee(QStringLiteral("K15"), QDate(2020, 1, 1), QDate(2024, 4, 15));
  revision(QStringLiteral("K15"), QDate(2020, 1, 1), {{"BASIC", 30000}, {"HRA", 5000}});
  conn().exec(QStringLiteral("UPDATE employee_master SET pfno = '0417', salaryac = 'L0401' || ecode, "
                             "epaymentmode = 'Cash' WHERE ecode IN ('L20', 'B11', 'K15')"));
  conn().exec(QStringLiteral("UPDATE employee_master SET epaymentmode = 'Bank', bankname = 'SBI', "
                             "bankac = 'AC-' || ecode WHERE ecode IN ('E001', 'L20')"));
  conn().exec(QStringLiteral("UPDATE employee_master SET epaymentmode = 'Cheque' WHERE ecode IN ('E002', 'B11')"));
  add_accounts(conn(), {"L0401L20", "L0401B11", "L0401K15"});
  SlipRunRequest all;
  all.recalculate = true;
  ASSERT_TRUE(run(all).journal->ok);

  struct Case {
    PaymentMode mode;
    QStringList lines; // each employee's line, from the name on
    const char* total;
  };
  const Case cases[] = {
    {PaymentMode::Bank,
     {QStringLiteral("E001  Test                    |AC-E001             |    31400.00|"),
      QStringLiteral("L20  Test                     |AC-L20              |    20933.00|")},
     "    52333.00"},
    {PaymentMode::Cheque,
     {QStringLiteral("B11  Test                     |    11513.00|"),
      QStringLiteral("E002  Test                    |    31400.00|")},
     "    42913.00"},
    {PaymentMode::Cash,
     {QStringLiteral("E003  Test                    |    31400.00|"),
      QStringLiteral("E004  Test                    |    31400.00|"),
      QStringLiteral("K15  Test                     |    15700.00|")},
     "    78500.00"},
  };
  for (const Case& k : cases) {
    events->events.clear();
    const QString text = list_text(k.mode);
    QStringList lines;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
      if (line.contains(QRegularExpression(QStringLiteral("^ *\\d+\\|"))))
        lines << line.section(u'|', 1);
    EXPECT_EQ(lines, k.lines) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL NET PAYABLE") + QString(63, u' ') + QLatin1String(k.total)))
      << text.toStdString();
    EXPECT_TRUE(events->boxes().isEmpty()) << events->boxes().join(u'\n').toStdString();
  }
  EXPECT_TRUE(register_text().contains(QStringLiteral("   173746.00")));
}

} // namespace
