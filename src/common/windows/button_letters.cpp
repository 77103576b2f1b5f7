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
    if (type == QEvent::Show && qobject_cast<EntryWindow*>(watched))
      give_button_letters(static_cast<QWidget*>(watched));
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
  QList<QPushButton*> buttons;
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (window_of(b) == window && !b->text().trimmed().isEmpty())
      buttons << b;
  // Each button's letters in the order it would have them: the letter it was given first.
  QList<ButtonLetters> wanted;
  for (QPushButton* b : buttons)
    wanted << ButtonLetters{b, plain_caption(b->text()), {}};
  for (ButtonLetters& w : wanted) {
    const QKeySequence given = QKeySequence::mnemonic(w.button->text());
    if (!given.isEmpty())
      w.letters << given.toString().back().toUpper();
    for (const qsizetype at : letter_places(w.caption))
      if (!w.letters.contains(w.caption[at].toUpper()))
        w.letters << w.caption[at].toUpper();
  }
  // Buttons given a letter first keep it where they can; the rest in the order of fewest choices.
  std::stable_sort(wanted.begin(), wanted.end(), [](const ButtonLetters& a, const ButtonLetters& b) {
    const bool a_given = !QKeySequence::mnemonic(a.button->text()).isEmpty();
    const bool b_given = !QKeySequence::mnemonic(b.button->text()).isEmpty();
    return a_given != b_given ? a_given : a.letters.size() < b.letters.size();
  });
  const QHash<QChar, int> owner = match_letters(wanted);
  for (auto it = owner.cbegin(); it != owner.cend(); ++it) {
    const ButtonLetters& w = wanted[it.value()];
    const QString marked = with_letter(w.caption, it.key());
    if (marked != w.button->text())
      w.button->setText(marked);
  }
}
