// The salary slip window, opened from the main menu.
#include "slip_window_fixture.h"

#include "common/system_log_writer.h"
#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "payroll/engine_compute.h"
#include "payroll/engine_prepare.h"
#include "payroll/salary_lists.h"
#include "pdf/pdf_checks.h"
#include "salary_documents/slip_run.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/ledger_checks.h"
#include "support/lock_held_elsewhere.h"
#include "support/poll_until.h"
#include "support/result_rows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// What the clerk is told of a run whose wait for another workstation the clerk cancelled (Escape,
// the Cancel, a window closed): nothing of it that was not saved was kept, and nothing printed.
const QString kRunCancelled = QStringLiteral(
  "Cancelled: running the salary slips stopped, and nothing it had not saved before the Cancel was kept.");

class SalarySlipWindow : public SlipWindowTest {
protected:
  SalarySlipWindow()
  {
    leave_types();
    heads();
    employee(QStringLiteral("E01"), QStringLiteral("Asha"), QStringLiteral("Kulkarni"), QStringLiteral("ACCOUNTS"), 30000, 5000);
    employee(QStringLiteral("E02"), QStringLiteral("Vinod"), QStringLiteral("Patil"), QStringLiteral("WORKS"), 18000, 2000);
  }
};

TEST_F(SalarySlipWindow, OpensFromTheMenuAndOnlyReads)
{
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("SALARY REPORTSalary Slip for the Month of March-2025"));
  // 11070 x 6140 twips: 738 x 409 pixels on the design screen, widened by 1366/1024.
  EXPECT_EQ(frame_of(w)->geometry(), QRect(0, 0, 984, 409));
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_SALARY_SLIP"))->isEnabled());
  flush_system_log(ctx());
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT smodule FROM system_log")),
            QStringList{QStringLiteral("MAIN MENU.SAL SLIP.")});
  // Opening prepares nothing.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employee_salary")), 0);

  EXPECT_EQ(w->DC_Ename->count(), 2);
  EXPECT_EQ(w->DC_Ename->itemText(0), QStringLiteral("Asha  Kulkarni"));
  EXPECT_EQ(focused(), w->CHK_RECLC);
  EXPECT_FALSE(w->txt_Ecode->isEnabled());
  for (QListWidget* list : {w->LST_DEPARTMENT, w->LST_CATEGORY, w->LST_LOCATION}) {
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->selectedItems().size(), list->count()) << list->objectName().toStdString();
  }
  EXPECT_EQ(w->LST_DEPARTMENT->count(), 2);
  EXPECT_FALSE(w->CHK_RECLC->isChecked());
  EXPECT_FALSE(w->CHK_DeptSort->isChecked());
  EXPECT_TRUE(w->CHK_DESIG->isChecked());
  EXPECT_TRUE(w->BTN_PDF->isEnabled());
  EXPECT_TRUE(w->BTN_PRINT->isEnabled());
  screenshot(QStringLiteral("rpa_salary_slip_opened"));

  QTest::mouseClick(w->CMD_EXIT, Qt::LeftButton);
  settle();
  EXPECT_EQ(frame_count(), 0);
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_SALARY_SLIP"))->isEnabled());
}

TEST_F(SalarySlipWindow, OpensUnderTheBusyPointerSayingWhatItReads)
{
  ASSERT_NE(open_slips(), nullptr);
  EXPECT_EQ(c.ui->waits, (QStringList{QStringLiteral("[busy] Opening Salary Slip"),
                                      QStringLiteral("[busy] Reading the employees of the month")}));
  EXPECT_EQ(c.ui->waits_open, 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the ordinary pointer once it is open";
}

TEST_F(SalarySlipWindow, UserWithoutTheRightToModifyCannotRun)
{
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) "
                             "VALUES (1, 'CLERK', 'Salary Slip', 1, 1, 0, 0)"));
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->BTN_PDF->isEnabled());
  EXPECT_FALSE(w->BTN_PRINT->isEnabled());
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employee_salary")), 0);
}

