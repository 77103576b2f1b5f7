/*
 * Exercises the two logs kept in the database: the system_log row of a sign-in, which gathers the
 * windows opened and closed, and the work_log rows of documents being worked on. System log
 * entries can be written later by a separate writer, so row() flushes before it reads the table
 * back as text. Work log entries are read back without a flush, because their tests expect the row
 * to be there when the call returns. Expected values are whole joined rows, so the order of
 * columns in a query matters.
 */
#include "common/system_log.h"

#include "common/sql_dialect.h"
#include "common/system_log_writer.h"
#include "locale_machine.h"
#include "support/connected_context.h"
#include "support/lock_held_elsewhere.h"
#include "support/program_thread_faults.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SystemLogTest : public ::testing::Test {
protected:
  // Passes the context's own DCMB_USERNAME and mLITM with each request, so the entries of one test
  // aim at the same sign-in row. Only END entries give a sign_out.
  void entry(const char* action, const QString& tag, const QString& sign_out = {})
  {
    SYSTEM_LOG_ENTRY(c.ctx, QString::fromLatin1(action), c.ctx.DCMB_USERNAME, c.ctx.mLITM, sign_out, tag);
  }
  // Flushes first, or entries still with the writer would be missing from the result. Each row
  // becomes one string with its cells joined by "|", and NULL is spelled "<null>" to tell it from
  // an empty text.
  QStringList row(const char* columns)
  {
    flush_system_log(c.ctx);
    const db::Result r = c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT %1 FROM system_log ORDER BY rowpos")
                                                     .arg(QString::fromLatin1(columns)));
    QStringList rows;
    for (int i = 0; i < r.rows(); ++i) {
      QStringList cells;
      for (int col = 0; col < r.columns(); ++col)
        cells << (r.is_null(i, col) ? QStringLiteral("<null>") : r.text(i, col));
      rows << cells.join(u'|');
    }
    return rows;
  }

  ConnectedContext c;
};

// Follows one row through its life. smodule holds the windows open now, while emodule gathers each
// window opened after sign-in and loses nothing on REMOVE. Tags end in a full stop.
TEST_F(SystemLogTest, WindowsMoveInAndOutOfTheSignInRow)
{
  std::vector<bool> visibility;
  c.ctx.on_pic_login_visibility = [&](bool visible) { visibility.push_back(visible); };
  entry("NEW", QStringLiteral("MAIN MENU"));
  EXPECT_EQ(row("suser, li, smodule, emodule, dsn, ecompany, ecomputer"),
            QStringList{QStringLiteral("SUPERVISOR|15/03/2024 10:30:00|MAIN MENU.|<null>|PAY-L|Test Company|TESTPC")});
  entry("ADD", QStringLiteral("Pres_Mast"));
  entry("ADD", QStringLiteral("SAL STRU"));
  EXPECT_EQ(row("smodule, emodule"), QStringList{QStringLiteral("MAIN MENU.Pres_Mast.SAL STRU.|Pres_Mast.SAL STRU.")});
  entry("REMOVE", QStringLiteral("Pres_Mast"));
  EXPECT_EQ(row("smodule"), QStringList{QStringLiteral("MAIN MENU.SAL STRU.")});
  // A second window with the same tag is listed twice, so one REMOVE must take out a single
  // occurrence.
  entry("ADD", QStringLiteral("SAL STRU"));
  EXPECT_EQ(row("emodule"), QStringList{QStringLiteral("Pres_Mast.SAL STRU.SAL STRU.")});
  EXPECT_EQ(row("smodule"), QStringList{QStringLiteral("MAIN MENU.SAL STRU.SAL STRU.")});
  // Three ADDs less one REMOVE give 2; NEW does not count as a window.
  EXPECT_EQ(c.ctx.open_window_count, 2);
  entry("REMOVE", QStringLiteral("SAL STRU"));
  entry("REMOVE", QStringLiteral("NOT OPEN")); // counted, though nothing is taken out
  EXPECT_EQ(row("smodule"), QStringList{QStringLiteral("MAIN MENU.SAL STRU.")});
  EXPECT_EQ(c.ctx.open_window_count, 0);
  // The callback runs on changes only: hidden when the first window opens, shown again when the
  // count is back at 0, and not called for the windows in between.
  EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
  EXPECT_TRUE(c.ctx.PIC_LOGIN_visible);
  // END stores the sign-out time and takes its own tag out of smodule; the SAL STRU still listed
  // stays.
  entry("END", QStringLiteral("MAIN MENU"), QStringLiteral("15/03/2024 18:00:00"));
  EXPECT_EQ(row("lo, smodule"), QStringList{QStringLiteral("15/03/2024 18:00:00|SAL STRU.")});
}

