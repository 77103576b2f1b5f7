/*
 * Reads and maintains the lists kept in the parameter table, where the rows of one type form a
 * list. The reading functions turn those rows into entries or choice items, while reorder_entries,
 * open_list and swap_codes change them. Deletions pass through remove_logged and new codes through
 * renumber, both called inside a transaction that the caller opens and commits. open_list may
 * renumber a list first and then reads it afresh.
 */
#include "signin/lookup_entries.h"

#include "db/column_of.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "schema/account.h"
#include "signin/lookup_rules.h"

#include <QHash>

#include <algorithm>

void log_lookup_change(AppContext& ctx, const QString& series, const QString& action_word, const QString& detail)
{
  log_action(ctx, {kLookupForm, series, action_word, 0, ctx.clock->today(), detail});
}

// For the book type the code column holds the company number, so it selects the rows and the
// description orders them. For other types the company is ignored and the code gives the order.
QList<LookupEntry> list_entries(db::Connection& conn, const QString& type, int company)
{
  if (type == kBookType)
    return lookup_entry_map().select(conn, QStringLiteral("type = $1 AND code = $2 ORDER BY description, rowpos"),
                                     {Value(type), Value(company)});
  return lookup_entry_map().select(conn, QStringLiteral("type = $1 ORDER BY code, rowpos"), {Value(type)});
}

std::optional<LookupEntry> entry_by_rowpos(db::Connection& conn, int rowpos)
{
  const QList<LookupEntry> found = lookup_entry_map().select(conn, QStringLiteral("rowpos = $1"), {Value(rowpos)});
  if (found.isEmpty())
    return std::nullopt;
  return found.first();
}

// An empty list proposes 1, and a highest code of 7 proposes 8; gaps lower down are not filled.
// The number is only read, not reserved.
int proposed_code(db::Connection& conn, const QString& type)
{
  return static_cast<int>(
    conn.exec(QStringLiteral("SELECT COALESCE(MAX(code), 0) + 1 FROM parameter WHERE type = $1"), {Value(type)})
      .value(0, 0)
      .toInt());
}

QList<ListItem> source_items(db::Connection& conn, ListSource source)
{
  // by_description puts the description in both halves of the item; otherwise the second half is
  // the abvr.
  const auto entries_of = [&](const char* type, bool by_description) {
    QList<ListItem> items;
    for (const LookupEntry& e : list_entries(conn, QString::fromLatin1(type)))
      items << ListItem{e.description.trimmed(), by_description ? e.description.trimmed() : e.abvr.trimmed()};
    return items;
  };
  switch (source) {
  case ListSource::None:
    return {};
  case ListSource::FormTypes:
    return entries_of("E", false);
  case ListSource::Departments:
    return entries_of("D", false);
  case ListSource::RelatedClasses:
    return {{QStringLiteral("OTHERS"), QStringLiteral("OTHERS")}, {QStringLiteral("MEDICAL"), QStringLiteral("MEDICAL")}};
  case ListSource::RateCategories: {
    QList<ListItem> items = entries_of("R", true);
    // list_entries returns code order, so the items are sorted again by their text.
    std::sort(items.begin(), items.end(), [](const ListItem& a, const ListItem& b) { return a.text < b.text; });
    return items;
  }
  case ListSource::Warehouses: {
    QList<ListItem> items;
    for (const LookupEntry& e : list_entries(conn, QStringLiteral("F")))
      items << ListItem{e.abvr.trimmed(), e.abvr.trimmed()};
    return items;
  }
  case ListSource::Series: {
    QList<ListItem> items;
    QStringList seen;
    // Series are gathered from two fields of each row and kept at their first appearance: rows
    // giving A, B and then B, C list A, B, C.
    for (const LookupEntry& e : list_entries(conn, QStringLiteral("F")))
      for (const QString& series : series_of(e.line1) + series_of(e.line4))
        if (!seen.contains(series)) {
          seen << series;
          items << ListItem{series, series};
        }
    return items;
  }
  }
  return {};
}

QStringList unit_names(db::Connection& conn, bool from)
{
  // The column is one of two fixed words, so it can go into the statement text. Grouping with
  // MIN(code) lists a repeated name once, at its lowest code: one held under codes 2 and 5 sorts
  // as 2.
  const QString column = from ? QStringLiteral("description") : QStringLiteral("abvr");
  const db::Result r = conn.exec(QStringLiteral("SELECT TRIM(%1) FROM parameter WHERE type = 'L' AND COALESCE(TRIM(%1), '') <> '' "
                                                "GROUP BY TRIM(%1) ORDER BY MIN(code)")
                                   .arg(column));
  return db::column_of(r);
}

QList<ListItem> book_accounts(db::Connection& conn)
{
  QList<ListItem> items;
  for (const schema::Account& a : schema::account_list(conn, {{"A0305"}, true}))
    items << ListItem{a.acname, a.mcode};
  return items;
}

