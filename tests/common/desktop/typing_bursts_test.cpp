#include "desktop_keys.h"

#include "attendance/attendance_fixture.h"
#include "attendance/windows/frm_employee_attendence.h"
#include "common/app_context.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_window.h"
#include "common/windows/input_queue.h"
#include "employees/employee_window_test.h"
#include "employees/windows/frm_employee_master.h"
#include "payroll/payroll_windows_fixture.h"
#include "payroll/windows/frm_salary_structure.h"
#include "signin/password_hash.h"
#include "signin/windows/frm_login.h"
#include "signin/windows/frm_login_password.h"
#include "signin/windows/mdi_start_frm.h"
#include "signin_fixture.h"
#include "support/poll_until.h"
#include "support/result_rows.h"

#include <QApplication>
#include <QProgressDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QTableWidget>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <optional>
#include <vector>

// A clerk's bursts through the windows where the program asks in the middle of typing, pressed on
// a real desktop: the keys typed ahead of each question reach the fields they were typed for, and
// only those typed once a question is up answer it.

namespace {

QProgressDialog* wait_window_up()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
      return d;
  return nullptr;
}

class SignInBurst : public TypedOnTheDesktop<SignInWorkstation> {
protected:
  SignInBurst()
  {
    ask_on_the_desktop(ctx());
    t.ui = nullptr;
  }
};

// When the user types the sign-in again with the new password, after the notice of the change.
enum class NextSignIn {
  OnceItHasTheKeyboard,
  // Straight after the Enter that closes the notice, while the program is busy: the desktop hands
  // every key to the notice before the program reads the Enter.
  AfterTheNoticesEnterWhileBusy,
  // The same, as the program reads the keys: they come while the notice and the change window go
  // and the sign-in comes back.
  AfterTheNoticesEnterAsTheProgramGoesOn,
};

class ForcedChangeBurst : public SignInBurst, public ::testing::WithParamInterface<NextSignIn> {};

// The sign-in and the forced password change typed in one burst: the password change window takes
// the keys typed for it before it came up; the notice that the password has expired, up over it,
// takes only the Enter typed once it shows. Then the user signs in with the new password; none of
// the keys typed on after the Enter that closes the notice of the change falls between the
// windows that go and the sign-in that comes back.
TEST_P(ForcedChangeBurst, TheSignInAndTheForcedPasswordChangeTypedInOneBurst)
{
  const NextSignIn next = GetParam();
  add_user(QStringLiteral("CLERK"), QStringLiteral("pw1"), {QStringLiteral("Change Login Password")});
  company_sql(QStringLiteral("UPDATE security SET lpd = $1"), {Value(t.clock->today().addDays(-40))});
  const QuestionsSeen seen;
  ASSERT_TRUE(choose_company(QStringLiteral("Alpha Payroll")));
  FRM_LOGIN& w = login();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&w) && focused() == w.DTP_WRKDT; }, QStringLiteral("the work date")));
  const QStringList notice_and_sign_in = QStringList{QStringLiteral("Return")} + keys_of(QStringLiteral("new1\n"));
  std::unique_ptr<QProcess> typist;
  // A question the keys typed after the notice raise (a password cut short) is closed, not waited on.
  std::optional<QuestionsClosed> closed;
  DesktopSteps steps;
  steps.answer(QStringLiteral("Your Password has expired"), {QStringLiteral("Return")})
    .then(
      QStringLiteral("the notice of the change"),
      [] { return question_with_keyboard(QStringLiteral("Password changed")) != nullptr; },
      [&] {
        if (next == NextSignIn::OnceItHasTheKeyboard)
          press_on_desktop({QStringLiteral("Return")});
        else if (next == NextSignIn::AfterTheNoticesEnterWhileBusy)
          press_on_desktop(notice_and_sign_in);
        else
          typist = start_pressing_on_desktop(notice_and_sign_in);
      })
    .then(
      QStringLiteral("the notice of the change gone"),
      [] { return question_with_keyboard(QStringLiteral("Password changed")) == nullptr; }, [&] { closed.emplace(); });
  // Work date, user name (the only user, offered), password; then the password change window.
  type_on_desktop(QStringLiteral("\n\npw1\npw1\nnew1\nnew1\n\n"));
  if (next == NextSignIn::OnceItHasTheKeyboard) {
    ASSERT_TRUE(wait_until([&] { return steps.done() && has_keyboard(&w) && focused() == w.TXT_PASSWORD; },
                           QStringLiteral("the sign-in again after the change")))
      << "waiting for " << steps.waiting_for().toStdString() << "; seen: " << seen.texts().join(u'|').toStdString();
    type_on_desktop(QStringLiteral("new1\n"));
  }
  // Signed in, or refused: a key lost leaves the password short, or nothing happens at all.
  EXPECT_TRUE(wait_until([&] { return (w.main_window() != nullptr && !input_waits()) || seen.texts().size() > 3; },
                         QStringLiteral("the main window")))
    << "waiting for " << steps.waiting_for().toStdString();
  EXPECT_NE(w.main_window(), nullptr) << "keys of the password: " << w.TXT_PASSWORD->text().size() << " of 4";
  if (typist) {
    EXPECT_TRUE(typist->state() == QProcess::NotRunning || typist->waitForFinished(60000));
    EXPECT_EQ(typist->exitCode(), 0) << typist->readAllStandardError().toStdString();
  }
  const db::Result rows = company_sql(QStringLiteral("SELECT password FROM security WHERE username = 'CLERK'"));
  EXPECT_TRUE(password_matches(rows.text(0, 0), QStringLiteral("NEW1"))) << "the new password is kept";
  // The password change window and the two notices; never "Invalid Password" or "Password Mismatch".
  EXPECT_EQ(seen.texts().size(), 3) << seen.texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(SignInBurst, ForcedChangeBurst,
                         ::testing::Values(NextSignIn::OnceItHasTheKeyboard, NextSignIn::AfterTheNoticesEnterWhileBusy,
                                           NextSignIn::AfterTheNoticesEnterAsTheProgramGoesOn),
                         [](const ::testing::TestParamInfo<NextSignIn>& info) -> std::string {
                           switch (info.param) {
                           case NextSignIn::OnceItHasTheKeyboard:
                             return "OnceTheSignInHasTheKeyboard";
                           case NextSignIn::AfterTheNoticesEnterWhileBusy:
                             return "AfterTheNoticesEnterWhileBusy";
                           case NextSignIn::AfterTheNoticesEnterAsTheProgramGoesOn:
                             return "AfterTheNoticesEnterAsTheProgramGoesOn";
                           }
                           return {};
                         });

