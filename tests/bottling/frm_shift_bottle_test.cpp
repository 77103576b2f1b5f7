// The shift frame, opened from the maintenance window in both its modes and used from the keyboard.
#include "bottling/windows/frm_shift_bottle.h"

#include "common/user_rights.h"
#include "db/advisory_locks.h"
#include "schema/windows/frm_maintainance.h"
#include "support/ledger_checks.h"
#include "support/windows/main_window_test.h"
#include "window_captions.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the shift frame by key presses through its two buttons in the maintenance window, then
// compares message texts, focus and table rows with what is expected. The seed gives one bottling
// document and one transport load, each with a matching ledger row, so a shift must move the
// document and its posting together. Both moving tests call the seed before they open the window;
// the rights test needs no documents. Within a test the steps build on each other, since entries
// made in the frame carry over to later key presses.
class ShiftBottleWindow : public MainWindowTest {
protected:
  void seed()
  {
    // The lock date is later set by an UPDATE on company 1, which would change nothing if this row
    // did not exist.
    conn().exec(QStringLiteral("INSERT INTO brimvaletta (company) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM brimvaletta "
                               "WHERE company = 1)"));
    // Document 15 spans two rows, so a shift that moves only one of them shows up. The row in
    // series 2024-2025B gives the series box its second entry and must not count towards the
    // shift.
    conn().exec(QStringLiteral("INSERT INTO bottle (company, fill_empty, series, sn, edt, id) VALUES "
                               "(1, 'F', '2024-2025A', 15, '2024-06-10', 'COLA'), "
                               "(1, 'F', '2024-2025A', 15, '2024-06-10', 'SODA'), "
                               "(1, 'F', '2024-2025B', 1, '2024-06-01', 'COLA')"));
    // These postings share number and day with the documents: FEA 15 belongs to the bottling
    // document, TV 3 to the transport load.
    conn().exec(QStringLiteral("INSERT INTO ledger (company, fy, vctp, vcno, vcdt, mcode) VALUES "
                               "(1, '2024-2025', 'FEA', 15, '2024-06-10', 'P1'), "
                               "(1, '2024-2025', 'TV', 3, '2024-06-10', 'TR')"));
    conn().exec(QStringLiteral("INSERT INTO transport_load (company, series, sn, edt) VALUES "
                               "(1, '2024-2025', 3, '2024-06-10')"));
    add_accounts(conn(), {"P1", "TR"});
  }
  // Returns null when the press opened no frame, which is how the rights test recognises a
  // refusal. The frame is looked up among the window's children, so a closed frame must be gone
  // before the next lookup.
  FRM_SHIFT_BOTTLE* open_frame(FRM_MAINTAINANCE* tools, const char* button)
  {
    QPushButton* b = tools->tool_button(QString::fromLatin1(button));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    settle();
    return tools->findChild<FRM_SHIFT_BOTTLE*>();
  }
  // Gives only the first column of the first row, so a query that can match several rows has to
  // aggregate them into one text.
  QString rows(const QString& sql) { return conn().exec(sql).value(0, 0).toString(); }
  // Replaces what the number box holds.
  static void retype(QLineEdit* box, const QString& text)
  {
    box->setFocus();
    // The selection makes the typed digits replace the old number; without it, typing 21 into a
    // box holding 15 would mix the two.
    box->selectAll();
    QTest::keyClicks(box, text);
  }
};

