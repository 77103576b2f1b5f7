#pragma once

#include "bottling/bottle_kinds.h"
#include "bottling/bottle_posting.h"
#include "db/advisory_locks.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct AppContext;

// Posting bottling documents again from the amounts stored on them: one document at a time, each
// in a transaction of its own, so that a document is either posted anew or keeps its old postings.

namespace bottling {

// A document of the range: its series and number.
struct RepostDocument {
  QString series;
  int sn = 0;
};

// The documents of the kind dated within the range (both days included), in order of series and
// number; route settlement sheets (kind M) from their route rows.
QList<RepostDocument> repost_documents(AppContext& ctx, const QString& kind, const QDate& from, const QDate& to);

// The document's lock (db::bottle_document_lock: the same whoever posts or moves it, or moves
// another document onto its number), as the set a tool takes before it reads.
db::LockSet document_locks(int company, const QString& kind, const RepostDocument& document);

// Holds the document for the rest of the connection's transaction: another workstation posting it
// waits until then.
void lock_bottle_document(db::Connection& conn, int company, const QString& kind, const RepostDocument& document);

struct RepostResult {
  RepostDocument document;
  bool posted = false;
  QString reason; // why it was refused, or why what became of it is not known
};

// Posts the document again in one transaction: its old postings are replaced by new ones, or, when
// it is refused (a locked period, a voucher out of balance, an amount without an account, a failing
// statement), nothing changes. Two workstations posting the same document take turns. The run
// that posts it records itself in the work log. The commit does not wait for the disk: a server
// that fails just after may lose the posting, which leaves the document with its old postings,
// never half of either; the run's closing work-log row waits for the disk, and with it every
// posting committed before it. A connection lost on the way is told as the reason in words.
RepostResult POST_BOTTLE_DOCUMENT(AppContext& ctx, const BottleDocType& type, const RepostDocument& document);

struct RepostReport {
  QList<RepostResult> results; // in the order of the documents, whoever posted them
  bool cancelled = false;
  // The run stopped at a lost connection: what the clerk is told of it, in words (what was posted
  // and what was not); empty when it did not.
  QString lost;
  int workers = 1;      // the connections the run worked on
  QStringList messages; // what the other connections' work would have shown, in the order of the documents
  int posted() const;
};

struct RepostOptions {
  // Connections working at once: 0 takes the workstation's setting (repost_workers), or one per
  // core when that is not set; never more than the server still accepts, nor than documents.
  int workers = 0;
};

// Posts every document of the kind and range, shared out among the workers, each document in a
// transaction of its own on one worker's connection; a worker keeps a few documents in flight,
// reading the next ones while the server writes those before, each held from its reads to its
// commit. Which documents share their vouchers with another series' document is asked once, for
// the whole range, before the first. `progress`(done, total) is told on the workstation's thread
// before each document it takes and after the last, and stops the run by returning false: no
// document is written after that, and those whose writes are under way are finished. A lost
// connection stops the run the same way, on every worker: the report says in words what was posted
// and what was not (`lost`). The run writes one work-log row of its own (form FRM_REPOST_BOTTLE,
// series the kind code and "-RE-POST"): the kind, its vouchers, the range and the user before the
// first document, then how many were posted and why the others were refused, or that the run
// stopped at a lost connection (written on a connection made again when the server answers, and
// left open when it does not); a range without documents writes none.
RepostReport repost_bottle_documents(AppContext& ctx, const BottleDocType& type, const QDate& from, const QDate& to,
                                     const std::function<bool(int, int)>& progress, const RepostOptions& options = {});

} // namespace bottling
