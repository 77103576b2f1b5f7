/*
 * Drives the arrears window through its own widgets against a test database and checks the rows it
 * leaves there. The fixture first pays two months at the old basic and then enters the raise, so
 * every test starts with a difference to be paid. A test chooses the employee, works an arrear out
 * into the two grids, and may transfer it, which writes a row to employee_salary and one to
 * employee_arrear under March. Other tests cover a layout change held open on a second connection,
 * quotes in typed and displayed text, the user's rights, and Escape during entry.
 */
#include "payroll_windows_fixture.h"

#include "common/windows/recordset_grid.h"
#include "db/catalog.h"
#include "payroll/engine_compute.h"
#include "payroll/engine_prepare.h"
#include "payroll/salary_columns.h"
#include "payroll/salary_lists.h"
#include "payroll/windows/frm_employee_arrear_payable.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/program_thread_faults.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// January and February 2025 paid at a basic of 20000; a raise to 22000 from 1 January is entered
// afterwards. Arrears are paid with March's salary.
class ArrearWindow : public PayrollWindowTest {
protected:
  // The order matters: both months are computed and marked paid before the raise is added. Were
  // the raise entered first, January would already be computed at 22000 and its salary arrear
  // would come to nothing.
  ArrearWindow()
  {
    define(QStringLiteral("BASIC"), QStringLiteral("A"), [](SalaryHead& h) { h.fix = h.ded_lop = h.arrear_payable = true; });
    define(QStringLiteral("HRA"), QStringLiteral("B"), [](SalaryHead& h) {
      h.variable = h.arrear_payable = true;
      h.calcmethod = QStringLiteral("BASIC * 0.4");
    });
    // The cap decides the expected fund arrear. 12% of 20000 is 2400 and 12% of 22000 is 2640,
    // both cut to 1800, so the raise leaves a difference of 0.
    define(QStringLiteral("PF"), QStringLiteral("D"), [](SalaryHead& h) {
      h.variable = h.arrear_payable = true;
      h.calcmethod = QStringLiteral("BASIC * 0.12");
      h.maxvalue = 1800;
    });
    employee(QStringLiteral("E1"), QStringLiteral("Anil"), {{"BASIC", 20000}});
    pay(QDate(2025, 1, 1), QStringLiteral("wrk = 31, lop = 0"));
    // The three days of lost pay are what the leave arrear of 10 to 12 February later pays back;
    // 25 and 3 make up the month's 28 days.
    pay(QDate(2025, 2, 1), QStringLiteral("wrk = 25, lop = 3"));
    SalaryRevision raise;
    raise.company = 1;
    raise.ecode = QStringLiteral("E1");
    raise.chgdate = QDate(2025, 1, 1);
    raise.amounts.insert(QStringLiteral("basic"), 22000);
    EXPECT_TRUE(add_revision(conn(), raise, AuditStamp{QDateTime::currentDateTime(), "T", "T", "1"}).ok);
  }
  // Prepares the month's row, overwrites its days, computes it and marks it paid, in that order:
  // the computation must find the days given here, not those the preparation counted. The updates
  // select by month alone, which is enough while E1 is the only employee. A failed ASSERT leaves
  // this method only, not the constructor that called it.
  void pay(const QDate& month, const QString& days)
  {
    const auto heads = [&](const QStringList& types) { return LOAD_SALARY_STRUCTURE(conn(), 1, month, types); };
    ASSERT_TRUE(SET_EMPLOYEE_SALARY_RECORD(ctx(), QStringLiteral("E1"), heads({"A", "B", "C"}), month));
    conn().exec(QStringLiteral("UPDATE employee_salary SET %1 WHERE mth = $1").arg(days), {Value(month)});
    ASSERT_EQ(CALCULATE_SALARY(ctx(), *load_employee(conn(), 1, QStringLiteral("E1")), month, heads({"A"}), heads({"B"}),
                               heads({"D"}), heads({"X"})).status,
              ComputeResult::Status::Computed);
    conn().exec(QStringLiteral("UPDATE employee_salary SET spaid = '20250305', spaidac = 'BANK' WHERE mth = $1"), {Value(month)});
  }
  FRM_EMPLOYEE_ARREAR_PAYABLE* open_arrears() { return open<FRM_EMPLOYEE_ARREAR_PAYABLE>(QStringLiteral("MENU_ARREARPAYABLE")); }
  // A new arrear of the type and period, worked out as "Upto" is left.
  void work_out(FRM_EMPLOYEE_ARREAR_PAYABLE* w, const QString& type, const QDate& from, const QDate& to)
  {
    QTest::mouseClick(w->BTN_ADD, Qt::LeftButton);
    settle();
    w->CMB_ARREARTYPE->setCurrentText(type);
    w->DTP_FRM->setDate(from);
    w->DTP_TO->setDate(to);
    // Enter goes to the field that has the focus, so the focus is put on the end date first;
    // leaving that field is what starts the calculation.
    w->DTP_TO->setFocus();
    settle();
    press_enter();
  }
  // The regular rows stand under January and February, so selecting March returns arrears alone.
  // Descending order puts the salary arrear, S, before the leave arrear, L.
  Rows arrear_rows()
  {
    return rows_of(conn(), QStringLiteral("SELECT salarytype, salmth, salfrm, salto, wrk, lop, basic, hra, pf, calculated, spaid "
                                          "FROM employee_salary WHERE mth = '20250301' ORDER BY salarytype DESC"));
  }
};

