/*
 * Fills four list widgets from one set of class entries, then reads the filter back twice: with
 * the selection as filled, and after some rows are deselected.
 */
#include "common/windows/choice_lists.h"

#include <QListWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QStringList texts(const QListWidget* list)
{
  QStringList t;
  for (int i = 0; i < list->count(); ++i)
    t << list->item(i)->text();
  return t;
}

} // namespace

// The four class lists show each entry once after itself, all chosen; a list narrows the filter
// only while some but not all of its entries are chosen.
TEST(ClassChoiceLists, FilledOnceEachAllChosenAndNarrowingOnlyWhenPartlyChosen)
{
  QWidget owner;
  // The checks below go by position: index 0 holds departments, index 2 grades.
  const QList<QListWidget*> lists{choice_list(&owner, QStringLiteral("LST_DEPARTMENT")),
                                  choice_list(&owner, QStringLiteral("LST_CATEGORY")),
                                  choice_list(&owner, QStringLiteral("LST_GRADE")),
                                  choice_list(&owner, QStringLiteral("LST_LEVEL"))};
  ClassLists classes;
  // The repeated STORES stands next to its twin, so four entries must give three rows.
  classes.departments = {"ADMIN", "STORES", "STORES", "WORKS"};
  classes.categories = {"STAFF"};
  classes.grades = {"G1", "G2"};
  classes.levels = {};
  fill_class_lists(lists, classes);

  EXPECT_EQ(texts(lists[0]), (QStringList{"ADMIN", "STORES", "WORKS"}));
  EXPECT_EQ(lists[0]->selectedItems().size(), 3);
  // An empty list in the filter means no narrowing, so three of three departments chosen must not
  // come back as three names.
  const ClassFilter all = chosen_classes(lists);
  EXPECT_TRUE(all.departments.isEmpty() && all.categories.isEmpty() && all.grades.isEmpty() && all.levels.isEmpty());

  // Row 1 is STORES, which leaves two of three departments chosen; both grades are deselected
  // next.
  lists[0]->item(1)->setSelected(false);
  lists[2]->item(0)->setSelected(false);
  lists[2]->item(1)->setSelected(false);
  const ClassFilter some = chosen_classes(lists);
  EXPECT_EQ(some.departments, (QStringList{"ADMIN", "WORKS"}));
  EXPECT_TRUE(some.categories.isEmpty());
  EXPECT_TRUE(some.grades.isEmpty()) << "nothing chosen narrows nothing";
}
