#include "accounting/voucher_shift.h"

#include "accounting/accounting_settings.h"
#include "accounting/books.h"
#include "common/app_context.h"
#include "db/advisory_locks.h"
#include "ledger/code_locks.h"
#include "ledger/lock_dates.h"
#include "ledger/posting_writer.h"
#include "schema/code_columns.h"
#include "schema/yearwise_store.h"

namespace accounting {
namespace {

const QString kKeyOfSource = QStringLiteral("company = $1 AND vcdt = $2 AND vctp = $3 AND vcno = $4");

QList<Value> source_values(const AppContext& ctx, const VoucherKey& key)
{
  return {Value(ctx.mCOMPANY_NUMBER), Value(key.vcdt), Value(key.vctp), Value(key.vcno)};
}

// Which side of a move a date is on. A voucher may leave a locked day (one dated on the lock date
// itself moves out of it), but nothing may arrive on or before a lock date.
enum class Side { Source, Target };

bool locks_out(Side side, const QDate& date, const QDate& lock_date)
{
  return side == Side::Source ? day_before_lock(date, lock_date) : day_locked(date, lock_date);
}

// Why a book's lock (or the accounts lock) keeps the date from moving; empty when nothing does.
QString lock_refusal(AppContext& ctx, Side side, const QString& book_account, const QDate& date)
{
  const QString cannot = QStringLiteral(". Cannot Shift.");
  const QDate aclkdt = company_accounts(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER).aclkdt;
  if (locks_out(side, date, aclkdt))
    return QStringLiteral("Accounts Locked(%1)").arg(lock_date_text(aclkdt)) + cannot;
  const std::optional<Book> book = book_of_account(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, book_account);
  if (book && locks_out(side, date, book->lock_date))
    return QStringLiteral("%1 Locked(%2)").arg(book->description, lock_date_text(book->lock_date)) + cannot;
  return {};
}

// The accounts the source voucher's lines name, and the target book: the moved lines name them, so
// they are shared with the ledger's other writers against a merge.
QList<NamedCode> named_accounts(const AppContext& ctx, db::Connection& conn, const QList<Value>& source,
                                const QString& target_book)
{
  return named_codes(
    conn.exec(QStringLiteral("SELECT mcode FROM ledger WHERE ") + kKeyOfSource
                + QStringLiteral(" UNION SELECT concode FROM ledger WHERE ") + kKeyOfSource + QStringLiteral(" UNION SELECT $5"),
              source + QList<Value>{Value(target_book)}),
    NamedCode::Kind::Account, ctx.mCOMPANY_NUMBER);
}

// What a move does to its source: a shift takes the voucher away from its day, a copy leaves it
// there, so only a shift needs its source's day open.
enum class Move { Shift, Copy };

// The checks a shift and a copy share, made under the company's locks of the source and the
// target voucher, taken together before anything is read: two moves of one voucher, or two moves
// onto one number, take turns, and the second finds what the first left. A shift shares the
// accounts it moves here; a copy's are shared by the writer of its lines.
Outcome refusal_of(AppContext& ctx, const VoucherMove& move, Move kind)
{
  if (move.from.vcno <= 0 || move.to.vcno <= 0)
    return Outcome::refused(QStringLiteral("Voucher Number Cannot be blank"));
  if (!move.from.vcdt.isValid() || !move.to.vcdt.isValid())
    return Outcome::refused(QStringLiteral("Invalid Date"));
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::LockSet()
    .add(db::voucher_lock(ctx.mCOMPANY_NUMBER, move.from.vctp, move.from.vcdt))
    .add(db::voucher_lock(ctx.mCOMPANY_NUMBER, move.to.vctp, move.to.vcdt))
    .take(conn);
  const std::optional<SourceVoucher> source = find_source_voucher(ctx, move.from);
  if (!source)
    return Outcome::refused(QStringLiteral("Invalid Voucher Number"));
  if (voucher_exists(ctx, move.to))
    return Outcome::refused(QStringLiteral("Voucher Exists Cannot shift"));
  const QString target_book = move.to_book_account.isEmpty() ? source->book_account : move.to_book_account;
  const QString source_locked =
    kind == Move::Shift ? lock_refusal(ctx, Side::Source, source->book_account, move.from.vcdt) : QString();
  for (const QString& why : {source_locked, lock_refusal(ctx, Side::Target, target_book, move.to.vcdt)})
    if (!why.isEmpty())
      return Outcome::refused(why);
  if (kind == Move::Shift)
    share_codes_read(conn,
                     [&] { return named_accounts(ctx, conn, source_values(ctx, move.from), move.to_book_account); });
  return {};
}

void move_linked_rows(db::Connection& conn, const AppContext& ctx, const VoucherMove& m, const QString& table,
                      const QString& year)
{
  QList<Value> values = source_values(ctx, m.from);
  values << Value(m.to.vcdt) << Value(m.to.vctp) << Value(m.to.vcno);
  QString set = QStringLiteral("vcdt = $5, vctp = $6, vcno = $7");
  if (!year.isEmpty()) {
    values << Value(m.to_fy);
    set += QStringLiteral(", %1 = $8").arg(year);
  }
  conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, set, kKeyOfSource), values);
}

