// The re-posting frame, opened from the maintenance window and used from the keyboard.
#include "bottling/windows/frm_repost_bottle.h"

#include "bottling/bottle_repost.h"
#include "common/user_rights.h"
#include "signin/windows/mdi_start_frm.h"
#include "schema/windows/frm_maintainance.h"
#include "support/ledger_checks.h"
#include "support/result_rows.h"
#include "support/poll_until.h"
#include "support/windows/main_window_test.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class RepostBottleWindow : public MainWindowTest {
protected:
  void seed_accounts()
  {
    conn().exec(QStringLiteral("INSERT INTO bottle_control (company, sale_book_plant_ac, debit_book_ac, empty_ac, "
                               "frt_roc) VALUES (1, 'PLANTBOOK', 'DEBITBOOK', 'EMPTY', 1)"));
    conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname) VALUES ('P1', 'Party One')"));
    add_accounts(conn(), {"PLANTBOOK", "DEBITBOOK", "EMPTY", "SALE1"});
  }
  void seed()
  {
    seed_accounts();
    // Invoice 1 posts; invoice 2's party has no account; invoice 3 lies outside the range.
    conn().exec(QStringLiteral(
      "INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, filledamt, emptyamt) VALUES "
      "(1, 'F', '2024-2025A', 1, '2024-06-10', 'P1', 'Filled', 'SALE1', 500, 0), "
      "(1, 'F', '2024-2025A', 2, '2024-06-11', 'P9', 'Filled', 'SALE1', 300, 0), "
      "(1, 'F', '2024-2025A', 3, '2024-08-01', 'P1', 'Filled', 'SALE1', 700, 0)"));
  }
  FRM_REPOST_BOTTLE* open_frame(FRM_MAINTAINANCE* tools)
  {
    QPushButton* b = tools->tool_button(QStringLiteral("BTN_REPOST_BOTTLE"));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    settle();
    return tools->findChild<FRM_REPOST_BOTTLE*>();
  }
  int ledger_lines(int sn)
  {
    return conn().exec(QStringLiteral("SELECT count(*) FROM ledger WHERE vctp = 'FEA' AND vcno = $1"), {Value(sn)})
      .value(0, 0)
      .toInt();
  }
};

TEST_F(RepostBottleWindow, RepostsAKindAndRangeAndReportsWhatWasRefused)
{
  seed();
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  FRM_REPOST_BOTTLE* w = open_frame(tools);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DTP_REPOST_BOTTLE_FROM->date(), QDate(2024, 4, 1));
  EXPECT_EQ(w->DTP_REPOST_BOTTLE_TO->date(), QDate(2025, 3, 31));

  // A kind that is not posted to accounts keeps the focus.
  choose(w->CMB_REPOST_BOTTLE, QStringLiteral("LOAD OUT"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("This Transaction cannot be re-posted"));
  EXPECT_EQ(focused(), w->CMB_REPOST_BOTTLE);

  choose(w->CMB_REPOST_BOTTLE, QStringLiteral("EXCISABLE INV"));
  EXPECT_EQ(w->CMB_REPOST_BOTTLE->currentText(), QStringLiteral("EXCISABLE INVOICE"));
  EXPECT_EQ(focused(), w->DTP_REPOST_BOTTLE_FROM);
  // A day before the financial year is refused.
  QTest::keyClicks(w->DTP_REPOST_BOTTLE_FROM, QStringLiteral("01032024"));
  press_enter();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Dates (Should be within the Financial Year)"));
  EXPECT_EQ(focused(), w->DTP_REPOST_BOTTLE_FROM);
  w->DTP_REPOST_BOTTLE_FROM->setDate(QDate(2024, 6, 1));
  press_enter();
  EXPECT_EQ(focused(), w->DTP_REPOST_BOTTLE_TO);
  w->DTP_REPOST_BOTTLE_TO->setDate(QDate(2024, 6, 30));
  press_enter();
  EXPECT_EQ(focused(), w->BTN_REPOST_BOTTLE_POST);
  QTest::keyClick(w->BTN_REPOST_BOTTLE_POST, Qt::Key_Space);
  settle();

  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done"));
  EXPECT_EQ(w->TXT_REPOST_BOTTLE_REPORT->toPlainText(),
            QStringLiteral("EXCISABLE INVOICE: 1 posted, 1 refused\n"
                           "Document F 2024-2025A/2: the party P9 has no account"));
  EXPECT_EQ(ledger_lines(1), 2);
  EXPECT_EQ(ledger_lines(2), 0);
  EXPECT_EQ(ledger_lines(3), 0);
  screenshot(QStringLiteral("frm_repost_bottle"));

  // Cancel, pressed while the first invoice waits for another workstation, stops the run before
  // the next document. On one connection: a second one would take the next document meanwhile.
  ctx().settings.repost_workers = 1;
  conn().exec(QStringLiteral("DELETE FROM ledger"));
  {
    db::Connection other = c.database.connect();
    auto posting = std::make_unique<db::Transaction>(other);
    bottling::lock_bottle_document(other, 1, QStringLiteral("F"), {QStringLiteral("2024-2025A"), 1});
    db::Connection watcher = c.database.connect();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!posting || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
        return;
      QTest::keyClick(w->BTN_REPOST_BOTTLE_CANCEL, Qt::Key_Space);
      posting.reset();
    });
    poll.start(10);
    QTest::keyClick(w->BTN_REPOST_BOTTLE_POST, Qt::Key_Space);
    settle();
    EXPECT_FALSE(posting) << "the run did not wait";
  }
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Cancelled"));
  EXPECT_TRUE(w->TXT_REPOST_BOTTLE_REPORT->toPlainText().startsWith(
    QStringLiteral("EXCISABLE INVOICE: 1 posted, 0 refused, cancelled")))
    << w->TXT_REPOST_BOTTLE_REPORT->toPlainText().toStdString();
  EXPECT_EQ(ledger_lines(1), 2);
  EXPECT_EQ(ledger_lines(2), 0);

  QTest::keyClick(w->BTN_REPOST_BOTTLE_CLOSE, Qt::Key_Space);
  settle();
  EXPECT_EQ(tools->findChild<FRM_REPOST_BOTTLE*>(), nullptr);
  EXPECT_TRUE(tools->tool_button(QStringLiteral("BTN_REPOST_BOTTLE"))->isEnabled());
}

