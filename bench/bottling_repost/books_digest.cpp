#include "books_digest.h"

#include <QByteArray>

#include <algorithm>

namespace bench {
namespace {

// Vouchers whose rows are shown in full when they differ.
constexpr int kShown = 5;

// Each row of the books as one text, marked L (ledger) or B (bill-wise), with its voucher's key;
// `where` narrows the rows (on r).
QString book_rows_sql(const QString& where)
{
  return QStringLiteral(
           "SELECT r.key, r.row FROM (SELECT l.fy || '|' || l.vctp || '|' || l.vcno AS key, "
           "'L|' || (to_jsonb(l) - 'rowpos' - 'edate' - 'etime')::text AS row FROM ledger l WHERE l.company = 1 "
           "UNION ALL SELECT b.fy || '|' || b.vctp || '|' || b.vcno, "
           "'B|' || (to_jsonb(b) - 'rowpos' - 'edate' - 'etime')::text FROM bill b WHERE b.company = 1) r %1")
    .arg(where);
}

QStringList rows_of(db::Connection& conn, const std::string& key)
{
  const db::Result r = conn.exec(book_rows_sql(QStringLiteral("WHERE r.key = $1 ORDER BY r.row")),
                                 {Value(QString::fromStdString(key))});
  QStringList rows;
  for (int i = 0; i < r.rows(); ++i)
    rows << r.text(i, 1);
  return rows;
}

// "voucher 2024-2025 FEA 17"
QString voucher_name(const std::string& key)
{
  return QStringLiteral("voucher ") + QString::fromStdString(key).replace(u'|', u' ');
}

} // namespace

BooksDigest digest_books(db::Connection& conn)
{
  // The server hashes each voucher's rows and hands them over a page at a time.
  constexpr int kPage = 10000;
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("DECLARE books NO SCROLL CURSOR FOR SELECT key, md5(string_agg(row, E'\\n' ORDER BY row)) "
                           "FROM (%1) AS rows GROUP BY key")
              .arg(book_rows_sql(QString())));
  BooksDigest digest;
  for (;;) {
    const db::Result r = conn.exec(QStringLiteral("FETCH %1 FROM books").arg(kPage));
    for (int row = 0; row < r.rows(); ++row) {
      BooksDigest::Voucher v{r.text(row, 0).toStdString(), {}};
      const QByteArray md5 = QByteArray::fromHex(r.text(row, 1).toLatin1());
      std::copy_n(md5.cbegin(), std::min<qsizetype>(md5.size(), 16), v.md5.begin());
      digest.vouchers.push_back(std::move(v));
    }
    if (r.rows() < kPage)
      break;
  }
  std::sort(digest.vouchers.begin(), digest.vouchers.end(),
            [](const BooksDigest::Voucher& x, const BooksDigest::Voucher& y) { return x.key < y.key; });
  return digest;
}

QStringList compare_books(db::Connection& left, const BooksDigest& a, db::Connection& right, const BooksDigest& b)
{
  // Both are sorted by key: walked side by side, a voucher on one side only differs.
  QStringList problems;
  int differing = 0;
  auto x = a.vouchers.cbegin(), y = b.vouchers.cbegin();
  while (x != a.vouchers.cend() || y != b.vouchers.cend()) {
    const bool left_only = y == b.vouchers.cend() || (x != a.vouchers.cend() && x->key < y->key);
    const bool right_only = !left_only && (x == a.vouchers.cend() || y->key < x->key);
    const std::string key = left_only ? x->key : y->key;
    const bool same = !left_only && !right_only && x->md5 == y->md5;
    if (!right_only)
      ++x;
    if (!left_only)
      ++y;
    if (same)
      continue;
    problems << voucher_name(key) + QStringLiteral(" differs");
    if (++differing > kShown)
      continue;
    const QStringList l = rows_of(left, key), r = rows_of(right, key);
    for (const QString& row : l)
      if (!r.contains(row))
        problems << QStringLiteral("    only left:  ") + row;
    for (const QString& row : r)
      if (!l.contains(row))
        problems << QStringLiteral("    only right: ") + row;
    // A row doubled on one side is in the other's list all the same.
    if (l.size() != r.size())
      problems << QStringLiteral("    %1 rows left, %2 right").arg(l.size()).arg(r.size());
  }
  return problems;
}

} // namespace bench
