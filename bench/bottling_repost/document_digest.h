#pragma once

#include "db/db_connection.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The postings of every document, read back from the ledger and the bill-wise rows of its
// vouchers, for comparing two databases document by document. Every column a posting writes is
// compared but the time of the entry (EDATE, ETIME), which tells when each run wrote its rows.
namespace bench {

// A document: its kind, series and number.
struct DocumentKey {
  QString kind;
  QString series;
  int sn = 0;

  // As the checks name it: "F 2024-2025A/17".
  QString name() const;
  bool operator<(const DocumentKey& other) const;
  bool operator==(const DocumentKey& other) const = default;
};

using DocumentDigests = QMap<DocumentKey, QByteArray>;

// A digest of the rows of every document that has any.
DocumentDigests document_digests(db::Connection& conn);

// The differences between the two databases' postings, one line per document that differs (its
// rows from both sides for the first few); empty when every document's rows are equal.
QStringList compare_documents(db::Connection& left, const DocumentDigests& left_digests, db::Connection& right,
                              const DocumentDigests& right_digests);

} // namespace bench
