#include "bottling/bottle_repost.h"

#include "bottling/bottle_lock.h"
#include "bottling/route_settlement.h"
#include "common/app_context.h"
#include "common/company_row.h"
#include "common/system_log.h"
#include "common/worker_context.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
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
  return QStringLiteral("Document %1 %2/%3").arg(kind, d.series).arg(d.sn);
}

QDate document_day(db::Connection& conn, int company, const QString& kind, const RepostDocument& d)
{
  const db::Result r =
    route_kind(kind)
      ? conn.exec(QStringLiteral("SELECT min(edt) FROM bottle_route WHERE company = $1 AND series = $2 AND sn = $3"),
                  {Value(company), Value(d.series), Value(d.sn)})
      : conn.exec(QStringLiteral("SELECT min(edt) FROM bottle WHERE company = $1 AND fill_empty = $2 AND series = $3 "
                                 "AND sn = $4"),
                  {Value(company), Value(kind), Value(d.series), Value(d.sn)});
  return r.value(0, 0).toDate();
}

// Writes the document's new postings; throws when the document is refused.
void post_document(AppContext& ctx, const BottleDocType& type, const RepostDocument& d)
{
  if (route_kind(type.code))
    POST_ROUTE_SETTLEMENT(ctx, d.series, d.sn);
  else
    write_posting_plan(ctx.CS_BRIMVALETTA, bottle_document_plan(read_bottle_document(ctx, type, d.series, d.sn)));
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

const db::RecordMap<BottleAccounts>& bottle_accounts_map()
{
  using A = BottleAccounts;
  static const db::RecordMap<A> map = [] {
    db::RecordMap<A> m(QStringLiteral("bottle_control"));
    m.column("sale_book_plant_ac", &A::sale_book_plant_ac).column("sale_book_trading_ac", &A::sale_book_trading_ac)
      .column("credit_book_ac", &A::credit_book_ac).column("debit_book_ac", &A::debit_book_ac)
      .column("trade_ac", &A::trade_ac).column("frt_sale_ac", &A::frt_sale_ac).column("roc_ac", &A::roc_ac)
      .column("frt_in_ac", &A::frt_in_ac).column("empty_ac", &A::empty_ac).column("insurance_ac", &A::insurance_ac)
      .column("clearancefee_ac", &A::clearancefee_ac).column("permitfee_ac", &A::permitfee_ac)
      .column("agentcomm_ac", &A::agentcomm_ac).column("vatimport_ac", &A::vatimport_ac).column("schg_ac", &A::schg_ac)
      .column("othertax_ac", &A::othertax_ac).column("gstcess_ac", &A::gstcess_ac)
      .column("excise_consumed_ac", &A::excise_consumed_ac).column("excise_paid_ac", &A::excise_paid_ac)
      .column("excisedutyimport_ac", &A::excisedutyimport_ac).column("edcess_consumed_ac", &A::edcess_consumed_ac)
      .column("edcess_paid_ac", &A::edcess_paid_ac).column("shedcess_consumed_ac", &A::shedcess_consumed_ac)
      .column("shedcess_paid_ac", &A::shedcess_paid_ac).column("vatsampling_ac", &A::vatsampling_ac)
      .column("fg_sampling_ac", &A::fg_sampling_ac).column("frt_roc", &A::frt_roc);
    return m;
  }();
  return map;
}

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

BottleDocument read_bottle_document(AppContext& ctx, const BottleDocType& type, const QString& series, int sn)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  BottleDocument doc;
  doc.company = ctx.mCOMPANY_NUMBER;
  doc.kind = type.code;
  doc.direction = type.direction;
  doc.voucher_type = type.voucher_type.trimmed();
  doc.lines = bottle_line_map().select(
    conn, QStringLiteral("company = $1 AND fill_empty = $2 AND series = $3 AND sn = $4 ORDER BY rowpos"),
    {Value(doc.company), Value(type.code), Value(series), Value(sn)});
  // Only a series of the import/export sub-series has an import/export book.
  if (series.endsWith(u'E')) {
    const db::Result book = conn.exec(QStringLiteral("SELECT iebook FROM bottle_up WHERE company = $1 AND series = $2 "
                                                     "AND number = $3 ORDER BY rowpos LIMIT 1"),
                                      {Value(doc.company), Value(series), Value(sn)});
    if (book.rows() > 0)
      doc.iebook = book.value(0, 0).toString().trimmed();
  }
  const db::Result names = conn.exec(
    QStringLiteral("SELECT a.mcode, a.acname FROM acname a WHERE a.mcode IN (SELECT party FROM bottle WHERE "
                   "company = $1 AND fill_empty = $2 AND series = $3 AND sn = $4)"),
    {Value(doc.company), Value(type.code), Value(series), Value(sn)});
  for (int i = 0; i < names.rows(); ++i)
    doc.party_names.insert(names.value(i, 0).toString(), names.value(i, 1).toString());
  const QList<BottleAccounts> accounts =
    bottle_accounts_map().select(conn, QStringLiteral("company = $1 ORDER BY rowpos LIMIT 1"), {Value(doc.company)});
  doc.accounts = accounts.value(0);
  const db::Result cess = conn.exec(
    QStringLiteral("SELECT COALESCE(gstcess_onbasicvalue, 0) FROM bottle_control WHERE company = $1 LIMIT 1"),
    {Value(doc.company)});
  const CompanyRow row = read_company_row(conn, doc.company).value_or(CompanyRow{});
  doc.currency = row.currency;
  doc.version = row.version;
  const QDateTime now = ctx.clock->now();
  doc.setting = ValuationSetting{doc.company, now.date(), cess.rows() > 0 && cess.value(0, 0).toInt() != 0};
  doc.today = now.date();
  doc.now = now.time().toString(QStringLiteral("HH:mm"));
  return doc;
}

