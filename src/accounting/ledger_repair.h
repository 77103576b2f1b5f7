#pragma once

#include "employees/audit_stamp.h"

#include <QDate>
#include <QList>
#include <QString>

struct AppContext;

namespace accounting {

// A voucher of the signed-in company whose lines do not add up to zero (0.1 or more away).
struct CorruptVoucher {
  QString reason;     // "Difference"
  QDate vcdt;
  QString num;        // type, a blank and the number right-aligned in ten characters
  QString difference; // debits less credits right-aligned in fifteen characters, two decimals
};

QList<CorruptVoucher> corrupt_vouchers(AppContext& ctx, const QDate& start);

// Writes the vouchers to REPORTS/VoucherAudit.TXT of the install folder, one line each, and
// opens it in the text viewer; returns the path (empty when the file could not be written, the
// reason in `error`).
QString write_voucher_audit(AppContext& ctx, const QList<CorruptVoucher>& vouchers, QString* error = nullptr);

// Numbers the unnumbered lines of every voucher (company, year, date, type and number) in entry
// order after the highest number the voucher already uses, and links the bill-wise rows without
// a link to the first numbered line of their voucher and account with the same amount. One
// transaction; returns the lines numbered.
long long GENERATE_ROW_LINK(AppContext& ctx);

struct NarrationReport {
  Outcome outcome;
  int translated = 0;
};

// Fills the empty local narrations (NART1) of the signed-in company's lines with a narration by
// translating it into the company's local language, committing every 1000 lines. Refused while
// the translation service is not set up or the company has no local language; stops at the first
// failed translation, keeping (committed) every narration translated before it.
NarrationReport UPDATE_LOCAL_NARRATION(AppContext& ctx);

} // namespace accounting
