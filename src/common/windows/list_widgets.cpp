/*
 * Applies the list, tree and grid rules to live Qt controls. Most helpers first copy a control's
 * rows into plain lists of texts, selection flags or node keys, pass those to the rule functions,
 * and act on the row numbers that come back. Those numbers fit only the control as it was copied,
 * so nothing may add, remove or reorder rows in between. A grid's sort state travels with the grid
 * itself, and the printer list is built from the output of lpstat.
 */
#include "common/windows/list_widgets.h"

#include "common/entry_behaviour.h"
#include "common/list_helpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QProcess>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The dynamic property in which a grid carries its sorted column and order, as a list of two
// integers.
const char kSortState[] = "brim_grid_sort";

QStringList texts_of(const QListWidget* list)
{
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}

QList<bool> selection_of(const QListWidget* list)
{
  QList<bool> selected;
  for (int i = 0; i < list->count(); ++i)
    selected << list->item(i)->isSelected();
  return selected;
}

// Walks parents before their children, collapsed branches included; a node's place in the result
// is its index for the rules. The tree still owns the nodes.
QList<QTreeWidgetItem*> nodes_of(QTreeWidget* tree)
{
  QList<QTreeWidgetItem*> nodes;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    nodes << *it;
  return nodes;
}

// One key for each node in the same order, an empty one where the node has none, so that index i
// names the same node in both lists.
QStringList keys_of(const QList<QTreeWidgetItem*>& nodes)
{
  QStringList keys;
  for (const QTreeWidgetItem* n : nodes)
    keys << n->data(0, kTreeKeyRole).toString();
  return keys;
}

// Blocks the caller for up to five seconds. A command that cannot start or does not end in time
// gives an empty text.
QString run_lpstat(const QString& option)
{
  QProcess lpstat;
  lpstat.start(QStringLiteral("lpstat"), {option});
  if (!lpstat.waitForFinished(5000))
    return {};
  return QString::fromLocal8Bit(lpstat.readAllStandardOutput());
}

void remark_heading(QTableWidget* grid, int column, int order)
{
  // The column sorted before may be none or no longer exist, and a column may have no heading
  // item; both are passed over.
  QTableWidgetItem* item = column >= 0 && column < grid->columnCount() ? grid->horizontalHeaderItem(column) : nullptr;
  if (!item)
    return;
  // The old mark is taken off first, so that marks do not pile up on repeated sorts. Order 0
  // leaves the heading plain.
  const QString plain = heading_without_mark(item->text());
  item->setText(order ? heading_with_mark(plain, order) : plain);
}

// A pale shade of the selection colour, three tenths of the way from the background to it.
QColor pale_selection(const QPalette& palette, QPalette::ColorGroup group)
{
  const QColor base = palette.color(group, QPalette::Base);
  const QColor selection = palette.color(group, QPalette::Highlight);
  // Works towards a darker or a lighter colour alike: from 255 to 55 gives 255 - 60 = 195.
  const auto pale = [](int from, int to) { return from + (to - from) * 3 / 10; };
  return QColor(pale(base.red(), selection.red()), pale(base.green(), selection.green()),
                pale(base.blue(), selection.blue()));
}

// The selection as the list's focus has it, worked out as each entry is painted: the list paints
// itself again as it gains or loses the focus.
class SelectionWithFocus final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
  {
    QStyledItemDelegate::initStyleOption(option, index);
    // An entry painted without a widget counts as one without the focus.
    if (!(option->state & QStyle::State_Selected) || (option->widget && option->widget->hasFocus()))
      return;
    // A ticked line: the ticks are the list's value (a list's lines may all take a tick; only
    // those given one show it).
    if (index.data(Qt::CheckStateRole).isValid()) {
      option->state &= ~QStyle::State_Selected;
      return;
    }
    // Both groups are set, as the style picks one by whether the window is active. The option's
    // palette belongs to this one painting, so the list's own colours stay as they are.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      option->palette.setColor(group, QPalette::Highlight, pale_selection(option->palette, group));
      option->palette.setColor(group, QPalette::HighlightedText, option->palette.color(group, QPalette::Text));
    }
  }
};

} // namespace

void show_selection_with_focus(QAbstractItemView* list)
{
  // The view does not take ownership of a delegate; being the list's child, it is deleted with the
  // list.
  list->setItemDelegate(new SelectionWithFocus(list));
}

QListWidget* list_box(QWidget* parent, const QString& name)
{
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  show_selection_with_focus(list);
  return list;
}

QString SELECTED_LIST(const QListWidget* list, bool code_only)
{
  return selected_list(texts_of(list), selection_of(list), code_only);
}

QString SELECTED_IN_LIST(const QListWidget* list) { return selected_in_list(texts_of(list), selection_of(list)); }