void lock_bottle_document(db::Connection& conn, int company, const QString& kind, const RepostDocument& document)
{
  conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock($1, hashtext($2))"),
            {Value(company), Value(QStringLiteral("bottle post %1 %2 %3").arg(kind, document.series).arg(document.sn))});
}

RepostResult POST_BOTTLE_DOCUMENT(AppContext& ctx, const BottleDocType& type, const RepostDocument& document)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  RepostResult result{document, false, {}};
  try {
    db::Transaction tx(conn);
    // One workstation at a time per document: the second waits here and then replaces the first's
    // postings, so the document is never posted twice.
    lock_bottle_document(conn, ctx.mCOMPANY_NUMBER, type.code, document);
    const QDate day = document_day(conn, ctx.mCOMPANY_NUMBER, type.code, document);
    if (!day.isValid()) {
      result.reason = document_name(type.code, document) + QStringLiteral(": no longer there");
      return result;
    }
    const QString locked = locked_reason(company_locks(conn, ctx.mCOMPANY_NUMBER), day, true);
    if (!locked.isEmpty()) {
      result.reason = document_name(type.code, document) + QStringLiteral(": ") + locked;
      return result;
    }
    post_document(ctx, type, document);
    tx.commit();
    result.posted = true;
  } catch (const UnbalancedPlan& e) {
    result.reason = document_name(type.code, document) + QStringLiteral(": ") + QString::fromStdString(e.what());
  } catch (const UnpostableDocument& e) {
    result.reason = QString::fromStdString(e.what());
  } catch (const db::Error& e) {
    result.reason = document_name(type.code, document) + QStringLiteral(": ") + e.message();
  }
  return result;
}

int RepostReport::posted() const
{
  return static_cast<int>(std::count_if(results.begin(), results.end(), [](const RepostResult& r) { return r.posted; }));
}

namespace {

// The documents of a run shared out among its workers: each takes the next document not yet
// taken, and its result goes to the document's place, so that the report reads the same however
// many workers there were.
class SharedRepost {
public:
  SharedRepost(const BottleDocType& type, const QList<RepostDocument>& documents)
    : type_(type), documents_(documents), results_(static_cast<size_t>(documents.size()))
  {
  }

  // Runs the workstation on this thread, telling `progress` before each document it takes, and
  // the others on threads of their own, started once the first call let the run begin: a run
  // cancelled at once has posted nothing.
  void run(AppContext& ctx, Workers& workers, const std::function<bool(int, int)>& progress)
  {
    std::vector<std::thread> threads;
    guarded([&] {
      while (const std::optional<int> i = take()) {
        if (!progress(done_, total())) {
          cancelled_ = stopped_ = true;
          break;
        }
        for (int w = static_cast<int>(threads.size()); w + 1 < workers.count(); ++w)
          threads.emplace_back([this, &workers, w] { guarded([&] { work(workers.other(w)); }); });
        post(ctx, *i);
      }
    });
    for (std::thread& t : threads)
      t.join();
    if (failure_)
      std::rethrow_exception(failure_);
  }

  void report_to(RepostReport& report)
  {
    report.cancelled = cancelled_;
    for (std::optional<RepostResult>& r : results_)
      if (r)
        report.results << *r;
    report.messages = messages_;
  }

  int total() const { return static_cast<int>(documents_.size()); }

private:
  void work(WorkerContext& worker)
  {
    while (const std::optional<int> i = take()) {
      post(worker.ctx, *i);
      const QStringList shown = worker.take_messages();
      const std::lock_guard<std::mutex> lock(mutex_);
      messages_ << shown;
    }
  }

  // The next document not yet taken; none when all are taken or the run has stopped.
  std::optional<int> take()
  {
    const int i = next_++;
    if (stopped_ || i >= total())
      return std::nullopt;
    return i;
  }

  void post(AppContext& ctx, int i)
  {
    results_[static_cast<size_t>(i)] = POST_BOTTLE_DOCUMENT(ctx, type_, documents_[i]);
    ++done_;
  }

  // A failure that is not a refusal of the document stops the run and is thrown when every
  // worker has stopped.
  template <typename Work>
  void guarded(Work work)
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

  const BottleDocType& type_;
  const QList<RepostDocument>& documents_;
  std::vector<std::optional<RepostResult>> results_;
  std::atomic<int> next_ = 0;
  std::atomic<int> done_ = 0;
  std::atomic<bool> stopped_ = false;
  bool cancelled_ = false;
  std::mutex mutex_;
  QStringList messages_;
  std::exception_ptr failure_;
};

} // namespace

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
  Workers workers(ctx, options.workers, ctx.settings.repost_workers, documents.size());
  report.workers = workers.count();
  SharedRepost run(type, documents);
  run.run(ctx, workers, progress);
  run.report_to(report);
  if (!report.cancelled)
    progress(run.total(), run.total());
  try {
    audit.close(run_outcome(report, run.total()));
  } catch (const db::Error& e) {
    report.messages << QStringLiteral("The work log could not record the end of the run: ") + e.message();
  }
  return report;
}

} // namespace bottling
