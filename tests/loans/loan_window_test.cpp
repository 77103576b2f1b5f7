#include "loans/windows/frm_employee_loan_requisition.h"
#include "loans/windows/rpa_employee_loan_status.h"

#include "common/windows/recordset_grid.h"
#include "db/advisory_locks.h"
#include "employees/employee.h"
#include "employees/salary_revision.h"
#include "loans/loan_requests.h"
#include "payroll/engine_prepare.h"
#include "payroll/head_definitions.h"
#include "payroll/salary_lists.h"
#include "pdf/pdf_checks.h"
#include "reports/workbook_reader.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/head_accounts.h"
#include "support/lock_held_elsewhere.h"
#include "support/poll_until.h"
#include "support/program_thread_faults.h"
#include "support/salary_heads.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A company with a housing loan that merges, two employees, the loan column as a deduction head,
// and an install folder of the test's own; the computer's date is 15 March 2024.
class LoanWindow : public MainWindowTest {
protected:
  LoanWindow()
  {
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    for (const char* folder : {"REPORTS", "PICTURES", "FONTS"})
      QDir(home.path()).mkpath(QString::fromLatin1(folder));
    for (const QString& afm : QDir(kFonts).entryList({QStringLiteral("*.afm")}))
      QFile::copy(kFonts + u'/' + afm, home.filePath(QStringLiteral("FONTS/") + afm));
    conn().exec(QStringLiteral("INSERT INTO brimvaletta (company, currency, leave_detail, man_hours, week_day_off, "
                               "ignore_week_day_off_for_lop) VALUES (1, 'INR', 0, 8, '0', 0)"));
    add_head_accounts(conn());
    head(QStringLiteral("BASIC"), QStringLiteral("A"), true, {});
    head(QStringLiteral("LOAN"), QStringLiteral("D"), false, QStringLiteral("Loan"));
    conn().exec(QStringLiteral("INSERT INTO parameter (type, description, abvr, line1, line2) VALUES "
                               "('LOAN', 'Housing Loan', 'HL', 'LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)', 'MERGE IN LOAN')"));
    for (const char* code : {"E1", "E2", "E3"}) {
      Employee e;
      e.company = 1;
      e.ecode = QString::fromLatin1(code);
      e.fname = QStringLiteral("Emp");
      e.lname = e.ecode;
      e.edoj = QDate(2020, 1, 1);
      e.edesignation = QStringLiteral("Clerk");
      e.wdoff = QStringLiteral("0");
      insert_employee(conn(), e);
      SalaryRevision r;
      r.company = 1;
      r.ecode = e.ecode;
      r.chgdate = QDate(2020, 1, 1);
      r.amounts.insert(QStringLiteral("basic"), 30000);
      EXPECT_TRUE(add_revision(conn(), r, AuditStamp{QDateTime::currentDateTime(), "T", "T", "1"}).ok);
    }
  }
  ~LoanWindow() override { qunsetenv("BRIMVALETTA_HOME"); }

  void head(const QString& name, const QString& tp, bool fix, const QString& nature)
  {
    SalaryHead h = test_head(name, tp);
    h.fix = fix;
    h.nature = nature;
    define_test_head(ctx(), h);
  }

  // A pending request of E1, for 12000 on 1 March unless said otherwise.
  EmployeeLoan request(double amount = 12000, const QDate& date = QDate(2024, 3, 1))
  {
    EmployeeLoan l;
    l.ecode = QStringLiteral("E1");
    l.loan_type = QStringLiteral("HL");
    l.loan_field = QStringLiteral("LOAN");
    l.loan_date = date;
    l.loan_required = amount;
    l.reason = QStringLiteral("Roof repair");
    EXPECT_TRUE(save_request(ctx(), l).ok);
    return l;
  }

  // The request approved for 10000 over ten months from April.
  bool approve(EmployeeLoan loan)
  {
    LoanDecision d;
    d.approval_date = QDate(2024, 3, 1);
    d.sanctioned = 10000;
    d.instalments = 10;
    d.start_date = QDate(2024, 4, 1);
    return decide_request(ctx(), loan, make_loan_type("Housing Loan", "HL", "LOAN    (X)", kMergeInLoan), d).ok;
  }

