#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {

// The kinds of advisory lock the program takes. A lock's first key is always its kind and its
// second a hash of what it locks (the company written into that text where the lock belongs to
// one), so that locks of different kinds never wait for each other, whatever the company number
// or text: two texts of one kind that hash alike only make their holders take turns.
//
// Who takes which (shared: "sh"; alone: "ex"), so that a reader sees who waits for whom; a new
// kind gets its row here (the lock test looks for one under every kind's name):
//
// | Kind            | Key (its function below)       | Taken by                                                  |
// |-----------------|--------------------------------|-----------------------------------------------------------|
// | SchemaUpgrade   | schema_upgrade_lock            | the schema upgrade, at sign-in and from the maintenance   |
// |                 |                                | window, for the session (ex)                              |
// | EmployeeMonth   | employee_month_lock            | the preparation and computation of an employee's month,   |
// |                 |                                | from before they read anything of it to their last write; |
// |                 |                                | every writer of its own inputs: the Monthly Data save,    |
// |                 |                                | the day rows (attendance marking and booking, bulk        |
// |                 |                                | marking, sign-in and sign-out, the month's completion);   |
// |                 |                                | a leave approval, every month of the leave year up to its |
// |                 |                                | last day, from its reading of the balance to its save (ex)|
// | EmployeeCode    | employee_code_lock             | an employee saved with an automatic code (ex)             |
// | LookupList      | lookup_list_lock               | lookup list saves, new item codes, ENSURE_PARAMETER, the  |
// |                 |                                | evaluation marks (ex); units list: Generate / Repost UOM  |
// |                 |                                | (ex), item merge (sh); the form register: Load Forms (ex) |
// | SalaryLayout    | salary_layout_lock             | users of the salary tables, for the session (sh); a       |
// |                 |                                | change of their columns, for its transaction, taken       |
// |                 |                                | without waiting (ex)                                      |
// | ArrearTransfer  | arrear_transfer_lock           | the transfer of an employee's arrears (ex)                |
// | LoanRequest     | loan_request_lock              | entering and deciding an employee's loan requests (ex)    |
// | LoanCashNumber  | loan_cash_number_lock          | the number of a loan payment or receipt (ex)              |
// | EmployeePay     | employee_pay_lock              | what an employee's months rest on beyond any one month:   |
// |                 |                                | the computation of a month (sh); its preparation, which   |
// |                 |                                | deducts the loans and accrues the leave (ex); the writers |
// |                 |                                | of salary revisions and of the employee record, loan      |
// |                 |                                | approvals, loan payments and receipts, leave              |
// |                 |                                | openings (ex); the Monthly Data save, which checks the    |
// |                 |                                | days against them (sh)                                    |
// | LedgerVouchers  | voucher_lock                   | Shift / Copy Voucher, source and target day (ex); the     |
// |                 |                                | salary-payable journal of its day (ex)                    |
// | VoucherNumbers  | voucher_numbers_lock           | NEXT_VOUCHER_NUMBER until the voucher is written (ex)     |
// | MonthJournal    | month_journal_lock             | the salary-paid journal of a month (ex)                   |
// | AccountCodes    | account_codes_lock             | new account codes, ENSURE_ACCOUNT (ex)                    |
// | AccountsAtOnce  | accounts_at_once_lock          | by a lock set, never by hand: whoever touches more codes  |
// |                 |                                | than kCodesLockedOneByOne, in place of their Account and  |
// |                 |                                | BillRows locks (ex); whoever takes an account's Account   |
// |                 |                                | or BillRows lock (sh)                                     |
// | Account         | account_lock                   | the posting writer, Shift / Copy Voucher, the bottling    |
// |                 |                                | shift, Re-Post Ageing, FIFO adjustment, the transfer      |
// |                 |                                | mirrors' parties, Load Forms' parties (sh); Merge         |
// |                 |                                | Accounts, both accounts in every company (ex)             |
// | BillRows        | bill_rows_lock                 | the posting writer, for the bill rows it deletes or       |
// |                 |                                | writes (sh); Re-Post Ageing, FIFO adjustment (ex)         |
// | BottleDocument  | bottle_document_lock           | bottling re-post, route settlement posting, bottling      |
// |                 |                                | shift: the document and its new number (ex); a re-post's  |
// |                 |                                | run holds it for the session, from the document's reads   |
// |                 |                                | to its commit, a few documents at once (ex)               |
// | StockIssue      | stock_issue_lock               | stock issue valuation, batch allocation, the transfer     |
// |                 |                                | mirrors (ex)                                              |
// | IssuesAtOnce    | issues_at_once_lock            | by a lock set, never by hand: whoever touches more codes  |
// |                 |                                | than kCodesLockedOneByOne, in place of their StockIssue   |
// |                 |                                | locks (ex); whoever takes an item's StockIssue lock (sh)  |
// | ItemsAtOnce     | items_at_once_lock             | by a lock set, never by hand: whoever touches more codes  |
// |                 |                                | than kCodesLockedOneByOne, in place of their Item locks   |
// |                 |                                | (ex); whoever takes an item's lock (sh)                   |
// | Item            | item_lock                      | the transfer mirrors, the evaluation marks, colour        |
// |                 |                                | variants (sh); Merge Items, both items in every company   |
// |                 |                                | (ex)                                                      |
//
// A merge so waits for every writer of rows naming its codes, and they for it; Re-Post Ageing
// waits for the postings that replace the bill rows of its accounts, and they for it.
//
// Each kind with its first key; the enum and the list of every kind are both made from it.
#define BRIM_LOCK_KINDS(KIND)                                                                                          \
  KIND(SchemaUpgrade, 5101)  /* one upgrade of a database at a time (held for the session) */                          \
  KIND(EmployeeMonth, 5103)  /* an employee's month while it is read and worked out, or an input of it written */      \
  KIND(EmployeeCode, 5105)   /* the automatic codes of a company and prefix */                                         \
  KIND(LookupList, 5107)     /* the saves of one lookup list */                                                        \
  KIND(SalaryLayout, 5120)   /* the columns of the salary table (shared by users, alone by a change) */                \
  KIND(ArrearTransfer, 5140) /* the arrears of an employee while they are transferred */                               \
  KIND(LoanRequest, 5150)    /* an employee's loan requests while one is entered or decided */                         \
  KIND(LoanCashNumber, 5152) /* the numbers of a company's loan payments and receipts of one kind */                   \
  KIND(EmployeePay, 5154)    /* what an employee's months rest on beyond one month: revisions, loans, leave */         \
  KIND(LedgerVouchers, 5160) /* the vouchers of a company and type on one day */                                       \
  KIND(VoucherNumbers, 5162) /* the voucher numbers of a company and type in a financial year */                       \
  KIND(MonthJournal, 5164)   /* a company's journal of a type for a month, whatever days its vouchers take */          \
  KIND(AccountCodes, 5170)   /* the new account codes of a prefix or group, or one code being added */                 \
  KIND(AccountsAtOnce, 5171) /* every account of a company at once (see LockSet) */                                    \
  KIND(Account, 5172)        /* an account of a company: shared by writers of rows naming it, alone by a merge */      \
  KIND(BillRows, 5174)       /* an account's bill-wise rows: shared by postings replacing some, alone while rebuilt */ \
  KIND(BottleDocument, 5180) /* a bottling document while it is posted or moved */                                     \
  KIND(StockIssue, 5190)     /* the receipts of an item in a store while an issue takes from them */                   \
  KIND(IssuesAtOnce, 5191)   /* the receipts of every item and store of a company at once (see LockSet) */             \
  KIND(ItemsAtOnce, 5193)    /* every item of a company at once (see LockSet) */                                       \
  KIND(Item, 5194)           /* an item of a company: shared by writers of rows naming it, alone by a merge */

