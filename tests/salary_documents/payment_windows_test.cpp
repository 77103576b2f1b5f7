// The payment document windows, opened from the main menu as a user opens them.
#include "common/services.h"
#include "payment_company.h"
#include "salary_documents/employee_history.h"
#include "salary_documents/payment_list.h"
#include "salary_documents/payment_register.h"
#include "salary_documents/reimbursement_report.h"
#include "salary_documents/salary_ledger.h"
#include "salary_documents/windows/frm_annual_salary_ledger.h"
#include "salary_documents/windows/frm_employee_payment_history.h"
#include "salary_documents/windows/frm_payment_register.h"
#include "salary_documents/windows/frm_reimbursement_report.h"
#include "salary_documents/windows/rpa_bank_cheque_cash_report.h"
#include "salary_documents/windows/rpa_salary_paid_for_month.h"
#include "common/windows/recordset_grid.h"
#include "support/ledger_checks.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/program_thread_faults.h"
#include "support/test_paths.h"
#include "support/windows/main_window_test.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opens the payment windows from their menu entries, works them with keys and mouse clicks, and
// checks what comes out: the file handed to the desktop, its text, the questions asked and the
// rows in the database. The fixture prepares the reports folder and the company before a test
// opens its window. Answers to questions are queued in c.ui, so a test has to give the answer
// before the key or click that brings the question up.
class PaymentWindows : public MainWindowTest {
protected:
  PaymentWindows()
  {
    payment_company::reports_folder(home.path());
    payment_company::create(ctx());
  }
  // Clears the process-wide variable so that no later test is pointed at this fixture's deleted
  // folder.
  ~PaymentWindows() override { qunsetenv("BRIMVALETTA_HOME"); }

  // The last target the desktop was asked to open, or an empty string if there was none: last()
  // must not be called on an empty list, and the empty string makes a comparison with a path fail
  // plainly.
  QString opened() const { return c.desktop->calls.isEmpty() ? QString() : c.desktop->calls.last().target; }
  QString report(const QString& path) const { return QString::fromLatin1(payment_company::file_bytes(path)); }

  QTemporaryDir home;
};

TEST_F(PaymentWindows, SalaryRegisterOfOneDepartmentAsPrinterText)
{
  auto* w = open<FRM_PAYMENT_REGISTER>(QStringLiteral("MENU_PAYMENTREGISTER"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DTP_MNTYR->date(), QDate(2025, 3, 15));
  // WORKS is E02's department, so the register must name Vikram Singh and leave out Asha.
  type(w->CMB_SELECTION_0, QStringLiteral("WORKS"));
  press_enter();
  screenshot(QStringLiteral("payment_register"));
  QTest::mouseClick(w->CMD_VIEWREPORT, Qt::LeftButton);
  EXPECT_EQ(opened(), payment_register_path());
  const QString text = report(payment_register_path());
  EXPECT_TRUE(text.contains(QStringLiteral("Vikram  Singh")));
  EXPECT_FALSE(text.contains(QStringLiteral("Asha")));
  QPlainTextEdit* viewer = w->ViewPrint1.view();
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("Vikram  Singh")));
  EXPECT_TRUE(viewer->grab().save(build_path(QStringLiteral("screenshots/payment_register_viewer.png"))));

  // Esc closes the viewer, and only the viewer.
  viewer->activateWindow();
  // The key press is meant for the viewer, so it gets the focus first, and settle() lets the
  // change take effect before Escape is sent.
  viewer->setFocus();
  settle();
  QTest::keyClick(viewer, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(viewer->isVisible());
  // Comparing with w shows that the same register window is still open, not closed along with the
  // viewer.
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_PAYMENT_REGISTER")), w);
}