TEST_F(ArrearWindow, WorksOutAndTransfersASalaryAndALeaveArrear)
{
  FRM_EMPLOYEE_ARREAR_PAYABLE* w = open_arrears();
  ASSERT_NE(w, nullptr);
  key_in(w->TXT_ECODE, QStringLiteral("e1"));
  ASSERT_FALSE(w->FRAM_ID->isEnabled()) << "the employee is chosen";
  EXPECT_EQ(w->DBG_ARREAR->row_count(), 0);

  // The work rows are made, and transferred, off the program's thread, which only reads here.
  EXPECT_EQ(program_thread_faults(
              [&] { work_out(w, QStringLiteral("Salary Arrear"), QDate(2025, 1, 1), QDate(2025, 1, 31)); }),
            QStringList());
  ASSERT_EQ(w->DBG_REVISED_SALARY->row_count(), 1) << c.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(w->DBG_SALARY_PAID->row_count(), 1);
  // The click and the settling both run inside the check, so work that the click sets off and that
  // finishes later is watched as well.
  EXPECT_EQ(program_thread_faults([&] {
              QTest::mouseClick(w->BTN_TRANSFER, Qt::LeftButton);
              settle();
            }),
            QStringList());

  key_in(w->TXT_ECODE, QStringLiteral("E1"));
  ASSERT_EQ(w->DBG_ARREAR->row_count(), 1);
  // Three of February's 28 days at the new basic: 22000 x 3 / 28 = 2357.14, stored as 2357, and
  // 40% of that, 942.8, as 943. The old rate plays no part, because these days were not paid at
  // all.
  work_out(w, QStringLiteral("Leave Arrear"), QDate(2025, 2, 10), QDate(2025, 2, 12));
  ASSERT_EQ(w->DBG_REVISED_SALARY->row_count(), 1) << c.ui->texts().join(u'|').toStdString();
  screenshot(QStringLiteral("frm_employee_arrear_payable"));
  QTest::mouseClick(w->BTN_TRANSFER, Qt::LeftButton);
  settle();

  // January: 2000 more basic and its rent; three days of February at the new rate. Both months
  // deducted the full fund (1800) already.
  EXPECT_EQ(arrear_rows(), (Rows{{"S", "2025-01-01", "2025-01-01", "2025-01-31", "31", "0", "2000", "800", "0", "1", "<null>"},
                                 {"L", "2025-02-01", "2025-02-10", "2025-02-12", "3", "0", "2357", "943", "0", "1", "<null>"}}));
  // Both arrears carry March as the month they are paid in, while wef and wet keep the exact
  // period, even where it starts in the middle of a month.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT arreartype, wef, wet, mth FROM employee_arrear ORDER BY wef")),
            (Rows{{"Salary Arrear", "2025-01-01", "2025-01-31", "2025-03-01"},
                  {"Leave Arrear", "2025-02-10", "2025-02-12", "2025-03-01"}}));
  EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();

  // The leave arrear, not paid yet, is taken back with its salary row and work-log rows.
  key_in(w->TXT_ECODE, QStringLiteral("E1"));
  ASSERT_EQ(w->DBG_ARREAR->row_count(), 2);
  w->DBG_ARREAR->select_row(1);
  // Rows count from 0, so row 1 is the second arrear. Its type is checked before the deletion,
  // since the wrong row here would make the later checks misleading.
  ASSERT_EQ(w->DBG_ARREAR->value(1, QStringLiteral("Type of Arrear")).toString(), QStringLiteral("Leave Arrear"));
  // The answer has to be waiting before the click, because the question comes up while the click
  // is being handled.
  c.ui->answer(msgbox::Yes); // Delete Unpaid Arrear ?
  EXPECT_EQ(program_thread_faults([&] {
              QTest::mouseClick(w->BTN_DELETE, Qt::LeftButton);
              settle();
            }),
            QStringList())
    << "the arrear is deleted off the program's thread";
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Delete Unpaid Arrear ?")});
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT salarytype FROM employee_salary WHERE mth = '20250301'")),
            (Rows{{"S"}}));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT arreartype FROM employee_arrear")), (Rows{{"Salary Arrear"}}));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT count(*) FROM work_log WHERE doc_form = 'FRM_EMPLOYEE_ARREAR_PAYABLE' "
                                           "AND action_log LIKE '%DELETE FROM EMPLOYEE_ARREAR WHERE ROWPOS=%'")),
            (Rows{{"1"}}));
  EXPECT_EQ(w->DBG_ARREAR->row_count(), 1);
}

