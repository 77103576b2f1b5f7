/*
 * Plays the user, the desktop and the translation service for a test, which queues answers, runs
 * the program and then reads what was recorded. Message, input and choice boxes first check that
 * no transaction is open, then take the front of their own queue or a fallback, and add to one
 * list of prompts in the order shown. Waits and progress are recorded without that check.
 * TestContext puts the doubles into a context.
 */
#include "support/test_doubles.h"

#include "common/windows/wait_window.h"
#include "db/program_thread.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// A question is a modal window in the program, whose event loop runs any handler: never while a
// transaction is open on the program's thread.
void shown_outside_transactions(const QString& what, const QString& prompt)
{
  db::refuse_events_in_transaction(what + QStringLiteral(" (\"") + prompt.left(80) + QStringLiteral("\") was shown"));
}

} // namespace

ScriptedUserInterface::ScriptedUserInterface() = default;

// Defined here, where WaitWindow is a complete type: the header only declares it, and the
// unique_ptr needs the whole class to delete it.
ScriptedUserInterface::~ScriptedUserInterface() = default;

int ScriptedUserInterface::message_box(const QString& prompt, int style, const QString& title)
{
  shown_outside_transactions(QStringLiteral("a message box"), prompt);
  int code = msgbox::default_answer(style);
  if (!answers_.empty()) {
    code = answers_.front();
    answers_.pop_front();
  }
  // The answer is taken and the prompt recorded before while_message_shown runs, so a box shown
  // from inside it takes the next answer and comes later in prompts.
  prompts.append({Prompt::Kind::MessageBox, prompt, title, style, code, {}, {}});
  if (while_message_shown)
    while_message_shown();
  return code;
}

std::optional<QString> ScriptedUserInterface::ask_input(const QString& prompt, const QString& title,
                                                        const QString& default_text)
{
  shown_outside_transactions(QStringLiteral("an input box"), prompt);
  // A queued nullopt means cancel and replaces the default text; only an empty queue leaves the
  // default standing.
  std::optional<QString> text = default_text;
  if (!replies_.empty()) {
    text = replies_.front();
    replies_.pop_front();
  }
  Prompt p{Prompt::Kind::InputBox, prompt, title, 0, 0, text.value_or(QString()), {}};
  // A cancelled box and an empty reply both record an empty text, so this flag tells them apart.
  p.cancelled = !text;
  prompts.append(p);
  return text;
}

void ScriptedUserInterface::timed_notice(const QString& text, int seconds, const QString& title)
{
  shown_outside_transactions(QStringLiteral("a notice"), text);
  // Returns at once: the seconds are recorded in style, not waited out.
  prompts.append({Prompt::Kind::TimedNotice, text, title, seconds, 0, {}, {}});
}

int ScriptedUserInterface::choose(const QStringList& captions, const QString& message)
{
  shown_outside_transactions(QStringLiteral("a choice"), message);
  int index = 0;
  if (!picks_.empty()) {
    index = picks_.front();
    picks_.pop_front();
  }
  prompts.append({Prompt::Kind::Choice, message, {}, 0, index, {}, captions});
  return index;
}

void ScriptedUserInterface::show_progress(const QString& caption, int maximum)
{
  progress_captions << caption;
  advance_progress(progress, caption, maximum);
}

void ScriptedUserInterface::wait_begins(const QString& what, const WaitCancel& cancel)
{
  // Null when no override cursor is set, which counts as not busy.
  const QCursor* pointer = QGuiApplication::overrideCursor();
  const bool busy = pointer && pointer->shape() == Qt::WaitCursor;
  // Trimming turns a busy wait without a name from "[busy] " into "[busy]"; a busy wait for
  // "Saving" becomes "[busy] Saving".
  waits << ((busy ? QStringLiteral("[busy] ") : QString()) + what).trimmed();
  if (cancel.cancel)
    cancellable_waits << what;
  ++waits_open;
  if (wait_window_)
    wait_window_->begins(what, cancel);
}

void ScriptedUserInterface::wait_ends()
{
  --waits_open;
  if (wait_window_)
    wait_window_->ends();
}

void ScriptedUserInterface::wait_cancelled()
{
  ++waits_cancelled;
  if (wait_window_)
    wait_window_->cancelled();
}

// Call it while no wait is open: the window is told only of what follows, and would get the end of
// a wait whose beginning it never saw.
void ScriptedUserInterface::show_wait_window(std::chrono::milliseconds after)
{
  wait_window_ = std::make_unique<WaitWindow>(after);
}

std::optional<QString> ScriptedUserInterface::choose_file(const QString& title, const QString& folder, const QString&)
{
  shown_outside_transactions(QStringLiteral("a file chooser"), title);
  // Recorded before the queue is looked at, so a cancelled chooser leaves its folder too. File
  // choosers do not appear in prompts.
  chooser_folders << folder;
  if (files_.empty())
    return std::nullopt;
  QString file = files_.front();
  files_.pop_front();
  return file;
}

QList<Prompt> ScriptedUserInterface::of_kind(Prompt::Kind kind) const
{
  QList<Prompt> list;
  for (const Prompt& p : prompts)
    if (p.kind == kind)
      list.append(p);
  return list;
}

QStringList ScriptedUserInterface::texts() const
{
  QStringList list;
  for (const Prompt& p : prompts)
    list << p.text;
  return list;
}

bool RecordingDesktop::open_file(const QString& path, const QString& program)
{
  calls.append({QStringLiteral("open"), path, program});
  // The flag changes only the result; the call is recorded either way.
  return opens_files;
}

bool RecordingDesktop::print_pdf(const QString& path, const QString& printer)
{
  calls.append({QStringLiteral("print"), path, printer});
  return true;
}

bool RecordingDesktop::open_url(const QString& url)
{
  calls.append({QStringLiteral("url"), url, {}});
  return true;
}

std::optional<QByteArray> ScriptedTranslator::get(const QString& path, const QByteArray& encoded_query, QString* error,
                                                  const std::function<bool()>&)
{
  // The request is recorded and on_request run before the queue is read, so on_request can still
  // queue the answer to this very request.
  requests.append({path, encoded_query});
  if (on_request)
    on_request();
  std::optional<QByteArray> page;
  if (!pages_.empty()) {
    page = pages_.front();
    pages_.pop_front();
  }
  // A scripted failure and an empty queue end alike: no page, and this text if the caller passed
  // somewhere to put it.
  if (!page && error)
    *error = QStringLiteral("no answer scripted");
  return page;
}

TestContext::TestContext()
{
  auto u = std::make_unique<ScriptedUserInterface>();
  auto d = std::make_unique<RecordingDesktop>();
  auto c = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
  auto m = std::make_unique<FakeMachine>();
  auto s = std::make_unique<SilentSpeech>();
  auto tr = std::make_unique<ScriptedTranslator>();
  // The plain pointers are taken before the moves below empty the unique_ptrs. The context owns
  // the doubles, so the pointers hold only while it keeps them.
  ui = u.get();
  desktop = d.get();
  clock = c.get();
  machine = m.get();
  speech = s.get();
  translator = tr.get();
  ctx.ui = std::move(u);
  ctx.desktop = std::move(d);
  ctx.clock = std::move(c);
  ctx.machine = std::move(m);
  ctx.speech = std::move(s);
  ctx.translator = std::move(tr);
  ctx.mSystemName = QStringLiteral("TESTPC");
  ctx.APP_NAME = QStringLiteral("PAYROLL");
}
