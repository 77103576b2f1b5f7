#include "common/windows/input_queue.h"

#include "common/windows/program_application.h"
#include "common/windows/x11_keys.h"

#include <QAbstractNativeEventFilter>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <deque>
#include <optional>
#include <vector>

namespace {

const QEvent::Type kTurn = static_cast<QEvent::Type>(QEvent::registerEventType());

bool is_key(QEvent::Type type)
{
  return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

bool is_click(QEvent::Type type)
{
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
}

QWindow* window_of(QObject* receiver)
{
  if (receiver->isWindowType())
    return static_cast<QWindow*>(receiver);
  return receiver->isWidgetType() ? static_cast<QWidget*>(receiver)->window()->windowHandle() : nullptr;
}

QWidget* widget_of(const QWindow* window)
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window)
      return w;
  return nullptr;
}

// The desktop hands the keyboard to such a window as it is shown.
bool takes_the_keyboard(const QWidget* w)
{
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen
         && !w->testAttribute(Qt::WA_ShowWithoutActivating) && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

// The desktop's 32-bit time runs round in some 49 days: of two times, the earlier is the one the
// other is less than half the range after.
bool earlier(quint64 a, quint64 b)
{
  return static_cast<qint32>(static_cast<quint32>(a) - static_cast<quint32>(b)) < 0;
}

// A click handed on after it was made reaches the widget under it as the click itself would, the
// focus given as a click gives it.
void focus_as_clicked(QObject* to, const QMouseEvent& click)
{
  QWidget* top = to->isWindowType() ? widget_of(static_cast<QWindow*>(to)) : static_cast<QWidget*>(to);
  QWidget* at = to->isWindowType() && top ? top->childAt(click.position().toPoint()) : top;
  for (QWidget* w = at; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
      w->setFocus(Qt::MouseFocusReason);
      return;
    }
}

} // namespace

// A key or click read, waiting for its turn.
struct Input {
  std::unique_ptr<QEvent> event;
  QPointer<QWindow> typed_into; // the window the desktop delivered it to
  QPointer<QObject> receiver;   // the widget a test sent it to; else the focus's, or the click's window
  bool named_receiver = false;
  bool from_desktop = false;
  quint64 read = 0; // its place in the order read
};

bool is_escape(const Input& input)
{
  return input.event->type() == QEvent::KeyPress
         && static_cast<const QKeyEvent*>(input.event.get())->key() == Qt::Key_Escape;
}

// A window or a run whose own event loop turns inside the handler that brought it up.
struct Level {
  QPointer<QWindow> window; // a question
  InputDuringRun* run = nullptr;
  int under_way = 0;          // the handlers running as it came up
  int loop_level = 0;         // the event loops turning as it came up
  quint64 keyboard_since = 0; // the first key read once the desktop gave it the keyboard; 0: not yet
};

// Typed once the question was up: into its window, or read after the desktop gave it the keyboard.
bool typed_into_question(const Level& level, const Input& input)
{
  return input.typed_into == level.window || input.named_receiver
         || (input.from_desktop && level.keyboard_since != 0 && input.read >= level.keyboard_since);
}

struct InputQueue::State final : QAbstractNativeEventFilter {
  explicit State(InputQueue& queue) : queue(queue) {}

  // Every key the desktop delivers is read here as it comes, before Qt makes anything of it.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
  {
    if (type != "xcb_generic_event_t")
      return false;
    const quint8 kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
    if (kind == XCB_FOCUS_OUT && desktop_window(static_cast<const xcb_focus_out_event_t*>(message)->event) == given_to)
      given_to = nullptr;
    if (kind == XCB_FOCUS_IN) {
      QWindow* given = desktop_window(static_cast<const xcb_focus_in_event_t*>(message)->event);
      // Word that a window of ours took the keyboard may come after the window has gone: a list
      // holds the keyboard while it is open, and on a loaded machine the desktop's word of it can
      // come once Enter has closed it. Taken, it would make the closed list the active window, and
      // the field the Enter moves to, and every key after it, would have no window to go to.
      if (given && !given->isVisible())
        return true;
      keyboard_given(given);
    }
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
      return false;
    auto& key = *static_cast<xcb_key_press_event_t*>(message);
    std::unique_ptr<QKeyEvent> event = keys->key_event(key, kind == XCB_KEY_PRESS);
    if (!event)
      return false;
    waiting.push_back({std::move(event), desktop_window(key.event), nullptr, false, true, ++read});
    turn_later();
    // Qt still reads the desktop's time and modifiers from the key (its requests for the keyboard
    // carry that time, and the desktop refuses one older than its last change of the keyboard),
    // but, addressed to no window, the key itself goes no further there.
    key.event = XCB_NONE;
    return false;
  }

