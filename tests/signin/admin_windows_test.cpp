// The financial-years, pay-settings and attendance-machine windows, opened from the main menu.
#include "signin/windows/frm_cfy.h"
#include "signin/windows/frm_payrolls_setup.h"
#include "signin/windows/frm_transfering_data.h"

#include "common/system_log_writer.h"
#include "common/windows/refusal_mark.h"
#include "db/catalog.h"
#include "signin/pay_settings.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/program_thread_faults.h"
#include "support/windows/main_window_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Fixture for tests of the administration windows. It seeds one company, and the expectations
// further down lean on its seeded numbers: 8 working hours, a rate of 8.33, and the year
// 2024-04-01 to 2025-03-31. A change to the seed therefore has to be carried into the tests.
class AdminWindow : public MainWindowTest {
protected:
  AdminWindow()
  {
    // Pay settings not listed here stay unset, which is why the tests that save them call
    // fill_blanks first. The unchanged value 8 in man_hours serves later as the sign that nothing
    // was saved.
    conn().exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, company_dsn, year_from, year_to, work_date, "
                               "man_hours, eps_pcnt) VALUES (1, 'Test Company', 'PAY-L', '2024-04-01', '2025-03-31', "
                               "'2025-03-15', 8, 8.33)"));
    // The tests change this row with UPDATE, which would touch nothing if the row did not exist.
    conn().exec(QStringLiteral("INSERT INTO bottle_control (company) VALUES (1)"));
  }
  // Returns the first cell of the result as text, so a test that checks several columns joins them
  // in SQL. The log is flushed first because its rows are written later by a separate writer, and
  // a query on system_log could otherwise miss them.
  QString scalar(const QString& sql)
  {
    flush_system_log(ctx());
    return conn().exec(sql).text(0, 0);
  }
  // Types a value into every pay setting the company left blank, as a field may not stay blank.
  static void fill_blanks(FRM_PAYROLLS_SETUP* w)
  {
    // Fields that already hold a value are skipped, so the seeded 8 and 8.33 survive and can still
    // be compared after a save.
    for (QLineEdit* field : w->TXT_Fields)
      if (field->text().isEmpty())
        field->setText(QStringLiteral("1"));
  }
};

