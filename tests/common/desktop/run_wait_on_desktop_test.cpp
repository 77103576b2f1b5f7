#include "desktop_keys.h"

#include "salary_documents/slip_window_fixture.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/poll_until.h"

#include <QApplication>
#include <QProgressDialog>

// A run kept waiting by another workstation, on a real desktop: its window says what it waits for
// and takes Escape at once.

namespace {

class SalarySlipRunOnTheDesktop : public TypedOnTheDesktop<SlipWindowTest> {
protected:
  SalarySlipRunOnTheDesktop()
  {
    leave_types();
    heads();
    employee(QStringLiteral("E01"), QStringLiteral("Asha"), QStringLiteral("Kulkarni"), QStringLiteral("ACCOUNTS"),
             30000, 5000);
    ask_on_the_desktop(ctx());
    c.ui = nullptr;
  }
};

QProgressDialog* wait_window_with_keyboard()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible() && has_keyboard(d))
      return d;
  return nullptr;
}

// The salary slips run while another workstation holds the salary rows: the run's window comes up
// naming what it waits for, and Escape typed there ends the wait at once, while the other
// workstation still holds on; the clerk is told that the run was cancelled.
TEST_F(SalarySlipRunOnTheDesktop, AWaitForAnotherWorkstationShowsWhatItWaitsForAndEscapeEndsIt)
{
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()); }, QStringLiteral("the slips with the keyboard")));
  db::Connection holder = c.database.connect();
  db::Connection watcher = c.database.connect();
  holder.exec(QStringLiteral("BEGIN"));
  holder.exec(QStringLiteral("LOCK TABLE employee_salary IN EXCLUSIVE MODE"));
  const QuestionsSeen seen;
  QString named;
  DesktopSteps steps;
  steps
    .then(
      QStringLiteral("the run's window with the keyboard, the run waiting for the other workstation"),
      [&] { return wait_window_with_keyboard() != nullptr && waiting_locks(watcher, QStringLiteral("relation")) > 0; },
      [&] {
        named = wait_window_with_keyboard()->labelText();
        press_on_desktop({QStringLiteral("Escape")});
      })
    .then(
      QStringLiteral("the run cancelled"), [] { return question_with_keyboard(QStringLiteral("Cancelled")) != nullptr; },
      [&] {
        EXPECT_EQ(waiting_locks(watcher, QStringLiteral("relation")), 0) << "the run still waits";
        press_on_desktop({QStringLiteral("Return")});
      });
  press_on_desktop({QStringLiteral("alt+v")});
  EXPECT_TRUE(wait_until([&] { return steps.done() && QApplication::activeModalWidget() == nullptr; },
                         QStringLiteral("the run cancelled and its notice answered")))
    << "waiting for " << steps.waiting_for().toStdString() << "; seen: " << seen.texts().join(u'|').toStdString();
  holder.exec(QStringLiteral("COMMIT"));
  EXPECT_TRUE(named.contains(QStringLiteral("Checking Salary Data"))) << named.toStdString();
  EXPECT_EQ(seen.texts(), QStringList{QStringLiteral("Cancelled: running the salary slips stopped, and nothing it "
                                                     "had not saved before the Cancel was kept.")});
}

} // namespace
