#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rules of the list, tree and grid helpers without any widget: report windows narrow a report
// to the entries chosen in a multi-select list, passed to SQL as an IN list; list_widgets.h applies
// them to real controls. Entries often carry a display text and a code separated by ":;".

inline const QString kCodeSeparator = QStringLiteral(":;");

// The selection IN list, ('D01','D02'): each chosen entry (or only its code, the part after ":;")
// as an SQL literal, apostrophes doubled. Empty when nothing or everything is selected, so the
// report is not narrowed.
QString selected_list(const QStringList& entries, const QList<bool>& selected, bool code_only);

// The same from the whole texts of the entries.
QString selected_in_list(const QStringList& entries, const QList<bool>& selected);

// The rows REMOVE_DUPLICATES removes, last first: each entry equal to the one before it.
QList<int> duplicate_rows(const QStringList& entries);

// LIST_HAS_ITEM: `empty_result` for an empty list; with `any_selected`, whether any entry is
// selected; otherwise whether an entry equals the (non-empty) text exactly.
bool list_has_item(const QStringList& entries, const QList<bool>& selected, const QString& text,
                   bool empty_result, bool any_selected);

// Tree keys: a one-character root and two characters a level, so a node's ancestors have the 1, 3,
// 5, ... character beginnings of its key. The nodes to expand so that the node at `index` (in the
// order of `keys`) can be seen: its ancestors, found in order up to it, itself excluded.
QList<int> tree_path_to_expand(const QStringList& keys, int index);

// The checked nodes whose key begins the given key: the node itself and its ancestors.
QList<int> path_nodes_to_uncheck(const QStringList& keys, const QList<bool>& checked, const QString& key);

// Which column of a grid was sorted last and how (1 ascending, 2 descending; 0 before any sort).
struct GridSortState {
  int column = 0;
  int order = 0;
};

// The order of a click on a column heading: ascending, unless the same column was sorted ascending
// last time; the state follows.
int next_sort_order(GridSortState& state, int column);

// A heading without, and with, the sort mark ("< " ascending, "> " descending).
QString heading_without_mark(const QString& heading);
QString heading_with_mark(const QString& heading, int order);

// The printers `lpstat -v` lists ("device for NAME: URI"), each as "NAME (on) URI", and the
// default destination `lpstat -d` names ("system default destination: NAME").
struct PrinterList {
  QStringList entries;
  int default_index = -1;
};
PrinterList printer_list(const QString& lpstat_devices, const QString& lpstat_default);