// Walks through the creation of a year from the two typed dates to the stored result, then tries
// an overlapping year. The first half checks the database, the program's own context and the main
// window, because a new year has to reach the three of them together.
TEST_F(AdminWindow, SupervisorOpensANewFinancialYear)
{
  // This row is what the year list shows on opening; the company's own dates do not fill that
  // list.
  conn().exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2024-04-01', '2025-03-31')"));
  auto* w = open<FRM_CFY>(QStringLiteral("MENU_CFY"));
  ASSERT_NE(w, nullptr);
  // The year is written by tools of their own: on the program's thread, which reads only here,
  // nothing is refused.
  const StrictProgramThread strict;
  // The menu entry is disabled while its window is open, so a second copy cannot be started from
  // there.
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_CFY"))->isEnabled());
  EXPECT_EQ(w->CMB_FY->currentText(), QStringLiteral("01/04/2024 - 31/03/2025"));
  QTest::mouseClick(w->BTN_NEW, Qt::LeftButton);
  settle();
  ASSERT_EQ(focused(), w->DT[0]);
  // The date goes in as day, month and year digits without separators: 01042025 is 1 April 2025.
  type(w->DT[0], QStringLiteral("01042025"));
  press_enter();
  ASSERT_EQ(focused(), w->DT[1]);
  type(w->DT[1], QStringLiteral("31032026"));
  // The answer is queued before Enter is pressed, because Enter on the second date brings up the
  // question at once.
  c.ui->answer(msgbox::Yes);  // "Create new Financial year?"
  press_enter();
  screenshot(QStringLiteral("frm_cfy_new_year"));

  EXPECT_TRUE(c.ui->texts().contains(QStringLiteral("Create new Financial year?"))) << c.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM financial_year WHERE year_from = '2025-04-01' AND year_to = '2026-03-31'")),
            QStringLiteral("1"));
  // Besides the year, the work date moves: it was 2025-03-15 and becomes the first day of the new
  // year, 2025-04-01.
  EXPECT_EQ(scalar(QStringLiteral("SELECT year_from || ' ' || year_to || ' ' || work_date FROM brimvaletta")),
            QStringLiteral("2025-04-01 2026-03-31 2025-04-01"));
  // The balance-sheet grouping has no row yet, and still gets the new year's columns.
  EXPECT_TRUE(db::catalog::has_column(conn(), QStringLiteral("acname_bs_group"), QStringLiteral("sbs2025_2026")));
  // Column names are a prefix followed by both calendar years, so April 2025 to March 2026 gives
  // 2025_2026.
  EXPECT_TRUE(db::catalog::has_column(conn(), QStringLiteral("acname_bs_group"), QStringLiteral("abs2025_2026")));
  // The signed-in session must follow the database; otherwise the program would go on working in
  // the old year until the next sign-in.
  EXPECT_EQ(ctx().YEAR_FROM, QDate(2025, 4, 1));
  EXPECT_EQ(main_window().LBL_FY_VAL->text(), QStringLiteral("2025 - 2026"));
  // The new year is expected at index 0, ahead of the older one.
  EXPECT_EQ(w->CMB_FY->itemText(0), QStringLiteral("01/04/2025 - 31/03/2026"));

  // A year lying inside the new one is refused and nothing is written.
  QTest::mouseClick(w->BTN_NEW, Qt::LeftButton);
  settle();
  // 1 July to 31 December 2025 lies wholly within 1 April 2025 to 31 March 2026, so it collides
  // with the year just created.
  type(w->DT[0], QStringLiteral("01072025"));
  press_enter();
  type(w->DT[1], QStringLiteral("31122025"));
  press_enter();
  // The text of the earlier question is still in the list of messages, so the check looks at the
  // last one.
  EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("Dates entered already covered")));
  // Two rows are the seeded year and the one created above; a third would mean the refused year
  // was written.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM financial_year")), QStringLiteral("2"));
  // Read at the end so that it covers the opening of the year, the refusal and the queries in
  // between.
  EXPECT_EQ(StrictProgramThread::faults(), QStringList());
}

