#include "common/windows/button_letters.h"

#include "common/windows/entry_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <QPointer>

namespace {

// True for Alt and a letter or digit, and nothing else.
bool is_alt_letter(const QKeyEvent& event)
{
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const int key = event.key();
  return modifiers == Qt::AltModifier && ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9));
}

// The button of the window (or of a window within it) that Alt and `key` presses: shown, enabled
// and with that letter underlined in its caption.
QAbstractButton* button_of_letter(const QWidget* window, int key)
{
  const QKeySequence letter(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == letter)
      return b;
  return nullptr;
}

// The window the main window shows in front (its active frame's), for when no widget has the
// focus: a window whose fields are all disabled still takes its own letters.
QWidget* front_window()
{
  const QWidget* main = QApplication::activeWindow();
  const auto* area = main ? main->findChild<QMdiArea*>() : nullptr;
  const QMdiSubWindow* frame = area ? area->activeSubWindow() : nullptr;
  return frame ? frame->widget() : nullptr;
}

// The windows around the widget with the focus, the innermost first: a tool's frame inside the
// maintenance window has its own buttons before the maintenance window's.
QList<EntryWindow*> windows_around_focus()
{
  QList<EntryWindow*> windows;
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* w = focus ? focus : front_window(); w; w = w->parentWidget())
    if (auto* window = qobject_cast<EntryWindow*>(w))
      windows << window;
  return windows;
}

// Sees Alt and a letter before the focus widget and the main window's menu bar do. The desktop
// first asks the focus widget whether it takes the key itself (ShortcutOverride) before it looks
// for a menu of that letter; a window whose own button has the letter takes it there, and the key
// that follows presses the button.
class LetterRouter final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType())
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!is_alt_letter(*key))
      return false;
    for (EntryWindow* window : windows_around_focus())
      if (QAbstractButton* b = button_of_letter(window, key->key())) {
        if (type == QEvent::ShortcutOverride)
          event->accept();
        else
          window->press_by_letter(b);
        return true;
      }
    return false;
  }
};

} // namespace

void route_button_letters()
{
  static QPointer<LetterRouter> router;
  if (router)
    return;
  router = new LetterRouter(qApp);
  qApp->installEventFilter(router);
}
