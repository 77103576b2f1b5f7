/*
 * Drives the base class of the entry windows with key presses, clicks and focus changes, using two
 * small windows: one with checked fields and buttons that depend on the mode, the other with a
 * list and a plain field behind it. Input can wait in the program's queue and then set off a
 * check, a focus move or a handler, so the tests settle or wait for a condition before they look
 * at such results. The focus moves as for a user only in an active window, so a window is shown
 * and activated before it is used. Errors in handlers arrive as prompts in the context's ui, where
 * they are counted.
 */
#include "common/windows/entry_window.h"

#include "common/windows/input_queue.h"
#include "common/windows/program_icon.h"
#include "common/windows/refusal_mark.h"
#include "support/connected_context.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A window built on the base as the module windows are: two checked fields and the buttons of
// both kinds.
class FRM_TRIAL final : public EntryWindow {
public:
  FRM_TRIAL(AppContext& ctx, const QString& menu_caption)
    : EntryWindow(ctx, {QStringLiteral("FRM_TRIAL"), QStringLiteral("Trial"), menu_caption, {0, 0, 3000, 6000}})
  {
    TXT_CODE = text_field(QStringLiteral("TXT_CODE"), 5);
    TXT_NAME = text_field(QStringLiteral("TXT_NAME"), 30);
    // The letter ties a button to the rules for modes and rights. Next has no letter and goes by
    // WhileBrowsing, and Cancel has neither, so it stays visible in both modes.
    BTN_Add = button(QStringLiteral("BTN_Add"), QStringLiteral("&Add"), &FRM_TRIAL::add, u'A');
    BTN_Edit = button(QStringLiteral("BTN_Edit"), QStringLiteral("&Edit"), &FRM_TRIAL::add, u'E');
    BTN_Update = button(QStringLiteral("BTN_Update"), QStringLiteral("&Update"), &FRM_TRIAL::add, u'U');
    BTN_Next = button(QStringLiteral("BTN_Next"), QStringLiteral("&Next"), &FRM_TRIAL::add, Shows::WhileBrowsing);
    BTN_Cancel = button(QStringLiteral("BTN_Cancel"), QStringLiteral("&Cancel"), &FRM_TRIAL::cancel);
    BTN_Fail = button(QStringLiteral("BTN_Fail"), QStringLiteral("&Fail"), &FRM_TRIAL::fail);
    // Takes nothing but "OK", so an untouched, empty field is refused too. The counter tells a
    // check that ran from one that was skipped.
    check_on_leave(TXT_CODE, QStringLiteral("TXT_CODE_Validate"), [this] {
      ++code_checks;
      return TXT_CODE->text() == QLatin1String("OK");
    });
    // Refuses every value, so the user cannot leave this field except by a way that skips the
    // check.
    check_on_leave(TXT_NAME, QStringLiteral("TXT_NAME_Validate"), [this] {
      ++name_checks;
      return false;
    });
    // Without this, a field with a wrong value would also hold back the one button that gives up
    // the entry.
    skips_checks(BTN_Cancel);
    auto* layout = new QHBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{TXT_CODE, TXT_NAME, BTN_Add, BTN_Edit, BTN_Update, BTN_Next,
                                                     BTN_Cancel, BTN_Fail})
      layout->addWidget(w);
    set_mode(Mode::View);
  }
  using EntryWindow::button;

  void add() { set_mode(Mode::Add); }
  void cancel() { set_mode(Mode::View); }
  void fail() { throw std::runtime_error("no such slab"); }

  QLineEdit* TXT_CODE;
  QLineEdit* TXT_NAME;
  QPushButton* BTN_Add;
  QPushButton* BTN_Edit;
  QPushButton* BTN_Update;
  QPushButton* BTN_Next;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_Fail;
  int code_checks = 0;
  int name_checks = 0;
};

// A data-bound list, and a field after it.
class FRM_LISTS final : public EntryWindow {
public:
  explicit FRM_LISTS(AppContext& ctx) : EntryWindow(ctx, {QStringLiteral("FRM_LISTS"), QStringLiteral("Lists"), {}, {0, 0, 3000, 6000}})
  {
    // MONTHLY is row 0 and DAILY row 1; the tests choose by these positions and by the different
    // first letters.
    CMB_KIND = list_field(QStringLiteral("CMB_KIND"), {QStringLiteral("MONTHLY"), QStringLiteral("DAILY")}, Field::DataList);
    TXT_AFTER = text_field(QStringLiteral("TXT_AFTER"), 10);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(CMB_KIND);
    layout->addWidget(TXT_AFTER);
  }
  QComboBox* CMB_KIND;
  QLineEdit* TXT_AFTER;
};