namespace {

// Removes one row in the open transaction after its line in the work log.
void remove_logged(AppContext& ctx, const QString& series, const QString& action_word, int rowpos,
                   const QString& condition = {})
{
  // The row number is written into the text so that the log line names the row. The extra
  // condition goes only to the executed statement.
  const QString statement = QStringLiteral("DELETE FROM parameter WHERE rowpos = %1").arg(rowpos);
  log_lookup_change(ctx, series, action_word, statement);
  ctx.CS_BRIMVALETTA.exec(statement + condition);
}

// Gives the rows their new codes. The codes of a list are unique, so they pass through negative
// numbers first: no row takes a code that another has not yet given up.
void renumber(db::Connection& conn, const QList<QPair<int, int>>& rowpos_code)
{
  // Rows are updated one at a time: swapping codes 3 and 4 goes through -4 and -3 before 4 and 3
  // are set. The codes passed in must be distinct and above zero, as zero has no negative to wait
  // under.
  for (const auto& [rowpos, code] : rowpos_code)
    conn.exec(QStringLiteral("UPDATE parameter SET code = $1 WHERE rowpos = $2"), {Value(-code), Value(rowpos)});
  for (const auto& [rowpos, code] : rowpos_code)
    conn.exec(QStringLiteral("UPDATE parameter SET code = $1 WHERE rowpos = $2"), {Value(code), Value(rowpos)});
}

} // namespace

void reorder_entries(AppContext& ctx, const QString& type)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  const QString order = type == QLatin1String("Z") ? QStringLiteral("ecode NULLS FIRST, TRIM(description), rowpos")
                                                   : QStringLiteral("TRIM(description), rowpos");
  // FOR UPDATE holds the rows until the commit, so no one else changes them between the reading
  // and the renumbering. Only rowpos and description are fetched, so the other fields of these
  // entries must not be relied on.
  const QList<LookupEntry> rows = lookup_entry_map().read(conn.exec(
    QStringLiteral("SELECT rowpos, COALESCE(TRIM(description), '') AS description FROM parameter WHERE type = $1 ORDER BY ")
      + order + QStringLiteral(" FOR UPDATE"),
    {Value(type)}));
  QList<QPair<int, int>> codes;
  // Starts empty, so blank descriptions at the head of the list count as repeats and are removed.
  QString previous;
  for (const LookupEntry& e : rows) {
    if (e.description == previous) {
      remove_logged(ctx, type, QStringLiteral("REORG PARA"), e.rowpos);
      continue;
    }
    // Codes run from 1 without gaps over the rows that stay: "A", "A", "B" keeps the first "A" as
    // 1 and gives "B" 2.
    codes << qMakePair(e.rowpos, static_cast<int>(codes.size()) + 1);
    previous = e.description;
  }
  // Comes after the deletions, so a removed row no longer holds a code that another row is about
  // to take.
  renumber(conn, codes);
  tx.commit();
}

QList<LookupEntry> open_list(AppContext& ctx, const LookupType& type)
{
  // Must run before the list is read, so that the entries shown carry their new codes.
  if (type.renumbered_on_open)
    reorder_entries(ctx, type.type);
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  QList<LookupEntry> shown;
  for (const LookupEntry& e : list_entries(conn, type.type, ctx.mCOMPANY_NUMBER)) {
    if (!e.description.trimmed().isEmpty() && !e.abvr.trimmed().isEmpty()) {
      shown << e;
      continue;
    }
    // Each incomplete row has its own transaction, so rows already removed stay removed if a later
    // one fails.
    db::Transaction tx(conn);
    // The condition tests the row again at the moment of deletion: one that was completed since
    // the list was read is kept.
    remove_logged(ctx, type.type, QStringLiteral("LST PARA DBLCLK"), e.rowpos,
                  QStringLiteral(" AND (COALESCE(TRIM(description), '') = '' OR COALESCE(TRIM(abvr), '') = '')"));
    tx.commit();
  }
  return shown;
}

void swap_codes(db::Connection& conn, int rowpos_a, int rowpos_b)
{
  db::Transaction tx(conn);
  const QList<LookupEntry> rows = lookup_entry_map().read(conn.exec(
    QStringLiteral("SELECT rowpos, code FROM parameter WHERE rowpos IN ($1, $2) FOR UPDATE"), {Value(rowpos_a), Value(rowpos_b)}));
  QHash<int, int> code;
  for (const LookupEntry& e : rows)
    code.insert(e.rowpos, e.code);
  // Nothing changes when a row is gone or both arguments name the same row, because the map then
  // holds fewer than two codes.
  if (code.size() == 2)
    renumber(conn, {qMakePair(rowpos_a, code.value(rowpos_b)), qMakePair(rowpos_b, code.value(rowpos_a))});
  tx.commit();
}