  // Types over what the box holds, then Enter.
  void fill(QLineEdit* box, const QString& text)
  {
    box->setFocus();
    settle();
    box->selectAll();
    QTest::keyClicks(box, text);
    press_enter();
  }
  QString text(const QString& sql) { return conn().exec(sql).text(0, 0); }
  // In the requisition window: the employee's code, then Add.
  void add_request(FRM_EMPLOYEE_LOAN_REQUISITION* w, const QString& ecode)
  {
    fill(w->txt_Ecode, ecode);
    QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
    settle();
  }
  // The file's PDF is sound and reads the texts.
  void expect_pdf(const QString& file, const QStringList& texts)
  {
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(external_check_errors(file), QStringList()) << file.toStdString();
    const QString read = extracted_text(file);
    for (const QString& t : texts)
      EXPECT_TRUE(read.contains(t)) << t.toStdString() << " not in " << file.toStdString();
  }

  static inline const QString kFonts = QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");
  QTemporaryDir home;
};

TEST_F(LoanWindow, ARequestIsEnteredSavedAndItsSlipPrinted)
{
  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_REQUISITION"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->loan_mode(), LoanMode::Requisition);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Loan Requisition Form"));
  for (const char* item : {"MENU_LOAN_REQUISITION", "MENU_LOAN_APPROVAL", "MENU_LOAN_CASH_RECOVERY"})
    EXPECT_FALSE(main_window().menu_item(QString::fromLatin1(item))->isEnabled()) << item;
  EXPECT_FALSE(w->FRAM_STATUS->isVisible());
  EXPECT_FALSE(w->BTN_Add->isVisible()) << "hidden until an employee is chosen";

  fill(w->txt_Ecode, QStringLiteral("E1"));
  EXPECT_EQ(w->DC_NAME->currentText(), QStringLiteral("Emp  E1"));
  EXPECT_EQ(w->LBL_BASIC->text(), QStringLiteral("Basic Salary : 30000"));
  EXPECT_EQ(w->LBL_OS->text(), QStringLiteral("Oustanding Amount : 0"));
  ASSERT_TRUE(w->BTN_Add->isVisible());
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  settle();
  EXPECT_TRUE(w->FRAM_DETAILS->isEnabled());
  EXPECT_EQ(w->CMB_LOAN_TYPE->currentText(), QStringLiteral("Housing Loan"));
  fill(w->TXT_LOAN_REQUIRED, QStringLiteral("12000"));
  fill(w->TXT_REASON, QStringLiteral("Roof repair"));
  choose(w->DCMB_SURETY[0], QStringLiteral("Emp  E2 {E2}"));
  screenshot(QStringLiteral("loan_requisition_entry"));
  c.ui->answer(msgbox::Yes);
  QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton);
  settle();

  EXPECT_EQ(text(QStringLiteral("SELECT ecode || '/' || loan_type || '/' || loan_field || '/' || loan_required || '/' || "
                                "surety1_ecode || '/' || COALESCE(status, '') || '/' || (approval_date IS NULL) FROM employee_loan")),
            QStringLiteral("E1/HL/LOAN/12000/E2//true"));
  EXPECT_TRUE(c.ui->texts().contains(QStringLiteral("Print Loant Slip ?")));
  expect_pdf(home.filePath(QStringLiteral("REPORTS/Loan_Requisition_Form.PDF")),
             {QStringLiteral("LOAN REQUISITION FORM"), QStringLiteral("Roof repair"), QStringLiteral("E2"),
              QStringLiteral("Pending Approval")});
  EXPECT_TRUE(w->txt_Ecode->text().isEmpty()) << "cleared for the next employee";

  // A second request while the first is pending is refused.
  fill(w->txt_Ecode, QStringLiteral("E1"));
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("Loan Application Dated 01-Mar-2024")) ||
              c.ui->texts().last().startsWith(QStringLiteral("Loan Application Dated 15-Mar-2024")))
    << c.ui->texts().last().toStdString();
  screenshot(QStringLiteral("loan_requisition_browsing"));
  QTest::mouseClick(w->BTN_EXIT, Qt::LeftButton);
  settle();
  EXPECT_EQ(frame_count(), 0);
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_LOAN_APPROVAL"))->isEnabled());
}