TEST_F(SalarySlipWindow, FullRecalculatedRunPrintsThePdfAndPostsTheJournal)
{
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->CHK_RECLC, Qt::LeftButton, {}, QPoint(5, w->CHK_RECLC->height() / 2));
  ASSERT_TRUE(w->CHK_RECLC->isChecked());
  QTest::mouseClick(w->BTN_PDF, Qt::LeftButton);
  settle();
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'\n').toStdString();
  EXPECT_EQ(w->last_run().slips, 2);
  ASSERT_EQ(c.desktop->calls.size(), 1);
  const QString pdf = c.desktop->calls[0].target;
  EXPECT_EQ(pdf, slip_pdf_path(1));
  EXPECT_TRUE(external_check_errors(pdf).isEmpty());
  const QString text = extracted_text(pdf);
  // (pdftotext gives the two blanks of a name without a middle name as one.)
  for (const char* expected : {"Asha Kulkarni", "Vinod Patil", "BASIC", "HRA", "EMPLOYER PF", "-3600.00",
                               "31400.00", "Rupees Thirty One Thousand", "Four Hundred Only"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT ecode || ':' || calculated || ':' || pf FROM employee_salary ORDER BY ecode")),
            (QStringList{QStringLiteral("E01:1:3600"), QStringLiteral("E02:1:2160")}));
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT sum(debit) || '=' || sum(credit) FROM ledger WHERE vctp = 'JVSAL' "
                                             "AND vcdt = '20250331'")),
            QStringList{QStringLiteral("61240.00=61240.00")});
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
  screenshot(QStringLiteral("rpa_salary_slip_after_run"));
}

// Another workstation holds E02's month (its own salary run, or Monthly Data) when the run comes to
// it. The program answers meanwhile, and closing the window cancels the run: its wait ends at once,
// without that workstation letting go, it prints nothing and says so, and the window goes after it.
TEST_F(SalarySlipWindow, ClosedWhileTheMonthWaitsForAnotherWorkstationTheRunEndsAndThenTheWindowGoes)
{
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  const QPointer<RPA_SALARY_SLIP> there(w);
  db::Connection other = c.database.connect();
  auto held = std::make_unique<db::Transaction>(other);
  db::lock_for_transaction(other, db::employee_month_lock(1, QStringLiteral("E02"), QDate(2025, 3, 1)));
  db::Connection watcher = c.database.connect();
  bool closed = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (closed || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
      return;
    w->close();
    closed = true;
  });
  poll.start(10);
  QTest::mouseClick(w->BTN_PDF, Qt::LeftButton);
  poll.stop();
  held.reset(); // only now: the run ended while it was still held
  EXPECT_TRUE(closed) << "the run did not wait";
  EXPECT_TRUE(there) << "the window went under its run";
  settle();
  EXPECT_FALSE(there);
  EXPECT_EQ(c.ui->texts(), QStringList{kRunCancelled});
  EXPECT_TRUE(c.desktop->calls.isEmpty());
}

// Another workstation changes the layout of the salary tables, not yet committed, as the run
// begins: the month's preparation waits for it. The run's window, in which it shows its steps from
// the first, names what the run does and offers its Cancel; Escape ends the wait at once and the
// window says so, and the clerk is told in plain words that the run was cancelled.
TEST_F(SalarySlipWindow, ARunWaitingForALayoutChangeShowsItsWindowAndEscapeEndsTheWait)
{
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  c.ui->show_wait_window();
  LockHeldElsewhere layout(c.database, QStringLiteral("ALTER TABLE employee_salary ADD COLUMN layout_under_way numeric"),
                           {}, LockHeldElsewhere::Holds::PastTheWait);
  WaitEscaped seen;
  layout.while_waited = [&] { seen = escape_from_wait(QStringLiteral("rpa_salary_slip_run_waits")); };
  QTest::mouseClick(w->BTN_PDF, Qt::LeftButton);
  settle();
  EXPECT_TRUE(layout.waited_for()) << "the run did not wait";
  expect_escaped(seen, QStringLiteral("Checking Salary Data... Please Wait..."));
  EXPECT_EQ(c.ui->texts(), QStringList{kRunCancelled});
  EXPECT_TRUE(c.desktop->calls.isEmpty());
}

