// The stock tools of the maintenance window, opened from the main menu and used from the keyboard.
#include "stores/windows/fram_batch_expiry.h"
#include "stores/windows/frm_evaluate.h"

#include "common/services.h"
#include "common/windows/entry_window.h"
#include "common/user_rights.h"
#include "db/advisory_locks.h"
#include "schema/derived_objects.h"
#include "schema/financial_year.h"
#include "schema/stock_table.h"
#include "schema/windows/frm_maintainance.h"
#include "signin/windows/frm_parameters.h"
#include "support/result_rows.h"
#include "support/windows/main_window_test.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Drives the tools through the real main window. A test seeds the database, opens the maintenance
// window, presses a tool's button, fills the frame that appears, and then checks both the last
// message shown and the rows left behind.
class StoresToolsWindow : public MainWindowTest {
protected:
  // Two warehouses with their stock tables of the year 2024-25.
  void stores()
  {
    // The doubled quotes store the `wh` value as 'MAIN', with its own quotes and a trailing comma.
    // B1 has `batchissue` 1, which makes it the item that the batch expiry tool can offer.
    conn().exec_script(QStringLiteral(
      "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20240401', '20250331');"
      "INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main store', 'MAIN'), ('F', 2, 'Depot', 'DEPO');"
      "INSERT INTO stname (icode, item, unit, batchissue, wh) VALUES ('I1', 'Item One', 'PCS', 0, '''MAIN'','), "
      "('B1', 'Batch Item', 'PCS', 1, '''MAIN'',')"));
    schema::add_year_group_columns(conn(), {QDate(2024, 4, 1), QDate(2025, 3, 31)});
    // A failed assertion leaves this helper but not the test that called it. The year and the
    // warehouses have to be in the database before this call, since the tables are made from them:
    // scmain2024_2025 and scdepo2024_2025.
    ASSERT_TRUE(schema::create_stock_tables(conn(), 1).isEmpty());
  }
  QTemporaryDir home;
  FRM_MAINTAINANCE* tools()
  {
    // Gives nullptr when the window did not open, so callers assert the result before they use it.
    return open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  }
  // Presses the tool's button from the keyboard.
  static void press(FRM_MAINTAINANCE* tools, const char* button)
  {
    QPushButton* b = tools->tool_button(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr);
    // A disabled button would swallow the key without a sign, and the test would then read the
    // message of an earlier step. These assertions leave `press` alone, not the calling test.
    ASSERT_TRUE(b->isEnabled());
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    settle();
  }
  Rows rows(const QString& sql) { return rows_of(conn(), sql); }
  // The batch expiry tool opened from its button, over the stores and a receipt of batch BT1 of
  // the item B1 in MAIN; nullptr when it did not open.
  FRAM_BATCH_EXPIRY* batch_expiry()
  {
    stores();
    // Written straight into the stock table, whose name carries the warehouse and the year. The
    // date 20240501 lies inside 2024-25, and the expiry 20250630 is the old date that the frame
    // later shows.
    conn().exec(QStringLiteral("INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, batch, expiry) "
                               "VALUES (1, 'I', 'MAIN', 'B1', '20240501', 10, 8, 'BT1', '20250630')"));
    // An assertion that returns cannot stand in a function with a result, so a failure is recorded
    // here and the helper goes on.
    EXPECT_TRUE(schema::run_derived_objects(conn(), 1).isEmpty());
    FRM_MAINTAINANCE* w = tools();
    if (!w)
      return nullptr;
    press(w, "BTN_SHIFT_BatchExpiry");
    return w->findChild<FRAM_BATCH_EXPIRY*>();
  }
  // Picks the last warehouse of the frame's list (Main store, after Depot) from the keyboard and
  // leaves the list with Enter.
  void pick_main_store(FRM_EVALUATE* frame)
  {
    // End goes to the last row, so this helper relies on Main store sorting after Depot. A further
    // warehouse later in the alphabet would be picked in its place.
    frame->LST_WAREHOUSE->setFocus();
    QTest::keyClick(frame->LST_WAREHOUSE, Qt::Key_End);
    press_enter();
    settle();
  }
};