TEST_F(ShiftBottleWindow, MovesABottlingDocumentFromTheKeyboard)
{
  seed();
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  FRM_SHIFT_BOTTLE* w = open_frame(tools, "BTN_SHIFT_BOTTLE");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Shift Bottling Date"));
  // Every box has its caption, those the messages name it by among them.
  const std::pair<QWidget*, const char*> captions[] = {
    {w->CMB_SHIFT_BOTTLE, "Document"},        {w->CMB_SHIFT_BOTTLE_SERIES, "Series"},
    {w->TXT_SHIFT_BOTTLE_SN[0], "Voucher Number"}, {w->LBL_SHIFT_BOTTLE_FEDT, "Date"},
    {w->TXT_SHIFT_BOTTLE_SN[1], "Voucher Number"}, {w->DTP_SHIFT_BOTTLE_TEDT, "Date"},
  };
  for (const auto& [box, caption] : captions)
    EXPECT_EQ(caption_of(w, box), QString::fromLatin1(caption)) << box->objectName().toStdString();

  choose(w->CMB_SHIFT_BOTTLE, QStringLiteral("NO SUCH KIND"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Document Type"));
  // The kind keeps the focus.
  EXPECT_EQ(focused(), w->CMB_SHIFT_BOTTLE);
  choose(w->CMB_SHIFT_BOTTLE, QStringLiteral("EXCISABLE INVOICE"));
  EXPECT_EQ(focused(), w->CMB_SHIFT_BOTTLE_SERIES);
  ASSERT_EQ(w->CMB_SHIFT_BOTTLE_SERIES->count(), 2);
  EXPECT_EQ(w->CMB_SHIFT_BOTTLE_SERIES->itemText(0), QStringLiteral("2024-2025A"));
  choose(w->CMB_SHIFT_BOTTLE_SERIES, QStringLiteral("2024-2025A"));
  EXPECT_EQ(focused(), w->TXT_SHIFT_BOTTLE_SN[0]);

  // A number the series lacks keeps the focus; the document found shows its day.
  retype(w->TXT_SHIFT_BOTTLE_SN[0], QStringLiteral("16"));
  press_enter();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Voucher Number"));
  EXPECT_EQ(focused(), w->TXT_SHIFT_BOTTLE_SN[0]);
  retype(w->TXT_SHIFT_BOTTLE_SN[0], QStringLiteral("15"));
  press_enter();
  EXPECT_EQ(w->LBL_SHIFT_BOTTLE_FEDT->text(), Value(QDate(2024, 6, 10)).toString());
  // The new number starts as the old one, so a user who changes only the date can leave it alone.
  EXPECT_EQ(w->TXT_SHIFT_BOTTLE_SN[1]->text(), QStringLiteral("15"));
  EXPECT_EQ(focused(), w->TXT_SHIFT_BOTTLE_SN[1]);
  retype(w->TXT_SHIFT_BOTTLE_SN[1], QStringLiteral("21"));
  press_enter();
  EXPECT_EQ(focused(), w->DTP_SHIFT_BOTTLE_TEDT);
  // The digits are day, month and year without separators: 01072024 is 1 July 2024, stored below
  // as 2024-07-01.
  QTest::keyClicks(w->DTP_SHIFT_BOTTLE_TEDT, QStringLiteral("01072024"));
  press_enter();
  EXPECT_EQ(focused(), w->BTN_SHIFT_BOTTLE_DOC);
  screenshot(QStringLiteral("frm_shift_bottle"));

  // The day the label shows is for the eye only: the shift moves the document from the day found.
  w->LBL_SHIFT_BOTTLE_FEDT->setText(QStringLiteral("31/12/2099"));
  // The lock date equals the document's own day, so the lock includes its last day. The target, 1
  // July, lies after it, as does the label's 2099 date; the refusal can therefore come only from
  // the day found, 10 June.
  conn().exec(QStringLiteral("UPDATE brimvaletta SET bolkdt = '2024-06-10' WHERE company = 1"));
  QTest::keyClick(w->BTN_SHIFT_BOTTLE_DOC, Qt::Key_Space);
  settle();
  EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("Can not Shift: bottling entries are locked up to ")));
  // DISTINCT folds the document's two rows into one text while they agree. A shift that moved just
  // one of them would give two entries separated by a comma.
  EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(DISTINCT sn || ' ' || edt, ',') FROM bottle WHERE series = '2024-2025A'")),
            QStringLiteral("15 2024-06-10"));

  conn().exec(QStringLiteral("UPDATE brimvaletta SET bolkdt = NULL WHERE company = 1"));
  // Another workstation posting the document keeps the shift waiting past the lock wait (a moment
  // here): the user is told so in plain words, and nothing has moved.
  {
    db::DataSource source = c.source_without_login();
    // PostgreSQL applies the options when a session starts, so the connection is reopened with
    // them instead of being altered in place. The short wait stays in force for the later shift
    // too.
    source.insert(QStringLiteral("options"), QStringLiteral("-c lock_timeout=300ms"));
    conn().open(QStringLiteral("PAY-L"), source, TestDatabase::login(), QString());
    // The lock needs a session of its own: PostgreSQL lets a session take again an advisory lock
    // it already holds, so the shift would not wait on its own connection.
    db::Connection other = c.database.connect();
    db::Transaction posting(other);
    // The key names the document by its old number, 15, not by the 21 it is to become. The lock
    // lasts until the transaction ends with this block.
    db::lock_for_transaction(other, db::bottle_document_lock(1, QStringLiteral("F"), QStringLiteral("2024-2025A"), 15));
    QTest::keyClick(w->BTN_SHIFT_BOTTLE_DOC, Qt::Key_Space);
    settle();
    EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Another workstation is using this document or one of its accounts. Nothing "
                                                   "was changed: try again when it has finished."));
    EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(DISTINCT sn || ' ' || edt, ',') FROM bottle WHERE series = '2024-2025A'")),
              QStringLiteral("15 2024-06-10"));
  }
  // Nothing is entered again: the number 21 and the date 1 July have survived both refusals, and
  // the same key press now succeeds because the lock went with the block above.
  QTest::keyClick(w->BTN_SHIFT_BOTTLE_DOC, Qt::Key_Space);
  settle();
  // Three rows are the two bottle rows plus the one FEA ledger row.
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Shifted (3 rows)"));
  EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(DISTINCT sn || ' ' || edt, ',') FROM bottle WHERE series = '2024-2025A'")),
            QStringLiteral("21 2024-07-01"));
  EXPECT_EQ(rows(QStringLiteral("SELECT vcno || ' ' || vcdt FROM ledger WHERE vctp = 'FEA'")), QStringLiteral("21 2024-07-01"));
  EXPECT_EQ(w->TXT_SHIFT_BOTTLE_SN[0]->text(), QStringLiteral("0"));
  EXPECT_EQ(focused(), w->CMB_SHIFT_BOTTLE);

  QTest::keyClick(w->BTN_SHIFT_BOTTLE_CLOSE, Qt::Key_Space);
  settle();
  // Closing must remove the frame, not just hide it, and give the button back so the tool can be
  // opened again.
  EXPECT_EQ(tools->findChild<FRM_SHIFT_BOTTLE*>(), nullptr);
  EXPECT_TRUE(tools->tool_button(QStringLiteral("BTN_SHIFT_BOTTLE"))->isEnabled());
}

