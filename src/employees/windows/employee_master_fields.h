#pragma once

#include "employees/employee.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

class QWidget;

// The employee master's entry fields, each described once: its control, caption and frame, what
// it takes, how its text is changed as it is left, and the record member it shows and writes.
// Showing an employee and reading the fields back both go through this table.
struct MasterField {
  enum Kind { Text, AnyText, Number, List, Date, Check };
  enum Case { AsTyped, Upper, Proper, Lower };
  const char* control;
  const char* caption;
  const char* frame;
  Kind kind;
  int width;      // characters it takes
  Case on_leave = AsTyped;
  QString Employee::*text = nullptr;
  double Employee::*number = nullptr;
  std::optional<QDate> Employee::*date = nullptr;
  bool Employee::*flag = nullptr;
};

// The frames of the window's tabs, in tab order: the column of the tab each stands in (0 left, 1
// right, -1 across the tab) and how many label and field pairs stand on one line of it.
struct MasterFrame {
  const char* name;
  const char* caption;
  int tab;
  int column;
  int pairs_per_line;
};

const QList<MasterField>& master_fields();
const QList<MasterFrame>& master_frames();

// The fields of the window by control name.
using FieldMap = QHash<QString, QWidget*>;

// Fills the fields from the employee: Null dates of birth, leaving and next increment show the
// picker's latest date, the other Null dates today.
void show_master_fields(const FieldMap& fields, const Employee& e, const QDate& today);
// Writes the fields into the employee; the members no field shows keep their values.
void read_master_fields(const FieldMap& fields, Employee& e);
// The text a field is left with, after its case rule.
QString text_on_leave(MasterField::Case rule, const QString& text);
