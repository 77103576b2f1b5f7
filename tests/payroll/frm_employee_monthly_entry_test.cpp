#include "payroll_windows_fixture.h"

#include "common/windows/recordset_grid.h"
#include "db/advisory_locks.h"
#include "payroll/windows/frm_employee_monthly_entry.h"
#include "support/lock_held_elsewhere.h"
#include "support/poll_until.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace {

// What the clerk is told of a save of E2's month cancelled before it was saved.
const QString kSaveCancelled = QStringLiteral(
  "Cancelled: saving the month of E2 stopped, and nothing it had not saved before the Cancel was kept.");

class MonthlyEntryWindow : public PayrollWindowTest {
protected:
  MonthlyEntryWindow()
  {
    define(QStringLiteral("BASIC"), QStringLiteral("A"), [](SalaryHead& h) { h.fix = h.ded_lop = true; });
    define(QStringLiteral("BONUS"), QStringLiteral("B"));
    define(QStringLiteral("CANTEEN"), QStringLiteral("D"));
    employee(QStringLiteral("E1"), QStringLiteral("Anil"), {{"BASIC", 20000}});
    employee(QStringLiteral("E2"), QStringLiteral("Bina"), {{"BASIC", 30000}});
  }
  FRM_EMPLOYEE_MONTHLY_ENTRY* open_entry() { return open<FRM_EMPLOYEE_MONTHLY_ENTRY>(QStringLiteral("MENU_MONTH_ENTRY")); }
  // Opens the employee of the grid row for keying, with Enter, as the user does.
  void key_employee(FRM_EMPLOYEE_MONTHLY_ENTRY* w, int row)
  {
    w->DBG_DATA->setFocus();
    w->DBG_DATA->select_row(row);
    settle();
    press_enter();
  }
  // Opens E2 (the grid's second row) and keys a whole month worked, no leave, and its bonus; the
  // canteen, the last field, is left to be keyed.
  void key_e2_up_to_canteen(FRM_EMPLOYEE_MONTHLY_ENTRY* w, const QString& bonus)
  {
    key_employee(w, 1);
    ASSERT_EQ(w->keyed_employee(), QStringLiteral("E2"));
    key_in(w->TXT_EL[0], QStringLiteral("31"));
    key_in(w->TXT_EL[1], QStringLiteral("0"));
    key_in(w->TXT_EL[2], QStringLiteral("0"));
    key_in(w->TXT_EL[3], QStringLiteral("0"));
    key_in(w->TXT[0], bonus);
  }
  // Saves the month keyed, the last field left, with Escape pressed as the save's statement that
  // begins with `statement` is about to be sent: the save's statements go on its own thread, and
  // Escape is pressed on the program's, which turns its event loop meanwhile. True once pressed.
  // The hook is asked on both threads (the Cancel looks at the server through the window's
  // connection): what it notes is shared between them.
  bool save_with_escape_as(FRM_EMPLOYEE_MONTHLY_ENTRY* w, const QString& statement)
  {
    c.ui->show_wait_window();
    c.ui->prompts.clear();
    std::atomic<bool> pressed = false;
    conn().set_fault_hook([&](const QString& sql) {
      if (pressed || !sql.startsWith(statement))
        return;
      pressed = true;
      QMetaObject::invokeMethod(
        qApp, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, Qt::BlockingQueuedConnection);
    });
    key_in(w->TXT[1], QString());
    conn().set_fault_hook({});
    return pressed;
  }
  Rows months() { return rows_of(conn(), QStringLiteral("SELECT ecode, wrk, cl, lop, bonus, canteen, calculated FROM employee_salary ORDER BY ecode")); }
};