// The first sign-in of a new company typed in one burst while the program is busy: the company
// (whose opening waits for another session and outlasts its wait's delay), the work date, the user
// the company starts with, its blank password, the forced change (the old password left empty, the
// new one twice, the days as offered) and the sign-in with the new password. Every key after the
// first Enter waits for the opening and then reaches its field; the two notices take only the Enter
// typed once each is up.
TEST_F(SignInBurst, TheFirstSignInOfANewCompanyTypedInOneBurst)
{
  FRM_LOGIN& w = login();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&w) && focused() == w.LST_COMPANY; }, QStringLiteral("the list")));
  ASSERT_EQ(w.LST_COMPANY->currentItem()->text(), QStringLiteral("Alpha Payroll"));
  db::Connection holder = company_db.connect();
  db::Connection watcher = company_db.connect();
  holder.exec(QStringLiteral("BEGIN"));
  holder.exec(QStringLiteral("LOCK TABLE security IN ACCESS EXCLUSIVE MODE"));
  const QuestionsSeen seen;
  DesktopSteps steps;
  steps
    .then(
      QStringLiteral("the opening's window, the opening waiting for the other session"),
      [&] { return wait_window_up() != nullptr && waiting_locks(watcher, QStringLiteral("relation")) > 0; },
      [&] { holder.exec(QStringLiteral("COMMIT")); })
    .answer(QStringLiteral("Your Password has expired"), {QStringLiteral("Return")})
    .answer(QStringLiteral("Password changed"), {QStringLiteral("Return")});
  press_on_desktop(keys_of(QStringLiteral("\n\n\n \n\nnew1\nnew1\n\nnew1\n")));
  EXPECT_TRUE(wait_until([&] { return w.main_window() != nullptr && !input_waits(); }, QStringLiteral("the main window")))
    << "waiting for " << steps.waiting_for().toStdString() << "; seen: " << seen.texts().join(u'|').toStdString();
  EXPECT_NE(w.main_window(), nullptr) << "keys of the password: " << w.TXT_PASSWORD->text().size() << " of 4";
  const db::Result rows = company_sql(QStringLiteral("SELECT password FROM security WHERE username = 'SUPERVISOR'"));
  ASSERT_EQ(rows.rows(), 1);
  EXPECT_TRUE(password_matches(rows.text(0, 0), QStringLiteral("NEW1"))) << "the new password is kept";
  EXPECT_EQ(seen.texts().filter(QStringLiteral("Password")).size(), 3) << seen.texts().join(u'|').toStdString();
}