// Another workstation holds what the run needs: the layout of the salary tables (it changes the
// salary heads) as the run begins, so that the run waits before its first step; or the salary rows
// (its own month's work), so that the run waits as it prepares the month. Either way the run shows
// what it waits for with its Cancel; Escape ends the wait at once, while the other workstation
// still holds on, and no wait follows it; the clerk is told that the run was cancelled, and
// nothing is printed.
TEST_F(SalarySlipWindow, EscapeEndsARunsWaitForAnotherWorkstationAtOnce)
{
  struct Case {
    const char* name;
    const char* shot;
    std::function<std::unique_ptr<LockHeldElsewhere>(const TestDatabase&)> holds;
    QString named;
    QStringList told;
  };
  const Case cases[] = {
    {"the layout, before the first step",
     "to_begin",
     [](const TestDatabase& db) {
       return std::make_unique<LockHeldElsewhere>(db, db::salary_layout_lock(), LockHeldElsewhere::Holds::PastTheWait);
     },
     QStringLiteral("Running the salary slips ..."),
     {kRunCancelled}},
    {"the salary rows, as the month is prepared",
     "to_prepare",
     [](const TestDatabase& db) {
       return std::make_unique<LockHeldElsewhere>(db,
                                                  QStringLiteral("LOCK TABLE employee_salary IN EXCLUSIVE MODE NOWAIT"),
                                                  QList<Value>{}, LockHeldElsewhere::Holds::PastTheWait);
     },
     QStringLiteral("Checking Salary Data... Please Wait..."),
     {kRunCancelled}},
  };
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  c.ui->show_wait_window();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.ui->prompts.clear();
    const std::unique_ptr<LockHeldElsewhere> held = k.holds(c.database);
    WaitEscaped seen;
    held->while_waited = [&] { seen = escape_from_wait(QStringLiteral("rpa_salary_slip_run_waits_%1").arg(k.shot)); };
    QTest::mouseClick(w->BTN_PDF, Qt::LeftButton);
    settle();
    EXPECT_TRUE(held->waited_for()) << "the run did not wait";
    expect_escaped(seen, k.named);
    EXPECT_EQ(c.ui->texts(), k.told);
    EXPECT_TRUE(c.desktop->calls.isEmpty());
  }
}

// A month of more employees than one batch of the month run holds, so that the workers of the
// setting have batches to share: 300 copies of Vinod Patil at basic salaries 20,001 to 20,300, one
// more copy without a revision and a casual copy with one.
class LargeSlipMonth : public SalarySlipWindow {
protected:
  LargeSlipMonth()
  {
    copy_employee(QStringLiteral("'B' || lpad(n::text, 3, '0')"), QStringLiteral("generate_series(1, 300)"), true);
    copy_employee(QStringLiteral("'N01'"), QStringLiteral("(VALUES (1))"), false);
    copy_employee(QStringLiteral("'C01'"), QStringLiteral("(VALUES (1))"), true);
    conn().exec(QStringLiteral("UPDATE employee_master SET casual = 1 WHERE ecode = 'C01'"));
  }

  // Copies of E02 (and of its revision, at a basic of 20,000 + n) coded `code` for every n of `numbers`.
  void copy_employee(const QString& code, const QString& numbers, bool revision)
  {
    const auto copy = [&](const QString& table, const QString& overrides) {
      QStringList columns = db::catalog::column_names(conn(), table);
      columns.removeAll(QStringLiteral("rowpos"));
      QStringList values = columns;
      values.replaceInStrings(QRegularExpression(QStringLiteral("^ecode$")), code);
      if (!overrides.isEmpty())
        values.replaceInStrings(QRegularExpression(QStringLiteral("^basic$")), overrides);
      conn().exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1, %4 AS numbers(n) WHERE ecode = 'E02'")
                    .arg(table, columns.join(u','), values.join(u','), numbers));
    };
    copy(QStringLiteral("employee_master"), {});
    if (revision)
      copy(QStringLiteral("employee_change"), QStringLiteral("20000 + n"));
  }

  // Every salary row of the month, its code first, every column but its number.
  QStringList month_rows()
  {
    QStringList columns = db::catalog::column_names(conn(), QStringLiteral("employee_salary"));
    columns.removeAll(QStringLiteral("rowpos"));
    return column_of(conn(), QStringLiteral("SELECT concat_ws('|', %1) FROM employee_salary ORDER BY ecode, salarytype")
                               .arg(columns.join(u',')));
  }

  // The month made again from nothing by the routines that make one employee's month (the Monthly
  // Data window's preparation, a salary computed alone), each regular employee in turn on the
  // workstation's connection: the rows that a run of one employee after another leaves.
  QStringList month_rows_one_at_a_time()
  {
    conn().exec(QStringLiteral("DELETE FROM employee_salary"));
    const QDate month = ctx().DTP_WRKDT;
    const auto heads = [&](const QStringList& types, const QStringList& natures = {}) {
      return LOAD_SALARY_STRUCTURE(conn(), 1, month, types, {}, natures);
    };
    const QList<SalaryHead> preparation = heads({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                                {QStringLiteral("Loan")});
    for (const Employee& e : employees_of_kind(conn(), 1, false))
      if (SET_EMPLOYEE_SALARY_RECORD(ctx(), e.ecode, preparation, month))
        CALCULATE_SALARY(ctx(), e, month, heads({QStringLiteral("A")}), heads({QStringLiteral("B")}),
                         heads({QStringLiteral("D")}), heads({QStringLiteral("X")}), true);
    return month_rows();
  }
};

