#include "employees/windows/frm_employee_change.h"

#include "common/windows/recordset_grid.h"
#include "common/windows/refusal_mark.h"
#include "employees/employee_window_test.h"
#include "employees/salary_revision.h"
#include "signin/windows/mdi_start_frm.h"
#include "db/advisory_locks.h"
#include "support/lock_held_elsewhere.h"
#include "support/result_rows.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

namespace {

class SalaryRevisionWindow : public EmployeeWindowTest {
protected:
  SalaryRevisionWindow()
  {
    add_head(QStringLiteral("A"), QStringLiteral("BASIC"), 1);
    add_head(QStringLiteral("B"), QStringLiteral("HRA"), 2);
    add_head(QStringLiteral("C"), QStringLiteral("CONV"), 3);
    add_head(QStringLiteral("D"), QStringLiteral("PF"), 4);
    conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('T', 1, 'PUNE'), ('G', 1, 'G1'), "
                               "('G', 2, 'G2'), ('J', 1, 'L1'), ('D', 1, 'ACCOUNTS'), ('I', 1, 'CLERK')"));
    add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao"));
    conn().exec(QStringLiteral("UPDATE employee_master SET elevel = 'L1'"));
  }
  FRM_EMPLOYEE_CHANGE* open_revisions() { return open<FRM_EMPLOYEE_CHANGE>(QStringLiteral("MENU_SUBSEQUENT")); }
  // The window opened from the menu, the employee of the code typed in, and Add clicked.
  FRM_EMPLOYEE_CHANGE* adding_a_revision_of(const QString& code)
  {
    FRM_EMPLOYEE_CHANGE* w = open_revisions();
    if (!w)
      return nullptr;
    type(w->txt_Ecode, code);
    press_enter();
    click(w->BTN_Add);
    return w;
  }
  // Add, the grade and department the company has, the basic salary, and Update.
  void add_revision_of_basic(FRM_EMPLOYEE_CHANGE* w, const QString& basic)
  {
    click(w->BTN_Add);
    w->CMB_GRADE->setEditText(QStringLiteral("G1"));
    w->cmb_DEPARTMENT->setEditText(QStringLiteral("ACCOUNTS"));
    w->TXT[0]->setText(basic);
    click(w->BTN_Update);
  }
  // QEL1's revision from `from`, at the posting the company has, saved as the window saves it.
  void revised_from(const QDate& from, const QMap<QString, std::optional<double>>& amounts)
  {
    SalaryRevision r;
    r.company = 1;
    r.ecode = QStringLiteral("QEL1");
    r.chgdate = from;
    r.elocation = QStringLiteral("PUNE");
    r.egrade = QStringLiteral("G1");
    r.edepartment = QStringLiteral("ACCOUNTS");
    r.edesignation = QStringLiteral("CLERK");
    r.amounts = amounts;
    ASSERT_TRUE(add_revision(conn(), r, AuditStamp{QDateTime::currentDateTime(), "T", "T", "1"}).ok);
  }
  QStringList totals(FRM_EMPLOYEE_CHANGE* w, int index)
  {
    QStringList t;
    for (QLabel* const* column : {w->LBL_TOTAL_BASIC, w->LBL_TOTAL_ALLOWANCES, w->LBL_TOTAL_CONTRIBUTION,
                                  w->LBL_TOTAL_SALARY, w->LBL_TOTAL_REIMBURSEMENT, w->LBL_TOTAL_PERK, w->LBL_TOTAL_CTC})
      t << column[index]->text();
    return t;
  }
};

