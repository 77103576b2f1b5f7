// The maintenance window from the main menu: the backup, the removal of old work tables, and the
// rights each destructive tool needs.
#include "schema/windows/frm_maintainance.h"

#include "common/windows/entry_window.h"

#include "common/sql_dialect.h"
#include "common/user_rights.h"
#include "schema/derived_objects.h"
#include "schema/lock_wait.h"
#include "support/lock_held_elsewhere.h"
#include "support/poll_until.h"
#include "support/program_thread_faults.h"
#include "support/windows/main_window_test.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

class MaintenanceWindow : public MainWindowTest {
protected:
  explicit MaintenanceWindow(TestDatabase::Content content = TestDatabase::Content::BaseTables)
    : MainWindowTest(content)
  {
    qputenv("BRIMVALETTA_HOME", home.path().toLocal8Bit());
  }
  ~MaintenanceWindow() override { qunsetenv("BRIMVALETTA_HOME"); }
  FRM_MAINTAINANCE* open_tools() { return open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE")); }
  void click_tool(FRM_MAINTAINANCE* w, const char* name)
  {
    QPushButton* b = w->tool_button(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  }
  QStringList backups() { return QDir(QDir(home.path()).filePath(QStringLiteral("BACKUP"))).entryList(QDir::Files); }
  bool exists(const QString& table)
  {
    return conn().exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {Value(table.toLower())}).value(0, 0).toBool();
  }

  QTemporaryDir home;
};

TEST_F(MaintenanceWindow, BacksUpAndRemovesOldWorkTables)
{
  // A work table of a sign-in of yesterday that has ended, and one of the sign-in still going on.
  conn().exec(QStringLiteral("INSERT INTO system_log (suser, li, lo) VALUES ('CLERK', 'yesterday', '14/03/2025 18:00:00')"));
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  ctx().mLITM = QStringLiteral("yesterday");
  c.clock->set(QDateTime(QDate(2025, 3, 14), QTime(10, 0)));
  QString prefix;
  const QString old_table = NEW_TEMP_TABLE(ctx(), prefix, QStringLiteral("CREATE TABLE"), QStringLiteral("(x integer)"));
  ctx().DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  ctx().mLITM = QStringLiteral("15/03/2024 10:30:00");
  prefix.clear();
  const QString own_table = NEW_TEMP_TABLE(ctx(), prefix, QStringLiteral("CREATE TABLE"), QStringLiteral("(x integer)"));
  c.clock->set(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));

  FRM_MAINTAINANCE* w = open_tools();
  ASSERT_NE(w, nullptr);
  // Every tool has its window now: the supervisor may use each of them.
  for (const char* tool : {"BTN_MERGE_ACCOUNT", "BTN_VOUCHER_CHECK", "BTN_AC_REPOST_AGEING", "BTN_SHIFT_VOUCHER",
                           "BTN_ROWLINK", "BTN_LOCAL_NARRATION", "BTN_LOAD_FORM", "BTN_MERGE_ITEM", "BTN_PostOvhd",
                           "BTN_UOM", "BTN_SHIFT_BatchExpiry", "BTN_CHK_CONTRA", "BTN_CHK_PT", "BTN_CheckDealers",
                           "BTN_SHIFT_BOTTLE", "BTN_REPOST_BOTTLE", "BTN_TRANSPORT_LOAD_SHIFT"})
    EXPECT_TRUE(w->tool_button(QString::fromLatin1(tool))->isEnabled()) << tool;
  screenshot(QStringLiteral("frm_maintainance"));

  click_tool(w, "BTN_BKP");
  ASSERT_EQ(backups().size(), 1);
  EXPECT_TRUE(backups().first().endsWith(QStringLiteral(" 2025-03-15 10.00.00.bak"))) << backups().first().toStdString();
  EXPECT_GT(QFileInfo(QDir(home.path()).filePath(QStringLiteral("BACKUP/") + backups().first())).size(), 0);
  EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("Database backed up to")));
  click_tool(w, "BTN_BKP");
  EXPECT_EQ(backups().size(), 2) << "a second backup in the same second keeps the first";

  c.ui->answer(msgbox::Yes);  // Continue Checking ?
  EXPECT_EQ(program_thread_faults([&] { click_tool(w, "BTN_TEMPTABLES"); }), QStringList())
    << "the tables are dropped off the program's thread";
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done"));
  EXPECT_FALSE(exists(old_table));
  EXPECT_TRUE(exists(own_table)) << "made today, by a sign-in still going on";
}