// No financial_year row is inserted here, so the window has to open with an empty list. A second
// window stays open throughout to provoke the refusal.
TEST_F(AdminWindow, TheYearWindowOpensForACompanyWithoutYearsAndIsBlockedByOtherWindows)
{
  // This window must be open before New is clicked, since an open module is what blocks a change
  // of year.
  auto* transfer = open<FRM_TRANSFERING_DATA>(QStringLiteral("MENU_transfertomod"));
  ASSERT_NE(transfer, nullptr);
  auto* w = open<FRM_CFY>(QStringLiteral("MENU_CFY"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CMB_FY->count(), 0);
  EXPECT_FALSE(w->BTN_CHANGE->isEnabled());
  // The first date equals the year_from of the company row, although the list of years is empty.
  EXPECT_EQ(w->DT[0]->date(), QDate(2024, 4, 1));
  QTest::mouseClick(w->BTN_NEW, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts().last(),
            QStringLiteral("Financial Year changes cannot be done if work is being done on any module."));
  // The refusal comes before the dates are unlocked, so the user cannot start typing a year that
  // could not be saved.
  EXPECT_FALSE(w->DT[0]->isEnabled());
}

TEST_F(AdminWindow, TransferSaysNoMachineIsConfigured)
{
  auto* w = open<FRM_TRANSFERING_DATA>(QStringLiteral("MENU_transfertomod"));
  ASSERT_NE(w, nullptr);
  // An open window is recorded by a short code in smodule, and this is the code of the transfer
  // window. The last check of the test looks for it again after Exit.
  EXPECT_TRUE(scalar(QStringLiteral("SELECT smodule FROM system_log")).contains(QStringLiteral("TRNF DTA.")));
  // Two clicks must give two messages, which shows that the first refusal leaves the button
  // working.
  for (int i = 0; i < 2; ++i)
    QTest::mouseClick(w->CMD_TRANSFER, Qt::LeftButton);
  EXPECT_EQ(c.ui->texts(), (QStringList{QStringLiteral("Machine not Configured"), QStringLiteral("Machine not Configured")}));
  screenshot(QStringLiteral("frm_transfering_data"));
  QTest::mouseClick(w->CMD_EXIT, Qt::LeftButton);
  settle();
  EXPECT_FALSE(scalar(QStringLiteral("SELECT smodule FROM system_log")).contains(QStringLiteral("TRNF DTA.")));
}

// The posting accounts are lists of the salary payable's kind: a click and the typed name of
// another account replace the account shown; a name that is none of them is refused and the
// account it would have replaced is not saved for it.
TEST_F(AdminWindow, TypingIntoAPostingAccountReplacesItAndAnUnknownNameIsRefused)
{
  // Three accounts with different control codes: the two salary accounts can be chosen in this
  // window, while Office Rent under E0101 cannot. The stored payable account starts as SP1, so a
  // saved SP2 proves the replacement.
  conn().exec_script(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control) VALUES ('SP1', 'Salary Payable', 'P0206001'), "
    "('SP2', 'Salary Paid Bank', 'L0406002'), ('X1', 'Office Rent', 'E0101');"
    "UPDATE bottle_control SET salary_payable_ac = 'SP1', salary_paid_ac = 'SP2'"));
  auto* w = open<FRM_PAYROLLS_SETUP>(QStringLiteral("MENU_PAYROLLS_SETUP"));
  ASSERT_NE(w, nullptr);
  fill_blanks(w);
  QComboBox* payable = w->CMB_SALAC[0];
  // The first round types the start of an account that is not offered and must be refused. The
  // second types the start of Salary Paid Bank, which Enter completes to the full entry.
  for (const char* typed : {"Office", "Salary Paid"}) {
    w->LST_TS->setFocus(); // away from the first field, which is blank here and may not be left so
    settle();
    QLineEdit* text = payable->lineEdit();
    // The click lands in the middle of the text on purpose. A line edit normally just places its
    // cursor there, and the typed letters would then be inserted into the old name.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 2, text->height() / 2));
    settle();
    ASSERT_EQ(focused(), payable) << typed;
    EXPECT_EQ(text->selectedText(), payable->currentText()) << typed << ": what is typed replaces the account";
    QTest::keyClicks(payable, QString::fromLatin1(typed));
    press_enter();
  }
  // One message for two rounds: the refusal belongs to Office, and Salary Paid went through
  // without a word.
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Invalid Selection: Salary Payable A/c")})
    << "Office Rent is no salary account";
  // Entries read name, then a colon and semicolon, then the account code. The table stores the
  // code alone, as the query below shows.
  EXPECT_EQ(payable->currentText(), QStringLiteral("Salary Paid Bank:;SP2"));
  QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton);
  settle();
  EXPECT_EQ(scalar(QStringLiteral("SELECT salary_payable_ac FROM bottle_control")), QStringLiteral("SP2"));
}

