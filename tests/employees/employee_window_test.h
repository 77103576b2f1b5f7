#pragma once

#include "employees/windows/camera.h"
#include "support/windows/main_window_test.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// What the camera double was asked and does.
struct CameraScript {
  bool device = true;    // a camera can be reached
  int started = 0;
  int settings_shown = 0;
  QImage frame;          // the picture a capture gives
};

// A camera that needs no device: it starts when the script says a device is there and captures
// the script's frame.
class CameraDouble final : public Camera {
public:
  explicit CameraDouble(std::shared_ptr<CameraScript> script) : script_(std::move(script)) {}
  bool start(QWidget*) override;
  bool started() const override { return on_; }
  QImage capture() override { return on_ ? script_->frame : QImage(); }
  void show_settings(QWidget*) override { ++script_->settings_shown; }
  void stop() override { on_ = false; }

private:
  std::shared_ptr<CameraScript> script_;
  bool on_ = false;
};

// The employee windows opened from the main window of a signed-in SUPERVISOR, with the payroll's
// salary heads and the camera double; the company (1) keeps accounts, pays in INR, and gives new
// employees 12 % provident fund and 0.75 % / 3.25 % insurance; its employees get codes QEL1, QEL2 ...
class EmployeeWindowTest : public MainWindowTest {
protected:
  EmployeeWindowTest();
  ~EmployeeWindowTest() override;

  // Types into the field that has the focus, then Enter.
  static void key_in(const QString& text);
  // The same over what the field holds.
  void fill(const QString& text = {});
  // fill(), after checking that the focus is in the named field.
  void fill_at(const char* field, const QString& text = {});
  // Enter in each of `count` fields.
  static void skip(int count);
  static void click(QWidget* button);
  // From the master's Add on to Grade on the employment tab, with Enter in the field before it, as
  // a clerk reaches it.
  static void add_on_to_grade(class FRM_EMPLOYEE_MASTER* w);
  // Adds an employee row directly: code, first and last name, joined on `joined`.
  void add_employee(const QString& code, const QString& first, const QString& last,
                    const QDate& joined = QDate(2020, 4, 1), bool casual = false);
  // Enters a whole employee from the master's Add on, field after field with Enter, as a new user
  // would; every new list entry is confirmed. Leaves the focus on Update.
  void enter_every_field(class FRM_EMPLOYEE_MASTER* w);
  // A salary head of the company with its columns (fixed amount of the type).
  void add_head(const QString& type, const QString& name, int sequence);
  // The first field of the first row of a query, or "<none>".
  QString one(const QString& sql);

  std::shared_ptr<CameraScript> camera = std::make_shared<CameraScript>();
  QTemporaryDir home; // the install folder: EMPLOYEE pictures, TEMP files
};
