#include "desktop_keys.h"

#include "common/app_context.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_window.h"
#include "common/windows/input_queue.h"
#include "employees/employee_window_test.h"
#include "employees/windows/frm_employee_master.h"
#include "payroll/payroll_windows_fixture.h"
#include "payroll/windows/frm_salary_structure.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/poll_until.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTest>
#include <QVBoxLayout>

// Bursts a clerk types while the program is busy, pressed on a real desktop: every key reaches the
// field that has the focus once the program is ready for it, in the order typed.

namespace {

QString list_text(QWidget* w)
{
  return static_cast<QComboBox*>(w)->currentText();
}

// A window whose Enter in its first field saves through a run that waits for another session's
// lock, and then moves on to the second field.
class SavingWindow final : public EntryWindow {
public:
  explicit SavingWindow(AppContext& ctx) : EntryWindow(ctx, {"FRM_SAVING", "Saving", {}, {0, 0, 3000, 6000}})
  {
    first = text_field(QStringLiteral("TXT_FIRST"), 10);
    second = text_field(QStringLiteral("TXT_SECOND"), 10);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first);
    layout->addWidget(second);
    on_enter(first, QStringLiteral("TXT_FIRST_KeyPress"), [this] {
      saved = run_tool(ctx_, QStringLiteral("Saving the test row"), QStringLiteral("busy"), [](AppContext& own) {
        return own.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_advisory_xact_lock(8417), 1")).value(0, 1).toInt();
      });
      second->setFocus();
    });
    set_mode(Mode::Add);
  }
  QLineEdit* first;
  QLineEdit* second;
  std::optional<int> saved;
};

QProgressDialog* wait_window_up()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
      return d;
  return nullptr;
}

class QueueBurst : public EmployeeWindowTest {
protected:
  QueueBurst()
  {
    ask_on_the_desktop(ctx());
    c.ui = nullptr;
  }
};

// A save that waits for another session's lock, its wait's window up: the keys typed while it
// waits reach the field after it once it is done.
class RunBurst : public EmployeeWindowTest {
protected:
  RunBurst() { c.ui->show_wait_window(); }
};

TEST_F(RunBurst, KeysTypedWhileASaveWaitsReachTheFieldAfterItOnceItIsDone)
{
  db::Connection holder = c.database.connect();
  db::Connection watcher = c.database.connect();
  holder.exec(QStringLiteral("SELECT pg_advisory_lock(8417)"));
  auto* w = new SavingWindow(ctx());
  const QPointer<SavingWindow> window(w);
  w->show();
  w->activateWindow();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(w); }, QStringLiteral("the window with the keyboard")));
  w->first->setFocus();
  DesktopSteps steps;
  steps
    .then(
      QStringLiteral("the save waiting for the lock"),
      [&] { return waiting_locks(watcher, QStringLiteral("advisory")) > 0; },
      [] { press_on_desktop(keys_of(QStringLiteral("42"))); })
    .then(
      QStringLiteral("the wait's window"), [] { return wait_window_up() != nullptr; },
      [&] { holder.exec(QStringLiteral("SELECT pg_advisory_unlock(8417)")); });
  press_on_desktop(keys_of(QStringLiteral("A\n")));
  EXPECT_TRUE(wait_until([&] { return steps.done() && w->second->text() == QStringLiteral("42"); },
                         QStringLiteral("the keys typed during the save in the second field")))
    << "waiting for " << steps.waiting_for().toStdString() << "; second: " << w->second->text().toStdString();
  EXPECT_EQ(w->saved, 1) << c.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(w->first->text(), QStringLiteral("A"));
  delete window.data();
}

// The Status frame typed while the program is busy, each "Add ?" answered Alt+Y as it comes up:
// every field gets its own entry, each asked about once and added once.
TEST_F(QueueBurst, TheStatusFrameTypedWhileBusyFillsEachFieldWithItsOwnEntry)
{
  auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(w, nullptr);
  add_on_to_grade(w);
  ASSERT_TRUE(
    wait_until([&] { return has_keyboard(&main_window()) && focused() == w->combo(QStringLiteral("CMB_Status_5")); },
               QStringLiteral("Grade with the keyboard")));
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
  const QuestionsSeen seen;
  DesktopSteps steps;
  QString burst;
  for (const auto& f : fields) {
    const QString asked = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(f.name), QString::fromLatin1(f.value));
    steps.then(
      asked, [asked] { return question_with_keyboard(asked) != nullptr; },
      [] { press_on_desktop({QStringLiteral("alt+y")}); });
    burst += QString::fromLatin1(f.value) + u'\n';
  }
  press_on_desktop(keys_of(burst));
  EXPECT_TRUE(wait_until([&] { return steps.done() && !input_waits() && QApplication::activeModalWidget() == nullptr; },
                         QStringLiteral("every question answered")))
    << "waiting for " << steps.waiting_for().toStdString() << "; seen: " << seen.texts().join(u'|').toStdString();
  QStringList expected;
  for (const auto& f : fields) {
    EXPECT_EQ(list_text(w->combo(QString::fromLatin1(f.field))), QString::fromLatin1(f.value)) << f.field;
    expected << QStringLiteral("%1 \"%2\" is not in the list.\rAdd New ?")
                  .arg(QString::fromLatin1(f.name), QString::fromLatin1(f.value));
    const db::Result rows = conn().exec(QStringLiteral("SELECT description FROM parameter WHERE type = $1"),
                                        {Value(QString::fromLatin1(f.type))});
    ASSERT_EQ(rows.rows(), 1) << f.type;
    EXPECT_EQ(rows.text(0, 0), QString::fromLatin1(f.value));
  }
  EXPECT_EQ(seen.texts(), expected);
}

