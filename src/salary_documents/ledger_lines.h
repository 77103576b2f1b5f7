#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>

struct AppContext;

// Voucher lines of the salary journals in LEDGER, written as the accounting tools expect them:
// the company, financial year, type, journal book and audit stamp shared by the posting, and per
// line its date (also the voucher number, as yyyyMMdd), account, narration and one side.

struct LedgerLine {
  QDate date;
  QString mcode;
  QString nart;
  qint64 debit = 0;  // cents
  qint64 credit = 0; // cents
  QString currency;
  double rate = 1;
};

// The line of an amount that belongs on the debit side when positive and on the credit side,
// made positive, when negative (`debit_side` false: the other way round).
LedgerLine sided_line(LedgerLine line, qint64 cents, bool debit_side);

// The financial year as the journals write it: the main window's caption without blanks.
QString financial_year(const AppContext& ctx);

// Takes the posting lock of a journal's vouchers (released with the caller's transaction), so
// that two workstations posting the same vouchers one after the other leave one set of lines.
void lock_vouchers(db::Connection& conn, int company, const QString& voucher_type, const QString& which);

// Inserts the lines, a few hundred per statement, on the caller's transaction.
void insert_ledger_lines(AppContext& ctx, const QString& voucher_type, const QString& journal_book_ac,
                         const QList<LedgerLine>& lines);

// Amounts as whole cents, read as the figure the database holds (two decimals, halves away from
// zero), and back as plain decimal text.
qint64 to_cents(double amount);
QString cents_text(qint64 cents);
