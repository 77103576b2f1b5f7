#include "bottling/bottle_shift.h"

#include "bottling/bottle_kinds.h"
#include "bottling/bottle_lock.h"
#include "bottling/bottle_posting.h"
#include "bottling/bottle_repost.h"
#include "bottling/shared_vouchers.h"
#include "common/app_context.h"
#include "db/advisory_locks.h"
#include "db/column_of.h"
#include "ledger/code_locks.h"
#include "schema/code_columns.h"

namespace bottling {
namespace {

// The voucher types of the moved document: those its posting writes (a transport load's are TV).
QStringList shifted_voucher_types(const BottleShift& s)
{
  if (s.transport_load())
    return {QStringLiteral("TV")};
  if (s.voucher_type.trimmed().isEmpty())
    return {};
  return bottle_voucher_types(s.kind, s.voucher_type.trimmed(), s.series);
}

// Runs one UPDATE and counts the rows it rewrote.
int shift_rows(db::Connection& conn, const QString& sql, const QList<Value>& values)
{
  return static_cast<int>(conn.exec(sql, values).affected_rows());
}

// A route settlement sheet is also its route rows, which may be there without lines: a number
// they hold is taken.
QString number_taken_reason(db::Connection& conn, int company, const BottleShift& s)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT 1 FROM bottle WHERE company = $1 AND series = $2 AND sn = $3 "
                                                "AND fill_empty = ANY($4::text[]) UNION ALL SELECT 1 FROM bottle_route "
                                                "WHERE company = $1 AND series = $2 AND sn = $3 AND $5 LIMIT 1"),
                                 {Value(company), Value(s.series), Value(s.new_sn),
                                  Value(db::array_literal(kinds_sharing_numbers(s.kind))),
                                  Value(s.kind == QLatin1String("M"))});
  if (r.rows() == 0)
    return {};
  return QStringLiteral("SHift to Number %1 already Exists.\rCan not Shift").arg(s.new_sn);
}

// What the shift decides on, locked before it reads anything: the document where it is and, with
// a new number, that number of every kind numbered with it. Two documents shifted onto one free
// number so take turns, and the second finds it taken; a re-posting of either waits as well.
db::LockSet shift_locks(int company, const BottleShift& s)
{
  db::LockSet locks;
  locks.add(db::bottle_document_lock(company, s.kind, s.series, s.old_sn));
  if (s.number_changes())
    for (const QString& kind : kinds_sharing_numbers(s.kind))
      locks.add(db::bottle_document_lock(company, kind, s.series, s.new_sn));
  return locks;
}

// Vouchers another series' document shares, where the document's are and where they go: moved,
// they would take its lines along or mix with them.
QString shared_vouchers_refusal(db::Connection& conn, int company, const BottleShift& s)
{
  for (const int sn : {s.old_sn, s.new_sn}) {
    const db::Statement others = vouchers_shared_with(company, s.kind, s.series, sn);
    const QString why = shared_vouchers_reason(s.kind, s.series, sn, conn.exec(others.text, others.values));
    if (!why.isEmpty())
      return QStringLiteral("Can not Shift: ") + why;
  }
  return {};
}

// The rows of the document itself: bottling lines with their crates, second row, route rows and
// transporter bills, or the transport load.
int moved_document_rows(db::Connection& conn, int company, const BottleShift& s)
{
  const QList<Value> key{Value(company), Value(s.series), Value(s.old_sn), Value(s.old_date), Value(s.new_date)};
  if (s.transport_load())
    return shift_rows(conn, QStringLiteral("UPDATE transport_load SET edt = $5 WHERE company = $1 AND series = $2 "
                                           "AND sn = $3 AND edt = $4"),
                      key);
  const QList<Value> renumbered = key + QList<Value>{Value(s.new_sn)};
  const QList<Value> of_kind = renumbered + QList<Value>{Value(s.kind)};
  int rows = shift_rows(conn,
                        QStringLiteral("UPDATE packing SET refdocdt = $2, refdoc = $3 WHERE company = $1 AND "
                                       "refdoc = $4"),
                        {Value(company), Value(s.new_date), Value(crate_reference(s.kind, s.series, s.new_sn)),
                         Value(crate_reference(s.kind, s.series, s.old_sn))});
  rows += shift_rows(conn, QStringLiteral("UPDATE bottle_up SET dated = $5, number = $6 WHERE company = $1 AND "
                                          "series = $2 AND number = $3 AND dated = $4 AND doctype = $7"),
                     of_kind);
  // Route rows carry no kind: they are the route settlement sheet's own and move with it alone.
  if (s.kind == QLatin1String("M"))
    rows += shift_rows(conn, QStringLiteral("UPDATE bottle_route SET edt = $5, sn = $6 WHERE company = $1 AND "
                                            "series = $2 AND sn = $3 AND edt = $4"),
                       renumbered);
  for (const char* table : {"bottle", "transporter_bill"})
    rows += shift_rows(conn, QStringLiteral("UPDATE %1 SET edt = $5, sn = $6 WHERE company = $1 AND series = $2 AND "
                                            "sn = $3 AND edt = $4 AND fill_empty = $7")
                               .arg(QLatin1String(table)),
                       of_kind);
  return rows;
}