// A new company's first warehouse, added as the stock tools say (System > Parameter,
// "Factory/Warehouse"), gets its stock table of the year at once; a stock tool then offers it
// alone in its list, where Enter takes it.
TEST_F(StoresToolsWindow, TheFirstWarehouseAddedUnderParameterIsUsedByTheStockTools)
{
  // The year is there but no warehouse, so no stock table exists yet. The table must come from
  // saving the parameter, not from the test's own set-up, which is why `stores()` is not called.
  conn().exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20240401', '20250331')"));
  // Points the program's home at a temporary folder for this test; the variable belongs to the
  // whole process, so it is removed again at the end.
  qputenv("BRIMVALETTA_HOME", home.path().toLocal8Bit());
  auto* editor = open<FRM_PARAMETERS>(QStringLiteral("MENU_PARAMETERS"));
  ASSERT_NE(editor, nullptr);
  const QList<QListWidgetItem*> list = editor->LST_PARAMETERS->findItems(QStringLiteral("Factory/Warehouse"), Qt::MatchExactly);
  ASSERT_EQ(list.size(), 1);
  editor->LST_PARAMETERS->setCurrentItem(list.first());
  editor->LST_PARAMETERS->setFocus();
  QTest::keyClick(editor->LST_PARAMETERS, Qt::Key_Return);
  settle();
  QTest::mouseClick(editor->BTN_Add, Qt::LeftButton);
  settle();
  type(editor->MTXT_DESCRIPTION, QStringLiteral("Main store"));
  type(editor->MTXT_ABVR, QStringLiteral("MAIN"));
  QTest::keyClick(editor->MTXT_ABVR, Qt::Key_S, Qt::AltModifier); // Save
  settle();
  // The messages are searched as one joined text, since the unwanted words could stand inside a
  // longer message. They are printed on failure to show what was said instead.
  EXPECT_FALSE(c.ui->texts().join(u'|').contains(QStringLiteral("Base file not found"))) << c.ui->texts().join(u'|').toStdString();
  EXPECT_TRUE(c.ui->texts().contains(QStringLiteral("Warehouse MAIN is the company's first: its stock table SCMAIN2024_2025 of "
                                                    "the financial year 2024-2025 has been made. The stock tools can use it now.")))
    << c.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(rows(QStringLiteral("SELECT description, abvr FROM parameter WHERE type = 'F'")), (Rows{{"Main store", "MAIN"}}));
  frame_of(editor)->close();
  settle();

  FRM_MAINTAINANCE* w = tools();
  ASSERT_NE(w, nullptr);
  press(w, "BTN_PostOvhd");
  auto* frame = w->findChild<FRM_EVALUATE*>();
  ASSERT_NE(frame, nullptr);
  // The list must hold the new warehouse without a restart of the program or of the main window.
  ASSERT_EQ(frame->LST_WAREHOUSE->count(), 1);
  screenshot(QStringLiteral("stores_overhead_frame_one_warehouse"));
  EXPECT_LT(share_in_selection_colour(frame->LST_WAREHOUSE), 0.5) << "the list with the focus is no block of solid colour";
  // Focus is checked before Enter is pressed: nothing in this test selects a row or moves to the
  // list, so the frame itself must have done both for the lone warehouse to be taken.
  ASSERT_EQ(focused(), frame->LST_WAREHOUSE);
  press_enter();
  settle();
  // No receipt has been entered, so the counts are zero, yet the one year is counted. That shows
  // the new stock table was found.
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done: 1 years, 0 receipts taken up, 0 receipts costed"));
  EXPECT_EQ(w->findChild<FRM_EVALUATE*>(), nullptr);
  qunsetenv("BRIMVALETTA_HOME");
}

