#include "common/windows/typed_ahead_keys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#ifdef BRIM_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace {

// A key as the desktop sent it (the X11 key event itself), kept to be sent again.
struct DesktopKey {
  std::array<char, 32> event{};
  quint32 time = 0;
  quint8 code = 0;
  bool press = false;
};

// Whether the kept key is the one Qt delivers (the desktop's time and key code, press or release).
auto same_key(const QKeyEvent& key, bool press)
{
  return [&key, press](const DesktopKey& k) {
    return k.time == key.timestamp() && k.code == key.nativeScanCode() && k.press == press;
  };
}

// A key of the program's own queue (one posted to a window), kept to be posted again.
struct QueuedKey {
  std::unique_ptr<QEvent> event;
  QPointer<QWindow> window;
};

// The keys typed ahead of a window, held while it is up.
struct Hold {
  int id = 0;
  QPointer<QWidget> window; // null: a question without a window
  bool has_window = false;
  int loop_level = 0;              // the event loop's level as the window was shown
  bool marked = false;             // the program's queue has reached the mark posted as it was shown
  bool question = true;            // known once marked: a window the program waits on
  std::optional<quint32> shown_at; // the desktop's time as it was shown
  bool has_keyboard = false;
  bool every_key = false;          // holds every key while it lives, none an answer
  std::vector<DesktopKey> ahead;   // typed before it was shown
  std::vector<DesktopKey> answers; // typed since, before it had the keyboard
  std::vector<QueuedKey> queued;   // queued before it was shown
};

// What a question that has gone held: given back once the handler that asked has returned.
struct Release {
  int id = 0; // the question's hold
  std::vector<QueuedKey> queued;
  std::vector<DesktopKey> desktop;
};

const QEvent::Type kMarkEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class MarkEvent final : public QEvent {
public:
  explicit MarkEvent(int id) : QEvent(kMarkEvent), id(id) {}
  const int id;
};

// A key sent again by the program carries this in the event's last byte, which the desktop
// delivers as it was sent.
constexpr quint8 kSentAgain = 0xB7;