// A company without books: "Journal Book A/c" has nothing to choose. Leaving it forward or by
// Update is refused, naming the field and what to define first; Shift+Tab goes back past it; Escape
// asks before the settings typed are lost, and No keeps them, to be saved without a book.
TEST_F(AdminWindow, WithNoBookTheJournalBookSaysWhatToDefineFirstAndTheClerkMayGoBackPastIt)
{
  // The salary accounts are valid and no row of type BOOK is inserted, so the journal book is the
  // one field left that can be refused.
  conn().exec_script(
    QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('SP1', 'Salary Payable', 'P0206001'), "
                   "('SP2', 'Salary Paid Bank', 'L0406002');"
                   "UPDATE bottle_control SET salary_payable_ac = 'SP1', salary_paid_ac = 'SP2'"));
  auto* w = open<FRM_PAYROLLS_SETUP>(QStringLiteral("MENU_PAYROLLS_SETUP"));
  ASSERT_NE(w, nullptr);
  fill_blanks(w);
  QTest::mouseClick(w->TXT_Fields[9], Qt::LeftButton);
  settle();
  // End, Backspace and 9 turn the seeded 8 into 9 by real key strokes. That edit is what must
  // survive the refusals and the Escape further down.
  QTest::keyClick(w->TXT_Fields[9], Qt::Key_End);
  QTest::keyClick(w->TXT_Fields[9], Qt::Key_Backspace);
  QTest::keyClicks(w->TXT_Fields[9], QStringLiteral("9"));
  QComboBox* book = w->CMB_SALAC[2];
  // Guards the premise of the test: with an entry in this list the refusals below would not arise.
  ASSERT_EQ(book->count(), 0);
  const QString refusal = QStringLiteral("Invalid Selection: Journal Book A/c\rThe company has no book yet: define its "
                                         "books first, in System > Parameter, the list \"Book Definition\".");
  // Ways of leaving the empty field, each with the outcome expected. The lambdas hold references
  // to the local variables book and w, so they must run while this test is still on the stack.
  const struct {
    const char* way;
    std::function<void()> leave;
    bool refused;
  } ways[] = {
    {"Tab", [&] { QTest::keyClick(book, Qt::Key_Tab); }, true},
    {"Update", [&] { QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton); }, true},
    {"Shift+Tab", [&] { QTest::keyClick(book, Qt::Key_Backtab, Qt::ShiftModifier); }, false},
  };
  for (const auto& k : ways) {
    SCOPED_TRACE(k.way);
    // Messages of the previous round are dropped, so the comparison below sees those of this round
    // alone.
    c.ui->prompts.clear();
    // Focus is put back on the book first, because a round that is not refused ends on another
    // field.
    QTest::mouseClick(book->lineEdit(), Qt::LeftButton);
    settle();
    ASSERT_EQ(focused(), book);
    k.leave();
    settle();
    EXPECT_EQ(c.ui->texts(), k.refused ? QStringList{refusal} : QStringList());
    // A refusal has to keep the focus on the book, and leaving without one has to move it. One
    // comparison covers both cases.
    EXPECT_EQ(focused() == book, k.refused);
    if (k.refused)
      screenshot(QStringLiteral("frm_payrolls_setup_no_book_refused"));
  }
  EXPECT_EQ(focused(), w->CMB_SALAC[1]) << "back on Salary Paid A/c";
  EXPECT_EQ(scalar(QStringLiteral("SELECT man_hours FROM brimvaletta")), QStringLiteral("8")) << "nothing saved yet";

  // The last argument answers No to the question, so the same window object must still be open on
  // the next line.
  expect_escape(w->CMB_SALAC[1], QStringLiteral("FRM_PAYROLLS_SETUP"), QStringLiteral("Payrolls Setup"), false);
  ASSERT_EQ(main_window().open_window(QStringLiteral("FRM_PAYROLLS_SETUP")), w);
  EXPECT_EQ(w->TXT_Fields[9]->text(), QStringLiteral("9")) << "what was typed is kept";
  c.ui->prompts.clear();
  // The focus is now on the salary paid account and not on the empty book, so Update does not have
  // to leave the refused field and goes through.
  QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList());
  // Both tables hold one row, so the join without a condition gives one row too. The trailing
  // comma shows that journal_book_ac is empty text and not null, since joining a null would make
  // the whole result null.
  EXPECT_EQ(scalar(QStringLiteral("SELECT man_hours || ',' || salary_payable_ac || ',' || journal_book_ac "
                                  "FROM brimvaletta, bottle_control")),
            QStringLiteral("9,SP1,"));
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_PAYROLLS_SETUP")), nullptr);
}

