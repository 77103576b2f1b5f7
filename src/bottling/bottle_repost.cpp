#include "bottling/bottle_repost.h"

#include "bottling/bottle_document_reads.h"
#include "bottling/bottle_lock.h"
#include "bottling/route_settlement.h"
#include "bottling/route_sheet_reader.h"
#include "bottling/shared_vouchers.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/company_row.h"
#include "common/system_log.h"
#include "common/worker_context.h"
#include "db/advisory_locks.h"
#include "ledger/posting_writer.h"

#include <QDebug>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace bottling {
namespace {

const QString kRepostForm = QStringLiteral("FRM_REPOST_BOTTLE");

bool route_kind(const QString& kind)
{
  return kind == QLatin1String("M");
}

QString document_name(const QString& kind, const RepostDocument& d)
{
  return bottle_document_name(kind, d.series, d.sn);
}

// Another workstation held the document itself (posting or shifting it) past the lock wait.
struct DocumentHeld {};

// Why the document of that day may not be posted (gone, under a lock date, or posting into
// vouchers the postings of the `shared` documents share), or nothing.
QString refusal(const std::optional<CompanyRow>& company, const QString& kind, const RepostDocument& d,
                const QDate& day, const QList<VoucherSharer>& shared)
{
  if (!day.isValid())
    return document_name(kind, d) + QStringLiteral(": no longer there");
  QString why =
    locked_reason(company ? CompanyLocks{company->aclkdt, company->bolkdt} : CompanyLocks{}, day, true);
  if (why.isEmpty())
    why = shared_vouchers_reason(kind, d.series, d.sn, shared);
  return why.isEmpty() ? QString() : document_name(kind, d) + QStringLiteral(": ") + why;
}

// The documents whose vouchers are the document's: those a run found for its whole range, or
// else asked with the document's own reads, under its lock.
class Sharers {
public:
  explicit Sharers(const SharedVouchers* run) : run_(run) {}

  // Adds the question to the document's reads when the run has not answered it.
  void add_to(std::vector<db::Statement>& batch, int company, const QString& kind, const RepostDocument& d)
  {
    if (run_)
      return;
    at_ = batch.size();
    batch.push_back(vouchers_shared_with(company, kind, d.series, d.sn));
  }

  QList<VoucherSharer> of(const RepostDocument& d, const std::vector<db::Result>& results) const
  {
    if (run_)
      return run_->value(sharer_key(d.series, d.sn));
    const db::Result& r = results[at_];
    QList<VoucherSharer> sharers;
    for (int i = 0; i < r.rows(); ++i)
      sharers << VoucherSharer{r.text(i, 0), r.text(i, 1)};
    return sharers;
  }

private:
  const SharedVouchers* run_;
  size_t at_ = 0;
};

// What the posting of a document reads, as statements of a batch that the caller sends after the
// document's lock, and the plan made from what they read.
class DocumentReads {
public:
  DocumentReads(int company, const BottleDocType& type, const RepostDocument& d, const SharedVouchers* shared)
    : company_(company),
      type_(type),
      document_(d),
      sharers_(shared)
  {
  }
  DocumentReads(const DocumentReads&) = delete;
  DocumentReads& operator=(const DocumentReads&) = delete;

  const RepostDocument& document() const { return document_; }
  QString name() const { return document_name(type_.code, document_); }

  // Appends the reads to the batch, remembering where they stand in it.
  void add_to(std::vector<db::Statement>& batch)
  {
    if (route_kind(type_.code)) {
      day_at_ = batch.size();
      batch.push_back({QStringLiteral("SELECT min(edt) FROM bottle_route WHERE company = $1 AND series = $2 AND sn = $3"),
                       {Value(company_), Value(document_.series), Value(document_.sn)}});
      batch.push_back(
        {select_of(company_row_map(), QStringLiteral("company = $1 ORDER BY rowpos LIMIT 1")), {Value(company_)}});
      sharers_.add_to(batch, company_, type_.code, document_);
      reads_at_ = batch.size();
      for (db::Statement& s : route_sheet_reads(company_, document_.series, document_.sn))
        batch.push_back(std::move(s));
    } else {
      plant_.emplace(company_, type_, document_.series, document_.sn);
      plant_->add_to(batch);
      sharers_.add_to(batch, company_, type_.code, document_);
    }
  }