class EntryWindowBase : public ::testing::Test {
protected:
  EntryWindowBase() { c.ctx.APP_NAME = QStringLiteral("PAYROLL"); }
  // A window shown and active, so that the focus moves as it does for a user.
  FRM_TRIAL& shown(const QString& menu_caption = {})
  {
    window = new FRM_TRIAL(c.ctx, menu_caption);
    window->show();
    window->activateWindow();
    // A failure is only recorded here, since a gtest ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return *window;
  }
  // What was typed or clicked has gone on from the program's queue, and what it set off has run.
  static void settle()
  {
    EXPECT_TRUE(QTest::qWaitFor([] { return !input_waits(); })) << "input still waiting";
    // The first turn of the event loop can leave new work queued, such as a focus move set off by
    // a check; the second gives it its turn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // Runs before the fixture's members are destroyed, so the window goes while its context still
  // exists. If the window has deleted itself, the pointer is null and the delete does nothing.
  void TearDown() override { delete window.data(); }

  // A window shown and active, and its kind list reached from the field after it in the way given.
  static void show_active(QWidget& w)
  {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  static void reach_kind(FRM_LISTS& w, Qt::FocusReason how)
  {
    // Puts the focus elsewhere first, because Qt ignores setFocus on a widget that already has it
    // and the list would then not see the reason given in how.
    w.TXT_AFTER->setFocus();
    settle();
    w.CMB_KIND->setFocus(how);
    settle();
  }

  ConnectedContext c;
  // A guarded pointer, as the window is deleted when it is closed and a plain one would be left
  // dangling.
  QPointer<FRM_TRIAL> window;
};

TEST_F(EntryWindowBase, ButtonsShowByModeAndTheRightsOnTheMenuItem)
{
  c.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  // The flags for add, modify and delete, in this order, become the rights string: 1, 0, 1 reads
  // as "101".
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO security (company, username, menuoption, oadd, omodify, odelete) "
                                           "VALUES (1, 'CLERK', 'Trial Menu', 1, 0, 1)"));
  FRM_TRIAL& w = shown(QStringLiteral("Trial Menu"));
  EXPECT_EQ(w.rights(), QStringLiteral("101"));
  const auto visible = [&w] {
    QStringList names;
    for (QPushButton* b : {w.BTN_Add, w.BTN_Edit, w.BTN_Update, w.BTN_Next, w.BTN_Cancel})
      if (b->isVisible())
        names << b->objectName();
    return names;
  };
  EXPECT_EQ(visible(), (QStringList{QStringLiteral("BTN_Add"), QStringLiteral("BTN_Next"), QStringLiteral("BTN_Cancel")}))
    << "no modify right, no Edit";
  w.TXT_CODE->setText(QStringLiteral("OK")); // the field with the focus may be left
  QTest::mouseClick(w.BTN_Add, Qt::LeftButton);
  EXPECT_EQ(w.mode(), EntryWindow::Mode::Add);
  // Add mode hides Add and Next and brings up Update, although the user has no modify right.
  EXPECT_EQ(visible(), (QStringList{QStringLiteral("BTN_Update"), QStringLiteral("BTN_Cancel")}));
}

TEST_F(EntryWindowBase, EnterOnTheButtonWithTheFocusPressesIt)
{
  // Enter moves from the last field to the button; Enter again is the keyboard user's click.
  FRM_TRIAL& w = shown();
  w.BTN_Add->setFocus();
  settle();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    // Goes back to View before the key is sent, otherwise the second round would find Add mode
    // left over from the first and prove nothing.
    w.cancel();
    QTest::keyClick(w.BTN_Add, key);
    EXPECT_EQ(w.mode(), EntryWindow::Mode::Add) << key;
  }
  // One prompt in all also means that the two presses of Add before it reported no error.
  QTest::keyClick(w.BTN_Fail, Qt::Key_Return);
  EXPECT_EQ(c.ui->prompts.size(), 1) << "the button's handler ran, with its error report";
}

TEST_F(EntryWindowBase, ALetteredButtonMustBeTheButtonOfItsLetter)
{
  FRM_TRIAL& w = shown();
  // The letter A belongs to BTN_Add, so asking for it under the name BTN_Save is a programming
  // error and throws while the window is being built, rather than showing the button by the wrong
  // right.
  EXPECT_THROW(w.button(QStringLiteral("BTN_Save"), QStringLiteral("&Save"), &FRM_TRIAL::add, u'A'), std::logic_error);
}

