/*
 * Opens the provident fund, income tax and gratuity windows through their menu items, works them
 * with keys and clicks, and checks what the user would see and what lands on disk. The fixture
 * fills a company under a temporary home directory for each test. A test first asserts that its
 * window opened, then sets dates or codes, presses the window's button and compares labels, golden
 * files or workbook cells. The messages shown are read back from c.ui, and the files opened for
 * the user from c.desktop.
 */
#include "statutory/windows/rpa_form12a_monthly_pf_return.h"
#include "statutory/windows/rpa_form6a_report.h"
#include "statutory/windows/rpa_from3a.h"
#include "statutory/windows/rpa_gratuity_retirement_report.h"
#include "statutory/windows/rpa_payee.h"
#include "statutory/windows/rpa_pf_annexure.h"
#include "statutory/windows/statutory_window_parts.h"

#include "common/system_log_writer.h"
#include "golden_files.h"
#include "paye_template.h"
#include "reports/workbook_reader.h"
#include "signin/windows/mdi_start_frm.h"
#include "statutory/form3a_run.h"
#include "statutory/form6a_statement.h"
#include "statutory/gratuity_report.h"
#include "statutory/paye_return.h"
#include "statutory/pf_portal_files.h"
#include "statutory_fixture.h"
#include "support/result_rows.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The provident fund company of the logic tests, signed in as the main window test signs in (work
// month March 2025; the computer's date 15 March 2024).
class StatutoryWindows : public MainWindowTest {
protected:
  // Members are constructed before this body runs, so home already exists as a directory when the
  // company is filled.
  StatutoryWindows() { ReturnsCompany::fill(ctx(), home); }
  // An environment variable belongs to the whole process, so it is cleared here or a later test in
  // the same run would inherit it. This body runs before home is destroyed.
  ~StatutoryWindows() override { qunsetenv("BRIMVALETTA_HOME"); }
  void click(QPushButton* b)
  {
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  }
  // Picks a date in a picker and leaves it with Enter, as the user leaves it after choosing.
  void pick(QDateEdit* picker, const QDate& date)
  {
    // press_enter takes no widget, so the picker must hold the focus before the key is sent.
    // Setting the date comes in between because the windows are expected to react to the value the
    // picker has when it is left.
    picker->setFocus();
    settle();
    picker->setDate(date);
    press_enter();
  }
  // Reports are looked for under REPORTS and the income tax template is put under DATA in this
  // directory. It is removed together with the fixture.
  QTemporaryDir home;
};

TEST_F(StatutoryWindows, Form3aCardsAreWrittenForTheYearsChosen)
{
  auto* w = open<RPA_FROM3A>(QStringLiteral("MENU_FORM3A"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QString(27, u' '));
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_FORM3A"))->isEnabled()) << "the item stays enabled";
  // The log is flushed before the table is queried, so that an entry still waiting to be written
  // cannot make the check pass by its absence.
  flush_system_log(ctx());
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT smodule FROM system_log")), QStringList{QStringLiteral("MAIN MENU.")})
    << "the window does not log itself";
  EXPECT_FALSE(ctx().PIC_LOGIN_visible) << "the status panel makes room for it all the same";
  // The years of the computer's date: April 2023 to March 2024, changed to the next year by typing.
  EXPECT_EQ(w->dtp_DATEFRM->date(), QDate(2023, 4, 1));
  EXPECT_EQ(w->dtp_DATETO->date(), QDate(2024, 3, 31));
  for (QDateEdit* d : {w->dtp_DATEFRM, w->dtp_DATETO}) {
    d->setFocus();
    settle();
    // The up key steps only the current section of a QDateEdit, here the year: 1 April 2023
    // becomes 1 April 2024, while day and month stay. Both pickers need the key, since each is
    // expected to hold its own date.
    QTest::keyClick(d, Qt::Key_Up);
  }
  EXPECT_EQ(w->dtp_DATEFRM->date(), QDate(2024, 4, 1));
  EXPECT_EQ(w->dtp_DATETO->date(), QDate(2025, 3, 31));
  // A code without a card is refused where it was typed.
  type(w->TXT_ECODE, QStringLiteral("E9x"));
  EXPECT_EQ(w->TXT_ECODE->text(), QStringLiteral("9")) << "digits only";
  press_enter();
  EXPECT_EQ(focused(), w->TXT_ECODE);
  // The refused 9 is taken out before the report is asked for, so the field is empty when the
  // cards are written.
  w->TXT_ECODE->clear();
  press_enter();
  // Right click on a list offers to clear it.
  c.ui->answer(msgbox::No);
  // A list widget is a scroll area that gets its mouse events through the viewport, so the click
  // goes there. The answer No is given beforehand because the question comes up while the click is
  // being handled.
  QTest::mouseClick(w->FRAM_LISTS->LST_DEPARTMENT->viewport(), Qt::RightButton);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("UNSELECT ALL"));
  EXPECT_EQ(w->FRAM_ORDER->order(), MemberOrder::Name);
  screenshot(QStringLiteral("rpa_from3a"));

  click(w->CMD_VIEWREPORT);
  EXPECT_TRUE(matches_golden(form3a_card_path(), QStringLiteral("FORM3A.TXT")));
  EXPECT_TRUE(matches_golden(a3dbf_path(), QStringLiteral("A3DBF.TX")));
  // An assertion rather than an expectation, because last() must not be called on an empty list.
  ASSERT_FALSE(c.desktop->calls.isEmpty());
  EXPECT_EQ(c.desktop->calls.last().target, form3a_card_path());
}