TEST_F(SystemLogTest, OtherActionsAndAnUnsetApplicationDoNothingOrTheirOwnRow)
{
  entry("BOGUS", QStringLiteral("X"));
  // With APP_NAME empty even NEW writes nothing, so the table is still empty after both calls.
  c.ctx.APP_NAME.clear();
  entry("NEW", QStringLiteral("MAIN MENU"));
  EXPECT_TRUE(row("suser").isEmpty());
  c.ctx.APP_NAME = QStringLiteral("PAYROLL");
  // OTHER needs no sign-in row: it inserts one of its own, with a fixed text in li and the time in
  // lo.
  entry("OTHER", QStringLiteral("TAG"));
  EXPECT_EQ(row("li, lo, smodule"), QStringList{QStringLiteral("WARNING IGNORED|15/03/2024 10:30:00|TAG.")});
}

TEST_F(SystemLogTest, WarnsWhenTheLogOfOpenedWindowsIsFull)
{
  entry("NEW", QStringLiteral("MAIN MENU"));
  // The sign-in row must be in the table before the UPDATE, which would otherwise find nothing to
  // fill.
  flush_system_log(c.ctx);
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE system_log SET emodule = repeat('x', 6961)"));
  // The nine characters of "SAL STRU." bring emodule from 6961 to 6970. That is enough for the
  // warning, yet the tag is still appended whole.
  entry("ADD", QStringLiteral("SAL STRU"));
  flush_system_log(c.ctx);
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral("Warning. System Log is Out of space. Please close all Options & Login again.")});
  EXPECT_TRUE(row("emodule").value(0).endsWith(QStringLiteral("xSAL STRU.")));
}

// The guard adds its tag when constructed and removes it when destroyed, so the inner block stands
// for the time the window is open. A form without a tag gives an empty string.
TEST_F(SystemLogTest, WindowGuardFollowsTheOpenAndCloseProtocol)
{
  entry("NEW", QStringLiteral("MAIN MENU"));
  {
    WindowLogGuard guard(c.ctx, module_tag(QStringLiteral("FRM_SALARY_STRUCTURE")));
    EXPECT_EQ(row("smodule"), QStringList{QStringLiteral("MAIN MENU.SAL STRU.")});
  }
  EXPECT_EQ(row("smodule"), QStringList{QStringLiteral("MAIN MENU.")});
  EXPECT_EQ(module_tag(QStringLiteral("FRM_CASUAL_WORKER_RECRUITMENT")), QStringLiteral("EMP LEV REQ"));
  EXPECT_EQ(module_tag(QStringLiteral("FRM_NOT_LOGGED")), QString());
}