TEST_F(LoanWindow, TypedCodesAreMatchedAsTextAndAReasonWithQuotesIsStoredAsTyped)
{
  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_REQUISITION"));
  ASSERT_NE(w, nullptr);
  for (const char* code : {"E1'--", "' OR ''='"}) {
    fill(w->txt_Ecode, QString::fromLatin1(code));
    EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Employee Code")) << code;
    EXPECT_FALSE(w->BTN_Add->isVisible()) << code;
  }
  const QString reason = QStringLiteral("O'Brien's roof'); DROP TABLE pay_salary_slab;--");
  fill(w->txt_Ecode, QStringLiteral("E1"));
  ASSERT_TRUE(w->BTN_Add->isVisible()) << c.ui->texts().join(u'|').toStdString();
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  settle();
  fill(w->TXT_LOAN_REQUIRED, QStringLiteral("12000"));
  fill(w->TXT_REASON, reason);
  screenshot(QStringLiteral("loan_requisition_quoted_reason"));
  c.ui->answer(msgbox::No); // no slip
  QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton);
  settle();
  EXPECT_EQ(text(QStringLiteral("SELECT ecode || '/' || reason FROM employee_loan")), QStringLiteral("E1/") + reason);
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pay_salary_slab")), QStringLiteral("0")) << "the table is still there";
}

TEST_F(LoanWindow, AnApprovalWithASanctionIsDeductedByTheEngine)
{
  const EmployeeLoan pending = request();
  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_APPROVAL"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->loan_mode(), LoanMode::Approval);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Loan Approval"));
  EXPECT_FALSE(w->FRAM_CASH_RECOVERY->isEnabled());
  choose(w->DCMB_PENDING, QStringLiteral("Emp  E1 {E1}"));
  EXPECT_EQ(w->txt_Ecode->text(), QStringLiteral("E1"));
  QTest::mouseClick(w->OPT_APPROVE[0], Qt::LeftButton);
  settle();
  EXPECT_EQ(w->TXT_LOAN_NUMBER->text(), QString::number(pending.rowpos));
  EXPECT_EQ(w->TXT_LOAN_SANCTIONED->text(), QStringLiteral("12000"));
  choose(w->DCMB_APPROVED_BY[0], QStringLiteral("Emp  E3 {E3}"));
  fill(w->TXT_LOAN_SANCTIONED, QStringLiteral("10000"));
  fill(w->TXT_INTEREST, QStringLiteral("12"));
  fill(w->TXT_INSTALLEMENTS, QStringLiteral("10"));
  EXPECT_EQ(w->TXT_TOTAL->text(), QStringLiteral("11200"));
  EXPECT_EQ(w->TXT_MONTHLY_INSTALLEMENT->text(), QStringLiteral("1120"));
  screenshot(QStringLiteral("loan_approval_sanction"));
  c.ui->answer(msgbox::Yes);
  QTest::mouseClick(w->BTN_LA_SAVE, Qt::LeftButton);
  settle();
  EXPECT_EQ(text(QStringLiteral("SELECT status || '/' || loan_number || '/' || loan_sanctioned || '/' || total_loan_amount "
                                "|| '/' || recovery_months || '/' || approved1_by FROM employee_loan")),
            QStringLiteral("Approved/%1/10000/11200/10/E3").arg(pending.rowpos));
  expect_pdf(home.filePath(QStringLiteral("REPORTS/Loan_Approval.PDF")),
             {QStringLiteral("Sanctioned Amount :"), QStringLiteral("Installments Starting From : Mar/2024"), QStringLiteral("Approved")});
  EXPECT_EQ(w->DCMB_PENDING->count(), 0) << "decided: no longer pending";

  // The month's salary row takes the engine's instalment through the loan column.
  const QList<SalaryHead> heads = LOAD_SALARY_STRUCTURE(conn(), 1, QDate(2024, 4, 1), {"A", "B", "C"}, {}, {"Loan"});
  ASSERT_TRUE(SET_EMPLOYEE_SALARY_RECORD(ctx(), QStringLiteral("E1"), heads, QDate(2024, 4, 1)));
  EXPECT_EQ(text(QStringLiteral("SELECT loan::text FROM employee_salary WHERE ecode = 'E1' AND mth = '20240401'")),
            QStringLiteral("1120"));
  EXPECT_EQ(text(QStringLiteral("SELECT recovered_amount::text FROM employee_loan")), QStringLiteral("1120"));
}