  // The desktop gives a question the keyboard: every key read from then on was typed with it up,
  // also one the desktop hands for a moment to a window the question blocks.
  void keyboard_given(const QWindow* window)
  {
    for (Level& level : levels)
      if (window && level.window == window && level.keyboard_since == 0)
        level.keyboard_since = read + 1;
  }

  static QWindow* desktop_window(quint32 id)
  {
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && static_cast<quint32>(w->winId()) == id)
        return w;
    return nullptr;
  }

  // A click Qt delivers goes in by the desktop's time: a key typed before it and read with it is
  // handed on before it.
  void read_click(Input input)
  {
    const quint64 time = static_cast<const QInputEvent*>(input.event.get())->timestamp();
    auto at = waiting.end();
    while (at != waiting.begin() && is_key(std::prev(at)->event->type())
           && earlier(time, static_cast<const QInputEvent*>(std::prev(at)->event.get())->timestamp()))
      --at;
    waiting.insert(at, std::move(input));
  }

  // A turn comes after every call queued before it; one that finds that a handler ran meanwhile
  // (which may have queued calls behind it) comes again after those, until the program has
  // nothing queued left to do.
  void turn_later()
  {
    if (std::exchange(turn_posted, true))
      return;
    handler_ran = false;
    QCoreApplication::postEvent(&queue, new QEvent(kTurn));
  }

  // The level whose own event loop turns innermost.
  Level* running_level()
  {
    const int loop = QThread::currentThread()->loopLevel();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
      if ((it->run || it->window) && it->loop_level < loop)
        return &*it;
    return nullptr;
  }

  // Where the input goes now: a key to the window holding the keyboard (none yet: a key of the
  // desktop waits for one, a key posted goes to the window it was posted to), a click to its
  // window, a test's input to the widget it named. Input for a window gone goes nowhere, but the
  // desktop's keys: typed into a list or a notice that closed, they are the next window's.
  static QObject* target(const Input& input, bool& waits)
  {
    waits = false;
    if (input.named_receiver)
      return input.receiver;
    const auto shown = [](QWindow* w) { return w && w->isVisible() ? w : nullptr; };
    if (is_click(input.event->type()) || (!input.from_desktop && !input.typed_into))
      return shown(input.typed_into);
    if (const QWidget* popup = QApplication::activePopupWidget())
      return popup->windowHandle();
    if (QWindow* focus = shown(QGuiApplication::focusWindow()))
      return focus;
    waits = input.from_desktop;
    return waits ? nullptr : shown(input.typed_into);
  }

  // A click of one of the run's Cancel buttons, or a key that presses one, typed once the run
  // cancels: its letter, or Space or Enter where the button has the focus. Any other key typed
  // into its window, and any key typed before, is for after the run.
  static bool presses_cancel(const InputDuringRun& run, const Input& input)
  {
    const auto cancel_of = [&run](const QWidget* pressed) {
      for (const QWidget* w = pressed; w; w = w->parentWidget())
        if (std::any_of(run.buttons_.begin(), run.buttons_.end(), [w](const QPointer<QObject>& b) { return b == w; }))
          return true;
      return false;
    };
    QWidget* named = input.named_receiver ? qobject_cast<QWidget*>(input.receiver) : nullptr;
    if (is_click(input.event->type())) {
      QWidget* top = named || !input.typed_into ? nullptr : widget_of(input.typed_into);
      const QPoint at = static_cast<const QMouseEvent*>(input.event.get())->position().toPoint();
      return cancel_of(named ? named : top ? top->childAt(at) : nullptr);
    }
    if (!run.cancels_ || input.read <= run.since_)
      return false;
    const auto* key = static_cast<const QKeyEvent*>(input.event.get());
    for (const QPointer<QObject>& b : run.buttons_)
      if (const auto* button = qobject_cast<const QAbstractButton*>(b.data());
          button && !button->shortcut().isEmpty() && button->shortcut()[0] == key->keyCombination())
        return true;
    const int k = key->key();
    return (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)
           && cancel_of(named ? named : QApplication::focusWidget());
  }

  // The input a run takes: the first Escape typed since it cancels, a press of its Cancel goes on.
  std::optional<size_t> taken_by(InputDuringRun& run)
  {
    for (size_t i = 0; i < waiting.size(); ++i) {
      if (run.cancels_ && waiting[i].read > run.since_ && is_escape(waiting[i])) {
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        run.cancel_();
        return std::nullopt;
      }
      if (presses_cancel(run, waiting[i]))
        return i;
    }
    return std::nullopt;
  }

  // The input the program is ready for, `under_way` handlers running, and where it goes.
  std::optional<size_t> next(int under_way, bool settled_now, QObject*& to)
  {
    Level* level = running_level();
    const int wanted = level ? level->under_way : 0;
    if (under_way != wanted) {
      wanted_under_way = wanted; // a handler is running: the turn comes again once it returns
      return std::nullopt;
    }
    if (level && level->run) {
      const std::optional<size_t> click = taken_by(*level->run);
      bool waits = false;
      to = click ? target(waiting[*click], waits) : nullptr;
      return click;
    }
    if (!settled_now)
      return std::nullopt;
    for (size_t i = 0; i < waiting.size(); ++i) {
      // Typed before the question came up: for after it.
      if (level && !typed_into_question(*level, waiting[i]))
        continue;
      bool waits = !level && awaited && !waiting[i].named_receiver;
      to = waits ? nullptr : target(waiting[i], waits);
      if (waits
          || (level && to && is_key(waiting[i].event->type()) && !waiting[i].named_receiver && to != level->window
              && !QApplication::activePopupWidget()))
        return std::nullopt;
      return i;
    }
    return std::nullopt;
  }

  // Input for a widget or window that is gone goes nowhere, but the desktop's keys (typed into a
  // list or a notice that closed, they are the next window's).
  void drop_gone()
  {
    std::erase_if(waiting, [](const Input& input) {
      return (input.named_receiver && !input.receiver) || (!input.from_desktop && !input.typed_into);
    });
  }

  void hand_on(size_t i, QObject* to)
  {
    Input input = std::move(waiting[i]);
    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
    settled = false;
    if (!to) {
      turn_later();
      return;
    }
    if (input.event->type() == QEvent::MouseButtonPress)
      focus_as_clicked(to, *static_cast<const QMouseEvent*>(input.event.get()));
    QEvent* outer = std::exchange(handing, input.event.get());
    QCoreApplication::sendEvent(to, input.event.get());
    handing = outer;
    turn_later();
  }

  void turn()
  {
    drop_gone();
    turn_posted = false;
    if (handler_ran) {
      turn_later();
      return;
    }
    settled = true;
    QObject* to = nullptr;
    if (const std::optional<size_t> i = next(handlers_under_way() - 1, true, to))
      hand_on(*i, to);
  }

  void shown(QWidget* window)
  {
    if (window->windowModality() != Qt::NonModal)
      levels.push_back(
        {window->windowHandle(), nullptr, handlers_under_way() - 1, QThread::currentThread()->loopLevel()});
    if (takes_the_keyboard(window))
      awaited = window->windowHandle();
    turn_later();
  }

  void hidden(QWidget* window)
  {
    QWindow* gone = window->windowHandle();
    std::erase_if(levels, [gone](const Level& l) { return !l.run && (!l.window || l.window == gone); });
    if (awaited == gone)
      awaited = nullptr;
    if (gone && holds_keyboard(gone))
      hand_keyboard_on(gone);
    turn_later();
  }

  // A window that holds the keyboard hands it on before a close reaches it: Qt asks the desktop to
  // take the window away as the close is taken, and the desktop, left without a window to hold the
  // keyboard, hands each key to whatever lies under the pointer, outside the program, until the
  // keyboard is handed on. A window that refuses to close takes it back.
  bool closes(QObject* receiver, const QEvent& close, const std::function<bool()>& deliver)
  {
    const bool window = receiver->isWindowType()
                        || (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow());
    const QPointer<QWindow> closing = window ? window_of(receiver) : nullptr;
    const bool holds = closing && closing->isVisible() && holds_keyboard(closing);
    if (holds)
      hand_keyboard_on(closing);
    const bool done = deliver();
    if (holds && !close.isAccepted() && closing && closing->isVisible())
      give_keyboard(closing);
    return done;
  }

  // Qt tells that a window is hidden only once it has asked the desktop to take it away: the
  // keyboard is handed at once to the window that is to hold it next.
  void hand_keyboard_on(QWindow* gone)
  {
    QWindow* next = gone->transientParent();
    if (!next || !next->isVisible())
      next = keyboard_before;
    if (next && next != gone && next->isVisible() && next->handle())
      give_keyboard(next);
  }

  // The window holds the keyboard on the desktop, as Qt has it, or the program has just given it
  // the keyboard and the desktop has not told of it yet: a window closed straight after the one
  // over it closed still hands it on. A list's hold is its own, given back as it closes.
  bool holds_keyboard(const QWindow* window) const
  {
    return desktop && window->type() != Qt::Popup && (window == QGuiApplication::focusWindow() || window == given_to);
  }

  void give_keyboard(QWindow* window)
  {
    given_to = window;
    xcb_set_input_focus(desktop, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(window->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(desktop);
  }

  void keyboard_moved(QWindow* focus)
  {
    if (focus && focus != keyboard_now) {
      keyboard_before = keyboard_now;
      keyboard_now = focus;
    }
    // The desktop has given the keyboard: to the window shown, or, by its own choice, elsewhere.
    if (focus && focus->isVisible())
      awaited = nullptr;
    turn_later();
  }

  InputQueue& queue;
  xcb_connection_t* desktop = nullptr;
  std::unique_ptr<X11Keys> keys;
  std::deque<Input> waiting;
  std::vector<Level> levels;
  QEvent* handing = nullptr; // the input being handed on
  std::vector<int> passing;  // the handlers under input let through to a window as it came
  bool settled = true;       // the queue has turned since the last input went on
  bool turn_posted = false;
  bool handler_ran = false;  // since the turn was asked for
  int wanted_under_way = -1; // a turn waits for the handlers to return down to this
  QPointer<QWindow> awaited; // shown, not yet holding the keyboard
  QPointer<QWindow> keyboard_now;
  QPointer<QWindow> keyboard_before;
  QPointer<QWindow> given_to; // the keyboard last given, until the desktop tells that it went from there
  quint64 read = 0;
};

namespace {

InputQueue::State* the_queue = nullptr;

} // namespace

InputQueue::InputQueue() : state_(std::make_unique<State>(*this))
{
  the_queue = state_.get();
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    state_->desktop = x11->connection();
  if (state_->desktop) {
    state_->keys = std::make_unique<X11Keys>(state_->desktop);
    qApp->installNativeEventFilter(state_.get());
  }
  qApp->installEventFilter(this);
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
          [this](QWindow* focus) { state_->keyboard_moved(focus); });
}