// Escape closes the settings at once while nothing was changed, and asks once a field was.
TEST_F(AdminWindow, EscapeAsksBeforeThePaySettingsTypedAreLost)
{
  auto* w = open<FRM_PAYROLLS_SETUP>(QStringLiteral("MENU_PAYROLLS_SETUP"));
  ASSERT_NE(w, nullptr);
  fill_blanks(w);
  // Filling the blanks already counts as a change, so Escape asks here; No keeps the window open
  // for the next step.
  expect_escape(w->CHK_Fields[0], QStringLiteral("FRM_PAYROLLS_SETUP"), QStringLiteral("Payrolls Setup"), false);
  ASSERT_EQ(main_window().open_window(QStringLiteral("FRM_PAYROLLS_SETUP")), w);
  // The box is flipped from whatever state it was loaded in, so the step is a change under either
  // default. The Yes that follows closes the window.
  w->CHK_Fields[0]->setChecked(!w->CHK_Fields[0]->isChecked());
  expect_escape(w->CHK_Fields[0], QStringLiteral("FRM_PAYROLLS_SETUP"), QStringLiteral("Payrolls Setup"), true);

  // A freshly opened window has no changes, so the last call passes no caption for a question and
  // Escape closes it directly.
  w = open<FRM_PAYROLLS_SETUP>(QStringLiteral("MENU_PAYROLLS_SETUP"));
  ASSERT_NE(w, nullptr);
  expect_escape(w->TXT_Fields[0], QStringLiteral("FRM_PAYROLLS_SETUP"));
}

// Covers a whole visit to the pay settings: stored values that no longer match the lists, time
// sheets saved on leaving their list, and the rest saved by Update. It also checks which thread
// does the writing.
TEST_F(AdminWindow, PayAccountsAndTimeSheetsAreSetAsAUserWould)
{
  // The seed mixes good and stale values. GONE has no account and OLDBK has no book, yet a stored
  // code must not be lost just because the window cannot show it. The time sheet row of company 2
  // is there to show that saving for company 1 leaves it alone.
  conn().exec_script(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control) VALUES ('SP1', 'Salary Payable', 'P0206001'), "
    "('SP2', 'Salary Paid Bank', 'L0406002'), ('X1', 'Office Rent', 'E0101');"
    "INSERT INTO parameter (type, code, description, abvr) VALUES ('BOOK', 1, 'Journal Book', 'JV');"
    "UPDATE bottle_control SET salary_payable_ac = 'SP1', salary_paid_ac = 'GONE', journal_book_ac = 'OLDBK', "
    "employee_pf_payable = 'PF9';"
    "INSERT INTO employee_master (company, ecode, time_sheet) VALUES (1, 'E1', 'A'), (1, 'E2', 'AB'), (1, 'E3', 'C');"
    "INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'SUPERVISOR', 'Payrolls Setup', 1);"
    "INSERT INTO security_pay_ts (company, username, ts) VALUES (1, 'SUPERVISOR', 'A'), (2, 'SUPERVISOR', 'Z');"));
  auto* w = open<FRM_PAYROLLS_SETUP>(QStringLiteral("MENU_PAYROLLS_SETUP"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->TXT_Fields[4]->text(), QStringLiteral("8.33"));
  fill_blanks(w);
  EXPECT_EQ(w->CMB_SALAC[0]->currentText(), QStringLiteral("Salary Payable:;SP1"));
  EXPECT_EQ(w->CMB_SALAC[1]->currentText(), QString()) << "the stored account is no longer a salary account";
  // The three lines come from the distinct time sheets of the employees, A, AB and C. The tick on
  // A comes from the user's own rows in security_pay_ts.
  EXPECT_EQ(w->LST_TS->count(), 3);
  EXPECT_EQ(w->LST_TS->item(0)->checkState(), Qt::Checked);

  // Time sheets AB and C instead of A, saved on leaving the list.
  w->LST_TS->setFocus();
  settle();
  w->LST_TS->item(0)->setCheckState(Qt::Unchecked);
  w->LST_TS->item(1)->setCheckState(Qt::Checked);
  w->LST_TS->item(2)->setCheckState(Qt::Checked);
  // The click on another field takes the focus from the list, and that is what triggers the save.
  // It runs inside the check so that a write made on the program's thread would be reported.
  EXPECT_EQ(program_thread_faults([&] {
              QTest::mouseClick(w->TXT_Fields[9], Qt::LeftButton);
              settle();
            }),
            QStringList())
    << "the time sheets are written off the program's thread";
  QTest::keyClick(w->TXT_Fields[9], Qt::Key_End);
  QTest::keyClick(w->TXT_Fields[9], Qt::Key_Backspace);
  QTest::keyClicks(w->TXT_Fields[9], QStringLiteral("9"));
  // A is gone, AB and C are added for company 1, and Z of company 2 is untouched.
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(company || ts, ',' ORDER BY company, ts) FROM security_pay_ts")),
            QStringLiteral("1AB,1C,2Z"));
  // Saving the time sheets leaves one entry in the work log, counted here before Update adds
  // anything of its own.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM work_log WHERE doc_form = 'FRM_PAYROLLS_SETUP'")), QStringLiteral("1"));

  w->CMB_SALAC[1]->setCurrentIndex(w->CMB_SALAC[1]->findText(QStringLiteral("Salary Paid Bank:;SP2")));
  // Index -1 leaves the list without a choice, which is stored as 0 in week_day_off.
  w->CMB_Fields[0]->setCurrentIndex(-1);
  w->CHK_Fields[0]->setChecked(true);
  screenshot(QStringLiteral("frm_payrolls_setup"));
  const QStringList faults = program_thread_faults([&] {
    QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton);
    settle();
  });
  // The settings are saved off the program's thread. (The sign-in row's list of open windows,
  // written as the window closes, is the window log's: refused here, and told, while it is written
  // on the program's thread.)
  for (const QString& fault : faults)
    EXPECT_TRUE(fault.contains(QStringLiteral("system_log"), Qt::CaseInsensitive)) << fault.toStdString();
  for (const QString& told : c.ui->texts())
    EXPECT_TRUE(told.contains(QStringLiteral("25006"))) << told.toStdString();
  // SP2 is the account chosen above and SP1 is as it was. OLDBK and PF9 were not edited and must
  // come through the save unchanged, even though OLDBK is not in the list of books.
  EXPECT_EQ(scalar(QStringLiteral("SELECT salary_payable_ac || ',' || salary_paid_ac || ',' || journal_book_ac || ',' || "
                                  "employee_pf_payable FROM bottle_control")),
            QStringLiteral("SP1,SP2,OLDBK,PF9"));
  // In order: the 9 typed, the 0 of the cleared list and the 1 of the ticked box.
  EXPECT_EQ(scalar(QStringLiteral("SELECT man_hours || ',' || week_day_off || ',' || leave_detail FROM brimvaletta")),
            QStringLiteral("9,0,1"));
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_PAYROLLS_SETUP")), nullptr);
}

