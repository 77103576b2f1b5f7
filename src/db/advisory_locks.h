#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

// The kinds of advisory lock the program takes. A lock's first key is always its kind and its
// second a hash of what it locks (the company written into that text where the lock belongs to
// one), so that locks of different kinds never wait for each other, whatever the company number
// or text: two texts of one kind that hash alike only make their holders take turns.
enum class LockKind : int {
  SchemaUpgrade = 5101,   // one upgrade of a database at a time (held for the session)
  EmployeeMonth = 5103,   // an employee's month while it is computed or its data saved
  EmployeeCode = 5105,    // the automatic codes of a company and prefix
  LookupList = 5107,      // the saves of one lookup list
  SalaryLayout = 5120,    // the columns of the salary table (shared by users, alone by a change)
  ArrearTransfer = 5140,  // the arrears of an employee while they are transferred
  LoanRequest = 5150,     // an employee's loan requests while one is entered or decided
  LoanCashNumber = 5152,  // the numbers of a company's loan payments and receipts of one kind
  LedgerVouchers = 5160,  // the vouchers of a company, type and month or day
  AccountCodes = 5170,    // the new account codes of a prefix or group
  Account = 5172,         // an account of a company: shared by the writers of lines that name it, alone
                          // by a merge that may delete it
  BillRows = 5174,        // the bill-wise rows of a company's account while they are rebuilt or adjusted
  BottleDocument = 5180,  // a bottling document while it is posted or moved
  StockIssue = 5190,      // the receipts of an item in a store while an issue takes from them
  Item = 5194,            // an item of a company while it is merged into another
};

// The first key of the kind's locks.
constexpr int lock_class(LockKind kind) { return static_cast<int>(kind); }

// The locks a tool takes before it reads what it decides on: the document, the new number, the
// accounts, the items. All of them are taken in one statement, in one fixed order (kind, then the
// hash of the text), whoever asks and in whatever order they were added, so that two transactions
// locking overlapping sets never wait for each other crosswise. Every lock lasts until the
// transaction ends. A shared lock lets other shared holders in and keeps an exclusive one out
// (writers of lines naming an account share it; the merge that deletes the account needs it alone);
// a key added both ways is taken exclusively.
class LockSet {
public:
  LockSet& add(LockKind kind, const QString& key);
  LockSet& add(LockKind kind, const QStringList& keys);
  LockSet& add_shared(LockKind kind, const QString& key);
  LockSet& add_shared(LockKind kind, const QStringList& keys);
  bool empty() const { return keys_.isEmpty(); }

  // The statement that takes them, to be sent with others in one round trip.
  Statement statement() const;
  // Takes them now, waiting for other holders (as long as the session's lock_timeout allows).
  void take(Connection& conn) const;

private:
  QStringList kinds_;
  QStringList keys_;
  QStringList shared_;
};

// The key of a company's account (LockKind::Account) or item (LockKind::Item). Whoever writes rows
// naming the code shares it until they are committed; a merge, which may delete the code, takes it
// alone.
QString code_lock_key(int company, const QString& code);

// Takes the lock of the kind on `key` until the transaction ends, waiting for another holder (as
// long as the session's lock_timeout allows).
void lock_for_transaction(Connection& conn, LockKind kind, const QString& key);

// The same as a statement, for a batch that goes on with what the lock guards.
Statement lock_statement(LockKind kind, const QString& key);
// The statement that takes the kind's locks on all the keys until the transaction ends: a LockSet
// of one kind.
Statement transaction_locks(LockKind kind, const QStringList& keys);

} // namespace db