// The vouchers' lines, bill-wise rows and expenses. A document's bill-wise rows bill it under its
// number and day, which move with it, and so do the payments set against it (of the accounts it
// bills): they stay set against it, and a posting of it after the shift writes the rows as they now
// are. A transport load keeps its bills' numbers and days.
int moved_voucher_rows(db::Connection& conn, int company, const BottleShift& s)
{
  const QStringList types = shifted_voucher_types(s);
  if (types.isEmpty())
    return 0;
  const bool document = !s.transport_load();
  const QList<Value> values{Value(company),
                            Value(s.old_sn),
                            Value(s.old_date),
                            Value(s.new_date),
                            Value(document ? s.new_sn : s.old_sn),
                            Value(db::array_literal(types))};
  const QString own = QStringLiteral("company = $1 AND vcno = $2 AND vcdt = $3 AND vctp = ANY($6::text[])");
  int rows = 0;
  if (document) {
    const Value old_bill(document_bill_number(s.kind, s.series, s.old_sn));
    const Value new_bill(document_bill_number(s.kind, s.series, s.new_sn));
    const QString own_of = QStringLiteral("company = $1 AND vcno = $2 AND vcdt = $3 AND vctp = ANY($5::text[])");
    rows += shift_rows(conn,
                       QStringLiteral("UPDATE bill SET bno = $7, bdt = CASE WHEN bdt = $3 THEN $4 ELSE bdt END "
                                      "WHERE company = $1 AND bno = $6 AND NOT (%1) AND mcode IN (SELECT mcode "
                                      "FROM bill WHERE %1)")
                         .arg(own_of),
                       {Value(company), Value(s.old_sn), Value(s.old_date), Value(s.new_date),
                        Value(db::array_literal(types)), old_bill, new_bill});
    rows += shift_rows(conn,
                       QStringLiteral("UPDATE bill SET vcdt = $4, vcno = $5, bno = CASE WHEN bno = $7 THEN $8 "
                                      "ELSE bno END, bdt = CASE WHEN bdt = $3 THEN $4 ELSE bdt END WHERE %1")
                         .arg(own),
                       values + QList<Value>{old_bill, new_bill});
  } else {
    rows += shift_rows(conn, QStringLiteral("UPDATE bill SET vcdt = $4, vcno = $5 WHERE %1").arg(own), values);
  }
  for (const char* table : {"expense", "ledger"})
    rows += shift_rows(conn,
                       QStringLiteral("UPDATE %1 SET vcdt = $4, vcno = $5 WHERE %2").arg(QLatin1String(table), own),
                       values);
  return rows;
}

// The day of the document's (or transport load's) first row; with `day`, among the rows of that
// day only.
std::optional<QDate> first_document_day(db::Connection& conn, int company, const QString& kind, const QString& series,
                                        int sn, const std::optional<QDate>& day = std::nullopt)
{
  QList<Value> values{Value(company), Value(series), Value(sn)};
  QString sql = QStringLiteral("SELECT edt FROM %1 WHERE company = $1 AND series = $2 AND sn = $3")
                  .arg(kind.isEmpty() ? QStringLiteral("transport_load") : QStringLiteral("bottle"));
  if (!kind.isEmpty()) {
    values << Value(kind);
    sql += QStringLiteral(" AND fill_empty = $%1").arg(values.size());
  }
  if (day) {
    values << Value(*day);
    sql += QStringLiteral(" AND edt = $%1").arg(values.size());
  }
  const db::Result r = conn.exec(sql + QStringLiteral(" ORDER BY rowpos LIMIT 1"), values);
  if (r.rows() == 0 || r.value(0, 0).isNull())
    return std::nullopt;
  return r.value(0, 0).toDate();
}

