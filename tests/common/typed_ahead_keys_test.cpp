#include "common/windows/typed_ahead_keys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

// The keys of the program's own queue (posted to a window, as a list passes on the keys typed
// after the Enter that closed it, and as the tests type ahead) against a window that comes up: on
// the offscreen platform these are the only keys typed ahead. The desktop's keys are tried on a
// real X display (tests/common/desktop).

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
    first->setFocus();
    QApplication::processEvents();
  }
  QWindow* desktop_window() const { return window.windowHandle(); }
  QWidget window;
  QLineEdit* first = new QLineEdit(&window);
  QLineEdit* second = new QLineEdit(&window);
};

// A question the program waits on: "7", queued before it came up, goes past it to the field; the
// Escape queued once it is up answers it, and reaches no field.
TEST(KeysTypedAhead, AQuestionTakesOnlyTheKeysQueuedOnceItIsUpAndTheOthersGoOn)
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
  EXPECT_EQ(question.exec(), QDialog::Rejected) << "the Escape typed once it was up answers it";
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(typing.first->text(), QStringLiteral("7")) << "the key typed ahead was lost";
  EXPECT_EQ(answer_field->text(), QString());
}

// A modal window shown for the user to go on in (not waited on): the keys queued for the window
// behind it before it came up are its own.
TEST(KeysTypedAhead, AModalWindowShownToGoOnInTakesTheKeysTypedBeforeIt)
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
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(next_field->text(), QStringLiteral("42"));
  EXPECT_EQ(typing.first->text(), QString());
}

// The keys held go on once the handler that asked has returned, after what it queued: a field
// that refused to be left takes the focus back by a queued call, and the keys typed ahead reach it.
TEST(KeysTypedAhead, TheKeysHeldGoOnAfterWhatTheHandlerThatAskedQueued)
{
  TypingWindow typing;
  typing.second->setFocus();
  QApplication::processEvents();
  bool asked = false;
  QMetaObject::invokeMethod(
    &typing.window,
    [&] {
      {
        const QuestionAsked question;
        QApplication::processEvents(); // the question's own loop: "9" is delivered, and held
        asked = true;
      }
      QMetaObject::invokeMethod(
        &typing.window, [&] { typing.first->setFocus(); }, Qt::QueuedConnection);
    },
    Qt::QueuedConnection);
  post_key(typing.desktop_window(), Qt::Key_9, QStringLiteral("9")); // typed while the handler works
  QApplication::processEvents();
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_TRUE(asked);
  EXPECT_EQ(typing.first->text(), QStringLiteral("9")) << "the field the focus went back to";
  EXPECT_EQ(typing.second->text(), QString());
}

} // namespace