// Six invoices of June, and a clerk with the rights to re-post them, whose runs post one document
// at a time on one connection.
class RepostBottleRun : public RepostBottleWindow {
protected:
  RepostBottleRun()
  {
    seed_accounts();
    conn().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, edt, party, type, slcode, filledamt, "
                               "emptyamt) SELECT 1, 'F', '2024-2025A', sn, '2024-06-01'::date + sn, 'P1', 'Filled', "
                               "'SALE1', 100 * sn, 0 FROM generate_series(11, 16) AS sn"));
    conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES "
                               "(1, 'CLERK', 'Maintainance', 1), (1, 'CLERK', $1, 1)"),
                {Value(kRepostRight)});
    ctx().DCMB_USERNAME = QStringLiteral("CLERK");
    ctx().settings.repost_workers = 1;
  }
  // The frame from the maintenance window, set to the invoices of June, the focus on Re-Post.
  FRM_REPOST_BOTTLE* open_june()
  {
    tools_ = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
    if (!tools_)
      return nullptr;
    FRM_REPOST_BOTTLE* w = open_frame(tools_);
    if (!w)
      return nullptr;
    choose(w->CMB_REPOST_BOTTLE, QStringLiteral("EXCISABLE INVOICE"));
    w->DTP_REPOST_BOTTLE_FROM->setDate(QDate(2024, 6, 1));
    press_enter();
    w->DTP_REPOST_BOTTLE_TO->setDate(QDate(2024, 6, 30));
    press_enter();
    return w;
  }
  // The invoices with postings, by number.
  QStringList posted()
  {
    return column_of(conn(), QStringLiteral("SELECT DISTINCT vcno::text FROM ledger WHERE vctp = 'FEA' ORDER BY 1"));
  }
  // The runs' work-log rows: whether each was closed, and what it says at its end.
  QStringList work_log()
  {
    return column_of(conn(), QStringLiteral("SELECT completed || ' ' || substring(action_log from 'posted .*$') FROM "
                                            "work_log WHERE doc_form = 'FRM_REPOST_BOTTLE' ORDER BY rowpos"));
  }

  QPointer<FRM_MAINTAINANCE> tools_;
};

// How a clerk stops a run in the middle, and whether the frame is still there after it.
struct StoppedWhileReposting {
  const char* name; // of the test
  void (*stop)(MDI_START_FRM& main, FRM_MAINTAINANCE& tools, FRM_REPOST_BOTTLE& frame);
  bool frame_stays;
};

class RepostStopped : public RepostBottleRun, public ::testing::WithParamInterface<StoppedWhileReposting> {};

