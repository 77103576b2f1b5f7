#pragma once

#include <memory>

class QObject;

// Keys typed ahead of a window that comes up in the middle of typing. A clerk types ahead of the
// program; a window the program shows meanwhile is one of two kinds:
//  - a question, a window the program waits on (a message box, an input box, a choice: every
//    modal window shown by exec()): it takes only the keys typed once it is shown; those typed
//    before it are held while it is up and then go on, in their order, to the window that has the
//    keyboard after it (to the field the answer left the focus in, once the handler that asked has
//    returned);
//  - a modal window shown for the user to go on in (the password change after the sign-in): the
//    keys typed before it are its own, and reach it once it has the keyboard.
// Which keys came before a window is decided by the desktop's own time of each key (an X11 key
// event carries the server's time) against the server's time when the window was shown, read
// from a mark the program asks of the server then; on a platform without a desktop (the tests'
// offscreen one) by the keys' places in the program's own queue against a mark queued then.
// Keys a modal window would make Qt drop are never lost: the program takes them back from the
// desktop's queue as it reads them (a native event filter) and has the desktop deliver them again
// to the window they are meant for. A window that goes while it has the keyboard first hands the
// desktop's keyboard to the program's window that had it before, so that keys typed on meanwhile
// reach a window of the program, not the desktop's void.
//
// Made once, by the program's application object (ProgramApplication), for the program's life.
std::unique_ptr<QObject> make_typed_ahead_keys();

// A question asked without a window (the tests' scripted answers): while it lives it holds the
// keys typed before it as a question's window does.
class QuestionAsked {
public:
  QuestionAsked();
  ~QuestionAsked();
  QuestionAsked(const QuestionAsked&) = delete;
  QuestionAsked& operator=(const QuestionAsked&) = delete;

private:
  int id_;
};

// A move of the focus a handler asked for and the program has yet to make (a window's
// focus_later, the move after the Enter that closed a list): every key read meanwhile was typed
// for the field it moves to. While it lives it holds them all; they go on, in their order, once
// it is gone and the handler that made it has returned.
class FocusMoveAwaited {
public:
  FocusMoveAwaited();
  ~FocusMoveAwaited();
  FocusMoveAwaited(const FocusMoveAwaited&) = delete;
  FocusMoveAwaited& operator=(const FocusMoveAwaited&) = delete;

private:
  int id_;
};