#define BRIM_LOCK_KIND_ENUMERATOR(name, number) name = number,
enum class LockKind : int { BRIM_LOCK_KINDS(BRIM_LOCK_KIND_ENUMERATOR) };
#undef BRIM_LOCK_KIND_ENUMERATOR

#define BRIM_LOCK_KIND_LISTED(name, number) LockKind::name,
// Every kind, in the order of their first keys.
inline constexpr LockKind kLockKinds[] = {BRIM_LOCK_KINDS(BRIM_LOCK_KIND_LISTED)};
#undef BRIM_LOCK_KIND_LISTED

// The kind's name, as the table above names it.
const char* lock_kind_name(LockKind kind);

// The first key of the kind's locks.
constexpr int lock_class(LockKind kind) { return static_cast<int>(kind); }

// One lock: its kind and the text whose hash is its second key. Made by the kind's function
// below, the one place its text is written, so that every taker of a lock names it alike.
struct LockKey {
  LockKind kind;
  QString text;
};

// The layout of a company database while it is upgraded (a session lock).
LockKey schema_upgrade_lock();
// The columns of the salary tables: shared by a session working on salary months, alone by the
// transaction that changes them.
LockKey salary_layout_lock();
LockKey employee_month_lock(int company, const QString& ecode, const QDate& month);
LockKey employee_code_lock(int company, const QString& prefix);
// A lookup list (its PARAMETER type), or another list kept whole ("STFORM/<company>", ...).
LockKey lookup_list_lock(const QString& list);
LockKey arrear_transfer_lock(int company, const QString& ecode);
LockKey loan_request_lock(int company, const QString& ecode);
LockKey loan_cash_number_lock(int company, const QString& type);
LockKey employee_pay_lock(int company, const QString& ecode);
LockKey voucher_lock(int company, const QString& vctp, const QDate& day);
LockKey voucher_numbers_lock(int company, const QString& vctp, const QString& fy);
LockKey month_journal_lock(int company, const QString& vctp, const QDate& month);
// What a new account code is made under: the serials of a prefix, of a group, or one code added.
enum class AccountCodeScope { Prefix, Group, Account };
LockKey account_codes_lock(AccountCodeScope scope, const QString& code);
LockKey accounts_at_once_lock(int company);
LockKey bottle_document_lock(int company, const QString& kind, const QString& series, int sn);
LockKey issues_at_once_lock(int company);
LockKey items_at_once_lock(int company);

