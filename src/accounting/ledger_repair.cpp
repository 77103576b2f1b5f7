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

} // namespace

QList<CorruptVoucher> corrupt_vouchers(AppContext& ctx, const QDate& start)
{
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
  QDir().mkpath(folder);
  AnsiTextWriter file(QDir(folder).filePath(QStringLiteral("VoucherAudit.TXT")));
  if (!file.open()) {
    if (error)
      *error = file.error();
    return {};
  }
  for (const CorruptVoucher& v : vouchers)
    file.write_line(QStringLiteral("%1 - %2 - %3 - %4")
                      .arg(v.reason, LOCAL_DATE_TEXT(ctx, Value(v.vcdt)), v.num, v.difference));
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
  const long long numbered =
    conn
      .exec(QStringLiteral(
        "UPDATE ledger SET rowlink = n.link FROM (SELECT u.rowpos, row_number() OVER (PARTITION BY u.company, u.fy, "
        "u.vcdt, u.vctp, u.vcno ORDER BY u.rowpos) + COALESCE((SELECT max(k.rowlink) FROM ledger k WHERE "
        "k.company IS NOT DISTINCT FROM u.company AND k.fy IS NOT DISTINCT FROM u.fy AND k.vcdt IS NOT DISTINCT FROM "
        "u.vcdt AND k.vctp IS NOT DISTINCT FROM u.vctp AND k.vcno IS NOT DISTINCT FROM u.vcno AND k.rowlink > 0), 0) "
        "AS link FROM ledger u WHERE COALESCE(u.rowlink, 0) = 0) n WHERE ledger.rowpos = n.rowpos"))
      .affected_rows();
  conn.exec(QStringLiteral(
    "UPDATE bill SET rowlink = COALESCE((SELECT l.rowlink FROM ledger l WHERE l.company = bill.company "
    "AND l.fy = bill.fy AND l.vcdt = bill.vcdt AND l.vctp = bill.vctp AND l.vcno = bill.vcno AND l.mcode = bill.mcode "
    "AND COALESCE(bill.vamt, 0) = COALESCE(l.debit, 0) - COALESCE(l.credit, 0) AND COALESCE(l.rowlink, 0) > 0 "
    "ORDER BY l.rowlink LIMIT 1), bill.rowlink) WHERE COALESCE(bill.rowlink, 0) = 0"));
  tx.commit();
  return numbered;
}

NarrationReport UPDATE_LOCAL_NARRATION(AppContext& ctx)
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
  WebTranslation web(ctx);
  for (int from = 0; from < lines.rows(); from += kNarrationsPerBatch) {
    db::Transaction tx(conn);
    for (int row = from; row < std::min(from + kNarrationsPerBatch, lines.rows()); ++row) {
      const std::optional<QString> local = web.TRANSLATE_NARRATION(QStringLiteral("English"), language, lines.text(row, 1));
      if (!local) {
        tx.commit();
        report.outcome = Outcome::refused(
          QStringLiteral("The translation stopped after %1 narrations: the translation service did not answer.")
            .arg(report.translated));
        return report;
      }
      conn.exec(QStringLiteral("UPDATE ledger SET nart1 = $1 WHERE rowpos = $2"),
                {Value(*local), lines.value(row, 0)});
      ++report.translated;
    }
    tx.commit();
  }
  return report;
}

} // namespace accounting