TEST_F(EntryWindowBase, AnErrorInAHandlerIsReportedNotThrown)
{
  FRM_TRIAL& w = shown();
  w.TXT_CODE->setText(QStringLiteral("OK")); // the field with the focus may be left
  QTest::mouseClick(w.BTN_Fail, Qt::LeftButton);
  // Stops the test if there is no prompt, since the next line reads the first one.
  ASSERT_EQ(c.ui->prompts.size(), 1);
  // The report gives the exception's message, then the place, made of the window's name, the
  // button's name and _Click, with a carriage return after each.
  EXPECT_TRUE(c.ui->prompts[0].text.contains(QStringLiteral("no such slab\rFRM_TRIAL.BTN_Fail_Click\r")))
    << c.ui->prompts[0].text.toStdString();
}

TEST_F(EntryWindowBase, AFieldThatCannotBeLeftKeepsTheFocusAndNothingElseIsChecked)
{
  FRM_TRIAL& w = shown();
  w.TXT_CODE->setFocus();
  QTest::keyClicks(w.TXT_CODE, QStringLiteral("NO"));
  QTest::keyClick(w.TXT_CODE, Qt::Key_Return);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), w.TXT_CODE);
  // One Enter is one check: giving the focus back to the field must not run it again.
  EXPECT_EQ(w.code_checks, 1);
  EXPECT_EQ(w.name_checks, 0) << "the name field was only passed through on the way back";

  w.TXT_CODE->setText(QStringLiteral("OK"));
  QTest::keyClick(w.TXT_CODE, Qt::Key_Return);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), w.TXT_NAME);
  // One refused and one accepted attempt make two.
  EXPECT_EQ(w.code_checks, 2);
}

TEST_F(EntryWindowBase, AFieldThatCannotBeLeftIsMarkedUntilItIsLeftWithAValueItTakes)
{
  FRM_TRIAL& w = shown();
  // Looks the mark up afresh at each call, because it does not exist before the first refusal and
  // is gone after the field is left; a kept pointer would dangle.
  const auto mark = [&w] { return w.findChild<RefusalMark*>(QStringLiteral("MARK_TXT_CODE")); };
  w.TXT_CODE->setFocus();
  settle();
  EXPECT_EQ(mark(), nullptr);
  // The field is still empty, which its check refuses.
  QTest::keyClick(w.TXT_CODE, Qt::Key_Return);
  settle();
  ASSERT_NE(mark(), nullptr);
  EXPECT_TRUE(mark()->isVisible());
  EXPECT_TRUE(mark()->geometry().contains(w.TXT_CODE->geometry())) << "around the field";
  EXPECT_EQ(QApplication::focusWidget(), w.TXT_CODE);
  QTest::keyClick(w.TXT_CODE, Qt::Key_Return);
  settle();
  EXPECT_EQ(w.findChildren<RefusalMark*>().size(), 1) << "one mark however often it is refused";

  QTest::keyClicks(w.TXT_CODE, QStringLiteral("OK"));
  // Makes the value exactly "OK", whatever the keys before it have left in the field.
  w.TXT_CODE->setText(QStringLiteral("OK"));
  QTest::keyClick(w.TXT_CODE, Qt::Key_Return);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), w.TXT_NAME);
  EXPECT_EQ(mark(), nullptr) << "left with a value it takes";
}

TEST_F(EntryWindowBase, EnterInAnOpenListChoosesTheEntryAndMovesOn)
{
  // The window lives on the stack while the base class sets delete-on-close, so it must not be
  // closed in a test; it is destroyed at the end of the scope.
  FRM_LISTS w(c.ctx);
  show_active(w);
  reach_kind(w, Qt::BacktabFocusReason);
  QTest::keyClick(w.CMB_KIND, Qt::Key_F4);
  settle();
  ASSERT_TRUE(w.CMB_KIND->view()->isVisible()) << "F4 opens the list";
  QAbstractItemView* list = w.CMB_KIND->view();
  list->setCurrentIndex(list->model()->index(1, 0));
  // The key goes to the list's view, not to the combo, because an open list has the keyboard.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&w] { return QApplication::focusWidget() == w.TXT_AFTER; }))
    << "on to the next field";
  EXPECT_EQ(w.CMB_KIND->currentText(), QStringLiteral("DAILY"));
  EXPECT_FALSE(list->isVisible());
  // Sent to whatever has the focus, not to TXT_AFTER by name, so a letter that went astray would
  // show up in the list's field.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
  EXPECT_EQ(w.CMB_KIND->currentText(), QStringLiteral("DAILY")) << "the next letters go to the next field";
  EXPECT_EQ(w.TXT_AFTER->text(), QStringLiteral("X"));
}

