#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {

// The kinds of advisory lock the program takes. A lock's first key is always its kind and its
// second a hash of what it locks (the company written into that text where the lock belongs to
// one), so that locks of different kinds never wait for each other, whatever the company number
// or text: two texts of one kind that hash alike only make their holders take turns.
//
// Who takes which (shared: "sh"; alone: "ex"), so that a reader sees who waits for whom:
//
// | Kind            | Key (its function below)       | Taken by                                                  |
// |-----------------|--------------------------------|-----------------------------------------------------------|
// | SchemaUpgrade   | 0, for the session             | the schema upgrade at sign-in (ex)                        |
// | EmployeeMonth   | employee_month_lock            | the preparation and computation of an employee's month    |
// |                 |                                | (ex)                                                      |
// | EmployeeCode    | employee_code_lock             | an employee saved with an automatic code (ex)             |
// | LookupList      | lookup_list_lock               | lookup list saves, new item codes, ENSURE_PARAMETER, the  |
// |                 |                                | evaluation marks (ex); units list: Generate / Repost UOM  |
// |                 |                                | and LOAD_ITEM_UNITS (ex), item merge (sh); the form       |
// |                 |                                | register: Load Forms (ex)                                 |
// | SalaryLayout    | 0, for the session             | users of the salary table (sh); a change of its columns   |
// |                 |                                | (ex)                                                      |
// | ArrearTransfer  | arrear_transfer_lock           | the transfer of an employee's arrears (ex)                |
// | LoanRequest     | loan_request_lock              | entering and deciding an employee's loan requests (ex)    |
// | LoanCashNumber  | loan_cash_number_lock          | the number of a loan payment or receipt (ex)              |
// | LoanBalance     | loan_balance_lock              | the preparation of an employee's month, from its reading  |
// |                 |                                | of the loans to its deductions (ex); a loan payment or    |
// |                 |                                | receipt, from its check of the balance to its save (ex)   |
// | LedgerVouchers  | voucher_lock                   | Shift / Copy Voucher, source and target day (ex); the     |
// |                 |                                | salary-payable journal of its day (ex)                    |
// | VoucherNumbers  | voucher_numbers_lock           | NEXT_VOUCHER_NUMBER until the voucher is written (ex)     |
// | MonthJournal    | month_journal_lock             | the salary-paid journal of a month (ex)                   |
// | AccountCodes    | account_codes_lock             | new account codes, ENSURE_ACCOUNT (ex)                    |
// | AccountsAtOnce  | accounts_at_once_lock          | a posting naming very many accounts, in place of their    |
// |                 |                                | Account and BillRows locks (ex); whoever takes one        |
// |                 |                                | account's Account or BillRows lock alone (sh)             |
// | Account         | account_lock                   | the posting writer, Shift / Copy Voucher, the bottling    |
// |                 |                                | shift, Re-Post Ageing, FIFO adjustment, the transfer      |
// |                 |                                | mirrors' parties, Load Forms' parties (sh); Merge         |
// |                 |                                | Accounts, both accounts in every company (ex)             |
// | BillRows        | bill_rows_lock                 | the posting writer, for the bill rows it deletes or       |
// |                 |                                | writes (sh); Re-Post Ageing, FIFO adjustment (ex)         |
// | BottleDocument  | bottle_document_lock           | bottling re-post, route settlement posting, bottling      |
// |                 |                                | shift: the document and its new number (ex)               |
// | StockIssue      | stock_issue_lock               | stock issue valuation, batch allocation, the transfer     |
// |                 |                                | mirrors (ex)                                              |
// | Item            | item_lock                      | the transfer mirrors (sh); Merge Items, both items in     |
// |                 |                                | every company (ex)                                        |
//
// A merge so waits for every writer of rows naming its codes, and they for it; Re-Post Ageing
// waits for the postings that replace the bill rows of its accounts, and they for it.
enum class LockKind : int {
  SchemaUpgrade = 5101,   // one upgrade of a database at a time (held for the session)
  EmployeeMonth = 5103,   // an employee's month while it is computed or its data saved
  EmployeeCode = 5105,    // the automatic codes of a company and prefix
  LookupList = 5107,      // the saves of one lookup list
  SalaryLayout = 5120,    // the columns of the salary table (shared by users, alone by a change)
  ArrearTransfer = 5140,  // the arrears of an employee while they are transferred
  LoanRequest = 5150,     // an employee's loan requests while one is entered or decided
  LoanCashNumber = 5152,  // the numbers of a company's loan payments and receipts of one kind
  LoanBalance = 5154,     // the balances of an employee's loans while a month deducts from them or cash is taken
  LedgerVouchers = 5160,  // the vouchers of a company and type on one day
  VoucherNumbers = 5162,  // the voucher numbers of a company and type in a financial year
  MonthJournal = 5164,    // a company's journal of a type for a month, whatever days its vouchers take
  AccountCodes = 5170,    // the new account codes of a prefix or group, or one code being added
  AccountsAtOnce = 5171,  // every account of a company at once: alone by a posting of too many accounts to
                          // lock one by one, shared by whoever takes one account alone
  Account = 5172,         // an account of a company: shared by the writers of rows that name it, alone
                          // by a merge that may delete it
  BillRows = 5174,        // the bill-wise rows of a company's account: shared by a posting that replaces
                          // some, alone while they are rebuilt or adjusted
  BottleDocument = 5180,  // a bottling document while it is posted or moved
  StockIssue = 5190,      // the receipts of an item in a store while an issue takes from them
  Item = 5194,            // an item of a company: shared by the writers of rows that name it, alone by a
                          // merge that may delete it
};

