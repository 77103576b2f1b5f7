/*
 * Drives the parameter editor as a user would, with clicks and keys, and compares the result with
 * the rows of the parameter table. A test opens the editor, picks a list by its caption, and then
 * adds, changes, moves or deletes entries through the buttons. Escape leads from the entries back
 * to the lists, and this has to happen before another list is chosen. One editor serves many kinds
 * of list, so the tests also check which fields a kind shows and how its values are stored.
 * Printed files go to a temporary home directory owned by the fixture.
 */
#include "signin/windows/frm_parameters.h"

#include "signin/windows/mdi_start_frm.h"
#include "support/result_rows.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class ParameterWindow : public MainWindowTest {
protected:
  // The program's home is pointed at a temporary directory, so the printing test finds its report
  // there and writes nothing into a real installation. The member home is built before this body
  // runs, so its path is valid here.
  ParameterWindow() { qputenv("BRIMVALETTA_HOME", home.path().toLocal8Bit()); }
  // The variable belongs to the whole process and would otherwise outlive the test, naming a
  // directory that has been removed. This body runs before the member home is destroyed.
  ~ParameterWindow() override { qunsetenv("BRIMVALETTA_HOME"); }

  FRM_PARAMETERS* open_editor() { return open<FRM_PARAMETERS>(QStringLiteral("MENU_PARAMETERS")); }
  // Picks the list by its caption and chooses it with Enter.
  static void choose(FRM_PARAMETERS* w, const QString& caption)
  {
    // The caption must match exactly one line. A failed ASSERT leaves this helper but not the
    // calling test, which then goes on without a chosen list, so look for this failure first when
    // later checks fail too.
    const QList<QListWidgetItem*> found = w->LST_PARAMETERS->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    w->LST_PARAMETERS->setCurrentItem(found.first());
    w->LST_PARAMETERS->setFocus();
    QTest::keyClick(w->LST_PARAMETERS, Qt::Key_Return);
    settle();
  }
  static QStringList lines(const QListWidget* list)
  {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
      texts << list->item(i)->text();
    return texts;
  }
  static void click(QPushButton* b)
  {
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  }
  // Types into whatever has the focus, so the caller must have put it on the right field. Enter
  // then completes the field, which is where text is upper-cased and an abbreviation proposed.
  static void key_in(const QString& text)
  {
    QTest::keyClicks(focused(), text);
    press_enter();
  }
  // Rows are read from the database and not from the window, in code order, so the expected lists
  // can be written in that order.
  Rows departments()
  {
    return rows_of(conn(), QStringLiteral("SELECT code, description, abvr, typeid FROM parameter WHERE type = 'D' ORDER BY code"));
  }

  // The directory and its contents are deleted with the fixture, so a test starts without reports
  // of an earlier one.
  QTemporaryDir home;
};