TEST_F(PaymentWindows, DisbursementSheetMarksOneRowPaidAndPostsTheJournal)
{
  auto* w = open<RPA_SALARY_PAID_FOR_MONTH>(QStringLiteral("MENU_PAYMENTSHEET"));
  ASSERT_NE(w, nullptr);
  type(w->CMB_MONTH, QStringLiteral("Mar-2025"));
  press_enter();
  // Three rows for two employees: E01 has a regular and an arrear row, E02 a regular row only.
  ASSERT_EQ(w->DBG_PAID->row_count(), 3);
  // The month is locked while its rows are being worked on, and is free again once the journal is
  // posted, as the end of this test checks.
  EXPECT_FALSE(w->CMB_MONTH->isEnabled());
  EXPECT_EQ(shown_headings(w->DBG_PAID),
            (QStringList{"Code", "Name", "Designation", "Department", "Salary Month", "Net Payable", "Status", "Paid On",
                         "Paid From", "Type"}));
  // Vikram's row, the last by name: Enter asks for the book and the date.
  w->DBG_PAID->select_row(2);
  w->DBG_PAID->setFocus();
  press_enter();
  EXPECT_TRUE(w->FRAM_DATA->isVisible());
  w->CMB_PAID_BY->setCurrentText(QStringLiteral("Cash Book"));
  w->DTP_PAID_ON->setDate(QDate(2025, 4, 2));
  screenshot(QStringLiteral("salary_disbursement"));
  // Queued before Enter is pressed, because the question comes up while that key press is being
  // handled.
  c.ui->answer(msgbox::Yes);
  w->DTP_PAID_ON->setFocus();
  // Collects the faults reported while Enter is handled; an empty list means that the mark was not
  // written on the program's own thread.
  EXPECT_EQ(program_thread_faults([] { press_enter(); }), QStringList())
    << "the mark is written off the program's thread";
  EXPECT_TRUE(c.ui->prompts.last().text.contains(QStringLiteral("Mark Salary as PAID\rfor Vikram  Singh\rPaid From Cash Book ?")));
  EXPECT_FALSE(w->FRAM_DATA->isVisible());
  // Joins code, account and date of each paid row: E02, CASH01 and 2025-04-02. A second paid row
  // would add a comma and its own values. A date of 1 January 1900 does not count as paid.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT string_agg(ecode || spaidac || spaid::date, ',') FROM employee_salary "
                                       "WHERE mth = '20250301' AND spaid > '19000101'")).text(0, 0),
            QStringLiteral("E02CASH012025-04-02"));
  // The grid shows the new status without the month being loaded again.
  EXPECT_EQ(w->DBG_PAID->value(2, QStringLiteral("Status")).toString(), QStringLiteral("Yes"));

  QTest::mouseClick(w->BTN_POST, Qt::LeftButton);
  // The net pay of 19290.00 is debited to L0401E02 and credited to CASH01, in the order of the
  // voucher's lines, so both sides are equal.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT string_agg(mcode || ':' || debit || ':' || credit, ',' ORDER BY rowpos) "
                                       "FROM ledger WHERE vctp = 'JVSPD'")).text(0, 0),
            QStringLiteral("L0401E02:19290.00:0.00,CASH01:0.00:19290.00"));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
  EXPECT_TRUE(w->CMB_MONTH->isEnabled());
}

// The pay date left by Tab or by a click elsewhere asks as Enter does.
TEST_F(PaymentWindows, DisbursementSheetAsksWhenThePayDateIsLeftByTabOrMouse)
{
  auto* w = open<RPA_SALARY_PAID_FOR_MONTH>(QStringLiteral("MENU_PAYMENTSHEET"));
  ASSERT_NE(w, nullptr);
  type(w->CMB_MONTH, QStringLiteral("Mar-2025"));
  press_enter();
  ASSERT_EQ(w->DBG_PAID->row_count(), 3);
  const QString question = QStringLiteral("Mark Salary as PAID\rfor Vikram  Singh\rPaid From Cash Book ?");
  // string_agg over no rows gives NULL, which COALESCE turns into the empty string expected when
  // nobody is paid.
  const auto paid = [&] {
    return conn().exec(QStringLiteral("SELECT COALESCE(string_agg(ecode || spaidac || spaid::date, ','), '') FROM "
                                      "employee_salary WHERE mth = '20250301' AND spaid > '19000101'")).text(0, 0);
  };
  // Brings up the entry fields for Vikram's row and fills them in. A failed ASSERT in here leaves
  // only this lambda, not the test.
  const auto open_row = [&] {
    w->DBG_PAID->select_row(2);
    w->DBG_PAID->setFocus();
    press_enter();
    ASSERT_TRUE(w->FRAM_DATA->isVisible());
    w->CMB_PAID_BY->setCurrentText(QStringLiteral("Cash Book"));
    w->DTP_PAID_ON->setDate(QDate(2025, 4, 2));
  };

  open_row();
  QTest::mouseClick(w->DTP_PAID_ON, Qt::LeftButton);
  settle();
  // Leaving the date can only be tested if the focus is really in it, so the test stops here
  // otherwise.
  ASSERT_EQ(focused(), w->DTP_PAID_ON);
  c.ui->answer(msgbox::No);
  // Tab goes through the date's day, month and year, then on to the next field.
  for (int section = 0; section < 4 && focused() == w->DTP_PAID_ON; ++section) {
    // Three Tabs can be used up by day, month and year, and the fourth leaves the field; the loop
    // ends as soon as the focus has moved on.
    QTest::keyClick(w->DTP_PAID_ON, Qt::Key_Tab);
    settle();
  }
  EXPECT_NE(focused(), w->DTP_PAID_ON);
  // Exactly one question: leaving the field must not ask twice.
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts.last().text, question);
  EXPECT_FALSE(w->FRAM_DATA->isVisible());
  EXPECT_EQ(paid(), QString()) << "answered No";

  // After No the row is still unpaid, so it can be opened and asked about again.
  open_row();
  QTest::mouseClick(w->DTP_PAID_ON, Qt::LeftButton);
  settle();
  c.ui->answer(msgbox::Yes);
  // visualRect() is relative to the grid's viewport, so the click is sent there and not to the
  // grid itself. It lands on the same row, outside the date field.
  const QRect row = w->DBG_PAID->visualRect(w->DBG_PAID->model()->index(2, 1));
  QTest::mouseClick(w->DBG_PAID->viewport(), Qt::LeftButton, {}, row.center());
  settle();
  // The prompts are not cleared in between, so two means one question for each time the date was
  // left.
  ASSERT_EQ(c.ui->prompts.size(), 2);
  EXPECT_EQ(c.ui->prompts.last().text, question);
  EXPECT_EQ(paid(), QStringLiteral("E02CASH012025-04-02"));
}