TEST_F(ShiftBottleWindow, MovesATransportLoadAndEndsOnAnEmptyNumber)
{
  seed();
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  FRM_SHIFT_BOTTLE* w = open_frame(tools, "BTN_TRANSPORT_LOAD_SHIFT");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Shift Transport Load Date"));
  EXPECT_FALSE(w->CMB_SHIFT_BOTTLE->isVisible());
  EXPECT_EQ(caption_of(w, w->CMB_SHIFT_BOTTLE_SERIES), QStringLiteral("Series"));
  EXPECT_EQ(caption_of(w, w->TXT_SHIFT_BOTTLE_SN[0]), QStringLiteral("Voucher Number"));
  EXPECT_EQ(caption_of(w, w->DTP_SHIFT_BOTTLE_TEDT), QStringLiteral("Date"));
  screenshot(QStringLiteral("frm_shift_transport_load"));
  // With the kind hidden and the series already filled in, entry starts at the number.
  EXPECT_EQ(w->CMB_SHIFT_BOTTLE_SERIES->currentText(), QStringLiteral("2024-2025"));
  EXPECT_EQ(focused(), w->TXT_SHIFT_BOTTLE_SN[0]);

  retype(w->TXT_SHIFT_BOTTLE_SN[0], QStringLiteral("3"));
  press_enter();
  // Enter goes straight from the number to the date here, without stopping at a new number, and
  // the load keeps its number 3.
  EXPECT_EQ(focused(), w->DTP_SHIFT_BOTTLE_TEDT);
  // A day outside the financial year keeps the focus.
  QTest::keyClicks(w->DTP_SHIFT_BOTTLE_TEDT, QStringLiteral("01042025"));
  press_enter();
  // 1 April 2025 is one day past the end of the year 2024-2025, so this checks the upper limit
  // right at its edge.
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Date Should be between %1 and %2")
                                    .arg(Value(QDate(2024, 4, 1)).toString(), Value(QDate(2025, 3, 31)).toString()));
  EXPECT_EQ(focused(), w->DTP_SHIFT_BOTTLE_TEDT);
  w->DTP_SHIFT_BOTTLE_TEDT->setDate(QDate(2024, 6, 12));
  press_enter();
  QTest::keyClick(w->BTN_SHIFT_BOTTLE_DOC, Qt::Key_Space);
  settle();
  // Two rows are the load itself and its TV ledger row.
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Shifted (2 rows)"));
  EXPECT_EQ(rows(QStringLiteral("SELECT sn || ' ' || edt FROM transport_load")), QStringLiteral("3 2024-06-12"));
  EXPECT_EQ(rows(QStringLiteral("SELECT vcno || ' ' || vcdt FROM ledger WHERE vctp = 'TV'")), QStringLiteral("3 2024-06-12"));

  // Enter on the number 0 ends the tool.
  EXPECT_EQ(focused(), w->TXT_SHIFT_BOTTLE_SN[0]);
  press_enter();
  settle();
  EXPECT_EQ(tools->findChild<FRM_SHIFT_BOTTLE*>(), nullptr);
}

TEST_F(ShiftBottleWindow, ShiftingNeedsItsRight)
{
  auto* tools = open<FRM_MAINTAINANCE>(QStringLiteral("MENU_MAINTAINANCE"));
  ASSERT_NE(tools, nullptr);
  // The user changes only after the window is open, so the presses below test the tools' right and
  // not the opening of the window.
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  // CLERK gets the menu option alone, which shows that it does not bring the right to shift with
  // it.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', 'Maintainance', 1)"));
  for (const char* button : {"BTN_SHIFT_BOTTLE", "BTN_TRANSPORT_LOAD_SHIFT"}) {
    EXPECT_EQ(open_frame(tools, button), nullptr) << button;
    EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("You have no right to \"%1\"").arg(kShiftRight)));
  }
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', $1, 1)"),
              {Value(kShiftRight)});
  // The window has stayed open since the refusals, so the right must be looked up at each press;
  // one remembered from the window's opening would still refuse.
  EXPECT_NE(open_frame(tools, "BTN_SHIFT_BOTTLE"), nullptr);
}

} // namespace
