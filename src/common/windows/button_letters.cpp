#include "common/windows/button_letters.h"

#include "common/windows/entry_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <functional>

#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QSet>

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

// The caption a button had before a letter was given to it.
constexpr char kOwnCaption[] = "brim_own_caption";

// The innermost entry window the widget is in.
const QWidget* window_of(const QWidget* w)
{
  for (; w; w = w->parentWidget())
    if (qobject_cast<const EntryWindow*>(w))
      return w;
  return nullptr;
}

// The positions in the caption of the characters a letter could go to, word starts first. A
// doubled "&&" is a shown "&", never a letter.
QList<qsizetype> letter_places(const QString& caption)
{
  QList<qsizetype> starts, rest;
  bool word_start = true;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      ++i; // the "&" it doubles
      word_start = true;
      continue;
    }
    const QChar c = caption[i].toUpper();
    const bool usable = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (usable)
      (word_start ? starts : rest) << i;
    word_start = !caption[i].isLetterOrNumber();
  }
  return starts + rest;
}

// A caption without its letter mark ("&&", a shown "&", stays).
QString plain_caption(const QString& caption)
{
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size() && caption[i + 1] != u'&')
      continue;
    plain += caption[i];
    if (caption[i] == u'&')
      plain += caption[++i];
  }
  return plain;
}

// The caption with the letter marked where letter_places() first offers it.
QString with_letter(QString caption, QChar letter)
{
  for (const qsizetype at : letter_places(caption))
    if (caption[at].toUpper() == letter)
      return caption.insert(at, u'&');
  return caption;
}

struct ButtonLetters {
  QPushButton* button;
  QString caption;      // without its mark
  QList<QChar> letters; // in the order the button would have them
};

// Gives each button a letter of its own where the letters allow (a matching: a button may give up
// its letter for another of its own so that one with fewer choices gets one). Letter -> button.
QHash<QChar, int> match_letters(const QList<ButtonLetters>& wanted)
{
  QHash<QChar, int> owner;
  std::function<bool(int, QSet<QChar>&)> place = [&](int b, QSet<QChar>& tried) {
    for (const QChar l : wanted[b].letters) {
      if (tried.contains(l))
        continue;
      tried.insert(l);
      const auto it = owner.constFind(l);
      if (it == owner.cend() || place(it.value(), tried)) {
        owner.insert(l, b);
        return true;
      }
    }
    return false;
  };
  for (int b = 0; b < wanted.size(); ++b) {
    QSet<QChar> tried;
    place(b, tried);
  }
  return owner;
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

void give_button_letters(QWidget* window)
{
  // The buttons shown together now; a letter given before is taken back first, so that only the
  // letters of the captions count as given.
  QList<QPushButton*> shown;
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    if (window_of(b) != window)
      continue;
    if (const QVariant own = b->property(kOwnCaption); own.isValid() && b->text() != own.toString()) {
      const QKeySequence given = QKeySequence::mnemonic(b->text());
      if (!given.isEmpty() && b->text() == with_letter(plain_caption(own.toString()), given.toString().back()))
        b->setText(own.toString());
      else
        b->setProperty(kOwnCaption, QVariant()); // the window gave it a new caption meanwhile
    }
    if (b->isVisibleTo(window) && !b->text().trimmed().isEmpty())
      shown << b;
  }
  // A caption's own letter stays, the first button keeping a letter two captions share.
  QSet<QChar> taken;
  QList<QPushButton*> without;
  for (QPushButton* b : shown) {
    const QKeySequence own = QKeySequence::mnemonic(b->text());
    if (!own.isEmpty() && !taken.contains(own.toString().back()))
      taken.insert(own.toString().back());
    else
      without << b;
  }
  QList<ButtonLetters> wanted;
  for (QPushButton* b : without) {
    ButtonLetters w{b, plain_caption(b->text()), {}};
    for (const qsizetype at : letter_places(w.caption))
      if (const QChar c = w.caption[at].toUpper(); !taken.contains(c) && !w.letters.contains(c))
        w.letters << c;
    wanted << w;
  }
  std::stable_sort(wanted.begin(), wanted.end(),
                   [](const ButtonLetters& a, const ButtonLetters& b) { return a.letters.size() < b.letters.size(); });
  const QHash<QChar, int> owner = match_letters(wanted);
  for (auto it = owner.cbegin(); it != owner.cend(); ++it) {
    QPushButton* b = wanted[it.value()].button;
    if (!b->property(kOwnCaption).isValid())
      b->setProperty(kOwnCaption, b->text());
    b->setText(with_letter(wanted[it.value()].caption, it.key()));
  }
}
