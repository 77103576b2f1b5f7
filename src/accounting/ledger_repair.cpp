/*
 * Finds ledger vouchers that do not balance and writes them to a text file, numbers ledger lines
 * that have no row link, and fills empty local narrations by translation. The row links are set in
 * one transaction, ledger first, because the bill rows take theirs from it. The translation run
 * instead commits in batches, and its query picks only lines still without a local narration, so a
 * later run goes on where one stopped. Its outcome is gathered in a NarrationReport, which
 * narration_report_text turns into the user's message.
 */
#include "accounting/ledger_repair.h"

#include "accounting/accounting_settings.h"
#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/services.h"
#include "common/settings_files.h"
#include "common/web_translation.h"

#include <QDir>

namespace accounting {
namespace {

// Lines translated per transaction: a long run keeps what it has done when it stops.
constexpr int kNarrationsPerBatch = 1000;

// A narration and its translation, as the line was read.
struct TranslatedLine {
  qlonglong rowpos = 0;
  // Kept as read, so that write_narrations can tell whether the line was changed during the
  // translation.
  QString nart;
  QString local;
};

// Writes the translations in one short transaction; the number written. A line another session
// holds is passed over at once (it is being changed there: its narration may be another by now),
// and so is one whose narration changed, or that got a local narration, since it was read.
int write_narrations(db::Connection& conn, const QList<TranslatedLine>& lines)
{
  if (lines.isEmpty())
    return 0;
  // The three lists go to unnest, which pairs them by position, so each line must add one item to
  // each list.
  QStringList rowpos;
  QStringList narts;
  QStringList locals;
  for (const TranslatedLine& line : lines) {
    rowpos << QString::number(line.rowpos);
    narts << line.nart;
    locals << line.local;
  }
  db::Transaction tx(conn);
  // The inner SELECT locks the rows it can get and skips the others, so the UPDATE does not wait
  // for another session. The count returned can therefore be smaller than the batch, and the
  // caller reports the difference as left.
  const long long written =
    conn
      .exec(QStringLiteral("UPDATE ledger l SET nart1 = t.local "
                           "FROM unnest($1::bigint[], $2::text[], $3::text[]) AS t(rowpos, nart, local) "
                           "WHERE l.rowpos = t.rowpos AND l.nart = t.nart AND COALESCE(l.nart1, '') = '' "
                           "AND l.rowpos IN (SELECT rowpos FROM ledger WHERE rowpos = ANY($1::bigint[]) "
                           "FOR UPDATE SKIP LOCKED)"),
            {Value(db::array_literal(rowpos)), Value(db::array_literal(narts)), Value(db::array_literal(locals))})
      .affected_rows();
  tx.commit();
  return static_cast<int>(written);
}

} // namespace

QList<CorruptVoucher> corrupt_vouchers(AppContext& ctx, const QDate& start)
{
  // Differences below 0.1 are not listed: 0.05 passes, 0.10 is shown. A positive figure means that
  // debit exceeds credit. Number and difference are padded on the left, to 10 and 15 characters,
  // so that they line up in the text file.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT 'Difference', vcdt, vctp || ' ' || lpad(vcno::text, 10), "
                   "lpad(to_char(sum(COALESCE(debit, 0) - COALESCE(credit, 0)), 'FM999999999990.00'), 15) FROM ledger "
                   "WHERE company = $1 AND vcdt >= $2 GROUP BY vcdt, vctp, vcno "
                   "HAVING abs(sum(COALESCE(debit, 0) - COALESCE(credit, 0))) >= 0.1 ORDER BY vcdt, vctp, vcno"),
    {Value(ctx.mCOMPANY_NUMBER), Value(start)});
  QList<CorruptVoucher> vouchers;
  for (int row = 0; row < r.rows(); ++row)
    vouchers << CorruptVoucher{r.text(row, 0), r.value(row, 1).toDate(), r.text(row, 2), r.text(row, 3)};
  return vouchers;
}

QString write_voucher_audit(AppContext& ctx, const QList<CorruptVoucher>& vouchers, QString* error)
{
  const QString folder = install_path(QStringLiteral("REPORTS"));
  // An existing folder is no error for mkpath; if the folder could not be made, opening the file
  // below fails and reports it.
  QDir().mkpath(folder);
  AnsiTextWriter file(QDir(folder).filePath(QStringLiteral("VoucherAudit.TXT")));
  if (!file.open()) {
    if (error)
      *error = file.error();
    return {};
  }
  // Handing the four texts to one arg() call fills them in together, so a percent sign inside one
  // is not taken for a placeholder.
  for (const CorruptVoucher& v : vouchers)
    file.write_line(QStringLiteral("%1 - %2 - %3 - %4")
                      .arg(v.reason, LOCAL_DATE_TEXT(ctx, Value(v.vcdt)), v.num, v.difference));
  // The file is opened on the desktop only after closing has succeeded; on failure the result is a
  // null string and the reason goes to error, if the caller passed one.
  if (!file.close()) {
    if (error)
      *error = file.error();
    return {};
  }
  ctx.desktop->open_file(file.path());
  return file.path();
}