TEST_F(MonthlyEntryWindow, KeysAnEmployeesMonthWithLossOfPayFillingTheMonth)
{
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->DBG_DATA->row_count(), 2);
  EXPECT_EQ(w->TXT_EL.size(), 4);
  key_employee(w, 1);
  ASSERT_EQ(w->keyed_employee(), QStringLiteral("E2"));
  EXPECT_EQ(focused(), w->TXT_EL[0]);
  EXPECT_EQ(w->TXT_EL[0]->text(), QStringLiteral("31")); // a new month: every day worked
  key_in(w->TXT_EL[0], QStringLiteral("27.5"));  // WRK
  key_in(w->TXT_EL[1], QStringLiteral("0"));     // WDO
  EXPECT_EQ(w->TXT_EL[2]->text(), QStringLiteral("3.5")) << "loss of pay fills the month";
  key_in(w->TXT_EL[2], QStringLiteral("3.5"));
  key_in(w->TXT_EL[3], QStringLiteral("0.5"));   // CL: half a day more
  EXPECT_EQ(w->TXT_EL[2]->text(), QStringLiteral("3"));
  key_in(w->TXT[0], QStringLiteral("1500"));
  screenshot(QStringLiteral("frm_employee_monthly_entry"));
  key_in(w->TXT[1], QString());                  // the last field: saved
  EXPECT_TRUE(w->keyed_employee().isEmpty());
  EXPECT_EQ(months(), (Rows{{"E2", "27.5", "0.5", "3", "1500", "<null>", "0"}}));
  EXPECT_EQ(w->DBG_DATA->value(w->DBG_DATA->current_row(), QStringLiteral("Code")).toString(), QStringLiteral("E2"));
  EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();
}

// A joiner of 10 March: the window shows the 9 days before joining, which the month does not pay,
// and refuses days that would leave them less loss of pay, naming the joining day and the days. The
// clerk keys the days absent after joining besides, and loss of pay fills the month with both.
TEST_F(MonthlyEntryWindow, AJoinersDaysBeforeJoiningAreShownAndKeyedDaysMustLeaveThemLossOfPay)
{
  employee(QStringLiteral("J3"), QStringLiteral("Chitra"), {{"BASIC", 31000}});
  conn().exec(QStringLiteral("UPDATE employee_master SET edoj = '20250310' WHERE ecode = 'J3'"));
  conn().exec(QStringLiteral("UPDATE employee_change SET chgdate = '20250310' WHERE ecode = 'J3'"));
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->DBG_DATA->row_count(), 3);
  key_employee(w, 2);
  ASSERT_EQ(w->keyed_employee(), QStringLiteral("J3"));
  const QString joined = QStringLiteral("Joined on 10-03-2025: the 9 days before are loss of pay");
  EXPECT_EQ(w->LBL_UNPAID->text(), joined);
  EXPECT_EQ(w->TXT_EL[0]->text(), QStringLiteral("22")) << "the days in service worked";
  EXPECT_EQ(w->TXT_EL[2]->text(), QStringLiteral("9"));
  // Three days absent after joining keyed as the days worked less three: refused, the focus stays.
  key_in(w->TXT_EL[0], QStringLiteral("28"));
  EXPECT_EQ(c.ui->texts(), QStringList{joined + QStringLiteral("; key them and the days absent after")});
  EXPECT_EQ(focused(), w->TXT_EL[0]);
  screenshot(QStringLiteral("frm_employee_monthly_entry_joiner_refused"));
  // Loss of pay keyed below the 9 days is filled up again with the month's other days.
  key_in(w->TXT_EL[0], QStringLiteral("19"));
  key_in(w->TXT_EL[1], QStringLiteral("0"));
  EXPECT_EQ(w->TXT_EL[2]->text(), QStringLiteral("12"));
  key_in(w->TXT_EL[2], QStringLiteral("3"));
  EXPECT_EQ(w->TXT_EL[2]->text(), QStringLiteral("12"));
  key_in(w->TXT_EL[3], QStringLiteral("0"));
  screenshot(QStringLiteral("frm_employee_monthly_entry_joiner"));
  key_in(w->TXT[0], QString());
  key_in(w->TXT[1], QString());
  EXPECT_TRUE(w->keyed_employee().isEmpty()) << "saved";
  EXPECT_TRUE(w->LBL_UNPAID->text().isEmpty());
  EXPECT_EQ(months(), (Rows{{"J3", "19", "0", "12", "<null>", "<null>", "0"}}));
  EXPECT_EQ(c.ui->texts().size(), 1);
}