TEST_F(SalaryRevisionWindow, GivesARevisionTypedAsAUserWouldAndSaysTheMonthIsMarkedForRecalculation)
{
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, calculated) "
                             "VALUES (1, 'QEL1', '20250301', 'A', 1)"));
  FRM_EMPLOYEE_CHANGE* w = open_revisions();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_SUBSEQUENT"))->isEnabled());
  ASSERT_EQ(w->TXT.size(), 4);
  EXPECT_EQ(w->LBL[0]->text(), QStringLiteral("BASIC"));
  EXPECT_FALSE(w->BTN_Add->isVisible()) << "no employee yet";
  type(w->txt_Ecode, QStringLiteral("qel1"));
  press_enter();
  EXPECT_EQ(w->DC_NAME->currentText(), QStringLiteral("Asha  Rao"));
  EXPECT_EQ(w->LBL_LOCATION->text(), QStringLiteral("PUNE"));
  EXPECT_EQ(focused(), w->BTN_Add);

  click(w->BTN_Add);
  EXPECT_EQ(focused(), w->dtp_CHGDATE);
  EXPECT_EQ(w->dtp_CHGDATE->date(), QDate(2025, 3, 1)) << "the first revision starts with the work month";
  fill_at("dtp_CHGDATE");
  fill_at("DTP_WET");
  fill_at("CMB_LOCATION", QStringLiteral("pune"));
  fill_at("CMB_GRADE", QStringLiteral("g2"));
  fill_at("cmb_DEPARTMENT", QStringLiteral("acc"));
  fill_at("CMB_DESIGNATION", QStringLiteral("CLERK"));
  fill_at("TXT_REMARK", QStringLiteral("joining salary"));
  fill_at("TXT_0", QStringLiteral("20000"));
  fill_at("TXT_1", QStringLiteral("8000"));
  fill_at("TXT_2", QStringLiteral("1600"));
  fill_at("TXT_3", QStringLiteral("2400"));
  EXPECT_EQ(totals(w, 0), (QStringList{"20000", "8000", "2400", "30400", "1600", "0", "32000"}));
  EXPECT_EQ(totals(w, 1), (QStringList{"240000", "96000", "28800", "364800", "19200", "0", "384000"}));
  screenshot(QStringLiteral("frm_employee_change_adding"));
  click(w->BTN_Update);
  EXPECT_EQ(c.ui->texts().last(),
            QStringLiteral(
              "Salary already processed for \rMar-2025\rMarked for Recalculation: the Salary Slip run computes "
              "these months again"));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT chgdate, wet, elocation, egrade, elevel, edepartment, edesignation, "
                                           "ecategory, remarks, basic, hra, conv, pf, euser FROM employee_change")),
            (Rows{{"2025-03-01", "2078-12-31", "PUNE", "G2", "L1", "ACCOUNTS", "CLERK", "STAFF", "joining salary",
                   "20000", "8000", "1600", "2400", "SUPERVISOR"}}));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT egrade, edepartment FROM employee_master")), (Rows{{"G2", "ACCOUNTS"}}));
  EXPECT_EQ(one(QStringLiteral("SELECT calculated FROM employee_salary")), QStringLiteral("0"));
  EXPECT_EQ(w->DBG_DETAIL->row_count(), 1);
  EXPECT_EQ(shown_headings(w->DBG_DETAIL), (QStringList{"W.E.F", "W.E.T", "Grade", "LEVEL", "Location", "Department",
                                                        "Designation", "Category", "Remarks"}));
}

TEST_F(SalaryRevisionWindow, ANewRevisionClosesTheCurrentOneAndOnlyTheCurrentOneChanges)
{
  FRM_EMPLOYEE_CHANGE* w = adding_a_revision_of(QStringLiteral("QEL1"));
  ASSERT_NE(w, nullptr);
  // A date before joining is put right as the field is left, and the user goes on.
  w->dtp_CHGDATE->setDate(QDate(2019, 1, 1));
  press_enter();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Salary Effective date cannot be before Joining Date"));
  EXPECT_EQ(focused(), w->DTP_WET);
  EXPECT_EQ(w->dtp_CHGDATE->date(), QDate(2020, 4, 1));
  w->CMB_GRADE->setEditText(QStringLiteral("G1"));
  w->cmb_DEPARTMENT->setEditText(QStringLiteral("ACCOUNTS"));
  w->TXT[0]->setText(QStringLiteral("15000"));
  click(w->BTN_Update);
  ASSERT_EQ(w->DBG_DETAIL->row_count(), 1);

  click(w->BTN_Add);
  EXPECT_EQ(w->dtp_CHGDATE->date(), QDate(2024, 3, 15)) << "today, while the current revision runs on";
  EXPECT_EQ(w->TXT[0]->text(), QStringLiteral("15000")) << "a new revision starts from the amounts shown";
  w->CMB_GRADE->setEditText(QString());
  click(w->BTN_Update);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Selection")) << "a revision needs its posting";
  EXPECT_EQ(focused(), w->CMB_GRADE);
  ASSERT_NE(w->findChild<RefusalMark*>(QStringLiteral("MARK_CMB_GRADE")), nullptr) << "the field is marked";
  EXPECT_TRUE(w->findChild<RefusalMark*>(QStringLiteral("MARK_CMB_GRADE"))->isVisible());
  screenshot(QStringLiteral("frm_employee_change_invalid_selection"));
  w->CMB_GRADE->setEditText(QStringLiteral("G2"));
  w->TXT[0]->setText(QStringLiteral("1-1"));
  click(w->BTN_Update);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("BASIC must be a number: 1-1"));
  w->TXT[0]->setText(QStringLiteral("18000"));
  click(w->BTN_Update);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT chgdate, wet, basic FROM employee_change ORDER BY chgdate")),
            (Rows{{"2020-04-01", "2024-03-14", "15000"}, {"2024-03-15", "2078-12-31", "18000"}}));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT egrade, edepartment FROM employee_master")), (Rows{{"G2", "ACCOUNTS"}}))
    << "the posting of the revision saved last, the department taken over from the first";
  screenshot(QStringLiteral("frm_employee_change_two_revisions"));

  w->DBG_DETAIL->select_row(1);
  click(w->BTN_Edit);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Can not Edit History Record"));
  click(w->BTN_Delete);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Can not Delete History Record"));
  w->DBG_DETAIL->select_row(0);
  click(w->BTN_Delete);
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT wet FROM employee_change")), QStringList{"2024-03-14"})
    << "the one before keeps the end it was given";
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM work_log WHERE doc_form = 'FRM_EMPLOYEE_CHANGE' AND doc_series LIKE 'QEL1%'")), QStringLiteral("1"));
}

