#include "support/windows/typed_ahead.h"

#include "common/windows/input_queue.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

Qt::Key key_of(QChar c)
{
  if (c == u'\n')
    return Qt::Key_Return;
  const QChar upper = c.toUpper();
  if (upper >= u'A' && upper <= u'Z')
    return static_cast<Qt::Key>(Qt::Key_A + (upper.unicode() - u'A'));
  if (c >= u'0' && c <= u'9')
    return static_cast<Qt::Key>(Qt::Key_0 + (c.unicode() - u'0'));
  return Qt::Key_Space;
}

} // namespace

void type_ahead(QWidget* window, const QString& keys)
{
  // The window's desktop window hands each key to the focus widget of the moment it is read.
  QWindow* target = window->window()->windowHandle();
  for (const QChar c : keys) {
    const QString text = c == u'\n' ? QStringLiteral("\r") : QString(c);
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key_of(c), Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key_of(c), Qt::NoModifier, text));
  }
  // Read all at once, then handed on one by one, each once the program is ready for it.
  QCoreApplication::processEvents();
  if (!QTest::qWaitFor([] { return !input_waits(); }))
    ADD_FAILURE() << "the keys typed ahead were not all handed on";
}
