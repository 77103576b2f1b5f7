#pragma once

#include "employees/audit_stamp.h"

#include <QDate>
#include <QString>

#include <optional>

struct AppContext;

namespace accounting {

// A voucher of the signed-in company.
struct VoucherKey {
  QDate vcdt;
  QString vctp;
  int vcno = 0;
};

// What the source voucher's first line tells.
struct SourceVoucher {
  QString fy;
  QString book_account; // CONCODE
};

// The voucher's lines, when it has any; with voucher approval on, approved lines do not count
// (an approved voucher stays where it is).
std::optional<SourceVoucher> find_source_voucher(AppContext& ctx, const VoucherKey& key);

// True when the company has a voucher with this key.
bool voucher_exists(AppContext& ctx, const VoucherKey& key);

// The number proposed for a new voucher of the type in a book, by the book's numbering; nullopt
// when the company has no such book.
std::optional<int> proposed_voucher_number(AppContext& ctx, const QString& book_account, const QString& fy,
                                           const QString& vctp, const QDate& date);

struct VoucherMove {
  VoucherKey from;
  VoucherKey to;
  QString to_fy;
  QString to_book_account; // empty: the lines keep their book account
};

// Moves the voucher and every table that refers to it to the new key, in one transaction. Refused,
// with nothing written, when a number is not above 0, the source is missing (or went while the
// move waited for another move of it), the target exists, the source is dated before the
// accounts lock date or its book's lock date, or the target is dated on or before the accounts
// lock date or the target book's lock date.
Outcome SHIFT_VOUCHER(AppContext& ctx, const VoucherMove& move);

// Copies the voucher's lines under the new key, through the ledger's writer (write_voucher_copy,
// ledger/posting_writer.h): the amounts, cheque and tax figures cleared, unapproved and stamped
// now; every other column is copied by name, the book account too. Refused like the shift, but
// for the source's day: a copy leaves its source as it was, so a source in a locked period may be
// copied to an open day.
Outcome COPY_VOUCHER(AppContext& ctx, const VoucherMove& move);

} // namespace accounting