// The rows a window asks for as it opens and closes while an event is delivered (a click, a key) go
// to the program's log writer: the program's thread sends none of their statements, and they are
// written in the order asked, each change of the sign-in row on the one before it.
TEST_F(SystemLogTest, RowsAskedForWhileAnEventIsDeliveredAreWrittenInOrderByTheWriter)
{
  entry("NEW", QStringLiteral("MAIN MENU"));
  // Collects what the program's thread did while the event ran; an empty list means that it sent
  // no statement itself.
  const QStringList faults = program_thread_faults([&] {
    // The call is queued so that the lambda runs as a delivered event, which sendPostedEvents()
    // then triggers. Called directly, it would not put the entries in that situation.
    QMetaObject::invokeMethod(
      qApp,
      [&] {
        {
          // The guard closes at the end of the inner block, after Pres_Mast was added, so the
          // REMOVE falls between that ADD and the END.
          WindowLogGuard structure(c.ctx, QStringLiteral("SAL STRU"));
          entry("ADD", QStringLiteral("Pres_Mast"));
        }
        entry("END", QStringLiteral("MAIN MENU"), QStringLiteral("15/03/2024 18:00:00"));
      },
      Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents();
  });
  EXPECT_EQ(faults, QStringList());
  // Two opened less one closed leaves 1. The count is compared before row() flushes the writer.
  EXPECT_EQ(c.ctx.open_window_count, 1) << "counted as they opened and closed";
  // ADD SAL STRU, ADD Pres_Mast, REMOVE SAL STRU, END MAIN MENU, one on the other.
  EXPECT_EQ(row("smodule, emodule, lo"),
            QStringList{QStringLiteral("Pres_Mast.|SAL STRU.Pres_Mast.|15/03/2024 18:00:00")});
}

// Another session holding the sign-in row keeps the writer waiting, not the program: the program's
// thread goes on turning its event loop (the holder sees the writer wait from there), and the row
// is written once it is let go.
TEST_F(SystemLogTest, TheProgramDoesNotWaitForAnotherSessionHoldingTheSignInRow)
{
  entry("NEW", QStringLiteral("MAIN MENU"));
  // Reading the row here also makes sure that it is stored: the lock below can only hold a row
  // that exists.
  ASSERT_EQ(row("smodule"), QStringList{QStringLiteral("MAIN MENU.")});
  LockHeldElsewhere held(c.database, QStringLiteral("SELECT 1 FROM system_log FOR UPDATE NOWAIT"), {});
  entry("ADD", QStringLiteral("SAL STRU"));
  // The count goes up at once, although the row itself is still locked.
  EXPECT_EQ(c.ctx.open_window_count, 1);
  // qWaitFor() keeps processing events while it polls, for at most 30 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return held.waited_for(); }, 30000));
  EXPECT_EQ(row("smodule, emodule"), QStringList{QStringLiteral("MAIN MENU.SAL STRU.|SAL STRU.")});
}

// Adds helpers for work_log to the same connected context. The date, form and series are fixed, so
// repeated calls of log() name the same document unless the action differs.
class WorkLogTest : public SystemLogTest {
protected:
  // WORK_LOG_ENTRY can write to its action argument, as the "Check" tests show, so action is taken
  // by value to give it a variable of its own.
  bool log(const QString& detail, bool completed = false, QString action = QStringLiteral("DEL CLK"))
  {
    return WORK_LOG_ENTRY(c.ctx, QStringLiteral("FRM_LEAVE_MASTER"), QStringLiteral("CL"), action, 0,
                          QStringLiteral("20240315"), detail, completed);
  }
  QStringList rows() { return work_log_rows("doc_series, doc_number, action_log, completed, euser, esystem"); }
  // The rows of the documents (the executor's own audit rows of its updates left out).
  QStringList work_log_rows(const char* columns)
  {
    const db::Result r = c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT %1 FROM work_log"
                                                                  " WHERE doc_form <> 'EXECUTESQLQUERY' ORDER BY rowpos")
                                                     .arg(QString::fromLatin1(columns)));
    QStringList list;
    for (int i = 0; i < r.rows(); ++i) {
      QStringList cells;
      for (int col = 0; col < r.columns(); ++col)
        cells << r.text(i, col);
      list << cells.join(u'|');
    }
    return list;
  }
};