// One long visit to the Department list, in which the steps build on one another: the second
// department is the one deleted later, and the first is changed before the list is printed.
TEST_F(ParameterWindow, AddsChangesReordersDeletesAndPrintsEntriesAsAUserWould)
{
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_PARAMETERS"))->isEnabled());
  screenshot(QStringLiteral("frm_parameters_lists"));

  // A department typed in lower case with two blanks is stored upper-cased with one, its
  // abbreviation made from it.
  choose(w, QStringLiteral("Department"));
  EXPECT_EQ(w->FRM_PARAMETERLIST->title(), QStringLiteral("Defined Department's"));
  click(w->BTN_Add);
  // The code is proposed by the editor, 1 for an empty list, and the focus goes straight to the
  // description.
  EXPECT_EQ(w->MTXT_CODE->text(), QStringLiteral("1"));
  EXPECT_EQ(focused(), w->MTXT_DESCRIPTION);
  key_in(QStringLiteral("sales  and marketing"));
  EXPECT_EQ(w->MTXT_DESCRIPTION->text(), QStringLiteral("SALES AND MARKETING"));
  // The abbreviation is the first ten characters, here including the blank after AND. The stored
  // value below has lost that blank.
  EXPECT_EQ(w->MTXT_ABVR->text(), QStringLiteral("SALES AND "));
  w->LST_P5->item(1)->setCheckState(Qt::Checked);
  screenshot(QStringLiteral("frm_parameters_adding_department"));
  click(w->BTN_SAVE);
  EXPECT_EQ(departments(), (Rows{{"1", "SALES AND MARKETING", "SALES AND", "DEPARTMENT"}}));
  // The ticked line is stored as its name in single quotes.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT line5 FROM parameter WHERE type = 'D'")), QStringList{"'MEDICAL'"});
  // A line shows the code right-aligned in four places, an arrow and the description.
  EXPECT_EQ(lines(w->LST_PARAMETERLIST), QStringList{"   1 -> SALES AND MARKETING"});

  click(w->BTN_Add);
  key_in(QStringLiteral("Accounts"));
  click(w->BTN_SAVE);

  // Changing the first one.
  w->LST_PARAMETERLIST->setCurrentRow(0);
  click(w->BTN_MODIFY);
  EXPECT_EQ(focused(), w->MTXT_DESCRIPTION);
  // Selecting the old text first makes the typed word replace it instead of being added to it.
  w->MTXT_DESCRIPTION->selectAll();
  key_in(QStringLiteral("Sales"));
  click(w->BTN_SAVE);
  // The abbreviation stays SALES AND although the description is now SALES: a change does not
  // derive it again.
  EXPECT_EQ(departments(), (Rows{{"1", "SALES", "SALES AND", "DEPARTMENT"}, {"2", "ACCOUNTS", "ACCOUNTS", "DEPARTMENT"}}));

  // Printing the list writes the file and opens it.
  click(w->BTN_PRINT);
  const QString printed = home.filePath(QStringLiteral("REPORTS/PARALIST.TXT"));
  // The desktop of the test records what would have been opened, so no viewer starts and the path
  // can be compared.
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_EQ(c.desktop->calls[0].target, printed);
  QFile file(printed);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is opened without text mode, so the carriage return before the line feed is kept and
  // can be checked.
  EXPECT_TRUE(file.readAll().contains("PARAMETER LIST FOR Department\r\n"));

  // Deleting the second after saying yes.
  w->LST_PARAMETERLIST->setCurrentRow(1);
  // The first answer declines the deletion and both rows must remain; the same button is then
  // clicked again with the answer that accepts it.
  c.ui->answer(7);
  click(w->BTN_Delete);
  EXPECT_EQ(departments().size(), 2);
  c.ui->answer(6);
  click(w->BTN_Delete);
  EXPECT_EQ(departments(), (Rows{{"1", "SALES", "SALES AND", "DEPARTMENT"}}));
  EXPECT_TRUE(c.ui->texts().contains(QStringLiteral("DELETE ACCOUNTS")));
  // The deletion is logged with its statement, which addresses the row by rowpos and not by its
  // code.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT action_log FROM work_log WHERE doc_series = 'D-DEL CLK OTH'")),
            QStringList{"DELETE FROM parameter WHERE rowpos = 2"});

  // Esc goes back to the lists, the first one selected.
  w->LST_PARAMETERLIST->setFocus();
  QTest::keyClick(w->LST_PARAMETERLIST, Qt::Key_Escape);
  settle();
  EXPECT_EQ(w->LST_PARAMETERS->currentRow(), 0);
  EXPECT_FALSE(w->FRM_PARAMETERLIST->isVisible());
}