// The run prepares and computes the month through the month run, on the workers of the
// workstation's setting, under the progress window; the rows and messages are those of one
// connection.
TEST_F(LargeSlipMonth, TheMonthRunsOnTheWorkersOfTheSettingUnderTheProgressWindow)
{
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->CHK_RECLC, Qt::LeftButton, {}, QPoint(5, w->CHK_RECLC->height() / 2));
  QStringList shown; // what the progress window said, as often as it changed
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const auto* progress = w->findChild<QProgressDialog*>(QStringLiteral("FRM_PROGRESSBAR"));
    if (progress && (shown.isEmpty() || shown.last() != progress->labelText()))
      shown << progress->labelText();
  });
  watch.start(0);
  QStringList one_connection;
  // Two workers share a month of two batches; with the setting at 1 the run keeps to one connection.
  for (const int workers : {2, 1}) {
    ctx().settings.payroll_workers = workers;
    c.ui->prompts.clear();
    QTest::mouseClick(w->BTN_PDF, Qt::LeftButton);
    settle();
    EXPECT_EQ(w->last_run().workers, workers);
    EXPECT_EQ(w->last_run().prepared, 302);
    EXPECT_EQ(w->last_run().computed, 302);
    EXPECT_EQ(w->last_run().slips, 302);
    EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Salary not defined for Employee N01\n"
                                                        "No matching data found for ECODE='C01'")});
    if (workers == 1)
      one_connection = month_rows();
  }
  watch.stop();
  const QStringList run{QStringLiteral("Checking Salary Data... Please Wait..."),
                        QStringLiteral("Generating Salary Slip... Please Wait...")};
  EXPECT_EQ(shown, run + run);
  // Twelve per cent of the basic to the provident fund, thirteen from the employer, in whole rupees.
  EXPECT_EQ(column_of(conn(),
                      QStringLiteral("SELECT ecode || ':' || basic || ':' || pf || ':' || epf FROM employee_salary "
                                     "WHERE ecode IN ('E01', 'E02', 'B001', 'B300') ORDER BY ecode")),
            (QStringList{QStringLiteral("B001:20001:2400:2600"), QStringLiteral("B300:20300:2436:2639"),
                         QStringLiteral("E01:30000:3600:3900"), QStringLiteral("E02:18000:2160:2340")}));
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employee_salary WHERE calculated = 1 AND ecode LIKE 'B%' AND "
                                 "basic = 20000 + substr(ecode, 2)::int AND pf = round(basic * 0.12) AND "
                                 "epf = round(basic * 0.13)")),
            300);
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());

  // The same month computed again on the workers gives the same rows, to the last column.
  ctx().settings.payroll_workers = 2;
  QTest::mouseClick(w->BTN_PDF, Qt::LeftButton);
  settle();
  EXPECT_EQ(w->last_run().workers, 2);
  EXPECT_EQ(month_rows(), one_connection);
  // And they are the rows of the month made one employee after another.
  EXPECT_EQ(month_rows_one_at_a_time(), one_connection);
}

