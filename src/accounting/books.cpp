/*
 * Looks up the BOOK rows of the parameter table, counts voucher numbers and decides whether a date
 * is open for entry. Rows that become a Book share one column list and one mapping, whichever
 * query found them. Numbering takes the lock first, then works out the date range, then reads the
 * highest number in it. The numbering word and the book's lock date come from the caller; the
 * functions that use them do not look the book up.
 */
#include "accounting/books.h"

#include "db/column_of.h"
#include "accounting/account_locks.h"
#include "accounting/accounting_settings.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "ledger/lock_dates.h"
#include "common/lookup_entry.h"
#include "common/messages.h"
#include "db/advisory_locks.h"

#include <QSet>

#include <algorithm>

namespace accounting {
namespace {

const QString kBookColumns = QStringLiteral("description, abvr, line1, line2, line3, ldate");

// The braces fill Book by position, so their order must follow its fields: two texts swapped would
// still compile. LINE1 stays untrimmed because FILL_BOOK_LIST trims the types after splitting
// them.
Book book_from_entry(const LookupEntry& e)
{
  return {e.description.trimmed(), e.abvr.trimmed(), e.line1, e.line2.trimmed(), e.line3.trimmed(), e.ldate};
}

// The first and last day searched for the highest number so far.
std::pair<QDate, QDate> numbering_range(const AppContext& ctx, const QString& numbering, const QDate& date)
{
  if (numbering == QLatin1String("Daily"))
    return {date, date};
  if (numbering == QLatin1String("Monthly")) {
    const QDate first = MONTH_FIRST_DATE(date);
    // The first day is itself one of the month's days, hence the minus one: 10 February 2024 gives
    // 1 February plus 28 days, 29 February.
    return {first, first.addDays(DAYS_IN_MONTH(first) - 1)};
  }
  return {ctx.YEAR_FROM, ctx.YEAR_TO};
}

} // namespace

std::optional<Book> book_of_account(db::Connection& conn, int company, const QString& account)
{
  // Case and outer blanks do not count, so "cash" finds a book stored as "CASH ". Of several
  // matching rows the lowest rowpos wins.
  const db::Result r = conn.exec(QStringLiteral("SELECT ") + kBookColumns
                                   + QStringLiteral(" FROM parameter WHERE type = 'BOOK' AND code = $1 "
                                                    "AND upper(trim(abvr)) = upper(trim($2)) ORDER BY rowpos LIMIT 1"),
                                 {Value(company), Value(account)});
  if (r.rows() == 0)
    return std::nullopt;
  return book_from_entry(lookup_entry_map().read(r, 0));
}

QStringList book_entries(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT DISTINCT trim(description) || ':;' || trim(abvr) AS entry FROM parameter "
                   "WHERE type = 'BOOK' AND code = $1 AND abvr IS NOT NULL ORDER BY entry"),
    {Value(company)});
  return db::column_of(r);
}

QString entry_account(const QString& entry)
{
  // "Cash Book:;CASH" gives "CASH"; an entry without the separator gives a null string.
  const qsizetype at = entry.indexOf(QStringLiteral(":;"));
  return at < 0 ? QString() : entry.mid(at + 2).trimmed();
}

BookList FILL_BOOK_LIST(db::Connection& conn, int company, const QString& description, const QStringList& accounts)
{
  // Both filters bind $2, which works because at most one is added: a description that is not
  // blank wins and the accounts are then ignored.
  QString sql = QStringLiteral("SELECT ") + kBookColumns + QStringLiteral(" FROM parameter WHERE type = 'BOOK' AND code = $1");
  QList<Value> params{Value(company)};
  if (!description.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND trim(description) = $2");
    params << Value(description.trimmed());
  } else if (!accounts.isEmpty()) {
    // Unlike book_of_account, this compares case as it stands and trims only the stored side.
    sql += QStringLiteral(" AND trim(abvr) = ANY($2::text[])");
    params << Value(db::array_literal(accounts));
  }
  const QList<LookupEntry> entries = lookup_entry_map().read(conn.exec(sql + QStringLiteral(" ORDER BY rowpos"), params));
  BookList list;
  if (entries.isEmpty())
    return list;
  const Book first = book_from_entry(entries.first());
  if (!description.trimmed().isEmpty())
    list.account = first.account;
  if (!description.trimmed().isEmpty() || !accounts.isEmpty())
    list.kind = first.kind;
  // Types keep the order in which they are first met: books with "CR, CP" and "CP,,JV" give CR,
  // CP, JV.
  QSet<QString> seen;
  for (const LookupEntry& e : entries) {
    const Book b = book_from_entry(e);
    list.any = list.any || !b.types.trimmed().isEmpty();
    for (const QString& item : b.types.split(u',')) {
      const QString type = item.trimmed();
      if (!type.isEmpty() && !seen.contains(type)) {
        seen.insert(type);
        list.types << type;
      }
    }
  }
  return list;
}