// The run is stopped while it waits for another workstation at the third invoice. The program
// goes on; the run ends after that invoice, which it posts once the other workstation lets go;
// what it posted stays posted, its work-log row is closed and says how many it posted; the frame
// closes after it when that was asked; a second run posts them all.
TEST_P(RepostStopped, TheRunEndsAtADocumentKeepingWhatItPostedAndASecondRunPostsTheRest)
{
  FRM_REPOST_BOTTLE* w = open_june();
  ASSERT_NE(w, nullptr);
  const QPointer<FRM_REPOST_BOTTLE> frame(w);
  db::Connection other = c.database.connect();
  auto posting = std::make_unique<db::Transaction>(other);
  bottling::lock_bottle_document(other, 1, QStringLiteral("F"), {QStringLiteral("2024-2025A"), 13});
  db::Connection watcher = c.database.connect();
  // While the third invoice waits, the frame shows the two before it done.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!posting || w->LBL_REPOST_BOTTLE_PROGRESS->text() != QLatin1String("2 of 6 documents")
        || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
      return;
    if (GetParam().frame_stays)
      screenshot(QStringLiteral("frm_repost_bottle_waiting"));
    GetParam().stop(main_window(), *tools_, *w);
    posting.reset();
  });
  poll.start(10);
  QTest::keyClick(w->BTN_REPOST_BOTTLE_POST, Qt::Key_Space);
  poll.stop();
  EXPECT_FALSE(posting) << "the run did not wait, or did not show how far it was";
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Cancelled"));
  EXPECT_EQ(posted(), (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
  EXPECT_EQ(work_log(), QStringList{QStringLiteral("1 posted 3 of 6, cancelled")});
  settle();
  EXPECT_EQ(bool(frame), GetParam().frame_stays);

  if (!main_window().isVisible())
    main_window().show();
  FRM_REPOST_BOTTLE* again = frame ? frame.data() : open_june();
  ASSERT_NE(again, nullptr);
  QTest::keyClick(again->BTN_REPOST_BOTTLE_POST, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done"));
  EXPECT_EQ(posted(), (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                   QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16")}));
  EXPECT_EQ(work_log(), (QStringList{QStringLiteral("1 posted 3 of 6, cancelled"), QStringLiteral("1 posted 6 of 6")}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
  ByTheClerk, RepostStopped,
  ::testing::Values(
    StoppedWhileReposting{"EscapeInTheFrame",
                          [](MDI_START_FRM&, FRM_MAINTAINANCE&, FRM_REPOST_BOTTLE& w) {
                            QWidget* at = QApplication::focusWidget();
                            QTest::keyClick(at ? at : &w, Qt::Key_Escape);
                          },
                          true},
    StoppedWhileReposting{"TheFrameClosed", [](MDI_START_FRM&, FRM_MAINTAINANCE&, FRM_REPOST_BOTTLE& w) { w.close(); },
                          false},
    StoppedWhileReposting{"TheMaintenanceWindowClosed",
                          [](MDI_START_FRM&, FRM_MAINTAINANCE& tools, FRM_REPOST_BOTTLE&) { tools.close_window(); },
                          false},
    StoppedWhileReposting{"TheMainWindowClosed",
                          [](MDI_START_FRM& main, FRM_MAINTAINANCE&, FRM_REPOST_BOTTLE&) { main.close(); }, false}),
  [](const ::testing::TestParamInfo<StoppedWhileReposting>& info) { return std::string(info.param.name); });

// Another workstation holds the second invoice for the whole run, past the lock wait (a second,
// here). The invoice is refused in words that say what was waited for, its old postings kept; the
// run goes on with the others.
TEST_F(RepostBottleRun, ADocumentHeldPastTheWaitIsRefusedInPlainWordsKeepingItsOldPostings)
{
  conn().exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit) VALUES "
                             "(1, '2024-2025', '2024-06-13', 'FEA', 12, 'P1', 'old', 7, 0), "
                             "(1, '2024-2025', '2024-06-13', 'FEA', 12, 'PLANTBOOK', 'old', 0, 7)"));
  db::DataSource source = c.source_without_login();
  source.insert(QStringLiteral("options"), QStringLiteral("-c lock_timeout=1s"));
  conn().open(QStringLiteral("PAY-L"), source, TestDatabase::login(), QString());
  FRM_REPOST_BOTTLE* w = open_june();
  ASSERT_NE(w, nullptr);
  db::Connection other = c.database.connect();
  db::Transaction posting(other);
  bottling::lock_bottle_document(other, 1, QStringLiteral("F"), {QStringLiteral("2024-2025A"), 12});
  QTest::keyClick(w->BTN_REPOST_BOTTLE_POST, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done"));
  EXPECT_EQ(w->TXT_REPOST_BOTTLE_REPORT->toPlainText(),
            QStringLiteral("EXCISABLE INVOICE: 5 posted, 1 refused\n"
                           "Document F 2024-2025A/12: Another workstation is using this document (posting or "
                           "shifting it). Nothing was changed: try again when it has finished."));
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT nart || ' ' || debit || ' ' || credit FROM ledger WHERE vcno = 12 "
                                             "ORDER BY debit")),
            (QStringList{QStringLiteral("old 0 7"), QStringLiteral("old 7 0")}))
    << "the refused invoice keeps its old postings";
  EXPECT_EQ(posted(), (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                   QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16")}));
  EXPECT_TRUE(work_log().value(0).startsWith(QStringLiteral("1 posted 5 of 6; Document F 2024-2025A/12")))
    << work_log().value(0).toStdString();
}

// The server ends the run's session while the run waits for the third invoice, which another
// workstation holds: the run stops there and tells the clerk in words, in its box and its report,
// what was posted and what was not, instead of refusing each invoice left in the client library's
// words and saying "Done"; its work-log row says where it stopped; a second run posts the rest.
TEST_F(RepostBottleRun, ALostConnectionStopsTheRunAndTellsTheClerkWhatWasPosted)
{
  FRM_REPOST_BOTTLE* w = open_june();
  ASSERT_NE(w, nullptr);
  db::Connection other = c.database.connect();
  auto posting = std::make_unique<db::Transaction>(other);
  bottling::lock_bottle_document(other, 1, QStringLiteral("F"), {QStringLiteral("2024-2025A"), 13});
  db::Connection watcher = c.database.connect();
  bool ended = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ended || waiting_locks(watcher, QStringLiteral("advisory")) == 0)
      return;
    screenshot(QStringLiteral("frm_repost_bottle_before_the_server_goes"));
    // The session that waits is the run's: of this database, as other test programs share the
    // cluster and their sessions wait for locks too.
    ended = watcher
              .exec(QStringLiteral("SELECT bool_and(pg_terminate_backend(pid)) FROM pg_locks WHERE locktype = "
                                   "'advisory' AND NOT granted AND database = (SELECT oid FROM pg_database WHERE "
                                   "datname = current_database())"))
              .value(0, 0)
              .toBool();
  });
  poll.start(10);
  QTest::keyClick(w->BTN_REPOST_BOTTLE_POST, Qt::Key_Space);
  poll.stop();
  posting.reset();
  settle();
  ASSERT_TRUE(ended) << "the run did not wait";
  const QString told = QStringLiteral(
    "The connection to the database server was lost while re-posting Document F 2024-2025A/13, and the run stopped "
    "there: 2 of 6 documents were posted, and 4 were not re-posted, keeping their old postings. A server that stopped "
    "may have lost the last postings before it: run the re-post again once the server answers (the program connects "
    "again by itself); a document posted again keeps one posting.");
  EXPECT_EQ(c.ui->texts().last(), told);
  EXPECT_EQ(w->TXT_REPOST_BOTTLE_REPORT->toPlainText(),
            QStringLiteral("EXCISABLE INVOICE: 2 posted, stopped: the connection to the database server was lost\n")
              + told);
  EXPECT_EQ(posted(), (QStringList{QStringLiteral("11"), QStringLiteral("12")}));
  EXPECT_EQ(work_log(), QStringList{QStringLiteral("1 posted 2 of 6, stopped: the connection to the database server "
                                                   "was lost at Document F 2024-2025A/13")});
  screenshot(QStringLiteral("frm_repost_bottle_stopped"));

  QTest::keyClick(w->BTN_REPOST_BOTTLE_POST, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done"));
  EXPECT_EQ(posted(), (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                   QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16")}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
}

TEST_F(RepostBottleWindow, RepostingNeedsItsRight)
{
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', 'Maintainance', 1)"));
  EXPECT_EQ(open_frame(tools), nullptr);
  EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("You have no right to \"%1\"").arg(kRepostRight)));
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', $1, 1)"),
              {Value(kRepostRight)});
  EXPECT_NE(open_frame(tools), nullptr);
}

} // namespace