// A shift and a copy check the move and change the books in one transaction, so that what the
// checks found still holds when the change is written; a refused move writes nothing.
// A change that finds no line to move or copy, although the checks found the voucher, is refused:
// nothing is reported done that was not; so is one whose account was merged away meanwhile.
template <typename Change>
Outcome checked_move(AppContext& ctx, const VoucherMove& move, Move kind, Change change)
{
  db::Transaction tx(ctx.CS_BRIMVALETTA);
  try {
    if (Outcome refused = refusal_of(ctx, move, kind); !refused.ok)
      return refused;
    if (change(ctx.CS_BRIMVALETTA) == 0)
      return Outcome::refused(QStringLiteral("Invalid Voucher Number"));
  } catch (const CodeGone& e) {
    return Outcome::refused(e.message());
  }
  tx.commit();
  return {};
}

} // namespace

std::optional<SourceVoucher> find_source_voucher(AppContext& ctx, const VoucherKey& key)
{
  const QString approval = ctx.AC_APPROVAL ? QStringLiteral(" AND COALESCE(approved, 0) = 0") : QString();
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT fy, concode FROM ledger WHERE ") + kKeyOfSource + approval + QStringLiteral(" ORDER BY rowpos LIMIT 1"),
    source_values(ctx, key));
  if (r.rows() == 0)
    return std::nullopt;
  return SourceVoucher{r.text(0, 0).trimmed(), r.text(0, 1).trimmed()};
}

bool voucher_exists(AppContext& ctx, const VoucherKey& key)
{
  return ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT 1 FROM ledger WHERE ") + kKeyOfSource + QStringLiteral(" LIMIT 1"),
                                 source_values(ctx, key))
           .rows()
         > 0;
}

std::optional<int> proposed_voucher_number(AppContext& ctx, const QString& book_account, const QString& fy,
                                           const QString& vctp, const QDate& date)
{
  const std::optional<Book> book = book_of_account(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, book_account);
  if (!book)
    return std::nullopt;
  // Only a proposal: the number is checked again, under its lock, when the voucher moves.
  db::Transaction look(ctx.CS_BRIMVALETTA);
  return next_voucher_in_year(ctx, vctp, fy, book->numbering, date).number;
}

Outcome SHIFT_VOUCHER(AppContext& ctx, const VoucherMove& move)
{
  return checked_move(ctx, move, Move::Shift, [&](db::Connection& conn) {
    for (const schema::VoucherKeyTable& t : schema::voucher_key_tables())
      move_linked_rows(conn, ctx, move, QString::fromLatin1(t.table), QString::fromLatin1(t.year));
    QList<Value> values = source_values(ctx, move.from);
    values << Value(move.to.vcdt) << Value(move.to.vctp) << Value(move.to.vcno) << Value(move.to_fy)
           << Value(move.to_book_account);
    const long long lines = conn.exec(QStringLiteral("UPDATE ledger SET vcdt = $5, vctp = $6, vcno = $7, fy = $8, "
                                                     "concode = CASE WHEN $9 = '' THEN concode ELSE $9 END WHERE ")
                                        + kKeyOfSource,
                                      values)
                              .affected_rows();
    conn.exec(QStringLiteral("UPDATE bottle SET fvcdt = $5, fvctp = $6, fvcno = $7 WHERE company = $1 AND fvcdt = $2 "
                             "AND fvctp = $3 AND fvcno = $4"),
              values.mid(0, 7));
    schema::StockTableFilter year_of_target{{}, move.to.vcdt, move.to.vcdt, true};
    for (const schema::StockTable& t : schema::stock_tables(conn, ctx.mCOMPANY_NUMBER, year_of_target))
      move_linked_rows(conn, ctx, move, t.name, QStringLiteral("vcfy"));
    return lines;
  });
}

Outcome COPY_VOUCHER(AppContext& ctx, const VoucherMove& move)
{
  return checked_move(ctx, move, Move::Copy, [&](db::Connection& conn) {
    LedgerHead to;
    to.company = ctx.mCOMPANY_NUMBER;
    to.fy = move.to_fy;
    to.vcdt = move.to.vcdt;
    to.vctp = move.to.vctp;
    to.vcno = move.to.vcno;
    to.edate = ctx.clock->now();
    to.etime = to.edate.toString(QStringLiteral("HH:mm"));
    to.euser = ctx.DCMB_USERNAME;
    to.esystem = ctx.mSystemName;
    to.eversion = ctx.LBL_VER_VAL;
    return write_voucher_copy(conn, {ctx.mCOMPANY_NUMBER, {}, move.from.vcdt, move.from.vctp, move.from.vcno}, to);
  });
}

} // namespace accounting