// The key is the series and the action joined by "-", here CL-DEL CLK. While the row is open,
// details are appended after a comma and the call returns false; the completing call returns true.
TEST_F(WorkLogTest, EntriesOfOneDocumentGoIntoOneRow)
{
  EXPECT_FALSE(log(QStringLiteral("DELETE FROM a")));
  EXPECT_FALSE(log(QStringLiteral("DELETE FROM b")));
  EXPECT_EQ(rows(), QStringList{QStringLiteral("CL-DEL CLK|0|DELETE FROM a,DELETE FROM b|0|SUPERVISOR|TESTPC")});
  EXPECT_TRUE(log(QStringLiteral("done"), true));
  EXPECT_EQ(rows(), QStringList{QStringLiteral("CL-DEL CLK|0|DELETE FROM a,DELETE FROM b,done|1|SUPERVISOR|TESTPC")});
  EXPECT_FALSE(log(QStringLiteral("again")));
  EXPECT_EQ(rows().size(), 2) << "a completed document starts a new row";
}

// "Load", "Lo" and an empty detail return true and write nothing, whether or not the document has
// an open row.
TEST_F(WorkLogTest, LoadOnlyLooksUp)
{
  EXPECT_TRUE(log(QStringLiteral("Load")));
  EXPECT_TRUE(log(QString()));
  EXPECT_TRUE(rows().isEmpty());
  log(QStringLiteral("x"));
  EXPECT_TRUE(log(QStringLiteral("Lo")));
  EXPECT_EQ(rows(), QStringList{QStringLiteral("CL-DEL CLK|0|x|0|SUPERVISOR|TESTPC")});
}

TEST_F(WorkLogTest, ActionLogKeepsItsOldestText)
{
  log(QString(6990, u'a'));
  // 6990 characters, a comma and 16 more would make 7007. The text is cut at the end to 7000, so
  // nine of the sixteen remain and the older text is untouched.
  log(QStringLiteral("0123456789abcdef"));
  const QString text = work_log_rows("action_log").value(0);
  EXPECT_EQ(text.size(), kWorkLogActionSize);
  EXPECT_TRUE(text.endsWith(QStringLiteral(",012345678")));
}

// "Check" lists a form's open documents in the action argument, tells the user about them and
// returns false; with none open it returns true.
TEST_F(WorkLogTest, CheckListsOpenDocumentsOnceAndClosesDoubles)
{
  // A5 is there twice, B7 has a NULL completed and counts as open, C9 is completed, and D1 belongs
  // to another company.
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral(
    "INSERT INTO work_log (company, doc_form, doc_series, doc_number, action_log, completed) VALUES"
    " (1, 'FRM_X', 'A', 5, 'first', 0), (1, 'FRM_X', 'A', 5, 'second', 0), (1, 'FRM_X', 'B', 7, NULL, NULL),"
    " (1, 'FRM_X', 'C', 9, 'done', 1), (2, 'FRM_X', 'D', 1, 'other company', 0)"));
  QString found;
  EXPECT_FALSE(WORK_LOG_ENTRY(c.ctx, QStringLiteral("FRM_X"), QString(), found, 0, QString(), QStringLiteral("Check"), false));
  EXPECT_EQ(found, QStringLiteral("A5,B7,"));
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts[0].text,
            QStringLiteral("Unsaved Documents Found. Please Complete and Save them\r\n\r\nA - 5\r\nB - 7\r\n"));
  // The older A5 row stays open; the double gets ",CLOSED" appended and is marked completed.
  EXPECT_EQ(work_log_rows("action_log, completed").mid(0, 2),
            (QStringList{QStringLiteral("first|0"), QStringLiteral("second,CLOSED|1")}));
  QString none;
  EXPECT_TRUE(WORK_LOG_ENTRY(c.ctx, QStringLiteral("FRM_EMPTY"), QString(), none, 0, QString(), QStringLiteral("Check"), false));
}