// E1 owes 1000 on an older loan of the merging type, nothing deducted yet. Showing E1 in any mode
// writes nothing; a merging loan approved in March takes over the 1000, all of it.
TEST_F(LoanWindow, ShowingALoanWritesNothingAndAMergeTakesOverAllThatIsOwed)
{
  conn().exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_type, loan_field, loan_date, status, loan_number, approval_date, "
    "start_date, loan_sanctioned, interest_pcnt, recovery_months, previous_loan_amount, total_loan_amount) VALUES "
    "(1, 'E1', 'HL', 'LOAN', '20240201', 'Approved', '1', '20240201', '20240301', 1000, 0, 10, 0, 1000)"));
  const QString older_recovered = QStringLiteral("SELECT COALESCE(recovered_amount::text, 'none') FROM employee_loan "
                                                 "WHERE loan_number = '1'");
  auto* shown = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_REQUISITION"));
  ASSERT_NE(shown, nullptr);
  fill(shown->txt_Ecode, QStringLiteral("E1"));
  EXPECT_EQ(shown->TXT_MONTHLY_INSTALLEMENT->text(), QStringLiteral("100")) << "March's instalment";
  EXPECT_EQ(text(older_recovered), QStringLiteral("none"));
  QTest::mouseClick(shown->BTN_EXIT, Qt::LeftButton);
  settle();

  const EmployeeLoan pending = request(5000, QDate(2024, 3, 10));
  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_APPROVAL"));
  ASSERT_NE(w, nullptr);
  choose(w->DCMB_PENDING, QStringLiteral("Emp  E1 {E1}"));
  QTest::mouseClick(w->OPT_APPROVE[0], Qt::LeftButton);
  settle();
  fill(w->TXT_LOAN_SANCTIONED, QStringLiteral("5000"));
  fill(w->TXT_INTEREST, QStringLiteral("0"));
  fill(w->TXT_INSTALLEMENTS, QStringLiteral("10"));
  EXPECT_EQ(text(older_recovered), QStringLiteral("none"));
  EXPECT_EQ(w->TXT_OS->text(), QStringLiteral("1000"));
  EXPECT_EQ(w->TXT_TOTAL->text(), QStringLiteral("6000"));
  c.ui->answer(msgbox::No); // no slip
  QTest::mouseClick(w->BTN_LA_SAVE, Qt::LeftButton);
  settle();
  EXPECT_EQ(text(QStringLiteral("SELECT previous_loan_amount || '/' || total_loan_amount FROM employee_loan WHERE rowpos = ")
                 + QString::number(pending.rowpos)),
            QStringLiteral("1000/6000"));
  EXPECT_EQ(text(QStringLiteral("SELECT status FROM employee_loan WHERE loan_number = '1'")), loan_status::Closed);
}

TEST_F(LoanWindow, APaymentAndAReceiptAreNumberedAndTheReceiptReprintsAlike)
{
  ASSERT_TRUE(approve(request()));

  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_CASH_RECOVERY"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Cash Recovery"));
  EXPECT_FALSE(w->FRAM_STATUS->isEnabled());
  auto enter = [&](const QString& type, const QString& amount) {
    choose(w->DCMB_CASH, QStringLiteral("Emp  E1 {E1}"));
    ASSERT_EQ(QString(w->BTN_CASH_ADD->text()).remove(u'&'), QStringLiteral("Add")); // its Alt letter marked
    QTest::mouseClick(w->BTN_CASH_ADD, Qt::LeftButton);
    settle();
    ASSERT_TRUE(w->FRAM_CASH_DATA->isVisible());
    choose(w->CMB_CASH, type);
    press_enter(); // the date
    fill(w->TXT_CASH[0], amount);
    fill(w->TXT_CASH[1], QStringLiteral("By cash"));
    QTest::mouseClick(w->BTN_CASH_SAVE, Qt::LeftButton);
    settle();
  };
  enter(QStringLiteral("Payment"), QStringLiteral("10000"));
  enter(QStringLiteral("Receipt"), QStringLiteral("2500"));
  EXPECT_EQ(text(QStringLiteral("SELECT string_agg(type || rec_no || ':' || rec_amount, ',' ORDER BY rowpos) FROM employee_loan_cash")),
            QStringLiteral("Payment1:10000,Receipt1:2500"));
  const QString receipt = home.filePath(QStringLiteral("REPORTS/Cash_Recovery_Receipt.PDF"));
  expect_pdf(home.filePath(QStringLiteral("REPORTS/Cash_Recovery_Payment.PDF")),
             {QStringLiteral("LOAN PAYMENT ACKNOWLEDGEMENT"), QStringLiteral("10000.00")});
  expect_pdf(receipt, {QStringLiteral("RECEIPT (LOAN SETTLEMENT)"), QStringLiteral("Current Loan Outstanding :"),
                       QStringLiteral("10000.00"), QStringLiteral("7500.00")});
  const QString first_print = extracted_text(receipt);
  QFile::remove(receipt);

  // Re-printed from the cash list: the same figures as when it was taken.
  choose(w->DCMB_CASH, QStringLiteral("Emp  E1 {E1}"));
  ASSERT_EQ(w->DBG_CASH->row_count(), 2);
  const QRect second = w->DBG_CASH->visualRect(w->DBG_CASH->model()->index(1, 0));
  QTest::mouseClick(w->DBG_CASH->viewport(), Qt::LeftButton, {}, second.center());
  settle();
  ASSERT_EQ(QString(w->BTN_CASH_ADD->text()).remove(u'&'), QStringLiteral("Re-Print Receipt"));
  screenshot(QStringLiteral("loan_cash_reprint"));
  QTest::mouseClick(w->BTN_CASH_ADD, Qt::LeftButton);
  settle();
  EXPECT_EQ(extracted_text(receipt), first_print);
}