  // From the batch's results: the plan that posts the document again, or why it is refused.
  // Throws UnpostableDocument for an amount that posts to no account.
  std::variant<PostingPlan, QString> plan(AppContext& ctx, const std::vector<db::Result>& r)
  {
    return plant_ ? plant_plan(ctx, r) : route_sheet_plan(ctx, r);
  }

private:
  std::variant<PostingPlan, QString> route_sheet_plan(AppContext& ctx, const std::vector<db::Result>& r)
  {
    const db::Result& company_read = r[day_at_ + 1];
    const std::optional<CompanyRow> row = company_read.rows() > 0
                                            ? std::optional<CompanyRow>(company_row_map().read(company_read, 0))
                                            : std::nullopt;
    if (QString why = refusal(row, type_.code, document_, r[day_at_].value(0, 0).toDate(), sharers_.of(document_, r));
        !why.isEmpty())
      return why;
    return route_settlement_plan(route_sheet_of(ctx, document_.series, document_.sn, std::span(r).subspan(reads_at_)));
  }

  std::variant<PostingPlan, QString> plant_plan(AppContext& ctx, const std::vector<db::Result>& r)
  {
    const BottleDocument doc = plant_->document(r, ctx.clock->now());
    if (QString why = refusal(plant_->company_row(r), type_.code, document_, document_day(doc),
                              sharers_.of(document_, r));
        !why.isEmpty())
      return why;
    return bottle_document_plan(doc);
  }

  const int company_;
  const BottleDocType& type_;
  const RepostDocument& document_;
  Sharers sharers_;
  std::optional<BottleDocumentReads> plant_; // a plant or depot document's reads; none for a route sheet
  size_t day_at_ = 0;                        // a route sheet's reads
  size_t reads_at_ = 0;
};

// Why the document was refused, in the clerk's words, from what its posting threw (the exception
// being handled); a lost connection is no refusal, and is thrown on.
QString refusal_of(const QString& name)
{
  try {
    throw;
  } catch (const UnbalancedPlan& e) {
    return name + QStringLiteral(": ") + QString::fromStdString(e.what());
  } catch (const UnpostableDocument& e) {
    return QString::fromStdString(e.what());
  } catch (const DocumentHeld&) {
    return name + QStringLiteral(": ")
           + another_workstation_message(QStringLiteral("this document (posting or shifting it)"));
  } catch (const db::Error& e) {
    if (e.connection_lost())
      throw;
    // The postings' accounts are held alone only by a merge or a rebuild of their bill-wise rows.
    return name + QStringLiteral(": ")
           + (held_by_another_workstation(e) ? another_workstation_message(
                QStringLiteral("one of its accounts (merging it, or re-posting its bill-wise rows)"))
                                             : e.message());
  }
}

// A document whose posting was sent and whose end never came back: the server may or may not have
// committed it.
QString not_known(const QString& name)
{
  return name
         + QStringLiteral(": the connection to the database server was lost before the server confirmed its "
                          "posting: it has either its old postings or its new ones");
}

// The document posted again in a transaction of its own, or a savepoint in the caller's: its lock
// and reads in one round trip, its writes and commit in the next. A lost connection is thrown, with
// what the clerk is told of the document in `lost`.
RepostResult post_one(AppContext& ctx, const BottleDocType& type, const RepostDocument& document,
                      const SharedVouchers* shared, QString& lost)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  DocumentReads reads(ctx.mCOMPANY_NUMBER, type, document, shared);
  RepostResult result{document, false, {}};
  bool writing = false;
  try {
    const bool own = !conn.in_transaction();
    db::Transaction tx(conn, db::Transaction::Begin::with_first_statement);
    // One workstation at a time per document: the second waits at the lock and then replaces the
    // first's postings, so the document is never posted twice. The commit does not wait for the
    // disk (see POST_BOTTLE_DOCUMENT); a caller's transaction keeps its own way of committing.
    std::vector<db::Statement> batch{document_locks(ctx.mCOMPANY_NUMBER, type.code, document).statement()};
    if (own)
      batch.push_back({QStringLiteral("SET LOCAL synchronous_commit TO off"), {}});
    reads.add_to(batch);
    std::vector<db::Result> r;
    try {
      r = conn.exec_batch(batch);
    } catch (const db::Error& e) {
      if (e.statement_index() == 0 && held_by_another_workstation(e))
        throw DocumentHeld{};
      throw;
    }
    std::variant<PostingPlan, QString> plan = reads.plan(ctx, r);
    if (const QString* why = std::get_if<QString>(&plan)) {
      result.reason = *why;
      return result;
    }
    writing = true;
    write_posting_plan(conn, std::get<PostingPlan>(plan), &tx);
    result.posted = true;
  } catch (const db::Error& e) {
    if (e.connection_lost()) {
      lost = writing ? not_known(reads.name())
                     : reads.name() + QStringLiteral(": ") + connection_lost_message(QStringLiteral("re-posting it"));
      throw;
    }
    result.reason = refusal_of(reads.name());
  } catch (const std::exception&) {
    result.reason = refusal_of(reads.name());
  } catch (const DocumentHeld&) {
    result.reason = refusal_of(reads.name());
  }
  return result;
}

