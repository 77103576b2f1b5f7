#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QString>
#include <QStringList>

// How the reports and returns choose their employees: the coded class lists (departments,
// categories, grades, levels, locations) to pick from, and the conditions the picks make, every
// chosen text bound as a parameter so that no description or name can change a statement.

// The descriptions of each class in PARAMETER, by type (letter case and blanks aside).
struct ClassLists {
  QStringList departments; // type 'D'
  QStringList categories;  // 'N'
  QStringList grades;      // 'G'
  QStringList levels;      // 'J'
  QStringList locations;   // 'T'
};

enum class ClassListOrder { Code, CodeAndType, Description };
// Where an entry without the ordering code or description goes: the salary documents have always
// put it last, the statutory returns first.
enum class ClassListNulls { Last, First };

// The descriptions of each list in the order asked, ties in the order entered, every entry kept
// (the choice lists leave out repeats, the registers' boxes show them).
ClassLists read_class_lists(db::Connection& conn, ClassListOrder order, ClassListNulls nulls = ClassListNulls::Last);

// The entries chosen in each list; a list left empty does not narrow (nothing or everything was
// chosen in it).
struct ClassFilter {
  QStringList departments;
  QStringList categories;
  QStringList grades;
  QStringList levels;
};

// " AND <alias>edepartment IN ($n, ...)" and so on for every list that narrows, in the order
// department, category, grade, level; `alias` with its dot ("m.") or empty.
QString class_conditions(const ClassFilter& filter, QList<Value>& params, const QString& alias = {});

// The next parameter's placeholder ("$5"), its value appended.
QString bound(const Value& value, QList<Value>& params);

// "$3, $4": a placeholder for each of `values` (anything a Value is made from), the values
// appended to `params`.
template <typename Values>
QString bound_list(const Values& values, QList<Value>& params)
{
  QStringList marks;
  for (const auto& v : values)
    marks << bound(Value(v), params);
  return marks.join(QStringLiteral(", "));
}

// An employee's full name from EMPLOYEE_MASTER `alias` (with its dot, or empty): first, middle and
// last name, each without its trailing blanks, a blank after each of the first two. A missing
// part leaves only its blank, so an employee without a middle name still has a name.
QString full_name_sql(const QString& alias = {});
