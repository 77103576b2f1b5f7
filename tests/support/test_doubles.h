#pragma once

#include "common/app_context.h"
#include "common/progress_counter.h"
#include "common/services.h"
#include "support/qt_printers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class WaitWindow;

// A message, input box or notice shown through ScriptedUserInterface.
struct Prompt {
  enum class Kind { MessageBox, InputBox, TimedNotice, Choice } kind;
  QString text;
  QString title;
  int style = 0;      // message box button style; seconds for a timed notice
  int answer = 0;     // what the script answered (message boxes)
  QString reply;      // what the script answered (input boxes)
  QStringList captions; // the buttons offered (choice windows)
  bool cancelled = false; // the script cancelled the input box
};

// Answers message and input boxes from a script and records every prompt. An unscripted
// message box gets its default button's answer; an unscripted input box its default text.
class ScriptedUserInterface final : public UserInterface {
public:
  ScriptedUserInterface();
  ~ScriptedUserInterface() override;
  void answer(int code) { answers_.push_back(code); }
  void reply(const QString& text) { replies_.push_back(text); }
  // The next input box is cancelled.
  void cancel_input() { replies_.push_back(std::nullopt); }
  // The index a choice window answers; an unscripted one answers 0, as when it is closed.
  void pick(int index) { picks_.push_back(index); }
  // The file the next file chooser answers; an unscripted one is cancelled.
  void choose_file_answer(const QString& path) { files_.push_back(path); }

  int message_box(const QString& prompt, int style, const QString& title) override;
  // Runs while each message box is up, before it is answered: a test does there what a real box
  // does to the windows behind it (it takes the focus from the field that showed it).
  std::function<void()> while_message_shown;
  std::optional<QString> ask_input(const QString& prompt, const QString& title, const QString& default_text) override;
  void timed_notice(const QString& text, int seconds, const QString& title) override;
  int choose(const QStringList& captions, const QString& message) override;
  void show_progress(const QString& caption, int maximum) override;
  std::optional<QString> choose_file(const QString& title, const QString& folder, const QString& filter) override;
  using UserInterface::wait_begins;
  void wait_begins(const QString& what, const WaitCancel& cancel) override;
  void wait_ends() override;
  void wait_cancelled() override;
  // From now on the waits also show the desktop's wait window (common/windows/wait_window.h), at
  // once (or once a wait has lasted `after`), for a test to look at and to press its Cancel.
  void show_wait_window(std::chrono::milliseconds after = std::chrono::milliseconds(0));

  QList<Prompt> prompts;
  QList<Prompt> of_kind(Prompt::Kind kind) const;
  QStringList texts() const;
  bool script_used_up() const { return answers_.empty() && replies_.empty() && picks_.empty() && files_.empty(); }
  // The folders the file choosers opened in.
  QStringList chooser_folders;

  // The progress window as the calls left it, and every caption passed to it.
  ProgressCounter progress;
  QStringList progress_captions;

  // Every wait begun, in order, as "[busy] <what>" when the pointer showed the wait ("[busy]" for
  // a wait that names nothing), and the waits not ended yet.
  QStringList waits;
  int waits_open = 0;
  // The waits begun that can be ended (what each names), and the ends asked for.
  QStringList cancellable_waits;
  int waits_cancelled = 0;

private:
  std::unique_ptr<WaitWindow> wait_window_;
  std::deque<int> answers_;
  std::deque<std::optional<QString>> replies_;
  std::deque<int> picks_;
  std::deque<QString> files_;
};

class RecordingDesktop final : public Desktop {
public:
  struct Call { QString action; QString target; QString extra; };
  bool open_file(const QString& path, const QString& program) override;
  bool print_pdf(const QString& path, const QString& printer) override;
  bool open_url(const QString& url) override;
  QList<Call> calls;
  // False: the desktop has no viewer for the files it is asked to open (the call is still recorded).
  bool opens_files = true;
};

class FixedClock final : public Clock {
public:
  explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
  QDateTime now() const override { return at_; }
  void set(const QDateTime& at) { at_ = at; }

private:
  QDateTime at_;
};

// The network is looked at from a run's worker too: set it before the run.
class FakeMachine final : public Machine {
public:
  QString computer_name() const override { return QStringLiteral("TESTPC"); }
  QString user_name() const override { return QStringLiteral("tester"); }
  QString locale_name() const override { return QStringLiteral("en_IN"); }
  bool network_connected() const override
  {
    const int look = ++network_looks;
    return network_up || (network_back_at_look > 0 && look >= network_back_at_look);
  }
  bool network_up = true;
  // The look at which a network that is down comes back (0: never), and the looks so far.
  int network_back_at_look = 0;
  mutable std::atomic<int> network_looks = 0;
};

class SilentSpeech final : public Speech {
public:
  bool available() const override { return voice_available; }
  void speak(const QString& text) override { spoken << text; }
  bool voice_available = false;
  QStringList spoken;
};

// Answers page requests from a script (an unscripted request fails) and records each request.
class ScriptedTranslator final : public Translator {
public:
  struct Request {
    QString path;
    QByteArray query;
  };
  bool enabled() const override { return is_enabled; }
  std::optional<QByteArray> get(const QString& path, const QByteArray& encoded_query, QString* error,
                                const std::function<bool()>& stopped) override;
  void answer(const QByteArray& page) { pages_.push_back(page); }
  void fail() { pages_.push_back(std::nullopt); }
  bool is_enabled = true;
  QList<Request> requests;
  // Called as each request is made, before it is answered (on the thread that makes it).
  std::function<void()> on_request;

private:
  std::deque<std::optional<QByteArray>> pages_;
};

// A context with the test doubles in place, the clock at 15/03/2024 10:30:00.
struct TestContext {
  TestContext();
  AppContext ctx;
  ScriptedUserInterface* ui;
  RecordingDesktop* desktop;
  FixedClock* clock;
  FakeMachine* machine;
  SilentSpeech* speech;
  ScriptedTranslator* translator;
};
