/*
 * Turns named locks into PostgreSQL advisory lock calls, the first key being the kind's number and
 * the second the server's hashtext() of a text. The functions at the top write those texts; a
 * LockSet gathers them, asked() expands the codes into the locks they mean, and statement_of()
 * wraps them in one ordered query whose taking expression varies with scope, waiting and release.
 * LockRounds repeats such sets inside a savepoint, while SessionLock calls the server for a single
 * key. Both paths hash the same text in the same way, so a lock taken through one is seen by the
 * other.
 */
#include "db/advisory_locks.h"

#include "db/in_the_way.h"

#include <stdexcept>

namespace db {
namespace {

// A company's code (an account, an item): one text for the kinds that lock codes.
QString company_code(int company, const QString& code)
{
  // Company 7 and code A1 give "7/A1". The code is put in last, so a percent sign in it is not
  // taken for a placeholder.
  return QStringLiteral("%1/%2").arg(company).arg(code);
}

// An employee's code as every taker names it, however a table or a window writes it.
QString employee_code(const QString& ecode)
{
  // " e12 " and "E12" both become "E12"; without this the two spellings would hash apart and their
  // holders would not meet.
  return ecode.trimmed().toUpper();
}

// The lock of every code of the kind's family in a company at once.
LockKey at_once_lock(LockKind code_kind, int company)
{
  // Account and BillRows both fall to the default. A code kind of another family needs a case of
  // its own here, or it would lock the company's accounts instead.
  switch (code_kind) {
  case LockKind::Item:
    return items_at_once_lock(company);
  case LockKind::StockIssue:
    return issues_at_once_lock(company);
  default:
    return accounts_at_once_lock(company);
  }
}

// A lock's two keys as a statement names them, its values being `key_values(key)`: the kind, and
// the hash of its text, as LockSet hashes it.
constexpr const char* kKeyArguments = "($1, hashtext($2))";

// What a lock set taken without waiting says when another holder keeps one of its locks.
const QString kHeldElsewhere = QStringLiteral("a lock another session holds");

// The order matches $1 and $2 of kKeyArguments; held_by_any() appends its own values after these
// as $3 and $4.
QList<Value> key_values(const LockKey& key)
{
  return {Value(lock_class(key.kind)), Value(key.text)};
}

// The statement that calls `function` on the key's two keys.
QString call_on_key(const char* function)
{
  // For "pg_advisory_unlock" this gives "SELECT pg_advisory_unlock($1, hashtext($2))".
  // lets_go_of_session_lock() compares against this exact text.
  return QStringLiteral("SELECT %1%2").arg(QLatin1String(function), QLatin1String(kKeyArguments));
}

} // namespace

const char* lock_kind_name(LockKind kind)
{
  switch (kind) {
#define BRIM_LOCK_KIND_NAMED(name, number)                                                                             \
  case LockKind::name:                                                                                                 \
    return #name;
    BRIM_LOCK_KINDS(BRIM_LOCK_KIND_NAMED)
#undef BRIM_LOCK_KIND_NAMED
  }
  // Reached only by a number that is no enumerator, such as one cast from an int.
  return "";
}

LockKey schema_upgrade_lock()
{
  return {LockKind::SchemaUpgrade, QStringLiteral("database")};
}

LockKey salary_layout_lock()
{
  return {LockKind::SalaryLayout, QStringLiteral("salary tables")};
}

LockKey employee_month_lock(int company, const QString& ecode, const QDate& month)
{
  // The whole date goes into the text, so takers of one month meet only if they pass the same day
  // of it: company 7, "e12" and 1 March 2024 give "7/E12/20240301".
  return {LockKind::EmployeeMonth,
          QStringLiteral("%1/%2/%3").arg(company).arg(employee_code(ecode), month.toString(QStringLiteral("yyyyMMdd")))};
}

LockKey employee_code_lock(int company, const QString& prefix)
{
  return {LockKind::EmployeeCode, company_code(company, prefix.trimmed().toUpper())};
}

LockKey lookup_list_lock(const QString& list)
{
  // The list's name is used as given, with no company added and no change of case, so callers must
  // spell it alike and add the company themselves where the list belongs to one.
  return {LockKind::LookupList, list};
}

LockKey arrear_transfer_lock(int company, const QString& ecode)
{
  return {LockKind::ArrearTransfer, company_code(company, ecode.toUpper())};
}

LockKey loan_request_lock(int company, const QString& ecode)
{
  return {LockKind::LoanRequest, company_code(company, ecode)};
}

LockKey loan_cash_number_lock(int company, const QString& type)
{
  return {LockKind::LoanCashNumber, company_code(company, type)};
}

LockKey employee_pay_lock(int company, const QString& ecode)
{
  return {LockKind::EmployeePay, company_code(company, employee_code(ecode))};
}

LockKey voucher_lock(int company, const QString& vctp, const QDate& day)
{
  return {LockKind::LedgerVouchers, QStringLiteral("%1/%2/%3").arg(company).arg(vctp, day.toString(Qt::ISODate))};
}

LockKey voucher_numbers_lock(int company, const QString& vctp, const QString& fy)
{
  return {LockKind::VoucherNumbers, QStringLiteral("%1/%2/%3").arg(company).arg(vctp, fy)};
}

LockKey month_journal_lock(int company, const QString& vctp, const QDate& month)
{
  // The day is dropped, so 5 and 28 March 2024 give the same key, ending in "2024-03".
  return {LockKind::MonthJournal, QStringLiteral("%1/%2/%3").arg(company).arg(vctp, month.toString(QStringLiteral("yyyy-MM")))};
}

LockKey account_codes_lock(AccountCodeScope scope, const QString& code)
{
  // The leading word keeps a prefix "10", a group "10" and an account "10" apart within the one
  // kind. No company is in the text, so companies of one database share these locks.
  const char* const of = scope == AccountCodeScope::Prefix ? "prefix/" : scope == AccountCodeScope::Group ? "group/" : "account/";
  return {LockKind::AccountCodes, QLatin1String(of) + code};
}

LockKey accounts_at_once_lock(int company)
{
  return {LockKind::AccountsAtOnce, QString::number(company)};
}

LockKey bottle_document_lock(int company, const QString& kind, const QString& series, int sn)
{
  return {LockKind::BottleDocument, QStringLiteral("bottle post %1 %2 %3 %4").arg(company).arg(kind, series).arg(sn)};
}

LockKey issues_at_once_lock(int company)
{
  return {LockKind::IssuesAtOnce, QString::number(company)};
}

LockKey items_at_once_lock(int company)
{
  return {LockKind::ItemsAtOnce, QString::number(company)};
}

LockKey CodeLock::key() const
{
  return {kind, company_code(company, code)};
}

CodeLock account_lock(int company, const QString& code)
{
  return {LockKind::Account, company, code};
}

CodeLock bill_rows_lock(int company, const QString& account)
{
  return {LockKind::BillRows, company, account};
}

CodeLock item_lock(int company, const QString& code)
{
  return {LockKind::Item, company, code};
}

CodeLock stock_issue_lock(int company, const QString& store, const QString& item)
{
  // The store is trimmed and put in upper case but the item is kept as passed: " main" and "A1"
  // give "MAIN/A1", to which key() adds the company.
  return {LockKind::StockIssue, company, store.trimmed().toUpper() + u'/' + item};
}

LockSet& LockSet::add(const LockKey& key)
{
  // The key and its flag share an index in two lists, so both must be appended together; asked()
  // reads them side by side.
  keys_ << key;
  keys_shared_ << false;
  return *this;
}

LockSet& LockSet::add_shared(const LockKey& key)
{
  keys_ << key;
  keys_shared_ << true;
  return *this;
}

LockSet& LockSet::add(const CodeLock& code)
{
  codes_ << code;
  codes_shared_ << false;
  return *this;
}

LockSet& LockSet::add_shared(const CodeLock& code)
{
  codes_ << code;
  codes_shared_ << true;
  return *this;
}

void LockSet::Asked::add(const LockKey& key, bool is_shared)
{
  kinds << QString::number(lock_class(key.kind));
  texts << key.text;
  shared << (is_shared ? QStringLiteral("t") : QStringLiteral("f"));
}

// Expands the set into parallel lists and leaves duplicates in, since statement_of() merges them.
// Three shared accounts of company 7 give six entries, three of them the same shared
// AccountsAtOnce "7", and so four locks if the accounts hash apart.
LockSet::Asked LockSet::asked() const
{
  Asked asked;
  for (qsizetype i = 0; i < keys_.size(); ++i)
    asked.add(keys_[i], keys_shared_[i]);
  const bool at_once = takes_companies_at_once();
  for (qsizetype i = 0; i < codes_.size(); ++i) {
    const CodeLock& c = codes_[i];
    // The threshold counts codes as added, repeats included. Above it the mode asked for each code
    // is ignored and its company is taken exclusively: 1001 shared accounts of company 7 end as
    // one exclusive AccountsAtOnce lock.
    if (at_once) {
      asked.add(at_once_lock(c.kind, c.company), false);
      continue;
    }
    asked.add(c.key(), codes_shared_[i]);
    asked.add(at_once_lock(c.kind, c.company), true);
  }
  return asked;
}

// The inner query merges and sorts before `taking` runs on its rows, which gives the fixed order
// that prevents crosswise waits. bool_and(s) stays true only if every asker wants the lock shared:
// true and false give false, hence exclusive.
Statement LockSet::statement_of(const QString& taking) const
{
  const Asked locks = asked();
  // Keys that hash alike within a kind are one lock: taken once, exclusively if any asks so.
  return {QStringLiteral(
            "SELECT %1 FROM (SELECT c, hashtext(k) AS h, bool_and(s) AS s "
            "FROM unnest($1::int[], $2::text[], $3::boolean[]) AS l(c, k, s) GROUP BY 1, 2 ORDER BY 1, 2) AS l")
            .arg(taking),
          {Value(array_literal(locks.kinds)), Value(array_literal(locks.texts)), Value(array_literal(locks.shared))}};
}

Statement LockSet::statement() const
{
  return statement_of(
    QStringLiteral("CASE WHEN s THEN pg_advisory_xact_lock_shared(c, h) ELSE pg_advisory_xact_lock(c, h) END"));
}

Statement LockSet::statement_without_waiting() const
{
  // The try functions answer false instead of waiting, and one false makes the whole bool_and
  // false. Locks granted to other rows belong to the transaction, so they go when the failure
  // undoes it.
  return statement_of(unless_in_the_way(QStringLiteral("bool_and(CASE WHEN s THEN pg_try_advisory_xact_lock_shared(c, h) "
                                                       "ELSE pg_try_advisory_xact_lock(c, h) END)"),
                                        kHeldElsewhere));
}

Statement LockSet::session_statement() const
{
  return statement_of(QStringLiteral("CASE WHEN s THEN pg_advisory_lock_shared(c, h) ELSE pg_advisory_lock(c, h) END"));
}

// The count is of asked(), before duplicates merge. A single CodeLock already asks for two locks,
// its own and its company's, so only a set of one plain key passes; an empty set is refused as
// well.
Statement LockSet::session_statement_without_waiting() const
{
  // Of several, those granted would stay with the session when another is not: one lock only.
  if (asked().kinds.size() != 1)
    throw std::logic_error("a session takes without waiting one lock at a time");
  return statement_of(unless_in_the_way(QStringLiteral("bool_and(CASE WHEN s THEN pg_try_advisory_lock_shared(c, h) "
                                                       "ELSE pg_try_advisory_lock(c, h) END)"),
                                        kHeldElsewhere));
}

// Must be called on a set with the same contents as when it was taken: the merging then yields the
// same locks in the same modes, and a shared lock has to be released by the shared function. The
// server counts takings, so each needs its own release.
Statement LockSet::session_release_statement() const
{
  return statement_of(
    QStringLiteral("bool_and(CASE WHEN s THEN pg_advisory_unlock_shared(c, h) ELSE pg_advisory_unlock(c, h) END)"));
}

void LockSet::take(Connection& conn) const
{
  if (empty())
    return;
  const Statement s = statement();
  conn.exec(s.text, s.values);
}

LockRounds::LockRounds(Connection& conn) : conn_(conn)
{
  // Outside a transaction the savepoint would be the transaction, and keeping the locks would end them.
  if (!conn.in_transaction())
    throw std::logic_error("LockRounds must be used inside the transaction that holds the locks");
  // Inside the caller's transaction this is a savepoint, so undoing it gives back the locks of the
  // rounds without ending the caller's work.
  rounds_.emplace(conn_);
}

// Changes the savepoint if needed but takes no lock itself; the caller must send the returned
// statement. With 400 codes in one round and 1200 in the next, the second call undoes the
// savepoint first, so the companies are asked for with none of the earlier rounds' locks held.
// Plain keys of those rounds go too, which is why each set must contain the last.
Statement LockRounds::next(const LockSet& locks)
{
  if (locks.takes_companies_at_once() && one_by_one_held_) {
    rounds_.reset();
    rounds_.emplace(conn_);
    one_by_one_held_ = false;
  }
  // A set of plain keys alone also counts as one by one, so a later switch to whole companies
  // releases it as well.
  one_by_one_held_ = one_by_one_held_ || !locks.takes_companies_at_once();
  return locks.statement();
}

void LockRounds::keep()
{
  // Committing the savepoint hands its locks to the caller's transaction. If this is not called,
  // destroying the object undoes the savepoint and the locks with it.
  rounds_->commit();
}

void lock_for_transaction(Connection& conn, const LockKey& key)
{
  LockSet().add(key).take(conn);
}

// Without this overload a CodeLock would convert to its plain key and be locked without its
// company's shared at-once lock.
void lock_for_transaction(Connection& conn, const CodeLock& code)
{
  LockSet().add(code).take(conn);
}

bool try_lock_for_transaction(Connection& conn, const LockKey& key)
{
  return conn.exec(call_on_key("pg_try_advisory_xact_lock"), key_values(key)).value(0, 0).toBool();
}

bool lets_go_of_session_lock(const QString& sql)
{
  // Matches the whole text, so the statement of LockSet::session_release_statement(), which is
  // worded differently, is not recognised.
  return sql == call_on_key("pg_advisory_unlock") || sql == call_on_key("pg_advisory_unlock_shared");
}

SessionLock::SessionLock(Connection& conn, const LockKey& key, Sharing sharing, const QString& wait)
  : conn_(conn),
    key_(key),
    shared_(sharing == Sharing::Shared)
{
  if (take_without_waiting())
    return;
  waited_ = true;
  // A session lock outlives the transaction that bounds its wait.
  std::optional<Transaction> bounded;
  if (!wait.isEmpty()) {
    // SET LOCAL has effect only inside a transaction, so one is opened when there is a timeout to
    // set.
    bounded.emplace(conn_);
    conn_.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(quote_literal(wait)));
  }
  // If the wait runs out this throws from the constructor: the destructor does not run, and no
  // release is sent for a lock that was not granted.
  conn_.exec(call_on_key(shared_ ? "pg_advisory_lock_shared" : "pg_advisory_lock"), key_values(key_));
  if (bounded)
    bounded->commit();
  held_ = true;
}