// A list reached by the keyboard or a click stays shut: the keys typed next are the field's, or
// the next field's after Enter. It opens when asked for, by F4 or Alt+Down.
TEST_F(EntryWindowBase, AListOpensWhenAskedNotWhenReached)
{
  FRM_LISTS w(c.ctx);
  show_active(w);
  for (const Qt::FocusReason how : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason}) {
    reach_kind(w, how);
    EXPECT_EQ(QApplication::focusWidget(), w.CMB_KIND) << how;
    EXPECT_FALSE(w.CMB_KIND->view()->isVisible()) << how;
  }
  QTest::mouseClick(w.CMB_KIND->lineEdit(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(w.CMB_KIND->view()->isVisible()) << "a click in the text";
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
    reach_kind(w, Qt::TabFocusReason);
    QTest::keyClick(w.CMB_KIND, key, modifiers);
    settle();
    EXPECT_TRUE(w.CMB_KIND->view()->isVisible()) << key;
    w.CMB_KIND->hidePopup();
    // Makes the window active again after the list has closed, so that the next round's focus
    // changes take effect.
    QApplication::setActiveWindow(&w);
  }
}

// Typing into a list opens it on the entries the text begins, and the text still goes into the
// field: Enter takes the entry it leads to, or, when it leads to none, what was typed.
TEST_F(EntryWindowBase, TypingIntoAListOpensItAndTheTextStaysTheFields)
{
  // highlighted is the entry marked in the open list, empty if none begins with typed; taken is
  // what the field holds after Enter.
  struct Case {
    QString typed;
    QString highlighted;
    QString taken;
  };
  for (const Case& k : {Case{QStringLiteral("DA"), QStringLiteral("DAILY"), QStringLiteral("DAILY")},
                        Case{QStringLiteral("MO"), QStringLiteral("MONTHLY"), QStringLiteral("MONTHLY")},
                        Case{QStringLiteral("DX"), QString(), QStringLiteral("DX")}}) {
    FRM_LISTS w(c.ctx);
    show_active(w);
    reach_kind(w, Qt::BacktabFocusReason);
    // The first letter goes to the field and opens the list, the rest to the list: for "DA", D is
    // typed into the combo and A into the view.
    QTest::keyClick(w.CMB_KIND, k.typed.at(0).toLatin1());
    settle();
    ASSERT_TRUE(w.CMB_KIND->view()->isVisible()) << k.typed.toStdString();
    // The list has the keyboard now, as the desktop gives it an open list.
    QAbstractItemView* list = w.CMB_KIND->view();
    QTest::keyClicks(list, k.typed.mid(1));
    // Only the beginning is compared, since the field may already show the completed entry, DAILY
    // for "DA".
    EXPECT_TRUE(w.CMB_KIND->currentText().startsWith(k.typed)) << k.typed.toStdString();
    // Without a highlighted entry the index is invalid and its data reads as empty text, which
    // equals the empty QString of the DX case.
    EXPECT_EQ(list->currentIndex().data().toString(), k.highlighted) << k.typed.toStdString();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&w] { return QApplication::focusWidget() == w.TXT_AFTER; })) << k.typed.toStdString();
    EXPECT_EQ(w.CMB_KIND->currentText(), k.taken);
    EXPECT_FALSE(list->isVisible());
  }
}

TEST_F(EntryWindowBase, AClickOutsideAnOpenListGoesWhereItLandsAndOnTheListsFieldOnlyClosesIt)
{
  FRM_LISTS w(c.ctx);
  show_active(w);
  const auto open_list = [&w] {
    reach_kind(w, Qt::BacktabFocusReason);
    QTest::keyClick(w.CMB_KIND, Qt::Key_F4);
    settle();
    return w.CMB_KIND->view()->isVisible();
  };
  // Clicked as the desktop delivers it, to the window, where the open list takes it first.
  const auto click = [&w](QWidget* target) {
    // The window handle wants window coordinates, so the middle of the target is mapped from its
    // own to those of w.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, target->mapTo(&w, target->rect().center()));
    settle();
  };
  ASSERT_TRUE(open_list());
  click(w.TXT_AFTER);
  EXPECT_FALSE(w.CMB_KIND->view()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), w.TXT_AFTER) << "the first click is the field's";
  ASSERT_TRUE(open_list());
  // The click that closes the list must not count as a request to open it again.
  click(w.CMB_KIND);
  EXPECT_FALSE(w.CMB_KIND->view()->isVisible());
}

