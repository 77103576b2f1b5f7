// Giving an employee a loan as the README's first month leads a new user through it, window after
// window: the loan type under System > Parameter, the request, its approval, and the month of the
// first instalment. The computer's date is 15 March 2024.
#include "loans/windows/frm_employee_loan_requisition.h"

#include "employees/employee.h"
#include "employees/salary_revision.h"
#include "payroll/engine_prepare.h"
#include "payroll/salary_lists.h"
#include "signin/windows/frm_parameters.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/head_accounts.h"
#include "support/result_rows.h"
#include "support/salary_heads.h"
#include "support/windows/main_window_test.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A company with the basic salary as its one head; Anil has worked there since 2020, Bela joined on
// 2 March.
class LoanRoad : public MainWindowTest {
protected:
  LoanRoad()
  {
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    conn().exec(QStringLiteral("INSERT INTO brimvaletta (company, currency, leave_detail, man_hours, week_day_off, "
                               "ignore_week_day_off_for_lop) VALUES (1, 'INR', 0, 8, '0', 0)"));
    add_head_accounts(conn());
    SalaryHead basic = test_head(QStringLiteral("BASIC"), QStringLiteral("A"));
    basic.fix = true;
    define_test_head(ctx(), basic);
    for (const auto& [code, name, joined] : {std::tuple{"E1", "Anil", QDate(2020, 1, 1)}, std::tuple{"E2", "Bela", QDate(2024, 3, 2)}}) {
      Employee e;
      e.company = 1;
      e.ecode = QString::fromLatin1(code);
      e.fname = QString::fromLatin1(name);
      e.lname = QStringLiteral("Rao");
      e.edoj = joined;
      insert_employee(conn(), e);
      SalaryRevision r;
      r.company = 1;
      r.ecode = e.ecode;
      r.chgdate = joined;
      r.amounts.insert(QStringLiteral("basic"), 30000);
      EXPECT_TRUE(add_revision(conn(), r, AuditStamp{QDateTime::currentDateTime(), "T", "T", "1"}).ok);
    }
  }
  ~LoanRoad() override { qunsetenv("BRIMVALETTA_HOME"); }

  // Types over what the field holds, then Enter.
  void fill(QWidget* field, const QString& text = {})
  {
    ASSERT_EQ(focused(), field) << field->objectName().toStdString();
    if (auto* box = qobject_cast<QLineEdit*>(field))
      box->selectAll();
    else if (auto* list = qobject_cast<QComboBox*>(field); list && list->lineEdit())
      list->lineEdit()->selectAll();
    QTest::keyClicks(field, text);
    press_enter();
  }
  // The loan column's deduction in the month's salary row of the employee, as the engine prepares it.
  QString deducted(const char* ecode, const QDate& month)
  {
    const QList<SalaryHead> heads = LOAD_SALARY_STRUCTURE(conn(), 1, month, {"A", "B", "C"}, {}, {"Loan"});
    EXPECT_TRUE(SET_EMPLOYEE_SALARY_RECORD(ctx(), QString::fromLatin1(ecode), heads, month));
    return conn()
      .exec(QStringLiteral("SELECT COALESCE(loan, 0)::text FROM employee_salary WHERE ecode = $1 AND mth = $2"),
            {Value(QString::fromLatin1(ecode)), Value(month)})
      .text(0, 0);
  }

  QTemporaryDir home;
};