TEST_F(ParameterWindow, MovesChallanTypesUpAndDownAndRefusesAQualityCheckThatCannotNameItsColumns)
{
  // Challan types are of type O and warehouses of type F. The forms offered for a challan type
  // come from line1 and line4 of the warehouses, which is why two warehouses are seeded as well.
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr, line1, line4, line5) VALUES "
                             "('O', 1, 'DELIVERY', 'DLV', 'NORMAL', 'MI,', '''MAIN'''), ('O', 2, 'RETURN', 'RET', 'RETURNABLE', '', ''), "
                             "('F', 1, 'MAIN STORE', 'MAIN', 'MI', '.', ''), ('F', 2, 'RAW STORE', 'RAW', 'RI,RJ', 'RO', '')"));
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  choose(w, QStringLiteral("Challan / Order Type"));
  // MI comes from the first warehouse, whose line4 is a lone dot and adds nothing. RI,RJ is split
  // at the comma, and RO comes from line4 of the second.
  EXPECT_EQ(lines(w->LST_FORM), (QStringList{"MI", "RI", "RJ", "RO"}));
  // The ticks come from the selected entry: MI from its line4 and the warehouse MAIN from its
  // quoted line5.
  EXPECT_EQ(w->LST_FORM->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(w->LST_P5->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(w->CMB_P[0]->currentText(), QStringLiteral("NORMAL"));
  EXPECT_EQ(w->TXT_SEQUENCE->text(), QStringLiteral("999"));
  w->LST_PARAMETERLIST->setCurrentRow(1);
  screenshot(QStringLiteral("frm_parameters_challan_types"));
  // Moving an entry exchanges the codes of two neighbours: RETURN goes from 2 to 1 and DELIVERY
  // from 1 to 2. Down then restores the first order.
  click(w->BTN_UP);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT code, abvr FROM parameter WHERE type = 'O' ORDER BY code")),
            (Rows{{"1", "RET"}, {"2", "DLV"}}));
  EXPECT_EQ(w->LST_PARAMETERLIST->currentItem()->text(), QStringLiteral("   1 -> RETURN")) << "the moved entry stays selected";
  click(w->BTN_DOWN);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT code, abvr FROM parameter WHERE type = 'O' ORDER BY code")),
            (Rows{{"1", "DLV"}, {"2", "RET"}}));
  // The editor has to be back at the list of lists before another caption can be chosen.
  QTest::keyClick(w->LST_PARAMETERLIST, Qt::Key_Escape);
  settle();

  // A quality check named like a fixed column of the quality-check tables is refused with a
  // message, and nothing is saved; a sound one makes its columns.
  choose(w, QStringLiteral("Quality Checks"));
  EXPECT_FALSE(w->BTN_UP->isEnabled());
  click(w->BTN_Add);
  // A quality check gets columns of its own in other tables, so its name must not match a column
  // that is there already, as color does.
  key_in(QStringLiteral("color"));
  EXPECT_EQ(w->MTXT_ABVR->text(), QStringLiteral("COLOR"));
  click(w->BTN_SAVE);
  EXPECT_EQ(c.ui->texts().last(),
            QStringLiteral("The column COLOR of this quality check is already a column of the quality check tables"));
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT count(*) FROM parameter WHERE type = '6'")), QStringList{"0"});
  click(w->BTN_Add);
  key_in(QStringLiteral("wet strength"));
  // The focus is set by hand because key_in types into the focused field, and this one is further
  // on than the next.
  w->TXT_P[0]->setFocus();
  key_in(QStringLiteral("pass,fail"));
  screenshot(QStringLiteral("frm_parameters_quality_check"));
  click(w->BTN_SAVE);
  // The abbreviation drops the blank and is cut at ten characters: WET STRENGTH gives WETSTRENGT.
  // The comma between the two results is doubled when stored and shown as a single one again, as
  // the last check of the test confirms.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT description, abvr, line1 FROM parameter WHERE type = '6'")),
            (Rows{{"WET STRENGTH", "WETSTRENGT", "PASS,,FAIL"}}));
  // One check makes two columns, one for the result and one for its date. Their names come from
  // the full description with an underscore for the blank, not from the shortened abbreviation.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = 'ppcorder_status'::regclass "
                                             "AND attname LIKE 'wet%' ORDER BY attnum")),
            (QStringList{"wet_strength", "wet_strength_date"}));
  EXPECT_EQ(w->TXT_P[0]->text(), QStringLiteral("PASS,FAIL"));
}