InputQueue::~InputQueue()
{
  qApp->removeEventFilter(this);
  if (state_->desktop)
    qApp->removeNativeEventFilter(state_.get());
  the_queue = nullptr;
}

bool InputQueue::takes(QObject* receiver, QEvent* event)
{
  const QEvent::Type type = event->type();
  const bool to_window = receiver->isWindowType();
  State& s = *state_;
  const int under_way = handlers_under_way();
  // Escape is a run's own key: taken as a key, it reaches no window's shortcut (a progress
  // window's, which would only hide the window).
  if (type == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (const Level* level = s.running_level(); level && level->run && level->run->cancels_) {
      event->accept();
      return true;
    }
  }
  // Qt hands the input it delivers to a window on to the widget under it, as the input's own.
  if (!to_window && !s.passing.empty() && s.passing.back() == under_way - 1)
    return false;
  if (event == state_->handing
      || !((is_key(type) && (to_window || event->spontaneous())) || (is_click(type) && event->spontaneous())))
    return false;
  Input input{std::unique_ptr<QEvent>(event->clone()),
              window_of(receiver),
              to_window ? nullptr : receiver,
              !to_window,
              false,
              ++s.read};
  // A run takes its Escape and the clicks of its Cancel as they come, whatever else waits.
  if (Level* level = s.running_level(); level && level->run) {
    if (level->run->cancels_ && is_escape(input)) {
      level->run->cancel_();
      return true;
    }
    if (State::presses_cancel(*level->run, input)) {
      if (to_window)
        s.passing.push_back(under_way);
      return false;
    }
  }
  s.drop_gone();
  const bool nothing_waits = s.waiting.empty();
  if (is_click(type))
    s.read_click(std::move(input));
  else
    s.waiting.push_back(std::move(input));
  s.turn_later();
  if (!nothing_waits)
    return true;
  // Nothing waits: it goes on at once if the program is ready, as it is (a test's own, sent
  // outside any event, finds the program as the test left it).
  QObject* to = nullptr;
  const std::optional<size_t> i =
    s.next(under_way, s.settled || (event->spontaneous() && under_way == 0 && (!to_window || !s.desktop)), to);
  if (!i)
    return true;
  if (to != receiver) {
    s.hand_on(*i, to);
    return true;
  }
  s.waiting.erase(s.waiting.begin() + static_cast<std::ptrdiff_t>(*i));
  s.settled = false;
  if (to_window)
    s.passing.push_back(under_way);
  return false;
}

