#include "common/worker_context.h"

#include "db/wait_cancel.h"

#include <QThread>

#include <malloc.h>

#include <thread>

#include <algorithm>
#include <utility>

namespace {

// A question asked in a worker is logged where no test program said otherwise.
void log_question(const QString& question)
{
  qWarning("A question was asked where nobody can answer it (a worker of a run): %s", qPrintable(question));
}

std::atomic<void (*)(const QString&)> question_fault = &log_question;

void asked(const QString& question)
{
  question_fault.load()(question);
}

} // namespace

// What the work said: kept as lines of the run's report, or passed on as it is said.
struct WorkerContext::Sayings {
  void say(const Said& said)
  {
    if (told)
      told(said);
    else if (said.kind == Said::Kind::Box || said.kind == Said::Kind::Notice)
      kept << said.text;
  }
  QStringList kept;
  std::function<void(const Said&)> told;
};

namespace {

using Sayings = std::shared_ptr<WorkerContext::Sayings>;

// What the work would show is said, with its title and its style's icon; nobody being there to
// answer, a question is a fault of the program, answered as a box dismissed without a choice.
class SaidToUser final : public UserInterface {
public:
  explicit SaidToUser(Sayings sayings) : sayings_(std::move(sayings)) {}
  int message_box(const QString& prompt, int style, const QString& title) override
  {
    if (msgbox::button_set(style) != msgbox::OkOnly)
      asked(prompt);
    sayings_->say({Said::Kind::Box, prompt, title, style});
    return msgbox::cancel_answer(style);
  }
  std::optional<QString> ask_input(const QString& prompt, const QString& title, const QString&) override
  {
    asked(prompt);
    sayings_->say({Said::Kind::Box, prompt, title, msgbox::OkOnly});
    return std::nullopt;
  }
  void timed_notice(const QString& text, int seconds, const QString& title) override
  {
    sayings_->say({Said::Kind::Notice, text, title, seconds});
  }
  int choose(const QStringList& captions, const QString& message) override
  {
    if (captions.size() > 1)
      asked(message);
    sayings_->say({Said::Kind::Box, message, {}, msgbox::OkOnly});
    return 0;
  }
  void show_progress(const QString&, int) override {}
  void wait_begins(const QString& what, const WaitCancel&) override
  {
    sayings_->say({Said::Kind::WaitBegins, what, {}, 0});
  }
  void wait_ends() override { sayings_->say({Said::Kind::WaitEnds, {}, {}, 0}); }

private:
  Sayings sayings_;
};

// What the work would speak is said too, and spoken on the workstation, whose voice it is.
class SaidAloud final : public Speech {
public:
  SaidAloud(Sayings sayings, bool voice) : sayings_(std::move(sayings)), voice_(voice) {}
  bool available() const override { return voice_; }
  void speak(const QString& text) override { sayings_->say({Said::Kind::Spoken, text, {}, 0}); }

private:
  Sayings sayings_;
  bool voice_;
};

// The desktop's calls kept, each said to have succeeded: the workstation makes them after the work.
class KeptDesktopCalls final : public Desktop {
public:
  using Call = WorkerContext::DesktopCall;
  explicit KeptDesktopCalls(std::shared_ptr<QList<Call>> calls) : calls_(std::move(calls)) {}
  bool open_file(const QString& path, const QString& program) override
  {
    *calls_ << Call{Call::Kind::OpenFile, path, program};
    return true;
  }
  bool print_pdf(const QString& path, const QString& printer) override
  {
    *calls_ << Call{Call::Kind::PrintPdf, path, printer};
    return true;
  }
  bool open_url(const QString& url) override
  {
    *calls_ << Call{Call::Kind::OpenUrl, url, {}};
    return true;
  }

private:
  std::shared_ptr<QList<Call>> calls_;
};

// The workstation's clock and machine, which only report.
class SameClock final : public Clock {
public:
  explicit SameClock(const Clock& clock) : clock_(clock) {}
  QDateTime now() const override { return clock_.now(); }

private:
  const Clock& clock_;
};

class SameMachine final : public Machine {
public:
  explicit SameMachine(const Machine& machine) : machine_(machine) {}
  QString computer_name() const override { return machine_.computer_name(); }
  QString user_name() const override { return machine_.user_name(); }
  QString locale_name() const override { return machine_.locale_name(); }
  bool network_connected() const override { return machine_.network_connected(); }

private:
  const Machine& machine_;
};

// The workstation's translator: a request is made on the worker's thread, which waits for it.
class SameTranslator final : public Translator {
public:
  explicit SameTranslator(Translator& translator) : translator_(translator) {}
  bool enabled() const override { return translator_.enabled(); }
  std::optional<QByteArray> get(const QString& path, const QByteArray& encoded_query, QString* error,
                                const std::function<bool()>& stopped) override
  {
    return translator_.get(path, encoded_query, error, stopped);
  }

private:
  Translator& translator_;
};

// Connections the server accepts besides those open now, one left for other workstations.
int free_connections(db::Connection& conn)
{
  const db::Result r = conn.exec(QStringLiteral(
    "SELECT current_setting('max_connections')::int - current_setting('superuser_reserved_connections')::int "
    "- (SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend') - 1"));
  return std::max(0, static_cast<int>(r.value(0, 0).toInt()));
}

// What the other workers' threads held stays with the allocator after they end, each thread's
// in a pool of its own that the workstation's thread does not draw on: a lot of it goes back to the
// system, so that a workstation that ran a large month holds no more than before. A little is
// kept for the next run's workers, who draw on the same pools: giving it back costs a call to the
// system per free piece, which on a run of a few thousand employees is a tenth of the run.
void give_back_what_workers_let_go()
{
  constexpr size_t kKeptForTheNextRun = 32 << 20;
  if (mallinfo2().fordblks > kKeptForTheNextRun)
    malloc_trim(0);
}

} // namespace