// How many documents a worker keeps in flight on its connection: the one the program works on and
// those read ahead of it, while the server writes those before.
constexpr size_t kDocumentsInFlight = 3;

// What the run's workers share: each document's result, in its place, and where a lost connection
// stopped the run.
struct RunOutcome {
  explicit RunOutcome(qsizetype documents)
    : results(static_cast<size_t>(documents)),
      shown(static_cast<size_t>(documents))
  {
  }

  // The connection was lost while working on document `i`.
  void lost(qsizetype i)
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!lost_at || i < *lost_at)
      lost_at = i;
  }

  std::vector<std::optional<RepostResult>> results;
  std::vector<QStringList> shown;
  std::atomic<int> done = 0;
  std::mutex mutex;
  std::optional<qsizetype> lost_at;
};

// One worker's share of a run on its own connection, a few documents in flight at once: the
// program makes a document's postings from its reads while the server writes the documents before
// it and reads those after it. Each document is held (its lock taken for the session) from its
// reads to the end of its writes, each in a transaction of its own (db::TransactionQueue). A
// document read ahead asks for its lock without waiting, so that no write of an earlier document
// ever waits behind it; should another workstation hold it, it is asked for again, waiting, once
// it is the next to be written. A document whose writes meet something in their way (a merge, a
// rebuild of bill-wise rows) is written again the careful way, alone on the connection.
class WorkerShare {
public:
  WorkerShare(AppContext& on, WorkerContext* worker, const BottleDocType& type, const QList<RepostDocument>& documents,
              const SharedVouchers& shared, RunOutcome& outcome)
    : ctx_(on),
      worker_(worker),
      conn_(on.CS_BRIMVALETTA),
      type_(type),
      documents_(documents),
      shared_(shared),
      outcome_(outcome),
      queue_(on.CS_BRIMVALETTA)
  {
  }
  WorkerShare(const WorkerShare&) = delete;
  WorkerShare& operator=(const WorkerShare&) = delete;
  // Lets go of the documents it still holds, as when the work is given up.
  ~WorkerShare()
  {
    try {
      release_all();
    } catch (const std::exception& e) {
      qWarning().noquote() << "a re-post could not let go of its documents:" << e.what();
    }
  }