// E2's March is paid from the bank on 5 April and its paid journal posted: the month is what the
// ledger says was paid, so Monthly Data does not open it, and says why. E1's unpaid month opens.
TEST_F(MonthlyEntryWindow, AMonthPaidAndPostedIsNotOpenedForKeying)
{
  conn().exec(QStringLiteral("UPDATE employee_master SET salaryac = 'SAL' || ecode"));
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salmth, salarytype, calculated, spaid, "
                             "spaidac, wrk, basic) VALUES (1, 'E2', '20250301', '20250301', 'A', 1, '20250405', "
                             "'BANK01', 31, 30000)"));
  conn().exec(QStringLiteral("INSERT INTO ledger (company, vcdt, vctp, vcno, mcode, nart, debit, credit) VALUES "
                             "(1, '20250405', 'JVSPD', 20250405, 'SALE2', 'Salary Paid for Mar-2025', 30000, 0)"));
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  key_employee(w, 1);
  EXPECT_TRUE(w->keyed_employee().isEmpty()) << "not opened";
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("The salary of E2 for March 2025 is paid and posted to the ledger: "
                                                      "its month cannot be changed. Mark it unpaid in the Salary "
                                                      "Disbursement Sheet to change it.")});
  screenshot(QStringLiteral("frm_employee_monthly_entry_paid"));
  c.ui->prompts.clear();
  key_employee(w, 0);
  EXPECT_EQ(w->keyed_employee(), QStringLiteral("E1"));
  EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();
}

// The joining day is changed on another workstation while the clerk keys the month: the save
// checks the days again, as they stand then, and writes nothing the month would not pay.
TEST_F(MonthlyEntryWindow, ASaveChecksTheDaysAgainstTheJoiningDayAsItStandsThen)
{
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  key_employee(w, 1);
  ASSERT_EQ(w->keyed_employee(), QStringLiteral("E2"));
  EXPECT_TRUE(w->LBL_UNPAID->text().isEmpty());
  key_in(w->TXT_EL[0], QStringLiteral("28"));
  key_in(w->TXT_EL[1], QStringLiteral("0"));
  key_in(w->TXT_EL[2], QStringLiteral("3"));
  key_in(w->TXT_EL[3], QStringLiteral("0"));
  conn().exec(QStringLiteral("UPDATE employee_master SET edoj = '20250310' WHERE ecode = 'E2'"));
  conn().exec(QStringLiteral("UPDATE employee_change SET chgdate = '20250310' WHERE ecode = 'E2'"));
  key_in(w->TXT[0], QStringLiteral("100"));
  key_in(w->TXT[1], QString());
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Joined on 10-03-2025: the 9 days before are loss of pay; key "
                                                      "them and the days absent after")});
  EXPECT_EQ(w->keyed_employee(), QStringLiteral("E2")) << "still keyed";
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT wrk, lop, bonus FROM employee_salary WHERE ecode = 'E2'")),
            (Rows{{"31", "<null>", "<null>"}}));
}

TEST_F(MonthlyEntryWindow, ADoubleClickOnARowOpensItsEmployeeForKeyingAsEnterDoes)
{
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->DBG_DATA->row_count(), 2);
  const QRect second = w->DBG_DATA->visualRect(w->DBG_DATA->model()->index(1, 1));
  // A double click: the first click, then the second, which the desktop tells as a double click.
  QTest::mouseClick(w->DBG_DATA->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(w->DBG_DATA->viewport(), Qt::LeftButton, {}, second.center());
  settle();
  ASSERT_EQ(w->keyed_employee(), QStringLiteral("E2"));
  EXPECT_TRUE(w->FRAM_EL->isEnabled());
  EXPECT_TRUE(w->FRAM_SS->isEnabled());
  EXPECT_EQ(focused(), w->TXT_EL[0]);
  screenshot(QStringLiteral("frm_employee_monthly_entry_row_clicked"));
  key_in(w->TXT_EL[0], QStringLiteral("30"));
  key_in(w->TXT_EL[1], QStringLiteral("1"));
  key_in(w->TXT_EL[2], QStringLiteral("0"));
  key_in(w->TXT_EL[3], QStringLiteral("0"));
  key_in(w->TXT[0], QStringLiteral("700"));
  key_in(w->TXT[1], QString());
  EXPECT_TRUE(w->keyed_employee().isEmpty());
  EXPECT_EQ(months(), (Rows{{"E2", "30", "0", "0", "700", "<null>", "0"}}));
}