// A tool's frame widens the window to the left; closing the frame narrows it again, to 3800 twips
// (scaled to the screen as the window is), every tool button enabled and no frame left.
TEST_F(MaintenanceWindow, ClosingAToolsFrameNarrowsTheWindowAgain)
{
  FRM_MAINTAINANCE* w = open_tools();
  ASSERT_NE(w, nullptr);
  const double scale = 1366.0 / 1024; // the tests' screen over the design's
  const QWidget* frame = frame_of(w);
  EXPECT_NEAR(frame->width(), 2920 / 15.0 * scale, 2);
  click_tool(w, "BTN_SHIFT_VOUCHER");
  ASSERT_EQ(w->findChildren<EntryWindow*>().size(), 1);
  EXPECT_NEAR(frame->width(), 13620 / 15.0 * scale, 2);
  // Left of the column's place, as far as the main window's area leaves room.
  EXPECT_LE(frame->x(), 2000 / 15.0 * scale);
  EXPECT_EQ(frame->geometry().right() + 1, 1366);
  screenshot(QStringLiteral("frm_maintainance_tool_frame"));
  QTest::keyClick(w->findChild<QPushButton*>(QStringLiteral("BTN_SHIFT_CLOSE")), Qt::Key_Space);
  settle();
  EXPECT_TRUE(w->findChildren<EntryWindow*>().isEmpty());
  EXPECT_NEAR(frame->width(), 3800 / 15.0 * scale, 2);
  EXPECT_NEAR(frame->x(), 4785 / 15.0 * scale, 2);
  for (const FRM_MAINTAINANCE::Tool& tool : w->tools)
    EXPECT_TRUE(tool.button->isEnabled()) << tool.button->objectName().toStdString();
  screenshot(QStringLiteral("frm_maintainance_after_a_tool"));
}

TEST_F(MaintenanceWindow, EachDestructiveToolNeedsItsOwnRight)
{
  struct Case {
    const char* button;
    const QString& right;
  } const cases[] = {
    {"BTN_BKP", kBackupRight},
    {"BTN_TEMPTABLES", kRemoveWorkTablesRight},
    {"BTN_DATABASE", kUpgradeRight},
  };
  FRM_MAINTAINANCE* w = open_tools();
  ASSERT_NE(w, nullptr);
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', 'Maintainance', 1)"));
  for (const Case& c_ : cases) {
    const qsizetype shown = c.ui->prompts.size();
    click_tool(w, c_.button);
    ASSERT_EQ(c.ui->prompts.size(), shown + 1) << c_.button;
    EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("You have no right to \"%1\"").arg(c_.right))) << c_.button;
  }
  EXPECT_TRUE(backups().isEmpty());

  // Given the right, the backup runs.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', $1, 1)"),
              {Value(kBackupRight)});
  click_tool(w, "BTN_BKP");
  EXPECT_EQ(backups().size(), 1);
}

// Another workstation holds a table whole (changing its layout, say) when the clerk starts the
// backup by its letter: pg_dump waits for it off the program's thread, the windows alive, no longer
// than the session's lock wait, and the backup is refused in words, naming the table; Escape while it
// waits cancels it and ends pg_dump. Either way no backup file is left.
TEST_F(MaintenanceWindow, BackupWaitsOffTheWindowsAndIsRefusedOrCancelledInWords)
{
  struct Case {
    const char* label;
    const char* lock_wait;
    bool escape; // while it waits
    QString told;
  } const cases[] = {
    {"held past the lock wait", "1s", false,
     QStringLiteral("The database was not backed up: another workstation is using the table parameter (changing its "
                    "layout, or holding it whole). No backup file was written: try again when it has finished.")},
    {"cancelled with Escape", "1min", true, QStringLiteral("The backup was cancelled: no backup file was written.")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    c.shorten_lock_wait(QString::fromLatin1(k.lock_wait));
    FRM_MAINTAINANCE* w = open_tools();
    ASSERT_NE(w, nullptr);
    QPushButton* backup = w->tool_button(QStringLiteral("BTN_BKP"));
    const QKeySequence letter = QKeySequence::mnemonic(backup->text());
    ASSERT_FALSE(letter.isEmpty());
    {
      LockHeldElsewhere table(c.database, QStringLiteral("LOCK TABLE parameter IN ACCESS EXCLUSIVE MODE NOWAIT"), {},
                              LockHeldElsewhere::Holds::PastTheWait);
      table.while_waited = [&] {
        if (k.escape)
          QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(w), Qt::Key_Escape);
      };
      QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(w), static_cast<Qt::Key>(letter[0].key()),
                      Qt::AltModifier);
      EXPECT_TRUE(table.waited_for()) << "the windows did not answer while the backup waited";
    }
    settle();
    EXPECT_TRUE(c.ui->waits.contains(QStringLiteral("[busy] Backing up the database")))
      << c.ui->waits.join(u'|').toStdString();
    EXPECT_EQ(c.ui->texts().last(), k.told);
    EXPECT_TRUE(backups().isEmpty()) << backups().join(u',').toStdString();
    EXPECT_TRUE(frame_of(w)) << "the maintenance window closed";
    w->close_window();
    settle();
  }
  // With the table free again, the backup is made.
  c.shorten_lock_wait(QStringLiteral("1min"));
  click_tool(open_tools(), "BTN_BKP");
  EXPECT_EQ(backups().size(), 1);
}

