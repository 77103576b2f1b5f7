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
    QCoreApplication::sendEvent(target, &event);
  }
}

void toggle_locks(const LockToggles& toggles, const LockKeyState& now)
{
  xkb_set_locks({toggles.num, toggles.caps}, {!now.num, !now.caps});
}

QString toggle_lock(const QString& label, const QString& mode, bool caps)
{
  const LockKeyState now = lock_key_state();
  const LockReport report = lock_report(label, mode, caps ? now.caps : now.num);
  if (report.toggle)
    toggle_locks({!caps, caps}, now);
  return report.text;
}

} // namespace

void SendKeys(const QString& keys, bool wait)
{
  Q_UNUSED(wait);
  const bool caps = lock_key_state().caps;
  const QList<KeyEventSpec> events = key_events(key_records(keys, caps), caps);
  if (events.isEmpty() || !qApp)
    return;
  QMetaObject::invokeMethod(qApp, [events] { deliver(events); }, Qt::QueuedConnection);
}

LockKeyState lock_key_state()
{
  XkbLocks locks;
  if (!xkb_read_locks(locks))
    return {};
  return {locks.num, locks.caps, true};
}

void SET_LOCK_KEYS(bool on)
{
  const LockKeyState now = lock_key_state();
  if (now.known)
    toggle_locks(lock_toggles(now.num, now.caps, on), now);
}

QString TOGGLE_NUM_LOCK(const QString& mode) { return toggle_lock(QStringLiteral("NUM"), mode, false); }
QString TOGGLE_CAPS_LOCK(const QString& mode) { return toggle_lock(QStringLiteral("CAPS"), mode, true); }

void SET_INSERT_KEY(bool on)
{
  if (on)
    SendKeys(QStringLiteral("{INSERT}"));
}