class EmployeeMasterBurst : public AskedOnTheDesktop<EmployeeWindowTest> {
protected:
  // Employee Master opened from its menu, an employee added and Grade holding the keyboard,
  // reached by Enter in Next Increment; each step once the one before holds the keyboard.
  FRM_EMPLOYEE_MASTER* at_grade()
  {
    auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
    if (!w)
      return nullptr;
    const auto holds = [&](const QWidget* field, const QString& what) {
      return wait_until([&] { return has_keyboard(&main_window()) && focused() == field && !input_waits(); }, what);
    };
    click(w->BTN_Add);
    if (!holds(w->combo(QStringLiteral("CMB_INITIAL")), QStringLiteral("Initial after Add")))
      return nullptr;
    auto* next_increment = w->field<QDateEdit>(QStringLiteral("DTP_Dates_5"));
    w->SSTAB_PM->setCurrentIndex(1);
    next_increment->setFocus(Qt::TabFocusReason);
    if (!holds(next_increment, QStringLiteral("Next Increment")))
      return nullptr;
    type_on_desktop(QStringLiteral("\n"));
    return holds(w->combo(QStringLiteral("CMB_Status_5")), QStringLiteral("Grade with the keyboard")) ? w : nullptr;
  }
};

// "G1" Enter "L2" Enter at a burst's pace through Grade and Level: "Add New ?" comes up for G1
// as Grade is left, and takes only the "y" typed once it shows; "L2" and its Enter, typed ahead
// of it, reach Level.
TEST_F(EmployeeMasterBurst, KeysTypedAheadOfAddNewReachTheNextField)
{
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('J', 1, 'L1'), ('J', 2, 'L2')"));
  FRM_EMPLOYEE_MASTER* w = at_grade();
  ASSERT_NE(w, nullptr);
  const QuestionsSeen seen;
  DesktopSteps steps;
  steps.answer(QStringLiteral("Add New"), {QStringLiteral("y")});
  type_on_desktop(QStringLiteral("G1\nL2\n"));
  EXPECT_TRUE(wait_until([&] { return steps.done() && focused() == w->combo(QStringLiteral("CMB_Status_3")); },
                         QStringLiteral("the field after Level")))
    << "waiting for " << steps.waiting_for().toStdString() << "; seen: " << seen.texts().join(u'|').toStdString();
  EXPECT_EQ(w->combo(QStringLiteral("CMB_Status_5"))->currentText(), QStringLiteral("G1"));
  EXPECT_EQ(w->combo(QStringLiteral("CMB_Status_6"))->currentText(), QStringLiteral("L2")) << "the keys typed ahead";
  ASSERT_EQ(seen.texts().size(), 1) << seen.texts().join(u'|').toStdString();
  EXPECT_TRUE(seen.texts().first().contains(QStringLiteral("Add New"))) << "no \"Invalid Selection\"";
  screenshot(QStringLiteral("desktop_employee_master_add_new_burst"));
}

// Alt+A and the first fields typed in one burst, while the program is busy and as it reads them:
// Add moves the focus to Initial once its click is over, and the keys typed after Alt+A, read
// before that move, reach Initial and First Name, never the button the focus was on; what they
// type replaces the "Mr" Initial arrives with, as it does when typed slowly.
TEST_F(EmployeeMasterBurst, KeysTypedAfterAddReachTheFieldAddMovesTo)
{
  auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(w, nullptr);
  const QStringList keys = QStringList{QStringLiteral("alt+a")} + keys_of(QStringLiteral("Mrs\nAsha"));
  const QuestionsClosed closed;
  for (const bool busy : {true, false}) {
    SCOPED_TRACE(busy ? "typed while the program is busy" : "typed as the program reads them");
    if (w->BTN_Cancel->isVisible())
      click(w->BTN_Cancel);
    ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && w->BTN_Add->isEnabled(); },
                           QStringLiteral("the master with the keyboard")));
    const QuestionsSeen seen;
    if (busy) {
      press_on_desktop(keys);
    } else {
      const std::unique_ptr<QProcess> typist = start_pressing_on_desktop(keys);
      ASSERT_TRUE(wait_until([&] { return typist->state() == QProcess::NotRunning; }, QStringLiteral("the typist")));
    }
    EXPECT_TRUE(wait_until([&] { return w->box(QStringLiteral("TXT_Fname"))->text() == QStringLiteral("Asha"); },
                           QStringLiteral("the first name typed after Add")))
      << "initial: " << w->combo(QStringLiteral("CMB_INITIAL"))->currentText().toStdString()
      << "; first name: " << w->box(QStringLiteral("TXT_Fname"))->text().toStdString();
    EXPECT_EQ(w->combo(QStringLiteral("CMB_INITIAL"))->currentText(), QStringLiteral("Mrs"));
    EXPECT_EQ(focused(), w->box(QStringLiteral("TXT_Fname")));
    EXPECT_EQ(seen.texts(), QStringList());
  }
}

