#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QMap>
#include <QString>

#include <vector>

// What issues consume of the receipt rows of the stock tables (their ISSUE). Every routine that
// raises their ISSUE takes the item's issue lock (db::stock_issue_lock: the receipts of an item in
// a store while an issue takes from them) before it reads them, so that two issues of the item
// take turns and the second reads what the first left.
namespace stores {

// What one document's issues took of one receipt row, in their order: the row used up (its ISSUE
// becomes what it holds) and the quantities (unit of the row) taken after that, or taken from
// what its ISSUE was when nothing used it up.
struct RowMark {
  bool used_up = false;
  QList<double> added;
};
// The marks by table and row, sent together.
using ReceiptMarks = QMap<QString, QMap<long long, RowMark>>;

// One statement a table, whatever the number of rows, so that each table's is prepared once. The
// quantities a row was given are added up there, as decimals.
std::vector<db::Statement> mark_statements(const ReceiptMarks& marks);

} // namespace stores