// A company made by the program itself, so its tables have every column the upgrade adds.
// A caption written with "&&" (the escape of a letter mark) reads with one "&" wherever it is shown:
// on the button, which reads the mark, and in the progress window and messages, which do not.
TEST_F(MaintenanceWindow, CreateViewsShowsOneAmpersandOnItsButtonAndInItsProgress)
{
  FRM_MAINTAINANCE* w = open_tools();
  ASSERT_NE(w, nullptr);
  QPushButton* views = w->tool_button(QStringLiteral("BTN_VIEWS"));
  ASSERT_NE(views, nullptr);
  EXPECT_TRUE(views->text().contains(QStringLiteral("Views && Indexes")))
    << "one \"&\" shown: " << views->text().toStdString();
  const QKeySequence letter = QKeySequence::mnemonic(views->text());
  ASSERT_FALSE(letter.isEmpty());
  screenshot(QStringLiteral("frm_maintainance_create_views"));
  QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(w), static_cast<Qt::Key>(letter[0].key()),
                  Qt::AltModifier);
  settle();
  QStringList captions = c.ui->progress_captions;
  captions.removeAll(QString());
  EXPECT_EQ(captions.value(0), QStringLiteral("Views & Indexes"));
  for (const QString& shown : captions + c.ui->texts())
    EXPECT_FALSE(shown.contains(QStringLiteral("&&"))) << shown.toStdString();
}

// Another workstation holds what a run of the window needs when the clerk starts it by its letter:
// the run waits for it off the program's thread, where a timer of the program sees the wait and
// lets the other workstation go on; the run then ends, its steps shown in the progress window
// under its caption, and its message said.
TEST_F(MaintenanceWindow, CheckDatabaseAndViewsWaitForAnotherWorkstationWhileTheProgramRuns)
{
  // The company's row names its data source, so that the check finds the company to upgrade; its
  // views are made, so that the run has one to make again.
  conn().exec(QStringLiteral("INSERT INTO brimvaletta (company, company_dsn) VALUES (1, 'PAY-1')"));
  ASSERT_TRUE(schema::run_derived_objects(conn(), 1).isEmpty());
  const QString view = conn()
                         .exec(QStringLiteral(
                           "SELECT viewname FROM pg_views WHERE schemaname = current_schema() ORDER BY 1 LIMIT 1"))
                         .text(0, 0);
  ASSERT_FALSE(view.isEmpty());
  struct Case {
    const char* button;
    QString locktype; // of the lock the run waits for
    QString caption;
    QString told;
  } const cases[] = {
    {"BTN_DATABASE", QStringLiteral("advisory"), QStringLiteral("Database Update Progress (1 of 1)"),
     QStringLiteral("Database update completed. No step failed.")},
    {"BTN_VIEWS", QStringLiteral("relation"), QStringLiteral("Views & Indexes"),
     QStringLiteral("Procedures, Views & Indexes Created")},
  };
  FRM_MAINTAINANCE* w = open_tools();
  ASSERT_NE(w, nullptr);
  db::Connection other = conn().another();
  db::Connection watcher = conn().another();
  for (const Case& run : cases) {
    SCOPED_TRACE(run.button);
    std::optional<schema::UpgradeLock> upgrading;
    if (run.locktype == QLatin1String("advisory")) {
      upgrading.emplace(other);
      ASSERT_TRUE(upgrading->held());
    } else {
      other.exec(QStringLiteral("BEGIN"));
      other.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS SHARE MODE").arg(view));
    }
    bool seen_waiting = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (seen_waiting || waiting_locks(watcher, run.locktype) == 0)
        return;
      seen_waiting = true;
      if (upgrading)
        upgrading.reset();
      else
        other.exec(QStringLiteral("ROLLBACK"));
    });
    watch.start(10);
    c.ui->prompts.clear();
    c.ui->progress_captions.clear();
    QPushButton* button = w->tool_button(QString::fromLatin1(run.button));
    QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(w),
                    static_cast<Qt::Key>(QKeySequence::mnemonic(button->text())[0].key()), Qt::AltModifier);
    settle();
    watch.stop();

    EXPECT_TRUE(seen_waiting) << "the program's timer saw the run wait for the other workstation";
    EXPECT_TRUE(c.ui->progress_captions.contains(run.caption)) << c.ui->progress_captions.join(u'|').toStdString();
    EXPECT_FALSE(c.ui->progress.running());
    EXPECT_EQ(c.ui->texts(), QStringList{run.told});
    if (!seen_waiting && other.in_transaction())
      other.exec(QStringLiteral("ROLLBACK"));
  }
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {Value(view)}).value(0, 0).toBool(), true);
}

