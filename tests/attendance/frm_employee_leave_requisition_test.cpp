/*
 * Tests one window that serves two menu items: employees apply for leave in it, and an approver
 * decides the pending applications. Saving writes a row of employee_leave_requisition and prints a
 * slip; approving sets the status and the allowed period on that row and marks the allowed days in
 * employee_leave. Other tests press Escape during an entry, end the database session during a
 * save, and let a second connection hold the employee during an approval. In each of these the
 * entry or the pending application must survive.
 */
#include "attendance/windows/frm_employee_leave_requisition.h"

#include "attendance/attendance_fixture.h"
#include "pdf/pdf_checks.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/poll_until.h"
#include "support/windows/main_window_test.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/test_paths.h"

#include <functional>
#include <memory>

namespace {

// Gives the program a home folder of its own for each test, so that reports and fonts are looked
// for there and not in an installation.
class LeaveApplicationWindow : public MainWindowTest {
protected:
  LeaveApplicationWindow()
  {
    // The variable belongs to the whole process, so the destructor has to unset it; later tests
    // would otherwise look in a folder that is gone.
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    for (const char* folder : {"REPORTS", "PICTURES", "FONTS", "TEMP"})
      QDir(home.path()).mkpath(QString::fromLatin1(folder));
    // Font metrics are taken from matplotlib's folder. Where that folder does not exist the list
    // is empty and nothing is copied.
    const QDir fonts(QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts"));
    for (const QString& afm : fonts.entryList({QStringLiteral("*.afm")}))
      QFile::copy(fonts.filePath(afm), QDir(home.filePath(QStringLiteral("FONTS"))).filePath(afm));
    attendance_rows::add_all(conn());
  }
  ~LeaveApplicationWindow() override { qunsetenv("BRIMVALETTA_HOME"); }
  // Joins one application into a line such as "E1/SL/03-05/Fever//-/": employee, code, days
  // applied for, reason, status, days allowed and remark. While undecided the last three are
  // empty, which leaves "//-/" at the end. COALESCE is needed because one NULL would blank the
  // whole line. An unknown number gives an empty string.
  QString requisition(int number)
  {
    const db::Result r = conn().exec(
      QStringLiteral("SELECT ecode || '/' || lcode || '/' || to_char(wef, 'DD') || '-' || to_char(wet, 'DD') || '/' || "
                     "reason || '/' || COALESCE(status, '') || '/' || COALESCE(to_char(all_wef, 'DD'), '') || '-' || "
                     "COALESCE(to_char(all_wet, 'DD'), '') || '/' || COALESCE(all_remark, '') "
                     "FROM employee_leave_requisition WHERE rowpos = $1"),
      {Value(number)});
    return r.rows() == 1 ? r.text(0, 0) : QString();
  }
  // Deleted with its contents only after the destructor's body has unset the variable that points
  // to it.
  QTemporaryDir home;
};

TEST_F(LeaveApplicationWindow, AnEmployeeAppliesAndTheSlipIsPrinted)
{
  auto* w = open<FRM_EMPLOYEE_LEAVE_REQUISITION>(QStringLiteral("MENU_LEAVE_APPLICATION"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->approval_mode());
  EXPECT_FALSE(w->FRAM_PENDING->isVisible());
  // The window can be in one mode at a time, so opening it for an application holds the approval
  // item disabled.
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_EMPLOYEE_LEAVE_APPROVAL"))->isEnabled());
  EXPECT_EQ(w->TXT_APL_NO->text(), QStringLiteral("New"));
  type(w->TXT_ECODE, QStringLiteral("E1"));
  press_enter();
  ASSERT_TRUE(w->FRAM_TIME->isEnabled());
  EXPECT_EQ(w->LBL_DESIGNATION->text(), QStringLiteral("Clerk"));
  for (int i = 0; i < w->CMB_LTYPE->count(); ++i)
    EXPECT_FALSE(w->CMB_LTYPE->itemText(i).contains(QStringLiteral(":;"))) << w->CMB_LTYPE->itemText(i).toStdString();
  EXPECT_NE(w->CMB_LTYPE->findText(QStringLiteral("Casual Leave (CL)")), -1);
  w->CMB_LTYPE->setCurrentIndex(w->CMB_LTYPE->findText(QStringLiteral("Sick Leave"), Qt::MatchStartsWith));
  // The days are entered backwards on purpose, 5 March before 3 March.
  w->DTP_DT[0]->setDate(QDate(2025, 3, 5));
  w->DTP_DT[1]->setDate(QDate(2025, 3, 3));
  w->DTP_DT[1]->setFocus();
  // Enter leaves the second date, and this is the moment at which the two are put in order.
  press_enter();
  ASSERT_EQ(focused(), w->TXT_REASON);
  QTest::keyClicks(w->TXT_REASON, QStringLiteral("Fever"));
  EXPECT_EQ(w->DTP_DT[0]->date(), QDate(2025, 3, 3)) << "the days are put in order on leaving the second";
  screenshot(QStringLiteral("frm_employee_leave_requisition_application"));
  QTest::mouseClick(w->BTN_SAVE, Qt::LeftButton);
  settle();
  // The number of an application is its rowpos, so the highest one belongs to the row just saved;
  // the slip prints the same number.
  const int number = static_cast<int>(conn().exec(QStringLiteral("SELECT max(rowpos) FROM employee_leave_requisition")).value(0, 0).toInt());
  EXPECT_EQ(requisition(number), QStringLiteral("E1/SL/03-05/Fever//-/"));
  EXPECT_EQ(w->TXT_APL_NO->text(), QStringLiteral("New")) << "ready for the next application";

  // The slip: four copies, readable by qpdf and poppler.
  ASSERT_EQ(c.desktop->calls.size(), 1);
  const QString slip = c.desktop->calls[0].target;
  EXPECT_TRUE(external_check_errors(slip).isEmpty()) << external_check_errors(slip).join(u'\n').toStdString();
  const QString text = extracted_text(slip);
  EXPECT_EQ(text.count(QStringLiteral("Application Number : %1").arg(number)), 4);
  EXPECT_TRUE(text.contains(QStringLiteral("Leave Applied for :Sick Leave")));
  EXPECT_EQ(text.count(QStringLiteral("Leave Days :03-Mar-2025 To 05-Mar-2025")), 4);
  // Both ends count: 3 to 5 March is 3 days.
  EXPECT_EQ(text.count(QStringLiteral("Total Days : 3")), 4);
  QFile::copy(slip, build_path(QStringLiteral("screenshots/leave_application_slip.pdf")));
  // The fixture leaves PICTURES empty, so the missing letterhead is reported, and the slip is
  // printed all the same.
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral("Letterhead picture not found: %1\r\rThe documents are printed without "
                                       "it. Put the company's letterhead there (a JPEG picture) to print it "
                                       "at their top.")
                          .arg(home.filePath(QStringLiteral("PICTURES/LetterHead1.JPG")))});
}

TEST_F(LeaveApplicationWindow, TheApproverApprovesAnAllowedRange)
{
  // An empty status is pending just as a NULL one is in the casual worker window.
  conn().exec(QStringLiteral("INSERT INTO employee_leave_requisition (company, ecode, dated, lcode, wef, wet, reason, "
                             "status) VALUES (1, 'E2', '20250301', 'SL', '20250303', '20250307', 'Wedding', '')"));
  auto* w = open<FRM_EMPLOYEE_LEAVE_REQUISITION>(QStringLiteral("MENU_EMPLOYEE_LEAVE_APPROVAL"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->approval_mode());
  EXPECT_EQ(w->LBL_HD->text(), QStringLiteral("Employee Leave Approval"));
  ASSERT_EQ(w->DBG_PENDING->rowCount(), 1);
  EXPECT_EQ(w->DBG_PENDING->item(0, 2)->text(), QStringLiteral("Bela  Rao"));
  // The first column shows the application's number, by which its row is read back below.
  const int number = w->DBG_PENDING->item(0, 0)->text().toInt();
  w->DBG_PENDING->setCurrentCell(0, 1);
  w->DBG_PENDING->setFocus();
  press_enter();
  ASSERT_TRUE(w->FRAM_APPROVE->isVisible());
  EXPECT_EQ(w->LBL_STATUS->text(), QStringLiteral("Status Pending"));
  // The allowed period starts out as the one applied for, and the approver narrows it.
  EXPECT_EQ(w->DTP_ALL_DT[0]->date(), QDate(2025, 3, 3));
  // The list is locked during a decision, so the frame cannot come to belong to another
  // application.
  EXPECT_FALSE(w->DBG_PENDING->isEnabled());
  // Allows 4 to 5 March out of the 3rd to the 7th applied for.
  w->DTP_ALL_DT[0]->setDate(QDate(2025, 3, 4));
  w->DTP_ALL_DT[1]->setDate(QDate(2025, 3, 5));
  type(w->TXT_REMARKS, QStringLiteral("ok"));
  screenshot(QStringLiteral("frm_employee_leave_requisition_approval"));
  press_enter();
  // The days applied for stay as they were; the allowed ones are kept beside them.
  EXPECT_EQ(requisition(number), QStringLiteral("E2/SL/03-07/Wedding/Approved/04-05/ok"));
  // Only the allowed days are marked. Marking the whole application would give five days here and
  // not two.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT string_agg(to_char(mth, 'DD') || lcode, ' ' ORDER BY mth) FROM "
                                       "employee_leave WHERE ecode = 'E2'")).text(0, 0),
            QStringLiteral("04SL 05SL"));
  EXPECT_EQ(w->DBG_PENDING->rowCount(), 0) << "the decided application leaves the list";
  EXPECT_FALSE(w->FRAM_APPROVE->isVisible());
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'|').toStdString();
  QTest::mouseClick(w->BTN_EXIT, Qt::LeftButton);
  settle();
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_LEAVE_APPLICATION"))->isEnabled());
}