TEST_F(AdminWindow, ABlankPaySettingStopsUpdateClickedWithTheMouse)
{
  auto* w = open<FRM_PAYROLLS_SETUP>(QStringLiteral("MENU_PAYROLLS_SETUP"));
  ASSERT_NE(w, nullptr);
  fill_blanks(w);
  QTest::mouseClick(w->TXT_Fields[9], Qt::LeftButton);
  settle();
  ASSERT_EQ(focused(), w->TXT_Fields[9]);
  // The focused field is emptied and Update is clicked straight away, so leaving the field and
  // saving fall into one mouse click. The user must still get a single message.
  w->TXT_Fields[9]->clear();
  QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Data Cannot be left Blank: Man Hours Per Day")});
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_PAYROLLS_SETUP")), w) << "the window stays open";
  EXPECT_EQ(focused(), w->TXT_Fields[9]);
  // The mark is found by its object name, made of the field array's name and the index of the
  // refused field.
  const auto* mark = w->findChild<RefusalMark*>(QStringLiteral("MARK_TXT_Fields_9"));
  ASSERT_NE(mark, nullptr) << "the field that must be filled is marked";
  EXPECT_TRUE(mark->isVisible());
  screenshot(QStringLiteral("frm_payrolls_setup_blank_refused"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT man_hours FROM brimvaletta")), QStringLiteral("8")) << "nothing saved";
}

// A blank field the clerk never reached: Update names the first blank one and puts the focus
// there, and saves nothing.
TEST_F(AdminWindow, UpdateNamesTheFirstBlankPaySettingAndGoesToIt)
{
  auto* w = open<FRM_PAYROLLS_SETUP>(QStringLiteral("MENU_PAYROLLS_SETUP"));
  ASSERT_NE(w, nullptr);
  fill_blanks(w);
  // Field 14 is cleared before field 3, so the message for field 3 shows that the first blank goes
  // by position and not by the order of clearing.
  w->TXT_Fields[14]->clear();
  w->TXT_Fields[3]->clear();
  QTest::mouseClick(w->TXT_Fields[9], Qt::LeftButton);
  settle();
  // The field with the focus gets a valid value. Otherwise it could stop the click itself, and the
  // search through the other fields would not be tested.
  w->TXT_Fields[9]->setText(QStringLiteral("9"));
  QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Data Cannot be left Blank: Max E.P.S Amount")});
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_PAYROLLS_SETUP")), w) << "the window stays open";
  EXPECT_EQ(focused(), w->TXT_Fields[3]);
  EXPECT_NE(w->findChild<RefusalMark*>(QStringLiteral("MARK_TXT_Fields_3")), nullptr) << "the field is marked";
  EXPECT_EQ(scalar(QStringLiteral("SELECT man_hours FROM brimvaletta")), QStringLiteral("8")) << "nothing saved";
  screenshot(QStringLiteral("frm_payrolls_setup_first_blank_named"));
}

TEST_F(AdminWindow, PaySettingsNotTouchedAreSavedAsStored)
{
  // A night shift chosen with 8 working hours, which the list rebuilt for 9 no longer holds, and
  // a slip style of an older set-up.
  conn().exec(QStringLiteral("UPDATE brimvaletta SET man_hours = 9, night_shift_time = '22:00 - 06:00', "
                             "salary_slip_type = 'HORIZONTAL X 3'"));
  auto* w = open<FRM_PAYROLLS_SETUP>(QStringLiteral("MENU_PAYROLLS_SETUP"));
  ASSERT_NE(w, nullptr);
  // The stored shift runs 8 hours and the list is built for 9, so it is not among the entries. The
  // next check shows the text is displayed all the same, which is what lets the save write it
  // back.
  EXPECT_EQ(w->CMB_Fields[1]->findText(QStringLiteral("22:00 - 06:00")), -1);
  EXPECT_EQ(w->CMB_Fields[1]->currentText(), QStringLiteral("22:00 - 06:00")) << "shown as stored";
  EXPECT_EQ(w->CMB_Fields[2]->currentText(), QStringLiteral("HORIZONTAL X 3"));
  fill_blanks(w);
  QTest::mouseClick(w->BTN_UPDATE, Qt::LeftButton);
  settle();
  // Update writes these settings back even if nobody touched them, so a value dropped while
  // loading would be lost here.
  EXPECT_EQ(scalar(QStringLiteral("SELECT night_shift_time || '|' || salary_slip_type FROM brimvaletta")),
            QStringLiteral("22:00 - 06:00|HORIZONTAL X 3"));
}

TEST_F(AdminWindow, ANewYearThatFailsHalfWayIsSaidAndWritesNothing)
{
  conn().exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2024-04-01', '2025-03-31')"));
  auto* w = open<FRM_CFY>(QStringLiteral("MENU_CFY"));
  ASSERT_NE(w, nullptr);
  // The last statement of the new year fails, after the columns and the year's row were written.
  conn().exec_script(QStringLiteral(
    "CREATE FUNCTION refuse_year() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN RAISE EXCEPTION 'disk full'; END$f$;"
    "CREATE TRIGGER refuse_year BEFORE UPDATE ON brimvaletta FOR EACH ROW EXECUTE FUNCTION refuse_year();"));
  // The trigger is in place by now, so the entry of the year runs normally until the company row
  // is updated.
  QTest::mouseClick(w->BTN_NEW, Qt::LeftButton);
  settle();
  type(w->DT[0], QStringLiteral("01042025"));
  press_enter();
  type(w->DT[1], QStringLiteral("31032026"));
  c.ui->answer(msgbox::Yes);  // "Create new Financial year?"
  press_enter();
  screenshot(QStringLiteral("frm_cfy_new_year_failed"));
  EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("The new financial year was not created; nothing of it was saved.")))
    << c.ui->texts().join(u'|').toStdString();
  // The year's row was inserted before the failure, so finding just the seeded year shows the
  // insert was rolled back.
  EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(year_from || ' ' || year_to, ',') FROM financial_year")),
            QStringLiteral("2024-04-01 2025-03-31"));
  // Adding a column is part of the transaction in PostgreSQL, so the new column has to disappear
  // with the rest.
  EXPECT_FALSE(db::catalog::has_column(conn(), QStringLiteral("acname_bs_group"), QStringLiteral("sbs2025_2026")));
  EXPECT_EQ(scalar(QStringLiteral("SELECT year_from || ' ' || year_to FROM brimvaletta")), QStringLiteral("2024-04-01 2025-03-31"));
  // The session must stay on the old year as well, or it would point at a year that does not
  // exist.
  EXPECT_EQ(ctx().YEAR_TO, QDate(2025, 3, 31));
}