// A month of more slips than the writer reads at once (600 copies of Vinod Patil beside the two
// employees): every slip is printed once, in the list's order from one share to the next, each
// with its own salary.
TEST_F(LargeSlipMonth, AMonthOfMoreSlipsThanTheWriterReadsAtOnceIsPrintedWholeInOrder)
{
  copy_employee(QStringLiteral("'B' || lpad(n::text, 3, '0')"), QStringLiteral("generate_series(301, 600)"), true);
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->CHK_RECLC, Qt::LeftButton, {}, QPoint(5, w->CHK_RECLC->height() / 2));
  QTest::mouseClick(w->BTN_PRINT, Qt::LeftButton);
  settle();
  EXPECT_EQ(w->last_run().slips, 602);
  QFile file(slip_text_path(1));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  // By location, then name, then code: Asha Kulkarni, then the namesakes of Vinod Patil.
  QStringList expected{QStringLiteral("E01")};
  for (int n = 1; n <= 600; ++n)
    expected << QStringLiteral("B%1").arg(n, 3, 10, QLatin1Char('0'));
  expected << QStringLiteral("E02");
  QStringList printed;
  QList<qsizetype> starts;
  for (const QRegularExpressionMatch& m :
       QRegularExpression(QStringLiteral("\\|Employee Code\\|\\s*(\\S+)\\s*\\|")).globalMatch(text)) {
    printed << m.captured(1);
    starts << m.capturedStart();
  }
  ASSERT_EQ(printed, expected);
  starts << text.size();
  for (int n = 1; n <= 600; ++n)
    EXPECT_TRUE(text.mid(starts[n], starts[n + 1] - starts[n]).contains(QStringLiteral("%1.00").arg(20000 + n)))
      << printed[n].toStdString();
}

TEST_F(SalarySlipWindow, ChosenEmployeeIsPrintedAloneAsPrinterTextAndRefreshGoesBackToAll)
{
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  // Enter moves from the check box to the names, whose list opens only when asked for.
  press_enter();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(focused(), w->DC_Ename);
  QTest::keyClicks(w->DC_Ename, QStringLiteral("vin"));
  press_enter();
  EXPECT_EQ(w->DC_Ename->currentText(), QStringLiteral("Vinod  Patil"));
  EXPECT_EQ(w->txt_Ecode->text(), QStringLiteral("E02"));
  screenshot(QStringLiteral("rpa_salary_slip_chosen"));
  QTest::mouseClick(w->CHK_RECLC, Qt::LeftButton, {}, QPoint(5, w->CHK_RECLC->height() / 2));
  c.ui->answer(msgbox::Yes); // the run for one employee, said before it runs
  QTest::mouseClick(w->BTN_PRINT, Qt::LeftButton);
  settle();
  EXPECT_EQ(w->last_run().slips, 1);
  EXPECT_FALSE(w->last_run().journal.has_value()) << "no journal for one employee";
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employee_salary")), 1);
  QFile file(slip_text_path(1));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("Vinod  Patil"));
  EXPECT_FALSE(bytes.contains("Asha"));
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_EQ(c.desktop->calls[0].target, slip_text_path(1));

  QTest::mouseClick(w->BTN_CANCEL, Qt::LeftButton);
  settle();
  EXPECT_TRUE(w->txt_Ecode->text().isEmpty());
  EXPECT_TRUE(w->DC_Ename->currentText().isEmpty());
  QTest::mouseClick(w->BTN_PRINT, Qt::LeftButton);
  settle();
  EXPECT_EQ(w->last_run().slips, 2);
}

// Two employees named alike: the entry clicked in the list is the one printed and recomputed.
TEST_F(SalarySlipWindow, TheSecondOfTwoNamesakesChosenFromTheListKeepsItsCode)
{
  employee(QStringLiteral("E03"), QStringLiteral("Vinod"), QStringLiteral("Patil"), QStringLiteral("STORES"), 21000, 0);
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->DC_Ename->count(), 3);
  press_enter(); // to the names
  QTest::keyClick(w->DC_Ename, Qt::Key_F4);
  settle();
  QAbstractItemView* list = w->DC_Ename->view();
  ASSERT_TRUE(list->isVisible());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
  settle();
  QApplication::setActiveWindow(&main_window());
  EXPECT_EQ(w->DC_Ename->currentText(), QStringLiteral("Vinod  Patil"));
  EXPECT_EQ(w->txt_Ecode->text(), QStringLiteral("E03"));
  w->DC_Ename->setFocus();
  press_enter(); // leaving the names checks them again
  EXPECT_EQ(w->txt_Ecode->text(), QStringLiteral("E03"));
  QTest::mouseClick(w->CHK_RECLC, Qt::LeftButton, {}, QPoint(5, w->CHK_RECLC->height() / 2));
  c.ui->answer(msgbox::Yes); // the run for one employee, said before it runs
  QTest::mouseClick(w->BTN_PRINT, Qt::LeftButton);
  settle();
  EXPECT_EQ(w->last_run().slips, 1);
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT ecode || ':' || calculated FROM employee_salary")),
            QStringList{QStringLiteral("E03:1")});
}