NextVoucher next_voucher_in_year(AppContext& ctx, const QString& vctp, const QString& fy, const QString& numbering,
                                 const QDate& date, const QString& table)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // The lock must come before the query: two sessions that both read 41 as the highest number
  // would both hand out 42.
  lock_until_written(conn, db::voucher_numbers_lock(ctx.mCOMPANY_NUMBER, vctp, fy), "NEXT_VOUCHER_NUMBER");
  const auto [from, to] = numbering_range(ctx, numbering, date);
  QString sql;
  if (table.isEmpty()) {
    sql = QStringLiteral("SELECT max(vcn), max(vcdt) FROM voucher_entry WHERE company = $1 AND fy = $2 AND vctp = $3 "
                         "AND vcdt BETWEEN $4 AND $5");
  } else {
    // A table name cannot be bound as a parameter and is pasted into the statement, so it must
    // pass this check first.
    if (!db::is_safe_identifier(table))
      throw db::Error(QString(), QStringLiteral("%1 is not a table name").arg(table));
    sql = QStringLiteral("SELECT max(vcno), max(vcdt) FROM %1 WHERE company = $1 AND vcfy = $2 AND vctp = $3 "
                         "AND vcdt BETWEEN $4 AND $5")
            .arg(table);
  }
  // An aggregate without GROUP BY returns one row even when no voucher matches, so row 0 can be
  // read without a check.
  const db::Result r = conn.exec(sql, {Value(ctx.mCOMPANY_NUMBER), Value(fy), Value(vctp), Value(from), Value(to)});
  NextVoucher next;
  next.number = static_cast<int>(r.value(0, 0).toInt()) + 1;
  // Daily numbers start afresh on each date, so an earlier date has its own count and the whole
  // year stays open. Otherwise the date of the latest voucher in the range is the limit, which
  // keeps dates from running backwards as numbers rise.
  if (numbering == QLatin1String("Daily"))
    next.earliest = ctx.YEAR_FROM;
  else if (!r.is_null(0, 1))
    next.earliest = r.value(0, 1).toDate();
  else
    next.earliest = MONTH_FIRST_DATE(date);
  return next;
}

NextVoucher NEXT_VOUCHER_NUMBER(AppContext& ctx, const QString& vctp, const QString& numbering, const QDate& date,
                                const QString& table)
{
  return next_voucher_in_year(ctx, vctp, current_fy(ctx), numbering, date, table);
}

bool ACCOUNT_LOCK_CHECK(AppContext& ctx, const QDate& date, const QDate& book_lock_date)
{
  // Nothing before 2000 is open, whatever the lock dates say.
  const QDate earliest(2000, 1, 1);
  // An earlier day is raised to 1 January 2000, and the book's lock date is never below that day,
  // so the book check alone keeps older dates closed.
  const QDate day = std::max(date, earliest);
  const QDate book = book_lock_date.isValid() ? std::max(book_lock_date, earliest) : earliest;
  const QDate finance = company_accounts(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER).aclkdt;
  if (!day_locked(day, book) && !day_locked(day, finance))
    return true;
  const auto shown = [&ctx](const QDate& d) { return LOCAL_DATE_TEXT(ctx, Value(d)); };
  const QString finance_shown = finance.isValid() ? shown(finance) : QStringLiteral("1/1/1900");
  const QString finance_spoken = finance.isValid() ? lock_date_text(finance) : QStringLiteral("1/1/1900");
  SHOW_MESSAGE(ctx, 1,
               QStringLiteral("Entry Locked.\rBook Locked %1\rFinance Locked %2").arg(shown(book), finance_shown), {},
               QStringLiteral("Entry Locked.\rBook Locked %1\rFinance Locked %2")
                 .arg(lock_date_text(book), finance_spoken));
  return false;
}

} // namespace accounting
