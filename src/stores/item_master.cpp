/*
 * Hands out item codes, splits items into colour variants, and keeps the lookup entries and
 * evaluation requests that go with items. Where a routine reads first and then inserts by what it
 * found, it takes a lock before the read, so that a second workstation sees the first one's row.
 * SPLIT_ITEM_VARIANT joins the pieces in one transaction: it ensures the colour's lookup entry,
 * turns a plain item into the "N/A" variant, draws a code from NEXT_ITEM_CODE and copies the row
 * under it.
 */
#include "stores/item_master.h"

#include "common/app_context.h"
#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "db/row_copy.h"
#include "ledger/code_locks.h"

#include <QRegularExpression>

namespace stores {
namespace {

// Stands between base name and colour, as in "Shirt #(Red)". The " #(N/A)" written out in
// SPLIT_ITEM_VARIANT must begin with the same characters, or an item already split would be taken
// for a plain one.
const QString kVariantMark = QStringLiteral(" #(");

// The declared width of the item code column (21 when the catalogue gives none).
int item_code_width(db::Connection& conn)
{
  for (const db::catalog::Column& column : db::catalog::columns(conn, QStringLiteral("stname"))) {
    if (column.name != QStringLiteral("icode"))
      continue;
    // A declared type ending in "(15)" gives 15; a type without a number in parentheses falls
    // through to 21.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\((\\d+)\\)")).match(column.type);
    if (m.hasMatch())
      return m.captured(1).toInt();
  }
  return 21;
}

// A LIKE pattern that matches texts beginning with `prefix` taken literally.
QString begins_with_pattern(const QString& prefix)
{
  // Backslash is LIKE's escape character and so is doubled first. "A_5%" becomes "A\_5\%%", where
  // only the last sign is a wildcard.
  QString escaped = prefix;
  escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
  return escaped + u'%';
}

QString without_trailing_blanks(QString text)
{
  while (text.endsWith(u' '))
    text.chop(1);
  return text;
}

} // namespace

QString NEXT_ITEM_CODE(db::Connection& conn, const QString& item_name)
{
  // A name of three letters such as "Nut" gives "Nut" and two blanks, so the serial starts at the
  // sixth character, where the query's substr looks for it.
  const QString prefix = item_name.left(5).leftJustified(5, u' ');
  const int width = item_code_width(conn);
  const int digits = width - 5;
  // Taken before the highest serial is read; afterwards, two callers could read the same one.
  // Other prefixes have other locks and do not wait.
  db::lock_for_transaction(conn, db::lookup_list_lock(QStringLiteral("STNAME ICODE ") + prefix));
  // Only the codes whose letters are followed by a serial count: another form of code under the
  // same letters ("CopperWire01") says nothing of the serials. One above the highest serial is a
  // code no item has.
  const db::Result r = conn.exec(QStringLiteral("SELECT COALESCE(max(substr(icode, 6)::numeric), 0) + 1 FROM stname "
                                                "WHERE icode LIKE $1 AND substr(icode, 6) ~ '^[0-9]+$'"),
                                 {Value(begins_with_pattern(without_trailing_blanks(prefix)))});
  // With a width of 21 and a highest serial of 41, "Copper Wire" gets "Coppe" and 42 filled up to
  // 16 digits; the first item gets 1. The pattern drops the padding, so for "Nut" the serials of
  // "Nutme" codes count as well: numbers may be skipped, but none is given twice.
  return prefix + QString::number(static_cast<long long>(r.value(0, 0).toDouble())).rightJustified(digits, u'0');
}

QString SPLIT_ITEM_VARIANT(db::Connection& conn, int company, const VariantSplit& split)
{
  db::Transaction tx(conn);
  share_and_check(conn, {NamedCode{NamedCode::Kind::Item, company, split.code}});
  ENSURE_PARAMETER(conn, QStringLiteral("COL"), split.colour, split.colour);
  const qsizetype mark = split.name.indexOf(kVariantMark);
  if (mark < 0) {
    const QString name = split.name.size() > split.longest_name ? split.name.left(split.longest_name - split.colour.size() - 4)
                                                                : split.name;
    const QString group = split.group.isEmpty() ? split.name.left(50).trimmed() : split.group;
    // Runs before the copy below, so the copied row takes over the group name written here. An
    // item that is a variant already keeps its group, and split.group is not used.
    conn.exec(QStringLiteral("UPDATE stname SET item = $1, gname = $2, color = 'N/A' WHERE icode = $3"),
              {Value(name + QStringLiteral(" #(N/A)")), Value(group), Value(split.code)});
  }
  // The code is drawn for the name without its colour: "Shirt #(Red)" gives "Shirt", so the
  // variants of one item share their first five characters.
  const QString base = mark < 0 ? split.name : split.name.left(mark);
  const QString code = NEXT_ITEM_CODE(conn, base);
  const QString variant_base = base.size() > split.longest_name ? base.left(split.longest_name - split.colour.size() - 3) : base;
  db::RowCopy copy;
  copy.from = QStringLiteral("stname");
  copy.to = QStringLiteral("stname");
  copy.where = QStringLiteral("icode = $1");
  // The order counts: $1 picks the row to copy, and $2 to $4 are the new code, name and colour
  // that copy.set refers to.
  copy.params = {Value(split.code), Value(code), Value(variant_base + kVariantMark + split.colour + u')'), Value(split.colour)};
  copy.set = {{QStringLiteral("icode"), QStringLiteral("$2")}, {QStringLiteral("item"), QStringLiteral("$3")},
              {QStringLiteral("color"), QStringLiteral("$4")}};
  db::copy_rows(conn, copy);
  tx.commit();
  return code;
}

void ENSURE_PARAMETER(db::Connection& conn, const QString& type, const QString& description, const QString& abbreviation)
{
  db::Transaction tx(conn);
  // Held before the search, so that two callers cannot both find nothing and both insert.
  db::lock_for_transaction(conn, db::lookup_list_lock(type));
  const db::Result found = conn.exec(QStringLiteral("SELECT 1 FROM parameter WHERE type = $1 AND description = $2"),
                                     {Value(type), Value(description)});
  // An entry found stays as it is, even when its abbreviation differs from the one given. For a
  // new one, a highest code of 7 gives 8, and a type without entries starts at 1.
  if (found.rows() == 0)
    conn.exec(QStringLiteral("INSERT INTO parameter (code, type, description, abvr, ecode) "
                             "SELECT c, $1, $2, $3, c FROM (SELECT COALESCE(max(code), 0) + 1 AS c FROM parameter WHERE type = $1) n"),
              {Value(type), Value(description), Value(abbreviation)});
  tx.commit();
}

void MARK_ITEM_FOR_EVALUATION(AppContext& ctx, const QString& item, const QString& store)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  db::LockSet marks;
  // Keeps two requests for the same item and store from both finding no row and inserting it
  // twice.
  marks.add(db::lookup_list_lock(QStringLiteral("STEVAL_ITEM")));
  share_and_check(conn, {NamedCode{NamedCode::Kind::Item, ctx.mCOMPANY_NUMBER, item}}, marks);
  const QList<Value> key{Value(ctx.mCOMPANY_NUMBER), Value(item), Value(store)};
  const db::Result found = conn.exec(QStringLiteral("SELECT 1 FROM steval_item WHERE company = $1 AND icode = $2 AND ofac = $3"), key);
  // The insert leaves ECHANGE to the update that follows, which serves new and existing rows
  // alike. EDATE is set by the insert only, so a repeated request keeps the first time.
  if (found.rows() == 0)
    conn.exec(QStringLiteral("INSERT INTO steval_item (company, icode, ofac, edate) VALUES ($1, $2, $3, $4)"),
              key + QList<Value>{Value(ctx.clock->now())});
  conn.exec(QStringLiteral("UPDATE steval_item SET echange = 1 WHERE company = $1 AND icode = $2 AND ofac = $3"), key);
  tx.commit();
}

void CLEAR_EVALUATION_DATE(db::Connection& conn, const QString& item)
{
  conn.exec(QStringLiteral("UPDATE stname SET evaldate = NULL WHERE icode = $1"), {Value(item)});
}

} // namespace stores