// The user clicks an employee's row and presses Enter, as the README says: the row opens at its
// first field (the first leave field, or the first head where leave is kept day by day), Tab goes
// through every field in order, and each amount lands in the head whose caption stands beside its
// field.
TEST_F(MonthlyEntryWindow, EnterOnAClickedRowOpensItAtTheFirstFieldAndTabReachesEveryHeadInOrder)
{
  const struct {
    const char* label;
    int leave_detail;
    QStringList typed;     // into the fields in Tab order
    QStringList captions;  // beside the head fields, in Tab order
    Rows month;            // code, bonus, canteen
  } cases[] = {
    {"leave kept as monthly totals", 0, {"27", "4", "0", "0", "1500", "300"}, {"BONUS", "CANTEEN"}, {{"E2", "1500", "300"}}},
    {"leave kept day by day", 1, {"1500", "300"}, {"BONUS", "CANTEEN"}, {{"E2", "1500", "300"}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    conn().exec(QStringLiteral("DELETE FROM employee_salary"));
    conn().exec(QStringLiteral("UPDATE brimvaletta SET leave_detail = $1"), {Value(k.leave_detail)});
    FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->FRAM_EL->isVisible(), k.leave_detail == 0);
    const QRect second = w->DBG_DATA->visualRect(w->DBG_DATA->model()->index(1, 1));
    QTest::mouseClick(w->DBG_DATA->viewport(), Qt::LeftButton, {}, second.center());
    settle();
    EXPECT_TRUE(w->keyed_employee().isEmpty()) << "a click only chooses the row";
    press_enter();
    ASSERT_EQ(w->keyed_employee(), QStringLiteral("E2"));
    const QList<QLineEdit*> fields = (k.leave_detail == 0 ? w->TXT_EL : QList<QLineEdit*>()) + w->TXT;
    ASSERT_EQ(fields.size(), k.typed.size());
    QStringList captions;
    for (const QLineEdit* head : std::as_const(w->TXT))
      captions << w->findChild<QLabel*>(QStringLiteral("LBL_") + head->objectName())->text();
    EXPECT_EQ(captions, k.captions);
    for (int i = 0; i < fields.size(); ++i) {
      ASSERT_EQ(focused(), fields[i]) << "field " << i;
      EXPECT_EQ(fields[i]->selectedText(), fields[i]->text()) << "field " << i << ": what is typed replaces it";
      if (i == 0)
        screenshot(QStringLiteral("frm_employee_monthly_entry_opened_%1").arg(k.leave_detail));
      QTest::keyClicks(fields[i], k.typed[i]);
      QTest::keyClick(fields[i], Qt::Key_Tab);
      settle();
    }
    EXPECT_TRUE(w->keyed_employee().isEmpty()) << "leaving the last field saves";
    EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, bonus, canteen FROM employee_salary WHERE bonus IS NOT NULL")),
              k.month);
    EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();
    w->close_window();
    settle();
  }
}

