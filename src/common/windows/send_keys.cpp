/*
 * Turns key notation into key events and sends them to the focused widget, at once or from the
 * event queue.
 */
#include "common/windows/send_keys.h"

#include "common/key_sending.h"
#include "common/windows/xkb_lock_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

void deliver(const QList<KeyEventSpec>& events)
{
  for (const KeyEventSpec& e : events) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
      continue; // the keys go nowhere when no widget of ours has the focus
    QKeyEvent event(e.press ? QEvent::KeyPress : QEvent::KeyRelease, e.qt_key, e.modifiers,
                    static_cast<quint32>(e.scan), static_cast<quint32>(e.vk), 0, e.text);
    // sendEvent returns only once the key is handled, so a focus move it causes already counts for
    // the next event.
    QCoreApplication::sendEvent(target, &event);
  }
}

} // namespace

void SendKeys(const QString& keys, bool wait)
{
  // Read once, at the call: Caps Lock changing before a queued delivery does not alter the events.
  const bool caps = xkb_caps_locked();
  const QList<KeyEventSpec> events = key_events(key_records(keys, caps), caps);
  if (events.isEmpty() || !qApp)
    return;
  if (wait)
    deliver(events);
  else
    QMetaObject::invokeMethod(
      qApp, [events] { deliver(events); }, Qt::QueuedConnection);
}

void SET_INSERT_KEY(bool on)
{
  if (on)
    SendKeys(QStringLiteral("{INSERT}"));
}
