/*
 * Turns the marks of a document into one UPDATE for each table, which the caller sends. The
 * quantities of a row are unrolled into three parallel arrays and summed again by row inside the
 * statement, so the statement text stays the same however many rows are marked.
 */
#include "stores/receipt_marks.h"

#include "db/bound_parameters.h"

namespace stores {

std::vector<db::Statement> mark_statements(const ReceiptMarks& marks)
{
  std::vector<db::Statement> statements;
  for (auto table = marks.cbegin(); table != marks.cend(); ++table) {
    QStringList rows, quantities, used_up;
    for (auto row = table->cbegin(); row != table->cend(); ++row) {
      // A row used up with no further quantity still needs one array element, or the update would
      // pass it by; the zero adds nothing.
      const QList<double> added = row->added.isEmpty() ? QList<double>{0} : row->added;
      for (const double quantity : added) {
        rows << QString::number(row.key());
        char text[40];
        // As a bound quantity would reach the server.
        quantities << QString::fromLatin1(text, db::server_number_text(text, quantity));
        used_up << (row->used_up ? QStringLiteral("t") : QStringLiteral("f"));
      }
    }
    // A row with ISSUE 4 and quantities 1.5 and 2 ends at 7.5. If it was used up and holds 10
    // received and 1 free, it starts from 11 instead.
    statements.push_back(
      {QStringLiteral("UPDATE %1 AS t SET issue = CASE WHEN m.used_up THEN COALESCE(t.rcvd, 0) + COALESCE(t.foc, 0) "
                      "ELSE COALESCE(t.issue, 0) END + m.quantity "
                      "FROM (SELECT rowpos, bool_or(used_up) AS used_up, sum(quantity) AS quantity "
                      "FROM unnest($1::bigint[], $2::numeric[], $3::boolean[]) AS u(rowpos, quantity, used_up) GROUP BY rowpos) AS m "
                      "WHERE t.rowpos = m.rowpos")
         .arg(table.key().toLower()),
       {Value(db::array_literal(rows)), Value(db::array_literal(quantities)), Value(db::array_literal(used_up))}});
  }
  return statements;
}

} // namespace stores