TEST_F(StoresToolsWindow, SpreadsBillOverheadsOverTheChosenWarehouse)
{
  stores();
  // The receipts are worth 10 x 90 = 900 and 10 x 10 = 100, together 1000. The supplier is
  // credited 1050, and the other 50 is the freight on the bill, which is the overhead to spread.
  conn().exec_script(QStringLiteral(
    "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate, vctp, vcno, vcdt) VALUES "
    "(1, 'I', 'MAIN', 'I1', '20240601', 10, 90, 'PUR', 1, '20240601'), (1, 'I', 'MAIN', 'B1', '20240601', 10, 10, 'PUR', 1, '20240601');"
    "INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, debit, credit) VALUES (1, '2024-2025', '20240601', 'PUR', 1, 'SUP', 0, 1050);"
    "INSERT INTO stbill (company, vctp, vcno, vcdt, mcode, amt) VALUES (1, 'PUR', 1, '20240601', 'FREIGHT', 50)"));
  FRM_MAINTAINANCE* w = tools();
  ASSERT_NE(w, nullptr);
  press(w, "BTN_PostOvhd");
  auto* frame = w->findChild<FRM_EVALUATE*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Check OverHead Cost"));
  EXPECT_EQ(frame->LST_WAREHOUSE->count(), 2);
  EXPECT_FALSE(frame->DCMB_ITEM->isVisible());
  screenshot(QStringLiteral("stores_overhead_frame"));
  // Leaving the list without a warehouse keeps the focus there.
  frame->LST_WAREHOUSE->setFocus();
  press_enter();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("WareHouse not selected"));
  EXPECT_EQ(focused(), frame->LST_WAREHOUSE);
  pick_main_store(frame);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done: 1 years, 2 receipts taken up, 2 receipts costed"));
  // The freight is spread by value: 50 / 1000 is 0.05 for each unit of value, so the rate 90 gets
  // 4.5 and the rate 10 gets 0.5. Over 10 pieces each that is 45 + 5 = 50, the whole freight.
  // Sorting by rate puts I1 first.
  EXPECT_EQ(rows(QStringLiteral("SELECT icode, trim_scale(ovhd)::text FROM scmain2024_2025 ORDER BY rate DESC")),
            (Rows{{"I1", "4.5"}, {"B1", "0.5"}}));
  EXPECT_EQ(w->findChild<FRM_EVALUATE*>(), nullptr);
  // The button has to be usable again once the frame has gone, so that the tool can be run a
  // second time.
  EXPECT_TRUE(w->tool_button(QStringLiteral("BTN_PostOvhd"))->isEnabled());
}

TEST_F(StoresToolsWindow, MirrorsTheTransfersOfTheChosenWarehouse)
{
  stores();
  // An outward line of MAIN, document T 5, whose `con` columns name its counterpart: document R 9
  // of DEPO, dated a day later. DEPO has no line of its own yet.
  conn().exec(QStringLiteral(
    "INSERT INTO scmain2024_2025 (company, chfy, inout, ofac, chseries, chnumber, chdate, icode, rcvd, conofac, confy, "
    "conseries, connumber, condate) VALUES (1, '2024-2025', 'O', 'MAIN', 'T', 5, '20240701', 'I1', 10, 'DEPO', '2024-2025', "
    "'R', 9, '20240702')"));
  FRM_MAINTAINANCE* w = tools();
  ASSERT_NE(w, nullptr);
  press(w, "BTN_CHK_CONTRA");
  auto* frame = w->findChild<FRM_EVALUATE*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Check Contra Challan"));
  pick_main_store(frame);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done: 1 rows mirrored, 0 earlier mirrors replaced"));
  // The mirror stands in the other warehouse's table with the sides exchanged: outward becomes
  // inward, the series is R from `conseries`, and `conofac` points back to MAIN. The 1 in `contra`
  // marks the row.
  EXPECT_EQ(rows(QStringLiteral("SELECT inout, chseries, conofac, contra::text FROM scdepo2024_2025")),
            (Rows{{"I", "R", "MAIN", "1"}}));
}