// The accounts the rewritten rows name, from the merge's list of account columns: the document's
// own rows (its bottling lines and transporter bills) and its vouchers' lines, bill-wise rows and
// expenses.
QList<NamedCode> named_accounts(db::Connection& conn, int company, const BottleShift& s)
{
  QStringList reads;
  for (const schema::CodeColumn& c : schema::account_code_columns()) {
    const QLatin1String table(c.table);
    const QString read = QStringLiteral("SELECT %2 FROM %1 WHERE company = $1 AND ").arg(table, QLatin1String(c.column));
    if (table == QLatin1String("bottle") || table == QLatin1String("transporter_bill"))
      reads << read + QStringLiteral("$7 AND series = $2 AND sn = $3 AND edt = $4 AND fill_empty = $5");
    else if (table == QLatin1String("ledger") || table == QLatin1String("bill") || table == QLatin1String("expense"))
      reads << read + QStringLiteral("vcno = $3 AND vcdt = $4 AND vctp = ANY($6::text[])");
  }
  const db::Result r = conn.exec(reads.join(QStringLiteral(" UNION ")),
                                 {Value(company), Value(s.series), Value(s.old_sn), Value(s.old_date), Value(s.kind),
                                  Value(db::array_literal(shifted_voucher_types(s))), Value(!s.transport_load())});
  return named_codes(r, NamedCode::Kind::Account, company);
}

// Why the shift cannot be made as asked, or nothing.
QString shift_refusal(db::Connection& conn, int company, const BottleShift& s)
{
  if (!s.old_date.isValid() || !first_document_day(conn, company, s.kind, s.series, s.old_sn, s.old_date))
    return QStringLiteral("Invalid Voucher Number");
  if (!s.new_date.isValid())
    return QStringLiteral("Invalid Date");
  if (!s.transport_load() && s.new_sn <= 0)
    return QStringLiteral("Invalid Shift to Number");
  const bool vouchers = !shifted_voucher_types(s).isEmpty();
  const CompanyLocks locks = company_locks(conn, company);
  for (const QDate& day : {s.old_date, s.new_date}) {
    const QString locked = locked_reason(locks, day, vouchers);
    if (!locked.isEmpty())
      return QStringLiteral("Can not Shift: ") + locked;
  }
  if (const QString taken = s.number_changes() ? number_taken_reason(conn, company, s) : QString(); !taken.isEmpty())
    return taken;
  return vouchers && !s.transport_load() ? shared_vouchers_refusal(conn, company, s) : QString();
}

} // namespace

QString crate_reference(const QString& kind, const QString& series, int sn)
{
  return kind + QLatin1Char('<') + series + QStringLiteral("=>") + QString::number(sn);
}

QStringList kinds_sharing_numbers(const QString& kind)
{
  for (const KindSet& shared : {kinds::kExcisableInvoices, kinds::kPurchaseBook})
    if (shared.contains(kind))
      return shared.codes();
  return {kind};
}

QStringList shift_series(AppContext& ctx, const QString& kind, const QString& year_text)
{
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT DISTINCT series FROM bottle WHERE company = $1 AND fill_empty = $2 AND left(series, 9) = $3 "
                   "ORDER BY series"),
    {Value(ctx.mCOMPANY_NUMBER), Value(kind), Value(year_text)});
  return db::column_of(r);
}

std::optional<QDate> shift_document_date(AppContext& ctx, const QString& kind, const QString& series, int sn)
{
  return first_document_day(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, kind, series, sn);
}

ShiftResult SHIFT_BOTTLE_DOCUMENT(AppContext& ctx, const BottleShift& shift)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  db::Transaction tx(conn);
  shift_locks(company, shift).take(conn);
  ShiftResult result;
  result.message = shift_refusal(conn, company, shift);
  if (!result.message.isEmpty())
    return result;
  // The accounts the moved rows name are shared before any row is touched, as every writer of
  // rows naming them shares them: a merge of one of them, which takes them alone, and this shift
  // take turns instead of locking each other's rows crosswise.
  try {
    share_codes_read(conn, [&] { return named_accounts(conn, company, shift); });
  } catch (const CodeGone& e) {
    result.message = e.message();
    return result;
  }
  result.rows = moved_document_rows(conn, company, shift) + moved_voucher_rows(conn, company, shift);
  tx.commit();
  result.shifted = true;
  result.message = QStringLiteral("Shifted (%1 rows)").arg(result.rows);
  return result;
}

} // namespace bottling
