#pragma once

#include "bottling/bottle_kinds.h"
#include "bottling/bottle_posting.h"
#include "common/company_row.h"
#include "db/db_connection.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace bottling {

// "SELECT <the map's columns> FROM <its table> WHERE <where>", for a statement of a batch.
template <typename Record>
QString select_of(const db::RecordMap<Record>& map, const QString& where)
{
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(map.select_list(), map.table(), where);
}

// What the posting of one plant or depot document reads, as statements of a batch: sent together
// with what the caller sends before them (the document's lock), they take one round trip.
class BottleDocumentReads {
public:
  BottleDocumentReads(int company, const BottleDocType& type, const QString& series, int sn);
  // Appends the reads to the batch, remembering where they begin in it.
  void add_to(std::vector<db::Statement>& batch);
  // From the batch's results: the company row (its lock dates), none when the company has none.
  std::optional<CompanyRow> company_row(const std::vector<db::Result>& results) const;
  // The document as read, stamped with `now`; without lines when it is no longer there.
  BottleDocument document(const std::vector<db::Result>& results, const QDateTime& now) const;

private:
  const db::Result& result(const std::vector<db::Result>& results, int read) const;

  int company_;
  const BottleDocType& type_;
  QString series_;
  int sn_;
  size_t first_ = 0;
};

// The day of the document: that of its first line by date; none without lines.
QDate document_day(const BottleDocument& doc);

} // namespace bottling
