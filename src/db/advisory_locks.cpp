#include "db/advisory_locks.h"

namespace db {
namespace {

// A company's code (an account, an item): one text for the kinds that lock codes.
QString company_code(int company, const QString& code)
{
  return QStringLiteral("%1/%2").arg(company).arg(code);
}

} // namespace

LockKey employee_month_lock(int company, const QString& ecode, const QDate& month)
{
  return {LockKind::EmployeeMonth, QStringLiteral("%1/%2/%3").arg(company).arg(ecode, month.toString(QStringLiteral("yyyyMMdd")))};
}

LockKey employee_code_lock(int company, const QString& prefix)
{
  return {LockKind::EmployeeCode, company_code(company, prefix.trimmed().toUpper())};
}

LockKey lookup_list_lock(const QString& list)
{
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

LockKey loan_balance_lock(int company, const QString& ecode)
{
  return {LockKind::LoanBalance, company_code(company, ecode)};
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
  return {LockKind::MonthJournal, QStringLiteral("%1/%2/%3").arg(company).arg(vctp, month.toString(QStringLiteral("yyyy-MM")))};
}

LockKey account_codes_lock(AccountCodeScope scope, const QString& code)
{
  const char* const of = scope == AccountCodeScope::Prefix ? "prefix/" : scope == AccountCodeScope::Group ? "group/" : "account/";
  return {LockKind::AccountCodes, QLatin1String(of) + code};
}

LockKey accounts_at_once_lock(int company)
{
  return {LockKind::AccountsAtOnce, QString::number(company)};
}

LockKey account_lock(int company, const QString& code)
{
  return {LockKind::Account, company_code(company, code)};
}

LockKey bill_rows_lock(int company, const QString& account)
{
  return {LockKind::BillRows, company_code(company, account)};
}

LockKey bottle_document_lock(int company, const QString& kind, const QString& series, int sn)
{
  return {LockKind::BottleDocument, QStringLiteral("bottle post %1 %2 %3 %4").arg(company).arg(kind, series).arg(sn)};
}

LockKey stock_issue_lock(int company, const QString& store, const QString& item)
{
  return {LockKind::StockIssue, QStringLiteral("%1/%2/%3").arg(company).arg(store.trimmed().toUpper(), item)};
}

LockKey item_lock(int company, const QString& code)
{
  return {LockKind::Item, company_code(company, code)};
}

LockSet& LockSet::add(const LockKey& key)
{
  kinds_ << QString::number(lock_class(key.kind));
  keys_ << key.text;
  shared_ << QStringLiteral("f");
  return *this;
}

LockSet& LockSet::add(const QList<LockKey>& keys)
{
  for (const LockKey& key : keys)
    add(key);
  return *this;
}

LockSet& LockSet::add_shared(const LockKey& key)
{
  add(key);
  shared_.last() = QStringLiteral("t");
  return *this;
}

LockSet& LockSet::add_shared(const QList<LockKey>& keys)
{
  for (const LockKey& key : keys)
    add_shared(key);
  return *this;
}

Statement LockSet::statement_of(const char* taking) const
{
  // Keys that hash alike within a kind are one lock: taken once, exclusively if any asks so.
  return {QStringLiteral("SELECT %1 FROM (SELECT c, hashtext(k) AS h, bool_and(s) AS s "
                         "FROM unnest($1::int[], $2::text[], $3::boolean[]) AS l(c, k, s) GROUP BY 1, 2 ORDER BY 1, 2) AS l")
            .arg(QLatin1String(taking)),
          {Value(array_literal(kinds_)), Value(array_literal(keys_)), Value(array_literal(shared_))}};
}

Statement LockSet::statement() const
{
  return statement_of("CASE WHEN s THEN pg_advisory_xact_lock_shared(c, h) ELSE pg_advisory_xact_lock(c, h) END");
}

Statement LockSet::statement_without_waiting() const
{
  return statement_of("1 / bool_and(CASE WHEN s THEN pg_try_advisory_xact_lock_shared(c, h) "
                      "ELSE pg_try_advisory_xact_lock(c, h) END)::integer");
}

void LockSet::take(Connection& conn) const
{
  if (empty())
    return;
  const Statement s = statement();
  conn.exec(s.text, s.values);
}

void lock_for_transaction(Connection& conn, const LockKey& key)
{
  LockSet().add(key).take(conn);
}

} // namespace db