void InputQueue::delivered(QEvent::Type type, bool by_a_loop)
{
  while (!state_->passing.empty() && state_->passing.back() >= handlers_under_way())
    state_->passing.pop_back();
  if (by_a_loop && type != kTurn)
    state_->handler_ran = true;
  if (state_->wanted_under_way >= 0 && handlers_under_way() <= state_->wanted_under_way) {
    state_->wanted_under_way = -1;
    state_->turn_later();
  }
}

bool InputQueue::closes(QObject* receiver, const QEvent& close, const std::function<bool()>& deliver)
{
  return state_->closes(receiver, close, deliver);
}

void InputQueue::customEvent(QEvent* event)
{
  if (event->type() == kTurn)
    state_->turn();
}

bool InputQueue::eventFilter(QObject* watched, QEvent* event)
{
  const QEvent::Type type = event->type();
  if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()
      || !static_cast<QWidget*>(watched)->isWindow())
    return false;
  if (type == QEvent::Show)
    state_->shown(static_cast<QWidget*>(watched));
  else
    state_->hidden(static_cast<QWidget*>(watched));
  return false;
}

bool input_waits()
{
  return the_queue && !the_queue->waiting.empty();
}

InputDuringRun::InputDuringRun(std::function<void()> cancel) : cancel_(std::move(cancel))
{
  if (the_queue)
    the_queue->levels.push_back({nullptr, this, handlers_under_way(), QThread::currentThread()->loopLevel()});
}

InputDuringRun::~InputDuringRun()
{
  if (!the_queue)
    return;
  std::erase_if(the_queue->levels, [this](const Level& l) { return l.run == this; });
  the_queue->turn_later();
}

void InputDuringRun::cancels_from_now()
{
  cancels_ = true;
  since_ = the_queue ? the_queue->read : 0;
  if (the_queue)
    the_queue->turn_later();
}

void InputDuringRun::takes_clicks_of(QObject* button)
{
  if (button)
    buttons_ << button;
}