TEST_F(SalaryRevisionWindow, ABackDatedRevisionNamesThePaidMonthsAndMarksOnlyTheUnpaid)
{
  // January and February were paid; March is computed and not paid yet.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, calculated, spaid) VALUES "
                             "(1, 'QEL1', '20250101', 'A', 1, '20250205'), (1, 'QEL1', '20250201', 'A', 1, '20250305')"));
  FRM_EMPLOYEE_CHANGE* w = open_revisions();
  ASSERT_NE(w, nullptr);
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  const auto revise_from = [&](const QDate& from, const char* basic) {
    click(w->BTN_Add);
    w->dtp_CHGDATE->setDate(from);
    w->CMB_GRADE->setEditText(QStringLiteral("G1"));
    w->cmb_DEPARTMENT->setEditText(QStringLiteral("ACCOUNTS"));
    w->TXT[0]->setText(QString::fromLatin1(basic));
    click(w->BTN_Update);
  };

  // Over paid months only: they are named, with the way their difference is paid.
  revise_from(QDate(2025, 1, 1), "15000");
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts[0].text, QStringLiteral("Salary already paid for \rJan-2025\rFeb-2025\rThe difference for "
                                                  "these months is paid through Arrear Payable"));
  EXPECT_EQ(c.ui->prompts[0].style, msgbox::Information);
  c.ui->prompts.clear();

  // Over paid months and an unpaid one computed: both named; only the unpaid month is marked.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, calculated) "
                             "VALUES (1, 'QEL1', '20250301', 'A', 1)"));
  w->DBG_DETAIL->select_row(0);
  click(w->BTN_Edit);
  w->TXT[0]->setText(QStringLiteral("16000"));
  click(w->BTN_Update);
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts[0].text,
            QStringLiteral("Salary already paid for \rJan-2025\rFeb-2025\rThe difference for these months is paid "
                           "through Arrear Payable\r\rSalary already processed for \rMar-2025\rMarked for "
                           "Recalculation: the Salary Slip run computes these months again"));
  EXPECT_EQ(c.ui->prompts[0].style, msgbox::Information);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT mth, calculated FROM employee_salary ORDER BY mth")),
            (Rows{{"2025-01-01", "1"}, {"2025-02-01", "1"}, {"2025-03-01", "0"}}));
}

// The revision from 1 February is moved to start on 16 March, its other heads, empty before, saved
// as 0: February and the first half of March are no longer paid at it, and the months it pays are
// paid by other figures. Every month whose pay the change reaches is marked and named, the month it
// left and the month it now starts in with the rest.
TEST_F(SalaryRevisionWindow, ARevisionMovedMarksAndNamesTheMonthsItLeftAndTheMonthItStartsIn)
{
  revised_from(QDate(2025, 2, 1), {{QStringLiteral("basic"), 20000}});
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, calculated) VALUES "
                             "(1, 'QEL1', '20250101', 'A', 1), (1, 'QEL1', '20250201', 'A', 1), "
                             "(1, 'QEL1', '20250301', 'A', 1), (1, 'QEL1', '20250401', 'A', 1)"));
  FRM_EMPLOYEE_CHANGE* w = open_revisions();
  ASSERT_NE(w, nullptr);
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  w->DBG_DETAIL->select_row(0);
  click(w->BTN_Edit);
  w->dtp_CHGDATE->setDate(QDate(2025, 3, 16));
  click(w->BTN_Update);
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral("Salary already processed for \rFeb-2025\rMar-2025\rApr-2025\r"
                                       "Marked for Recalculation: the Salary Slip run computes these months again")});
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT mth, calculated FROM employee_salary ORDER BY mth")),
            (Rows{{"2025-01-01", "1"}, {"2025-02-01", "0"}, {"2025-03-01", "0"}, {"2025-04-01", "0"}}));
}

