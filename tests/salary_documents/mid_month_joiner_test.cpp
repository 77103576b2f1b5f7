// The first month of an employee who joins in the middle of it, as the README leads a new user
// through it: the heads first added as the window proposes them (from today), put right when the
// salary revision says why it takes no amount, the revision from the joining day, the days present
// from it, and both forms of the slip.
#include "first_month.h"

#include "common/windows/recordset_grid.h"
#include "pdf/pdf_checks.h"
#include "salary_documents/slip_run.h"
#include "salary_documents/windows/rpa_salary_slip.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/result_rows.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

class MidMonthJoiner : public FirstMonth {
protected:
  MidMonthJoiner() { shots = QStringLiteral("mid_month_joiner"); }

  // In the salary structure's list, the head of the row: Enter edits it, a day is typed into "With
  // Effect From", Update.
  void in_force_from_the_first(FRM_SALARY_STRUCTURE* w, int row)
  {
    w->DBG_STRUCTURE->select_row(row);
    w->DBG_STRUCTURE->setFocus();
    press_enter();
    at("DTP_WEF", QStringLiteral("01"));
    click(w->BTN_Update);
    no_messages("a head from the first");
  }

  // Kiran Das joins today, the 15th, at 15000 basic and 6000 house rent a month.
  const NewEmployee kiran{"E04", "Mr", "Kiran", "Das", "S. Das", "WORKS", "2004", "55004", "15000", "6000", "15Mar2025"};
};