TEST_F(ParameterWindow, OpeningAnEntryForEditingAsksForTheRightsAsTheButtonsDo)
{
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('G', 1, 'MANAGER', 'MGR')"));
  // This row lets the clerk open the window but not add, change or delete.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) "
                             "VALUES (1, 'CLERK', 'Parameter', 1, 0, 0, 0)"));
  // The user name is changed before the editor is opened, so the rights it works with are those of
  // the clerk.
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  choose(w, QStringLiteral("Employee Grade"));
  EXPECT_FALSE(w->BTN_Add->isEnabled());
  EXPECT_FALSE(w->BTN_MODIFY->isEnabled());
  EXPECT_FALSE(w->BTN_SAVE->isEnabled());
  QListWidgetItem* item = w->LST_PARAMETERLIST->item(0);
  // Mouse events of a list go to its viewport, and the rectangle of the item is given in the
  // viewport's coordinates.
  QTest::mouseDClick(w->LST_PARAMETERLIST->viewport(), Qt::LeftButton, {},
                     w->LST_PARAMETERLIST->visualItemRect(item).center());
  settle();
  // A single blank is the mode in which nothing is being edited; A stands for adding and M for
  // changing in the other tests.
  EXPECT_EQ(w->mEDIT_MODE, QStringLiteral(" ")) << "a double click is no way round the rights";
  EXPECT_FALSE(w->BTN_SAVE->isEnabled());
  EXPECT_FALSE(w->FRM_PARAMETERDETAILS->isEnabled());
  w->close_window();
  settle();

  // Just the right to change is granted. The editor is opened anew so that the buttons and keys
  // follow the new right.
  conn().exec(QStringLiteral("UPDATE security SET omodify = 1"));
  w = open_editor();
  ASSERT_NE(w, nullptr);
  choose(w, QStringLiteral("Employee Grade"));
  // Enter on an entry starts the change, the keyboard counterpart of the double click refused
  // above.
  QTest::keyClick(w->LST_PARAMETERLIST, Qt::Key_Return);
  settle();
  EXPECT_EQ(w->mEDIT_MODE, QStringLiteral("M"));
  EXPECT_TRUE(w->BTN_SAVE->isEnabled());
  EXPECT_TRUE(w->MTXT_CODE->isReadOnly()) << "the code stays as it is";
}

TEST_F(ParameterWindow, BooksAndWarehousesShowTheirOwnFields)
{
  // A book keeps its account code in abvr, which is how the editor finds CASH IN HAND. The
  // warehouse has a different text in each line column, so a mix-up between fields would show.
  conn().exec_script(QStringLiteral(
    "INSERT INTO acname (mcode, acname, control) VALUES ('A030501', 'CASH IN HAND', 'A030501'), ('A1', 'CAPITAL', 'A');"
    "INSERT INTO parameter (type, code, description, abvr, line1, line2, line3, ldate, amt1) VALUES "
    "('BOOK', 1, 'Cash Book', 'A030501', 'CB', 'Daily', 'Monthly', '20240331', 2);"
    "INSERT INTO parameter (type, code, description, abvr, line1, line2, line3, line4) VALUES "
    "('F', 1, 'MAIN STORE', 'MAIN', 'MI', '12 DOCK ROAD', '020-5555', 'MO');"));
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  choose(w, QStringLiteral("Book Definition"));
  // Books use a frame of their own in place of the common one, so exactly one of the two may be
  // visible.
  EXPECT_TRUE(w->FRM_BOOKDETAILS->isVisible());
  EXPECT_FALSE(w->FRM_PARAMETERDETAILS->isVisible());
  EXPECT_EQ(w->TXT_BNAME->text(), QStringLiteral("Cash Book"));
  EXPECT_EQ(w->CMB_ACNAME->currentText(), QStringLiteral("CASH IN HAND:;A030501"));
  EXPECT_EQ(w->MTXT_AUTOLOCK->text(), QStringLiteral("2"));
  screenshot(QStringLiteral("frm_parameters_books"));
  click(w->BTN_MODIFY);
  w->TXT_BNAME->setText(QStringLiteral("Main Cash"));
  click(w->BTN_SAVE);
  // Only the name was edited. The periods, the account and the date must survive the save, and the
  // name keeps its small letters, unlike a department's.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT description, abvr, line2, line3, ldate FROM parameter WHERE type = 'BOOK'")),
            (Rows{{"Main Cash", "A030501", "Daily", "Monthly", "2024-03-31"}}));
  QTest::keyClick(w->LST_PARAMETERLIST, Qt::Key_Escape);
  settle();

  choose(w, QStringLiteral("Factory/Warehouse"));
  // The fields do not follow the order of the columns: they show line1, line4, line3 and line2 in
  // turn.
  EXPECT_EQ((QStringList{w->TXT_P[0]->text(), w->TXT_P[1]->text(), w->TXT_P[2]->text(), w->TXT_P[3]->text()}),
            (QStringList{"MI", "MO", "020-5555", "12 DOCK ROAD"}));
  screenshot(QStringLiteral("frm_parameters_warehouses"));
}

