#pragma once

#include <QList>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// What the user types and clicks, in one queue the program owns. Every key the desktop delivers is
// read into it at once, in the order typed, and every click as Qt delivers it to a window, in the
// order of the desktop's time; the program hands each on only when it is ready for it: the handler
// before it has returned, the focus moves it asked for made (every call it queued has run), and the
// window it showed up and holding the keyboard. A key goes to the field that then has the focus, a
// click to the window it was made in. A question (a modal window the program waits on) takes only
// what was typed once it was up (into it, or after the desktop first gave it the keyboard); what
// was typed before it came up waits until it is gone and the handler that asked has returned. A run
// of run_tool takes only Escape and the presses of its Cancel typed once it cancels, and holds the
// rest for after the run. Keys that the program or a test sends to a widget itself are part of what
// it does and pass, as do a test's keys and clicks when nothing waits before them.
//
// Made once, by the program's application object (ProgramApplication), for the program's life.
class InputQueue final : public QObject {
public:
  InputQueue();
  ~InputQueue() override;
  InputQueue(const InputQueue&) = delete;
  InputQueue& operator=(const InputQueue&) = delete;

  // Before the application delivers an event: true when the queue took it, to hand on in its turn.
  bool takes(QObject* receiver, QEvent* event);
  // Once the application has delivered an event; `by_a_loop`: one that runs a handler of the
  // program (a queued call, a timer, input).
  void delivered(QEvent::Type type, bool by_a_loop);
  // Delivers `close` to `receiver` by `deliver`: a window holding the keyboard hands it on first,
  // and takes it back if it refuses to close.
  bool closes(QObject* receiver, const QEvent& close, const std::function<bool()>& deliver);

  struct State;

protected:
  void customEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::unique_ptr<State> state_;
};

// True while input waits in the queue for its turn (the tests wait for it to have gone on).
bool input_waits();

// While it lives, a run of run_tool is under way: from cancels_from_now() on, an Escape typed
// cancels it, and a click of one of its Cancel buttons reaches the button, as does a key typed since
// that presses it (its letter, Space or Enter on it); whatever else is typed or clicked, and what was
// typed before, waits for after the run.
class InputDuringRun {
public:
  explicit InputDuringRun(std::function<void()> cancel);
  ~InputDuringRun();
  InputDuringRun(const InputDuringRun&) = delete;
  InputDuringRun& operator=(const InputDuringRun&) = delete;

  void cancels_from_now();
  bool cancels() const { return cancels_; }
  void takes_clicks_of(QObject* button);

private:
  friend class InputQueue;
  std::function<void()> cancel_;
  bool cancels_ = false;
  quint64 since_ = 0; // the input read before this is not the run's
  QList<QPointer<QObject>> buttons_;
};