// Ctrl+Tab and the first date typed while the program is busy: the tab turns to the service
// dates, and the date reaches the first of them, Joining the Group.
TEST_F(QueueBurst, TheDateTypedAfterCtrlTabReachesTheFirstFieldOfTheTab)
{
  auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  QLineEdit* first_name = w->box(QStringLiteral("TXT_Fname"));
  first_name->setFocus(Qt::TabFocusReason);
  settle();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && focused() == first_name; },
                         QStringLiteral("the first name with the keyboard")));
  const QuestionsClosed closed;
  press_on_desktop(QStringList{QStringLiteral("ctrl+Tab")} + keys_of(QStringLiteral("01042026")));
  auto* joined_group = w->field<QDateEdit>(QStringLiteral("DTP_Dates_6"));
  EXPECT_TRUE(wait_until([&] { return !input_waits() && focused() == joined_group; },
                         QStringLiteral("Joining the Group with the keyboard")));
  EXPECT_EQ(joined_group->date(), QDate(2026, 4, 1));
  EXPECT_EQ(w->box(QStringLiteral("TXT_NIGHT_ALLOWANCE"))->text().trimmed(), QString());
}

// A city refused once, then a new city added: Yes takes it and goes on to the correspondence
// city; the keys typed after Yes stay out of the city.
TEST_F(QueueBurst, ANewCityAddedAfterARefusalGoesOnToTheNextField)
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
  steps
    .then(
      QStringLiteral("New City for NOWHERE"),
      [] { return question_with_keyboard(QStringLiteral("New City")) != nullptr; },
      [] { press_on_desktop({QStringLiteral("alt+n")}); })
    .then(
      QStringLiteral("Invalid Selection"),
      [] { return question_with_keyboard(QStringLiteral("Invalid Selection")) != nullptr; },
      [] { press_on_desktop({QStringLiteral("Return")}); })
    .then(
      QStringLiteral("the city refused, with the keyboard"),
      [&] { return QApplication::activeModalWidget() == nullptr && has_keyboard(&main_window()) && focused() == city; },
      [] { press_on_desktop(keys_of(QStringLiteral("PUNE\n"))); })
    .then(
      QStringLiteral("New City for PUNE"), [] { return question_with_keyboard(QStringLiteral("New City")) != nullptr; },
      [] { press_on_desktop(QStringList{QStringLiteral("alt+y")} + keys_of(QStringLiteral("Maha"))); });
  press_on_desktop(keys_of(QStringLiteral("NOWHERE\n")));
  EXPECT_TRUE(wait_until([&] { return steps.done() && !input_waits() && focused() != city; },
                         QStringLiteral("the field after the city")))
    << "waiting for " << steps.waiting_for().toStdString() << "; city: " << list_text(city).toStdString();
  EXPECT_EQ(list_text(city), QStringLiteral("PUNE")) << "the keys typed after Yes reached the city";
  EXPECT_EQ(focused(), w->combo(QStringLiteral("CMB_CITY_1")));
}

class SalaryStructureQueueBurst : public PayrollWindowTest {
protected:
  SalaryStructureQueueBurst()
  {
    ask_on_the_desktop(ctx());
    c.ui = nullptr;
  }
};

// From Update into the next Add in one burst, typed while the program is busy: the head is saved,
// and every key after Alt+A reaches the field of the new head it was typed for.
TEST_F(SalaryStructureQueueBurst, FromUpdateIntoTheNextAddEveryKeyReachesItsField)
{
  auto* w = open<FRM_SALARY_STRUCTURE>(QStringLiteral("MENU_SALARY_STRUCTURE"));
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  settle();
  w->CMB_TYPE->setCurrentText(QStringLiteral("Allowance"));
  w->TXT_DESCRIPTION->setText(QStringLiteral("DA"));
  w->TXT_COL_NAME->setText(QStringLiteral("DA PAY"));
  w->BTN_Update->setFocus(Qt::TabFocusReason);
  settle();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(&main_window()) && focused() == w->BTN_Update; },
                         QStringLiteral("Update with the keyboard")));
  const QuestionsSeen seen;
  const QuestionsClosed closed;
  press_on_desktop(QStringList{QStringLiteral("Return"), QStringLiteral("alt+a")}
                   + keys_of(QStringLiteral("01122026\n\nAll\n\n3\nINCENTIVE")));
  EXPECT_TRUE(wait_until([&] { return !input_waits() && w->TXT_DESCRIPTION->text() == QStringLiteral("INCENTIVE"); },
                         QStringLiteral("the head typed after Add")))
    << "head: " << w->TXT_DESCRIPTION->text().toStdString() << "; seen: " << seen.texts().join(u'|').toStdString();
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
TEST_F(SalaryStructureQueueBurst, AnAltLetterNoButtonOfTheWindowTakesDoesNothing)
{
  auto* w = open<FRM_SALARY_STRUCTURE>(QStringLiteral("MENU_SALARY_STRUCTURE"));
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  settle();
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

} // namespace
