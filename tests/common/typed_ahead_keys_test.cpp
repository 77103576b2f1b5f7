#include "common/windows/typed_ahead_keys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace {

// A question comes up while keys typed ahead still wait for the program: the read of the waiting
// input made as it is shown holds the keys for the field (none reaches it, or the question, before
// the question has gone) and runs no timer or posted call of the program.
TEST(KeysTypedAhead, TheReadBeforeAQuestionHoldsTheKeysAndRunsNoTimer)
{
  QWidget window;
  auto* field = new QLineEdit(&window);
  (new QVBoxLayout(&window))->addWidget(field);
  window.show();
  field->setFocus();
  QApplication::processEvents();
  bool timer_fired = false;
  // Outlives the hold: the posted call runs once the question has gone.
  bool call_ran = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] { timer_fired = true; });
  {
    const KeysTypedAhead typed_ahead(&window);
    // Typed on the desktop, not yet taken in by the program.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window.windowHandle(),
                                                                                         QEvent::KeyPress, Qt::Key_7,
                                                                                         Qt::NoModifier,
                                                                                         QStringLiteral("7"));
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window.windowHandle(),
                                                                                         QEvent::KeyRelease, Qt::Key_7,
                                                                                         Qt::NoModifier,
                                                                                         QStringLiteral("7"));
    timer.start(0);
    QMetaObject::invokeMethod(
      &window, [&] { call_ran = true; }, Qt::QueuedConnection);
    QDialog question(&window);
    question.setModal(true);
    question.show();
    EXPECT_FALSE(timer_fired) << "the read ran a timer of the program";
    EXPECT_FALSE(call_ran) << "the read ran a call the program had posted";
    EXPECT_EQ(field->text(), QString()) << "a key typed ahead reached the field while the question was up";
    question.hide();
  }
  QApplication::processEvents();
  EXPECT_EQ(field->text(), QStringLiteral("7")) << "the key typed ahead was not handed back";
}

} // namespace