// Another workstation works out a month of the employee, holding what the months rest on, while
// the clerk saves or deletes a revision: each waits for it on a connection of its own, the program
// answering meanwhile, and is done once the month lets go.
TEST_F(SalaryRevisionWindow, ASaveOrADeleteWaitsForAMonthBeingWorkedOutWithoutFreezingTheProgram)
{
  FRM_EMPLOYEE_CHANGE* w = open_revisions();
  ASSERT_NE(w, nullptr);
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  const struct {
    const char* label;
    std::function<void()> clerk;
    QString revisions;
  } cases[] = {
    {"a revision saved", [&] { add_revision_of_basic(w, QStringLiteral("15000")); }, QStringLiteral("1")},
    {"the revision deleted",
     [&] {
       w->DBG_DETAIL->select_row(0);
       click(w->BTN_Delete);
     },
     QStringLiteral("0")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    const LockHeldElsewhere month_run(c.database, db::employee_pay_lock(1, QStringLiteral("QEL1")));
    k.clerk();
    EXPECT_TRUE(month_run.waited_for()) << "the program did not answer while the work waited";
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_change")), k.revisions);
    EXPECT_FALSE(c.ui->texts().join(u'|').contains(QStringLiteral("Another workstation")));
  }
}

// March is worked out and not paid; the clerk saves a revision from March, and then changes it,
// while a salary run of the month holds the employee's pay on another workstation. The mark is the
// save's own, in its transaction: kept past the lock wait (a second, here), the clerk is told in
// plain words that nothing was changed, and neither the revision nor March changes; let go while
// the save waits, the revision is saved and March marked, and the clerk is told so.
TEST_F(SalaryRevisionWindow, TheMarkIsTheSavesOwnAndWaitsWithItForAMonthBeingWorkedOut)
{
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, calculated) "
                             "VALUES (1, 'QEL1', '20250301', 'A', 1)"));
  revised_from(QDate(2025, 3, 1), {{QStringLiteral("basic"), 15000},
                                   {QStringLiteral("hra"), 0},
                                   {QStringLiteral("conv"), 0},
                                   {QStringLiteral("pf"), 0}});
  conn().exec(QStringLiteral("UPDATE employee_salary SET calculated = 1"));
  c.shorten_lock_wait(QStringLiteral("1s"));
  FRM_EMPLOYEE_CHANGE* w = open_revisions();
  ASSERT_NE(w, nullptr);
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  const struct {
    const char* label;
    LockHeldElsewhere::Holds holds;
    QStringList told;
    QString basic;
    QString calculated;
  } cases[] = {
    {"held past the wait",
     LockHeldElsewhere::Holds::PastTheWait,
     {QStringLiteral("Another workstation is using the pay of QEL1 (a salary run of its months, or a change of its "
                     "salary, loans or leave). Nothing was changed: try again when it has finished.")},
     QStringLiteral("15000"),
     QStringLiteral("1")},
    {"let go while the save waits",
     LockHeldElsewhere::Holds::UntilWaitedFor,
     {QStringLiteral("Salary already processed for \rMar-2025\rMarked for Recalculation: the Salary Slip run computes "
                     "these months again")},
     QStringLiteral("16000"),
     QStringLiteral("0")},
  };
  w->DBG_DETAIL->select_row(0);
  click(w->BTN_Edit);
  w->TXT[0]->setText(QStringLiteral("16000"));
  // The entry kept out stays for another try.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    c.ui->prompts.clear();
    {
      const LockHeldElsewhere month_run(c.database, db::employee_pay_lock(1, QStringLiteral("QEL1")), k.holds);
      click(w->BTN_Update);
      EXPECT_TRUE(month_run.waited_for()) << "the program did not answer while the save waited";
    }
    EXPECT_EQ(c.ui->texts(), k.told);
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(basic::text, ',') FROM employee_change")), k.basic);
    EXPECT_EQ(one(QStringLiteral("SELECT calculated FROM employee_salary")), k.calculated);
  }
}