// A list field left with Enter at a fast typist's pace (2 ms a key), while the program reads the
// keys as they come: the first key after that Enter reaches the field after it, whether the list
// had opened as the clerk typed or not, and whether the desktop handed it to the list going or to
// the window (the I of INR after the salary type, the M of MAHARASHTRA after the cities). A
// question the keys raise instead is closed, and seen.
TEST_F(EmployeeMasterBurst, TheFirstKeyAfterAListFieldReachesTheNextField)
{
  struct Field {
    const char* name;
    const char* value;
  };
  const struct Case {
    int tab;
    const char* first;
    const char* typed;
    std::vector<Field> filled;
    const char* reached;
  } cases[] = {
    {1, "CMB_SalaryType", "MONTHLY\nINR\n", {{"CMB_SalaryType", "MONTHLY"}, {"CMB_CURRENCY", "INR"}}, "TXT_NIGHT_ALLOWANCE"},
    // The permanent city; the correspondence city is the same (Enter in it blank); then the state.
    {0,
     "CMB_CITY_0",
     "PUNE\n\nMAHARASHTRA\n",
     {{"CMB_CITY_0", "PUNE"}, {"CMB_CITY_1", "PUNE"}, {"CMB_STATE_0", "MAHARASHTRA"}},
     "CMB_STATE_1"},
    // The correspondence city, then the permanent state.
    {0, "CMB_CITY_1", "PUNE\nMAHARASHTRA\n", {{"CMB_CITY_1", "PUNE"}, {"CMB_STATE_0", "MAHARASHTRA"}}, "CMB_STATE_1"},
  };
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('H', 901, 'PUNE'), "
                             "('U', 901, 'MAHARASHTRA'), ('U', 902, 'GOA')"));
  auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(w, nullptr);
  const QuestionsClosed closed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    if (w->BTN_Cancel->isVisible())
      click(w->BTN_Cancel);
    click(w->BTN_Add);
    w->SSTAB_PM->setCurrentIndex(c.tab);
    QWidget* first = w->field<QWidget>(QString::fromLatin1(c.first));
    first->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && focused() == first; },
                           QStringLiteral("the first field with the keyboard")));
    const QuestionsSeen seen;
    type_on_desktop_as_read(QString::fromLatin1(c.typed));
    QWidget* reached = w->field<QWidget>(QString::fromLatin1(c.reached));
    EXPECT_TRUE(wait_until([&] { return (focused() == reached || !seen.texts().isEmpty()) && !input_waits(); },
                           QStringLiteral("the field after the last typed")));
    for (const Field& f : c.filled)
      EXPECT_EQ(w->combo(QString::fromLatin1(f.name))->currentText(), QString::fromLatin1(f.value)) << f.name;
    EXPECT_EQ(focused(), reached);
    EXPECT_EQ(seen.texts(), QStringList());
  }
}

class AttendanceBurst : public AskedOnTheDesktop<MainWindowTest> {
protected:
  AttendanceBurst() { attendance_rows::add_all(conn()); }
};

// Enter on a leave and the first day typed at once while the program is busy: the leave's pane
// moves the focus to From once the Enter is over, and the digits typed after the Enter reach From.
TEST_F(AttendanceBurst, TheDayTypedAfterALeaveIsChosenReachesFrom)
{
  auto* w = open<FRM_EMPLOYEE_ATTENDENCE>(QStringLiteral("MENU_ATTENDENCE"));
  ASSERT_NE(w, nullptr);
  type(w->TXT_ECODE, QStringLiteral("e1"));
  press_enter();
  ASSERT_GE(w->leave_row(QStringLiteral("SL")), 0);
  w->LSV_LEAVE->setCurrentCell(w->leave_row(QStringLiteral("SL")), 0);
  w->LSV_LEAVE->setFocus();
  settle();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && focused() == w->LSV_LEAVE; },
                         QStringLiteral("the leaves with the keyboard")));
  const QuestionsSeen seen;
  const QuestionsClosed closed;
  press_on_desktop(QStringList{QStringLiteral("Return")} + keys_of(QStringLiteral("10032025")));
  EXPECT_TRUE(wait_until([&] { return w->DTP_LEAVE->date() == QDate(2025, 3, 10); }, QStringLiteral("From on the 10th")))
    << "from: " << w->DTP_LEAVE->date().toString(Qt::ISODate).toStdString();
  EXPECT_TRUE(w->FRAM_LEAVE->isVisible());
  EXPECT_EQ(focused(), w->DTP_LEAVE);
  EXPECT_EQ(seen.texts(), QStringList());
}