// Works on the settings directly, without a window: load, change the text of some fields, save,
// and load again.
TEST_F(AdminWindow, EmptyNumbersOfThePaySettingsAreStoredAsNull)
{
  // The columns start with real numbers, so a null found afterwards must have been written by the
  // save.
  conn().exec(QStringLiteral("UPDATE brimvaletta SET eps_max = 15000, pf_pcnt = 12, max_esi_salary = 21000"));
  CompanyPaySettings settings = load_pay_settings(ctx());
  ASSERT_EQ(pay_text(settings, 3), QStringLiteral("15000"));
  // The pension maximum and percentage emptied, the fund percentage blank, the insurance limit text.
  const std::pair<int, const char*> typed[] = {{3, ""}, {4, ""}, {5, "  "}, {8, "n/a"}, {9, "9"}};
  // Empty text, blanks and text that is not a number are to end up as null; the 9 is the control
  // that shows a proper number is still stored.
  for (const auto& [field, text] : typed)
    set_pay_text(settings, field, QString::fromLatin1(text));
  save_pay_settings(ctx(), settings);
  // IS NULL is used because joining the columns themselves would turn the whole result into null.
  EXPECT_EQ(scalar(QStringLiteral("SELECT (eps_max IS NULL) || ',' || (eps_pcnt IS NULL) || ',' || (pf_pcnt IS NULL) || ',' "
                                  "|| (max_esi_salary IS NULL) || ',' || man_hours FROM brimvaletta")),
            QStringLiteral("true,true,true,true,9"));
  EXPECT_EQ(pay_text(load_pay_settings(ctx()), 4), QString()) << "shown empty again";
}

} // namespace