// One employee chosen (the arrow keys after Alt+R, which is Refresh here, pick one): the run says
// so before it runs, naming the employee, and runs nothing on No; on Yes its closing message says
// how many of the month's employees it computed and printed, once its progress window has gone.
TEST_F(SalarySlipWindow, ARunOfTheOneEmployeeChosenIsSaidBeforeItRunsAndItsCountAfter)
{
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w->CHK_RECLC, Qt::Key_Space);
  QTest::keyClick(focused(), Qt::Key_R, Qt::AltModifier); // Refresh: on to the names
  settle();
  EXPECT_EQ(focused(), w->DC_Ename);
  QTest::keyClick(w->DC_Ename, Qt::Key_Down);
  QTest::keyClick(w->DC_Ename, Qt::Key_Down);
  press_enter();
  ASSERT_EQ(w->txt_Ecode->text(), QStringLiteral("E02"));
  const QString announced = QStringLiteral(
    "Only Vinod Patil (E02) is chosen: this run computes and prints the salary of "
    "this one employee, not of the month's 2 employees.\r\rRun for Vinod Patil only?");

  c.ui->prompts.clear();
  c.ui->answer(msgbox::No);
  QTest::mouseClick(w->BTN_PDF, Qt::LeftButton);
  settle();
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts[0].text, announced);
  EXPECT_EQ(c.ui->prompts[0].style, msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2)
    << "Enter does not run it";
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employee_salary")), 0) << "nothing run on No";
  EXPECT_TRUE(c.desktop->calls.isEmpty());

  c.ui->prompts.clear();
  c.ui->answer(msgbox::Yes);
  bool progress_shown_behind = false;
  c.ui->while_message_shown = [&] {
    for (const QProgressDialog* p : main_window().findChildren<QProgressDialog*>())
      progress_shown_behind = progress_shown_behind || p->isVisible();
  };
  QTest::mouseClick(w->BTN_PDF, Qt::LeftButton);
  settle();
  c.ui->while_message_shown = nullptr;
  EXPECT_EQ(c.ui->texts(),
            (QStringList{announced, QStringLiteral(
                                      "This run was for E02 alone: 1 of the month's 2 employees computed, 1 printed.")}));
  EXPECT_EQ(w->last_run().slips, 1);
  EXPECT_EQ(w->last_run().computed, 1);
  EXPECT_FALSE(progress_shown_behind) << "the run's progress window was still up behind its result";
  EXPECT_EQ(c.desktop->calls.size(), 1);
}

TEST_F(SalarySlipWindow, NameNotInTheListIsRefused)
{
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  press_enter();
  QTest::keyClicks(w->DC_Ename, QStringLiteral("Nobody Here"));
  press_enter();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("THIS CODE DOES NOT EXIST")});
  EXPECT_EQ(focused(), w->DC_Ename);
  EXPECT_TRUE(w->txt_Ecode->text().isEmpty());
}

// A company that has its heads but no employee yet.
TEST_F(SlipWindowTest, NoEmployeeToPrintIsSaidAndNoFileWritten)
{
  leave_types();
  heads();
  RPA_SALARY_SLIP* w = open_slips();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DC_Ename->count(), 0);
  for (QPushButton* button : {w->BTN_PDF, w->BTN_PRINT}) {
    c.ui->prompts.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("No Employees to Print")}) << button->objectName().toStdString();
    EXPECT_EQ(w->last_run().slips, 0);
  }
  EXPECT_FALSE(QFile::exists(slip_pdf_path(1)));
  EXPECT_FALSE(QFile::exists(slip_text_path(1)));
  EXPECT_TRUE(c.desktop->calls.isEmpty());
  screenshot(QStringLiteral("rpa_salary_slip_no_employees"));
}

} // namespace