  // Posts the documents `next` gives, until it gives none. `go_on` is asked before each document
  // is written: once it says no, the documents read ahead and not yet written are let go
  // unwritten, as never taken, and those whose writes are out are finished. False when the
  // connection was lost.
  bool run(const SharedWork::Next& next, const std::function<bool()>& go_on)
  {
    try {
      fill(next);
      while (!reading_.empty() || !writing_.empty()) {
        if (!reading_.empty() && !go_on())
          drop_unwritten();
        if (!reading_.empty()) {
          std::unique_ptr<InFlight> d = std::move(reading_.front());
          reading_.pop_front();
          if (write(*d))
            writing_.push_back(std::move(d));
          ++outcome_.done;
          fill(next);
        }
        settle_writes(reading_.empty());
      }
      release_all();
      return true;
    } catch (const db::Error& e) {
      if (!e.connection_lost())
        throw;
      lost();
      return false;
    }
  }

private:
  struct InFlight {
    InFlight(AppContext& ctx, const BottleDocType& type, const RepostDocument& d, qsizetype index,
             const SharedVouchers& shared)
      : index(index),
        reads(ctx.mCOMPANY_NUMBER, type, d, &shared),
        locks(document_locks(ctx.mCOMPANY_NUMBER, type.code, d))
    {
    }
    qsizetype index; // in the run
    DocumentReads reads;
    db::LockSet locks;
    size_t unit = 0;                 // its reads' unit, then its writes'
    size_t lock_at = 0;              // the lock's statement in its reads' unit
    bool waits = false;              // its lock was asked for waiting
    bool locked = false;             // the session holds its lock
    std::optional<PostingPlan> plan; // while its writes are out, for the careful way
  };

  // Reads ahead, up to the documents a worker keeps in flight.
  void fill(const SharedWork::Next& next)
  {
    while (reading_.size() < kDocumentsInFlight) {
      const std::optional<qsizetype> i = next();
      if (!i)
        return;
      auto d = std::make_unique<InFlight>(ctx_, type_, documents_[*i], *i, shared_);
      // The next document to be written may wait for its lock: nothing of this worker's is sent
      // behind it before it is in.
      send_reads(*d, reading_.empty());
      reading_.push_back(std::move(d));
    }
  }

  // The document's lock and reads, behind the locks let go since the last unit sent.
  void send_reads(InFlight& d, bool waiting)
  {
    std::vector<db::Statement> unit = std::exchange(releases_, {});
    d.lock_at = unit.size();
    d.waits = waiting;
    unit.push_back(waiting ? d.locks.session_statement() : d.locks.session_statement_without_waiting());
    d.reads.add_to(unit);
    d.unit = queue_.send(unit);
  }

  // The document's reads taken in, and its writes sent (true); or what came of it without them.
  bool write(InFlight& d)
  {
    std::vector<db::Result> r;
    try {
      try {
        r = queue_.take(d.unit);
      } catch (const db::Error& e) {
        if (e.connection_lost() || e.statement_index() != static_cast<int>(d.lock_at))
          throw;
        if (d.waits) {
          if (held_by_another_workstation(e))
            throw DocumentHeld{};
          throw;
        }
        // Another workstation holds it: asked again, waiting, now that it is the next to be written.
        send_reads(d, true);
        return write(d);
      }
      d.locked = true;
      std::variant<PostingPlan, QString> plan = d.reads.plan(ctx_, r);
      if (const QString* why = std::get_if<QString>(&plan)) {
        finish(d, {d.reads.document(), false, *why});
        return false;
      }
      // The document's own transaction; its commit does not wait for the disk (see
      // POST_BOTTLE_DOCUMENT).
      std::optional<std::vector<db::Statement>> writes = posting_at_once(std::get<PostingPlan>(plan), true);
      if (!writes) {
        write_carefully(d, std::get<PostingPlan>(plan));
        return false;
      }
      d.unit = queue_.send(*writes);
      d.plan = std::move(std::get<PostingPlan>(plan));
      return true;
    } catch (const db::Error& e) {
      if (e.connection_lost()) {
        outcome_.lost(d.index);
        throw;
      }
      if (e.statement_index() > static_cast<int>(d.lock_at))
        d.locked = true;
      finish(d, {d.reads.document(), false, refusal_of(d.reads.name())});
    } catch (const std::exception&) {
      finish(d, {d.reads.document(), false, refusal_of(d.reads.name())});
    } catch (const DocumentHeld&) {
      finish(d, {d.reads.document(), false, refusal_of(d.reads.name())});
    }
    return false;
  }

