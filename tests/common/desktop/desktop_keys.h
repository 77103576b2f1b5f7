#pragma once

#include "common/windows/entry_window.h"
#include "common/windows/input_queue.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QWidget;

// Presses keys on the desktop, through the X server, as a clerk's keyboard presses them, each a
// key name of the desktop ("G", "1", "Return", "alt+x"), one after another at a burst's pace. The
// program's thread is held meanwhile: the keys wait in the desktop's queue, as keys typed ahead of
// a busy program do, and are read once the program goes on.
void press_on_desktop(const QStringList& keys);
// The same, but typed as the program goes on: the program reads each key as it comes, and the
// keys meet whatever the program does meanwhile. Done once the returned typist has ended.
std::unique_ptr<QProcess> start_pressing_on_desktop(const QStringList& keys);
// The same, each character of the text a key ("\n" is Return).
void type_on_desktop(const QString& text);
// The same while the program goes on reading them: the keys reach it as they are pressed, the way
// a clerk types into a program that is not busy.
void type_on_desktop_as_read(const QString& text);
// The desktop's key names of the text's characters, as type_on_desktop presses them.
QStringList keys_of(const QString& text);

// Turns the event loop until `reached` answers true, or fails the test after a minute, naming
// `what` and who holds the keyboard; a window the program waits on that is still up then is closed,
// so that the test ends (the deadline only keeps a fault from hanging the run: the state is waited
// for).
bool wait_until(const std::function<bool()>& reached, const QString& what);

// A fixture of the typing tests over `Base`: what a test typed has all gone on by its end, while
// its windows are still there to take it, so that no key of one test reaches the next.
template <class Base>
class TypedOnTheDesktop : public Base {
protected:
  void TearDown() override
  {
    EXPECT_TRUE(wait_until([] { return !input_waits(); }, QStringLiteral("what the test typed to have gone on")));
    Base::TearDown();
  }
};

// The window with the keyboard, as the desktop and the program have it.
bool has_keyboard(const QWidget* window);

// Steps a test takes once the program reaches a state, from whatever event loop turns then (a
// question's own included): each waits for its state, in order, and then acts. A state that does
// not come within a minute fails the test, naming it and who holds the keyboard, and the windows the
// program waits on are closed from then on, so that the test ends instead of hanging.
class DesktopSteps {
public:
  DesktopSteps();
  ~DesktopSteps();
  DesktopSteps(const DesktopSteps&) = delete;
  DesktopSteps& operator=(const DesktopSteps&) = delete;

  DesktopSteps& then(const QString& what, std::function<bool()> state, std::function<void()> action);
  // Once the question whose text holds `question` is up with the keyboard, presses `keys`.
  DesktopSteps& answer(const QString& question, const QStringList& keys);
  bool done() const;
  // The step waited for, for a test's message.
  QString waiting_for() const;

private:
  struct Impl;
  Impl* impl_;
};

// The question up with the keyboard whose text holds `text`, or nullptr.
QWidget* question_with_keyboard(const QString& text);

// The texts of the questions and notices the program shows while it lives, in order.
class QuestionsSeen {
public:
  QuestionsSeen();
  ~QuestionsSeen();
  QuestionsSeen(const QuestionsSeen&) = delete;
  QuestionsSeen& operator=(const QuestionsSeen&) = delete;
  QStringList texts() const;

private:
  struct Impl;
  Impl* impl_;
};

// While it lives, a question the program shows is closed (answered as Escape answers it), so that a
// test whose keys raise one it does not look for fails on what it sees instead of waiting on it.
class QuestionsClosed {
public:
  QuestionsClosed();
  ~QuestionsClosed();
  QuestionsClosed(const QuestionsClosed&) = delete;
  QuestionsClosed& operator=(const QuestionsClosed&) = delete;

private:
  struct Impl;
  Impl* impl_;
};

// A window of two fields as an entry window has them (`name`: FRM_...), for a test to give Enter in
// the first a handler of its own.
class TwoFieldWindow : public EntryWindow {
public:
  TwoFieldWindow(AppContext& ctx, const QString& name, const QString& caption);
  QLineEdit* first;
  QLineEdit* second;
};

// Puts the program's own questions on the desktop in place of the context's scripted answers.
struct AppContext;
void ask_on_the_desktop(AppContext& ctx);

// A fixture of the typing tests over a main window's `Base` whose questions are asked on the desktop.
template <class Base>
class AskedOnTheDesktop : public TypedOnTheDesktop<Base> {
protected:
  AskedOnTheDesktop()
  {
    ask_on_the_desktop(this->ctx());
    this->c.ui = nullptr;
  }
};