TEST_F(PaymentWindows, BankListOfOneBank)
{
  auto* w = open<RPA_BANK_CHEQUE_CASH_REPORT>(QStringLiteral("MENU_BANKCASHCHEQUEREP"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->OPT_BANK->isChecked());
  type(w->CMB_BANKNAM, QStringLiteral("Canara Bank"));
  // Regular pay and arrear get a line each, which is why the account number is counted twice in
  // the text below.
  w->OPT_SEPERATE_LINE->setChecked(true);
  screenshot(QStringLiteral("bank_cheque_cash_list"));
  QTest::mouseClick(w->CMD_VIEWREPORT, Qt::LeftButton);
  EXPECT_EQ(opened(), payment_list_path());
  const QString text = report(payment_list_path());
  EXPECT_TRUE(text.contains(QStringLiteral("Salary Canara Bank Transfer Statement for the month of Mar-2025")));
  EXPECT_EQ(text.count(QStringLiteral("55001234")), 2);
  // Once the list is shown, the kind is back at salary, so separate lines have to be chosen anew
  // for another list.
  EXPECT_TRUE(w->OPT_SALARY->isChecked());
}

TEST_F(PaymentWindows, SalaryLedgerDetail)
{
  auto* w = open<FRM_ANNUAL_SALARY_LEDGER>(QStringLiteral("MENU_SALLEDGER"));
  ASSERT_NE(w, nullptr);
  // The period starts one year before the work date: 15 March 2025 gives 15 March 2024.
  EXPECT_EQ(w->DTP_FROM_0->date(), QDate(2024, 3, 15));
  w->OPT_DETAIL->setChecked(true);
  screenshot(QStringLiteral("annual_salary_ledger"));
  QTest::mouseClick(w->CMD_VIEWREPORT, Qt::LeftButton);
  EXPECT_EQ(opened(), salary_ledger_path());
  const QString text = report(salary_ledger_path());
  EXPECT_TRUE(text.contains(QStringLiteral("Asha K Rao")));
  // Checks the padding along with the heads and their order: the month column is 7 characters
  // wide, each of these heads 10.
  EXPECT_TRUE(text.contains(QStringLiteral("MTH    |BASIC     |HRA       |CONV      |")));
}

TEST_F(PaymentWindows, HistorySheetRefusesAReversedPeriodAndExportsTheSheet)
{
  auto* w = open<FRM_EMPLOYEE_PAYMENT_HISTORY>(QStringLiteral("MENU_Payment_History"));
  ASSERT_NE(w, nullptr);
  // This window refuses a period that ends before it starts, while the salary ledger's writer
  // turns such a period round.
  w->dtp_DATEFRM->setDate(QDate(2025, 3, 1));
  w->dtp_DATETO->setDate(QDate(2025, 2, 1));
  QTest::mouseClick(w->CMD_VIEWREPORT, Qt::LeftButton);
  EXPECT_EQ(c.ui->prompts.last().text, QStringLiteral("DATE IS WRONG"));
  // Nothing has been opened yet, so the refusal came before any sheet was shown.
  EXPECT_TRUE(c.desktop->calls.isEmpty());

  w->dtp_DATEFRM->setDate(QDate(2025, 2, 1));
  w->dtp_DATETO->setDate(QDate(2025, 3, 1));
  screenshot(QStringLiteral("employee_payment_history"));
  QTest::mouseClick(w->CMD_VIEWREPORT, Qt::LeftButton);
  // What is opened is the workbook, not the text file that the sheet's writer makes.
  EXPECT_EQ(opened(), home.filePath(QStringLiteral("REPORTS/EMP_PAYMENT.xlsx")));
}

TEST_F(PaymentWindows, ReimbursementReportOfTheWorkMonth)
{
  auto* w = open<FRM_REIMBURSEMENT_REPORT>(QStringLiteral("MENU_REIMREP"));
  ASSERT_NE(w, nullptr);
  // The date offered is the work date, and the report is run with it unchanged.
  EXPECT_EQ(w->dtp_DATEFRM->date(), QDate(2025, 3, 15));
  screenshot(QStringLiteral("reimbursement_report"));
  QTest::mouseClick(w->CMD_VIEWREPORT, Qt::LeftButton);
  EXPECT_EQ(opened(), home.filePath(QStringLiteral("REPORTS/REIMBURSEMENT.xlsx")));
}

} // namespace
