#pragma once

#include "attendance/attendance_employees.h"
#include "attendance/attendance_marking.h"
#include "attendance/leave_requisition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;
struct AppContext;

// Pieces the attendance and leave windows share: the employee's photograph, the list of names,
// list views with columns of designed widths and the "HH:MM" time fields.

// The employee's photograph from the picture store, else the install folder's NOIMAGE.JPG.
void show_employee_photo(AppContext& ctx, QLabel* image, const QString& ecode);

// Employee codes are numbers when the company row says so (AUTO_EMP_CODE): the code fields then
// take only the keys of a number.
bool numbered_codes(const AppContext& ctx);

// A label that shows a value, named for the tests and the windows' own use.
QLabel* make_value_label(QWidget* parent, const char* name);

// The listed employee of a typed code, or of the name a list shows; an unknown one is told to the
// user ("Invalid Employee Code", "No matching data found for NAME='...'") and gives nullptr.
const ListedEmployee* employee_coded(AppContext& ctx, const QString& code, const QList<ListedEmployee>& list);
const ListedEmployee* employee_named(AppContext& ctx, const QComboBox* names, const QList<ListedEmployee>& list);

// The employee's designation, department and category in their labels (cleared without one).
void show_post(const ListedEmployee* e, QLabel* designation, QLabel* department, QLabel* category);

// Escape in one of the employee fields closes the attendance windows.
bool escape_closes(const QKeyEvent* event, const QWidget* focus, std::initializer_list<const QWidget*> fields);

// Names as the list shows them, each with its employee code as the item's data; none chosen.
void fill_employee_names(QComboBox* names, const QList<ListedEmployee>& employees);

// A read-only list of whole rows chosen one at a time, its columns as wide as designed (twips;
// 0 hides a column).
QTableWidget* make_list_view(QWidget* parent, const QString& name, const QStringList& headings,
                             const QList<int>& widths_twips);
// Writes a row of texts (the row is added when it is past the end).
void set_list_row(QTableWidget* list, int row, const QStringList& texts);
QString list_text(const QTableWidget* list, int row, int column);

// Runs `handler` when Enter or Return is pressed in the list (a list is no entry field: the other
// keys keep moving in it).
void on_list_enter(QWidget* list, std::function<void()> handler);

// The list of pending applications, with the designed headings and widths; the rows' application
// numbers are in column 0.
QTableWidget* make_pending_list(QWidget* parent, const QString& name);
void fill_pending_list(QTableWidget* list, const QList<PendingApplication>& pending);

// The leave types offered for applications in the work month, listed in `box` in the same order
// as returned, so that the box's index picks the type.
QList<LeaveDefinition> list_application_leave_types(AppContext& ctx, QComboBox* box);

// A time field: "HH:MM" with "_" in the places not filled ("__:__" when empty).
void make_time_field(QLineEdit* field);
// Shows a time in the field, typing starting at its first place.
void set_time(QLineEdit* field, const QString& time);
// The check of a time field as it is left: a time is rewritten "HH:MM", anything else is told as
// "Invalid Time" and gives false.
bool check_time_field(AppContext& ctx, QLineEdit* field);

// The writes of an employee's days, which take the employee's month lock and so may wait for
// another workstation's salary run or marking: each on a connection of its own (run_tool), the user
// told in plain words when kept waiting past the lock wait (false then, nothing written).
// The month of `day` completed with its missing days (SET_EMPLOYEE_LEAVE).
bool complete_month_days(AppContext& ctx, const QString& ecode, const QDate& day, const QString& wdoff);
// The days of a range marking, once asked for (range_marks); true when written.
bool write_marked_range(AppContext& ctx, const RangeMarking& marking, const QList<DayMark>& marks);
// A day's times booked (book_times); true when written.
bool write_booked_times(AppContext& ctx, const QString& form, const TimeBooking& booking, const QDate& allowed_day);