long long GENERATE_ROW_LINK(AppContext& ctx)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  // New numbers follow the highest link the voucher already has: lines with 1, 2, 0, 0 become 1,
  // 2, 3, 4. IS NOT DISTINCT FROM treats two nulls as equal, as PARTITION BY does; with a plain =
  // a voucher with a null field would find no highest link and start again at 1.
  const long long numbered =
    conn
      .exec(QStringLiteral(
        "UPDATE ledger SET rowlink = n.link FROM (SELECT u.rowpos, row_number() OVER (PARTITION BY u.company, u.fy, "
        "u.vcdt, u.vctp, u.vcno ORDER BY u.rowpos) + COALESCE((SELECT max(k.rowlink) FROM ledger k WHERE "
        "k.company IS NOT DISTINCT FROM u.company AND k.fy IS NOT DISTINCT FROM u.fy AND k.vcdt IS NOT DISTINCT FROM "
        "u.vcdt AND k.vctp IS NOT DISTINCT FROM u.vctp AND k.vcno IS NOT DISTINCT FROM u.vcno AND k.rowlink > 0), 0) "
        "AS link FROM ledger u WHERE COALESCE(u.rowlink, 0) = 0) n WHERE ledger.rowpos = n.rowpos"))
      .affected_rows();
  // Must follow the ledger update, whose numbers it reads. A bill row is matched by voucher,
  // account and signed amount, so a credit of 500 matches a vamt of -500. Of several equal lines
  // the lowest link is taken, and without a match the row keeps what it had.
  conn.exec(QStringLiteral(
    "UPDATE bill SET rowlink = COALESCE((SELECT l.rowlink FROM ledger l WHERE l.company = bill.company "
    "AND l.fy = bill.fy AND l.vcdt = bill.vcdt AND l.vctp = bill.vctp AND l.vcno = bill.vcno AND l.mcode = bill.mcode "
    "AND COALESCE(bill.vamt, 0) = COALESCE(l.debit, 0) - COALESCE(l.credit, 0) AND COALESCE(l.rowlink, 0) > 0 "
    "ORDER BY l.rowlink LIMIT 1), bill.rowlink) WHERE COALESCE(bill.rowlink, 0) = 0"));
  tx.commit();
  // Counts the ledger lines only, not the bill rows.
  return numbered;
}

NarrationReport UPDATE_LOCAL_NARRATION(AppContext& ctx, const NarrationProgress& progress)
{
  NarrationReport report;
  if (!ctx.translator || !ctx.translator->enabled()) {
    report.outcome = Outcome::refused(
      QStringLiteral("The translation service is not set up: the local narrations were not generated."));
    return report;
  }
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QString language = company_accounts(conn, ctx.mCOMPANY_NUMBER).local_language;
  if (language.isEmpty()) {
    report.outcome = Outcome::refused(QStringLiteral("The company has no local language."));
    return report;
  }
  // The company's own lines: its local language says nothing of another company's.
  const db::Result lines = conn.exec(QStringLiteral("SELECT rowpos, nart FROM ledger WHERE company = $1 AND COALESCE(nart1, '') = '' "
                                                    "AND trim(COALESCE(nart, '')) <> '' ORDER BY rowpos"),
                                     {Value(ctx.mCOMPANY_NUMBER)});
  // The callback is optional, and calling an empty std::function would throw.
  const auto stopped = [&progress] { return progress.stopped && progress.stopped(); };
  WebTranslation web(ctx, progress.stopped);
  QList<TranslatedLine> batch;
  // Adds the batch to the report and empties it, so no line is written or counted twice.
  const auto write = [&] {
    const int written = write_narrations(conn, batch);
    report.translated += written;
    report.left += static_cast<int>(batch.size()) - written;
    batch.clear();
  };
  for (int row = 0; row < lines.rows(); ++row) {
    // Leaving by break still reaches the last write(), so translations already made are kept when
    // the user cancels.
    if (stopped()) {
      report.cancelled = true;
      break;
    }
    const std::optional<QString> local = web.TRANSLATE_NARRATION(QStringLiteral("English"), language,
                                                                 lines.text(row, 1));
    // A missing translation can mean that the user stopped the run during the request, so this is
    // asked again before the service is blamed.
    if (!local) {
      if (stopped()) {
        report.cancelled = true;
        break;
      }
      write();
      report.outcome = Outcome::refused(
        QStringLiteral("The translation stopped after %1 narrations, which are kept: the translation service did not "
                       "answer.")
          .arg(report.translated));
      return report;
    }
    batch << TranslatedLine{static_cast<qlonglong>(lines.value(row, 0).toInt()), lines.text(row, 1), *local};
    // No transaction is open while the service is asked; write_narrations opens one just for the
    // batch.
    if (batch.size() == kNarrationsPerBatch)
      write();
    // Tells how many lines have been translated, which can run ahead of those written by up to a
    // batch.
    if (progress.tell)
      progress.tell(row + 1, lines.rows());
  }
  // Writes the remainder after the last full batch; an empty one returns at once.
  write();
  return report;
}

QString narration_report_text(const NarrationReport& report)
{
  QStringList told;
  // A refusal comes before a cancellation, and only a run with neither is told as generated. The
  // line about narrations left over is added in each of the three cases.
  if (!report.outcome.ok)
    told << report.outcome.message;
  else if (report.cancelled)
    told << QStringLiteral("The local narrations were cancelled: %1 narrations translated and kept, the others left for "
                           "the next run.")
              .arg(report.translated);
  else
    told << QStringLiteral("Local Narration generated");
  if (report.left > 0)
    told << QStringLiteral("%1 narrations were left for the next run: another workstation was changing their lines.")
              .arg(report.left);
  return told.join(u'\n');
}

} // namespace accounting