// A company's code that a tool touches: an account, the bill-wise rows of an account, an item, the
// receipts of an item in a store. A tool names the codes it touches so, and its lock set decides
// which locks that means (see LockSet); as a plain key it is the code's own lock, without its
// company's.
struct CodeLock {
  LockKind kind; // Account, BillRows, Item or StockIssue
  int company = 0;
  QString code;

  LockKey key() const;
  operator LockKey() const { return key(); }
};

CodeLock account_lock(int company, const QString& code);
CodeLock bill_rows_lock(int company, const QString& account);
CodeLock item_lock(int company, const QString& code);
CodeLock stock_issue_lock(int company, const QString& store, const QString& item);

// The most codes a tool locks one by one. The server keeps every session's locks in one table of
// fixed size (max_locks_per_transaction for each of its connections and prepared transactions),
// which tens of thousands of locks of one tool would fill, failing it ("out of shared memory") and
// whatever else runs meanwhile; a tool touching more codes takes their companies at once instead.
constexpr qsizetype kCodesLockedOneByOne = 1000;

// The locks a tool takes before it reads what it decides on: the document, the new number, the
// accounts, the items. All of them are taken in one statement, in one fixed order (kind, then the
// hash of the text), whoever asks and in whatever order they were added, so that two transactions
// locking overlapping sets never wait for each other crosswise. Every lock lasts until the
// transaction ends. A shared lock lets other shared holders in and keeps an exclusive one out
// (writers of lines naming an account share it; the merge that deletes the account needs it alone);
// a key added both ways is taken exclusively.
//
// The codes a tool touches (CodeLock) are locked by one rule, whoever the tool:
// - up to kCodesLockedOneByOne of them, each code's lock, as asked, and its company's at-once
//   lock of the code's family shared (AccountsAtOnce for an account or its bill-wise rows,
//   ItemsAtOnce for an item, IssuesAtOnce for an item's receipts), so that it waits for a
//   tool that holds the whole company, and such a tool for it;
// - more, their companies' at-once locks of the codes' families alone, in place of the codes'
//   locks: a tool so stays within the server's table of locks however many codes it touches, and
//   keeps out whoever touches a code of its companies.
class LockSet {
public:
  LockSet& add(const LockKey& key);
  LockSet& add_shared(const LockKey& key);
  LockSet& add(const CodeLock& code);
  LockSet& add_shared(const CodeLock& code);
  bool empty() const { return keys_.isEmpty() && codes_.isEmpty(); }
  // True when the set takes its codes' companies at once rather than code by code.
  bool takes_companies_at_once() const { return codes_.size() > kCodesLockedOneByOne; }

