#include "desktop_keys.h"

#include "common/windows/entry_window.h"
#include "common/windows/qt_services.h"
#include "support/test_doubles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>
#include <functional>
#include <memory>

// Keys typed ahead of a window that comes up, pressed on a real desktop: the desktop hands the
// program its keys in its own queue, which the program reads on its loop's next turns.

namespace {

// Sends the desktop requests on a connection of the test's own, as another program or the window
// manager would; returned once the server has done them and passed on what they send.
void on_own_connection(const std::function<void(xcb_connection_t*)>& requests)
{
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(c), 0);
  requests(c);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
}

// The desktop asks the window to close, as its title bar's close button does (the window manager's
// message).
void ask_close_on_desktop(const QWidget* window)
{
  on_own_connection([window](xcb_connection_t* c) {
    auto atom = [c](const char* name) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
      const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
      free(reply);
      return a;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  });
}

// The desktop hands the keyboard to the window, as a window manager may for a moment while a
// question the program asks blocks it.
void give_keyboard_on_desktop(const QWidget* window)
{
  on_own_connection([window](xcb_connection_t* c) {
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
  });
}

// The desktop tells the program that a window of its own has the keyboard, as it does (late, on a
// loaded machine) for a list's hold of the keyboard as it opened.
void tell_keyboard_given_on_desktop(const QWidget* window)
{
  on_own_connection([window](xcb_connection_t* c) {
    xcb_focus_in_event_t given{};
    given.response_type = XCB_FOCUS_IN;
    given.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    given.event = static_cast<xcb_window_t>(window->winId());
    given.mode = XCB_NOTIFY_MODE_GRAB;
    xcb_send_event(c, 0, given.event, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&given));
  });
}

// Where the desktop hands the keyboard, watched on a connection of the test's own from the root
// window, which hears of the keyboard only when it goes to no window at all (to whatever lies under
// the pointer, or nowhere).
class KeyboardWatch {
public:
  KeyboardWatch() : c_(xcb_connect(nullptr, nullptr))
  {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    holder();
  }
  ~KeyboardWatch() { xcb_disconnect(c_); }
  KeyboardWatch(const KeyboardWatch&) = delete;
  KeyboardWatch& operator=(const KeyboardWatch&) = delete;

  // The window holding the keyboard now, once the program's own requests have all been done.
  xcb_window_t holder()
  {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
      free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
    free(reply);
    return focus;
  }

  // True when, since the last look, the desktop handed the keyboard to no window.
  bool went_to_no_window()
  {
    holder();
    bool none = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      if ((event->response_type & 0x7f) == XCB_FOCUS_IN) {
        const uint8_t detail = reinterpret_cast<xcb_focus_in_event_t*>(event)->detail;
        none = none || detail == XCB_NOTIFY_DETAIL_POINTER_ROOT || detail == XCB_NOTIFY_DETAIL_NONE;
      }
      free(event);
    }
    return none;
  }

private:
  xcb_connection_t* c_;
  xcb_window_t root_ = XCB_NONE;
};

// A window over the test's window that may refuse to close.
class ClosingWindow final : public QDialog {
public:
  using QDialog::QDialog;
  bool refuses = false;

protected:
  void closeEvent(QCloseEvent* event) override
  {
    if (refuses)
      event->ignore();
    else
      QDialog::closeEvent(event);
  }
};

class CloseCount final : public QObject {
public:
  explicit CloseCount(QWidget* window) { window->installEventFilter(this); }
  int closes = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    closes += event->type() == QEvent::Close ? 1 : 0;
    return false;
  }
};

// A window of two fields as an entry window has them: Enter in the first runs its check, which
// asks the desktop's own question (the message box of the program), and moves on to the second.
class AskingWindow final : public TwoFieldWindow {
public:
  explicit AskingWindow(AppContext& ctx) : TwoFieldWindow(ctx, QStringLiteral("FRM_ASKING"), QStringLiteral("Asking"))
  {
    on_enter(first, QStringLiteral("TXT_FIRST_KeyPress"), [this] {
      if (instead_of_asking) {
        instead_of_asking();
        return;
      }
      if (while_checking)
        while_checking();
      answer = ctx_.ui->message_box(QStringLiteral("Grade \"%1\" is not in the list.\rAdd New ?").arg(first->text()),
                                    msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, QStringLiteral("Asking"));
      if (after_answer)
        after_answer();
      second->setFocus();
    });
    on_enter(second, QStringLiteral("TXT_SECOND_KeyPress"), [this] { ++enters_in_second; });
    set_mode(Mode::Add);
  }
  std::function<void()> while_checking; // the check's work, before it asks
  std::function<void()> after_answer;
  std::function<void()> instead_of_asking;
  int answer = 0;
  int enters_in_second = 0;
};

