#pragma once

#include "ledger/posting_plan.h"

#include <QString>

struct AppContext;

// What the salary journals share on their way into LEDGER, as the accounting tools expect them:
// the company, financial year, type, journal book and audit stamp of the posting. Each line takes
// its own date (also the voucher number, as yyyyMMdd), currency and rate.

// The financial year as the journals write it: the main window's caption without blanks.
QString financial_year(const AppContext& ctx);

// The voucher head of a journal's lines, stamped now by the signed-in user. Journals are posted
// unapproved: the accountant approves them.
LedgerHead journal_head(const AppContext& ctx, const QString& voucher_type, const QString& journal_book_ac);

// The line of a journal on `date`, in the head's voucher of that day.
PlanLine journal_line(LedgerHead head, const QDate& date, const QString& account, const QString& narration,
                      const QString& currency, double rate, qint64 cents, bool debit_side);

// Amounts as whole cents, read as the figure the database holds (two decimals, halves away from
// zero).
qint64 to_cents(double amount);