class SuiteRoutinesButton : public MaintenanceWindow {
protected:
  SuiteRoutinesButton() : MaintenanceWindow(TestDatabase::Content::ExampleCompany) {}
};

TEST_F(SuiteRoutinesButton, MakesEachRoutineOnceWhenClickedTwice)
{
  FRM_MAINTAINANCE* w = open_tools();
  ASSERT_NE(w, nullptr);
  const qsizetype shown = c.ui->texts().size();
  EXPECT_EQ(program_thread_faults([&] { click_tool(w, "BTN_WEQ_SP"); }), QStringList())
    << "the routines are made off the program's thread";
  click_tool(w, "BTN_WEQ_SP");
  EXPECT_EQ(c.ui->texts().mid(shown), (QStringList{QStringLiteral("Done"), QStringLiteral("Done")}))
    << "a routine that is not made is reported before Done";
  const db::Result made = conn().exec(QStringLiteral(
    "SELECT string_agg(proname || '=' || n, ',' ORDER BY proname) FROM (SELECT proname::text, count(*) AS n "
    "FROM pg_proc WHERE pronamespace = current_schema()::regnamespace AND proname::text = ANY ($1::text[]) GROUP BY proname) x"),
    {Value(QStringLiteral("{ac_account_list,ac_trialbalance_sp,ac_monthbalance_sp,ac_daybalance_sp,ac_ledgerbalance_sp,"
                          "ac_book_balance,ac_voucherloadmaingrid,ac_getselectedvoucher,account_ledger_sp,inventorysizewisestockstatment,"
                          "pos_collection,pos_billsummary,pos_billdetail,pos_useritemsale,pos_itemdetail,"
                          "pos_categorydetail,pos_clientdetail,beverageroutesaleqoh,beveragelistrgb,beverageroutesaless,"
                          "beverageindent}"))});
  EXPECT_EQ(made.text(0, 0),
            QStringLiteral("ac_account_list=1,ac_book_balance=1,ac_daybalance_sp=1,ac_getselectedvoucher=1,"
                           "ac_ledgerbalance_sp=1,ac_monthbalance_sp=1,ac_trialbalance_sp=1,ac_voucherloadmaingrid=1,"
                           "account_ledger_sp=1,beverageindent=1,beveragelistrgb=1,beverageroutesaleqoh=1,beverageroutesaless=1,"
                           "inventorysizewisestockstatment=1,pos_billdetail=1,pos_billsummary=1,"
                           "pos_categorydetail=1,pos_clientdetail=1,pos_collection=1,pos_itemdetail=1,pos_useritemsale=1"));
}

