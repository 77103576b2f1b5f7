// A new company's first month, from its leave types to its salary slips and journal, step by step as
// the README leads a new user through the windows of the main menu, on the example company that the
// installation's set-up makes; its salary heads post to the accounts the company starts with.
#include "first_month.h"
#include "golden_file.h"

#include "common/windows/recordset_grid.h"
#include "payroll/windows/frm_employee_monthly_entry.h"
#include "pdf/pdf_checks.h"
#include "salary_documents/slip_run.h"
#include "salary_documents/windows/rpa_salary_slip.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/ledger_checks.h"
#include "support/result_rows.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class MonthEndToEnd : public FirstMonth {
protected:
  MonthEndToEnd() { shots = QStringLiteral("month_end_to_end"); }

  void employees()
  {
    auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
    ASSERT_NE(w, nullptr);
    for (const NewEmployee& e :
         {NewEmployee{"E01", "Mrs", "Asha", "Kulkarni", "S. Kulkarni", "ACCOUNTS", "1001", "55001", "30000", "5000"},
          NewEmployee{"E02", "Mr", "Vinod", "Patil", "S. Patil", "WORKS", "1002", "55002", "18600", "3100"},
          NewEmployee{"E03", "Ms", "Meera (Jr)", "Joshi", "S. Joshi", "WORKS", "1003", "55003", "12000", "0"}}) {
      FRM_EMPLOYEE_CHANGE* revision = save_employee(w, e);
      ASSERT_NE(revision, nullptr);
      revise(revision, e);
      close_revision_over_master(revision);
    }
    click(w->BTN_EXIT);
  }

  // Every working day of March marked present (Sundays stay off); Asha took a casual leave on the
  // 12th, Vinod a day without pay on the 18th.
  void attendance()
  {
    auto* w = open<FRM_EMPLOYEE_ATTENDENCE>(QStringLiteral("MENU_ATTENDENCE"));
    ASSERT_NE(w, nullptr);
    for (const char* code : {"E01", "E02", "E03"}) {
      at("TXT_ECODE", QString::fromLatin1(code));
      ASSERT_EQ(w->LSV_DAY->rowCount(), 31);
      const QString ecode = QString::fromLatin1(code);
      if (ecode == QLatin1String("E02")) {
        mark(w, QStringLiteral("WRK"), "01", "17");
        mark(w, QStringLiteral("WRK"), "19", "31");
      } else {
        mark(w, QStringLiteral("WRK"), "01", "31");
      }
      if (ecode == QLatin1String("E01"))
        mark(w, QStringLiteral("CL"), "12", "12");
      screenshot(QStringLiteral("month_end_to_end_5_attendance_") + ecode);
      choose(w, ecode == QLatin1String("E03") ? QStringLiteral("Exit") : QStringLiteral("Change Employee"));
    }
  }

  // The monthly data window: the employee's row of the list reached with the arrow keys, Enter to
  // key it, the advance recovered; Enter in the last field saves. The days are the attendance
  // window's (the example company keeps its attendance day by day), so the window asks for none.
  void monthly_data()
  {
    auto* w = open<FRM_EMPLOYEE_MONTHLY_ENTRY>(QStringLiteral("MENU_MONTH_ENTRY"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->DBG_DATA->row_count(), 3);
    ASSERT_EQ(focused(), w->DBG_DATA);
    QTest::keyClick(w->DBG_DATA, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(w->DBG_DATA->value(w->DBG_DATA->current_row(), QStringLiteral("Code")).toString(), QStringLiteral("E01"));
    press_enter();
    ASSERT_EQ(w->keyed_employee(), QStringLiteral("E01"));
    EXPECT_TRUE(w->TXT_EL.isEmpty());
    ASSERT_EQ(w->TXT.size(), 1);
    screenshot(QStringLiteral("month_end_to_end_6_monthly_data"));
    at("TXT_0", QStringLiteral("1500"));
    EXPECT_TRUE(w->keyed_employee().isEmpty()) << "saved";
    no_messages("monthly data");
    screenshot(QStringLiteral("month_end_to_end_6_monthly_data_keyed"));
    click(w->BTN_EXIT);
  }
};

TEST_F(MonthEndToEnd, FromLeaveTypesToSlipsAndTheJournal)
{
  leave_types({{"PRESENT", "WRK"}, {"Week Day Off", "WDO"}, {"Leave", "LOP"}, {"Casual", "CL"}});
  ASSERT_EQ(column_of(conn(), QStringLiteral("SELECT lcode FROM pay_leave_master ORDER BY seq")),
            (QStringList{QStringLiteral("WRK"), QStringLiteral("WDO"), QStringLiteral("LOP"), QStringLiteral("CL")}));

  heads({Head{"Basic Salary", "basic", "Basic", true, "", "Salaries", ""},
         Head{"Allowance", "hra", "HRA", true, "", "Salaries", ""},
         Head{"Deduction", "pf", "PF", false, "BASIC * 0.12", "Contributions", ""},
         Head{"Deduction", "adv", "Advance", false, "", "Advances", ""},
         Head{"Employer Contribution", "epf", "Employer PF", false, "BASIC * 0.13", "Contributions", "Employer"}});
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT tp, description, col_name, fix, variable, ded_lop, calcmethod, "
                                           "salary_ac, COALESCE(contra_ac, '') FROM pay_salary_structure "
                                           "ORDER BY tp, code")),
            (Rows{{"A", "BASIC", "BASIC", "1", "0", "1", "", "P020601", ""},
                  {"B", "HRA", "HRA", "1", "0", "1", "", "P020601", ""},
                  {"D", "PF", "PF", "0", "1", "0", "BASIC * 0.12", "L040301", ""},
                  {"D", "ADV", "ADVANCE", "0", "0", "0", "", "A030801", ""},
                  {"X", "EPF", "EMPLOYER PF", "0", "1", "0", "BASIC * 0.13", "L040301", "P020602"}}));
  employees();
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, initial, fname, lname, father_name, edob, edoj, edepartment, "
                                           "edesignation, elocation, pfno, bankac, bankname, epaymentmode, salaryac "
                                           "FROM employee_master ORDER BY ecode")),
            (Rows{{"E01", "Mrs", "Asha", "Kulkarni", "S. Kulkarni", "1990-01-01", "2021-06-01", "ACCOUNTS", "CLERK",
                   "PUNE", "1001", "55001", "CANARA BANK", "Bank", "SALARE01"},
                  {"E02", "Mr", "Vinod", "Patil", "S. Patil", "1990-01-01", "2021-06-01", "WORKS", "CLERK", "PUNE",
                   "1002", "55002", "CANARA BANK", "Bank", "SALARE02"},
                  {"E03", "Ms", "Meera (jr)", "Joshi", "S. Joshi", "1990-01-01", "2021-06-01", "WORKS", "CLERK", "PUNE",
                   "1003", "55003", "CANARA BANK", "Bank", "SALARE03"}}));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, chgdate, wet, edepartment, basic, hra FROM employee_change "
                                           "ORDER BY ecode")),
            (Rows{{"E01", "2025-03-01", "2078-12-31", "ACCOUNTS", "30000", "5000"},
                  {"E02", "2025-03-01", "2078-12-31", "WORKS", "18600", "3100"},
                  {"E03", "2025-03-01", "2078-12-31", "WORKS", "12000", "0"}}));
  attendance();
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, lcode, count(*) FROM employee_leave GROUP BY ecode, lcode "
                                           "ORDER BY ecode, lcode")),
            (Rows{{"E01", "CL", "1"}, {"E01", "WDO", "5"}, {"E01", "WRK", "25"},
                  {"E02", "LOP", "1"}, {"E02", "WDO", "5"}, {"E02", "WRK", "25"},
                  {"E03", "WDO", "5"}, {"E03", "WRK", "26"}}));

  monthly_data();
  // Only the employee keyed has a row yet; the slip run prepares the others' months.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, adv, calculated FROM employee_salary ORDER BY ecode")),
            (Rows{{"E01", "1500", "0"}}));

  // The slips: "Recalculate Paid Salary" ticked with the space bar, Enter past the choices (every
  // employee) to the PDF button, Enter.
  auto* w = open<RPA_SALARY_SLIP>(QStringLiteral("MENU_SALARY_SLIP"));
  ASSERT_NE(w, nullptr);
  at("CHK_RECLC", QStringLiteral(" "));
  ASSERT_TRUE(w->CHK_RECLC->isChecked());
  at("DC_Ename");
  at("CHK_DeptSort");
  at("CHK_DESIG");
  ASSERT_EQ(focused(), w->BTN_PDF);
  screenshot(QStringLiteral("month_end_to_end_7_slip_window"));
  press_enter();
  no_messages("slip run");
  ASSERT_EQ(w->last_run().slips, 3);
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_EQ(c.desktop->calls[0].target, slip_pdf_path(1)) << "the slips are shown";

  // The month as the engine left it: Vinod's day without pay comes off his fixed heads.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, wrk, wdo, lop, cl, basic, hra, pf, adv, epf, calculated "
                                           "FROM employee_salary ORDER BY ecode")),
            (Rows{{"E01", "25", "5", "0", "1", "30000", "5000", "3600", "1500", "3900", "1"},
                  {"E02", "25", "5", "1", "0", "18000", "3000", "2160", "<null>", "2340", "1"},
                  {"E03", "26", "5", "0", "0", "12000", "0", "1440", "<null>", "1560", "1"}}));

  // The PDF: a sound file; each slip with the employee's name, heads, amounts and net pay in words.
  const QString pdf = slip_pdf_path(1);
  EXPECT_EQ(external_check_errors(pdf), QStringList());
  const QString text = drawn_text(pdf);
  for (const char* expected :
       {"Code: E01 Name: Asha Kulkarni Next of Kin: S. Kulkarni Designation: CLERK P.F. Number: 1001 "
        "Department: ACCOUNTS Currency: INR",
        "PRESENT | 25.00 Week Day Off | 5.00 Leave | Casual | 1.00",
        "BASIC | 30000.00| 30000.00 HRA | 5000.00| 5000.00 PF | | -3600.00 ADVANCE | | -1500.00",
        "Net Payable | | 29900.00 EMPLOYER PF | 3900.00 Net Payable 29900.00 "
        "Rupees Twenty Nine Thousand Nine Hundred Only A/c Name: Asha Kulkarni Bank A/c : 55001",
        "Code: E02 Name: Vinod Patil Next of Kin: S. Patil Designation: CLERK P.F. Number: 1002 Department: WORKS",
        "PRESENT | 25.00 Week Day Off | 5.00 Leave | 1.00 Casual |",
        "BASIC | 18600.00| 18000.00 HRA | 3100.00| 3000.00 PF | | -2160.00 ADVANCE | |",
        "Net Payable | | 18840.00 EMPLOYER PF | 2340.00 Net Payable 18840.00 "
        "Rupees Eighteen Thousand Eight Hundred Forty Only A/c Name: Vinod Patil Bank A/c : 55002",
        "Code: E03 Name: Meera (jr) Joshi Next of Kin: S. Joshi Designation: CLERK P.F. Number: 1003 Department: WORKS",
        "BASIC | 12000.00| 12000.00 HRA | | PF | | -1440.00 ADVANCE | |",
        "Net Payable | | 10560.00 EMPLOYER PF | 1560.00 Net Payable 10560.00 "
        "Rupees Ten Thousand Five Hundred Sixty Only A/c Name: Meera (jr) Joshi Bank A/c : 55003"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\nin: " << text.toStdString();

  // The journal: one voucher dated the month's last day whose debits and credits agree.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT mcode, nart, debit, credit FROM ledger WHERE vctp = 'JVSAL' "
                                           "AND vcdt = '20250331' AND vcno = 20250331 ORDER BY mcode, debit, credit")),
            (Rows{{"A030801", "ADV Payable for Mar-2025", "0.00", "1500.00"},
                  {"L040301", "PF Payable for Mar-2025", "0.00", "7200.00"},
                  {"L040301", "EPF Payable for Mar-2025", "0.00", "7800.00"},
                  {"P020601", "HRA Payable for Mar-2025", "8000.00", "0.00"},
                  {"P020601", "BASIC Payable for Mar-2025", "60000.00", "0.00"},
                  {"P020602", "EPF Contribution for Mar-2025", "7800.00", "0.00"},
                  {"SALARE01", "Salary Payable for Mar-2025", "0.00", "29900.00"},
                  {"SALARE02", "Salary Payable for Mar-2025", "0.00", "18840.00"},
                  {"SALARE03", "Salary Payable for Mar-2025", "0.00", "10560.00"}}));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT count(*), sum(debit), sum(credit) FROM ledger WHERE vctp = 'JVSAL' "
                                           "AND vcdt = '20250331' AND vcno = 20250331")),
            (Rows{{"9", "75800.00", "75800.00"}}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());

  // The printer text, byte for byte.
  click(w->BTN_PRINT);
  no_messages("printer text");
  ASSERT_EQ(c.desktop->calls.size(), 2);
  EXPECT_EQ(c.desktop->calls[1].target, slip_text_path(1));
  QFile file(slip_text_path(1));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  expect_golden(file.readAll(), QStringLiteral("MONTH_END_TO_END.TXT"));
  screenshot(QStringLiteral("month_end_to_end_8_done"));
}

} // namespace
