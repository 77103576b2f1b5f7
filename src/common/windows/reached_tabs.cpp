#include "common/windows/reached_tabs.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

namespace {

// True for the keys with which the tab control turns its tabs.
bool turns_tabs(const QKeyEvent& key)
{
  if (!(key.modifiers() & Qt::ControlModifier))
    return false;
  switch (key.key()) {
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    return true;
  default:
    return false;
  }
}

// The first field of the page, in the order Tab reaches them, that takes the focus now.
QWidget* first_field(QWidget* page)
{
  for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
    if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
        && !w->focusProxy())
      return w;
  return nullptr;
}

// Ctrl+Tab with the focus in a tab control turns its tabs, as it does in a window of its own: in
// the main window the window area would otherwise take it to go to the next window. Seen by the
// whole program before the area's own watch (installed later, it comes first).
class ReachedTabs final : public QObject {
public:
  explicit ReachedTabs(QTabWidget* tabs) : QObject(tabs), tabs_(tabs)
  {
    tabs->tabBar()->installEventFilter(this);
    qApp->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // The event's type first: the events of the tab control's own destruction (a child removed)
    // come here too, when it is no longer a tab control to ask for its bar.
    if (event->type() == QEvent::MouseButtonPress && watched == tabs_->tabBar()) {
      after_turn(tabs_->currentIndex());
      return false;
    }
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || watched == tabs_
        || !turns_tabs(*static_cast<QKeyEvent*>(event)))
      return false;
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !tabs_->isAncestorOf(focus) || !tabs_->isVisible())
      return false;
    // The key is the tab control's, not a shortcut's: the key itself follows.
    if (type == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    const int before = tabs_->currentIndex();
    turn(*static_cast<QKeyEvent*>(event));
    after_turn(before);
    return true;
  }

private:
  // To the next tab that is shown and enabled, or the one before with Shift or PgUp.
  void turn(const QKeyEvent& key)
  {
    const bool back = key.key() == Qt::Key_Backtab || key.key() == Qt::Key_PageUp
                      || (key.modifiers() & Qt::ShiftModifier);
    const int count = tabs_->count();
    for (int step = 1; step < count; ++step) {
      const int tab = (tabs_->currentIndex() + (back ? count - step : step)) % count;
      if (tabs_->isTabEnabled(tab) && tabs_->isTabVisible(tab)) {
        tabs_->setCurrentIndex(tab);
        return;
      }
    }
  }

  // Once the tab control has turned its tab (and moved the focus to the field of the page used
  // last), the first field takes it.
  void after_turn(int before)
  {
    QMetaObject::invokeMethod(
      this,
      [this, before] {
        if (tabs_->currentIndex() == before || !tabs_->currentWidget())
          return;
        if (QWidget* field = first_field(tabs_->currentWidget()))
          field->setFocus(Qt::TabFocusReason);
      },
      Qt::QueuedConnection);
  }

  QTabWidget* tabs_;
};

// Follows the tab controls of the window once it is shown (they are made after the window).
class WindowTabs final : public QObject {
public:
  explicit WindowTabs(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == window_ && event->type() == QEvent::Show)
      for (QTabWidget* tabs : window_->findChildren<QTabWidget*>())
        follow(tabs);
    return false;
  }

private:
  static void follow(QTabWidget* tabs)
  {
    static constexpr char kFollowed[] = "brim_reached_tabs_followed";
    if (tabs->property(kFollowed).toBool())
      return;
    tabs->setProperty(kFollowed, true);
    new ReachedTabs(tabs);
  }

  QWidget* window_;
};

} // namespace

void follow_reached_tabs(QWidget* window)
{
  new WindowTabs(window);
}
