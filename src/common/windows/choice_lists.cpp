/*
 * Fills the selection lists and class boxes and turns what is selected back into a filter, where
 * an empty list of entries means no narrowing. The class functions pair widgets with entries by
 * position alone, so the order in class_entries must match the one chosen_classes reads.
 */
#include "common/windows/choice_lists.h"

#include "common/windows/list_widgets.h"

#include <QComboBox>
#include <QListWidget>

QListWidget* choice_list(QWidget* parent, const QString& name)
{
  QListWidget* list = list_box(parent, name);
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  return list;
}

void fill_choice_list(QListWidget* list, const QStringList& entries)
{
  list->clear();
  list->addItems(entries);
  REMOVE_DUPLICATES(list);
  SELECT_ALL(list, true);
}

QStringList chosen_entries(const QListWidget* list)
{
  QStringList chosen;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected())
      chosen << list->item(i)->text();
  // With 2 of 3 selected, those two come back; with 3 of 3, or in a list without entries, the
  // result is empty.
  return chosen.size() == list->count() ? QStringList() : chosen;
}

namespace {

// The pointers lead into `classes`, which must outlive their use.
QList<const QStringList*> class_entries(const ClassLists& classes)
{
  return {&classes.departments, &classes.categories, &classes.grades, &classes.levels};
}

} // namespace

void fill_class_lists(const QList<QListWidget*>& lists, const ClassLists& classes)
{
  const QList<const QStringList*> entries = class_entries(classes);
  for (int i = 0; i < lists.size(); ++i)
    fill_choice_list(lists[i], *entries[i]);
}

void fill_class_boxes(const QList<QComboBox*>& boxes, const ClassLists& classes)
{
  const QList<const QStringList*> entries = class_entries(classes);
  for (int i = 0; i < boxes.size(); ++i) {
    boxes[i]->addItems(*entries[i]);
    // Adding to an empty box makes its first entry current; this undoes it.
    boxes[i]->setCurrentIndex(-1);
  }
}

ClassFilter chosen_classes(const QList<QListWidget*>& lists)
{
  return {chosen_entries(lists[0]), chosen_entries(lists[1]), chosen_entries(lists[2]), chosen_entries(lists[3])};
}