TEST_F(LoanRoad, ALoanTypeARequestAnApprovalAndTheFirstInstalmentInTheMonthItStarts)
{
  // System > Parameter, "Loans & Advances": a loan type recovered in monthly instalments.
  auto* types = open<FRM_PARAMETERS>(QStringLiteral("MENU_PARAMETERS"));
  ASSERT_NE(types, nullptr);
  types->LST_PARAMETERS->setCurrentItem(
    types->LST_PARAMETERS->findItems(QStringLiteral("Loans & Advances"), Qt::MatchExactly).value(0));
  types->LST_PARAMETERS->setFocus();
  press_enter();
  QTest::keyClick(types->LST_PARAMETERLIST, Qt::Key_A, Qt::AltModifier); // Add
  settle();
  fill(types->MTXT_DESCRIPTION, QStringLiteral("Housing Loan"));
  fill(types->MTXT_ABVR, QStringLiteral("HL"));
  fill(types->CMB_P[0], QStringLiteral("LOAN"));
  fill(types->CMB_P[1], QStringLiteral("MERGE"));
  screenshot(QStringLiteral("loan_road_1_loan_type"));
  QTest::keyClick(focused(), Qt::Key_S, Qt::AltModifier); // Save
  settle();
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT description, abvr, line1, line2 FROM parameter WHERE type = 'LOAN'")),
            (Rows{{"HOUSING LOAN", "HL", "LOAN    (RECOVERED IN MONTHLY INSTALLMENTS)", "MERGE IN LOAN"}}));
  // Its deduction head, in force from the first day of the month, has no account yet.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT tp, col_name, wef, COALESCE(salary_ac, '') FROM pay_salary_structure "
                                           "WHERE nature = 'Loan'")),
            (Rows{{"D", "LOAN", "2024-03-01", ""}}));
  frame_of(types)->close();
  settle();

  // Employee Self Help > Loan Requisition Form: Anil asks for 12000. Bela, who joined on the 2nd,
  // is in no loan list before April.
  auto* request = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_REQUISITION"));
  ASSERT_NE(request, nullptr);
  EXPECT_LT(request->DC_NAME->findText(QStringLiteral("Bela  Rao")), 0);
  EXPECT_GE(request->DC_NAME->findText(QStringLiteral("Anil  Rao")), 0);
  fill(request->txt_Ecode, QStringLiteral("E1"));
  QTest::keyClick(focused(), Qt::Key_A, Qt::AltModifier); // Add
  settle();
  ASSERT_EQ(focused(), request->CMB_LOAN_TYPE);
  QTest::keyClick(request->CMB_LOAN_TYPE, Qt::Key_F4);
  settle();
  ASSERT_TRUE(request->CMB_LOAN_TYPE->view()->isVisible()) << "the loan types' list opens with Housing Loan";
  QTest::keyClick(request->CMB_LOAN_TYPE->view(), Qt::Key_Return);
  settle();
  fill(request->DTP_LOAN_DATE);
  fill(request->TXT_LOAN_REQUIRED, QStringLiteral("12000"));
  fill(request->TXT_REASON, QStringLiteral("Roof repair"));
  screenshot(QStringLiteral("loan_road_2_request"));
  c.ui->answer(msgbox::No); // "Print Loant Slip ?"
  QTest::keyClick(focused(), Qt::Key_U, Qt::AltModifier); // Update
  settle();
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, loan_type, loan_field, loan_required::text, COALESCE(status, '') "
                                           "FROM employee_loan")),
            (Rows{{"E1", "HL", "LOAN", "12000", ""}}));
  QTest::mouseClick(request->BTN_EXIT, Qt::LeftButton);
  settle();

  // Loans & Advances > Loan Approval: approved over ten instalments starting from April; a start
  // before the month of the approval is refused.
  auto* approval = open<FRM_EMPLOYEE_LOAN_REQUISITION>(QStringLiteral("MENU_LOAN_APPROVAL"));
  ASSERT_NE(approval, nullptr);
  choose(approval->DCMB_PENDING, QStringLiteral("Anil  Rao {E1}"));
  QTest::mouseClick(approval->OPT_APPROVE[0], Qt::LeftButton);
  settle();
  approval->TXT_LOAN_SANCTIONED->setFocus();
  settle();
  fill(approval->TXT_LOAN_SANCTIONED, QStringLiteral("12000"));
  fill(approval->TXT_INTEREST, QStringLiteral("0"));
  fill(approval->TXT_INSTALLEMENTS, QStringLiteral("10"));
  approval->DTP_DEDUCT_FROM->setDate(QDate(2024, 2, 29));
  press_enter();
  EXPECT_EQ(focused(), approval->DTP_DEDUCT_FROM) << "February is before the approval's month";
  c.ui->prompts.clear();
  approval->DTP_DEDUCT_FROM->setDate(QDate(2024, 4, 1));
  press_enter();
  EXPECT_EQ(approval->TXT_MONTHLY_INSTALLEMENT->text(), QStringLiteral("1200"));
  screenshot(QStringLiteral("loan_road_3_approval"));
  c.ui->answer(msgbox::No); // "Print Loant Slip ?"
  QTest::mouseClick(approval->BTN_LA_SAVE, Qt::LeftButton);
  settle();
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT status, loan_sanctioned::text, recovery_months::text, start_date "
                                           "FROM employee_loan")),
            (Rows{{"Approved", "12000", "10", "2024-04-01"}}));

  // The salary of March deducts nothing; April's deducts the first instalment, May's the second.
  EXPECT_EQ(deducted("E1", QDate(2024, 3, 1)), QStringLiteral("0"));
  EXPECT_EQ(deducted("E1", QDate(2024, 4, 1)), QStringLiteral("1200"));
  EXPECT_EQ(deducted("E1", QDate(2024, 5, 1)), QStringLiteral("1200"));
}

} // namespace