class KeysTypedAheadOnTheDesktop : public TypedOnTheDesktop<::testing::Test> {
protected:
  KeysTypedAheadOnTheDesktop()
  {
    t.ctx.ui = make_qt_user_interface();
    t.ui = nullptr;
    window = new AskingWindow(t.ctx);
    window->show();
    window->activateWindow();
    wait_until([&] { return has_keyboard(window); }, QStringLiteral("the window to have the keyboard"));
    window->first->setFocus();
  }
  ~KeysTypedAheadOnTheDesktop() override { delete window.data(); }

  TestContext t;
  QPointer<AskingWindow> window;
};

// "G1" Enter "L1" Enter in one burst, the question coming up on the first Enter: "L1" and its
// Enter are typed ahead of the question, and go to the second field once it is answered; only the
// "y" typed once it is up answers it. The keys typed ahead wait in Qt's queue, however many of
// them, or in the desktop's when typed while the check works.
TEST_F(KeysTypedAheadOnTheDesktop, KeysTypedBeforeAQuestionGoPastItAndOnlyThoseTypedOnceItIsUpAnswerIt)
{
  struct Case {
    const char* label;
    QStringList before; // pressed before the program reads the first key
    QString checking;   // typed while the check works, before it asks
  } const cases[] = {
    {"all typed before the program read the first", keys_of(QStringLiteral("G1\nL1\n")), {}},
    {"typed while the check worked", keys_of(QStringLiteral("G1\n")), QStringLiteral("L1\n")},
    // Some 300 key events waiting at once behind the Enter that asks, "L1" the first of them.
    {"a long burst typed ahead",
     keys_of(QStringLiteral("G1\nL1")) + QStringList(150, QStringLiteral("End")) + keys_of(QStringLiteral("\n")),
     {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    window->first->clear();
    window->second->clear();
    window->first->setFocus();
    window->enters_in_second = 0;
    window->while_checking = [&] {
      if (!c.checking.isEmpty())
        type_on_desktop(c.checking);
    };
    DesktopSteps steps;
    steps.answer(QStringLiteral("Add New"), {QStringLiteral("y")});
    press_on_desktop(c.before);
    EXPECT_TRUE(wait_until([&] { return steps.done() && window->enters_in_second == 1; },
                           QStringLiteral("the question answered and the keys typed ahead in the second field")))
      << "waiting for " << steps.waiting_for().toStdString();
    EXPECT_EQ(window->answer, msgbox::Yes) << "the key typed once the question was up";
    EXPECT_EQ(window->first->text(), QStringLiteral("G1"));
    EXPECT_EQ(window->second->text(), QStringLiteral("L1")) << "the keys typed ahead of the question";
  }
}

// A modal window shown for the user to go on in (as the password change after the sign-in): the
// keys typed before it came up are its own.
TEST_F(KeysTypedAheadOnTheDesktop, AModalWindowShownToGoOnInTakesTheKeysTypedBeforeIt)
{
  QWidget next(window, Qt::Window);
  auto* next_field = new QLineEdit(&next);
  (new QVBoxLayout(&next))->addWidget(next_field);
  next.setWindowModality(Qt::ApplicationModal);
  window->instead_of_asking = [&] {
    next.show();
    next.activateWindow();
    next_field->setFocus();
  };
  type_on_desktop(QStringLiteral("A\n42"));
  EXPECT_TRUE(
    wait_until([&] { return next_field->text() == QStringLiteral("42"); }, QStringLiteral("42 in the next window")));
  EXPECT_EQ(window->first->text(), QStringLiteral("A"));
}

// Once the question has had the keyboard, the desktop hands it for a moment to the window the
// question blocks, and the answer typed then reaches that window: it was typed with the question
// up, and answers it; the keys typed before the question still go past it.
TEST_F(KeysTypedAheadOnTheDesktop, AKeyTypedOnceTheQuestionHadTheKeyboardAnswersItWhereverTheDesktopSentIt)
{
  DesktopSteps steps;
  steps
    .then(
      QStringLiteral("the question with the keyboard"),
      [] { return question_with_keyboard(QStringLiteral("Add New")) != nullptr; },
      [&] {
        give_keyboard_on_desktop(window);
        press_on_desktop({QStringLiteral("y")});
      })
    .then(
      QStringLiteral("the question answered"), [] { return QApplication::activeModalWidget() == nullptr; }, [] {});
  press_on_desktop(keys_of(QStringLiteral("G1\nL1")));
  EXPECT_TRUE(wait_until([&] { return steps.done() && window->second->text() == QStringLiteral("L1"); },
                         QStringLiteral("the question answered and the keys typed ahead in the second field")))
    << "waiting for " << steps.waiting_for().toStdString();
  EXPECT_EQ(window->answer, msgbox::Yes) << "the key typed once the question had had the keyboard";
  EXPECT_EQ(window->first->text(), QStringLiteral("G1"));
}

// The desktop asks another window of the program to close in the burst that brings a question up,
// and that window is gone by the time the question is answered: the close reaches nothing, never
// the window with the keyboard.
TEST_F(KeysTypedAheadOnTheDesktop, ACloseOfAWindowGoneMeanwhileNeverReachesTheWindowWithTheKeyboard)
{
  QPointer<QWidget> other = new QWidget(nullptr, Qt::Window);
  other->resize(200, 100);
  other->show();
  window->activateWindow();
  ASSERT_TRUE(wait_until([&] { return other->windowHandle()->isExposed() && has_keyboard(window); },
                         QStringLiteral("the window with the keyboard beside the other")));
  window->first->setFocus();
  const CloseCount count(window);
  DesktopSteps steps;
  steps.then(
    QStringLiteral("the question with the keyboard"),
    [] { return question_with_keyboard(QStringLiteral("Add New")) != nullptr; },
    [&] {
      delete other.data();
      press_on_desktop({QStringLiteral("n")});
    });
  press_on_desktop({QStringLiteral("A"), QStringLiteral("Return")});
  ask_close_on_desktop(other);
  EXPECT_TRUE(wait_until([&] { return steps.done() && (!window || window->second->hasFocus()); },
                         QStringLiteral("the question answered")));
  ASSERT_FALSE(window.isNull()) << "the window with the keyboard was closed";
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(count.closes, 0);
  EXPECT_EQ(window->answer, msgbox::No);
}

// A window holding the keyboard that closes hands it to the window under it before the desktop
// takes it away: the keyboard never goes to no window in between, where a key typed that moment
// would be lost. A window that refuses to close keeps it.
TEST_F(KeysTypedAheadOnTheDesktop, AWindowThatClosesHandsTheKeyboardOnBeforeItGoes)
{
  struct Case {
    const char* label;
    std::function<void(ClosingWindow&)> close;
    bool refuses = false;
  } const cases[] = {
    {"accepted", [](ClosingWindow& w) { w.accept(); }},
    {"closed (a dialog rejects as it takes the close)", [](ClosingWindow& w) { w.close(); }},
    {"closed as a window", [](ClosingWindow& w) { w.QWidget::close(); }},
    {"a close refused", [](ClosingWindow& w) { w.close(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ClosingWindow over(window);
    over.refuses = c.refuses;
    over.resize(300, 200);
    over.show();
    over.activateWindow();
    KeyboardWatch watch;
    ASSERT_TRUE(
      wait_until([&] { return has_keyboard(&over) && watch.holder() == static_cast<xcb_window_t>(over.winId()); },
                 QStringLiteral("the window over the other with the keyboard")));
    watch.went_to_no_window();
    c.close(over);
    const QWidget* next = c.refuses ? static_cast<QWidget*>(&over) : window.data();
    EXPECT_EQ(watch.holder(), static_cast<xcb_window_t>(next->winId()));
    EXPECT_FALSE(watch.went_to_no_window());
    EXPECT_EQ(over.isVisible(), c.refuses);
    EXPECT_TRUE(wait_until([&] { return has_keyboard(next); }, QStringLiteral("the keyboard where it went")));
    over.refuses = false;
  }
}

// Two windows over the test's window close in one go, the lower one before the desktop has told
// that the keyboard came to it from the upper: each hands the keyboard on, and it reaches the
// test's window without going to no window in between.
TEST_F(KeysTypedAheadOnTheDesktop, WindowsClosedInOneGoHandTheKeyboardDownToTheWindowUnderThem)
{
  ClosingWindow lower(window);
  ClosingWindow upper(&lower);
  KeyboardWatch watch;
  for (ClosingWindow* w : {&lower, &upper}) {
    w->resize(300, 200);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(wait_until([&] { return has_keyboard(w) && watch.holder() == static_cast<xcb_window_t>(w->winId()); },
                           QStringLiteral("the window shown with the keyboard")));
  }
  watch.went_to_no_window();
  upper.accept();
  lower.accept();
  EXPECT_EQ(watch.holder(), static_cast<xcb_window_t>(window->winId()));
  EXPECT_FALSE(watch.went_to_no_window());
  EXPECT_TRUE(wait_until([&] { return has_keyboard(window); }, QStringLiteral("the keyboard with the test's window")));
}

// A list opened and closed again before the desktop's word that it took the keyboard arrives:
// the word is of a window no longer there, and the window the user types in keeps the keyboard;
// the next key reaches its field.
TEST_F(KeysTypedAheadOnTheDesktop, WordOfTheKeyboardForAListClosedMeanwhileLeavesItWithTheWindow)
{
  auto* choices = new QComboBox(window);
  choices->addItems({QStringLiteral("G1"), QStringLiteral("L1")});
  choices->show();
  choices->showPopup();
  QWidget* list = choices->view()->window();
  ASSERT_TRUE(list->isVisible());
  choices->hidePopup();
  window->first->setFocus();
  ASSERT_TRUE(wait_until([&] { return has_keyboard(window) && !QApplication::activePopupWidget(); },
                         QStringLiteral("the list closed and the window with the keyboard")));
  tell_keyboard_given_on_desktop(list);
  type_on_desktop_as_read(QStringLiteral("x"));
  EXPECT_TRUE(wait_until([&] { return window->first->text() == QStringLiteral("x") && !input_waits(); },
                         QStringLiteral("the key in the window's field")));
  EXPECT_TRUE(has_keyboard(window));
}

} // namespace