TEST_F(ParameterWindow, AnInUseWarehouseIsModifiedWithItsAbbreviationKept)
{
  // The stock table carries the years of the financial year in its name, 2024_2025, so the year's
  // row is needed along with it. Its one row refers to the warehouse by the abbreviation MAIN.
  conn().exec_script(QStringLiteral(
    "INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'MAIN STORE', 'MAIN');"
    "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20240401', '20250331');"
    "CREATE TABLE scmain2024_2025 (company integer, ofac varchar(21), icode varchar(21), qty numeric);"
    "INSERT INTO scmain2024_2025 VALUES (1, 'MAIN', 'BOLT', 10);"));
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  choose(w, QStringLiteral("Factory/Warehouse"));
  click(w->BTN_MODIFY);
  EXPECT_EQ(w->mEDIT_MODE, QStringLiteral("M"));
  EXPECT_TRUE(w->MTXT_DESCRIPTION->isEnabled());
  // Stock rows point to the warehouse by its abbreviation, so changing it would cut them off; the
  // description can be changed freely.
  EXPECT_FALSE(w->MTXT_ABVR->isEnabled());
  screenshot(QStringLiteral("frm_parameters_warehouse_in_use"));
}

TEST_F(ParameterWindow, AnEmptyDescriptionStopsTheSaveButtonClickedWithTheMouse)
{
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  choose(w, QStringLiteral("Employee Designations"));
  EXPECT_EQ(w->FRM_PARAMETERLIST->title(), QStringLiteral("Defined Employee Designations"));
  click(w->BTN_Add);
  ASSERT_EQ(focused(), w->MTXT_DESCRIPTION);
  // The description is still empty and has the focus, so the click has to be stopped even though
  // it comes from the mouse and no Enter was pressed.
  click(w->BTN_SAVE);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT code, description FROM parameter")), Rows{}) << "nothing saved";
  EXPECT_EQ(w->mEDIT_MODE, QStringLiteral("A")) << "still adding";
  EXPECT_EQ(focused(), w->MTXT_DESCRIPTION);
  // Typing goes on in the same entry without a second click on Add, which shows that the refusal
  // left the adding intact.
  key_in(QStringLiteral("Clerk"));
  click(w->BTN_SAVE);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT code, description FROM parameter")), (Rows{{"1", "CLERK"}}));
}

TEST_F(ParameterWindow, TripTypesNeedRateCategoriesFirst)
{
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  // No rate types are seeded, so choosing this list ends in a message and closes the editor. The
  // pointer w is not used after this call.
  choose(w, QStringLiteral("Trip Types"));
  EXPECT_EQ(c.ui->texts(), QStringList{"Rate Types Not Defined"});
  EXPECT_EQ(frame_count(), 0) << "the editor closes";
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_PARAMETERS"))->isEnabled());
}