TEST_F(StoresToolsWindow, ChangesABatchExpiry)
{
  FRAM_BATCH_EXPIRY* frame = batch_expiry();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->BTN_BatchExpiry_Change->isEnabled());
  EXPECT_EQ(frame->CMB_BatchWarehouse->count(), 2);
  // A warehouse that is not in the list must be refused before anything else is filled; the Change
  // button is still disabled at this point.
  choose(frame->CMB_BatchWarehouse, QStringLiteral("NONE"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Selection"));
  choose(frame->CMB_BatchWarehouse, QStringLiteral("MAIN"));
  choose(frame->DCMB_BatchItem, QStringLiteral("Batch Item"));
  EXPECT_TRUE(frame->BTN_BatchExpiry_Change->isEnabled());
  choose(frame->DCMB_BatchNumber, QStringLiteral("BT1"));
  EXPECT_EQ(frame->LBL_OLD_EXP->text(), QStringLiteral("30/06/2025"));
  EXPECT_EQ(focused(), frame->DTP_NewExpiry);
  // The digits alone are typed. The date field puts them into day, month and year in turn, so
  // 31122025 becomes 31/12/2025.
  QTest::keyClicks(frame->DTP_NewExpiry, QStringLiteral("31122025"));
  press_enter();
  EXPECT_EQ(focused(), frame->BTN_BatchExpiry_Change);
  screenshot(QStringLiteral("stores_batch_expiry_frame"));
  QTest::keyClick(frame->BTN_BatchExpiry_Change, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Batch BT1 of Batch Item now expires on 31/12/2025 (1 lines of the warehouse MAIN)."));
  // The table holds one line, the receipt of BT1, so a single row shows the date written and
  // agrees with the "1 lines" of the message.
  EXPECT_EQ(rows(QStringLiteral("SELECT expiry::date::text FROM scmain2024_2025")), (Rows{{"2025-12-31"}}));
  // Back on the warehouse, whose list stays shut until asked for.
  EXPECT_EQ(focused(), frame->CMB_BatchWarehouse);
  EXPECT_FALSE(frame->CMB_BatchWarehouse->view()->isVisible());
  // The frame is ready for another batch, so Change is disabled again until a new choice is made.
  EXPECT_FALSE(frame->BTN_BatchExpiry_Change->isEnabled());
}

// The batch chosen has no line left when the change is asked for (another workstation took its
// lines away meanwhile): the tool says that nothing was changed, not that the batch now expires.
TEST_F(StoresToolsWindow, SaysWhenABatchExpiryChangedNothing)
{
  FRAM_BATCH_EXPIRY* frame = batch_expiry();
  ASSERT_NE(frame, nullptr);
  choose(frame->CMB_BatchWarehouse, QStringLiteral("MAIN"));
  choose(frame->DCMB_BatchItem, QStringLiteral("Batch Item"));
  choose(frame->DCMB_BatchNumber, QStringLiteral("BT1"));
  QTest::keyClicks(frame->DTP_NewExpiry, QStringLiteral("31122025"));
  press_enter();
  ASSERT_EQ(focused(), frame->BTN_BatchExpiry_Change);
  // Deleted after the batch was chosen, so the frame still holds BT1 and Change is still enabled.
  // Deleting earlier would leave no batch to choose, and the test would miss the case it is about.
  conn().exec(QStringLiteral("DELETE FROM scmain2024_2025"));
  QTest::keyClick(frame->BTN_BatchExpiry_Change, Qt::Key_Space);
  settle();
  EXPECT_EQ(c.ui->texts().last(),
            QStringLiteral("Batch BT1 of Batch Item has no line in the warehouse MAIN any more: nothing was changed."));
  screenshot(QStringLiteral("stores_batch_expiry_nothing_changed"));
  close_list();
}

TEST_F(StoresToolsWindow, RegeneratesUnitsAndLoadsFormsFromTheirButtons)
{
  stores();
  // One receipt in boxes of 12 pieces, with units in small letters. Its `form` field holds three
  // places, C, an empty one and H, while `formnumber` holds a number for the first place. The OLD
  // form is there to show that loading replaces the register.
  conn().exec_script(QStringLiteral(
    "INSERT INTO scmain2024_2025 (company, chfy, inout, tp, ofac, chseries, chnumber, chdate, icode, unit, iunit, cfact, form, "
    "formnumber) VALUES (1, '2024-2025', 'I', 'PUR', 'MAIN', 'P', 3, '20240611', 'I1', 'box', 'pcs', 12, 'C,,H', '101');"
    "INSERT INTO stform (company, form) VALUES (1, 'OLD')"));
  FRM_MAINTAINANCE* w = tools();
  ASSERT_NE(w, nullptr);
  // The answer is set before the button is pressed, because the question is asked and answered
  // while `press` is still running.
  c.ui->answer(msgbox::No);
  press(w, "BTN_UOM");
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done\nThe units were left as they were."));
  EXPECT_EQ(rows(QStringLiteral("SELECT count(*)::text FROM parameter WHERE type = 'L'")), (Rows{{"0"}}));
  c.ui->answer(msgbox::Yes);
  press(w, "BTN_UOM");
  // Two prompts come from one press: the question, then the result. The question is therefore the
  // last but one.
  EXPECT_EQ(c.ui->prompts.at(c.ui->prompts.size() - 2).text, QStringLiteral("Generate/Recreate UOM ?"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Done\n2 units in the units list, 3 units of items, from 2 stock tables"));
  // Units are stored in capitals. Each item has its own unit with the factor 1, and I1 also has
  // the box of 12 from its receipt. That makes three rows, over the two different units BOX and
  // PCS.
  EXPECT_EQ(rows(QStringLiteral("SELECT icode, unit, iunit, trim_scale(factor)::text FROM stname_uom ORDER BY icode, unit")),
            (Rows{{"B1", "PCS", "PCS", "1"}, {"I1", "BOX", "PCS", "12"}, {"I1", "PCS", "PCS", "1"}}));

  c.ui->answer(msgbox::Yes);
  press(w, "BTN_LOAD_FORM");
  EXPECT_EQ(c.ui->texts().last(),
            QStringLiteral("Transfer Done\n2 forms registered: 0 of bottling documents, 2 of stores documents of 2 warehouses"));
  // Numbers go to forms by position: C takes 101, and H, in the third place, has none. The empty
  // place gives no form, and OLD has gone.
  EXPECT_EQ(rows(QStringLiteral("SELECT form, formnumber, eprog FROM stform ORDER BY form")),
            (Rows{{"C", "101", "Store-MAIN"}, {"H", "", "Store-MAIN"}}));
}

// A stock tool kept waiting by another workstation past the lock wait says so in plain words, with
// nothing changed, instead of a program error; its window answers meanwhile.
TEST_F(StoresToolsWindow, ToolsKeptWaitingByAnotherWorkstationSaySoPlainly)
{
  stores();
  // Each tool needs something to do, or it could finish without meeting the lock: a batch receipt
  // with a freight bill for the overheads and the expiry, and a transfer to DEPO for the mirrors.
  conn().exec_script(QStringLiteral(
    "INSERT INTO scmain2024_2025 (company, chfy, inout, tp, ofac, chseries, chnumber, chdate, icode, rcvd, rate, batch, expiry, "
    "vctp, vcno, vcdt, conofac, confy, conseries, connumber, condate) VALUES "
    "(1, '2024-2025', 'I', 'PUR', 'MAIN', 'P', 1, '20240601', 'B1', 10, 10, 'BT1', '20250630', 'PUR', 1, '20240601', NULL, NULL, "
    "NULL, NULL, NULL), "
    "(1, '2024-2025', 'O', 'TRF', 'MAIN', 'T', 5, '20240701', 'I1', 10, 7, NULL, NULL, NULL, NULL, NULL, 'DEPO', '2024-2025', "
    "'R', 9, '20240702');"
    "INSERT INTO stbill (company, vctp, vcno, vcdt, mcode, amt) VALUES (1, 'PUR', 1, '20240601', 'FREIGHT', 50)"));
  ASSERT_TRUE(schema::run_derived_objects(conn(), 1).isEmpty());
  // Taken before any tool runs and compared after each case. NULL is shown as "-", so an overhead
  // written as 0 would be noticed too.
  const Rows before = rows(QStringLiteral("SELECT icode, COALESCE(trim_scale(ovhd)::text, '-'), COALESCE(expiry::date::text, '-') "
                                          "FROM scmain2024_2025 ORDER BY icode"));
  // The tools' connections wait a moment for a lock.
  db::DataSource source = c.source_without_login();
  // PostgreSQL waits for a lock without limit by default, which would hang the test. With 300 ms
  // the statement fails instead, and the tool has to turn that failure into its message. The
  // window's connection is opened again because the option is given on connecting.
  source.insert(QStringLiteral("options"), QStringLiteral("-c lock_timeout=300ms"));
  conn().open(QStringLiteral("PAY-L"), source, TestDatabase::login(), QString());
  const QString rows_busy = QStringLiteral("Another workstation is using the stock rows of the warehouse MAIN. Nothing was "
                                           "changed: try again when it has finished.");
  FRM_MAINTAINANCE* w = tools();
  ASSERT_NE(w, nullptr);
  const auto evaluate = [&](const char* button) {
    press(w, button);
    pick_main_store(w->findChild<FRM_EVALUATE*>());
  };
  const struct {
    const char* label;
    // The text starts with SELECT for a row lock or with "list " and the name of a list; the
    // remaining form stands for the stock issue lock of item I1 in DEPO.
    QString held; // what the other workstation holds: a statement that locks rows, or a list's lock
    std::function<void()> run;
    QString told;
  } cases[] = {
    {"overheads of receipts another workstation is changing", QStringLiteral("SELECT 1 FROM scmain2024_2025 FOR UPDATE"),
     [&] { evaluate("BTN_PostOvhd"); }, rows_busy},
    {"mirrors of an item another workstation issues", QStringLiteral("issue DEPO I1"), [&] { evaluate("BTN_CHK_CONTRA"); },
     rows_busy},
    {"expiry of a batch another workstation is changing", QStringLiteral("SELECT 1 FROM scmain2024_2025 FOR UPDATE"),
     [&] {
       press(w, "BTN_SHIFT_BatchExpiry");
       auto* frame = w->findChild<FRAM_BATCH_EXPIRY*>();
       choose(frame->CMB_BatchWarehouse, QStringLiteral("MAIN"));
       choose(frame->DCMB_BatchItem, QStringLiteral("Batch Item"));
       choose(frame->DCMB_BatchNumber, QStringLiteral("BT1"));
       QTest::keyClicks(frame->DTP_NewExpiry, QStringLiteral("31122025"));
       press_enter();
       QTest::keyClick(frame->BTN_BatchExpiry_Change, Qt::Key_Space);
       settle();
       // The frame is left through its abort button, so the next case starts without it. The
       // refusal must still be the last message afterwards, so leaving may add none of its own.
       QTest::keyClick(frame->BTN_BatchExpiry_ABORT, Qt::Key_Space);
       settle();
     },
     QStringLiteral("Another workstation is using the stock rows of this item. Nothing was changed: try again when it has finished.")},
    {"units another workstation regenerates", QStringLiteral("list L"),
     [&] {
       c.ui->answer(msgbox::Yes);
       press(w, "BTN_UOM");
     },
     QStringLiteral("Another workstation is regenerating the units. They were left as they are: regenerate them again once it "
                    "has finished.")},
    {"forms another workstation loads", QStringLiteral("list STFORM/1"), [&] { press(w, "BTN_LOAD_FORM"); },
     QStringLiteral("Another workstation is loading the forms of the company or using an account they name. The register was "
                    "left as it is: load them again once it has finished.")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    db::Connection other = c.database.connect();
    // The transaction keeps its locks while the tool runs and the results are checked. It is
    // declared after the connection it uses and so is destroyed before it, at the end of each
    // turn, which leaves the next case with its own lock alone.
    db::Transaction holding(other);
    if (k.held.startsWith(QLatin1String("SELECT")))
      other.exec(k.held);
    else if (k.held.startsWith(QLatin1String("list ")))
      db::lock_for_transaction(other, db::lookup_list_lock(k.held.mid(5)));
    else
      db::lock_for_transaction(other, db::stock_issue_lock(1, QStringLiteral("DEPO"), QStringLiteral("I1")));
    k.run();
    EXPECT_EQ(c.ui->texts().last(), k.told);
    // Plain reads do not wait for row locks in PostgreSQL, so the rows can be compared while the
    // other workstation still holds them.
    EXPECT_EQ(rows(QStringLiteral("SELECT icode, COALESCE(trim_scale(ovhd)::text, '-'), COALESCE(expiry::date::text, '-') "
                                  "FROM scmain2024_2025 ORDER BY icode")),
              before);
    // The mirrors would have been written to DEPO's table and the units to the lookup type L,
    // which the comparison of MAIN's rows cannot show. Both have to be empty after every case.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*)::text FROM scdepo2024_2025")), (Rows{{"0"}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*)::text FROM parameter WHERE type = 'L'")), (Rows{{"0"}}));
  }
}

// A company without warehouses: every stock tool says so, and the tools that work on one warehouse
// leave no frame behind.
TEST_F(StoresToolsWindow, EveryStockToolSaysWhenTheCompanyHasNoWarehouse)
{
  const QString none = QStringLiteral("The company has no warehouse. Add one to the list \"Factory/Warehouse\" (System > Parameter) first.");
  const QString forms = QStringLiteral("Transfer Done\n0 forms registered: 0 of bottling documents, 0 of stores documents of 0 "
                                       "warehouses\nThe company has no warehouse with a stock table: no stores document was read.");
  const QString units = QStringLiteral("Done\n0 units in the units list, 0 units of items, from 0 stock tables\nThe company has "
                                       "no warehouse with a stock table: the units are the items' own.");
  const struct ToolCase {
    const char* button;
    QString message;
  } cases[] = {{"BTN_PostOvhd", none}, {"BTN_CHK_CONTRA", none}, {"BTN_SHIFT_BatchExpiry", none}, {"BTN_UOM", units},
               {"BTN_LOAD_FORM", forms}};
  FRM_MAINTAINANCE* w = tools();
  ASSERT_NE(w, nullptr);
  for (const auto& tool : cases) {
    SCOPED_TRACE(tool.button);
    // Set for every button so that the loop can treat them alike; the units tool would otherwise
    // wait for its question to be answered.
    c.ui->answer(msgbox::Yes);
    press(w, tool.button);
    EXPECT_EQ(c.ui->texts().last(), tool.message);
    EXPECT_EQ(w->findChild<EntryWindow*>(), nullptr);
    // A tool that stops early must still give its button back.
    EXPECT_TRUE(w->tool_button(QString::fromLatin1(tool.button))->isEnabled());
  }
  screenshot(QStringLiteral("stores_tools_without_warehouse"));
}

// A warehouse chosen that has no stock table, or no item kept by batch: the tool says so.
TEST_F(StoresToolsWindow, SaysWhatAWarehouseLacks)
{
  // The warehouses are in the parameter list, but no financial year is added and no stock table is
  // made. The tools can therefore offer both warehouses and find out what is missing only after
  // one is chosen.
  conn().exec_script(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main store', 'MAIN'), "
                                    "('F', 2, 'Depot', 'DEPO')"));
  FRM_MAINTAINANCE* w = tools();
  ASSERT_NE(w, nullptr);
  for (const char* button : {"BTN_PostOvhd", "BTN_CHK_CONTRA"}) {
    SCOPED_TRACE(button);
    press(w, button);
    auto* frame = w->findChild<FRM_EVALUATE*>();
    ASSERT_NE(frame, nullptr);
    pick_main_store(frame);
    EXPECT_EQ(c.ui->texts().last(), QStringLiteral("The warehouse MAIN has no stock table in any financial year: nothing was done."));
    EXPECT_EQ(w->findChild<FRM_EVALUATE*>(), nullptr);
  }
  press(w, "BTN_SHIFT_BatchExpiry");
  auto* frame = w->findChild<FRAM_BATCH_EXPIRY*>();
  ASSERT_NE(frame, nullptr);
  // Here the frame does open, since the company has warehouses. It closes itself once the chosen
  // one turns out to have no batch item, so no other field is filled.
  choose(frame->CMB_BatchWarehouse, QStringLiteral("MAIN"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("No item kept by batch has moved in the warehouse MAIN: there is no batch to change."));
  // Lets the pending events run, so that the frame is really gone before it is looked for.
  settle();
  EXPECT_EQ(w->findChild<FRAM_BATCH_EXPIRY*>(), nullptr);
}

TEST_F(StoresToolsWindow, TheStockToolsNeedTheRepostRight)
{
  FRM_MAINTAINANCE* w = tools();
  ASSERT_NE(w, nullptr);
  // The user changes after the window is open, so the buttons themselves must check the right and
  // not rely on how the window was reached.
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  // This gives the right to the menu option alone. The repost right is a separate one and stays
  // missing.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', 'Maintainance', 1)"));
  for (const char* button : {"BTN_PostOvhd", "BTN_CHK_CONTRA", "BTN_SHIFT_BatchExpiry", "BTN_UOM", "BTN_LOAD_FORM"}) {
    press(w, button);
    // The company has no warehouse either, yet the message is about the right: that check comes
    // before the one for warehouses.
    EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("You have no right to \"%1\"").arg(kRepostRight))) << button;
  }
  EXPECT_EQ(w->findChild<FRM_EVALUATE*>(), nullptr);
}

} // namespace
