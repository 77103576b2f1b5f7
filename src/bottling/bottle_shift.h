#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// Moving one bottling document to another day (and, if wanted, another number of its kind and
// series), or one transport load to another day. The document's key is rewritten in every table
// that carries it; nothing is valued or posted again. A shift is one transaction: it happens
// whole or not at all.

namespace bottling {

// What to move. An empty kind moves a transport load (its number never changes); otherwise the
// bottling document of the kind, with `voucher_type` the kind's voucher type (blank when the kind
// is not posted to accounts).
struct BottleShift {
  QString kind;
  QString voucher_type;
  QString series;
  int old_sn = 0;
  int new_sn = 0;
  QDate old_date;
  QDate new_date;

  bool transport_load() const { return kind.isEmpty(); }
  bool number_changes() const { return !transport_load() && new_sn != old_sn; }
};

// The reference by which a crate row names the document that moved it: kind, "<", series, "=>",
// number (F<2017-2018A=>15).
QString crate_reference(const QString& kind, const QString& series, int sn);

// The kinds whose documents share one number sequence with the kind: F and T, and I, J and P;
// every other kind numbers its documents alone.
QStringList kinds_sharing_numbers(const QString& kind);

// The series of the kind's documents in the financial year (`year_text`, as 2024-2025), in order.
QStringList shift_series(AppContext& ctx, const QString& kind, const QString& year_text);

// The day of the document (or, with an empty kind, of the transport load) of that series and
// number, when there is one.
std::optional<QDate> shift_document_date(AppContext& ctx, const QString& kind, const QString& series, int sn);

struct ShiftResult {
  bool shifted = false;
  QString message; // why it was refused, or what was moved
  int rows = 0;    // rows rewritten
};

// Moves the document as described, in one transaction. Refused, with nothing written, when the
// document is not there on its old day, a new number is missing or taken by a document sharing
// the number sequence, the old or the new day lies in a period locked for bottling entries
// (BOLKDT) or, when its vouchers move, for accounts (ACLKDT), or an account its rows name is gone.
// The accounts its rows name are shared (ledger/code_locks.h) before any row is touched: a merge
// of one of them waits for the shift, or the shift for the merge, and follows what it left.
ShiftResult SHIFT_BOTTLE_DOCUMENT(AppContext& ctx, const BottleShift& shift);

} // namespace bottling
