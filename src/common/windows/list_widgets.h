#pragma once

#include <QString>
#include <Qt>

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QTableWidget;
class QTreeWidget;
class QWidget;

// The list, tree and grid helpers applied to real controls (the rules are in list_helpers.h).
// A tree node's key is the text of its Qt::UserRole data in column 0; nodes are counted in the
// order the tree shows them, from 0.

inline constexpr int kTreeKeyRole = Qt::UserRole;

// The list shows its selection in the desktop's selection colour only while it has the focus, so
// that the clerk sees which field the focus is in. Without it, an entry chosen as the list's value
// (a report's choices, the company picked) shows in a pale shade of that colour, and a ticked
// list, whose value is its ticks, shows none: its selection only marked where the keyboard was.
void show_selection_with_focus(QAbstractItemView* list);
// A list box of that name whose selection shows so.
QListWidget* list_box(QWidget* parent, const QString& name);

QString SELECTED_LIST(const QListWidget* list, bool code_only);
QString SELECTED_IN_LIST(const QListWidget* list);
// 0 for a control that is not a list box.
int SELECTED_COUNT(const QWidget* control);
// Nothing for a control that is not a list box.
void SELECT_ALL(QWidget* control, bool select);
void REMOVE_DUPLICATES(QListWidget* list);
void REMOVE_SELECTED(QListWidget* list, bool all);
void MOVE_SELECTED(QListWidget* source, QListWidget* target, bool all, bool remove);
bool COMBO_HAS_ITEM(const QComboBox* combo, const QString& text);
bool LIST_HAS_ITEM(const QListWidget* list, const QString& text, bool empty_result, bool any_selected);
QString FIND_LIST_ITEM(const QListWidget* list, const QString& code, const QString& separator,
                       bool first_when_missing, bool return_index);
void EXPAND_TREE_PATH(QTreeWidget* tree, int index);
void UNCHECK_PATH_NODES(QTreeWidget* tree, const QString& key);
// Sorts by the column (ascending, or descending on a second click), first by the secondary column
// when one (0 or more, not the column) is given; the heading shows "< " or "> ". Each grid keeps
// its own sort state.
void SORT_GRID_COLUMN(QTableWidget* grid, int column, int secondary_column = -1);
// The installed printers as "NAME (on) DEVICE", the default one chosen.
void LIST_PRINTERS(QComboBox* combo);