void WorkerRun::cancel(bool at_once, db::Connection* watcher)
{
  cancelled_ = true;
  if (!at_once)
    return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    at_once_ = true;
    for (const std::shared_ptr<db::WaitCancel>& connection : connections_)
      connection->refuse_from_now();
  }
  end_lock_waits(watcher);
}

void WorkerRun::end_lock_waits(db::Connection* watcher)
{
  if (!watcher || !watcher->is_open())
    return;
  try {
    for (const std::shared_ptr<db::WaitCancel>& connection : connections())
      connection->end_lock_wait(*watcher);
  } catch (const db::Error& e) {
    // The waits end when the other workstation lets go, or at the session's lock wait, as ever.
    qWarning("The run's waits could not be ended: %s", qPrintable(e.message()));
  }
}

bool WorkerRun::stopped() const
{
  const std::vector<std::shared_ptr<db::WaitCancel>> all = connections();
  return std::any_of(all.cbegin(), all.cend(), [](const auto& connection) { return connection->stopped(); });
}

void WorkerRun::takes_part(std::shared_ptr<db::WaitCancel> connection)
{
  const std::lock_guard<std::mutex> lock(mutex_);
  if (at_once_)
    connection->refuse_from_now();
  connections_.push_back(std::move(connection));
}

std::vector<std::shared_ptr<db::WaitCancel>> WorkerRun::connections() const
{
  const std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

WorkerQuestionFault on_worker_question(WorkerQuestionFault fault)
{
  return question_fault.exchange(fault ? fault : &log_question);
}

WorkerContext::WorkerContext(AppContext& w)
  : company_open_(w.CS_BRIMVALETTA.opened()),
    sayings_(std::make_shared<Sayings>()),
    desktop_calls_(std::make_shared<QList<DesktopCall>>())
{
  ctx.run = w.run ? w.run : std::make_shared<WorkerRun>();
  ctx.ui = std::make_unique<SaidToUser>(sayings_);
  ctx.speech = std::make_unique<SaidAloud>(sayings_, w.speech != nullptr);
  ctx.SOUND_ON = w.SOUND_ON;
  ctx.CHK_KillSound = w.CHK_KillSound;
  ctx.desktop = std::make_unique<KeptDesktopCalls>(desktop_calls_);
  if (w.clock)
    ctx.clock = std::make_unique<SameClock>(*w.clock);
  if (w.machine)
    ctx.machine = std::make_unique<SameMachine>(*w.machine);
  if (w.translator)
    ctx.translator = std::make_unique<SameTranslator>(*w.translator);
  ctx.data_sources = w.data_sources;
  ctx.logins = w.logins;
  ctx.settings = w.settings;
  ctx.mCOMPANY_NUMBER = w.mCOMPANY_NUMBER;
  ctx.mCOMPANY_NAME = w.mCOMPANY_NAME;
  ctx.mLITM = w.mLITM;
  ctx.mSystemName = w.mSystemName;
  ctx.mDATE_FORMAT = w.mDATE_FORMAT;
  ctx.YEAR_FROM = w.YEAR_FROM;
  ctx.YEAR_TO = w.YEAR_TO;
  ctx.DTP_WRKDT = w.DTP_WRKDT;
  ctx.DCMB_USERNAME = w.DCMB_USERNAME;
  ctx.APP_NAME = w.APP_NAME;
  ctx.CONNECTION_STRING = w.CONNECTION_STRING;
  ctx.DB_TYPE = w.DB_TYPE;
  ctx.COMPANY_DSN = w.COMPANY_DSN;
  ctx.AC_APPROVAL = w.AC_APPROVAL;
  ctx.LBL_VER_VAL = w.LBL_VER_VAL;
  ctx.LBL_FY_VAL = w.LBL_FY_VAL;
  ctx.USER_ECODE = w.USER_ECODE;
  ctx.STATE_CODE = w.STATE_CODE;
  ctx.LANGUAGE_NAME = w.LANGUAGE_NAME;
  ctx.CONN_INFO = w.CONN_INFO;
  ctx.PDF_READER_PATH = w.PDF_READER_PATH;
  ctx.CS_BRIMVALETTA = w.CS_BRIMVALETTA.unopened_copy();
  ctx.CS_START = w.CS_START.unopened_copy();
  ctx.run->takes_part(ctx.CS_BRIMVALETTA.wait_cancel());
  ctx.run->takes_part(ctx.CS_START.wait_cancel());
}

void WorkerContext::connect()
{
  if (company_open_)
    ctx.CS_BRIMVALETTA.reopen();
}

QStringList WorkerContext::take_messages()
{
  return std::exchange(sayings_->kept, {});
}

void WorkerContext::tell_through(std::function<void(const Said&)> told)
{
  sayings_->told = std::move(told);
}

QList<WorkerContext::DesktopCall> WorkerContext::take_desktop_calls()
{
  return std::exchange(*desktop_calls_, {});
}

Workers::Workers(AppContext& ctx, int asked, int setting, qsizetype pieces)
{
  int wanted = asked > 0 ? asked : setting > 0 ? setting : QThread::idealThreadCount();
  wanted = static_cast<int>(std::min<qsizetype>(std::max(wanted, 1), std::max<qsizetype>(pieces, 1)));
  if (wanted > 1)
    wanted = std::min(wanted, 1 + free_connections(ctx.CS_BRIMVALETTA));
  // Everything a worker takes from the workstation is copied here, before the workstation's own
  // work can change it; only the connections are made meanwhile.
  for (int i = 1; i < wanted; ++i) {
    auto other = std::make_unique<Other>(ctx);
    other->connecting = std::async(std::launch::async, [&worker = other->worker] { worker.connect(); });
    others_.push_back(std::move(other));
  }
}

int Workers::count() const
{
  return 1 + static_cast<int>(std::count_if(others_.cbegin(), others_.cend(), [](const auto& o) { return !o->refused; }));
}

WorkerContext* Workers::other(int i)
{
  Other& o = *others_[static_cast<size_t>(i)];
  if (o.connecting.valid()) {
    try {
      o.connecting.get();
    } catch (const db::Error&) {
      o.refused = true; // the server refused another connection: a worker fewer
    }
  }
  return o.refused ? nullptr : &o.worker;
}

std::optional<qsizetype> SharedWork::take()
{
  const qsizetype i = next_++;
  if (stopped_ || i >= pieces_)
    return std::nullopt;
  return i;
}

template <typename Work>
void SharedWork::guarded(Work work)
{
  try {
    work();
  } catch (...) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_)
      failure_ = std::current_exception();
    stopped_ = true;
  }
}

