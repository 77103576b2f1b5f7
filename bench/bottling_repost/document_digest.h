#pragma once

#include "db/db_connection.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The postings of every document, read back from the ledger and the bill-wise rows of its
// vouchers, for comparing two databases document by document. Every column a posting writes is
// compared but the time of the entry (EDATE, ETIME), which tells when each run wrote its rows.
namespace bench {

// Document ("F 2024-2025A/17") -> a digest of its rows, for every document that has any.
QMap<QString, QByteArray> document_digests(db::Connection& conn);

// The differences between the two databases' postings, one line per document that differs (its
// rows from both sides for the first few); empty when every document's rows are equal.
QStringList compare_documents(db::Connection& left, const QMap<QString, QByteArray>& left_digests,
                              db::Connection& right, const QMap<QString, QByteArray>& right_digests);

} // namespace bench
