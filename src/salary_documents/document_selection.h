#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the salary reports share to choose their employees: the coded class lists (departments,
// categories, grades, levels, locations) to pick from, and the conditions the picks make, every
// chosen text bound as a parameter so that no description or name can change a statement.

struct ClassLists {
  QStringList departments; // PARAMETER type 'D'
  QStringList categories;  // 'N'
  QStringList grades;      // 'G'
  QStringList levels;      // 'J'
  QStringList locations;   // 'T'
};

enum class ClassListOrder { Code, CodeAndType, Description };

// The descriptions of each list in the order asked.
ClassLists read_class_lists(db::Connection& conn, ClassListOrder order);

// The entries chosen in each check-list; a list left empty does not narrow (nothing or everything
// was chosen in it).
struct ClassFilter {
  QStringList departments;
  QStringList categories;
  QStringList grades;
  QStringList levels;
};

// "($3, $4)": the values appended to `params` and named by their numbers.
QString bound_list(const QStringList& values, QList<Value>& params);

// " AND <alias>edepartment IN (...)" and so on for every list that narrows, in the order
// department, category, grade, level; `alias` with its dot ("m.") or empty.
QString class_conditions(const ClassFilter& filter, const QString& alias, QList<Value>& params);

// The next parameter's placeholder ("$5"), its value appended.
QString bound(const Value& value, QList<Value>& params);

// An employee's full name from EMPLOYEE_MASTER `alias` (with its dot): first, middle and last name,
// each trimmed, a blank after each of the first two. A missing part leaves only its blank, so an
// employee without a middle name still has a name.
QString full_name_sql(const QString& alias);