class SalaryStructureBurst : public AskedOnTheDesktop<PayrollWindowTest> {
protected:
  // Salary Structure opened from its menu with Add pressed.
  FRM_SALARY_STRUCTURE* adding()
  {
    auto* w = open<FRM_SALARY_STRUCTURE>(QStringLiteral("MENU_SALARY_STRUCTURE"));
    if (w) {
      QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
      settle();
    }
    return w;
  }
  // The same, with the allowance DA ("DA PAY") begun.
  FRM_SALARY_STRUCTURE* adding_da()
  {
    FRM_SALARY_STRUCTURE* w = adding();
    if (w) {
      w->CMB_TYPE->setCurrentText(QStringLiteral("Allowance"));
      w->TXT_DESCRIPTION->setText(QStringLiteral("DA"));
      w->TXT_COL_NAME->setText(QStringLiteral("DA PAY"));
    }
    return w;
  }
};

// "Apply Store Procedure For" comes up as the focus enters the procedure's field: the formula typed
// ahead of it reaches the formula field, where answering N/A leaves the focus.
TEST_F(SalaryStructureBurst, TheFormulaTypedAheadOfTheQuestionAsTheFieldIsReachedReachesTheFormula)
{
  FRM_SALARY_STRUCTURE* w = adding_da();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->CHK_VARIABLE, Qt::LeftButton);
  w->CMB_SALARY_HEAD[0]->setFocus(Qt::TabFocusReason);
  settle();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && focused() == w->CMB_SALARY_HEAD[0]; },
                         QStringLiteral("the payable account with the keyboard")));
  const QuestionsSeen seen;
  DesktopSteps steps;
  steps.answer(QStringLiteral("Apply Store Procedure For"),
               {QStringLiteral("space")}); // the first choice, N/A, has the focus
  type_on_desktop(QStringLiteral("\nBASIC * 0.5"));
  EXPECT_TRUE(wait_until([&] { return steps.done() && w->TXT_CALCVAL->text() == QStringLiteral("BASIC * 0.5"); },
                         QStringLiteral("the formula in its field")))
    << "waiting for " << steps.waiting_for().toStdString() << "; formula: " << w->TXT_CALCVAL->text().toStdString()
    << "; procedure: " << w->TXT_QUERY->text().toStdString();
  EXPECT_EQ(w->TXT_QUERY->text(), QString());
  EXPECT_EQ(focused(), w->TXT_CALCVAL);
  EXPECT_EQ(seen.texts().size(), 1) << seen.texts().join(u'|').toStdString();
  screenshot(QStringLiteral("desktop_salary_structure_formula_typed_ahead"));
}

// Bursts typed while the program is busy: every key reaches the field that has the focus once the
// program is ready for it, in the order typed.

// A window whose Enter in its first field saves through a run that waits for another session's
// lock, and then moves on to the second field.
class SavingWindow final : public TwoFieldWindow {
public:
  explicit SavingWindow(AppContext& ctx) : TwoFieldWindow(ctx, QStringLiteral("FRM_SAVING"), QStringLiteral("Saving"))
  {
    on_enter(first, QStringLiteral("TXT_FIRST_KeyPress"), [this] {
      saved = run_tool(ctx_, QStringLiteral("Saving the test row"), QStringLiteral("busy"), [](AppContext& own) {
        return own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_advisory_xact_lock(8417), 1")).value(0, 1).toInt();
      });
      ++saves;
      second->setFocus();
    });
    set_mode(Mode::Add);
  }
  std::optional<int> saved; // none: cancelled
  int saves = 0;
};

// A save that waits for another session's lock outlasts its wait's delay: the keys typed while it
// waits, before its window came up or once it is up, reach the field after it once it is done, and
// the save goes through. A blank typed before the window came up is the field's, not the Cancel's
// that has the focus once the window is up.
class RunBurst : public TypedOnTheDesktop<EmployeeWindowTest> {};

