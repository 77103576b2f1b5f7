/*
 * Drives the statutory report windows the way a user does and then checks what came out. The
 * fixture joins the main window harness with the ESI rows and points BRIMVALETTA_HOME at a
 * temporary folder, where the tests look for the files written. A test opens its window, compares
 * the opening values, changes some controls and clicks a run button. Files handed to the desktop
 * and messages shown are recorded in c.desktop and c.ui, and these lists grow through a test.
 */
#include "esi_fixture.h"

#include "signin/windows/mdi_start_frm.h"
#include "statutory/windows/frm_tds_calculator.h"
#include "statutory/windows/rpa_employee_esi6a.h"
#include "statutory/windows/rpa_employee_esi7.h"
#include "statutory/windows/rpa_esi_report_departmentwise.h"
#include "statutory/windows/rpa_form12_ar.h"
#include "statutory/windows/rpa_form4_ar.h"
#include "statutory/windows/statutory_window_parts.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The ESI data of April to September 2024 in the main window's company, and an install folder of
// the test's own.
class StatutoryWindow : public MainWindowTest, protected EsiData {
protected:
  // The bases are built first, MainWindowTest before EsiData, so the connection is there when
  // EsiData takes it. The member home exists only after both, which is why the environment
  // variable is set in the body.
  StatutoryWindow() : EsiData(conn())
  {
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    for (const char* folder : {"REPORTS", "DOWNLOAD"})
      QDir(home.path()).mkpath(QString::fromLatin1(folder));
  }
  // The variable belongs to the whole process. This body runs before home is destroyed, so the
  // variable is gone before the folder is, and a later test does not inherit a dead path.
  ~StatutoryWindow() override { qunsetenv("BRIMVALETTA_HOME"); }

  QString file(const QString& relative) const { return home.filePath(relative); }
  static void click(QPushButton* b)
  {
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  }
  // Chooses the month of a picker and leaves it with Enter, as a user does.
  static void choose(QDateEdit* picker, const QDate& date)
  {
    // press_enter() names no target, so the picker needs the focus before the key is sent.
    picker->setFocus();
    picker->setDate(date);
    press_enter();
  }
  // Returns bare file names in the order of the calls, because the path of the temporary folder
  // changes from run to run.
  QStringList opened() const
  {
    QStringList files;
    for (const RecordingDesktop::Call& call : c.desktop->calls)
      files << QFileInfo(call.target).fileName();
    return files;
  }

  QTemporaryDir home;
};

} // namespace