// The loan types' list is "Loans & Advances": its entries' frame shows the "&" as it stands, not
// as the underline of an Alt letter.
// An abbreviation proposed from the description gives way to what the user types: it is selected
// when reached, by Enter or by a click in its middle, and typing after Ctrl+A replaces it too; once
// typed it is never proposed over again.
TEST_F(ParameterWindow, AProposedAbbreviationGivesWayToWhatIsTyped)
{
  // The two cases differ in how the abbreviation is reached and in how it is made: the warehouse
  // drops the blank, giving MAINSTORE, while the loan type keeps it and is cut at ten characters,
  // giving PERSONAL L.
  struct Case {
    const char* label;
    const char* list;
    const char* description;
    const char* proposed;
    bool by_click; // else Enter, then Ctrl+A
    const char* typed;
  } const cases[] = {
    {"a warehouse, a click in the middle", "Factory/Warehouse", "MAIN STORE", "MAINSTORE", true, "MS"},
    {"a loan type, Enter and Ctrl+A", "Loans & Advances", "PERSONAL LOAN", "PERSONAL L", false, "PL"},
  };
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  // Inside the loop c is the case and hides the fixture's member of the same name.
  for (const Case& c : cases) {
    choose(w, QString::fromLatin1(c.list));
    click(w->BTN_Add);
    ASSERT_EQ(focused(), w->MTXT_DESCRIPTION) << c.label;
    QTest::keyClicks(w->MTXT_DESCRIPTION, QString::fromLatin1(c.description));
    if (c.by_click) {
      QTest::mouseClick(w->MTXT_ABVR, Qt::LeftButton, {}, w->MTXT_ABVR->rect().center());
      settle();
    } else {
      press_enter();
    }
    ASSERT_EQ(focused(), w->MTXT_ABVR) << c.label;
    EXPECT_EQ(w->MTXT_ABVR->text(), QString::fromLatin1(c.proposed)) << c.label;
    // The click case types at once and relies on the selection made on arrival; this case selects
    // the text again with Ctrl+A before typing.
    if (!c.by_click)
      QTest::keyClick(w->MTXT_ABVR, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->MTXT_ABVR, QString::fromLatin1(c.typed));
    EXPECT_EQ(w->MTXT_ABVR->text(), QString::fromLatin1(c.typed)) << c.label;
    screenshot(QStringLiteral("frm_parameters_abbreviation_typed"));
    // Back to the description and out again: what was typed stays.
    QTest::mouseClick(w->MTXT_DESCRIPTION, Qt::LeftButton);
    settle();
    // The letter added makes the description really different, so leaving it would be an occasion
    // for a new proposal.
    QTest::keyClick(w->MTXT_DESCRIPTION, Qt::Key_End);
    QTest::keyClicks(w->MTXT_DESCRIPTION, QStringLiteral("S"));
    press_enter();
    EXPECT_EQ(w->MTXT_ABVR->text(), QString::fromLatin1(c.typed)) << c.label;
    // Cancel drops the unsaved entry, so the next case starts from the list of lists with nothing
    // pending.
    click(w->BTN_Cancel);
    QTest::keyClick(w->LST_PARAMETERLIST, Qt::Key_Escape); // back to the lists
    settle();
  }
}

TEST_F(ParameterWindow, TheLoanTypesFrameShowsTheAmpersandOfItsCaption)
{
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  choose(w, QStringLiteral("Loans & Advances"));
  const QString title = w->FRM_PARAMETERLIST->title();
  // A group box reads a single ampersand as the mark of an Alt letter, so the title must hold it
  // doubled. An empty mnemonic shows that no letter was taken.
  EXPECT_TRUE(QKeySequence::mnemonic(title).isEmpty()) << title.toStdString();
  // The doubled ampersand is turned back into one to compare the title as the user sees it.
  EXPECT_EQ(QString(title).replace(QStringLiteral("&&"), QStringLiteral("&")), QStringLiteral("Defined Loans & Advances"));
  screenshot(QStringLiteral("frm_parameters_loan_types"));
}

// Escape while an entry is added asks first; No keeps it, Yes closes the window without it.
// Escape in the list of lists closes at once, as there is nothing to lose.
TEST_F(ParameterWindow, EscapeAsksBeforeAnEntryBeingAddedIsLost)
{
  FRM_PARAMETERS* w = open_editor();
  ASSERT_NE(w, nullptr);
  choose(w, QStringLiteral("Department"));
  click(w->BTN_Add);
  // The text is left without Enter, so it is still Stores in mixed case when the checks below read
  // it.
  type(w->MTXT_DESCRIPTION, QStringLiteral("Stores"));
  const QString window = QStringLiteral("FRM_PARAMETERS");
  // Called without an answer, the helper declines the question, and the window must still be there
  // afterwards.
  expect_escape(w->MTXT_DESCRIPTION, window, QStringLiteral("Parameter"));
  ASSERT_EQ(main_window().open_window(window), w);
  EXPECT_EQ(w->MTXT_DESCRIPTION->text(), QStringLiteral("Stores"));
  screenshot(QStringLiteral("frm_parameters_escape_asks"));
  expect_escape(w->MTXT_DESCRIPTION, window, QStringLiteral("Parameter"), true);
  EXPECT_EQ(departments(), Rows{});

  w = open_editor();
  ASSERT_NE(w, nullptr);
  // Messages of the first half are cleared, so the last check can demand an exact list.
  c.ui->prompts.clear();
  w->LST_PARAMETERS->setFocus();
  QTest::keyClick(w->LST_PARAMETERS, Qt::Key_Escape);
  settle();
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_PARAMETERS")), nullptr);
  // The one message is a note shown on closing, not a question, and it appears although nothing
  // was changed.
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Changes made (if any) will take effect only on re-starting BRIMVALETTA")});
}

} // namespace