  // The statement that takes them, to be sent with others in one round trip.
  Statement statement() const;
  // The statement that takes them without waiting, for the head of a batch that goes on with what
  // they guard: when another holder keeps one of them, it fails with the signal that something
  // stands in the way (db/in_the_way.h), which undoes the batch; the caller then takes the careful
  // way.
  Statement statement_without_waiting() const;
  // Takes them now, waiting for other holders (as long as the session's lock_timeout allows).
  void take(Connection& conn) const;
  // The statements that take them for the session rather than a transaction, for a tool that
  // holds a document from its reads in one transaction to its writes in another: taken so, a lock
  // lasts until session_release_statement() lets go of it, or the session ends. Waiting for other
  // holders; or, for a set of one lock, without waiting, failing with the signal that something
  // stands in the way as statement_without_waiting() does when another holder keeps it.
  Statement session_statement() const;
  Statement session_statement_without_waiting() const;
  Statement session_release_statement() const;

private:
  // The locks as the statement asks for them: each one's class, text and whether it is shared.
  struct Asked {
    QStringList kinds;
    QStringList texts;
    QStringList shared;
    void add(const LockKey& key, bool shared);
  };
  // Every lock the set takes: the keys as added, and the codes' by the rule above.
  Asked asked() const;
  // The statement that takes the locks by `taking`, an expression over each lock's class c, hash h
  // and whether it is shared s.
  Statement statement_of(const QString& taking) const;

  QList<LockKey> keys_;
  QList<bool> keys_shared_;
  QList<CodeLock> codes_;
  QList<bool> codes_shared_;
};

// The locks of a tool that finds the codes it touches by reading what it is about to rewrite, and
// reads again under their locks until no new code turns up: each round asks for a set that holds
// the last. The rounds run in a savepoint of their own. A round that takes its companies at once,
// after rounds that took codes one by one, first lets go of those (undoing the savepoint): a merge
// holds its companies' shared locks while it waits for its codes alone, and a tool asking for a
// company alone while holding one of those codes shared would wait for the merge as the merge
// waits for it. The company is so taken from the start, never on top of its codes.
class LockRounds {
public:
  explicit LockRounds(Connection& conn);
  // The statement that takes this round's set, to be sent next (with whatever reads go with it).
  Statement next(const LockSet& locks);
  // Keeps the locks until the caller's transaction ends.
  void keep();

private:
  Connection& conn_;
  std::optional<Transaction> rounds_;
  bool one_by_one_held_ = false;
};

// Takes the lock until the transaction ends, waiting for another holder (as long as the session's
// lock_timeout allows).
void lock_for_transaction(Connection& conn, const LockKey& key);
void lock_for_transaction(Connection& conn, const CodeLock& code);
// Takes the lock alone until the transaction ends when no other session holds it; false, with
// nothing taken, when one does.
bool try_lock_for_transaction(Connection& conn, const LockKey& key);

// True for the statement by which a SessionLock is let go.
bool lets_go_of_session_lock(const QString& sql);

// A lock held by the session rather than a transaction: taken when made, let go when destroyed, or
// with the connection when that is lost. The server counts a session's own takings of a lock: one
// taken again by a session that holds it is granted at once, whoever waits for it, and each taking
// is let go by its own release, so that locks of one key nest on a connection as they are made.
class SessionLock {
public:
  enum class Sharing { Alone, Shared };
  // Takes it, waiting for another holder as long as `wait` allows (a server interval, "5min"),
  // or the session's lock_timeout when `wait` is empty; throws db::Error when it is not granted.
  // It is first asked for without waiting, so that a lock the session holds already, or that
  // nobody holds, is taken by a statement that never waits: only a real wait is one that the
  // program's thread refuses (db/lock_waits.h).
  SessionLock(Connection& conn, const LockKey& key, Sharing sharing, const QString& wait = {});
  // Takes it only when no other session keeps it out: held() says whether it did.
  struct WithoutWaiting {};
  SessionLock(Connection& conn, const LockKey& key, Sharing sharing, WithoutWaiting);
  ~SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;

  bool held() const { return held_; }
  // True when another session held it first and this one waited for it.
  bool waited() const { return waited_; }

private:
  // Asks for it without waiting; true when granted.
  bool take_without_waiting();

  Connection& conn_;
  LockKey key_;
  bool shared_;
  bool held_ = false;
  bool waited_ = false;
};

// A session of the server, told from every other, ended ones included: its process and the
// moment it began (microseconds of the epoch).
struct ServerSession {
  long long pid = 0;
  long long started = 0;
};
// The session the connection is on.
ServerSession server_session(Connection& conn);
// True when one of the sessions holds the lock now, shared or alone. A session lock is let go only
// by its release or with its session: a session that holds one now has held it since it took it.
bool held_by_any(Connection& conn, const LockKey& key, const QList<ServerSession>& sessions);

} // namespace db
