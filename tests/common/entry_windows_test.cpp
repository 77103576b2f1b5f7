/*
 * Drives the entry-window helpers with real Qt widgets and simulated keys, then checks the text,
 * focus, colours and visibility that result. The EntryWindow fixture gives its fields different
 * entry rules, and its tests need the window active, because focus and sent keys follow the active
 * window. The other tests build their own widgets and pass them, or a window's name, straight to a
 * helper. Focus moves and sent keys travel through the event queue, so those tests run
 * processEvents between the action and the check.
 */
#include "common/windows/entry_field_filter.h"
#include "common/windows/entry_windows.h"
#include "common/windows/send_keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// An entry window with two numeric fields, a text field and a combo, shown and active so that the
// focus moves as it would for a user.
class EntryWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    auto* layout = new QVBoxLayout(&window);
    // The pairs hold the addresses of the members, so the assignment through edit fills amount,
    // rate and name_box themselves. Creation order is also Qt's tab order: Enter in amount is
    // expected to land in rate, and Enter in name_box in combo, so reordering the fields breaks
    // those tests.
    for (auto [edit, name] : {std::pair{&amount, "TXT_AMOUNT"}, std::pair{&rate, "TXT_RATE"}, std::pair{&name_box, "TXT_NAME"}}) {
      *edit = new QLineEdit(&window);
      (*edit)->setObjectName(QString::fromLatin1(name));
      layout->addWidget(*edit);
    }
    combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("CMB_DEPT"));
    combo->setEditable(true);
    // Both items start with AB, so only the third letter typed decides between them.
    combo->addItems({QStringLiteral("ABC"), QStringLiteral("ABD")});
    layout->addWidget(combo);
    EntryFieldRules numeric;
    numeric.numeric = true;
    install_entry_rules(amount, numeric);
    // Copied after numeric is set, so rate takes digits as amount does, and adds the slash; unlike
    // amount, it does not move on at Enter.
    EntryFieldRules date_part = numeric;
    date_part.extra = QStringLiteral("/");
    date_part.no_enter_move = true;
    install_entry_rules(rate, date_part);
    EntryFieldRules any_key;
    // Leaves the characters alone and acts on Enter only, by turning it into a Tab.
    any_key.keys = EntryFieldRules::Keys::EnterToTab;
    install_entry_rules(name_box, any_key);
    window.show();
    window.activateWindow();
    // A fatal failure in SetUp makes gtest skip the test body, so no focus check runs against a
    // window that never became active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Runs the event loop after the change, so that whatever the focus handling has queued is done
  // before the test sends its first key.
  void focus(QWidget* w)
  {
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
  }

  // Parent of the fields below, which it deletes with itself; the plain pointers need no clean-up.
  QWidget window;
  QLineEdit* amount = nullptr;
  QLineEdit* rate = nullptr;
  QLineEdit* name_box = nullptr;
  QComboBox* combo = nullptr;
};

} // namespace

TEST_F(EntryWindow, NumericFieldKeepsDigitsPointAndMinus)
{
  focus(amount);
  // The letters a and x are dropped and the box holds "12.5-": a minus is taken even at the end.
  // Backspace then removes it, which also shows that editing keys pass the filter.
  QTest::keyClicks(amount, QStringLiteral("12a.5-x"));
  QTest::keyClick(amount, Qt::Key_Backspace);
  EXPECT_EQ(amount->text(), QStringLiteral("12.5"));
  // QTest hands the keys to the widget it is given, so rate need not have the focus. The slash
  // passes through the extra characters, while b is still dropped.
  QTest::keyClicks(rate, QStringLiteral("1/2b"));
  EXPECT_EQ(rate->text(), QStringLiteral("1/2"));
}

TEST_F(EntryWindow, EnterMovesToTheNextFieldAndNeverReachesTheField)
{
  focus(amount);
  QTest::keyClicks(amount, QStringLiteral("100"));
  QTest::keyClick(amount, Qt::Key_Return);
  // Enter does not move the focus at once: it queues a Tab, which has to be delivered before the
  // focus is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), rate);
  EXPECT_EQ(amount->text(), QStringLiteral("100"));
  // The keys after the Tab reach the next field.
  QTest::keyClicks(rate, QStringLiteral("5"));
  EXPECT_EQ(rate->text(), QStringLiteral("5"));
}