TEST_F(MidMonthJoiner, FromTheJoiningDayToBothFormsOfTheSlip)
{
  leave_types({{"PRESENT", "WRK"}, {"Week Day Off", "WDO"}, {"Loss of Pay", "LOP"}, {"Casual Leave", "CL"}});
  // The heads as a new user first adds them, with the "With Effect From" the window proposes: today.
  heads({Head{"Basic Salary", "basic", "Basic", true, "", "Salaries", "", ""},
         Head{"Allowance", "hra", "HRA", true, "", "Salaries", "", ""},
         Head{"Deduction", "pf", "PF", false, "BASIC * 0.12", "Contributions", "", ""},
         Head{"Employer Contribution", "epf", "Employer PF", false, "BASIC * 0.13", "Contributions", "Employer", ""}});
  ASSERT_EQ(column_of(conn(), QStringLiteral("SELECT DISTINCT wef FROM pay_salary_structure")), QStringList{"2025-03-15"});

  // The master leads on to the revision, which cannot take a salary yet and says why.
  auto* master = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(master, nullptr);
  FRM_EMPLOYEE_CHANGE* revision = save_employee(master, kiran);
  ASSERT_NE(revision, nullptr);
  EXPECT_TRUE(revision->TXT.isEmpty());
  click(revision->BTN_Add);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("No fixed salary head is in force for the whole of March 2025, so no "
                                                      "amount can be entered.\rIn Payroll Salary Structure, give the salary "
                                                      "heads a \"With Effect From\" on or before 01/03/2025.")});
  screenshot(shots + QStringLiteral("_4_revision_without_heads"));
  c.ui->prompts.clear();
  close_revision_over_master(revision);
  click(master->BTN_EXIT);

  // The heads put right: in force from the first (the list shows them by type: BASIC, HRA, PF, EPF).
  auto* structure = open<FRM_SALARY_STRUCTURE>(QStringLiteral("MENU_SALARY_STRUCTURE"));
  ASSERT_NE(structure, nullptr);
  for (int row = 0; row < 4; ++row)
    in_force_from_the_first(structure, row);
  click(structure->BTN_EXIT);
  ASSERT_EQ(column_of(conn(), QStringLiteral("SELECT DISTINCT wef FROM pay_salary_structure")), QStringList{"2025-03-01"});

  // Master > Employee Salary Change: the first revision proposes the joining day.
  revision = open<FRM_EMPLOYEE_CHANGE>(QStringLiteral("MENU_SUBSEQUENT"));
  ASSERT_NE(revision, nullptr);
  ASSERT_EQ(revision->TXT.size(), 2);
  at("txt_Ecode", QStringLiteral("E04"));
  settle();
  ASSERT_EQ(focused(), revision->BTN_Add);
  revise(revision, kiran);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, chgdate, wet, basic, hra FROM employee_change")),
            (Rows{{"E04", "2025-03-15", "2078-12-31", "15000", "6000"}}));
  click(revision->BTN_EXIT);

  // Present from the joining day; the days before it are refused.
  auto* attendance = open<FRM_EMPLOYEE_ATTENDENCE>(QStringLiteral("MENU_ATTENDENCE"));
  ASSERT_NE(attendance, nullptr);
  at("TXT_ECODE", QStringLiteral("E04"));
  choose(attendance, QStringLiteral("WRK"));
  at("DTP_LEAVE", QStringLiteral("01"));
  at("DTP_TO", QStringLiteral("31"));
  press_enter();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("The employee joined on 15-Mar-2025: the days before it cannot "
                                                      "be marked WRK.")});
  c.ui->prompts.clear();
  mark(attendance, QStringLiteral("WRK"), "15", "31");
  screenshot(shots + QStringLiteral("_5_attendance"));
  choose(attendance, QStringLiteral("Exit"));

  // The slips as PDF, recalculating; then as printer text, not recalculating.
  auto* slips = open<RPA_SALARY_SLIP>(QStringLiteral("MENU_SALARY_SLIP"));
  ASSERT_NE(slips, nullptr);
  at("CHK_RECLC", QStringLiteral(" "));
  at("DC_Ename");
  at("CHK_DeptSort");
  at("CHK_DESIG");
  ASSERT_EQ(focused(), slips->BTN_PDF);
  press_enter();
  no_messages("PDF slips");
  ASSERT_EQ(slips->last_run().slips, 1);
  // 17 days paid of 31: the 14 days present and the 3 Sundays from the 15th.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT wrk, wdo, lop, obasic, basic, ohra, hra, pf, epf FROM employee_salary")),
            (Rows{{"14", "3", "14", "15000", "8226", "6000", "3290", "987", "1069"}}));
  const QString text = drawn_text(slip_pdf_path(1));
  for (const char* expected : {"PRESENT | 14.00 Week Day Off | 3.00 Loss of Pay | Casual Leave | Before Joining | 14.00",
                               "BASIC | 15000.00| 8226.00 HRA | 6000.00| 3290.00 PF | | -987.00",
                               "Gross Salary | 21000.00| 11516.00", "Net Payable | | 10529.00"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\nin: " << text.toStdString();

  click(slips->CHK_RECLC);
  ASSERT_FALSE(slips->CHK_RECLC->isChecked());
  click(slips->BTN_PRINT);
  no_messages("printer text slips");
  QFile file(slip_text_path(1));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString lines = QString::fromLatin1(file.readAll());
  // The same days and amounts as the PDF's; the leave cells read by their descriptions or codes,
  // those the company lacks with no days.
  for (const char* expected :
       {"|Employee Code|            E04            |P.F. Number:            2004 |    14.0     |   Earn Lv. |  -      |"
        "   LOP   |    -   |",
        "|Employee Name|Kiran  Das                 |         |                 |Bef.Join 14.0| Casual Lv. |  -      |"
        "   CPL   |    -   |",
        "|  Designation|CLERK                      | Dep.Name|WORKS            |             |    WDO     |  3.0    |"
        "    FL   |    -   |",
        "|BASIC        |     15000.00|      8226.00|HRA          |      6000.00|      3290.00|PF           |       987.00|"
        "             |",
        "|TOTALS:            15000.00|      8226.00|                    6000.00|      3290.00|                     987.00|"
        "     10529.00|",
        "|GROSS SALARY:      21000.00|"})
    EXPECT_TRUE(lines.contains(QString::fromLatin1(expected))) << expected << "\nin:\n" << lines.toStdString();
  screenshot(shots + QStringLiteral("_6_slips"));
}

} // namespace