TEST_F(EntryWindowBase, AListDoesNotOpenWhenAClickElsewhereMovesTheFocusToItsField)
{
  // A click on a tab shows the tab's page and moves the focus to its first field meanwhile.
  FRM_LISTS w(c.ctx);
  show_active(w);
  w.TXT_AFTER->setFocus();
  settle();
  // Only the press is sent, so the button is still held down when the focus reaches the list.
  QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
  w.CMB_KIND->setFocus();
  settle();
  EXPECT_EQ(QApplication::focusWidget(), w.CMB_KIND);
  EXPECT_FALSE(w.CMB_KIND->view()->isVisible()) << "it would take the release, and cover what was clicked";
  // Ends the press, so that no held button is carried over into a later test.
  QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
}

TEST_F(EntryWindowBase, FieldsAreCheckedOnlyWhenTheUserLeavesThem)
{
  FRM_TRIAL& w = shown();
  w.TXT_CODE->setFocus();
  QTest::mouseClick(w.BTN_Cancel, Qt::LeftButton);
  settle();
  // The field is empty and would be refused, so a count of 0 means that the check did not run at
  // all.
  EXPECT_EQ(w.code_checks, 0) << "Cancel is reached without a check";
  w.TXT_CODE->setFocus();
  w.TXT_CODE->setEnabled(false); // the focus moves on by itself
  settle();
  EXPECT_EQ(w.code_checks, 0);
  w.TXT_NAME->setFocus();
  QTest::mouseClick(w.BTN_Add, Qt::LeftButton);
  settle();
  EXPECT_EQ(w.name_checks, 1) << "a click elsewhere is leaving";
  // The check refused, so the focus is back in the field even though the click was on a button.
  EXPECT_EQ(QApplication::focusWidget(), w.TXT_NAME);
}

TEST_F(EntryWindowBase, AFieldThatCannotBeLeftStopsTheButtonClickedOrPressedByItsAltKey)
{
  FRM_TRIAL& w = shown();
  w.TXT_NAME->setFocus();
  settle();
  QTest::mouseClick(w.BTN_Add, Qt::LeftButton);
  settle();
  EXPECT_EQ(w.name_checks, 1);
  EXPECT_EQ(w.mode(), EntryWindow::Mode::View) << "the click did not add";
  // The press had already reached the button's area; it must not stay sunk in after the refusal.
  EXPECT_FALSE(w.BTN_Add->isDown());
  EXPECT_EQ(QApplication::focusWidget(), w.TXT_NAME);

  QTest::keyClick(w.TXT_NAME, Qt::Key_A, Qt::AltModifier);
  settle();
  EXPECT_EQ(w.name_checks, 2) << "the Alt key leaves the field as a click does";
  EXPECT_EQ(w.mode(), EntryWindow::Mode::View);
  EXPECT_EQ(QApplication::focusWidget(), w.TXT_NAME);

  // A field that may be left lets the click through, the next click is not eaten.
  w.TXT_CODE->setText(QStringLiteral("OK"));
  // The focus has to be out of TXT_NAME for this part, as its check refuses every value and would
  // stop the click again.
  w.TXT_CODE->setFocus();
  settle();
  QTest::mouseClick(w.BTN_Add, Qt::LeftButton);
  settle();
  EXPECT_EQ(w.mode(), EntryWindow::Mode::Add);
  // Back to View, which shows Add again and keeps the wait at the end from succeeding on the old
  // mode.
  w.cancel();
  w.TXT_CODE->setFocus();
  settle();
  // The mode changes only when the button's animation is over, so settling is not enough and the
  // mode itself is waited for.
  QTest::keyClick(w.TXT_CODE, Qt::Key_A, Qt::AltModifier);
  // The button's own animated click.
  EXPECT_TRUE(QTest::qWaitFor([&w] { return w.mode() == EntryWindow::Mode::Add; }));
}

TEST_F(EntryWindowBase, FieldsAreAsWideAsWhatTheyTakeAndTheWindowCarriesTheProgramsIcon)
{
  FRM_TRIAL& w = shown();
  EXPECT_LT(w.TXT_CODE->width(), w.TXT_NAME->width());
  // The field takes five characters, so five zeros in its own font must fit; the fixed policy
  // below keeps a layout from stretching it.
  EXPECT_GE(w.TXT_CODE->width(), w.TXT_CODE->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
  EXPECT_EQ(w.TXT_CODE->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  // QIcon has no comparison of its own, so both icons are drawn at the same size and their images
  // compared.
  EXPECT_EQ(w.windowIcon().pixmap(16).toImage(), program_icon().pixmap(16).toImage());
  EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
}

} // namespace
