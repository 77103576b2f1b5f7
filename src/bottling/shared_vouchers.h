#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A bottling document's postings are keyed by the year (the series' first nine characters), the
// voucher type with the series' tenth character, and the number. Documents of two series alike in
// both (2023-2024A and 2023-2024AB) would post into one voucher: replacing one's postings would
// delete the other's, and moving one's vouchers would take the other's lines along. Such a
// document is refused, naming the other.

namespace bottling {

// The kinds whose postings use a voucher type of the kind's (F and T share FE, PE and PF); none
// for a kind that is not posted.
QStringList kinds_sharing_vouchers(const QString& kind);

// The statement that finds the other documents, of a kind sharing vouchers with `kind`, whose
// postings under number `sn` would share the vouchers of the document of that kind and series:
// one row (kind, series) each, route settlement sheets from their route rows too.
db::Statement vouchers_shared_with(int company, const QString& kind, const QString& series, int sn);

// From that statement's result: "its vouchers FEA, PEA, PFA 5 are also those of Document F
// 2023-2024AB/5", or empty when no other document shares them.
QString shared_vouchers_reason(const QString& kind, const QString& series, int sn, const db::Result& others);

// Another document whose vouchers are those of a document: its kind and series (its number is the
// document's).
struct VoucherSharer {
  QString kind;
  QString series;
};

// The same for a list of them, in order of series and kind.
QString shared_vouchers_reason(const QString& kind, const QString& series, int sn, const QList<VoucherSharer>& others);

// The documents of `kind` dated from `from` to `to` (route settlement sheets by their route rows)
// whose vouchers another document shares, with the others, found at once for the whole range:
// keyed by sharer_key(series, number). A document that shares with none is not listed.
using SharedVouchers = QHash<QString, QList<VoucherSharer>>;
SharedVouchers vouchers_shared_in_range(db::Connection& conn, int company, const QString& kind, const QDate& from,
                                        const QDate& to);
QString sharer_key(const QString& series, int sn);

} // namespace bottling