// A salary run of the month holds E1's loans (its batch deducts the instalment under their lock)
// while a payment is saved: the save waits for it on a connection of its own, the program
// answering meanwhile, and is saved once the run lets go. Kept past the lock wait (a second,
// here), the clerk is told in plain words what was waited for, nothing is saved, and the entry
// stays to be saved again.
TEST_F(LoanWindow, ACashSaveWaitsForTheMonthsRunOrSaysSoInPlainWords)
{
  ASSERT_TRUE(approve(request()));
  c.shorten_lock_wait(QStringLiteral("1s"));
  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_CASH_RECOVERY"));
  ASSERT_NE(w, nullptr);
  choose(w->DCMB_CASH, QStringLiteral("Emp  E1 {E1}"));
  QTest::mouseClick(w->BTN_CASH_ADD, Qt::LeftButton);
  settle();
  choose(w->CMB_CASH, QStringLiteral("Payment"));
  press_enter(); // the date
  fill(w->TXT_CASH[0], QStringLiteral("10000"));
  fill(w->TXT_CASH[1], QStringLiteral("By cash"));
  db::Connection month_run = c.database.connect();
  db::Connection watcher = c.database.connect();
  const struct {
    const char* label;
    bool let_go;
    QStringList told;
    QString saved;
  } cases[] = {
    {"held past the wait",
     false,
     {QStringLiteral("Another workstation is using this employee's loans (a salary run of the month, or another payment "
                     "or receipt). Nothing was changed: try again when it has finished.")},
     QString()},
    {"let go while it waits", true, {}, QStringLiteral("Payment1:10000")}, // then its receipt is printed
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    c.ui->prompts.clear();
    auto batch = std::make_unique<db::Transaction>(month_run);
    db::lock_for_transaction(month_run, db::employee_pay_lock(1, QStringLiteral("E1")));
    int ticks_while_waiting = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!batch || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
        return;
      if (++ticks_while_waiting == 3 && k.let_go)
        batch.reset();
    });
    poll.start(10);
    ASSERT_TRUE(w->FRAM_CASH_DATA->isVisible());
    QTest::mouseClick(w->BTN_CASH_SAVE, Qt::LeftButton);
    settle();
    poll.stop();
    batch.reset();
    if (k.let_go) {
      EXPECT_GE(ticks_while_waiting, 3) << "the program did not answer while the save waited";
      EXPECT_FALSE(c.ui->texts().join(u'|').contains(QStringLiteral("Another workstation")));
    } else {
      EXPECT_EQ(c.ui->texts(), k.told);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(type || rec_no || ':' || rec_amount, ',') FROM employee_loan_cash")),
              k.saved);
  }
}