// While another workstation changes the salary heads or leave types, the arrear's work and its
// transfer, which stay on the window's connection and so never wait, say so in words and write
// nothing; once the change has ended each goes on as asked again.
TEST_F(ArrearWindow, WaitsForNothingWhileTheLayoutIsChangedElsewhereAndWorksOnceItEnds)
{
  // A second connection plays the other workstation. It is declared before the transaction that
  // uses it, so the transaction is destroyed first, even when an assertion ends the test early.
  db::Connection other = c.database.connect();
  std::optional<db::Transaction> change;
  const auto begin_change = [&] {
    change.emplace(other);
    ASSERT_TRUE(begin_layout_change(other));
  };
  FRM_EMPLOYEE_ARREAR_PAYABLE* w = open_arrears();
  ASSERT_NE(w, nullptr);
  key_in(w->TXT_ECODE, QStringLiteral("E1"));

  begin_change();
  work_out(w, QStringLiteral("Salary Arrear"), QDate(2025, 1, 1), QDate(2025, 1, 31));
  EXPECT_EQ(c.ui->texts(), QStringList{kLayoutBeingChanged});
  EXPECT_EQ(w->DBG_REVISED_SALARY->row_count(), 0);
  // Destroying the transaction ends the change, since nothing commits it. The prompts are cleared
  // next, so that each later check sees only the messages of its own step.
  change.reset();
  c.ui->prompts.clear();
  key_in(w->TXT_ECODE, QStringLiteral("E1"));
  work_out(w, QStringLiteral("Salary Arrear"), QDate(2025, 1, 1), QDate(2025, 1, 31));
  ASSERT_EQ(w->DBG_REVISED_SALARY->row_count(), 1) << c.ui->texts().join(u'|').toStdString();

  // The second change begins only after the arrear has been worked out, so the refusal that
  // follows can come from the transfer alone.
  begin_change();
  QTest::mouseClick(w->BTN_TRANSFER, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{kLayoutBeingChanged});
  EXPECT_EQ(arrear_rows(), Rows{});
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT count(*) FROM employee_arrear")), (Rows{{"0"}}));
  change.reset();
  c.ui->prompts.clear();
  // Neither the employee nor the period is entered again: a refused transfer must leave the
  // worked-out arrear in the window, ready for the same button.
  QTest::mouseClick(w->BTN_TRANSFER, Qt::LeftButton);
  settle();
  EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT arreartype, wef, wet, mth FROM employee_arrear")),
            (Rows{{"Salary Arrear", "2025-01-01", "2025-01-31", "2025-03-01"}}));
  EXPECT_EQ(arrear_rows().size(), 1);
}

TEST_F(ArrearWindow, ATypedCodeIsMatchedAsTextAndAPrintNameWithQuotesHeadsItsColumn)
{
  // In SQL the doubled quote stands for one, so the stored name is H"R'A. It holds both the
  // character that ends a quoted identifier and the one that ends a literal, and must reach the
  // headings of both grids unchanged.
  conn().exec(QStringLiteral("UPDATE pay_salary_structure SET col_name = 'H\"R''A' WHERE description = 'HRA'"));
  FRM_EMPLOYEE_ARREAR_PAYABLE* w = open_arrears();
  ASSERT_NE(w, nullptr);
  key_in(w->TXT_ECODE, QStringLiteral("X';DROP TABLE pay_salary_slab;--"));
  EXPECT_EQ(c.ui->texts(), QStringList{"Invalid Employee Code"});
  EXPECT_TRUE(w->FRAM_ID->isEnabled()) << "no employee chosen";
  EXPECT_TRUE(db::catalog::table_exists(conn(), QStringLiteral("pay_salary_slab")));

  key_in(w->TXT_ECODE, QStringLiteral("E1"));
  work_out(w, QStringLiteral("Salary Arrear"), QDate(2025, 1, 1), QDate(2025, 1, 31));
  ASSERT_EQ(w->DBG_REVISED_SALARY->row_count(), 1) << c.ui->texts().join(u'|').toStdString();
  EXPECT_TRUE(shown_headings(w->DBG_REVISED_SALARY).contains(QStringLiteral("H\"R'A")))
    << shown_headings(w->DBG_REVISED_SALARY).join(u'|').toStdString();
  EXPECT_TRUE(shown_headings(w->DBG_SALARY_PAID).contains(QStringLiteral("H\"R'A")));
  screenshot(QStringLiteral("frm_employee_arrear_payable_quoted_caption"));
}