// One key is the tail of the other, so looking for the second inside the list built so far would
// wrongly take it for a double and close it.
TEST_F(WorkLogTest, CheckComparesWholeDocumentKeys)
{
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral(
    "INSERT INTO work_log (company, doc_form, doc_series, doc_number, action_log, completed) VALUES"
    " (1, 'FRM_X', 'CL-DEL CLK', 0, 'a', 0), (1, 'FRM_X', 'L-DEL CLK', 0, 'b', 0)"));
  QString found;
  EXPECT_FALSE(WORK_LOG_ENTRY(c.ctx, QStringLiteral("FRM_X"), QString(), found, 0, QString(), QStringLiteral("Check"), false));
  EXPECT_EQ(found, QStringLiteral("CL-DEL CLK-,L-DEL CLK-,")) << "number 0 in its column form";
  EXPECT_EQ(work_log_rows("action_log, completed"), (QStringList{QStringLiteral("a|0"), QStringLiteral("b|0")}));
}

// The date texts callers pass: SQL_DATE unquoted under the user's locale (with or without the
// time), the executor's yyyyMMdd and the day-first form. Each day keeps its own row.
TEST_F(WorkLogTest, DateTextsOfCallersKeepTheirDays)
{
  struct Case {
    const char* locale;
    bool with_time;
    const char* form; // empty: SQL_DATE's own text
  } cases[] = {
    {"en_IN", false, ""}, {"en_IN", true, ""}, {"fr_FR", false, ""}, {"pt_PT", false, ""}, {"ja_JP", true, ""},
    {"en_IN", false, "yyyyMMdd"}, {"en_IN", false, "dd/MM/yyyy"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.locale) + " " + k.form + (k.with_time ? " with time" : ""));
    c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("DELETE FROM work_log"));
    // SQL_DATE writes its text by the context's locale, so the machine is replaced before any date
    // is made.
    c.ctx.machine = std::make_unique<LocaleMachine>(QString::fromLatin1(k.locale));
    // Two neighbouring days show that texts are read to the exact day: a misread date would give
    // another doc_date or put both details into one row.
    for (const QDate day : {QDate(2024, 3, 14), QDate(2024, 3, 15)}) {
      const QString text = *k.form ? day.toString(QString::fromLatin1(k.form))
                                   : SQL_DATE(c.ctx, Value(QDateTime(day, QTime(10, 30))), k.with_time, false);
      // A fresh string for each call, since the argument may be written to.
      QString action = QStringLiteral("DEL CLK");
      WORK_LOG_ENTRY(c.ctx, QStringLiteral("FRM_LEAVE_MASTER"), QStringLiteral("CL"), action, 0, text,
                     QStringLiteral("DELETE FROM x"), false);
    }
    // The cast drops the time of day, so cases with and without it share one expected result.
    EXPECT_EQ(work_log_rows("doc_date::date, action_log"),
              (QStringList{QStringLiteral("2024-03-14|DELETE FROM x"), QStringLiteral("2024-03-15|DELETE FROM x")}));
  }
}

// The month cannot be read, so the call throws, and no row is left behind.
TEST_F(WorkLogTest, AnUnreadableDateIsRefused)
{
  QString action = QStringLiteral("DEL CLK");
  EXPECT_THROW(WORK_LOG_ENTRY(c.ctx, QStringLiteral("FRM_X"), QString(), action, 0, QStringLiteral("31-Foo-2024"),
                              QStringLiteral("DELETE FROM x"), false),
               std::invalid_argument);
  EXPECT_TRUE(work_log_rows("doc_series").isEmpty());
}

// The second entry differs in case in form, series and action, and has a blank at the end of the
// action. It still joins the first row, which keeps its original spelling.
TEST_F(WorkLogTest, DocumentKeysIgnoreLetterCaseAndTrailingBlanks)
{
  log(QStringLiteral("first"));
  QString action = QStringLiteral("del clk ");
  EXPECT_FALSE(WORK_LOG_ENTRY(c.ctx, QStringLiteral("frm_leave_master"), QStringLiteral("cl"), action, 0,
                              QStringLiteral("20240315"), QStringLiteral("second"), false));
  EXPECT_EQ(work_log_rows("doc_series, action_log"), QStringList{QStringLiteral("CL-DEL CLK|first,second")});
}

} // namespace