// The first key of the kind's locks.
constexpr int lock_class(LockKind kind) { return static_cast<int>(kind); }

// One lock: its kind and the text whose hash is its second key. Made by the kind's function
// below, the one place its text is written, so that every taker of a lock names it alike.
struct LockKey {
  LockKind kind;
  QString text;
};

LockKey employee_month_lock(int company, const QString& ecode, const QDate& month);
LockKey employee_code_lock(int company, const QString& prefix);
// A lookup list (its PARAMETER type), or another list kept whole ("STFORM/<company>", ...).
LockKey lookup_list_lock(const QString& list);
LockKey arrear_transfer_lock(int company, const QString& ecode);
LockKey loan_request_lock(int company, const QString& ecode);
LockKey loan_cash_number_lock(int company, const QString& type);
LockKey loan_balance_lock(int company, const QString& ecode);
LockKey voucher_lock(int company, const QString& vctp, const QDate& day);
LockKey voucher_numbers_lock(int company, const QString& vctp, const QString& fy);
LockKey month_journal_lock(int company, const QString& vctp, const QDate& month);
// What a new account code is made under: the serials of a prefix, of a group, or one code added.
enum class AccountCodeScope { Prefix, Group, Account };
LockKey account_codes_lock(AccountCodeScope scope, const QString& code);
LockKey accounts_at_once_lock(int company);
LockKey account_lock(int company, const QString& code);
LockKey bill_rows_lock(int company, const QString& account);
LockKey bottle_document_lock(int company, const QString& kind, const QString& series, int sn);
LockKey stock_issue_lock(int company, const QString& store, const QString& item);
LockKey item_lock(int company, const QString& code);

// The locks a tool takes before it reads what it decides on: the document, the new number, the
// accounts, the items. All of them are taken in one statement, in one fixed order (kind, then the
// hash of the text), whoever asks and in whatever order they were added, so that two transactions
// locking overlapping sets never wait for each other crosswise. Every lock lasts until the
// transaction ends. A shared lock lets other shared holders in and keeps an exclusive one out
// (writers of lines naming an account share it; the merge that deletes the account needs it alone);
// a key added both ways is taken exclusively.
class LockSet {
public:
  LockSet& add(const LockKey& key);
  LockSet& add(const QList<LockKey>& keys);
  LockSet& add_shared(const LockKey& key);
  LockSet& add_shared(const QList<LockKey>& keys);
  bool empty() const { return keys_.isEmpty(); }

  // The statement that takes them, to be sent with others in one round trip.
  Statement statement() const;
  // The statement that takes them without waiting, for the head of a batch that goes on with what
  // they guard: when another holder keeps one of them, it fails with SQLSTATE 22012 (it divides
  // by the locks' "all granted"), which undoes the batch; the caller then takes the careful way.
  Statement statement_without_waiting() const;
  // Takes them now, waiting for other holders (as long as the session's lock_timeout allows).
  void take(Connection& conn) const;

private:
  // The statement that takes the locks by `taking`, an expression over each lock's class c, hash h
  // and whether it is shared s.
  Statement statement_of(const char* taking) const;

  QStringList kinds_;
  QStringList keys_;
  QStringList shared_;
};

// Takes the lock until the transaction ends, waiting for another holder (as long as the session's
// lock_timeout allows).
void lock_for_transaction(Connection& conn, const LockKey& key);

} // namespace db