// Both departments start selected, so the choice is made by clicking one off. The report must then
// hold a heading for STORES and none for ADMIN.
TEST_F(StatutoryWindow, Form6AFromTheMenu)
{
  auto* w = open<RPA_EMPLOYEE_ESI6A>(QStringLiteral("MENU_EMPESI6A"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Bi-Annual ESI Form6A YOU ARE WORKING ON  March-2025"));
  EXPECT_EQ(w->DTP_DAT_0->date(), QDate(2024, 4, 1));
  EXPECT_EQ(w->DTP_DAT_1->date(), QDate(2025, 3, 31));
  EXPECT_EQ(w->FRAM_LISTS->LST_DEPARTMENT->selectedItems().size(), 2);
  EXPECT_EQ(w->CMB_SEQ->currentText(), QStringLiteral("ESI NO"));

  choose(w->DTP_DAT_1, QDate(2024, 9, 30));
  w->CMB_SEQ->setCurrentText(QStringLiteral("DEPARTMENT"));
  // Only the STORES department: the ADMIN entry is clicked off.
  const QList<QListWidgetItem*> admin = w->FRAM_LISTS->LST_DEPARTMENT->findItems(QStringLiteral("ADMIN"), Qt::MatchExactly);
  ASSERT_EQ(admin.size(), 1);
  // visualItemRect() answers in viewport coordinates, so the click goes to the viewport and not to
  // the list widget, whose frame would shift the point. The click switches this one entry off and
  // leaves STORES selected.
  QTest::mouseClick(w->FRAM_LISTS->LST_DEPARTMENT->viewport(), Qt::LeftButton, {},
                    w->FRAM_LISTS->LST_DEPARTMENT->visualItemRect(admin.first()).center());
  EXPECT_FALSE(admin.first()->isSelected());
  screenshot(QStringLiteral("rpa_employee_esi6a"));
  click(w->CMD_VIEWREPORT);

  const QStringList lines = file_lines(file(QStringLiteral("REPORTS/PEV.TXT")));
  ASSERT_FALSE(lines.isEmpty());
  // One heading: the arrears pass goes on in the department the regular pass ended with.
  EXPECT_EQ(lines.filter(QStringLiteral("DEPARTMENT:STORES")).size(), 1);
  EXPECT_TRUE(lines.filter(QStringLiteral("DEPARTMENT:ADMIN")).isEmpty());
  EXPECT_EQ(lines.filter(QStringLiteral("Chitra  Das")).size(), 1);
  EXPECT_EQ(opened(), QStringList{QStringLiteral("PEV.TXT")});
  EXPECT_TRUE(c.ui->prompts.isEmpty());
}

// Checks the default period, the 180 days up to the clock's today, then a refused run and a good
// one in the same window.
TEST_F(StatutoryWindow, Form7FromTheMenu)
{
  auto* w = open<RPA_EMPLOYEE_ESI7>(QStringLiteral("MENU_ESIFORM7"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dtp_TO->date(), c.clock->today());
  EXPECT_EQ(w->dtp_FROM->date(), c.clock->today().addDays(-180));
  EXPECT_EQ(w->cmb_MODE->currentText(), QStringLiteral("DEPARTMENT"));

  // A period ending before it begins is refused at the run.
  w->dtp_FROM->setDate(QDate(2024, 10, 1));
  w->dtp_TO->setDate(QDate(2024, 9, 1));
  click(w->cmd_VIEWREPORT);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Plz check the date")});
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("REPORTS/FORM7REPORT.TXT"))));

  w->dtp_FROM->setDate(QDate(2024, 4, 1));
  choose(w->dtp_TO, QDate(2024, 9, 30));
  screenshot(QStringLiteral("rpa_employee_esi7"));
  click(w->cmd_VIEWREPORT);
  const QStringList lines = file_lines(file(QStringLiteral("REPORTS/FORM7REPORT.TXT")));
  ASSERT_GT(lines.size(), 11);
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Contribution period from April-2024TOSeptember-2024")));
  // file_lines() drops the empty piece after the final CR LF, so last() is the last line printed,
  // here a ruling of 240 dashes.
  EXPECT_EQ(lines.last(), QString(240, u'-'));
  EXPECT_EQ(opened(), QStringList{QStringLiteral("FORM7REPORT.TXT")});
}

