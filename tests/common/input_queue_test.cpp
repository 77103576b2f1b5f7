#include "common/windows/input_queue.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

// The program's queue of input on the offscreen platform, where a key is posted to a window (as a
// test types ahead) or sent to a widget by a test; the desktop's keys are tried on a real X
// display (tests/common/desktop).

namespace {

void post_key(QWindow* window, Qt::Key key, const QString& text)
{
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

struct TypingWindow {
  TypingWindow()
  {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    first->setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  ~TypingWindow()
  {
    EXPECT_TRUE(QTest::qWaitFor([] { return !input_waits(); }));
  }
  QWindow* desktop_window() const { return window.windowHandle(); }
  QWidget window;
  QLineEdit* first = new QLineEdit(&window);
  QLineEdit* second = new QLineEdit(&window);
};

// A question the program waits on: "7", typed before it came up, goes past it to the field once it
// is gone; the Escape typed into it answers it, and reaches no field.
TEST(InputQueue, AQuestionTakesOnlyWhatIsTypedIntoItAndTheRestGoesOnAfterIt)
{
  TypingWindow typing;
  post_key(typing.desktop_window(), Qt::Key_7, QStringLiteral("7"));
  QDialog question(&typing.window);
  auto* answer_field = new QLineEdit(&question);
  (new QVBoxLayout(&question))->addWidget(answer_field);
  QTimer::singleShot(0, &question, [&] {
    EXPECT_TRUE(question.isVisible());
    EXPECT_EQ(typing.first->text(), QString()) << "a key typed ahead reached the field while the question was up";
    post_key(question.windowHandle(), Qt::Key_Escape, {});
  });
  EXPECT_EQ(question.exec(), QDialog::Rejected) << "the Escape typed into it answers it";
  typing.window.activateWindow(); // as the desktop gives the keyboard back
  EXPECT_TRUE(QTest::qWaitFor([&] { return typing.first->text() == QStringLiteral("7"); }))
    << "the key typed ahead was lost";
  EXPECT_EQ(answer_field->text(), QString());
}

// A modal window shown for the user to go on in (not waited on): the keys typed before it came up
// go on to it once it holds the keyboard.
TEST(InputQueue, AModalWindowShownToGoOnInTakesTheKeysTypedBeforeIt)
{
  TypingWindow typing;
  post_key(typing.desktop_window(), Qt::Key_4, QStringLiteral("4"));
  post_key(typing.desktop_window(), Qt::Key_2, QStringLiteral("2"));
  QWidget next(&typing.window, Qt::Window);
  auto* next_field = new QLineEdit(&next);
  (new QVBoxLayout(&next))->addWidget(next_field);
  next.setWindowModality(Qt::ApplicationModal);
  next.show();
  next.activateWindow();
  next_field->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return next_field->text() == QStringLiteral("42"); }));
  EXPECT_EQ(typing.first->text(), QString());
}

// A key goes on once the handler before it has returned and what it queued has run, to the field
// the focus is in then: a handler that turns the loop meanwhile (as a question asked does) and then
// queues the focus's move back, and a move queued by a move queued (a tab turned, then its field).
TEST(InputQueue, AKeyGoesOnOnceTheHandlerBeforeItHasReturnedAndWhatItQueuedHasRun)
{
  TypingWindow typing;
  typing.second->setFocus();
  bool asked = false;
  QMetaObject::invokeMethod(
    &typing.window,
    [&] {
      QApplication::processEvents(); // "9" is read, and waits
      asked = true;
      QMetaObject::invokeMethod(
        &typing.window,
        [&] {
          QMetaObject::invokeMethod(
            &typing.window, [&] { typing.first->setFocus(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    },
    Qt::QueuedConnection);
  post_key(typing.desktop_window(), Qt::Key_9, QStringLiteral("9")); // typed while the handler works
  EXPECT_TRUE(QTest::qWaitFor([&] { return !typing.first->text().isEmpty() || !typing.second->text().isEmpty(); }));
  ASSERT_TRUE(asked);
  EXPECT_EQ(typing.first->text(), QStringLiteral("9")) << "the field the focus went back to";
  EXPECT_EQ(typing.second->text(), QString());
}

// Keys typed in a burst reach the fields in the order typed, each once the move the key before it
// asked for is made: Enter in the first field moves the focus by a queued call.
TEST(InputQueue, EachKeyOfABurstWaitsForTheMoveTheKeyBeforeItAskedFor)
{
  TypingWindow typing;
  struct EnterMovesOn final : QObject {
    explicit EnterMovesOn(TypingWindow& t) : typing(t) { t.first->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
      if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Return)
        return false;
      QMetaObject::invokeMethod(
        typing.second, [this] { typing.second->setFocus(); }, Qt::QueuedConnection);
      return true;
    }
    TypingWindow& typing;
  } const moves(typing);
  for (const auto& [key, text] : {std::pair{Qt::Key_1, "1"}, {Qt::Key_Return, "\r"}, {Qt::Key_2, "2"}, {Qt::Key_3, "3"}})
    post_key(typing.desktop_window(), key, QString::fromLatin1(text));
  EXPECT_TRUE(QTest::qWaitFor([&] { return typing.second->text().size() == 2; }));
  EXPECT_EQ(typing.first->text(), QStringLiteral("1"));
  EXPECT_EQ(typing.second->text(), QStringLiteral("23"));
}

} // namespace