TEST_F(StatutoryWindows, Form6aIsWrittenWithTheCodeTyped)
{
  // This window takes its period from the work month, March 2025, and so starts with April 2024 to
  // March 2025. The Form 3A window above starts a year earlier, from the computer's date.
  auto* w = open<RPA_FORM6A_REPORT>(QStringLiteral("MENU_FORM6A"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("PF RETURN REPORT YOU ARE WORKING ON   March-2025"));
  EXPECT_EQ(w->DTP_FRM->date(), QDate(2024, 4, 1));
  EXPECT_EQ(w->DTP_TO->date(), QDate(2025, 3, 31));
  EXPECT_TRUE(w->FRAM_ORDER->OPT_ORDER_0->isChecked());
  type(w->TXT_CODNO, QStringLiteral("MH/BAN/123"));
  press_enter();
  screenshot(QStringLiteral("rpa_form6a_report"));
  click(w->CMD_VIEWREPORT);
  EXPECT_TRUE(matches_golden(form6a_path(), QStringLiteral("FORM6A.TXT")));
  // A period that ends before it begins is refused with the window's own words.
  pick(w->DTP_TO, QDate(2024, 3, 31));
  // The end, 31 March 2024, now lies one day before the start, 1 April 2024, which is the smallest
  // step into a wrong period.
  click(w->CMD_VIEWREPORT);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Please check ur date You've been selected incorrectly"));
}

TEST_F(StatutoryWindows, TheMonthlyReturnIsExportedAsAWorkbook)
{
  auto* w = open<RPA_FORM12A_MONTHLY_PF_RETURN>(QStringLiteral("MENU_MONTHLYPFRET"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("MONTHLY PF RETURN"));
  flush_system_log(ctx());
  // There is still one row: the window's text is joined to that of the main menu instead of being
  // logged as a second entry.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT smodule FROM system_log")), QStringList{QStringLiteral("MAIN MENU.PF MTH.")});
  EXPECT_EQ(w->DTP_MNTH->date(), QDate(2025, 3, 1));
  EXPECT_FALSE(w->FRAM_LISTS->LST_DEPARTMENT->isEnabled());
  EXPECT_FALSE(w->FRAM_ORDER->OPT_ORDER_1->isEnabled());
  pick(w->DTP_MNTH, QDate(2024, 9, 1));
  screenshot(QStringLiteral("rpa_form12a_monthly_pf_return"));
  click(w->CMD_VIEWREPORT);
  // The month is written with a hyphen in the file name, Sep-2024, but with a blank in the sheet
  // name, Sep 2024.
  const QString book = home.filePath(QStringLiteral("REPORTS/PFSep-2024.xlsx"));
  ASSERT_TRUE(QFile::exists(book));
  const QJsonObject cells = sheet_named(read_workbook(book), QStringLiteral("PF Sep 2024")).value(QStringLiteral("cells")).toObject();
  // Cells are looked up by address. A missing cell or value turns into an empty text here, so a
  // shifted row fails the comparison and does not stop the test.
  EXPECT_EQ(cells.value(QStringLiteral("B3")).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("Bina R Shah"));
  // A month without members: nothing is exported and the user is told.
  pick(w->DTP_MNTH, QDate(2023, 1, 1));
  // Counted after the date is picked and just before the click, so that a file opened by the click
  // would show as a difference.
  const qsizetype opened = c.desktop->calls.size();
  click(w->CMD_VIEWREPORT);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("No Members found for the month of Jan-2023"));
  EXPECT_EQ(c.desktop->calls.size(), opened);
}

TEST_F(StatutoryWindows, TheAnnexuresItemOpensThePortalFiles)
{
  // The work date must be set before the window opens and stay the same throughout, because the
  // file names carry its month, as in FORM_2_1_Oct2024.CSV.
  ctx().DTP_WRKDT = QDate(2024, 10, 15);
  auto* w = open<RPA_PF_ANNEXURE>(QStringLiteral("MENU_PF_ANNEXURES"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("EPF ANNEXURES"));
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_PF_ANNEXURES"))->isEnabled());
  ASSERT_EQ(w->kind_buttons.size(), 7);
  screenshot(QStringLiteral("rpa_pf_annexure"));
  // The buttons are pressed in their own order and the messages are later compared in the order of
  // portal_kinds(), so the two orders must agree. A new kind needs a button in the same place, and
  // the count of 7 changed.
  for (QPushButton* b : w->kind_buttons)
    click(b);
  QStringList expected;
  for (const PortalKind& k : portal_kinds()) {
    expected << k.message + QChar(13) + QStringLiteral("Refer file ") + portal_file_path(ctx(), k.file);
    EXPECT_TRUE(QFile::exists(portal_file_path(ctx(), k.file))) << k.caption.toStdString();
  }
  // The whole list is compared, so an additional message box would fail the test as well as a
  // missing one.
  EXPECT_EQ(c.ui->texts(), expected);
  EXPECT_TRUE(matches_golden(portal_file_path(ctx(), PortalFile::Form2), QStringLiteral("FORM_2_1_Oct2024.CSV")));
  click(w->BTN_EXIT);
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_PF_ANNEXURES"))->isEnabled());
}

TEST_F(StatutoryWindows, ThePayeWorkbookIsFilledForTheMonthChosen)
{
  // The template has to be in place before the workbook is generated; its content comes from
  // make_paye_template.
  make_paye_template(home.filePath(QStringLiteral("DATA/PAYE_Form.xlsm")));
  auto* w = open<RPA_PAYEE>(QStringLiteral("MENU_INCOME_TAX"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_INCOME_TAX"))->isEnabled());
  EXPECT_EQ(w->CMB_GST_NO->currentText(), QStringLiteral("GST111"));
  EXPECT_FALSE(w->BTN_GENERATE_ITAX->isEnabled());
  // The computer's date, 15 March 2024, falls before April 2024 to March 2025. The date is
  // therefore 31 March 2025 less 30 days, which is 1 March 2025.
  EXPECT_EQ(w->DTP_DT->date(), QDate(2025, 3, 1)) << "today lies outside the year: 30 days before the year's end";
  // An unknown number is refused.
  choose(w->CMB_GST_NO, QStringLiteral("X"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid PAYEE Number"));
  EXPECT_EQ(focused(), w->CMB_GST_NO);
  choose(w->CMB_GST_NO, QStringLiteral("gst1"));
  EXPECT_EQ(w->CMB_GST_NO->currentText(), QStringLiteral("GST111")) << "completed from the list";
  pick(w->DTP_DT, QDate(2024, 10, 1));
  // The four counts must balance: 4 at the opening plus 0 new less 1 left gives 3 at the closing.
  EXPECT_EQ(w->LBL_EmpOpening->text(), QStringLiteral("4"));
  EXPECT_EQ(w->LBL_EmpNew->text(), QStringLiteral("0"));
  EXPECT_EQ(w->LBL_EmpLeft->text(), QStringLiteral("1"));
  EXPECT_EQ(w->LBL_EmpClosing->text(), QStringLiteral("3"));
  ASSERT_TRUE(w->BTN_GENERATE_ITAX->isEnabled());
  screenshot(QStringLiteral("rpa_payee"));
  click(w->BTN_GENERATE_ITAX);
  const QString book = paye_workbook_path(QDate(2024, 10, 1));
  // The messages shown so far are added to a failure, since they may tell why no workbook was
  // made.
  ASSERT_TRUE(QFile::exists(book)) << c.ui->texts().join(u'/').toStdString();
  const QJsonObject part_i = sheet_named(read_workbook(book), QStringLiteral("Part_I")).value(QStringLiteral("cells")).toObject();
  EXPECT_EQ(part_i.value(QStringLiteral("B11")).toObject().value(QStringLiteral("value")).toDouble(), 1);
}

TEST_F(StatutoryWindows, GeneratingNeedsTheAddRight)
{
  // A clerk who may change and delete but not add: the counts show, the workbook cannot be made.
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  // Only oadd is 0. The row and the user name are both set before the window is opened, so that it
  // starts with the clerk's rights.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) "
                             "VALUES (1, 'CLERK', 'Income Tax', 1, 0, 1, 1)"));
  auto* w = open<RPA_PAYEE>(QStringLiteral("MENU_INCOME_TAX"));
  ASSERT_NE(w, nullptr);
  pick(w->DTP_DT, QDate(2024, 10, 1));
  EXPECT_TRUE(w->FRAM_INFO->isEnabled());
  EXPECT_EQ(w->LBL_EmpClosing->text(), QStringLiteral("3"));
  EXPECT_FALSE(w->BTN_GENERATE_ITAX->isEnabled());
}

TEST_F(StatutoryWindows, GratuityAndRetirementReportsFromTheirItems)
{
  // Both people leave on 31 March 2024, in the month of the computer's date with which the window
  // starts. C1 carries the contract flag for the first report, and R1, born in 1964 and without
  // the flag, is there for the second.
  conn().exec(QStringLiteral("INSERT INTO employee_master (company, ecode, fname, lname, edob, edoj, edol, contract_employee, "
                             "gratuity_pcnt) VALUES (1, 'C1', 'Contract', 'Worker', '19900101', '20230310', '20240331', 1, 5), "
                             "(1, 'R1', 'Retiring', 'Person', '19640101', '20230401', '20240331', 0, 5)"));
  // The pay rows run to the end of 2078, so a basic of 10000 holds on the day each of them leaves.
  conn().exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet, basic) VALUES "
                             "(1, 'C1', '20230310', '20781231', 10000), (1, 'R1', '20230401', '20781231', 10000)"));
  auto* w = open<RPA_GRATUITY_RETIREMENT_REPORT>(QStringLiteral("MENU_GRATUITY_REPORT"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Gratuity Report"));
  EXPECT_EQ(w->LBL_GR_0->text(), QStringLiteral("Month of Contract Expiry"));
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_RETIREMENT_BENIFITS"))->isEnabled());
  EXPECT_EQ(w->DTP_DT->date(), QDate(2024, 3, 15));
  screenshot(QStringLiteral("rpa_gratuity_report"));
  click(w->BTN_EXCEL);
  ASSERT_TRUE(QFile::exists(home.filePath(QStringLiteral("REPORTS/GRATUITY_REPORT.xlsx"))));
  const QJsonObject cells = sheet_named(read_workbook(home.filePath(QStringLiteral("REPORTS/GRATUITY_REPORT.xlsx"))),
                                        QStringLiteral("Gratuity Report")).value(QStringLiteral("cells")).toObject();
  EXPECT_EQ(cells.value(QStringLiteral("G4")).toObject().value(QStringLiteral("value")).toDouble(), 6000) << "12 x 10000 x 5 %";
  // The window has to be closed first, because the retirement item stays disabled while the
  // gratuity window is open.
  click(w->BTN_EXIT);

  // One window class serves both items; the title and the label beside the month depend on the
  // item it was opened from.
  auto* r = open<RPA_GRATUITY_RETIREMENT_REPORT>(QStringLiteral("MENU_RETIREMENT_BENIFITS"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->windowTitle(), QStringLiteral("Retirement Benifits"));
  EXPECT_EQ(r->LBL_GR_0->text(), QStringLiteral("Retirements in the Month of"));
  screenshot(QStringLiteral("rpa_retirement_report"));
  click(r->BTN_EXCEL);
  ASSERT_TRUE(QFile::exists(home.filePath(QStringLiteral("REPORTS/RETIREMENT_REPORT.xlsx"))));
  // Nobody added above leaves in May 2024, so the button is expected to end in a message.
  pick(r->DTP_DT, QDate(2024, 5, 1));
  click(r->BTN_EXCEL);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("No Retirements in the month of May-2024"));
}

} // namespace