TEST_F(RunBurst, KeysTypedWhileASaveWaitsReachTheFieldAfterItOnceItIsDone)
{
  const struct {
    const char* label;
    std::chrono::milliseconds window_after;
    bool typed_with_window_up;
    const char* typed;
  } cases[] = {
    {"typed before the window came up", std::chrono::milliseconds(1500), false, "4 2"},
    {"typed with the window up", std::chrono::milliseconds(0), true, "42"},
  };
  db::Connection holder = c.database.connect();
  db::Connection watcher = c.database.connect();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    c.ui->show_wait_window(k.window_after);
    holder.exec(QStringLiteral("SELECT pg_advisory_lock(8417)"));
    auto* w = new SavingWindow(ctx());
    const QPointer<SavingWindow> window(w);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(wait_until([&] { return has_keyboard(w); }, QStringLiteral("the window with the keyboard")));
    w->first->setFocus();
    const QString typed = QString::fromLatin1(k.typed);
    DesktopSteps steps;
    steps
      .then(
        QStringLiteral("the save waiting for the lock"),
        [&] {
          return waiting_locks(watcher, QStringLiteral("advisory")) > 0
                 && (wait_window_up() != nullptr) == k.typed_with_window_up;
        },
        [&] { press_on_desktop(keys_of(typed)); })
      .then(
        QStringLiteral("the wait's window"), [] { return wait_window_up() != nullptr; },
        [&] { holder.exec(QStringLiteral("SELECT pg_advisory_unlock(8417)")); });
    press_on_desktop(keys_of(QStringLiteral("A\n")));
    EXPECT_TRUE(wait_until([&] { return steps.done() && !input_waits() && w->saves == 1; },
                           QStringLiteral("the save done and the keys typed meanwhile gone on")))
      << "waiting for " << steps.waiting_for().toStdString();
    EXPECT_EQ(w->saved, 1) << c.ui->texts().join(u'|').toStdString();
    EXPECT_EQ(w->first->text(), QStringLiteral("A"));
    EXPECT_EQ(w->second->text(), typed);
    delete window.data();
  }
}

// The Status frame typed while the program is busy, Grade refused once before, each "Add ?"
// answered Alt+Y as it comes up: every field gets its own entry, each asked about once and added
// once.
TEST_F(EmployeeMasterBurst, TheStatusFrameTypedWhileBusyFillsEachFieldWithItsOwnEntry)
{
  FRM_EMPLOYEE_MASTER* w = at_grade();
  ASSERT_NE(w, nullptr);
  const struct {
    const char* field;
    const char* name;
    const char* value;
    const char* type;
  } fields[] = {{"CMB_Status_5", "Grade", "G1", "G"},
                {"CMB_Status_6", "Level", "L1", "J"},
                {"CMB_Status_3", "Department", "ACCOUNTS", "D"},
                {"CMB_Status_0", "Designation", "CLERK", "I"},
                {"CMB_Status_2", "Location", "PUNE", "T"},
                {"CMB_Status_1", "Category", "STAFF", "N"}};
  QString burst;
  for (const auto& f : fields)
    burst += QString::fromLatin1(f.value) + u'\n';
  // Grade refused once first ("Z" not added), as a clerk's slip leaves it.
  DesktopSteps steps;
  steps.answer(QStringLiteral("Grade \"Z\""), {QStringLiteral("alt+n")})
    .answer(QStringLiteral("Invalid Selection"), {QStringLiteral("Return")})
    .then(
      QStringLiteral("Grade refused, with the keyboard"),
      [&] {
        return QApplication::activeModalWidget() == nullptr && has_keyboard(&main_window())
               && focused() == w->combo(QStringLiteral("CMB_Status_5"));
      },
      [&] { press_on_desktop(keys_of(burst)); });
  const QuestionsSeen seen;
  for (const auto& f : fields) {
    const QString asked = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(f.name), QString::fromLatin1(f.value));
    steps.answer(asked, {QStringLiteral("alt+y")});
  }
  press_on_desktop(keys_of(QStringLiteral("Z\n")));
  EXPECT_TRUE(wait_until([&] { return steps.done() && !input_waits() && QApplication::activeModalWidget() == nullptr; },
                         QStringLiteral("every question answered")))
    << "waiting for " << steps.waiting_for().toStdString() << "; seen: " << seen.texts().join(u'|').toStdString();
  QStringList expected;
  for (const auto& f : fields) {
    EXPECT_EQ(w->combo(QString::fromLatin1(f.field))->currentText(), QString::fromLatin1(f.value)) << f.field;
    expected << QStringLiteral("%1 \"%2\" is not in the list.\rAdd New ?")
                  .arg(QString::fromLatin1(f.name), QString::fromLatin1(f.value));
    const db::Result rows = conn().exec(QStringLiteral("SELECT description FROM parameter WHERE type = $1"),
                                        {Value(QString::fromLatin1(f.type))});
    ASSERT_EQ(rows.rows(), 1) << f.type;
    EXPECT_EQ(rows.text(0, 0), QString::fromLatin1(f.value));
  }
  expected.prepend(QStringLiteral("Invalid Selection"));
  expected.prepend(QStringLiteral("Grade \"Z\" is not in the list.\rAdd New ?"));
  EXPECT_EQ(seen.texts(), expected);
}