// Makes two outputs for April 2024 from one window: the department statement, then the e-return as
// a CSV file and a workbook. Only the workbook of the return is handed to the desktop.
TEST_F(StatutoryWindow, MonthlyStatementAndEReturnFromTheMenu)
{
  auto* w = open<RPA_ESI_REPORT_DEPARTMENTWISE>(QStringLiteral("MENU_ESIDEPT"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->OPT_SEQ_1->isChecked());
  EXPECT_EQ(w->DTP_DAT->date(), QDate(2025, 3, 15));
  choose(w->DTP_DAT, QDate(2024, 4, 1));
  QTest::mouseClick(w->OPT_SEQ_0, Qt::LeftButton);
  screenshot(QStringLiteral("rpa_esi_report_departmentwise"));
  // Every department is chosen at the start, and the list is no block of the selection colour;
  // an entry chosen still looks unlike one that is not.
  QListWidget* departments = w->FRAM_LISTS->LST_DEPARTMENT;
  ASSERT_EQ(departments->selectedItems().size(), departments->count());
  EXPECT_EQ(share_in_selection_colour(departments), 0.0);
  // The row's centre is in viewport coordinates while grab() draws the whole list with its frame,
  // so the point is mapped to the list before a pixel is read. The same point is read twice, with
  // only the selection changed in between.
  const QPoint first_row = departments->visualItemRect(departments->item(0)).center();
  const QColor chosen = departments->grab().toImage().pixelColor(departments->viewport()->mapTo(departments, first_row));
  departments->item(0)->setSelected(false);
  const QColor unchosen = departments->grab().toImage().pixelColor(departments->viewport()->mapTo(departments, first_row));
  EXPECT_NE(chosen, unchosen);
  // The entry has to be selected again before the run, because the report is expected to hold
  // headings for both ADMIN and STORES.
  departments->item(0)->setSelected(true);
  click(w->CMD_VIEWREPORT);
  const QStringList lines = file_lines(file(QStringLiteral("REPORTS/ESIREPORT.TXT")));
  EXPECT_EQ(lines.filter(QStringLiteral("DEPARTMENT==========ADMIN")).size(), 1);
  EXPECT_EQ(lines.filter(QStringLiteral("DEPARTMENT==========STORES")).size(), 1);
  const QStringList chitra = lines.filter(QStringLiteral("Chitra  Das"));
  ASSERT_EQ(chitra.size(), 1);
  EXPECT_TRUE(chitra.first().endsWith(QStringLiteral("  21000.00|    158.00|    998.00|"))); // employer share of 21000

  click(w->BTN_ERETURN);
  const QStringList ereturn = file_lines(file(QStringLiteral("DOWNLOAD/ESI-eReturn1_Apr2024.CSV")));
  ASSERT_EQ(ereturn.size(), 5); // heading and E01 to E04
  // Index 0 is the heading, so index 2 is the second employee. The fields are parted by bars, not
  // commas, with one more bar after the last.
  EXPECT_EQ(ereturn[2], QStringLiteral("1100000002|Bala  Nair|30|10010|0|"));
  EXPECT_TRUE(QFile::exists(file(QStringLiteral("DOWNLOAD/ESI-eReturn1_Apr2024.xlsx"))));
  EXPECT_EQ(opened(), (QStringList{QStringLiteral("ESIREPORT.TXT"), QStringLiteral("ESI-eReturn1_Apr2024.xlsx")}));
  EXPECT_TRUE(c.ui->prompts.isEmpty());
}

TEST_F(StatutoryWindow, Form12FromTheMenu)
{
  company.employee({QStringLiteral("W01"), QStringLiteral("Kiran"), std::nullopt, QStringLiteral("Patil")});
  auto* w = open<RPA_FORM12_AR>(QStringLiteral("MENU_AttndncReg12"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CMB_MON_YR->count(), 12);
  EXPECT_EQ(w->CMB_MON_YR->currentText(), QStringLiteral("Mar-2025"));
  EXPECT_TRUE(w->OPT_DETAIL->isChecked());
  EXPECT_TRUE(w->OPT_CODE_0->isChecked());

  // A month the list cannot name is refused at the run.
  w->CMB_MON_YR->setCurrentText(QStringLiteral("Febr"));
  click(w->CMD_VIEW);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Invalid Selection")});

  type(w->CMB_MON_YR, QString());
  w->CMB_MON_YR->setCurrentText(QStringLiteral("Feb-2024"));
  QTest::mouseClick(w->OPT_SUMMARY, Qt::LeftButton);
  w->CMB_SELECTION_0->setCurrentText(QStringLiteral("ADMIN"));
  screenshot(QStringLiteral("rpa_form12_ar"));
  click(w->CMD_VIEW);
  const QStringList lines = file_lines(file(QStringLiteral("REPORTS/AR12.TXT")));
  ASSERT_GT(lines.size(), 3);
  EXPECT_EQ(lines[2], QString(75, u' ') + QStringLiteral("MONTH  February  YEAR  2024"));
  // The third value given for W01 is unset, yet its place is kept: two blanks stand between Kiran
  // and Patil.
  EXPECT_EQ(lines.filter(QStringLiteral("|W01  |Kiran  Patil")).size(), 1);
  // One name only: the refused run handed nothing to the desktop.
  EXPECT_EQ(opened(), QStringList{QStringLiteral("AR12.TXT")});
}

TEST_F(StatutoryWindow, Form4FromTheMenu)
{
  // The register's month list offers the work date's year.
  ctx().DTP_WRKDT = QDate(2024, 4, 15);
  // The item is hidden and disabled in the main window's design; a supervisor brings it back.
  QAction* item = main_window().menu_item(QStringLiteral("MENU_AttndcReg4"));
  ASSERT_NE(item, nullptr);
  item->setVisible(true);
  item->setEnabled(true);
  auto* w = open<RPA_FORM4_AR>(QStringLiteral("MENU_AttndcReg4"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Attandence Register"));
  EXPECT_FALSE(w->OPT_SUMMARY->isEnabled());
  // The item was enabled a few lines above, so it is the opening of the window that disabled it
  // again.
  EXPECT_FALSE(item->isEnabled());

  type(w->CMB_SELECTION_0, QStringLiteral("NOWHERE"));
  // Typing can leave a list open; it is closed first so that Enter acts on the box itself.
  close_list();
  press_enter();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Invalid Selection")});
  ASSERT_NE(focused(), nullptr);
  // The box keeps the focus, its list shut.
  EXPECT_EQ(focused(), w->CMB_SELECTION_0);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // An empty box is accepted: the run below goes through without a selection, where NOWHERE was
  // refused.
  w->CMB_SELECTION_0->setCurrentText(QString());
  EXPECT_EQ(w->CMB_MON_YR->currentText(), QStringLiteral("Apr-2024"));
  screenshot(QStringLiteral("rpa_form4_ar"));
  click(w->CMD_VIEW);
  // The report text file became a workbook and was removed.
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("REPORTS/ATTANDENCE_REGISTER.TXT"))));
  ASSERT_EQ(opened().size(), 1);
  EXPECT_TRUE(opened().first().endsWith(QStringLiteral(".xlsx")));

}

TEST_F(StatutoryWindow, IncomeTaxWorksheetFromTheMenu)
{
  auto* w = open<FRM_TDS_CALCULATOR>(QStringLiteral("MENU_TDS_CALCULATOR"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->LBL_FY->text(), QStringLiteral("2024-2025"));
  EXPECT_EQ(w->LBL_AGE->text(), QStringLiteral("100"));
  // The result is still empty on opening; the figures checked further down appear after entries
  // are made and left with Enter.
  EXPECT_TRUE(w->result_box(QStringLiteral("LBL_FinalTaxPayable"))->text().isEmpty());

  type(w->TXT_NAME, QStringLiteral("Asha Rao"));
  press_enter();
  type(w->TXT_PAN, QStringLiteral("ABCDE1234F"));
  press_enter();
  type(w->CMB_CITY, QStringLiteral("Met"));
  close_list();
  press_enter();
  EXPECT_EQ(w->CMB_CITY->currentText(), QStringLiteral("Metro"));
  EXPECT_EQ(focused(), w->DTP_DOB);
  w->DTP_DOB->setDate(QDate(1964, 6, 1));
  press_enter();
  // 61 is 2025 less 1964, the later year of 2024-2025 less the year of birth.
  EXPECT_EQ(w->LBL_AGE->text(), QStringLiteral("61"));

  QLineEdit* salary = w->amount_box(QStringLiteral("TXT_Salary"));
  // The letter is not taken, so the opening amount of 1600000 stays and is the salary behind the
  // results below.
  type(salary, QStringLiteral("x"));
  EXPECT_EQ(salary->text(), QStringLiteral("1600000"));
  press_enter();
  // Metro: HRA exemption 1,50,000; the rest as the opening figures; age 61 in the senior band.
  EXPECT_EQ(w->result_box(QStringLiteral("LBL_HRAExemptionEligible"))->text(), QStringLiteral("150000"));
  EXPECT_EQ(w->result_box(QStringLiteral("LBL_Final_TotalIncomeAllowed"))->text(), QStringLiteral("681913"));
  EXPECT_EQ(w->result_box(QStringLiteral("LBL_FinalTaxPayable"))->text(), QStringLiteral("46383"));

  QLineEdit* basic = w->amount_box(QStringLiteral("TXT_HRABasicDa"));
  basic->clear();
  type(basic, QStringLiteral("0"));
  press_enter();
  // A zero is refused when the box is left, and the focus stays there so the amount can be
  // corrected. That the list holds this one message also shows that the steps before it raised
  // none.
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Basic Salary+DA Cannot be Zero")});
  EXPECT_EQ(focused(), basic);
  screenshot(QStringLiteral("frm_tds_calculator"));
}
