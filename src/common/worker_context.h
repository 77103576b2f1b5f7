#pragma once

#include "common/app_context.h"

#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace db {
class WaitCancel;
}

// The run a worker works for (run_tool's, shared by the workers it shares its work among): the
// user's Cancel, which the work's own waits heed, and the run's connections, whose waits for
// another session's lock the Cancel ends.
class WorkerRun {
public:
  // The user cancelled the run: its own waits stop. With `at_once` its work stops at once and keeps
  // nothing it had not committed: its connections (and those that join it later) refuse every
  // statement but a rollback from now on (db::WaitCancel::refuse_from_now), and those waiting for a
  // lock another session holds stop waiting (end_lock_waits).
  void cancel(bool at_once, db::Connection* watcher);
  bool cancelled() const { return cancelled_; }
  // The word itself, for a wait that heeds it (RetryPause).
  const std::atomic<bool>* cancelled_word() const { return &cancelled_; }
  // Each of its connections that is waiting for a lock another session holds stops waiting, as
  // `watcher` (a connection of the calling thread to the same server) sees them, when there is one.
  void end_lock_waits(db::Connection* watcher);
  // True once the Cancel stopped its work: a statement of it refused, or a wait of it ended.
  bool stopped() const;
  // A connection of the run, whose waits the Cancel ends.
  void takes_part(std::shared_ptr<db::WaitCancel> connection);

private:
  std::vector<std::shared_ptr<db::WaitCancel>> connections() const;

  std::atomic<bool> cancelled_ = false;
  mutable std::mutex mutex_;
  bool at_once_ = false;
  std::vector<std::shared_ptr<db::WaitCancel>> connections_;
};

// Told of each question a worker's work asks (a message box with a choice, an input box, a choice
// of captions): a fault of the program, as nobody is there to answer it, and the work goes on as
// though it had been cancelled. The program logs it; a test program fails the test under way.
// Returns the one it replaces.
using WorkerQuestionFault = void (*)(const QString& question);
WorkerQuestionFault on_worker_question(WorkerQuestionFault fault);

// A context for a worker of a run shared out among connections (a month's salary run, a
// re-posting): a connection of its own to the company database (made like the workstation's), the
// sign-in's values, the workstation's clock, machine and translator, and no windows: whatever the
// work would show there (or speak) is kept as a line of the run's report, or passed on as it is said
// for the workstation to show (tell_through), and whatever it would open or print on the desktop is
// kept for the workstation to do after it. Its company list connection (CS_START) is made like the
// workstation's too, but left for the work that reads the list to open (reopen()): no other work
// needs one. Made from a worker, it works for that worker's run.
struct WorkerContext {
  // Its connections are not open yet: connect() opens the company connection, when the
  // workstation has one (a session lost meanwhile included; not one it closed).
  explicit WorkerContext(AppContext& workstation);
  void connect();
  AppContext ctx;
  // What would have been shown, in order; taken by the run after each piece of work.
  QStringList take_messages();
  // What the work says (its boxes with their titles and icons, its notices, what it would speak,
  // its own waits) goes to `told` as it is said, rather than being kept.
  void tell_through(std::function<void(const Said&)> told);
  // What the work said, kept or passed on.
  struct Sayings;

  // A file the work would have opened or printed, or a page it would have opened.
  struct DesktopCall {
    enum class Kind { OpenFile, PrintPdf, OpenUrl } kind;
    QString target;
    QString extra; // the program to open the file with, or the printer
  };
  // What the work would have asked of the desktop, in order.
  QList<DesktopCall> take_desktop_calls();

private:
  bool company_open_ = false;
  std::shared_ptr<Sayings> sayings_;
  std::shared_ptr<QList<DesktopCall>> desktop_calls_;
};

// The workers of a run: the workstation's own connection and as many more as asked for (`asked`,
// else the workstation's `setting`, else one per core), never more than the server still accepts
// nor than there are pieces of work to share. The other workers' connections are made in the
// background, at once, while the workstation begins the work: each costs the server a new process
// and the login's sign-in.
class Workers {
public:
  Workers(AppContext& ctx, int asked, int setting, qsizetype pieces);
  // The workstation and the other workers, less those whose connection the server refused (known
  // once a run has asked for them).
  int count() const;
  // The other workers there may be, 0 to planned() - 1.
  int planned() const { return static_cast<int>(others_.size()); }
  // Another worker once its connection is made, nullptr when the server refused it. Each worker is
  // asked for by one thread.
  WorkerContext* other(int i);

private:
  struct Other {
    explicit Other(AppContext& workstation) : worker(workstation) {}
    WorkerContext worker;
    std::future<void> connecting;
    std::atomic<bool> refused = false;
  };
  std::vector<std::unique_ptr<Other>> others_;
};

// Pieces of work (0 to pieces - 1) shared out among the workers of a run: each worker takes the
// next piece not yet taken, until all are taken or the run stops. The workstation works on the
// calling thread and the others on threads of their own, started once the workstation has let its
// first piece begin, so that a run stopped at once has done nothing. What a piece throws stops the
// run and is thrown again once every worker has stopped.
class SharedWork {
public:
  // One piece on a worker: `ctx` is the worker's context, `worker` the other worker's own (nullptr
  // on the workstation).
  using Piece = std::function<void(AppContext& ctx, WorkerContext* worker, qsizetype piece)>;
  // The next piece for the worker that asks, nothing once the run is done or stopped.
  using Next = std::function<std::optional<qsizetype>()>;
  // A worker's whole share, taken piece by piece with `next`: for a work that begins a piece
  // before it has finished the one in hand (sends its reads with the other's writes).
  using Share = std::function<void(AppContext& ctx, WorkerContext* worker, const Next& next)>;

  SharedWork(Workers& workers, qsizetype pieces) : workers_(workers), pieces_(pieces) {}
  // `may_begin`, asked on the workstation's thread before each piece it takes, stops the run by
  // returning false.
  void run(AppContext& workstation, const Piece& piece, const std::function<bool()>& may_begin = {});
  void run_shares(AppContext& workstation, const Share& share, const std::function<bool()>& may_begin = {});
  // No piece is begun after this; those under way are finished.
  void stop() { stopped_ = true; }
  // True once the run was stopped: by stop(), by `may_begin`, or by a piece that threw.
  bool stopped() const { return stopped_; }

private:
  std::optional<qsizetype> take();
  template <typename Work>
  void guarded(Work work);

  Workers& workers_;
  const qsizetype pieces_;
  std::atomic<qsizetype> next_ = 0;
  std::atomic<bool> stopped_ = false;
  std::mutex mutex_;
  std::exception_ptr failure_;
};
