#pragma once

#include "employees/audit_stamp.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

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
  int translated = 0; // narrations written
  int left = 0;       // translated but left for the next run: another workstation had the line
  bool cancelled = false;
};

// What a run of the local narrations is given by its caller: where it tells how many narrations
// it has done, and whether the user asked it to stop (asked between narrations, and while one is
// being translated).
struct NarrationProgress {
  std::function<void(qsizetype done, qsizetype total)> tell;
  std::function<bool()> stopped;
};

// Fills the empty local narrations (NART1) of the signed-in company's lines with a narration by
// translating it into the company's local language. A tool's work (run_tool): the translations are
// fetched with no transaction open, and written every 1000 lines (and when the run ends, for
// whatever reason) in a short transaction of their own, so that a run the service stops or the
// user cancels keeps what it translated. A line is written only while its narration is still the
// one translated and it has no local narration yet; one another workstation is changing at that
// moment (its row held) is not waited for: it is left for the next run, and counted. Refused while
// the translation service is not set up or the company has no local language; stops at the first
// failed translation.
NarrationReport UPDATE_LOCAL_NARRATION(AppContext& ctx, const NarrationProgress& progress = {});

// What the user is told of a run.
QString narration_report_text(const NarrationReport& report);

} // namespace accounting