// Escape in the application and in the approval, as the user meets them: nothing being entered, it
// closes the window at once; while an application or a decision is being entered it asks first,
// and No keeps the window and what was typed.
TEST_F(LeaveApplicationWindow, EscapeAsksBeforeAnApplicationOrADecisionIsLost)
{
  // Gives the approval case something to decide; the application case makes no use of it.
  conn().exec(QStringLiteral("INSERT INTO employee_leave_requisition (company, ecode, dated, lcode, wef, wet, reason, "
                             "status) VALUES (1, 'E2', '20250301', 'SL', '20250303', '20250307', 'Wedding', '')"));
  struct Case {
    const char* item;
    const char* caption;
    // Brings the window to the point where something would be lost and returns the field to type
    // in, so that both modes run through the same checks.
    std::function<QLineEdit*(FRM_EMPLOYEE_LEAVE_REQUISITION*)> begin; // the entry begun; the field typed in
  };
  const Case cases[] = {
    {"MENU_LEAVE_APPLICATION", "Leave Application Form",
     [](FRM_EMPLOYEE_LEAVE_REQUISITION* w) {
       type(w->TXT_ECODE, QStringLiteral("E1"));
       press_enter();
       return w->TXT_REASON;
     }},
    {"MENU_EMPLOYEE_LEAVE_APPROVAL", "Employee Leave Approval",
     [](FRM_EMPLOYEE_LEAVE_REQUISITION* w) {
       w->DBG_PENDING->setCurrentCell(0, 1);
       w->DBG_PENDING->setFocus();
       press_enter();
       return w->TXT_REMARKS;
     }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    const QString item = QString::fromLatin1(k.item);
    auto* w = open<FRM_EMPLOYEE_LEAVE_REQUISITION>(item);
    ASSERT_NE(w, nullptr);
    const QString window = QStringLiteral("FRM_EMPLOYEE_LEAVE_REQUISITION");
    // Without a caption the helper expects no question, and the window is gone afterwards; hence
    // it is opened anew for the second half.
    expect_escape(w, window);

    w = open<FRM_EMPLOYEE_LEAVE_REQUISITION>(item);
    ASSERT_NE(w, nullptr);
    QLineEdit* typed = k.begin(w);
    type(typed, QStringLiteral("Fever"));
    const QString caption = QString::fromLatin1(k.caption);
    EXPECT_EQ(w->windowTitle(), caption);
    // With a caption a question under that title is expected and answered No, so window and text
    // must still be there.
    expect_escape(typed, window, caption);
    ASSERT_EQ(main_window().open_window(window), w);
    EXPECT_EQ(typed->text(), QStringLiteral("Fever"));
    // The last argument answers Yes, which closes the window and leaves the menu free for the next
    // case.
    expect_escape(typed, window, caption, true);
  }
  // "1/" means one application with an empty status: the typed application was not saved and the
  // pending one was not decided.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) || '/' || string_agg(COALESCE(status, ''), ',') FROM "
                                       "employee_leave_requisition")).text(0, 0),
            QStringLiteral("1/")) << "nothing was saved or decided";
}

