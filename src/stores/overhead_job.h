#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace stores {

// What the overhead job did over the years of one warehouse.
struct OverheadRun {
  int years = 0;
  long long rows_taken_up = 0;  // receipts newly marked PASSED
  long long rows_costed = 0;    // receipts whose overhead was written
  std::optional<QDate> locked_until; // rows and bills of vouchers up to this day were left alone
};

// Spreads the overhead lines of the company's purchase bills (STBILL) over the goods of each bill
// in proportion to their value, writing the overhead per unit of the row into OVHD of the
// warehouse's receipt rows (issue rows keep theirs), for every financial year, so that each receipt's
// share enters its value whole; newly posted receipts are taken up (PASSED) first. The
// bill totals (TOVH, TMOD, TBL) are written on the company's own bill lines only. Receipts and bill
// lines of vouchers dated on or before the accounts or the bottling lock date are left as they
// are. One transaction.
OverheadRun spread_bill_overheads(db::Connection& conn, int company, const QString& store);

} // namespace stores