void SharedWork::run(AppContext& workstation, const Piece& piece, const std::function<bool()>& may_begin)
{
  run_shares(
    workstation,
    [&piece](AppContext& ctx, WorkerContext* worker, const Next& next) {
      while (const std::optional<qsizetype> i = next())
        piece(ctx, worker, *i);
    },
    may_begin);
}

void SharedWork::run_shares(AppContext& workstation, const Share& share, const std::function<bool()>& may_begin)
{
  std::vector<std::thread> threads;
  const Next next = [this] { return take(); };
  const auto work_on = [&](int w) {
    guarded([&] {
      if (WorkerContext* worker = workers_.other(w))
        share(worker->ctx, worker, next);
    });
  };
  // The others start once the workstation has let its first piece begin.
  const Next next_here = [&]() -> std::optional<qsizetype> {
    const std::optional<qsizetype> i = take();
    if (!i)
      return std::nullopt;
    if (may_begin && !may_begin()) {
      stop();
      return std::nullopt;
    }
    for (int w = static_cast<int>(threads.size()); w < workers_.planned(); ++w)
      threads.emplace_back(work_on, w);
    return i;
  };
  guarded([&] { share(workstation, nullptr, next_here); });
  for (std::thread& t : threads)
    t.join();
  if (!threads.empty())
    give_back_what_workers_let_go();
  if (failure_)
    std::rethrow_exception(failure_);
}