// Escape asks before an application being entered is lost from whichever field it is pressed in:
// no field keeps it for itself (a date, a list, the reason).
TEST_F(LeaveApplicationWindow, EscapeInEveryFieldOfAnApplicationAsksFirst)
{
  auto* w = open<FRM_EMPLOYEE_LEAVE_REQUISITION>(QStringLiteral("MENU_LEAVE_APPLICATION"));
  ASSERT_NE(w, nullptr);
  type(w->TXT_ECODE, QStringLiteral("E1"));
  press_enter();
  const QString window = QStringLiteral("FRM_EMPLOYEE_LEAVE_REQUISITION");
  int fields = 0;
  // Goes through the widgets actually present, so a field added to the form later is tried without
  // a change here.
  for (QWidget* field : w->findChildren<QWidget*>()) {
    // Keeps the fields a user can reach with Tab. Widgets that pass their focus on to another are
    // skipped, as are buttons, which hold no entry.
    if (!field->isVisible() || !field->isEnabled() || !(field->focusPolicy() & Qt::TabFocus) || field->focusProxy()
        || qobject_cast<QAbstractButton*>(field))
      continue;
    SCOPED_TRACE(field->objectName().toStdString());
    expect_escape(field, window, w->windowTitle());
    // Stops at once if the window has closed, because the remaining pointers in the list would
    // then be dangling.
    ASSERT_EQ(main_window().open_window(window), w);
    ++fields;
  }
  // Guards against a filter that lets nothing through, with which the loop would pass without a
  // single check.
  EXPECT_GE(fields, 4);
}

