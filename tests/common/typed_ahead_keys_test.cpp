#include "common/windows/typed_ahead_keys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A question comes up while keys typed ahead still wait for the program: the read of the waiting
// input made as it is shown holds the keys for the field (none reaches it, or the question, before
// the question has gone) and runs no timer of the program.
TEST(KeysTypedAhead, TheReadBeforeAQuestionHoldsTheKeysAndRunsNoTimer)
{
  QWidget window;
  auto* field = new QLineEdit(&window);
  (new QVBoxLayout(&window))->addWidget(field);
  window.show();
  field->setFocus();
  QApplication::processEvents();
  bool timer_fired = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] { timer_fired = true; });
  {
    const KeysTypedAhead typed_ahead(&window);
    QCoreApplication::postEvent(window.windowHandle(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7")));
    QCoreApplication::postEvent(window.windowHandle(),
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7")));
    timer.start(0);
    QDialog question(&window);
    question.setModal(true);
    question.show();
    EXPECT_FALSE(timer_fired) << "the read ran a timer of the program";
    EXPECT_EQ(field->text(), QString()) << "a key typed ahead reached the field while the question was up";
    question.hide();
  }
  QApplication::processEvents();
  EXPECT_EQ(field->text(), QStringLiteral("7")) << "the key typed ahead was not handed back";
}

} // namespace