// A second employee typed in one burst while the program is busy, the lists' entries there from
// the first: Add, the names, Ctrl+Tab to the service tab (left before from Night Allowance, where
// the tab would give the focus back), the joining dates and the Status frame, then Update. Ctrl+Tab
// starts at Joining the Group; every key reaches the field it was typed for; the questions after
// the save take only the Alt+N typed once each is up.
TEST_F(EmployeeMasterBurst, ASecondEmployeeTypedInOneBurstIsSavedAsTyped)
{
  add_employee(QStringLiteral("QEL1"), QStringLiteral("Meera"), QStringLiteral("Iyer"));
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('G', 1, 'G1'), ('J', 1, 'L1'), "
                             "('D', 1, 'ACCOUNTS'), ('I', 1, 'CLERK'), ('T', 1, 'PUNE'), ('N', 1, 'STAFF')"));
  auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  w->SSTAB_PM->setCurrentIndex(1);
  w->box(QStringLiteral("TXT_NIGHT_ALLOWANCE"))->setFocus(Qt::TabFocusReason);
  settle();
  w->SSTAB_PM->setCurrentIndex(0);
  click(w->BTN_Cancel);
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && w->BTN_Add->isVisible(); },
                         QStringLiteral("the master with the keyboard")));
  const QuestionsSeen seen;
  const QStringList questions{QStringLiteral("Update Employee Picture ?"), QStringLiteral("Add Salary Details?"),
                              QStringLiteral("Add Qualification Details?"), QStringLiteral("Add Family Details?")};
  DesktopSteps steps;
  for (const QString& question : questions)
    steps.answer(question, {QStringLiteral("alt+n")});
  press_on_desktop(QStringList{QStringLiteral("alt+a")} + keys_of(QStringLiteral("Mr\nravi\n\nrao\n"))
                   + QStringList{QStringLiteral("ctrl+Tab")}
                   + keys_of(QStringLiteral("01032024\n01032024\n\n\n\nG1\nL1\nACCOUNTS\nCLERK\nPUNE\nSTAFF\n"))
                   + QStringList{QStringLiteral("alt+u")});
  EXPECT_TRUE(wait_until([&] { return steps.done() && !input_waits() && QApplication::activeModalWidget() == nullptr; },
                         QStringLiteral("the employee saved and every question answered")))
    << "waiting for " << steps.waiting_for().toStdString() << "; seen: " << seen.texts().join(u'|').toStdString();
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT initial, fname, lname, edojgrp, edoj, egrade, elevel, edepartment, "
                                           "edesignation, elocation, ecategory, COALESCE(night_allowance, 0), "
                                           "COALESCE(mccode, '') FROM employee_master WHERE ecode = 'QEL2'")),
            (Rows{{"Mr", "Ravi", "Rao", "2024-03-01", "2024-03-01", "G1", "L1", "ACCOUNTS", "CLERK", "PUNE", "STAFF",
                   "0", ""}}));
  EXPECT_EQ(seen.texts(), questions);
}

// A city refused once, then a new city added: Yes takes it and goes on to the correspondence
// city; the keys typed after Yes stay out of the city.
TEST_F(EmployeeMasterBurst, ANewCityAddedAfterARefusalGoesOnToTheNextField)
{
  auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  auto* city = w->combo(QStringLiteral("CMB_CITY_0"));
  city->setFocus(Qt::TabFocusReason);
  settle();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && focused() == city; },
                         QStringLiteral("the city with the keyboard")));
  DesktopSteps steps;
  steps.answer(QStringLiteral("New City"), {QStringLiteral("alt+n")})
    .answer(QStringLiteral("Invalid Selection"), {QStringLiteral("Return")})
    .then(
      QStringLiteral("the city refused, with the keyboard"),
      [&] { return QApplication::activeModalWidget() == nullptr && has_keyboard(&main_window()) && focused() == city; },
      [] { press_on_desktop(keys_of(QStringLiteral("PUNE\n"))); })
    .answer(QStringLiteral("New City"), QStringList{QStringLiteral("alt+y")} + keys_of(QStringLiteral("Maha")));
  press_on_desktop(keys_of(QStringLiteral("NOWHERE\n")));
  EXPECT_TRUE(wait_until([&] { return steps.done() && !input_waits() && focused() != city; },
                         QStringLiteral("the field after the city")))
    << "waiting for " << steps.waiting_for().toStdString() << "; city: " << city->currentText().toStdString();
  EXPECT_EQ(city->currentText(), QStringLiteral("PUNE")) << "the keys typed after Yes reached the city";
  EXPECT_EQ(focused(), w->combo(QStringLiteral("CMB_CITY_1")));
}

