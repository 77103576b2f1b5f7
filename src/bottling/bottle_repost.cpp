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

#include <atomic>
#include <memory>
#include <optional>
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

// A document's lock and reads, one batch made before its transaction begins, so that a run can
// send it behind the end of the document before it: a worker's document then costs one round
// trip, its writes and commit going with the next one's lock and reads.
class DocumentUnderLock {
public:
  // `own`: the document's transaction is its own, not a savepoint in the caller's.
  DocumentUnderLock(AppContext& ctx, const BottleDocType& type, const RepostDocument& d, bool own,
                    const SharedVouchers* shared)
    : type_(type),
      document_(d),
      sharers_(shared),
      batch_(statements(ctx.mCOMPANY_NUMBER, own))
  {
  }

  const RepostDocument& document() const { return document_; }
  QString name() const { return document_name(type_.code, document_); }
  db::FollowingBatch& batch() { return batch_; }

  // Posted from its reads, the writes ending `tx`; why it was refused, or nothing. DocumentHeld
  // when another workstation kept the lock past the wait. `read` is told once the reads are in.
  QString post(AppContext& ctx, db::Transaction& tx, const std::function<void()>& read)
  {
    std::vector<db::Result> r;
    try {
      r = batch_.run(ctx.CS_BRIMVALETTA);
    } catch (const db::Error& e) {
      if (e.statement_index() == 0 && held_by_another_workstation(e))
        throw DocumentHeld{};
      throw;
    }
    read();
    return plant_ ? post_plant_document(ctx, r, tx) : post_route_sheet(ctx, r, tx);
  }

private:
  // The lock first; then, in a transaction of the document's own, a commit that does not wait for
  // the disk (see POST_BOTTLE_DOCUMENT), a caller's transaction keeping its own way of committing;
  // then the reads.
  std::vector<db::Statement> statements(int company, bool own)
  {
    std::vector<db::Statement> batch{document_locks(company, type_.code, document_).statement()};
    if (own)
      batch.push_back({QStringLiteral("SET LOCAL synchronous_commit TO off"), {}});
    if (route_kind(type_.code)) {
      day_at_ = batch.size();
      batch.push_back({QStringLiteral("SELECT min(edt) FROM bottle_route WHERE company = $1 AND series = $2 AND sn = $3"),
                       {Value(company), Value(document_.series), Value(document_.sn)}});
      batch.push_back(
        {select_of(company_row_map(), QStringLiteral("company = $1 ORDER BY rowpos LIMIT 1")), {Value(company)}});
      sharers_.add_to(batch, company, type_.code, document_);
      reads_at_ = batch.size();
      for (db::Statement& s : route_sheet_reads(company, document_.series, document_.sn))
        batch.push_back(std::move(s));
    } else {
      plant_.emplace(company, type_, document_.series, document_.sn);
      plant_->add_to(batch);
      sharers_.add_to(batch, company, type_.code, document_);
    }
    return batch;
  }

  QString post_route_sheet(AppContext& ctx, const std::vector<db::Result>& r, db::Transaction& tx)
  {
    const db::Result& company_read = r[day_at_ + 1];
    const std::optional<CompanyRow> row = company_read.rows() > 0
                                            ? std::optional<CompanyRow>(company_row_map().read(company_read, 0))
                                            : std::nullopt;
    if (QString why = refusal(row, type_.code, document_, r[day_at_].value(0, 0).toDate(), sharers_.of(document_, r));
        !why.isEmpty())
      return why;
    write_posting_plan(ctx.CS_BRIMVALETTA,
                       route_settlement_plan(
                         route_sheet_of(ctx, document_.series, document_.sn, std::span(r).subspan(reads_at_))),
                       &tx);
    return {};
  }

  QString post_plant_document(AppContext& ctx, const std::vector<db::Result>& r, db::Transaction& tx)
  {
    const BottleDocument doc = plant_->document(r, ctx.clock->now());
    if (QString why = refusal(plant_->company_row(r), type_.code, document_, document_day(doc),
                              sharers_.of(document_, r));
        !why.isEmpty())
      return why;
    write_posting_plan(ctx.CS_BRIMVALETTA, bottle_document_plan(doc), &tx);
    return {};
  }

  const BottleDocType& type_;
  const RepostDocument& document_;
  Sharers sharers_;
  std::optional<BottleDocumentReads> plant_; // a plant or depot document's reads; none for a route sheet
  size_t day_at_ = 0;                        // a route sheet's reads
  size_t reads_at_ = 0;
  db::FollowingBatch batch_;
};