// The server ends the workstation's session between two statements of a save, as when it is stopped
// or restarted: the clerk is told in words that the connection to the database server was lost and
// that nothing was saved, instead of a program error; the application stays in the window, and
// saving it again, on a connection the program made again by itself, saves it.
TEST_F(LeaveApplicationWindow, ASaveWhoseConnectionIsLostSaysSoAndTheNextSaveSaves)
{
  auto* w = open<FRM_EMPLOYEE_LEAVE_REQUISITION>(QStringLiteral("MENU_LEAVE_APPLICATION"));
  ASSERT_NE(w, nullptr);
  type(w->TXT_ECODE, QStringLiteral("E1"));
  press_enter();
  ASSERT_TRUE(w->FRAM_TIME->isEnabled());
  w->CMB_LTYPE->setCurrentIndex(w->CMB_LTYPE->findText(QStringLiteral("Sick Leave"), Qt::MatchStartsWith));
  w->DTP_DT[0]->setDate(QDate(2025, 3, 3));
  w->DTP_DT[1]->setDate(QDate(2025, 3, 4));
  type(w->TXT_REASON, QStringLiteral("Fever"));
  // The session of conn() is about to be ended, so a separate connection ends it and looks at the
  // table afterwards.
  db::Connection watcher = c.database.connect();
  // Has to be read beforehand: the number identifies the session to end, and a new connection
  // would have another.
  const Value session = conn().exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
  bool ended = false;
  conn().set_fault_hook([&](const QString& sql) {
    // Acts on the first insert only, so an attempt made again within the same save would not be
    // cut off as well.
    if (ended || !sql.startsWith(QLatin1String("INSERT INTO employee_leave_requisition")))
      return;
    ended = true;
    watcher.exec(QStringLiteral("SELECT pg_terminate_backend($1)"), {session});
    // pg_terminate_backend only sends a signal. Waiting until the process has left
    // pg_stat_activity makes sure that the insert meets a dead session and does not slip through.
    ASSERT_TRUE(poll_until([&] {
      return watcher
        .exec(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = $1)"), {session})
        .value(0, 0)
        .toBool();
    }));
  });
  QTest::mouseClick(w->BTN_SAVE, Qt::LeftButton);
  settle();
  conn().set_fault_hook({});
  ASSERT_TRUE(ended);
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral("The connection to the database server was lost while working in "
                                       "\"Leave Application Form\", and nothing of it was saved. Do it "
                                       "again once the server answers: the program connects again by itself.")});
  // Asked over the watcher, whose session was not touched, so the answer does not depend on
  // whether the program connected again.
  EXPECT_EQ(watcher.exec(QStringLiteral("SELECT count(*) FROM employee_leave_requisition")).text(0, 0),
            QStringLiteral("0"));
  EXPECT_EQ(w->TXT_REASON->text(), QStringLiteral("Fever")) << "the application left the window";
  EXPECT_TRUE(conn().is_open()) << "the program did not connect again";

  c.ui->prompts.clear();
  // Nothing is typed again: the second save works from what the window kept and over the new
  // connection.
  QTest::mouseClick(w->BTN_SAVE, Qt::LeftButton);
  settle();
  const int number = static_cast<int>(
    watcher.exec(QStringLiteral("SELECT max(rowpos) FROM employee_leave_requisition")).value(0, 0).toInt());
  EXPECT_EQ(requisition(number), QStringLiteral("E1/SL/03-04/Fever//-/"));
}