// Another workstation changes the layout of the salary tables, not yet committed, as a receipt is
// saved: the save waits for it. Its wait's window names what it does and offers its Cancel (at
// once here, after a second and a half in the program); Escape ends the wait at once and says so,
// nothing is saved, the clerk is told it was cancelled, and the entry stays to be saved again.
TEST_F(LoanWindow, AReceiptSaveWaitingForALayoutChangeShowsItsWindowAndEscapeEndsTheWait)
{
  ASSERT_TRUE(approve(request()));
  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_CASH_RECOVERY"));
  ASSERT_NE(w, nullptr);
  choose(w->DCMB_CASH, QStringLiteral("Emp  E1 {E1}"));
  QTest::mouseClick(w->BTN_CASH_ADD, Qt::LeftButton);
  settle();
  choose(w->CMB_CASH, QStringLiteral("Receipt"));
  press_enter(); // the date
  fill(w->TXT_CASH[0], QStringLiteral("500"));
  fill(w->TXT_CASH[1], QStringLiteral("Repaid in cash"));
  c.ui->show_wait_window();
  c.ui->prompts.clear();
  LockHeldElsewhere layout(c.database, QStringLiteral("ALTER TABLE employee_salary ADD COLUMN layout_under_way numeric"),
                           {}, LockHeldElsewhere::Holds::PastTheWait);
  WaitEscaped seen;
  layout.while_waited = [&] { seen = escape_from_wait(QStringLiteral("loan_receipt_save_waits")); };
  QTest::mouseClick(w->BTN_CASH_SAVE, Qt::LeftButton);
  settle();
  EXPECT_TRUE(layout.waited_for()) << "the save did not wait";
  expect_escaped(seen, QStringLiteral("Saving the Receipt ..."));
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Cancelled: saving the Receipt stopped, and nothing it had not "
                                                      "saved before the Cancel was kept.")});
  EXPECT_TRUE(w->FRAM_CASH_DATA->isVisible()) << "the entry was lost";
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM employee_loan_cash")), QStringLiteral("0"));
}

// Another workstation decides E1's pending request, holding its row, while the clerk deletes it:
// the delete waits on a connection of its own, the program answering meanwhile, and deletes the
// request once the decision lets go. Kept past the lock wait (a second, here), the clerk is told in
// plain words what was waited for, and the request stays, with no deletion logged.
TEST_F(LoanWindow, ADeleteWaitsForTheRequestBeingDecidedElsewhereOrSaysSoInPlainWords)
{
  const EmployeeLoan pending = request();
  c.shorten_lock_wait(QStringLiteral("1s"));
  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_REQUISITION"));
  ASSERT_NE(w, nullptr);
  const struct {
    const char* label;
    LockHeldElsewhere::Holds holds;
    QString told;
    QString requests;
  } cases[] = {
    {"held past the wait", LockHeldElsewhere::Holds::PastTheWait,
     QStringLiteral("Another workstation is using this employee's loan requests (entering or deciding one). Nothing "
                    "was changed: try again when it has finished."),
     QStringLiteral("1")},
    {"let go while it waits", LockHeldElsewhere::Holds::UntilWaitedFor, QString(), QStringLiteral("0")},
  };
  fill(w->txt_Ecode, QStringLiteral("E1"));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    c.ui->prompts.clear();
    ASSERT_TRUE(w->BTN_Delete->isVisible()) << "the request stays shown";
    LockHeldElsewhere deciding(c.database,
                               QStringLiteral("SELECT 1 FROM employee_loan WHERE rowpos = $1 FOR UPDATE NOWAIT"),
                               {Value(pending.rowpos)}, k.holds);
    const QString shot = QStringLiteral("loan_delete_") + QString::fromLatin1(k.label).replace(u' ', u'_');
    deciding.while_waited = [&] { screenshot_as_painted(shot + QStringLiteral("_waiting")); };
    c.ui->answer(msgbox::Yes); // "Delete Loan Request Dated 01/03/2024 ?"
    QTest::mouseClick(w->BTN_Delete, Qt::LeftButton);
    settle();
    EXPECT_TRUE(deciding.waited_for()) << "the program did not answer while the delete waited";
    screenshot(shot);
    EXPECT_EQ(c.ui->texts(), (QStringList{QStringLiteral("Delete Loan Request Dated 01/03/2024 ?")}
                              + (k.told.isEmpty() ? QStringList() : QStringList{k.told})));
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM employee_loan")), k.requests);
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM work_log WHERE action_log LIKE '%DELETE EMPLOYEE_LOAN%'")),
              QString::number(1 - k.requests.toInt()));
  }
}