// A worker's next document, asked for once the reads of the one in hand are in; none when the run
// is done or stopped.
using NextDocument = std::function<std::unique_ptr<DocumentUnderLock>()>;

struct Posted {
  RepostResult result;
  std::unique_ptr<DocumentUnderLock> next;
};

// The document posted again, in a transaction of its own unless the caller's is open; the next
// document, when asked for, goes to the server with the end of this one.
Posted post_document(AppContext& ctx, DocumentUnderLock& document, const NextDocument* ask_next)
{
  std::unique_ptr<DocumentUnderLock> next;
  bool asked = false;
  RepostResult result{document.document(), false, {}};
  try {
    db::Transaction tx(ctx.CS_BRIMVALETTA, document.batch());
    // One workstation at a time per document: the second waits at the lock and then replaces the
    // first's postings, so the document is never posted twice.
    result.reason = document.post(ctx, tx, [&] {
      if (!ask_next)
        return;
      asked = true;
      if ((next = (*ask_next)()))
        tx.then(next->batch());
    });
    result.posted = result.reason.isEmpty();
  } catch (const UnbalancedPlan& e) {
    result.reason = document.name() + QStringLiteral(": ") + QString::fromStdString(e.what());
  } catch (const UnpostableDocument& e) {
    result.reason = QString::fromStdString(e.what());
  } catch (const DocumentHeld&) {
    result.reason = document.name() + QStringLiteral(": ")
                    + another_workstation_message(QStringLiteral("this document (posting or shifting it)"));
  } catch (const db::Error& e) {
    // The postings' accounts are held alone only by a merge or a rebuild of their bill-wise rows.
    result.reason = document.name() + QStringLiteral(": ")
                    + (held_by_another_workstation(e) ? another_workstation_message(
                         QStringLiteral("one of its accounts (merging it, or re-posting its bill-wise rows)"))
                                                      : e.message());
  }
  if (ask_next && !asked)
    next = (*ask_next)();
  return {result, std::move(next)};
}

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
QString run_outcome(const RepostReport& report, int documents)
{
  QString text = QStringLiteral("posted %1 of %2").arg(report.posted()).arg(documents);
  if (report.cancelled)
    text += QStringLiteral(", cancelled");
  for (const RepostResult& r : report.results)
    if (!r.posted)
      text += QStringLiteral("; ") + r.reason;
  return text;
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
  DocumentUnderLock under_lock(ctx, type, document, !ctx.CS_BRIMVALETTA.in_transaction(), nullptr);
  return post_document(ctx, under_lock, nullptr).result;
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
  std::vector<std::optional<RepostResult>> results(documents.size());
  std::vector<QStringList> shown(documents.size());
  std::atomic<int> done = 0;
  SharedWork work(workers, documents.size());
  work.run_shares(
    ctx,
    [&](AppContext& on, WorkerContext* worker, const SharedWork::Next& next) {
      const bool own = !on.CS_BRIMVALETTA.in_transaction();
      const auto under_lock = [&](std::optional<qsizetype> i) {
        return i ? std::make_unique<DocumentUnderLock>(on, type, documents[*i], own, &shared) : nullptr;
      };
      // Each document is ended in the round trip that begins the worker's next one, which is
      // asked for once the reads of the one in hand are in: that one counts as done from then on.
      std::optional<qsizetype> i = next(), j;
      const NextDocument ask = [&] {
        ++done;
        j = next();
        return under_lock(j);
      };
      for (std::unique_ptr<DocumentUnderLock> document = under_lock(i); document; i = j) {
        Posted posted = post_document(on, *document, &ask);
        results[static_cast<size_t>(*i)] = posted.result;
        if (worker)
          shown[static_cast<size_t>(*i)] = worker->take_messages();
        document = std::move(posted.next);
      }
    },
    [&] {
      report.cancelled = !progress(done, total);
      return !report.cancelled;
    });
  report.workers = workers.count();
  for (size_t i = 0; i < results.size(); ++i) {
    if (results[i])
      report.results << *results[i];
    report.messages << shown[i];
  }
  if (!report.cancelled)
    progress(total, total);
  try {
    audit.close(run_outcome(report, total));
  } catch (const db::Error& e) {
    report.messages << QStringLiteral("The work log could not record the end of the run: ") + e.message();
  }
  return report;
}

} // namespace bottling