TEST_F(MonthlyEntryWindow, OpensAndPreparesARowUnderTheBusyPointerSayingWhatItDoes)
{
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(c.ui->waits, (QStringList{QStringLiteral("[busy] Opening Monthly Data"),
                                      QStringLiteral("[busy] Reading the month of every employee")}));
  key_employee(w, 1);
  ASSERT_EQ(w->keyed_employee(), QStringLiteral("E2"));
  EXPECT_EQ(c.ui->waits.last(), QStringLiteral("[busy] Preparing the month of E2"));
  EXPECT_EQ(c.ui->waits_open, 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Another workstation is at work on E2's month (a salary run's batch holds it). Opening E2 for
// keying waits for it on a connection of its own, the program answering meanwhile, and keys the
// month once it is let go; held past the lock wait (a second, here), the user is told so in plain
// words and nothing is keyed.
TEST_F(MonthlyEntryWindow, AMonthHeldElsewhereIsWaitedForOrToldInPlainWords)
{
  c.shorten_lock_wait(QStringLiteral("1s"));
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  db::Connection other = c.database.connect();
  db::Connection watcher = c.database.connect();
  const struct {
    const char* label;
    bool let_go;
  } cases[] = {{"held past the wait", false}, {"let go while it waits", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    c.ui->prompts.clear();
    auto running = std::make_unique<db::Transaction>(other);
    db::lock_for_transaction(other, db::employee_month_lock(1, QStringLiteral("E2"), kMarch));
    int ticks_while_waiting = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!running || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
        return;
      if (++ticks_while_waiting == 3 && k.let_go)
        running.reset();
    });
    poll.start(10);
    key_employee(w, 1);
    poll.stop();
    running.reset();
    if (k.let_go) {
      EXPECT_GE(ticks_while_waiting, 3) << "the program did not answer while the month was held";
      EXPECT_EQ(w->keyed_employee(), QStringLiteral("E2"));
      EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();
    } else {
      EXPECT_TRUE(w->keyed_employee().isEmpty());
      EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Another workstation is using the month of E2 (preparing, "
                                                          "computing or marking its attendance). Nothing was changed: "
                                                          "try again when it has finished.")});
    }
  }
}

// Another workstation changes the layout of the salary tables (a new salary head), its change not
// yet committed, as the clerk saves E2's month: the save waits for it. Its wait's window names what
// it does and offers its Cancel (the window comes up at once here, after a second and a half in the
// program); Escape ends the wait at once and says so, and the clerk is told in plain words that
// the save was cancelled and nothing saved, the month still keyed to be saved again.
TEST_F(MonthlyEntryWindow, ASaveWaitingForALayoutChangeShowsItsWindowAndEscapeEndsTheWait)
{
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  key_e2_up_to_canteen(w, QStringLiteral("1500"));
  c.ui->show_wait_window();
  c.ui->prompts.clear();
  LockHeldElsewhere layout(c.database, QStringLiteral("ALTER TABLE employee_salary ADD COLUMN layout_under_way numeric"),
                           {}, LockHeldElsewhere::Holds::PastTheWait);
  WaitEscaped seen;
  layout.while_waited = [&] { seen = escape_from_wait(QStringLiteral("frm_employee_monthly_entry_save_waits")); };
  key_in(w->TXT[1], QString()); // the last field: saved
  EXPECT_TRUE(layout.waited_for()) << "the save did not wait";
  expect_escaped(seen, QStringLiteral("Saving the month of E2 ..."));
  EXPECT_EQ(c.ui->texts(), QStringList{kSaveCancelled});
  EXPECT_EQ(w->keyed_employee(), QStringLiteral("E2")) << "the month keyed was lost";
}

// Another workstation holds E2's month row (its own save of it under way) as the clerk saves E2's
// month: the save waits for it. Escape ends the wait at once, while the row is still held; once
// the other workstation lets go, nothing of the save is there, and the clerk is told that it was
// cancelled, the month still keyed to be saved again.
TEST_F(MonthlyEntryWindow, ASaveCancelledWhileItWaitsForARowHeldElsewhereKeepsNothing)
{
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  key_e2_up_to_canteen(w, QStringLiteral("1200"));
  const Rows before = months();
  c.ui->show_wait_window();
  c.ui->prompts.clear();
  LockHeldElsewhere row(c.database,
                        QStringLiteral("SELECT 1 FROM employee_salary WHERE ecode = 'E2' FOR UPDATE NOWAIT"), {});
  WaitEscaped seen;
  row.while_waited = [&] { seen = escape_from_wait(QStringLiteral("frm_employee_monthly_entry_save_cancelled")); };
  key_in(w->TXT[1], QString()); // the last field: saved
  EXPECT_TRUE(row.waited_for()) << "the save did not wait";
  expect_escaped(seen, QStringLiteral("Saving the month of E2 ..."));
  EXPECT_EQ(months(), before) << "the cancelled save was kept";
  EXPECT_EQ(c.ui->texts(), QStringList{kSaveCancelled});
  EXPECT_EQ(w->keyed_employee(), QStringLiteral("E2")) << "the month keyed was lost";
}