// The clerk deletes E1's pending request with the keys: the grid loses it and the panel shows the
// request now current, an older one decided before, or, with none left, nothing of the one deleted;
// Edit then starts no entry and Delete deletes nothing, as for an employee without requests.
TEST_F(LoanWindow, AfterADeleteThePanelShowsNothingOfTheDeletedRequest)
{
  const struct {
    const char* label;
    bool older_approved;
  } cases[] = {
    {"its only request", false},
    {"after an approved one", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    conn().exec(QStringLiteral("DELETE FROM employee_loan"));
    if (k.older_approved) {
      ASSERT_TRUE(approve(request(7000, QDate(2024, 2, 1))));
    }
    request();
    auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_REQUISITION"));
    ASSERT_NE(w, nullptr);
    fill(w->txt_Ecode, QStringLiteral("E1"));
    c.ui->prompts.clear();
    c.ui->answer(msgbox::Yes);
    QTest::keyClick(focused(), Qt::Key_D, Qt::AltModifier); // Delete
    settle();
    EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Delete Loan Request Dated 01/03/2024 ?")});
    const bool left = k.older_approved;
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM employee_loan")),
              left ? QStringLiteral("1") : QStringLiteral("0"));
    screenshot(QStringLiteral("loan_deleted_") + QString::fromLatin1(k.label).replace(u' ', u'_'));
    EXPECT_EQ(w->DBG_DETAIL->row_count(), left ? 1 : 0);
    EXPECT_EQ(w->CMB_LOAN_TYPE->currentText(), left ? QStringLiteral("Housing Loan") : QString());
    EXPECT_EQ(w->TXT_LOAN_REQUIRED->text(), left ? QStringLiteral("7000") : QString());
    EXPECT_EQ(w->TXT_REASON->text(), left ? QStringLiteral("Roof repair") : QString());
    EXPECT_EQ(w->DTP_LOAN_DATE->date(), left ? QDate(2024, 2, 1) : QDate(2024, 3, 15));
    EXPECT_EQ(w->LBL_LOAN_NUMBER->text().isEmpty(), !left);
    if (!left) {
      c.ui->prompts.clear();
      QTest::keyClick(focused(), Qt::Key_E, Qt::AltModifier); // Edit
      settle();
      EXPECT_FALSE(w->FRAM_DETAILS->isEnabled()) << "Edit started an entry";
      QTest::keyClick(focused(), Qt::Key_D, Qt::AltModifier); // Delete
      settle();
      EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Inavlid Employee")});
    }
    QTest::keyClick(focused(), Qt::Key_X, Qt::AltModifier); // Exit
    settle();
    ASSERT_EQ(frame_count(), 0);
  }
}

// A company without loan types: the request cannot take one, and the user is told which field
// refuses and where loan types are kept, both on leaving the field and on Update.
TEST_F(LoanWindow, WithoutLoanTypesTheRequestSaysWhereTheyAreKept)
{
  conn().exec(QStringLiteral("DELETE FROM parameter WHERE type = 'LOAN'"));
  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_REQUISITION"));
  ASSERT_NE(w, nullptr);
  add_request(w, QStringLiteral("E1"));
  ASSERT_EQ(focused(), w->CMB_LOAN_TYPE);
  press_enter();
  const QString told = QStringLiteral("Invalid Selection: the company has no Loan Type yet. Loan types are kept in the "
                                      "list \"Loans & Advances\" under System > Parameter.");
  EXPECT_EQ(c.ui->texts(), QStringList{told});
  EXPECT_EQ(focused(), w->CMB_LOAN_TYPE) << "the field keeps the focus";
  screenshot(QStringLiteral("loan_requisition_without_loan_types"));
  c.ui->prompts.clear();
  QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts().value(0), told);
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM employee_loan")), QStringLiteral("0"));
}

// Each surety box picks from the same list of employees, and none has to: the list of every box
// stays shut when the box is reached with Enter, and opens with F4 and when its arrow is clicked
// from another field.
TEST_F(LoanWindow, EverySuretyBoxOpensItsListByKeyboardAndByItsArrow)
{
  auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_REQUISITION"));
  ASSERT_NE(w, nullptr);
  add_request(w, QStringLiteral("E1"));
  fill(w->TXT_LOAN_REQUIRED, QStringLiteral("12000"));
  fill(w->TXT_REASON, QStringLiteral("Roof repair"));
  for (int i = 0; i < w->DCMB_SURETY.size(); ++i) {
    QComboBox* box = w->DCMB_SURETY[i];
    SCOPED_TRACE(box->objectName().toStdString());
    ASSERT_EQ(focused(), box);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "reached with Enter, its list is shut";
    QTest::keyClick(box, Qt::Key_F4);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), box->view()->window()) << "F4 opens it";
    EXPECT_EQ(box->count(), 3);
    close_list();
    w->TXT_REASON->setFocus();
    settle();
    QStyleOptionComboBox arrow_option;
    arrow_option.initFrom(box);
    arrow_option.editable = true;
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &arrow_option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    settle();
    EXPECT_TRUE(box->view()->isVisible()) << "its arrow clicked from another field, its list is open";
    if (i == 1)
      screenshot(QStringLiteral("loan_requisition_second_surety_list"));
    close_list();
    press_enter(); // no surety here: on to the next box
  }
  EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();
}

