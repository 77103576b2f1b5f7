/*
 * Joins the ledger and bill tables to each document's vouchers, turns the rows into text and has
 * the server reduce them to one md5 per document. Comparing two databases then needs only the two
 * maps of digests. The rows themselves are queried again, by the same SQL text, just for the first
 * few documents that differ, so both databases must still hold what was digested.
 */
#include "document_digest.h"

#include "set_based.h"

#include <tuple>

namespace bench {
namespace {

// Documents whose rows are shown in full when they differ.
constexpr int kShown = 5;

// Each row of a document's vouchers as one text, marked L (ledger) or B (bill-wise), with the
// document's kind, series and number; `where` narrows the documents.
QString document_rows_sql(const QString& where)
{
  // The narrowing text lands at both %2 places, at the end of each join's ON condition, so it must
  // be empty or start with AND.
  return QStringLiteral(
           "WITH %1, doc_rows AS ("
           "SELECT v.kind, v.series, v.sn, 'L|' || concat_ws('|', l.fy, l.vcdt, l.vctp, l.vcno, l.concode, l.mcode, "
           "l.nart, l.debit, l.credit, l.currency, l.currency_rate, l.euser, l.esystem, l.eversion, l.approved, l.auto) "
           "AS r FROM ledger l JOIN document_vouchers v ON l.company = v.company AND l.fy = v.fy AND l.vctp = v.vctp "
           "AND l.vcno = v.sn %2 "
           "UNION ALL SELECT v.kind, v.series, v.sn, 'B|' || concat_ws('|', b.fy, b.vcdt, b.vctp, b.vcno, b.mcode, "
           "b.vamt, b.bno, b.bdt, b.bamt, b.bpmnt, b.bded, b.btds, b.trntp, b.itype, b.ofac, b.currency, "
           "b.currency_rate, b.chqno, b.chqbnk, b.chqpty, b.rowlink, b.remark) FROM bill b JOIN document_vouchers v "
           "ON b.company = v.company AND b.fy = v.fy AND b.vctp = v.vctp AND b.vcno = v.sn %2) ")
    .arg(document_vouchers_sql(), where);
}

QStringList rows_of(db::Connection& conn, const DocumentKey& document)
{
  const db::Result r =
    conn.exec(document_rows_sql(QStringLiteral("AND v.kind = $1 AND v.series = $2 AND v.sn = $3"))
                + QStringLiteral("SELECT r FROM doc_rows ORDER BY r"),
              {Value(document.kind), Value(document.series), Value(document.sn)});
  QStringList rows;
  for (int i = 0; i < r.rows(); ++i)
    rows << r.text(i, 0);
  return rows;
}

} // namespace

QString DocumentKey::name() const
{
  return QStringLiteral("%1 %2/%3").arg(kind, series).arg(sn);
}

bool DocumentKey::operator<(const DocumentKey& other) const
{
  // The number compares as an integer, so within a series 9 comes before 17; QMap keeps its keys
  // in this order.
  return std::tie(kind, series, sn) < std::tie(other.kind, other.series, other.sn);
}

DocumentDigests document_digests(db::Connection& conn)
{
  // Sorting the rows inside string_agg makes the digest independent of the order in which the
  // server reads them.
  const db::Result r = conn.exec(document_rows_sql(QString())
                                 + QStringLiteral("SELECT kind, series, sn, md5(string_agg(r, E'\\n' ORDER BY r)) FROM doc_rows "
                                                  "GROUP BY kind, series, sn"));
  DocumentDigests digests;
  for (int i = 0; i < r.rows(); ++i)
    digests.insert({r.text(i, 0), r.text(i, 1), static_cast<int>(r.value(i, 2).toInt())}, r.text(i, 3).toLatin1());
  return digests;
}

QStringList compare_documents(db::Connection& left, const DocumentDigests& left_digests, db::Connection& right,
                              const DocumentDigests& right_digests)
{
  QList<DocumentKey> documents = left_digests.keys();
  // Documents found only on the right follow the left's, so each document is visited once.
  for (const DocumentKey& d : right_digests.keys())
    if (!left_digests.contains(d))
      documents << d;
  QStringList problems;
  int differing = 0;
  for (const DocumentKey& d : std::as_const(documents)) {
    // A document missing on one side yields an empty default, which no md5 text equals, so it
    // counts as differing.
    if (left_digests.value(d) == right_digests.value(d))
      continue;
    problems << QStringLiteral("document %1 differs").arg(d.name());
    // The sixth differing document and those after it get their one line without the two queries
    // for rows.
    if (++differing > kShown)
      continue;
    const QStringList l = rows_of(left, d), r = rows_of(right, d);
    for (const QString& row : l)
      if (!r.contains(row))
        problems << QStringLiteral("    only left:  ") + row;
    for (const QString& row : r)
      if (!l.contains(row))
        problems << QStringLiteral("    only right: ") + row;
  }
  return problems;
}

} // namespace bench
