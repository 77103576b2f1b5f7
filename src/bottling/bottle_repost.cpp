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

// The statements every document's transaction begins with: the document's lock and, when the
// transaction is the document's own, a commit that does not wait for the disk (see
// POST_BOTTLE_DOCUMENT); a caller's transaction keeps its own way of committing.
std::vector<db::Statement> document_start(int company, const QString& kind, const RepostDocument& d, bool own)
{
  std::vector<db::Statement> start{document_locks(company, kind, d).statement()};
  if (own)
    start.push_back({QStringLiteral("SET LOCAL synchronous_commit TO off"), {}});
  return start;
}

// Another workstation held the document itself (posting or shifting it) past the lock wait.
struct DocumentHeld {};

// The document's reads, begun by its lock (statement 0); DocumentHeld when another workstation
// kept the lock past the wait.
std::vector<db::Result> read_under_lock(db::Connection& conn, const std::vector<db::Statement>& batch)
{
  try {
    return conn.exec_batch(batch);
  } catch (const db::Error& e) {
    if (e.statement_index() == 0 && held_by_another_workstation(e))
      throw DocumentHeld{};
    throw;
  }
}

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

// A route settlement sheet under its lock, read in one round trip and posted by the route's own
// plan, the writes ending `tx`; why it was refused, or nothing.
QString post_route_sheet(AppContext& ctx, const RepostDocument& d, db::Transaction& tx, bool own, Sharers sharers)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  std::vector<db::Statement> batch = document_start(company, QStringLiteral("M"), d, own);
  const size_t day_at = batch.size();
  batch.push_back({QStringLiteral("SELECT min(edt) FROM bottle_route WHERE company = $1 AND series = $2 AND sn = $3"),
                   {Value(company), Value(d.series), Value(d.sn)}});
  batch.push_back({select_of(company_row_map(), QStringLiteral("company = $1 ORDER BY rowpos LIMIT 1")), {Value(company)}});
  sharers.add_to(batch, company, QStringLiteral("M"), d);
  const size_t reads = batch.size();
  for (db::Statement& s : route_sheet_reads(company, d.series, d.sn))
    batch.push_back(std::move(s));
  const std::vector<db::Result> r = read_under_lock(conn, batch);
  const db::Result& company_read = r[day_at + 1];
  const std::optional<CompanyRow> row =
    company_read.rows() > 0 ? std::optional<CompanyRow>(company_row_map().read(company_read, 0)) : std::nullopt;
  if (QString why = refusal(row, QStringLiteral("M"), d, r[day_at].value(0, 0).toDate(), sharers.of(d, r));
      !why.isEmpty())
    return why;
  write_posting_plan(conn, route_settlement_plan(route_sheet_of(ctx, d.series, d.sn, std::span(r).subspan(reads))), &tx);
  return {};
}

// A plant or depot document under its lock, read in one round trip and written in another, which
// ends `tx`; why it was refused, or nothing.
QString post_plant_document(AppContext& ctx, const BottleDocType& type, const RepostDocument& d, db::Transaction& tx,
                            bool own, Sharers sharers)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  std::vector<db::Statement> batch = document_start(ctx.mCOMPANY_NUMBER, type.code, d, own);
  BottleDocumentReads reads(ctx.mCOMPANY_NUMBER, type, d.series, d.sn);
  reads.add_to(batch);
  sharers.add_to(batch, ctx.mCOMPANY_NUMBER, type.code, d);
  const std::vector<db::Result> results = read_under_lock(conn, batch);
  const BottleDocument doc = reads.document(results, ctx.clock->now());
  if (QString why = refusal(reads.company_row(results), type.code, d, document_day(doc), sharers.of(d, results));
      !why.isEmpty())
    return why;
  write_posting_plan(conn, bottle_document_plan(doc), &tx);
  return {};
}

// The document posted again, in a transaction of its own unless the caller's is open; the
// documents sharing its vouchers are the run's answer when it has one.
RepostResult post_document(AppContext& ctx, const BottleDocType& type, const RepostDocument& document,
                           const SharedVouchers* shared)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  RepostResult result{document, false, {}};
  try {
    const bool own = !conn.in_transaction();
    // Begun with the document's reads and committed by the posting writer with its writes: two
    // round trips a document.
    db::Transaction tx(conn, db::Transaction::Begin::with_first_statement);
    // One workstation at a time per document: the second waits at the lock and then replaces the
    // first's postings, so the document is never posted twice.
    result.reason = route_kind(type.code) ? post_route_sheet(ctx, document, tx, own, Sharers(shared))
                                          : post_plant_document(ctx, type, document, tx, own, Sharers(shared));
    if (!result.reason.isEmpty())
      return result;
    result.posted = true;
  } catch (const UnbalancedPlan& e) {
    result.reason = document_name(type.code, document) + QStringLiteral(": ") + QString::fromStdString(e.what());
  } catch (const UnpostableDocument& e) {
    result.reason = QString::fromStdString(e.what());
  } catch (const DocumentHeld&) {
    result.reason = document_name(type.code, document) + QStringLiteral(": ")
                    + another_workstation_message(QStringLiteral("this document (posting or shifting it)"));
  } catch (const db::Error& e) {
    // The postings' accounts are held alone only by a merge or a rebuild of their bill-wise rows.
    result.reason = document_name(type.code, document) + QStringLiteral(": ")
                    + (held_by_another_workstation(e) ? another_workstation_message(
                         QStringLiteral("one of its accounts (merging it, or re-posting its bill-wise rows)"))
                                                      : e.message());
  }
  return result;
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
  return post_document(ctx, type, document, nullptr);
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
  work.run(
    ctx,
    [&](AppContext& on, WorkerContext* worker, qsizetype i) {
      results[static_cast<size_t>(i)] = post_document(on, type, documents[i], &shared);
      if (worker)
        shown[static_cast<size_t>(i)] = worker->take_messages();
      ++done;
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
