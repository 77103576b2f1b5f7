#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

namespace accounting {

// A book of the company: a lookup row of type BOOK whose ABVR is the book account written into
// CONCODE of its vouchers' lines.
struct Book {
  QString description;
  QString account;   // ABVR
  QString types;     // LINE1: the voucher types, separated by commas
  QString kind;      // LINE2: "Daily" for cash and bank books
  QString numbering; // LINE3: "Daily", "Monthly" or "Yearly"
  QDate lock_date;   // LDATE; invalid locks nothing
};

// The company's book of an account; nullopt when none.
std::optional<Book> book_of_account(db::Connection& conn, int company, const QString& account);

// The company's books, one entry per description and account, as the book lists show them:
// DESCRIPTION + ":;" + ABVR.
QStringList book_entries(db::Connection& conn, int company);
// The book account of such an entry: the text behind the first ":;".
QString entry_account(const QString& entry);

// The voucher types of the company's books, each once, in the order of the books.
struct BookList {
  QStringList types;
  QString account; // with a description: the book's account
  QString kind;    // with a description or accounts: the (first) book's LINE2
  bool any = false; // a book had voucher types
};

// The books named by description (trimmed), else those of the given accounts, else all. The
// accounts are bound as values, never pasted into the statement.
BookList FILL_BOOK_LIST(db::Connection& conn, int company, const QString& description = {},
                        const QStringList& accounts = {});

// The next number of a voucher type by the book's numbering, and the earliest date a new voucher
// may take.
struct NextVoucher {
  int number = 1;
  QDate earliest;
};

// Counts within the current financial year: "Daily" on the date, "Monthly" within its month,
// "Yearly" (and any other word) from YEAR_FROM to YEAR_TO. Numbers come from the view
// VOUCHER_ENTRY, or from `table` (whose year column is VCFY) when one is named. It takes the
// company's numbering lock of the type, held until the caller's transaction ends, and is called
// inside the transaction that saves the voucher (outside one it refuses): two workstations never
// get the same number.
NextVoucher NEXT_VOUCHER_NUMBER(AppContext& ctx, const QString& vctp, const QString& numbering, const QDate& date,
                                const QString& table = {});

// The same count for a year given as the vouchers carry it.
NextVoucher next_voucher_in_year(AppContext& ctx, const QString& vctp, const QString& fy, const QString& numbering,
                                 const QDate& date, const QString& table = {});

// True when the date is open for entry: after the company's accounts lock date and after the
// book's lock date, both counting as at least 1 January 2000. Otherwise tells the user and
// returns false.
bool ACCOUNT_LOCK_CHECK(AppContext& ctx, const QDate& date, const QDate& book_lock_date);

} // namespace accounting