// Escape in each mode of the window, as the user meets it: with nothing being entered it closes
// the window at once; while a request, a decision or a payment is being entered it asks first, and
// No keeps the window and what was typed.
TEST_F(LoanWindow, EscapeAsksBeforeAnEntryOfAnyModeIsLost)
{
  ASSERT_TRUE(approve(request(12000, QDate(2024, 2, 1))));
  request(5000, QDate(2024, 3, 10));
  struct Case {
    const char* item;
    const char* caption;
    std::function<QLineEdit*(FRM_EMPLOYEE_LOAN_REQUISITION*)> begin; // the entry begun; the field typed in
  };
  const Case cases[] = {
    {"MENU_LOAN_REQUISITION", "Loan Requisition Form",
     [&](FRM_EMPLOYEE_LOAN_REQUISITION* w) {
       fill(w->txt_Ecode, QStringLiteral("E2"));
       QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
       settle();
       return w->TXT_LOAN_REQUIRED;
     }},
    {"MENU_LOAN_APPROVAL", "Loan Approval",
     [&](FRM_EMPLOYEE_LOAN_REQUISITION* w) {
       choose(w->DCMB_PENDING, QStringLiteral("Emp  E1 {E1}"));
       return w->TXT_HR_REMARK;
     }},
    {"MENU_LOAN_CASH_RECOVERY", "Cash Recovery",
     [&](FRM_EMPLOYEE_LOAN_REQUISITION* w) {
       choose(w->DCMB_CASH, QStringLiteral("Emp  E1 {E1}"));
       QTest::mouseClick(w->BTN_CASH_ADD, Qt::LeftButton);
       settle();
       return w->TXT_CASH[0];
     }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    const QString item = QString::fromLatin1(k.item);
    auto* w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(item);
    ASSERT_NE(w, nullptr);
    if (QApplication::activePopupWidget())
      close_list();
    expect_escape(focused(), kLoanWindow);

    w = open<FRM_EMPLOYEE_LOAN_REQUISITION>(item);
    ASSERT_NE(w, nullptr);
    QLineEdit* typed = k.begin(w);
    type(typed, QStringLiteral("750"));
    const QString caption = QString::fromLatin1(k.caption);
    expect_escape(typed, kLoanWindow, caption);
    ASSERT_EQ(main_window().open_window(kLoanWindow), w);
    EXPECT_EQ(typed->text(), QStringLiteral("750"));
    screenshot(QStringLiteral("loan_escape_asks_") + item.mid(5).toLower());
    expect_escape(typed, kLoanWindow, caption, true);
  }
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM employee_loan")), QStringLiteral("2")) << "nothing was saved";
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM employee_loan_cash")), QStringLiteral("0"));
}

TEST_F(LoanWindow, TheStatusReportIsExportedAndReadsBack)
{
  ASSERT_TRUE(approve(request()));
  auto* w = open<RPA_EMPLOYEE_LOAN_STATUS>(QStringLiteral("MENU_LOAN_STATUS"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CMB_LOAN_TYPE->currentText(), QStringLiteral("ADVANCE"));
  choose(w->CMB_LOAN_TYPE, QStringLiteral("LOAN"));
  EXPECT_EQ(w->DCMB_EMP->count(), 1);
  screenshot(QStringLiteral("loan_status_report"));
  // Working the report out brings the recovered amounts up to date: off the program's thread.
  EXPECT_EQ(program_thread_faults([&] {
              QTest::mouseClick(w->BTN_EXCEL, Qt::LeftButton);
              settle();
            }),
            QStringList());
  const QString workbook = home.filePath(QStringLiteral("REPORTS/LOAN_STATUS.xlsx"));
  ASSERT_TRUE(QFile::exists(workbook));
  const QJsonObject cells =
    sheet_named(read_workbook(workbook), QStringLiteral("Employee Loan Status")).value(QStringLiteral("cells")).toObject();
  EXPECT_EQ(cells.value(QStringLiteral("A5")).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("E1"));
  EXPECT_EQ(cells.value(QStringLiteral("E6")).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("Roof repair"));
  EXPECT_EQ(cells.value(QStringLiteral("O6")).toObject().value(QStringLiteral("value")).toDouble(), 10000);
}

} // namespace