// From Update into the next Add in one burst, typed while the program is busy: the save waits for
// a workstation reading the salary table, and outlasts its wait's delay, while the rest of the
// burst is typed. The head is saved, and every key after Alt+A reaches the field of the new head it
// was typed for.
TEST_F(SalaryStructureBurst, FromUpdateIntoTheNextAddEveryKeyReachesItsField)
{
  FRM_SALARY_STRUCTURE* w = adding_da();
  ASSERT_NE(w, nullptr);
  w->BTN_Update->setFocus(Qt::TabFocusReason);
  settle();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && focused() == w->BTN_Update; },
                         QStringLiteral("Update with the keyboard")));
  db::Connection reader = c.database.connect();
  db::Connection watcher = c.database.connect();
  reader.exec(QStringLiteral("BEGIN"));
  reader.exec(QStringLiteral("LOCK TABLE employee_salary IN ACCESS SHARE MODE"));
  const QuestionsSeen seen;
  const QuestionsClosed closed;
  DesktopSteps steps;
  steps
    .then(
      QStringLiteral("the save waiting for the reader"),
      [&] { return waiting_locks(watcher, QStringLiteral("relation")) > 0; },
      [] {
        press_on_desktop(QStringList{QStringLiteral("alt+a")}
                         + keys_of(QStringLiteral("01122026\n\nAll\n\n3\nINCENTIVE")));
      })
    .then(
      QStringLiteral("the wait's window"), [] { return wait_window_up() != nullptr; },
      [&] { reader.exec(QStringLiteral("COMMIT")); });
  press_on_desktop({QStringLiteral("Return")});
  EXPECT_TRUE(wait_until(
    [&] { return steps.done() && !input_waits() && w->TXT_DESCRIPTION->text() == QStringLiteral("INCENTIVE"); },
    QStringLiteral("the head typed after Add")))
    << "waiting for " << steps.waiting_for().toStdString() << "; head: " << w->TXT_DESCRIPTION->text().toStdString()
    << "; seen: " << seen.texts().join(u'|').toStdString();
  EXPECT_EQ(w->DTP_WEF->date(), QDate(2026, 12, 1));
  EXPECT_EQ(w->CMB_TYPE->currentText(), QStringLiteral("Allowance"));
  EXPECT_EQ(w->TXT_CODE->text(), QStringLiteral("3"));
  EXPECT_EQ(
    conn().exec(QStringLiteral("SELECT count(*) FROM pay_salary_structure WHERE description = 'DA'")).value(0, 0).toInt(),
    1)
    << "the head updated";
  EXPECT_EQ(seen.texts(), QStringList());
}

// Alt+A typed while the window shows no Add (Update, Cancel and Exit) does nothing: the main
// window's menu of that letter stays shut, and the keys after it reach the field.
TEST_F(SalaryStructureBurst, AnAltLetterNoButtonOfTheWindowTakesDoesNothing)
{
  FRM_SALARY_STRUCTURE* w = adding();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->BTN_Add->isVisible());
  w->TXT_DESCRIPTION->setFocus(Qt::TabFocusReason);
  settle();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && focused() == w->TXT_DESCRIPTION; },
                         QStringLiteral("the head with the keyboard")));
  const QuestionsSeen seen;
  const QuestionsClosed closed;
  press_on_desktop(QStringList{QStringLiteral("alt+a")} + keys_of(QStringLiteral("BONUS")));
  EXPECT_TRUE(wait_until([&] { return !input_waits() && w->TXT_DESCRIPTION->text() == QStringLiteral("BONUS"); },
                         QStringLiteral("the keys after Alt+A in the head")))
    << "head: " << w->TXT_DESCRIPTION->text().toStdString();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
  EXPECT_EQ(focused(), w->TXT_DESCRIPTION);
  EXPECT_EQ(seen.texts(), QStringList());
}

class MainMenuBurst : public AskedOnTheDesktop<MainWindowTest> {};

// Alt and a letter typed while the main window itself holds the keyboard, no window open in it,
// opens the menu of that letter; Escape closes it.
TEST_F(MainMenuBurst, AltAndALetterOpensTheMenuOfThatLetter)
{
  ASSERT_TRUE(
    wait_until([&] { return has_keyboard(&main_window()); }, QStringLiteral("the main window with the keyboard")));
  press_on_desktop({QStringLiteral("alt+m")});
  EXPECT_TRUE(
    wait_until([&] { return QApplication::activePopupWidget() == main_window().menu(QStringLiteral("MASTER_MENU")); },
               QStringLiteral("the Master menu")));
  press_on_desktop({QStringLiteral("Escape")});
  EXPECT_TRUE(wait_until([] { return QApplication::activePopupWidget() == nullptr && !input_waits(); },
                         QStringLiteral("the menu closed")));
}

} // namespace