SessionLock::SessionLock(Connection& conn, const LockKey& key, Sharing sharing, WithoutWaiting)
  : conn_(conn),
    key_(key),
    shared_(sharing == Sharing::Shared)
{
  take_without_waiting();
}

bool SessionLock::take_without_waiting()
{
  held_ = conn_.exec(call_on_key(shared_ ? "pg_try_advisory_lock_shared" : "pg_try_advisory_lock"), key_values(key_))
            .value(0, 0)
            .toBool();
  return held_;
}

SessionLock::~SessionLock()
{
  // A lock that was not granted must not be released, as that could undo another taking of the
  // same key by this session. The connection is held by reference and has to outlive this object.
  if (!held_ || !conn_.is_open())
    return;
  try {
    conn_.exec(call_on_key(shared_ ? "pg_advisory_unlock_shared" : "pg_advisory_unlock"), key_values(key_));
  } catch (const Error&) {
    // The connection went while unlocking; the server let go of the lock with it.
  }
}

ServerSession server_session(Connection& conn)
{
  // The server may give an ended session's pid to a new one, so the start time goes with it, as
  // whole microseconds that held_by_any() can compare exactly.
  const Result r = conn.exec(QStringLiteral("SELECT pid, (extract(epoch FROM backend_start) * 1000000)::bigint "
                                            "FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
  return {r.value(0, 0).toInt(), r.value(0, 1).toInt()};
}

// Joins the locks to the given sessions by pid and start time, so a newer session reusing a pid
// does not match; an empty list gives false. The mask turns the signed hash into the unsigned
// number pg_locks shows: a hash of -1 becomes 4294967295. The database is compared because
// advisory locks are separate in each one.
bool held_by_any(Connection& conn, const LockKey& key, const QList<ServerSession>& sessions)
{
  // The two lists are unnested side by side, so a pid and its start must stand at the same index.
  QStringList pids, starts;
  for (const ServerSession& s : sessions) {
    pids << QString::number(s.pid);
    starts << QString::number(s.started);
  }
  // The server shows a lock of two keys as two unsigned numbers, the second key being objsubid 2.
  return conn
    .exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                         "JOIN unnest($3::int[], $4::bigint[]) AS s(pid, started) ON s.pid = l.pid "
                         "AND s.started = (extract(epoch FROM a.backend_start) * 1000000)::bigint "
                         "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2 "
                         "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                         "AND l.classid::bigint = ($1::bigint & 4294967295) "
                         "AND l.objid::bigint = (hashtext($2)::bigint & 4294967295))"),
          key_values(key) << Value(array_literal(pids)) << Value(array_literal(starts)))
    .value(0, 0)
    .toBool();
}

} // namespace db