bool is_key(QEvent::Type type)
{
  return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

bool is_modal_window(const QObject* watched)
{
  if (!watched->isWidgetType())
    return false;
  const auto* w = static_cast<const QWidget*>(watched);
  return w->isWindow() && w->windowModality() != Qt::NonModal;
}

class TypedAheadKeys final : public QObject, public QAbstractNativeEventFilter {
public:
  TypedAheadKeys()
  {
    instance = this;
#ifdef BRIM_HAVE_XCB
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
      desktop_ = x11->connection();
    if (desktop_) {
      static const char name[] = "BRIM_KEYS_TYPED_AHEAD";
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(desktop_,
                                                             xcb_intern_atom(desktop_, 0, sizeof name - 1, name),
                                                             nullptr);
      if (reply) {
        mark_atom_ = reply->atom;
        free(reply);
        // The marks are asked on a window of the program's own that is never shown, and lives as
        // long as the program: each is answered, whichever window comes and goes meanwhile.
        mark_window_ = std::make_unique<QWindow>();
        mark_window_->create();
        qApp->installNativeEventFilter(this);
      } else {
        desktop_ = nullptr;
      }
    }
#endif
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TypedAheadKeys::keyboard_moved);
  }

  ~TypedAheadKeys() override
  {
    qApp->removeEventFilter(this);
    if (desktop_)
      qApp->removeNativeEventFilter(this);
    instance = nullptr;
  }

  static TypedAheadKeys* instance;

  int begin(QWidget* window, bool every_key = false)
  {
    Hold hold;
    hold.id = ++last_id_;
    hold.every_key = every_key;
    hold.window = window;
    hold.has_window = window != nullptr;
    hold.loop_level = QThread::currentThread()->loopLevel();
    hold.has_keyboard = !window;
    // Keys the desktop had handed to the program and Qt had not yet delivered: Qt would drop them
    // at a window the new one blocks.
    for (const DesktopKey& key : passed_)
      hold.ahead.push_back(key);
    passed_.clear();
    holds_.push_back(std::move(hold));
    QCoreApplication::postEvent(this, new MarkEvent(holds_.back().id));
    return holds_.back().id;
  }

  void end(int id)
  {
    const auto it = std::find_if(holds_.begin(), holds_.end(), [id](const Hold& h) { return h.id == id; });
    if (it == holds_.end())
      return;
    // What was typed for the question while it lacked the keyboard goes with it.
    Release release{id, std::move(it->queued), std::move(it->ahead)};
    holds_.erase(it);
    if (!release.queued.empty() || !release.desktop.empty()) {
      releases_.push_back(std::move(release));
      if (releases_.size() == 1)
        QMetaObject::invokeMethod(
          this, [this] { give_back_queued(); }, Qt::QueuedConnection);
    }
    if (!holds_.empty())
      try_release(holds_.back());
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && watched->isWindowType() && desktop_)
      connect(static_cast<QWindow*>(watched), &QWindow::visibleChanged, this, &TypedAheadKeys::window_shown_or_hidden,
              Qt::UniqueConnection);
    if (type == QEvent::Show && is_modal_window(watched) && !held_for(watched))
      begin(static_cast<QWidget*>(watched));
    else if (type == QEvent::Hide && watched->isWidgetType())
      if (const Hold* hold = held_for(watched))
        end(hold->id);
    if (type == QEvent::ShortcutOverride && desktop_) {
      // Qt tries a key as a shortcut before it delivers it; one taken as a shortcut is delivered
      // no further, and waits no longer. A key held is offered to no one (a list would close on
      // its Enter): taken as the field's, so that no shortcut takes it either, and delivered to no
      // one as it is held.
      const auto* key = static_cast<QKeyEvent*>(event);
      forget_passed(*key, true);
      if (!is_held(*key, true))
        return false;
      event->accept();
      return true;
    }
    if (!is_key(type) || !watched->isWindowType())
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->spontaneous()) {
      if (!desktop_)
        return false;
      const auto same = same_key(*key, type == QEvent::KeyPress);
      // Taken back from Qt's queue behind a key typed into a window already gone: sent on with it.
      if (const auto it = std::find_if(taken_.begin(), taken_.end(), same); it != taken_.end()) {
        taken_.erase(taken_.begin(), it + 1);
        return true;
      }
      // A list's own keys after it closed are passed on by the list and the move its Enter makes.
      if (const auto* window = static_cast<QWindow*>(watched); !window->isVisible() && window->type() != Qt::Popup)
        return take_back(*key, type == QEvent::KeyPress);
      // Past the native filter and delivered now: no longer waiting in Qt's queue.
      forget_passed(*key, type == QEvent::KeyPress);
      // One waiting in Qt's queue as a window was shown: taken then, and held.
      return is_held(*key, type == QEvent::KeyPress);
    }
    if (holds_.empty() || (holds_.back().marked && !holds_.back().every_key))
      return false;
    holds_.back().queued.push_back({std::unique_ptr<QEvent>(event->clone()), static_cast<QWindow*>(watched)});
    return true;
  }

  void customEvent(QEvent* event) override
  {
    if (event->type() != kMarkEvent)
      return;
    Hold* hold = find(static_cast<MarkEvent*>(event)->id);
    if (!hold)
      return;
    hold->marked = true;
    // A window the program waits on runs an event loop of its own, which delivered the mark. A
    // window that another came up over before the loop turned was shown and left to the user.
    hold->question = !hold->has_window
                     || (hold == &holds_.back() && QThread::currentThread()->loopLevel() > hold->loop_level);
    if (hold->has_window && hold->window)
      hold->has_keyboard = QGuiApplication::focusWindow() == hold->window->windowHandle();
    ask_desktop_time(*hold);
    if (hold == &holds_.back())
      try_release(*hold);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
  {
#ifdef BRIM_HAVE_XCB
    if (type != "xcb_generic_event_t")
      return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    const quint8 kind = generic->response_type & 0x7f;
    if (kind == XCB_PROPERTY_NOTIFY)
      return desktop_time_told(*static_cast<const xcb_property_notify_event_t*>(message));
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
      return false;
    const auto* event = static_cast<const xcb_key_press_event_t*>(message);
    DesktopKey key;
    std::memcpy(key.event.data(), message, key.event.size());
    key.event[0] = static_cast<char>(kind);
    key.time = event->time;
    key.code = event->detail;
    key.press = kind == XCB_KEY_PRESS;
    const bool sent_again = (generic->response_type & 0x80) != 0 && event->pad0 == kSentAgain;
    if (sent_again && in_flight_ > 0)
      --in_flight_;
    if (!holds_.empty()) {
      Hold& hold = holds_.back();
      if (hold.every_key || !hold.shown_at || key.time < *hold.shown_at) {
        hold.ahead.push_back(key);
        return true;
      }
      if (!hold.has_keyboard) {
        hold.answers.push_back(key);
        return true;
      }
      if (!sent_again && in_flight_ > 0 && hold.window) {
        send(key, static_cast<quint32>(hold.window->winId())); // behind the answers sent again
        xcb_flush(desktop_);
        return true;
      }
    } else if (!sent_again && !releases_.empty()) {
      releases_.back().desktop.push_back(key); // behind the keys being given back
      return true;
    } else if (!sent_again && in_flight_ > 0) {
      if (const quint32 to = own_window(key)) {
        send(key, to);
        xcb_flush(desktop_);
        return true;
      }
    } else if (const quint32 to = own_window(key); to && to != event->event) {
      // Typed into a window of the program already hidden (a list closed by the Enter before it,
      // whose hold on the keyboard the desktop had not yet let go): it goes to the window with the
      // keyboard, and the keys typed after it follow it there.
      send(key, to);
      xcb_flush(desktop_);
      return true;
    }
    passed_.push_back(key);
    while (passed_.size() > kPassedKept)
      passed_.pop_front();
#else
    Q_UNUSED(type);
    Q_UNUSED(message);
#endif
    return false;
  }

private:
  // Only a bound against keys Qt never delivers: a burst typed while the program was busy is all
  // handed to Qt at once, and every key of it must be known until it is delivered.
  static constexpr size_t kPassedKept = 8192;

  Hold* find(int id)
  {
    const auto it = std::find_if(holds_.begin(), holds_.end(), [id](const Hold& h) { return h.id == id; });
    return it == holds_.end() ? nullptr : &*it;
  }

  // A key the desktop delivered to a window of the program that went before Qt delivered it (the
  // keys typed on after the Enter that closed a notice): Qt would drop it. It goes on, with the
  // keys queued behind it, to the window that has the keyboard next, as keys a question held do.
  bool take_back(const QKeyEvent& key, bool press)
  {
    const auto it = std::find_if(passed_.begin(), passed_.end(), same_key(key, press));
    if (it == passed_.end())
      return false;
    Release release;
    release.desktop.assign(it, passed_.end());
    taken_.insert(taken_.end(), it + 1, passed_.end());
    passed_.clear();
    releases_.push_back(std::move(release));
    if (releases_.size() == 1)
      QMetaObject::invokeMethod(
        this, [this] { give_back_queued(); }, Qt::QueuedConnection);
    return true;
  }

  // The key Qt delivers, and those it passed over before it, wait no longer.
  void forget_passed(const QKeyEvent& key, bool press)
  {
    const auto it = std::find_if(passed_.begin(), passed_.end(), same_key(key, press));
    if (it != passed_.end())
      passed_.erase(passed_.begin(), it + 1);
  }

  // A key waiting in Qt's queue as a window was shown (or a move was awaited): taken then.
  bool is_held(const QKeyEvent& key, bool press) const
  {
    const auto same = same_key(key, press);
    return std::any_of(holds_.begin(), holds_.end(),
                       [&](const Hold& h) { return std::any_of(h.ahead.begin(), h.ahead.end(), same); });
  }

  const Hold* held_for(const QObject* window) const
  {
    const auto it = std::find_if(holds_.begin(), holds_.end(),
                                 [window](const Hold& h) { return h.has_window && h.window.data() == window; });
    return it == holds_.end() ? nullptr : &*it;
  }

  void keyboard_moved(QWindow* focus)
  {
    if (focus) {
      handed_to_ = nullptr;
      had_keyboard_.removeAll(focus);
      had_keyboard_.removeAll(nullptr);
      had_keyboard_.append(focus);
    }
    if (waiting_for_keyboard_ && focus)
      give_back_desktop();
    if (holds_.empty())
      return;
    Hold& hold = holds_.back();
    if (hold.has_window && hold.window && focus == hold.window->windowHandle() && !hold.has_keyboard) {
      hold.has_keyboard = true;
      try_release(hold);
    }
  }

  // The top window's keys go to it as soon as it can take them: a window shown for the user to go
  // on in takes every key held for it; a question, those typed since it was shown.
  void try_release(Hold& hold)
  {
    if (!hold.marked || (desktop_ && (!hold.shown_at || !hold.has_keyboard)))
      return;
    if (hold.question) {
      send_all(hold.answers, hold.window ? static_cast<quint32>(hold.window->winId()) : 0);
      hold.answers.clear();
      return;
    }
    QWindow* window = hold.window ? hold.window->windowHandle() : nullptr;
    if (window)
      for (QueuedKey& key : hold.queued)
        QCoreApplication::postEvent(window, key.event.release());
    hold.ahead.insert(hold.ahead.end(), hold.answers.begin(), hold.answers.end());
    if (window)
      send_all(hold.ahead, static_cast<quint32>(hold.window->winId()));
    holds_.erase(holds_.begin() + (&hold - holds_.data()));
  }

  // The keys a question held go on once the handler that asked has returned, after what it
  // queued (the focus moved back to a field it refused): first those of the program's queue...
  void give_back_queued()
  {
    if (!holds_.empty()) {
      hold_again(holds_.back());
      return;
    }
    for (Release& release : releases_)
      for (QueuedKey& key : release.queued)
        if (key.window)
          QCoreApplication::postEvent(key.window, key.event.release());
    for (Release& release : releases_)
      release.queued.clear();
    QMetaObject::invokeMethod(
      this, [this] { give_back_desktop(); }, Qt::QueuedConnection);
  }

  // ... then, once those have been delivered, the desktop's, sent to the program again once one
  // of its windows has the keyboard (the desktop hands it back to the window behind the question).
  void give_back_desktop()
  {
    if (!holds_.empty()) {
      hold_again(holds_.back());
      return;
    }
    if (desktop_ && !QGuiApplication::focusWindow()) {
      waiting_for_keyboard_ = true;
      return;
    }
    waiting_for_keyboard_ = false;
    // Qt has delivered or dropped every key it held when they were taken back.
    taken_.clear();
    // Held by several (a question asked while a move was awaited): given back in the order typed.
    std::vector<DesktopKey> keys;
    for (Release& release : releases_)
      keys.insert(keys.end(), release.desktop.begin(), release.desktop.end());
    releases_.clear();
    std::stable_sort(keys.begin(), keys.end(), [](const DesktopKey& a, const DesktopKey& b) { return a.time < b.time; });
    for (const DesktopKey& key : keys)
      if (const quint32 to = own_window(key))
        send(key, to);
    flush();
  }

  // A window is up before the keys held went on: they go with the keys it holds, in the order
  // they were typed (a window held its keys before those of one shown after it; the desktop's
  // keys also by their time).
  void hold_again(Hold& hold)
  {
    for (Release& release : releases_) {
      const bool older = release.id < hold.id;
      hold.queued.insert(older ? hold.queued.begin() : hold.queued.end(),
                         std::make_move_iterator(release.queued.begin()), std::make_move_iterator(release.queued.end()));
      std::vector<DesktopKey> first = older ? std::move(release.desktop) : std::move(hold.ahead);
      const std::vector<DesktopKey> second = older ? std::move(hold.ahead) : std::move(release.desktop);
      hold.ahead.clear();
      std::merge(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(hold.ahead),
                 [](const DesktopKey& a, const DesktopKey& b) { return a.time < b.time; });
    }
    releases_.clear();
    try_release(hold);
  }

#ifdef BRIM_HAVE_XCB
  // Qt tells a window is hidden before it asks the desktop to take it away. The window with the
  // keyboard hands it at once to the window of the program that had it before, which the window
  // manager would give it to only once the window is gone: a key typed meanwhile would reach no
  // window of the program.
  void window_shown_or_hidden(bool visible)
  {
    auto* window = qobject_cast<QWindow*>(sender());
    // The window handed the keyboard has it before Qt hears of it.
    const QWindow* with_keyboard = handed_to_ ? handed_to_.data() : QGuiApplication::focusWindow();
    if (visible || !window || with_keyboard != window || window->type() == Qt::Popup)
      return;
    for (auto it = had_keyboard_.crbegin(); it != had_keyboard_.crend(); ++it) {
      QWindow* next = *it;
      if (!next || next == window || !next->isVisible() || !next->isExposed() || !next->handle()
          || next->type() == Qt::Popup || next->type() == Qt::ToolTip)
        continue;
      xcb_set_input_focus(desktop_, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(next->winId()),
                          XCB_CURRENT_TIME);
      xcb_flush(desktop_);
      handed_to_ = next;
      return;
    }
  }

  // Asks the desktop for its time now: a property of the program's mark window changed, which the
  // desktop reports with its time, after every key it sent before.
  void ask_desktop_time(Hold& hold)
  {
    if (!desktop_)
      return;
    marks_asked_.push_back(hold.id);
    xcb_change_property(desktop_, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(mark_window_->winId()), mark_atom_,
                        XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(desktop_);
  }

  // The marks are answered in the order they were asked.
  bool desktop_time_told(const xcb_property_notify_event_t& event)
  {
    if (event.atom != mark_atom_ || event.window != static_cast<xcb_window_t>(mark_window_->winId()))
      return false;
    if (marks_asked_.empty())
      return true;
    Hold* hold = find(marks_asked_.front());
    marks_asked_.pop_front();
    if (hold) {
      hold->shown_at = event.time;
      // The keys held so far came before the mark: typed ahead of the window, also one of the
      // mark's own millisecond.
      if (hold == &holds_.back())
        try_release(*hold);
    }
    return true;
  }

  void send(DesktopKey key, quint32 to)
  {
    auto* event = reinterpret_cast<xcb_key_press_event_t*>(key.event.data());
    event->event = to;
    event->pad0 = kSentAgain;
    xcb_send_event(desktop_, 0, to, key.press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE, key.event.data());
    ++in_flight_;
  }

  void flush()
  {
    if (desktop_)
      xcb_flush(desktop_);
  }

  // The window the key was typed in while it is up, else the one with the keyboard.
  static quint32 own_window(const DesktopKey& key)
  {
    const quint32 typed_in = reinterpret_cast<const xcb_key_press_event_t*>(key.event.data())->event;
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && w->isVisible() && static_cast<quint32>(w->winId()) == typed_in)
        return typed_in;
    QWindow* focus = keyboard_window();
    return focus ? static_cast<quint32>(focus->winId()) : 0;
  }

  // The desktop tells the program that a window of its own has let the keyboard go only after the
  // keys it sent that window meanwhile: a list just closed is still the focus window as they are
  // read, and Qt would deliver them to it. The keyboard is then the window the list belongs to, or
  // the window of the field the focus went back to.
  static QWindow* keyboard_window()
  {
    QWindow* focus = QGuiApplication::focusWindow();
    for (QWindow* w = focus; w; w = w->transientParent())
      if (w->isVisible())
        return w;
    QWidget* field = QApplication::focusWidget();
    QWindow* window = field ? field->window()->windowHandle() : nullptr;
    return window && window->isVisible() ? window : focus;
  }

  xcb_connection_t* desktop_ = nullptr;
  quint32 mark_atom_ = 0;
  std::unique_ptr<QWindow> mark_window_;
  std::deque<int> marks_asked_; // the holds whose desktop time is asked, in order
#else
  void window_shown_or_hidden(bool) {}
  void ask_desktop_time(Hold&) {}
  void send(const DesktopKey&, quint32) {}
  void flush() {}
  static quint32 own_window(const DesktopKey&)
  {
    return 0;
  }
  void* desktop_ = nullptr;
#endif

  void send_all(const std::vector<DesktopKey>& keys, quint32 to)
  {
    if (!to || keys.empty())
      return;
    for (const DesktopKey& key : keys)
      send(key, to);
    flush();
  }

  std::vector<Hold> holds_;           // the windows up, innermost last
  std::deque<DesktopKey> passed_;     // handed to Qt, not yet seen delivered
  std::deque<DesktopKey> taken_;      // still in Qt's queue, already sent on
  QList<QPointer<QWindow>> had_keyboard_; // the program's windows by when they had it, last the latest
  QPointer<QWindow> handed_to_;           // handed the keyboard, Qt not yet told
  std::vector<Release> releases_;     // held by questions gone, to be given back
  int in_flight_ = 0;                 // keys sent again, not yet back
  bool waiting_for_keyboard_ = false; // keys to give back once a window has the keyboard
  int last_id_ = 0;
};

TypedAheadKeys* TypedAheadKeys::instance = nullptr;

} // namespace

std::unique_ptr<QObject> make_typed_ahead_keys()
{
  return std::make_unique<TypedAheadKeys>();
}

QuestionAsked::QuestionAsked() : id_(TypedAheadKeys::instance ? TypedAheadKeys::instance->begin(nullptr) : 0) {}

QuestionAsked::~QuestionAsked()
{
  if (TypedAheadKeys::instance)
    TypedAheadKeys::instance->end(id_);
}

FocusMoveAwaited::FocusMoveAwaited()
  : id_(TypedAheadKeys::instance ? TypedAheadKeys::instance->begin(nullptr, true) : 0)
{
}

FocusMoveAwaited::~FocusMoveAwaited()
{
  if (TypedAheadKeys::instance)
    TypedAheadKeys::instance->end(id_);
}
