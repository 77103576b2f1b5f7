#pragma once

#include "common/employee_classes.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QWidget;

// The lists the report windows narrow their employees or heads by: every entry chosen at the
// start, a list with all or none chosen narrowing nothing.

// A list whose entries are chosen by clicking them; without the focus a chosen entry shows in a pale
// shade of the selection colour (show_selection_with_focus), so that a list with every entry chosen
// is no block of solid colour beside the field the focus is in.
QListWidget* choice_list(QWidget* parent, const QString& name);
// Fills the list, every entry chosen, an entry equal to the one before it left out.
void fill_choice_list(QListWidget* list, const QStringList& entries);
// The chosen entries; empty when all or none are chosen (the list does not narrow).
QStringList chosen_entries(const QListWidget* list);

// The department, category, grade and level lists, in that order, filled from `classes` and read
// back as the filter they choose.
void fill_class_lists(const QList<QListWidget*>& lists, const ClassLists& classes);
ClassFilter chosen_classes(const QList<QListWidget*>& lists);
// The department, category, grade and level boxes of a register, in that order, filled from
// `classes` with every entry kept and none chosen.
void fill_class_boxes(const QList<QComboBox*>& boxes, const ClassLists& classes);
