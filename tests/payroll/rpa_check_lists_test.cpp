/*
 * Drives the two check list windows from opening to export, and checks what a user without the
 * right sees. Each export test puts data in the database, opens the window, presses the Excel
 * button and then looks at the files the recording desktop was asked to open. Messages are read
 * from the recording user interface in the same way. Reports go to a temporary home directory that
 * lasts as long as the fixture.
 */
#include "payroll_windows_fixture.h"

#include "payroll/monthly_entry.h"
#include "payroll/windows/rpa_check_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class CheckListWindows : public PayrollWindowTest {
protected:
  CheckListWindows()
  {
    // The home directory is passed through the process environment, so it has to be set before a
    // window writes a report and taken back in the destructor, or later tests in the same process
    // would point to a deleted directory.
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("REPORTS"));
    define(QStringLiteral("BASIC"), QStringLiteral("A"), [](SalaryHead& h) { h.fix = true; });
    define(QStringLiteral("BONUS"), QStringLiteral("B"));
    employee(QStringLiteral("E1"), QStringLiteral("Anil"), {{"BASIC", 24000}});
    employee(QStringLiteral("E2"), QStringLiteral("Bina"), {{"BASIC", 30000}});
    conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('D', 1, 'STORES'), ('D', 2, 'ACCOUNTS')"));
    // Both employees were created in STORES, so E2 has to be moved for a choice of department to
    // make a difference.
    conn().exec(QStringLiteral("UPDATE employee_master SET edepartment = 'STORES' WHERE ecode = 'E1'"));
    conn().exec(QStringLiteral("UPDATE employee_master SET edepartment = 'ACCOUNTS' WHERE ecode = 'E2'"));
  }
  ~CheckListWindows() override { qunsetenv("BRIMVALETTA_HOME"); }
  // The workbooks the desktop was asked to open.
  QStringList opened()
  {
    QStringList files;
    // The calls pile up over the whole test, so the list also shows files opened by earlier
    // clicks. The directory is cut off because the temporary path differs from run to run.
    for (const RecordingDesktop::Call& call : c.desktop->calls)
      files << QFileInfo(call.target).fileName();
    return files;
  }
  QTemporaryDir home;
};

TEST_F(CheckListWindows, MonthlyEntryCheckListOfADepartmentIsExported)
{
  save_employee_month(ctx(), QStringLiteral("E1"), kMarch, {}, {{"BONUS", 750.0}});
  auto* w = open<RPA_MONTHLY_ENTRY_CHECK_LIST>(QStringLiteral("MENU_MONTHLY_ENTRY_CHECK_LIST"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CMB_MON_YR->currentText(), QStringLiteral("Mar-2025"));
  // The two entries are the departments put into parameter by the fixture.
  ASSERT_EQ(w->CMB_SELECTION[0]->count(), 2);
  key_in(w->CMB_SELECTION[0], QStringLiteral("STORES"));
  screenshot(QStringLiteral("rpa_monthly_entry_check_list"));
  QTest::mouseClick(w->BTN_EXCEL, Qt::LeftButton);
  settle();
  // When the export fails, the messages shown to the user are printed along with the failure, as
  // they usually tell why.
  EXPECT_EQ(opened(), QStringList{QStringLiteral("MONTHLY_CHECK_LIST_ENTRY.xlsx")}) << c.ui->texts().join(u'|').toStdString();
  // No text version of the report may be left in REPORTS after the export.
  EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("REPORTS/MONTHLY_CHECK_LIST_ENTRY.TXT"))));
}

TEST_F(CheckListWindows, OvertimeCheckListIsExportedAndSaysWhenNobodyHasOvertime)
{
  // With nobody on overtime the first click must end in a message and open no file; the single
  // file expected at the end confirms that.
  conn().exec(QStringLiteral("UPDATE employee_master SET ottype = 'N/A'"));
  auto* w = open<RPA_OVER_TIME_CHECK_LIST>(QStringLiteral("MENU_OVER_TIME_CHECK_LIST"));
  ASSERT_NE(w, nullptr);
  w->DTP_DT->setDate(kMarch);
  QTest::mouseClick(w->BTN_EXCEL, Qt::LeftButton);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("No Date found for the month of Mar-2025")});
  conn().exec(QStringLiteral("UPDATE employee_master SET ottype = 'ACTUAL', otrate = 2 WHERE ecode = 'E1'"));
  // From 09:00 to 19:00 is ten hours, two more than the 8 in the company's man_hours, which gives
  // the list something to show for E1.
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                             "VALUES (1, 'E1', '20250304', 'WRK', 0, '09:00', '19:00')"));
  screenshot(QStringLiteral("rpa_over_time_check_list"));
  QTest::mouseClick(w->BTN_EXCEL, Qt::LeftButton);
  settle();
  EXPECT_EQ(opened(), QStringList{QStringLiteral("OverTimeCheckList.xlsx")});
}

TEST_F(CheckListWindows, UserWithoutTheUseOfTheListIsTurnedAway)
{
  // The right to use Monthly Data does not open its check list, and for the overtime list the
  // other three rights do not make up for ouse being 0.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) VALUES "
                             "(1, 'CLERK', 'Monthly Data', 1, 1, 1, 1), (1, 'CLERK', 'Over Time Chek List', 0, 1, 1, 1)"));
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  for (const char* name : {"RPA_MONTHLY_ENTRY_CHECK_LIST", "RPA_OVER_TIME_CHECK_LIST"}) {
    // A QPointer turns null when its widget is deleted, so the test can ask whether the window is
    // gone without touching freed memory. The deletion may wait for the event loop, hence settle
    // before the check.
    QPointer<QWidget> w = registry.create(QString::fromLatin1(name), ctx());
    settle();
    EXPECT_TRUE(w.isNull()) << name << " closes itself";
  }
  EXPECT_EQ(c.ui->texts(), (QStringList{QStringLiteral("You are not allowed to use Monthly Entry Check List"),
                                        QStringLiteral("You are not allowed to use Over Time Chek List")}));
}

} // namespace
