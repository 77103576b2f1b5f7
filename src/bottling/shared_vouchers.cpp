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
  const QStringList own = voucher_types(kind);
  QStringList kinds;
  for (const char* row : kBottleDocTypes) {
    const QString other = QString::fromLatin1(row).left(1);
    const QStringList types = voucher_types(other);
    if (std::any_of(types.begin(), types.end(), [&](const QString& t) { return own.contains(t); }))
      kinds << other;
  }
  return kinds;
}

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
  if (others.rows() == 0)
    return {};
  QStringList names;
  for (int i = 0; i < others.rows(); ++i)
    names << bottle_document_name(others.text(i, 0), others.text(i, 1), sn);
  const QString type = find_bottle_doc_type(kind).voucher_type.trimmed();
  return QStringLiteral("its vouchers %1 %2 are also those of %3")
    .arg(bottle_voucher_types(kind, type, series).join(QStringLiteral(", ")))
    .arg(sn)
    .arg(names.join(QStringLiteral(", ")));
}

} // namespace bottling
