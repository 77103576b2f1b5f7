/*
 * Keeps an employee's code field, name list and photograph in step. make_employee_fields must run
 * first, since the other methods use its widgets; list_employees then supplies the entries, and
 * pick_employee connects the checks made on leaving a field. Each check looks the entry up in
 * employees_ and passes a match to the window's `show` callback, with show_picked and clear_picked
 * there to set both fields together.
 */
#include "attendance/windows/employee_pick_window.h"

#include "attendance/windows/attendance_window_parts.h"
#include "common/app_context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>

void EmployeePickWindow::make_employee_fields(const QSize& photo)
{
  FRAM_EMP = new QGroupBox(this);
  FRAM_EMP->setObjectName(QStringLiteral("FRAM_EMP"));
  TXT_ECODE = text_field(QStringLiteral("TXT_ECODE"), 10, numbered_codes(ctx_) ? Field::Number : Field::Text);
  DC_NAME = list_field(QStringLiteral("DC_NAME"), {}, Field::DataList);
  DC_NAME->setMinimumContentsLength(30);
  IMG_EMP = make_value_label(this, "IMG_EMP");
  IMG_EMP->setFixedSize(photo);
  IMG_EMP->setScaledContents(true);
  IMG_EMP->setFrameShape(QFrame::Box);
}

void EmployeePickWindow::list_employees(const QList<ListedEmployee>& employees)
{
  employees_ = employees;
  fill_employee_names(DC_NAME, employees_);
}

void EmployeePickWindow::pick_employee(std::function<void(const ListedEmployee&)> show, std::function<void()> clear)
{
  show_ = std::move(show);
  clear_ = std::move(clear);
  check_on_leave(TXT_ECODE, "TXT_ECODE_Validate", [this] { return TXT_ECODE_Validate(); });
  check_on_leave(DC_NAME, "DC_NAME_Validate", [this] { return DC_NAME_Validate(); });
}

bool EmployeePickWindow::TXT_ECODE_Validate()
{
  // A disabled frame or a blank field passes without a lookup, so the user can leave the code
  // empty and choose by name.
  if (!FRAM_EMP->isEnabled() || TXT_ECODE->text().trimmed().isEmpty())
    return true;
  const ListedEmployee* e = employee_coded(ctx_, TXT_ECODE->text(), employees_);
  if (!e) {
    // An unknown code clears the window through the callback; an unknown name, below, leaves what
    // is shown in place.
    clear_();
    return false;
  }
  show_(*e);
  return true;
}

bool EmployeePickWindow::DC_NAME_Validate()
{
  if (!FRAM_EMP->isEnabled() || DC_NAME->currentText().trimmed().isEmpty())
    return true;
  const ListedEmployee* e = employee_named(ctx_, DC_NAME, employees_);
  if (e)
    show_(*e);
  return e != nullptr;
}

void EmployeePickWindow::show_picked(const ListedEmployee& e)
{
  // Keeps the address, not a copy, so `e` must outlive its display, as an entry of employees_ does
  // until the list is replaced.
  shown_ = &e;
  TXT_ECODE->setText(e.ecode);
  DC_NAME->setCurrentIndex(DC_NAME->findData(e.ecode));
}

void EmployeePickWindow::clear_picked()
{
  shown_ = nullptr;
  TXT_ECODE->clear();
  DC_NAME->setCurrentIndex(-1);
  // Typed text that matches no item can remain while the index is already -1, so the text is
  // emptied separately.
  DC_NAME->setEditText(QString());
  IMG_EMP->clear();
}

QLineEdit* EmployeePickWindow::time_field(const QString& name)
{
  QLineEdit* field = text_field(name, 5, Field::Number);
  // The mask goes on before the check is connected, because check_time_field relies on its "_"
  // places.
  make_time_field(field);
  check_on_leave(field, name + QStringLiteral("_Validate"), [this, field] { return check_time_field(ctx_, field); });
  return field;
}

void EmployeePickWindow::lay_out_times(QGroupBox* frame, QDateEdit* day, QLineEdit* in, QLineEdit* out,
                                       QPushButton* apply, QPushButton* cancel)
{
  auto* time = new QHBoxLayout(frame);
  add_captioned(time, QStringLiteral("DATE OF THE MONTH"), day);
  add_captioned(time, QStringLiteral("IN TIME"), in);
  add_captioned(time, QStringLiteral("OUT TIME"), out);
  time->addWidget(apply);
  time->addWidget(cancel);
  time->addStretch();
}

void EmployeePickWindow::keyPressEvent(QKeyEvent* event)
{
  // Escape closes the window only from the code or name field; elsewhere the base class handles
  // it.
  if (escape_closes(event, focusWidget(), {TXT_ECODE, DC_NAME})) {
    close_window();
    return;
  }
  EntryWindow::keyPressEvent(event);
}
