#include "common/windows/button_letters.h"

#include "common/alt_letters.h"
#include "common/windows/entry_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <QPointer>
#include <QPushButton>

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

// The innermost entry window the widget is in.
const QWidget* window_of(const QWidget* w)
{
  for (; w; w = w->parentWidget())
    if (qobject_cast<const EntryWindow*>(w))
      return w;
  return nullptr;
}

// Gives the window its letters once the change under way is over (a window being shown lays out
// its buttons, one being closed goes with them), and once however many buttons changed.
void letters_later(QWidget* window)
{
  static constexpr char kPending[] = "brim_letters_pending";
  if (window->property(kPending).toBool())
    return;
  window->setProperty(kPending, true);
  QMetaObject::invokeMethod(
    window,
    [window] {
      window->setProperty(kPending, false);
      give_button_letters(window);
    },
    Qt::QueuedConnection);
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
    // A window's letters are given again whenever a button of it is shown or hidden: the buttons
    // shown together are the ones whose letters must differ.
    if (type == QEvent::Show && qobject_cast<EntryWindow*>(watched))
      letters_later(static_cast<QWidget*>(watched));
    // (What is shown or hidden is not searched for buttons here: it may be going, its children half
    // deleted; the window looks at its buttons once the change is over.)
    if ((type == QEvent::ShowToParent || type == QEvent::HideToParent) && watched->isWidgetType()) {
      auto* shown = static_cast<QWidget*>(watched);
      if (QWidget* window = const_cast<QWidget*>(window_of(shown->parentWidget())); window && window->isVisible())
        letters_later(window);
    }
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType())
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!is_alt_letter(*key))
      return false;
    const QList<EntryWindow*> windows = windows_around_focus();
    for (EntryWindow* window : windows)
      if (QAbstractButton* b = button_of_letter(window, key->key())) {
        if (type == QEvent::ShortcutOverride)
          event->accept();
        else
          window->press_by_letter(b);
        return true;
      }
    // A letter no button of the window takes does nothing: it never types into the field with the
    // focus (Alt+X where the window shows no Exit), nor opens the main window's menu of that letter.
    if (windows.isEmpty())
      return false;
    event->accept();
    return true;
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

void give_button_letters(QWidget* window)
{
  QList<QObject*> shown;
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    if (window_of(b) != window)
      continue;
    if (b->isVisibleTo(window) && !own_caption(b).trimmed().isEmpty())
      shown << b;
    else
      take_alt_letter_back(b);
  }
  give_alt_letters(shown);
}