  // Takes what came of the writes sent: those the server has ended, or with `all` every one.
  void settle_writes(bool all)
  {
    while (!writing_.empty() && (all || writing_.size() > kDocumentsInFlight || queue_.ended(writing_.front()->unit))) {
      InFlight& d = *writing_.front();
      const bool sent = queue_.sent(d.unit);
      try {
        queue_.take(d.unit);
        finish(d, {d.reads.document(), true, {}});
      } catch (const db::Error& e) {
        if (e.connection_lost()) {
          // Writes that never went out are no posting: the document is not begun.
          if (sent)
            finish(d, {d.reads.document(), false, not_known(d.reads.name())});
          outcome_.lost(d.index);
          throw;
        }
        if (stood_in_the_way(e))
          write_carefully(d, *d.plan);
        else
          finish(d, {d.reads.document(), false, refusal_of(d.reads.name())});
      }
      writing_.pop_front();
    }
  }

  // Writes the document's postings alone on the connection, waiting for what stands in the way.
  void write_carefully(InFlight& d, const PostingPlan& plan)
  {
    try {
      queue_.settle();
      db::Transaction tx(conn_, db::Transaction::Begin::with_first_statement);
      conn_.exec(QStringLiteral("SET LOCAL synchronous_commit TO off"));
      write_posting_plan(conn_, plan, &tx, PostingWay::Careful);
      finish(d, {d.reads.document(), true, {}});
    } catch (const db::Error& e) {
      if (e.connection_lost()) {
        finish(d, {d.reads.document(), false, not_known(d.reads.name())});
        outcome_.lost(d.index);
        throw;
      }
      finish(d, {d.reads.document(), false, refusal_of(d.reads.name())});
    } catch (const std::exception&) {
      finish(d, {d.reads.document(), false, refusal_of(d.reads.name())});
    }
  }

  // What came of the document, and its lock let go with the next unit sent.
  void finish(InFlight& d, const RepostResult& result)
  {
    outcome_.results[static_cast<size_t>(d.index)] = result;
    if (worker_)
      outcome_.shown[static_cast<size_t>(d.index)] << worker_->take_messages();
    d.plan.reset();
    if (std::exchange(d.locked, false))
      releases_.push_back(d.locks.session_release_statement());
  }

  // The run was stopped: the documents read ahead are let go unwritten, as never taken.
  void drop_unwritten()
  {
    for (std::unique_ptr<InFlight>& d : reading_) {
      try {
        queue_.take(d->unit);
        d->locked = true;
      } catch (const db::Error& e) {
        if (e.connection_lost())
          throw;
        d->locked = e.statement_index() > static_cast<int>(d->lock_at);
      }
      if (std::exchange(d->locked, false))
        releases_.push_back(d->locks.session_release_statement());
    }
    reading_.clear();
  }

  // Lets go of every lock still held.
  void release_all()
  {
    drop_unwritten();
    settle_writes(true);
    if (releases_.empty())
      return;
    queue_.take(queue_.send(std::exchange(releases_, {})));
  }

  // The connection was lost: the documents read ahead are not written, and their locks went with
  // the session; those whose writes were sent are not known to be posted or not.
  void lost()
  {
    for (std::unique_ptr<InFlight>& d : writing_) {
      if (outcome_.results[static_cast<size_t>(d->index)])
        continue;
      const bool sent = queue_.sent(d->unit);
      try {
        // The server's answer to its end came before the loss: that is what became of it.
        queue_.take(d->unit);
        finish(*d, {d->reads.document(), true, {}});
        continue;
      } catch (const db::Error& e) {
        if (!e.connection_lost()) {
          // Refused; or meeting something in its way, when it could not be written again.
          finish(*d, {d->reads.document(), false,
                      stood_in_the_way(e) ? d->reads.name() + QStringLiteral(": ")
                                              + connection_lost_message(QStringLiteral("re-posting it"))
                                          : refusal_of(d->reads.name())});
          continue;
        }
      }
      if (sent)
        outcome_.results[static_cast<size_t>(d->index)] = RepostResult{d->reads.document(), false,
                                                                       not_known(d->reads.name())};
      outcome_.lost(d->index);
    }
    if (!reading_.empty())
      outcome_.lost(reading_.front()->index);
    reading_.clear();
    writing_.clear();
    releases_.clear();
  }