// Another workstation takes the employee's last day of casual leave while the approver approves
// another: the window's approval waits for the other workstation, the window answering meanwhile,
// and is then refused with the balance it found; the application stays pending.
TEST_F(LeaveApplicationWindow, AnApprovalThatWaitsForAnotherWorkstationFindsTheBalanceItLeft)
{
  // Exactly one day of CL is left, enough for one of the two workstations.
  attendance_rows::add_entitlement(conn(), QStringLiteral("E2"), QStringLiteral("CL"), QDate(2025, 3, 31), 1);
  conn().exec(QStringLiteral("INSERT INTO employee_leave_requisition (company, ecode, dated, lcode, wef, wet, reason, "
                             "status) VALUES (1, 'E2', '20250301', 'CL', '20250305', '20250305', 'Wedding', '')"));
  auto* w = open<FRM_EMPLOYEE_LEAVE_REQUISITION>(QStringLiteral("MENU_EMPLOYEE_LEAVE_APPROVAL"));
  ASSERT_NE(w, nullptr);
  c.ctx.DCMB_USERNAME = QStringLiteral("CLERK"); // who may not approve beyond the balance
  w->DBG_PENDING->setCurrentCell(0, 1);
  w->DBG_PENDING->setFocus();
  press_enter();
  ASSERT_TRUE(w->FRAM_APPROVE->isVisible());
  type(w->TXT_REMARKS, QStringLiteral("ok"));
  // The other workstation has written its day of casual leave, and not yet committed it.
  db::Connection other = c.database.connect();
  // Held by pointer so that the timer below can commit it and drop it while the approval is still
  // waiting.
  auto writing = std::make_unique<db::Transaction>(other);
  // Uses up the one day, on 4 March, and keeps the employee locked until the commit.
  write_marks(other, 1, QStringLiteral("E2"), {DayMark{QDate(2025, 3, 4), QStringLiteral("CL")}}, MarkTimes::Clear,
              {QDateTime(QDate(2025, 3, 15), QTime(10, 0)), QStringLiteral("CLERK"), QStringLiteral("OTHERPC"), {}});
  // The connections of both workstations are taken, so the waiting lock is looked for over a third
  // one.
  db::Connection watcher = c.database.connect();
  int ticks_while_waiting = 0;
  QTimer timer;
  // The timer fires only if the event loop runs while the approval waits, so its ticks measure
  // whether the window still answers.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // Ticks before the wait begins or after the commit are not counted, which makes exactly 3 the
    // expected number.
    if (!writing || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
      return;
    if (++ticks_while_waiting == 1)
      screenshot(QStringLiteral("frm_employee_leave_requisition_approval_waiting"));
    // On the third tick the commit releases the employee, and the waiting approval goes on and
    // reads the balance.
    if (ticks_while_waiting == 3) {
      writing->commit();
      writing.reset();
    }
  });
  timer.start(10);
  press_enter();
  timer.stop();
  settle();
  EXPECT_EQ(ticks_while_waiting, 3) << "the window did not answer while the approval waited";
  // One day less the one the other workstation took leaves 0. A balance read before the wait would
  // still have been 1 and would have let the approval through.
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral("Leave Balance Insufficient. Cannot be Allowed: E2 has 0 days of CL "
                                       "left, and this approval takes 1 day.")});
  // Only the other workstation's day is there; the refused approval left no mark on the 5th.
  EXPECT_EQ(conn()
              .exec(QStringLiteral("SELECT string_agg(to_char(mth, 'DD') || lcode, ' ' ORDER BY mth) FROM "
                                   "employee_leave WHERE ecode = 'E2'"))
              .text(0, 0),
            QStringLiteral("04CL"));
  EXPECT_EQ(w->DBG_PENDING->rowCount(), 1) << "the application is still pending";
}

} // namespace