TEST_F(SalaryRevisionWindow, SaysSoWhenNoFixedHeadIsInForceForTheWholeMonth)
{
  // The heads were defined today, the 15th, with the "With Effect From" they start with.
  conn().exec(QStringLiteral("UPDATE pay_salary_structure SET wef = '20250315'"));
  FRM_EMPLOYEE_CHANGE* w = adding_a_revision_of(QStringLiteral("QEL1"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->TXT.isEmpty());
  const QString why = QStringLiteral("No fixed salary head is in force for the whole of March 2025, so no amount can "
                                     "be entered.\rIn Payroll Salary Structure, give the salary heads a \"With Effect "
                                     "From\" on or before 01/03/2025.");
  EXPECT_EQ(c.ui->texts(), QStringList{why});
  auto* panel = w->findChild<QLabel*>(QStringLiteral("LBL_NO_HEADS"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible()) << "the empty amounts panel says why";
  screenshot(QStringLiteral("frm_employee_change_no_heads"));
}

TEST_F(SalaryRevisionWindow, AMidMonthJoinersRevisionStartsOnTheJoiningDayAndKeepsWhatIsTyped)
{
  add_employee(QStringLiteral("QEL2"), QStringLiteral("Kiran"), QStringLiteral("Das"), QDate(2025, 3, 12));
  FRM_EMPLOYEE_CHANGE* w = adding_a_revision_of(QStringLiteral("QEL2"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dtp_CHGDATE->date(), QDate(2025, 3, 12)) << "the joining day, not the month's first";

  // The month's first day typed over it, then a click on the basic salary, where the amount goes.
  QTest::keyClicks(w->dtp_CHGDATE, QStringLiteral("01"));
  ASSERT_EQ(w->dtp_CHGDATE->date(), QDate(2025, 3, 1));
  QTest::mouseClick(w->TXT[0], Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Salary Effective date cannot be before Joining Date")});
  EXPECT_EQ(w->dtp_CHGDATE->date(), QDate(2025, 3, 12));
  ASSERT_EQ(focused(), w->TXT[0]) << "the click went where it landed";
  QTest::keyClicks(w->TXT[0], QStringLiteral("20000"));
  w->CMB_GRADE->setEditText(QStringLiteral("G1"));
  w->cmb_DEPARTMENT->setEditText(QStringLiteral("ACCOUNTS"));
  click(w->BTN_Update);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT chgdate, basic, COALESCE(hra, 0) FROM employee_change "
                                           "WHERE ecode = 'QEL2'")),
            (Rows{{"2025-03-12", "20000", "0"}})) << "what was typed is kept";
}

// The posting shows nothing before Add but what a revision holds: no entry of a list is shown as
// though it were the employee's. Add brings the employee's own.
TEST_F(SalaryRevisionWindow, ThePostingShowsNothingUntilAddBringsTheEmployees)
{
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('J', 2, 'L2');"
                             "UPDATE employee_master SET elevel = 'L2', egrade = 'G2'"));
  FRM_EMPLOYEE_CHANGE* w = open_revisions();
  ASSERT_NE(w, nullptr);
  const auto posting = [w] {
    QStringList shown;
    for (const QComboBox* c : {w->CMB_LOCATION, w->CMB_GRADE, w->cmb_LEVEL, w->cmb_DEPARTMENT, w->CMB_DESIGNATION})
      shown << c->currentText();
    return shown;
  };
  const QStringList nothing(5);
  EXPECT_EQ(posting(), nothing) << "no employee chosen";
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  EXPECT_EQ(posting(), nothing) << "an employee without a revision";
  screenshot(QStringLiteral("frm_employee_change_before_add"));
  click(w->BTN_Add);
  EXPECT_EQ(posting(), (QStringList{"PUNE", "G2", "L2", "", "CLERK"})) << "Add brings the employee's posting";
  click(w->BTN_Cancel);
  EXPECT_EQ(posting(), nothing) << "after Cancel";
}

TEST_F(SalaryRevisionWindow, ARevisionWhoseAmountsAreAllZeroIsAskedAboutFirst)
{
  FRM_EMPLOYEE_CHANGE* w = adding_a_revision_of(QStringLiteral("QEL1"));
  ASSERT_NE(w, nullptr);
  w->CMB_GRADE->setEditText(QStringLiteral("G1"));
  w->cmb_DEPARTMENT->setEditText(QStringLiteral("ACCOUNTS"));
  w->TXT[1]->setText(QStringLiteral("0"));
  click(w->BTN_Update); // answered as Enter answers it: No, the default
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts[0].text, QStringLiteral("Every fixed salary head of this revision is 0: the employee would be "
                                                  "paid nothing.\rSave it all the same ?"));
  EXPECT_EQ(c.ui->prompts[0].style, msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2);
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_change")), QStringLiteral("0"));
  EXPECT_EQ(focused(), w->TXT[0]) << "on to the amounts";
  EXPECT_TRUE(w->adding());

  c.ui->answer(msgbox::Yes);
  click(w->BTN_Update);
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_change")), QStringLiteral("1")) << "the user said so";
}

} // namespace