  AppContext& ctx_;
  WorkerContext* worker_; // the other worker's own, nullptr on the workstation
  db::Connection& conn_;
  const BottleDocType& type_;
  const QList<RepostDocument>& documents_;
  const SharedVouchers& shared_;
  RunOutcome& outcome_;
  db::TransactionQueue queue_;
  std::deque<std::unique_ptr<InFlight>> reading_; // read or being read, not yet written, in order
  std::deque<std::unique_ptr<InFlight>> writing_; // whose writes are out
  std::vector<db::Statement> releases_;           // of locks, to go with the next unit
};

// What the run's work-log row says before it begins: the kind, its vouchers, the range and who.
QString run_intent(AppContext& ctx, const BottleDocType& type, const QDate& from, const QDate& to,
                   const QList<RepostDocument>& documents)
{
  QStringList vouchers;
  for (const RepostDocument& d : documents)
    for (const QString& v : bottle_voucher_types(type.code, type.voucher_type, d.series))
      if (!vouchers.contains(v))
        vouchers << v;
  const QString day = QStringLiteral("dd/MM/yyyy");
  return QStringLiteral("Re-Post %1 (%2) %3 to %4, %5 documents, by %6 on %7")
    .arg(type.description.trimmed(), vouchers.join(u','), from.toString(day), to.toString(day))
    .arg(documents.size())
    .arg(ctx.DCMB_USERNAME, ctx.clock->now().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

// What the run's work-log row says at its end: how many were posted, and why the others were not.
QString run_outcome(const RepostReport& report, int documents, const QString& lost_at)
{
  QString text = QStringLiteral("posted %1 of %2").arg(report.posted()).arg(documents);
  if (report.cancelled)
    text += QStringLiteral(", cancelled");
  if (!lost_at.isEmpty())
    text += QStringLiteral(", stopped: the connection to the database server was lost at ") + lost_at;
  for (const RepostResult& r : report.results)
    if (!r.posted)
      text += QStringLiteral("; ") + r.reason;
  return text;
}

// What the clerk is told of a run a lost connection stopped at `at`.
QString lost_text(const RepostReport& report, int documents, const QString& at)
{
  int refused = 0;
  int not_known_yet = 0;
  for (const RepostResult& r : report.results)
    if (!r.posted)
      ++(r.reason.contains(QLatin1String("before the server confirmed its posting")) ? not_known_yet : refused);
  QString what = QStringLiteral("%1 of %2 documents were posted").arg(report.posted()).arg(documents);
  if (refused > 0)
    what += QStringLiteral(", %1 refused").arg(refused);
  if (not_known_yet > 0)
    what += QStringLiteral(", %1 not known to be posted or not").arg(not_known_yet);
  const int left = documents - static_cast<int>(report.results.size());
  return QStringLiteral("The connection to the database server was lost while re-posting %1, and the run stopped there: "
                        "%2, and %3 not re-posted, keeping their old postings. A server that stopped may have lost "
                        "the last postings before it: run the re-post again once the server answers (the program "
                        "connects again by itself); a document posted again keeps one posting.")
    .arg(at, what, left == 1 ? QStringLiteral("1 was") : QStringLiteral("%1 were").arg(left));
}

} // namespace

QList<RepostDocument> repost_documents(AppContext& ctx, const QString& kind, const QDate& from, const QDate& to)
{
  const QList<Value> range{Value(ctx.mCOMPANY_NUMBER), Value(from), Value(to)};
  const db::Result r =
    route_kind(kind)
      ? ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT series, sn FROM bottle_route WHERE company = $1 AND edt >= $2 "
                                               "AND edt <= $3 GROUP BY series, sn ORDER BY series, sn"),
                                range)
      : ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT series, sn FROM bottle WHERE company = $1 AND edt >= $2 AND "
                                               "edt <= $3 AND fill_empty = $4 GROUP BY series, sn ORDER BY series, sn"),
                                range + QList<Value>{Value(kind)});
  QList<RepostDocument> documents;
  for (int i = 0; i < r.rows(); ++i)
    documents << RepostDocument{r.value(i, 0).toString(), static_cast<int>(r.value(i, 1).toInt())};
  return documents;
}

db::LockSet document_locks(int company, const QString& kind, const RepostDocument& document)
{
  return db::LockSet().add(db::bottle_document_lock(company, kind, document.series, document.sn));
}

