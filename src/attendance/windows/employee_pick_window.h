#pragma once

#include "attendance/attendance_employees.h"
#include "attendance/windows/attendance_window.h"

#include <QList>

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSize;

// The base of the attendance windows that work on one employee at a time, picked by code or by
// name from the listed employees and shown with the photograph; Escape in either field closes the
// window.
class EmployeePickWindow : public AttendanceWindow {
  Q_OBJECT
public:
  QGroupBox* FRAM_EMP = nullptr;
  QLineEdit* TXT_ECODE = nullptr;
  QComboBox* DC_NAME = nullptr;
  QLabel* IMG_EMP = nullptr;

protected:
  using AttendanceWindow::AttendanceWindow;

  // The employee frame, the code and name fields and the photograph of the given size.
  void make_employee_fields(const QSize& photo);
  // Lists the employees to pick from, their names in the name field.
  void list_employees(const QList<ListedEmployee>& employees);
  // Checks the code and the name as they are left while the employee frame is open: a known
  // employee goes to `show`, an unknown code to `clear`.
  void pick_employee(std::function<void(const ListedEmployee&)> show, std::function<void()> clear);
  bool TXT_ECODE_Validate();
  bool DC_NAME_Validate();
  // The picked employee's code and name (the windows show the photograph when their own work
  // allows), and the clearing of both with the photograph.
  void show_picked(const ListedEmployee& e);
  void clear_picked();

  // A time field ("HH:MM"), checked as it is left.
  QLineEdit* time_field(const QString& name);
  // The row of the day and its in and out times with the two buttons.
  void lay_out_times(QGroupBox* frame, QDateEdit* day, QLineEdit* in, QLineEdit* out, QPushButton* apply,
                     QPushButton* cancel);

  void keyPressEvent(QKeyEvent* event) override;

  QList<ListedEmployee> employees_;
  const ListedEmployee* shown_ = nullptr;

private:
  std::function<void(const ListedEmployee&)> show_;
  std::function<void()> clear_;
};
