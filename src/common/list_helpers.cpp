/*
 * Works out list selections, tree paths, sort marks and printer entries from plain lists and
 * strings, leaving the controls themselves to the caller. Entries and their selection flags are
 * parallel lists matched by index, and a flag list that is too short counts as unselected at its
 * end. Results that name rows or nodes are indexes into the lists passed in, so they hold only
 * while those lists are unchanged.
 */
#include "common/list_helpers.h"

#include "db/db_connection.h"
#include "common/entry_behaviour.h"

namespace {

bool is_selected(const QList<bool>& selected, int i) { return i < selected.size() && selected.at(i); }

int selected_count(const QList<bool>& selected) { return static_cast<int>(selected.count(true)); }

QString in_list(const QStringList& parts)
{
  QStringList quoted;
  for (const QString& p : parts)
    quoted << db::quote_literal(p);
  return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString chosen_in_list(const QStringList& entries, const QList<bool>& selected, bool code_only)
{
  // Flags beyond the last entry are cut off first; otherwise they could make a partial choice look
  // like a full one and drop the filter.
  const int chosen = selected_count(selected.mid(0, entries.size()));
  if (chosen == 0 || chosen == entries.size())
    return {};
  QStringList parts;
  for (int i = 0; i < entries.size(); ++i)
    if (is_selected(selected, i))
      parts << (code_only ? code_part(entries.at(i), kCodeSeparator) : entries.at(i));
  return in_list(parts);
}

} // namespace

QString selected_list(const QStringList& entries, const QList<bool>& selected, bool code_only)
{
  return chosen_in_list(entries, selected, code_only);
}

QString selected_in_list(const QStringList& entries, const QList<bool>& selected)
{
  return chosen_in_list(entries, selected, false);
}

QList<int> duplicate_rows(const QStringList& entries)
{
  QList<int> rows;
  // Going from the end keeps the remaining indexes right while the caller removes rows: A, A, B, B
  // gives 3, 1. Equal entries that are not neighbours are not found, so the list has to be sorted.
  for (int i = static_cast<int>(entries.size()) - 1; i >= 1; --i)
    if (entries.at(i) == entries.at(i - 1))
      rows << i;
  return rows;
}

bool list_has_item(const QStringList& entries, const QList<bool>& selected, const QString& text,
                   bool empty_result, bool any_selected)
{
  if (entries.isEmpty())
    return empty_result;
  // With any_selected the text plays no part.
  if (any_selected)
    return selected_count(selected) > 0;
  return !text.isEmpty() && entries.contains(text);
}

QList<int> tree_path_to_expand(const QStringList& keys, int index)
{
  QList<int> nodes;
  if (index < 0 || index >= keys.size())
    return nodes;
  const QString& key = keys.at(index);
  qsizetype length = 1;
  // One pass is enough only because parents stand before their children. For the key "A0102" it
  // looks for "A", then "A01", and stops at length 5, the node itself. If an ancestor is missing,
  // the length stays put and no deeper one is found.
  for (int i = 0; i <= index && length < key.size(); ++i) {
    if (keys.at(i) == key.left(length)) {
      nodes << i;
      length += 2;
    }
  }
  return nodes;
}

QList<int> path_nodes_to_uncheck(const QStringList& keys, const QList<bool>& checked, const QString& key)
{
  QList<int> nodes;
  for (int i = 0; i < keys.size(); ++i)
    if (is_selected(checked, i) && key.startsWith(keys.at(i)))
      nodes << i;
  return nodes;
}

int next_sort_order(GridSortState& state, int column)
{
  // Repeated clicks on one column give 1, 2, 1. Testing the order too makes the first click on
  // column 0 ascending, since a fresh state already holds column 0.
  const int order = state.column == column && state.order == 1 ? 2 : 1;
  state = {column, order};
  return order;
}

QString heading_without_mark(const QString& heading)
{
  // Takes off one mark only, so a heading must pass through here before it gets a new mark, or the
  // marks pile up.
  if (heading.startsWith(QLatin1String("< ")) || heading.startsWith(QLatin1String("> ")))
    return heading.mid(2);
  return heading;
}

QString heading_with_mark(const QString& heading, int order)
{
  return (order == 2 ? QStringLiteral("> ") : QStringLiteral("< ")) + heading;
}

PrinterList printer_list(const QString& lpstat_devices, const QString& lpstat_default)
{
  PrinterList list;
  const QString device_prefix = QStringLiteral("device for ");
  QString default_name;
  const qsizetype colon = lpstat_default.indexOf(QLatin1Char(':'));
  if (colon >= 0)
    default_name = lpstat_default.mid(colon + 1).trimmed();
  for (const QString& line : lpstat_devices.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (!line.startsWith(device_prefix))
      continue;
    // The blank after the colon is part of the search, so a colon inside the device address does
    // not end the name.
    const qsizetype sep = line.indexOf(QStringLiteral(": "), device_prefix.size());
    if (sep < 0)
      continue;
    const QString name = line.mid(device_prefix.size(), sep - device_prefix.size());
    // The size before the append is the index this entry is about to get.
    if (name == default_name)
      list.default_index = static_cast<int>(list.entries.size());
    list.entries << name + QStringLiteral(" (on) ") + line.mid(sep + 2).trimmed();
  }
  return list;
}