void lock_bottle_document(db::Connection& conn, int company, const QString& kind, const RepostDocument& document)
{
  document_locks(company, kind, document).take(conn);
}

RepostResult POST_BOTTLE_DOCUMENT(AppContext& ctx, const BottleDocType& type, const RepostDocument& document)
{
  QString lost;
  try {
    return post_one(ctx, type, document, nullptr, lost);
  } catch (const db::Error& e) {
    if (!e.connection_lost())
      throw;
    return {document, false, lost};
  }
}

int RepostReport::posted() const
{
  return static_cast<int>(std::count_if(results.begin(), results.end(), [](const RepostResult& r) { return r.posted; }));
}

RepostReport repost_bottle_documents(AppContext& ctx, const BottleDocType& type, const QDate& from, const QDate& to,
                                     const std::function<bool(int, int)>& progress, const RepostOptions& options)
{
  RepostReport report;
  const QList<RepostDocument> documents = repost_documents(ctx, type.code, from, to);
  if (documents.isEmpty()) {
    progress(0, 0);
    return report;
  }
  // One row for the run, whatever the number of documents and workers: written before the first
  // document, so that the postings are never ahead of their audit.
  WorkLogRun audit(ctx, {kRepostForm, type.code, QStringLiteral("RE-POST"), 0, ctx.clock->today(),
                         run_intent(ctx, type, from, to, documents)});
  // Whether another series' document shares a document's vouchers is asked once for the range,
  // not document by document: a shift that would make two documents share them is refused.
  const SharedVouchers shared = vouchers_shared_in_range(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, type.code, from, to);
  Workers workers(ctx, options.workers, ctx.settings.repost_workers, documents.size());
  // Each document's result and messages go to its place, so that the report reads the same
  // however many workers there were.
  const int total = static_cast<int>(documents.size());
  RunOutcome outcome(documents.size());
  SharedWork work(workers, documents.size());
  // Asked before each document is written, on the workstation's thread through `progress`: the
  // documents a worker reads ahead are not begun until then.
  const auto go_on = [&](WorkerContext* worker) {
    if (work.stopped())
      return false;
    if (!worker && !progress(outcome.done, total)) {
      report.cancelled = true;
      work.stop();
      return false;
    }
    return true;
  };
  work.run_shares(ctx, [&](AppContext& on, WorkerContext* worker, const SharedWork::Next& next) {
    if (on.CS_BRIMVALETTA.in_transaction()) {
      // Inside the caller's transaction: one document after another, each in a savepoint of it.
      for (std::optional<qsizetype> i = next(); i && go_on(worker); i = next()) {
        QString lost;
        try {
          outcome.results[static_cast<size_t>(*i)] = post_one(on, type, documents[*i], &shared, lost);
        } catch (const db::Error& e) {
          if (!e.connection_lost())
            throw;
          outcome.results[static_cast<size_t>(*i)] = RepostResult{documents[*i], false, lost};
          outcome.lost(*i);
          work.stop();
          return;
        }
        ++outcome.done;
      }
      return;
    }
    WorkerShare share(on, worker, type, documents, shared, outcome);
    // A lost connection stops the whole run: no worker begins a document after it.
    if (!share.run(next, [&] { return go_on(worker); }))
      work.stop();
  });
  report.workers = workers.count();
  for (size_t i = 0; i < outcome.results.size(); ++i) {
    if (outcome.results[i])
      report.results << *outcome.results[i];
    report.messages << outcome.shown[i];
  }
  QString lost_at;
  if (outcome.lost_at) {
    lost_at = document_name(type.code, documents[*outcome.lost_at]);
    report.lost = lost_text(report, total, lost_at);
    report.cancelled = false;
  } else if (!report.cancelled) {
    progress(total, total);
  }
  try {
    // The run's own connection, when the loss took it, is made again for its row.
    if (!ctx.CS_BRIMVALETTA.is_open())
      ctx.CS_BRIMVALETTA.reopen();
    audit.close(run_outcome(report, total, lost_at));
  } catch (const db::Error& e) {
    report.messages << QStringLiteral("The work log could not record the end of the run, whose row there stays open: ")
                         + e.message();
  }
  return report;
}

} // namespace bottling