TEST_F(EntryWindow, EnterWithoutMoveIsDropped)
{
  focus(rate);
  QTest::keyClick(rate, Qt::Key_Return);
  // Gives a Tab sent by mistake the chance to arrive; without this the check below would pass even
  // if the focus were about to move.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), rate);
}

TEST_F(EntryWindow, AnyKeyFieldTakesEverythingButEnter)
{
  focus(name_box);
  QTest::keyClicks(name_box, QStringLiteral("A.B/c"));
  // Key_Enter is the keypad key, where the tests above press Key_Return; both have to count as
  // Enter.
  QTest::keyClick(name_box, Qt::Key_Enter);
  QCoreApplication::processEvents();
  EXPECT_EQ(name_box->text(), QStringLiteral("A.B/c"));
  EXPECT_EQ(QApplication::focusWidget(), combo);
}

TEST_F(EntryWindow, FocusedFieldShowsTheSelectionColoursNotABlackBlock)
{
  // Takes the focus off amount, so that its colours are set in the unfocused state and the later
  // focus call brings a real focus-in event.
  focus(rate);
  const QColor blue(0x30, 0x8c, 0xc6);
  QPalette palette = amount->palette();
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Highlight, blue);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  amount->setPalette(palette);
  focus(amount);
  // The two pairs change places: black on white becomes white on blue, and selected text becomes
  // blue on white. Swapping only the first pair would make a selection vanish into the field.
  EXPECT_EQ(amount->palette().color(QPalette::Text), QColor(Qt::white));
  EXPECT_EQ(amount->palette().color(QPalette::Base), blue) << "not black";
  EXPECT_EQ(amount->palette().color(QPalette::Highlight), QColor(Qt::white)) << "selected text stays readable";
  EXPECT_EQ(amount->palette().color(QPalette::HighlightedText), blue);
  // Losing the focus has to bring back the colours the field had before, not the defaults of the
  // style.
  focus(rate);
  EXPECT_EQ(amount->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(amount->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(EntryWindow, SendKeysSelectsTheWholeText)
{
  focus(name_box);
  name_box->setText(QStringLiteral("Ravi Kumar"));
  // Starts in the middle of the text, so that Home has to work before the shifted End can select
  // all ten characters.
  name_box->setCursorPosition(4);
  SendKeys(QStringLiteral("{Home}+{End}"));
  QCoreApplication::processEvents();
  EXPECT_EQ(name_box->selectedText(), QStringLiteral("Ravi Kumar"));
  // The x replaces the selected name, LEFT puts the cursor before it, and the plus applies Shift
  // to the whole bracket, so AB lands in front of x. The tilde is Enter.
  SendKeys(QStringLiteral("x{LEFT}+(ab)~"));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents(); // the Tab that the Enter sends is queued in turn
  EXPECT_EQ(name_box->text(), QStringLiteral("ABx"));
  EXPECT_EQ(QApplication::focusWidget(), combo) << "the Enter sent moved on";
}

namespace {

// A field that notes the keys it is given.
class KeyRecorder : public QWidget {
public:
  KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
  QStringList keys;

protected:
  // Neither handler calls the base class, so the event stays accepted and goes no further. Keys
  // are noted by number, and the test builds its expected text with the same format.
  void keyPressEvent(QKeyEvent* e) override { keys << QStringLiteral("press %1").arg(e->key()); }
  void keyReleaseEvent(QKeyEvent* e) override { keys << QStringLiteral("release %1").arg(e->key()); }
};

} // namespace

TEST(SetInsertKey, PressesInsertInTheFocusedFieldOnlyWhenOn)
{
  KeyRecorder field;
  field.show();
  field.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  field.setFocus(Qt::OtherFocusReason);
  // The off case runs first, while the list is empty, so a key sent by mistake would show. The
  // call names no widget: the key goes to whichever field has the focus.
  SET_INSERT_KEY(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(field.keys, QStringList());
  SET_INSERT_KEY(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(field.keys, (QStringList{QStringLiteral("press %1").arg(Qt::Key_Insert),
                                     QStringLiteral("release %1").arg(Qt::Key_Insert)}));
}

TEST(CheckBox, ShowsItsSwappedColoursOnABackgroundOfItsOwn)
{
  QWidget window;
  auto* check = new QCheckBox(QStringLiteral("Statutory Leave"), &window);
  // Read before the highlight changes the palette; the last check needs the original text colour
  // to compare with.
  const QColor text = check->palette().color(QPalette::WindowText);
  const QColor selection = check->palette().color(QPalette::Highlight);
  HIGHLIGHT_CONTROL(check, true);
  EXPECT_TRUE(check->autoFillBackground()) << "else the text would take the colour of what is behind it";
  // A check box paints its label straight onto the background, so the selection colour goes into
  // the Window role, which is painted only while autoFillBackground is on.
  EXPECT_EQ(check->palette().color(QPalette::Window), selection);
  HIGHLIGHT_CONTROL(check, false);
  EXPECT_FALSE(check->autoFillBackground());
  EXPECT_EQ(check->palette().color(QPalette::WindowText), text);
}

TEST(DatePicker, KeepsItsColours)
{
  QDateEdit picker;
  // The whole palette is compared, so a change to a single role would fail the test.
  const QPalette before = picker.palette();
  HIGHLIGHT_CONTROL(&picker, true);
  EXPECT_EQ(picker.palette(), before);
}

TEST(SetButtons, ShowsTheWindowsButtonsByModeAndRights)
{
  QWidget window;
  QStringList names{QStringLiteral("BTN_Add"), QStringLiteral("BTN_EDIT"), QStringLiteral("BTN_Delete"),
                    QStringLiteral("BTN_Update"), QStringLiteral("BTN_EXIT"), QStringLiteral("BTN_SAVE")};
  for (const QString& n : names)
    (new QPushButton(n, &window))->setObjectName(n);
  // Asks isHidden and not isVisible: the window is never shown, so isVisible would be false for
  // all its buttons. The lookup is by exact letter case, so a name spelt otherwise yields a null
  // pointer.
  const auto hidden = [&](const char* name) {
    return window.findChild<QPushButton*>(QString::fromLatin1(name))->isHidden();
  };
  // The digits are the rights to add, edit and delete, in that order: 101 leaves Edit hidden. In
  // this mode Exit shows and Update does not.
  SET_BUTTONS(&window, true, QStringLiteral("AEDUX"), QStringLiteral("101"));
  EXPECT_FALSE(hidden("BTN_Add"));
  EXPECT_TRUE(hidden("BTN_EDIT")) << "found without regard to letter case";
  EXPECT_FALSE(hidden("BTN_Delete"));
  EXPECT_TRUE(hidden("BTN_Update"));
  EXPECT_FALSE(hidden("BTN_EXIT"));
  // With the same rights and the mode off, the rights no longer matter: Update alone is shown of
  // the five buttons listed by letter.
  SET_BUTTONS(&window, false, QStringLiteral("AEDUX"), QStringLiteral("101"));
  EXPECT_TRUE(hidden("BTN_Add"));
  EXPECT_TRUE(hidden("BTN_EDIT"));
  EXPECT_TRUE(hidden("BTN_Delete"));
  EXPECT_FALSE(hidden("BTN_Update"));
  EXPECT_TRUE(hidden("BTN_EXIT"));
  EXPECT_FALSE(hidden("BTN_SAVE")) << "a button whose letter is absent is not touched";
}

// The older button set: each button by the mode and the rights, a missing one (here BTN_EXIT)
// passed over.
TEST(ShowEditButtons, ShowsTheOlderButtonSetByModeAndRights)
{
  QWidget window;
  const QStringList names{QStringLiteral("cmd_add"), QStringLiteral("CMD_Edit"), QStringLiteral("cmd_delete"),
                          QStringLiteral("cmd_update"), QStringLiteral("BTN_Cancel")};
  for (const QString& n : names)
    (new QPushButton(n, &window))->setObjectName(n);
  // The column shown follows the order of names, since the loop below joins them in that order.
  // With the mode on, update shows when adding or editing is allowed: 101 and 010 show it, 001
  // does not.
  const struct {
    bool mode;
    const char* rights;
    const char* shown;
  } cases[] = {
    {true, "101", "cmd_add,cmd_delete,cmd_update"},
    {true, "010", "CMD_Edit,cmd_update"},
    {true, "001", "cmd_delete"},
    {false, "111", "cmd_update,BTN_Cancel"},
  };
  // One window serves all the cases, so a call must also bring back what the one before it hid:
  // CMD_Edit is hidden by 101 and shown again by 010.
  for (const auto& c : cases) {
    SHOW_EDIT_BUTTONS(&window, c.mode, QString::fromLatin1(c.rights));
    QStringList shown;
    for (const QString& n : names)
      if (!window.findChild<QPushButton*>(n)->isHidden())
        shown << n;
    EXPECT_EQ(shown.join(u','), QString::fromLatin1(c.shown)) << c.mode << " " << c.rights;
  }
}

// A, C and X select, copy and cut the text box's text, V pastes, each key then cleared; any other
// key is left to the box.
TEST(ClipboardKeys, SelectCopyAndCutTheTextBox)
{
  QLineEdit box(QStringLiteral("Ravi Kumar"));
  QClipboard* clipboard = QApplication::clipboard();
  // Passed by reference: the helper sets it to 0 when it has dealt with the key, which tells the
  // caller to do nothing more with it.
  int key = 'A';
  CLIPBOARD_KEYS(&box, key, false);
  EXPECT_EQ(box.selectedText(), QStringLiteral("Ravi Kumar"));
  EXPECT_EQ(key, 0);
  box.setSelection(0, 4);
  key = 'C';
  CLIPBOARD_KEYS(&box, key, false);
  EXPECT_EQ(clipboard->text(), QStringLiteral("Ravi"));
  EXPECT_EQ(box.text(), QStringLiteral("Ravi Kumar"));
  EXPECT_EQ(key, 0);
  // Selects "Kumar" only. The cut puts just that on the clipboard, yet clears the rest of the box
  // with it.
  box.setSelection(5, 5);
  key = 'X';
  CLIPBOARD_KEYS(&box, key, false);
  EXPECT_EQ(clipboard->text(), QStringLiteral("Kumar"));
  EXPECT_EQ(box.text(), QString()) << "the whole box is emptied";
  EXPECT_EQ(key, 0);
  box.setText(QStringLiteral("Ravi"));
  key = 'B';
  CLIPBOARD_KEYS(&box, key, false);
  EXPECT_EQ(key, 'B');
  EXPECT_EQ(box.text(), QStringLiteral("Ravi"));
  // V pastes; a numeric box takes the number without its thousands commas.
  box.clear();
  clipboard->setText(QStringLiteral("1,234.50"));
  key = 'V';
  // The true marks the box as numeric. The text is rewritten as a number, so 1,234.50 loses its
  // last zero as well as its comma.
  CLIPBOARD_KEYS(&box, key, true);
  EXPECT_EQ(box.text(), QStringLiteral("1234.5"));
  EXPECT_EQ(key, 0);
}

TEST(ClearForm, EmptiesEntriesAndLeavesPickersMasksAndBoundCombos)
{
  QWidget window;
  auto* text = new QLineEdit(QStringLiteral("Ravi"), &window);
  auto* masked = new QLineEdit(&window);
  masked->setInputMask(QStringLiteral("99:99"));
  masked->setText(QStringLiteral("10:30"));
  auto* combo = new QComboBox(&window);
  combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
  combo->setCurrentIndex(1);
  auto* bound = new QComboBox(&window);
  // Same items and index as the combo above, which has no name; the name alone makes CLEAR_FORM
  // leave this one at row 1 while the other goes to -1.
  bound->setObjectName(QStringLiteral("DCMB_DEPT"));
  bound->addItems({QStringLiteral("A"), QStringLiteral("B")});
  bound->setCurrentIndex(1);
  auto* date = new QDateEdit(QDate(2024, 3, 15), &window);
  auto* check = new QCheckBox(&window);
  check->setChecked(true);
  auto* option = new QRadioButton(&window);
  option->setChecked(true);
  auto* image = new QLabel(&window);
  QPixmap pixmap(4, 4);
  pixmap.fill(Qt::red);
  image->setPixmap(pixmap);

  CLEAR_FORM(&window);
  EXPECT_TRUE(text->text().isEmpty());
  EXPECT_EQ(masked->text(), QStringLiteral("10:30"));
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(bound->currentIndex(), 1);
  EXPECT_EQ(date->date(), QDate(2024, 3, 15));
  EXPECT_FALSE(check->isChecked());
  EXPECT_FALSE(option->isChecked());
  EXPECT_TRUE(image->pixmap().isNull());
}

TEST(CheckComboText, CompletesTheComboToo)
{
  QComboBox combo;
  combo.setEditable(true);
  combo.addItems({QStringLiteral("ABC"), QStringLiteral("ABD")});
  // Starts with no row chosen, so the index of 0 checked below can only come from the call.
  combo.setCurrentIndex(-1);
  combo.setEditText(QStringLiteral("ab"));
  QString text = QStringLiteral("ab");
  // Both items match "ab" when letter case is ignored, and the first one wins. The completed text
  // comes back through the argument as well as in the combo.
  EXPECT_TRUE(CHECK_COMBO_TEXT(&combo, text, false, {}));
  EXPECT_EQ(text, QStringLiteral("ABC"));
  EXPECT_EQ(combo.currentText(), QStringLiteral("ABC"));
  EXPECT_EQ(combo.currentIndex(), 0);
  // The row comes back as text, counted from 0, so ABD is "1".
  EXPECT_EQ(FIND_COMBO_ITEM(&combo, QStringLiteral("ABD"), {}, false, true), QStringLiteral("1"));
}

TEST(IsFormLoaded, FindsOpenWindowsByName)
{
  QWidget window;
  window.setObjectName(QStringLiteral("FRM_FAMILY"));
  // Found whatever the letter case, and although the window was never shown.
  EXPECT_TRUE(IS_FORM_LOADED(QStringLiteral("frm_family")));
  EXPECT_FALSE(IS_FORM_LOADED(QStringLiteral("FRM_PHOTO")));
}

TEST(PreviousFormName, IsTheWindowThatOpenedIt)
{
  QWidget main_window;
  main_window.setObjectName(QStringLiteral("MDI_START_FRM"));
  // Qt::Dialog makes this a window of its own in spite of its parent. It is declared after
  // main_window so that it is destroyed first; otherwise the parent would delete an object on the
  // stack.
  QWidget password(&main_window, Qt::Dialog);
  password.setObjectName(QStringLiteral("FRM_PASSWORD"));
  QWidget login;
  login.setObjectName(QStringLiteral("FRM_LOGIN"));
  EXPECT_EQ(PREVIOUS_FORM_NAME(QStringLiteral("FRM_PASSWORD")), QStringLiteral("MDI_START_FRM"));
  // A window without a parent has no opener, and the answer is an empty name.
  EXPECT_EQ(PREVIOUS_FORM_NAME(QStringLiteral("FRM_LOGIN")), QString());
}

TEST(CloseForms, ClosesTheMainWindowsChildrenAndKeepsSignIn)
{
  QWidget login;
  login.setObjectName(QStringLiteral("FRM_LOGIN"));
  QMdiArea area;
  area.setObjectName(QStringLiteral("MDI_START_FRM"));
  auto* child = new QWidget;
  child->setObjectName(QStringLiteral("FRM_FAMILY"));
  // The area wraps the child in a frame window, and it is this frame whose closing is checked.
  QMdiSubWindow* sub = area.addSubWindow(child);
  login.show();
  area.show();
  sub->show();
  // M closes what is inside the main window and leaves that window open; A below closes it too.
  // The sign-in window outlasts both.
  EXPECT_TRUE(CLOSE_FORMS(QStringLiteral("M")));
  EXPECT_FALSE(sub->isVisible());
  EXPECT_TRUE(area.isVisible());
  EXPECT_TRUE(login.isVisible());
  EXPECT_TRUE(CLOSE_FORMS(QStringLiteral("A")));
  EXPECT_FALSE(area.isVisible());
  EXPECT_TRUE(login.isVisible());
}

TEST_F(EntryWindow, BoundComboOpensItsListOnTypingNotOnFocus)
{
  EntryFieldRules rules;
  rules.open_list_on_typing = true;
  install_entry_rules(combo, rules);
  // The combo starts on its first item, whose text would otherwise stand in front of the typed
  // letters.
  combo->clearEditText();
  // However the field is reached, its list stays shut: the next keys are the field's.
  for (const Qt::FocusReason how :
       {Qt::TabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason, Qt::PopupFocusReason}) {
    // Setting the focus on a widget that already has it does nothing, so the focus goes back to
    // amount before each reason is tried.
    focus(amount);
    combo->setFocus(how);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), combo);
    EXPECT_FALSE(combo->view()->isVisible()) << how;
  }
  QTest::keyClick(combo, 'A');
  QCoreApplication::processEvents();
  EXPECT_TRUE(combo->view()->isVisible());
  EXPECT_EQ(combo->view()->currentIndex().data().toString(), QStringLiteral("ABC"));
  // What is typed while the list is open goes on into the field; the highlight follows it.
  QTest::keyClicks(combo->view(), QStringLiteral("BD"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("ABD"));
  EXPECT_EQ(combo->view()->currentIndex().data().toString(), QStringLiteral("ABD"));
  combo->hidePopup();
}
