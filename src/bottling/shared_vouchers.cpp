/*
 * Finds the bottling documents whose postings would fall into the same vouchers as those of a
 * given document, and words the refusal. The kinds that can clash come from comparing voucher
 * types, and their list goes as an array parameter into one of two queries: one for a single
 * document, one for a range of dates. Both match the number, the first nine characters of the
 * series and the tenth. The rows found become sharers, from which the message names the other
 * documents.
 */
#include "bottling/shared_vouchers.h"

#include "bottling/bottle_kinds.h"
#include "bottling/bottle_posting.h"

#include <algorithm>

namespace bottling {
namespace {

// The voucher types of the kind's postings without the series' character; none when not posted.
QStringList voucher_types(const QString& kind)
{
  const QString type = find_bottle_doc_type(kind).voucher_type.trimmed();
  return type.isEmpty() ? QStringList() : bottle_voucher_types(kind, type, QString());
}

} // namespace

QStringList kinds_sharing_vouchers(const QString& kind)
{
  // For a kind that is not posted this list is empty, so no other list meets it and the result is
  // empty too.
  const QStringList own = voucher_types(kind);
  QStringList kinds;
  for (const char* row : kBottleDocTypes) {
    const QString other = QString::fromLatin1(row).left(1);
    const QStringList types = voucher_types(other);
    // One common type is enough. A posted kind of the table also meets its own row and so stands
    // in the result, which lets two series of one kind be found as sharers.
    if (std::any_of(types.begin(), types.end(), [&](const QString& t) { return own.contains(t); }))
      kinds << other;
  }
  return kinds;
}

// For 2023-2024A the two comparisons take "2023-2024" and "A", so 2023-2024AB matches and
// 2023-2024B does not. A series of nine characters has an empty tenth one and matches only the
// same nine. UNION folds the many rows of one route sheet into a single result row.
db::Statement vouchers_shared_with(int company, const QString& kind, const QString& series, int sn)
{
  // Route sheets are their route rows as much as their lines.
  return {QStringLiteral("SELECT fill_empty, series FROM bottle WHERE company = $1 AND fill_empty = ANY($2::text[]) "
                         "AND sn = $3 AND left(series, 9) = left($4::text, 9) AND substr(series, 10, 1) = "
                         "substr($4::text, 10, 1) AND NOT (fill_empty = $5 AND series = $4::text) "
                         "UNION SELECT 'M', series FROM bottle_route WHERE company = $1 AND sn = $3 AND "
                         "'M' = ANY($2::text[]) AND left(series, 9) = left($4::text, 9) AND substr(series, 10, 1) = "
                         "substr($4::text, 10, 1) AND series <> $4::text ORDER BY 2, 1"),
          {Value(company), Value(db::array_literal(kinds_sharing_vouchers(kind))), Value(sn), Value(series), Value(kind)}};
}

QString shared_vouchers_reason(const QString& kind, const QString& series, int sn, const db::Result& others)
{
  QList<VoucherSharer> sharers;
  for (int i = 0; i < others.rows(); ++i)
    sharers << VoucherSharer{others.text(i, 0), others.text(i, 1)};
  return shared_vouchers_reason(kind, series, sn, sharers);
}

QString shared_vouchers_reason(const QString& kind, const QString& series, int sn, const QList<VoucherSharer>& others)
{
  if (others.isEmpty())
    return {};
  QStringList names;
  for (const VoucherSharer& o : others)
    names << bottle_document_name(o.kind, o.series, sn);
  const QString type = find_bottle_doc_type(kind).voucher_type.trimmed();
  return QStringLiteral("its vouchers %1 %2 are also those of %3")
    .arg(bottle_voucher_types(kind, type, series).join(QStringLiteral(", ")))
    .arg(sn)
    .arg(names.join(QStringLiteral(", ")));
}

QString sharer_key(const QString& series, int sn)
{
  // The number holds no slash, so the last slash parts the key and two different pairs cannot give
  // the same one.
  return series + u'/' + QString::number(sn);
}

// In the query, d holds the documents of the range and o the possible sharers by number alone: a
// sharer may be dated outside the range and is still found.
SharedVouchers vouchers_shared_in_range(db::Connection& conn, int company, const QString& kind, const QDate& from,
                                        const QDate& to)
{
  // The other documents are gathered once for the numbers of the range and met by number, so that
  // the cost is one pass over the tables rather than a search for each document. The conditions
  // are those of vouchers_shared_with.
  const QString documents = kind == QLatin1String("M")
                              ? QStringLiteral("SELECT DISTINCT series, sn FROM bottle_route WHERE company = $1 AND "
                                               "edt >= $3 AND edt <= $4")
                              : QStringLiteral("SELECT DISTINCT series, sn FROM bottle WHERE company = $1 AND "
                                               "fill_empty = $2 AND edt >= $3 AND edt <= $4");
  // The outer condition names $2 as well, so the kind stays in use as a parameter when the route
  // query, which has no need of it, is put in for %1.
  const db::Result r = conn.exec(
    QStringLiteral("WITH d AS (%1), o AS (SELECT DISTINCT fill_empty AS kind, series, sn, false AS route FROM bottle "
                   "WHERE company = $1 AND fill_empty = ANY($5::text[]) AND sn IN (SELECT sn FROM d) "
                   "UNION SELECT DISTINCT 'M', series, sn, true FROM bottle_route WHERE company = $1 AND "
                   "'M' = ANY($5::text[]) AND sn IN (SELECT sn FROM d)) "
                   "SELECT DISTINCT d.series, d.sn, o.kind, o.series FROM d JOIN o ON o.sn = d.sn AND "
                   "left(o.series, 9) = left(d.series, 9) AND substr(o.series, 10, 1) = substr(d.series, 10, 1) "
                   "AND NOT (o.series = d.series AND (o.route OR o.kind = $2)) ORDER BY 1, 2, 4, 3")
      .arg(documents),
    {Value(company), Value(kind), Value(from), Value(to), Value(db::array_literal(kinds_sharing_vouchers(kind)))});
  SharedVouchers shared;
  // Rows arrive ordered by the document, then by the other's series and kind, so appending them
  // keeps each list in the order the message wants.
  for (int i = 0; i < r.rows(); ++i)
    shared[sharer_key(r.text(i, 0), static_cast<int>(r.value(i, 1).toInt()))]
      << VoucherSharer{r.text(i, 2), r.text(i, 3)};
  return shared;
}

} // namespace bottling