namespace {

// A window the user opens from the menu and closes again (each an event the program's thread
// delivers) leaves its sign-in log rows to the program's log writer: the program's thread sends none
// of their statements, and the rows are there once written.
TEST_F(AdminWindow, AWindowOpenedAndClosedByTheUserLeavesItsLogRowsToTheWriter)
{
  QWidget* window = nullptr;
  const QStringList opening = program_thread_faults([&] {
    // The trigger is queued and not called directly, so it runs when settle delivers events, as a
    // real menu click would. Both must stay inside the checked function, or the opening would go
    // unobserved.
    QMetaObject::invokeMethod(main_window().menu_item(QStringLiteral("MENU_transfertomod")), &QAction::trigger,
                              Qt::QueuedConnection);
    settle();
    window = main_window().mdi_area()->activeSubWindow();
  });
  EXPECT_EQ(opening, QStringList());
  ASSERT_NE(window, nullptr);
  // Reading through scalar flushes the writer first. The window's code is appended to that of the
  // main menu.
  EXPECT_EQ(scalar(QStringLiteral("SELECT smodule FROM system_log")), QStringLiteral("MAIN MENU.TRNF DTA."));
  const QStringList closing = program_thread_faults([&] {
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    settle();
  });
  EXPECT_EQ(closing, QStringList());
  // Closing moves the window's code from smodule to emodule, so the row still tells which window
  // was used.
  EXPECT_EQ(scalar(QStringLiteral("SELECT smodule || '|' || emodule FROM system_log")),
            QStringLiteral("MAIN MENU.|TRNF DTA."));
}

} // namespace
