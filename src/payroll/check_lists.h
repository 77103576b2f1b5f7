#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct AppContext;

// The two check lists a payroll clerk runs before the salary run, as report text files that the
// workbook export turns into workbooks.

// The selections of the monthly entry check list; an empty one does not narrow.
struct CheckListSelection {
  QString department;
  QString category;
  QString grade;
  QString level;
};

// Every employee in service on the month's first day (narrowed by the selections), with the
// month's values of the keyed heads of types A, B and D from the regular row. False when the file
// could not be written.
bool write_monthly_entry_check_list(AppContext& ctx, const QDate& month, const CheckListSelection& selection,
                                    const QString& path);

// Every overtime employee who worked overtime in the month: normal and double overtime hours and
// amounts from the day record, on the basic salary of the latest revision. When no employee has
// overtime terms nothing is written and `nobody` says so. False when the file was not written.
bool write_overtime_check_list(AppContext& ctx, const QDate& month, const QString& path, QString* nobody);

// The descriptions of a lookup list (PARAMETER of the type: "D" departments, "N" categories, "G"
// grades, "J" levels), in code order.
QStringList lookup_descriptions(AppContext& ctx, const QString& type);

// Where the two lists are written: the REPORTS folder of the install folder.
QString monthly_entry_check_list_path();
QString overtime_check_list_path();