// The clerk holds every right under Monthly Data but only ouse under Arrear Payable. A window that
// looked up the wrong menu option would therefore show these three buttons enabled.
TEST_F(ArrearWindow, UsesItsOwnRightsNotThoseOfMonthlyData)
{
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) VALUES "
                             "(1, 'CLERK', 'Monthly Data', 1, 1, 1, 1), (1, 'CLERK', 'Arrear Payable', 1, 0, 0, 0)"));
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  FRM_EMPLOYEE_ARREAR_PAYABLE* w = open_arrears();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->BTN_ADD->isEnabled());
  EXPECT_FALSE(w->BTN_TRANSFER->isEnabled());
  EXPECT_FALSE(w->BTN_DELETE->isEnabled());
}

// Escape with nothing being entered closes the window at once; while a new arrear is entered it
// asks first, and No keeps the window and the arrear's fields.
TEST_F(ArrearWindow, EscapeAsksWhileANewArrearIsEntered)
{
  FRM_EMPLOYEE_ARREAR_PAYABLE* w = open_arrears();
  ASSERT_NE(w, nullptr);
  const QString window = QStringLiteral("FRM_EMPLOYEE_ARREAR_PAYABLE");
  key_in(w->TXT_ECODE, QStringLiteral("e1"));
  expect_escape(focused(), window);

  // The window closed on the Escape above, so it is opened afresh and the old pointer is replaced
  // before anything else is done with it.
  w = open_arrears();
  ASSERT_NE(w, nullptr);
  key_in(w->TXT_ECODE, QStringLiteral("e1"));
  QTest::mouseClick(w->BTN_ADD, Qt::LeftButton);
  settle();
  const QString caption = w->windowTitle();
  expect_escape(w->DTP_FRM, window, caption);
  // Getting the same pointer back shows that the window stayed open, and was not closed and made
  // again.
  ASSERT_EQ(main_window().open_window(window), w);
  EXPECT_TRUE(w->FRAM_DATA->isEnabled());
  screenshot(QStringLiteral("arrear_escape_asks"));
  expect_escape(w->DTP_FRM, window, caption, true);
  EXPECT_EQ(arrear_rows(), Rows{});
}

// Escape asks before a new arrear being entered is lost from whichever field it is pressed in: no
// field keeps it for itself.
TEST_F(ArrearWindow, EscapeInEveryFieldOfANewArrearAsksFirst)
{
  FRM_EMPLOYEE_ARREAR_PAYABLE* w = open_arrears();
  ASSERT_NE(w, nullptr);
  const QString window = QStringLiteral("FRM_EMPLOYEE_ARREAR_PAYABLE");
  key_in(w->TXT_ECODE, QStringLiteral("e1"));
  QTest::mouseClick(w->BTN_ADD, Qt::LeftButton);
  settle();
  int fields = 0;
  for (QWidget* field : w->findChildren<QWidget*>()) {
    // Keeps only the fields a user can reach with Tab. A widget with a focus proxy hands its focus
    // to another widget, and buttons are left out because they hold no entered value.
    if (!field->isVisible() || !field->isEnabled() || !(field->focusPolicy() & Qt::TabFocus) || field->focusProxy()
        || qobject_cast<QAbstractButton*>(field))
      continue;
    SCOPED_TRACE(field->objectName().toStdString());
    expect_escape(field, window, w->windowTitle());
    // The list of fields was taken once, before the loop. If an Escape closed the window, the
    // remaining pointers could no longer be relied on, so the test stops here.
    ASSERT_EQ(main_window().open_window(window), w);
    ++fields;
  }
  // Guards against a loop that skipped everything and so passed without checking a field; the two
  // dates alone make up the minimum.
  EXPECT_GE(fields, 2);
}

} // namespace