// The server ends the workstation's session while the routines are made, at the first routine of
// the point of sale: the run stops there, and the clerk is told in one message how many routines
// were made and which keep their old texts, instead of a box for each routine left and "Done".
TEST_F(SuiteRoutinesButton, ALostConnectionStopsTheRunAndSaysHowFarItGot)
{
  FRM_MAINTAINANCE* w = open_tools();
  ASSERT_NE(w, nullptr);
  const qsizetype shown = c.ui->texts().size();
  db::Connection watcher = c.database.connect();
  const Value workstation = conn().exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
  bool ended = false;
  conn().set_fault_hook([&](const QString& sql) {
    if (ended || !sql.contains(QLatin1String("pos_collection"), Qt::CaseInsensitive))
      return;
    ended = true;
    // The run's own session, the one opened last.
    end_newest_session(watcher, workstation);
  });
  click_tool(w, "BTN_WEQ_SP");
  conn().set_fault_hook({});
  ASSERT_TRUE(ended);
  // The nine routines of the accounts were made; the point of sale's seven, the size-wise stock
  // statement and the beverages' four were not: 21 in all.
  EXPECT_EQ(c.ui->texts().mid(shown),
            QStringList{QStringLiteral("The connection to the database server was lost while making the routine "
                                       "pos_collection: 9 of 21 routines were made, and pos_collection and the 11 after "
                                       "it were not made anew. Press \"Create Account & WEQ SP\" again once the "
                                       "server answers: the program connects again by itself.")});
  EXPECT_EQ(watcher
              .exec(QStringLiteral("SELECT count(*) FROM pg_proc WHERE pronamespace = current_schema()::regnamespace AND "
                                   "proname IN ('ac_account_list', 'account_ledger_sp', 'pos_collection', "
                                   "'beverageindent')"))
              .text(0, 0),
            QStringLiteral("2"));
}

// A routine the server refuses is reported in the central error report, its log row included,
// and the run goes on to "Done": all of it off the program's thread.
TEST_F(SuiteRoutinesButton, ARefusedRoutineIsReportedAndLoggedOffTheProgramsThread)
{
  FRM_MAINTAINANCE* w = open_tools();
  ASSERT_NE(w, nullptr);
  const qsizetype shown = c.ui->texts().size();
  const auto logged = [&] {
    return conn()
      .exec(QStringLiteral(
        "SELECT count(*) FROM system_log WHERE smodule LIKE '%Error # XX000%pos_billsummary: out of memory%'"))
      .text(0, 0);
  };
  ASSERT_EQ(logged(), QStringLiteral("0"));
  conn().set_fault_hook([](const QString& sql) {
    if (sql.contains(QLatin1String("CREATE FUNCTION pos_billsummary"), Qt::CaseInsensitive))
      throw db::Error(QStringLiteral("XX000"), QStringLiteral("out of memory"), sql);
  });
  EXPECT_EQ(program_thread_faults([&] { click_tool(w, "BTN_WEQ_SP"); }), QStringList())
    << "the routines are made, and the refusal logged, off the program's thread";
  conn().set_fault_hook({});
  const QStringList told = c.ui->texts().mid(shown);
  ASSERT_EQ(told.size(), 2) << told.join(u'|').toStdString();
  EXPECT_TRUE(
    told[0].startsWith(QStringLiteral("Error # XX000 was generated by PostgreSQL\rpos_billsummary: out of memory")))
    << told[0].toStdString();
  EXPECT_EQ(told[1], QStringLiteral("Done"));
  EXPECT_EQ(logged(), QStringLiteral("1"));
}

TEST_F(SuiteRoutinesButton, MakesTheDairyRoutinesOnlyForADairyCompany)
{
  FRM_MAINTAINANCE* w = open_tools();
  ASSERT_NE(w, nullptr);
  const auto dairy_routines = [&] {
    return conn().exec(QStringLiteral("SELECT count(*) FROM pg_proc WHERE pronamespace = current_schema()::regnamespace "
                                      "AND proname IN ('dairyproduction', 'subscriptionorder')")).text(0, 0);
  };
  click_tool(w, "BTN_WEQ_SP");
  EXPECT_EQ(dairy_routines(), QStringLiteral("0")) << "the example company keeps a payroll";
  conn().exec(QStringLiteral("UPDATE brimvaletta SET company_type = 'PAYROLL,DAIRY' WHERE company = $1"),
              {Value(ctx().mCOMPANY_NUMBER)});
  click_tool(w, "BTN_WEQ_SP");
  EXPECT_EQ(dairy_routines(), QStringLiteral("2"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done"));
}

} // namespace