int SELECTED_COUNT(const QWidget* control)
{
  const auto* list = qobject_cast<const QListWidget*>(control);
  return list ? static_cast<int>(list->selectedItems().size()) : 0;
}

void SELECT_ALL(QWidget* control, bool select)
{
  auto* list = qobject_cast<QListWidget*>(control);
  if (!list)
    return;
  // In a single-selection list each selection replaces the one before, so going upwards leaves row
  // 0 selected.
  for (int i = list->count() - 1; i >= 0; --i)
    list->item(i)->setSelected(select);
}

void REMOVE_DUPLICATES(QListWidget* list)
{
  // Each removal moves the later rows up by one, so this loop relies on duplicate_rows giving the
  // highest row first.
  for (const int row : duplicate_rows(texts_of(list)))
    delete list->takeItem(row);
}

void REMOVE_SELECTED(QListWidget* list, bool all)
{
  // From the end, so that a removal shifts only rows already looked at. Going forwards with rows 1
  // and 2 selected, taking row 1 would move row 2 into its place and skip it.
  for (int i = list->count() - 1; i >= 0; --i)
    if (all || list->item(i)->isSelected())
      delete list->takeItem(i);
}

// Appends the texts in the source's order; ticks and other item data do not go along. The two
// lists must be different, since the loop reads the source's count afresh while the target grows.
void MOVE_SELECTED(QListWidget* source, QListWidget* target, bool all, bool remove)
{
  if (!all && source->selectedItems().isEmpty())
    return;
  for (int i = 0; i < source->count(); ++i)
    if (all || source->item(i)->isSelected())
      target->addItem(source->item(i)->text());
  if (remove)
    REMOVE_SELECTED(source, all);
}

bool COMBO_HAS_ITEM(const QComboBox* combo, const QString& text)
{
  return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

bool LIST_HAS_ITEM(const QListWidget* list, const QString& text, bool empty_result, bool any_selected)
{
  return list_has_item(texts_of(list), selection_of(list), text, empty_result, any_selected);
}

QString FIND_LIST_ITEM(const QListWidget* list, const QString& code, const QString& separator,
                       bool first_when_missing, bool return_index)
{
  return find_list_item(texts_of(list), code, separator, first_when_missing, return_index);
}

void EXPAND_TREE_PATH(QTreeWidget* tree, int index)
{
  const QList<QTreeWidgetItem*> nodes = nodes_of(tree);
  for (const int i : tree_path_to_expand(keys_of(nodes), index))
    nodes.at(i)->setExpanded(true);
}

void UNCHECK_PATH_NODES(QTreeWidget* tree, const QString& key)
{
  const QList<QTreeWidgetItem*> nodes = nodes_of(tree);
  QList<bool> checked;
  // Ticks are gathered in node order to match the keys; a partly ticked node counts as not ticked.
  for (const QTreeWidgetItem* n : nodes)
    checked << (n->checkState(0) == Qt::Checked);
  for (const int i : path_nodes_to_uncheck(keys_of(nodes), checked, key))
    nodes.at(i)->setCheckState(0, Qt::Unchecked);
}

void SORT_GRID_COLUMN(QTableWidget* grid, int column, int secondary_column)
{
  const QList<QVariant> saved = grid->property(kSortState).toList();
  GridSortState state;
  // A grid not sorted before has no such property and starts from the default state.
  if (saved.size() == 2)
    state = {saved.at(0).toInt(), saved.at(1).toInt()};
  // Kept before next_sort_order moves the state on to the new column, to clear the old heading
  // below.
  const int previous = state.column;
  // Keeps the passing order by the secondary column from being painted.
  grid->setUpdatesEnabled(false);
  // The table's sort is stable, so rows equal in the column keep the secondary order.
  if (secondary_column >= 0 && secondary_column != column)
    grid->sortItems(secondary_column, Qt::AscendingOrder);
  const int order = next_sort_order(state, column);
  grid->sortItems(column, order == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
  grid->setProperty(kSortState, QList<QVariant>{state.column, state.order});
  // The old mark goes before the new one is set: when the same column is sorted again, the other
  // order would wipe out the new mark.
  remark_heading(grid, previous, 0);
  remark_heading(grid, column, order);
  grid->setUpdatesEnabled(true);
}

void LIST_PRINTERS(QComboBox* combo)
{
  combo->clear();
  // Two runs of lpstat, one after the other, so the caller may wait up to ten seconds.
  const PrinterList printers = printer_list(run_lpstat(QStringLiteral("-v")), run_lpstat(QStringLiteral("-d")));
  combo->addItems(printers.entries);
  if (printers.default_index >= 0)
    combo->setCurrentIndex(printers.default_index);
}