// The clerk presses Escape as the save sends its first write of the month, which waits for nobody:
// the save stops there, before its commit is sent, and keeps nothing; the clerk is told it was
// cancelled, the month still keyed to be saved again.
TEST_F(MonthlyEntryWindow, AnEscapeBeforeTheSavesCommitIsSentKeepsNothing)
{
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  key_e2_up_to_canteen(w, QStringLiteral("1200"));
  const Rows before = months();
  EXPECT_TRUE(save_with_escape_as(w, QStringLiteral("UPDATE employee_salary")));
  EXPECT_EQ(months(), before) << "the cancelled save was kept";
  EXPECT_EQ(c.ui->texts(), QStringList{kSaveCancelled});
  EXPECT_EQ(w->keyed_employee(), QStringLiteral("E2")) << "the month keyed was lost";
}

// The clerk presses Escape as the save sends its commit: the month is saved, and the clerk is told
// that the save was finished before the Cancel could stop it.
TEST_F(MonthlyEntryWindow, AnEscapeAsTheSavesCommitIsSentIsToldTheSaveWasDone)
{
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  key_e2_up_to_canteen(w, QStringLiteral("1200"));
  EXPECT_TRUE(save_with_escape_as(w, QStringLiteral("COMMIT")));
  EXPECT_EQ(months(), (Rows{{"E2", "31", "0", "0", "1200", "<null>", "0"}}));
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral(
              "Saving the month of E2 was finished before the Cancel could stop it: what it did is kept.")});
  EXPECT_TRUE(w->keyed_employee().isEmpty());
}

TEST_F(MonthlyEntryWindow, LeaveAndHeadNamesWithQuotesHeadTheirColumnsAsTyped)
{
  conn().exec(QStringLiteral("UPDATE pay_leave_master SET description = 'Casual \"Leave\" '' ;--' "
                             "WHERE lcode = 'CL'"));
  conn().exec(QStringLiteral("UPDATE pay_salary_structure SET col_name = 'Bonus \"Di''wali\"' WHERE description = 'BONUS'"));
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->DBG_DATA->row_count(), 2) << c.ui->texts().join(u'|').toStdString();
  const QStringList headings = shown_headings(w->DBG_DATA);
  EXPECT_TRUE(headings.contains(QStringLiteral("Casual \"Leave\" ' ;--"))) << headings.join(u'|').toStdString();
  EXPECT_TRUE(headings.contains(QStringLiteral("Bonus \"Di'wali\""))) << headings.join(u'|').toStdString();
  screenshot(QStringLiteral("frm_employee_monthly_entry_quoted_captions"));
}

TEST_F(MonthlyEntryWindow, MonthThatCannotBePreparedIsNotKeyed)
{
  conn().exec(QStringLiteral("DELETE FROM employee_change WHERE ecode = 'E1'"));
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  key_e2_up_to_canteen(w, QStringLiteral("10"));
  key_in(w->TXT[1], QStringLiteral("20"));
  // E1 has no revision: the warning, and no field to key into E2's row or any other.
  key_employee(w, 0);
  EXPECT_TRUE(c.ui->texts().last().contains(QStringLiteral("Salary not defined for Employee E1")));
  EXPECT_TRUE(w->keyed_employee().isEmpty());
  EXPECT_FALSE(w->FRAM_SS->isEnabled());
  EXPECT_EQ(months(), (Rows{{"E2", "31", "0", "0", "10", "20", "0"}}));
}

TEST_F(MonthlyEntryWindow, UserWithoutTheModifyRightBrowsesWithoutWritingAnything)
{
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) "
                             "VALUES (1, 'CLERK', 'Monthly Data', 1, 1, 0, 0)"));
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  FRM_EMPLOYEE_MONTHLY_ENTRY* w = open_entry();
  ASSERT_NE(w, nullptr);
  key_employee(w, 0);
  key_employee(w, 1);
  EXPECT_TRUE(w->keyed_employee().isEmpty());
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT count(*) FROM employee_salary")), (Rows{{"0"}}));
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT count(*) FROM employee_leave_master")), (Rows{{"0"}}));
}

} // namespace
