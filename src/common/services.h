#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// Services through which the system meets the desktop, the clock and the machine. Each has a real
// implementation (qt_services.cpp) and a test double (tests/support), reached through AppContext.

// Button styles and answer codes of the message box, by the numbers stored settings and callers use.
namespace msgbox {
enum Buttons : int {
  OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
  Critical = 16, Question = 32, Exclamation = 48, Information = 64,
  DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
};
enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
inline int button_set(int style) { return style & 0x7; }
// The answer given when the box is dismissed without a choice (Escape or closing it).
int cancel_answer(int style);
// The answer of the default button of a style.
int default_answer(int style);
} // namespace msgbox

// What a wait the user may end gives the user interface (UserInterface::wait_begins): what its
// Cancel does, and what is told, with the window's Cancel button, once its window is up.
struct WaitCancel {
  std::function<void()> cancel;
  std::function<void(QObject* cancel_button)> shown = {};
};

// What a tool's work said to the user from its own thread (run_tool, WorkerContext), to be said on
// the workstation: a message box (its text, its style's icon, its title), a notice that closes
// itself, a text spoken, or a wait of the work's own begun (naming what it waits for) or ended.
struct Said {
  enum class Kind { Box, Notice, Spoken, WaitBegins, WaitEnds };
  Kind kind = Kind::Box;
  QString text;
  QString title;
  int style = 0; // a box's style, a notice's seconds
};

class UserInterface {
public:
  virtual ~UserInterface() = default;
  // A modal message box; returns one of msgbox::Answer.
  virtual int message_box(const QString& prompt, int style, const QString& title) = 0;
  // A modal input box; returns the typed text (empty when OK was pressed on an empty box), or
  // nullopt when the user cancelled it.
  virtual std::optional<QString> ask_input(const QString& prompt, const QString& title,
                                           const QString& default_text) = 0;
  // The input box as most callers use it: Cancel gives an empty text, as an empty answer does.
  QString input_box(const QString& prompt, const QString& title, const QString& default_text)
  {
    return ask_input(prompt, title, default_text).value_or(QString());
  }
  // A notice that closes itself after the given seconds (or when dismissed).
  virtual void timed_notice(const QString& text, int seconds, const QString& title) = 0;
  // A modal window with the message and one button per caption (FRM_ALERT); returns the index of
  // the pressed button, 0 when the window is closed without one.
  virtual int choose(const QStringList& captions, const QString& message) = 0;
  // The progress window of a long loop (FRM_PROGRESSBAR): the first call shows it with the caption
  // and maximum, later calls step it, the caption "End" closes it.
  virtual void show_progress(const QString& caption, int maximum) = 0;
  // A wait the user sees (BusyWait) begins or ends; waits nest. `what` says what is being done:
  // the desktop shows it in a window once the outermost wait has lasted more than a moment (a
  // second and a half), and an inner wait names the step under way. An empty `what` names nothing
  // and shows no window. A wait that can be ended gives its `cancel`: its window then has a Cancel
  // button that asks for the end.
  virtual void wait_begins(const QString& /*what*/, const WaitCancel& /*cancel*/) {}
  void wait_begins(const QString& what) { wait_begins(what, {}); }
  virtual void wait_ends() {}
  // The end of the wait was asked for (its Cancel, Escape, a window closed): its window says so.
  virtual void wait_cancelled() {}
  // The desktop's file chooser, opened in `folder`, showing the files `filter` names (as "Pictures
  // (*.png *.jpg)"); the file chosen, or nullopt when the user cancelled it. Without a desktop
  // nothing is chosen.
  virtual std::optional<QString> choose_file(const QString& /*title*/, const QString& /*folder*/,
                                             const QString& /*filter*/)
  {
    return std::nullopt;
  }
};

class Desktop {
public:
  virtual ~Desktop() = default;
  // Opens a file in its viewer; `program` overrides the desktop's choice when not empty.
  virtual bool open_file(const QString& path, const QString& program = {}) = 0;
  // Prints a PDF silently on the named printer.
  virtual bool print_pdf(const QString& path, const QString& printer) = 0;
  virtual bool open_url(const QString& url) = 0;
};

class Clock {
public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  QDate today() const { return now().date(); }
};

class Machine {
public:
  virtual ~Machine() = default;
  virtual QString computer_name() const = 0;
  virtual QString user_name() const = 0;
  virtual QString locale_name() const = 0;
  // True when a network interface other than loopback is up.
  virtual bool network_connected() const = 0;
};

class Speech {
public:
  virtual ~Speech() = default;
  // True when a voice and an audio output exist.
  virtual bool available() const = 0;
  virtual void speak(const QString& text) = 0;
};

// The public web translation page. The real one speaks HTTPS to the host the settings name, and
// is off while they name none. A request waits for the network, so it is made off the program's
// thread, by a tool's work (run_tool); the workers of such a work reach the workstation's
// translator.
class Translator {
public:
  virtual ~Translator() = default;
  virtual bool enabled() const = 0;
  // The body of the page at `path` with the query (already percent-encoded); nullopt, with the
  // reason in `error`, when the request failed. The request is given up as soon as `stopped`
  // (when given) answers true: the user cancelled the run that made it.
  virtual std::optional<QByteArray> get(const QString& path, const QByteArray& encoded_query, QString* error,
                                        const std::function<bool()>& stopped) = 0;
};
