/*
 * Books today's arrival and departure for one employee at a time. The window has two states:
 * picking, with the employee group open and the time group closed, and entering, with the two
 * swapped. Picking a listed employee runs show_employee, which fills the times from the stored day
 * and opens the time group. APPLY turns the fields into a booking and then goes through the same
 * path as CANCEL, back to picking. The employee held in shown_ links the two halves, so nothing is
 * booked while it is null.
 */
#include "attendance/windows/frm_employee_inout.h"

#include "attendance/attendance_log.h"
#include "attendance/attendance_marking.h"
#include "attendance/windows/attendance_window_parts.h"
#include "common/app_context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kWorked = QStringLiteral("WRK");


} // namespace

FRM_EMPLOYEE_INOUT::FRM_EMPLOYEE_INOUT(AppContext& ctx)
  : EmployeePickWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_INOUT"), QStringLiteral("Quick Attendence"),
                      QStringLiteral("Employee In / Out Time"), {0, 0, 6645, 11700}})
{
  build();
  lay_out();
  guarded("Form_Load", [this] {
    list_employees(month_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT, TimeSheets::OfUser,
                                   ctx_.DCMB_USERNAME));
    const QDateTime now = attendance_now(ctx_);
    // Without a valid clock reading the date shown falls back to the work date, so the field still
    // holds something sensible.
    DTP_TIME->setDate(now.isValid() ? now.date() : ctx_.DTP_WRKDT);
  });
  // Comes after the employees are listed and outside the guarded load, and puts the window into
  // its picking state before the code field takes the focus.
  CLEAR_QUICK_ATTENDANCE();
  TXT_ECODE->setFocus();
}

void FRM_EMPLOYEE_INOUT::build()
{
  LBL_HD = make_value_label(this, "LBL_HD");
  LBL_HD->setText(attendance_heading(ctx_.DTP_WRKDT));
  LBL_HD->setStyleSheet(QStringLiteral("font: bold 12pt;"));
  make_employee_fields({96, 112});
  LBL_DESIGNATION = make_value_label(this, "LBL_DESIGNATION");
  LBL_DEPARTMENT = make_value_label(this, "LBL_DEPARTMENT");
  LBL_CATEGORY = make_value_label(this, "LBL_CATEGORY");
  FRAM_TIME = new QGroupBox(this);
  FRAM_TIME->setObjectName(QStringLiteral("FRAM_TIME"));
  DTP_TIME = date_field(QStringLiteral("DTP_TIME"));
  DTP_TIME->setEnabled(false);
  MTXT_INTIME = time_field(QStringLiteral("MTXT_INTIME"));
  MTXT_OUTTIME = time_field(QStringLiteral("MTXT_OUTTIME"));
  BTN_TIME = button(QStringLiteral("BTN_TIME"), QStringLiteral("APPLY"), &FRM_EMPLOYEE_INOUT::BTN_TIME_Click);
  BTN_CANCEL_TIME = button(QStringLiteral("BTN_CANCEL_TIME"), QStringLiteral("CANCEL"),
                           &FRM_EMPLOYEE_INOUT::BTN_CANCEL_TIME_Click);

  // The first callback moves the window on to entering times and the second takes it back to
  // picking.
  pick_employee([this](const ListedEmployee& e) { show_employee(e); }, [this] { CLEAR_QUICK_ATTENDANCE(); });
  on(DC_NAME, &QComboBox::activated, "DC_NAME_Click", [this] { DC_NAME_Validate(); });
  // CANCEL has to work while a field holds something its check would refuse.
  skips_checks(BTN_CANCEL_TIME);
}

void FRM_EMPLOYEE_INOUT::lay_out()
{
  auto* employee = new QGridLayout(FRAM_EMP);
  const QList<QPair<QString, QWidget*>> rows = {
    {QStringLiteral("Code"), TXT_ECODE},          {QStringLiteral("Name"), DC_NAME},
    {QStringLiteral("Designation"), LBL_DESIGNATION}, {QStringLiteral("Department"), LBL_DEPARTMENT},
    {QStringLiteral("Category"), LBL_CATEGORY},
  };
  for (int i = 0; i < rows.size(); ++i) {
    employee->addWidget(label(rows[i].first, rows[i].second), i, 0);
    employee->addWidget(rows[i].second, i, 1, Qt::AlignLeft);
  }
  employee->addWidget(IMG_EMP, 0, 2, static_cast<int>(rows.size()), 1, Qt::AlignTop);
  employee->setColumnStretch(1, 1);
  lay_out_times(FRAM_TIME, DTP_TIME, MTXT_INTIME, MTXT_OUTTIME, BTN_TIME, BTN_CANCEL_TIME);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LBL_HD);
  layout->addWidget(FRAM_EMP);
  layout->addWidget(FRAM_TIME);
  layout->addStretch();
}

// Closes the employee group before anything is loaded, so another employee can be chosen only
// after CLEAR_QUICK_ATTENDANCE opens it again. The stored day is read after complete_month_days
// has succeeded for the month.
void FRM_EMPLOYEE_INOUT::show_employee(const ListedEmployee& e)
{
  FRAM_EMP->setEnabled(false);
  FRAM_TIME->setEnabled(true);
  show_picked(e);
  show_post(&e, LBL_DESIGNATION, LBL_DEPARTMENT, LBL_CATEGORY);
  if (!complete_month_days(ctx_, e.ecode, ctx_.DTP_WRKDT, e.wdoff))
    return;
  const QDateTime now = attendance_now(ctx_);
  if (!now.isValid())
    return;
  DTP_TIME->setDate(now.date());
  // The clock is passed as minutes since midnight, so 09:30 becomes 9 * 60 + 30 = 570. The flag
  // before it tells whether the work date is today.
  const TimeFields f = quick_time_fields(load_day(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, e.ecode, ctx_.DTP_WRKDT),
                                         ctx_.DTP_WRKDT == now.date(), now.time().hour() * 60 + now.time().minute());
  set_time(MTXT_INTIME, f.intime);
  set_time(MTXT_OUTTIME, f.outtime);
  // When in_open is false the arrival is locked and the focus goes straight to the departure;
  // otherwise entry starts at the arrival.
  MTXT_INTIME->setEnabled(f.in_open);
  show_employee_photo(ctx_, IMG_EMP, e.ecode);
  focus_later(f.in_open ? MTXT_INTIME : MTXT_OUTTIME);
}

void FRM_EMPLOYEE_INOUT::BTN_TIME_Click()
{
  // The null test stands first because the booking below reads the code and the employment dates
  // through shown_.
  if (!shown_ || !check_time_field(ctx_, MTXT_INTIME) || !check_time_field(ctx_, MTXT_OUTTIME))
    return;
  // The clock is read again here, not taken from the date field, so a window left open past
  // midnight books the new day. Without a valid reading nothing is written and the entry stays on
  // screen.
  const QDateTime now = attendance_now(ctx_);
  if (!now.isValid())
    return;
  // Today is booked, whatever the work month.
  const TimeBooking booking{shown_->ecode,          now.date(), kWorked, MTXT_INTIME->displayText(),
                            MTXT_OUTTIME->displayText(), {shown_->joined, shown_->left}};
  write_booked_times(ctx_, kQuickAttendanceWindow, booking, now.date());
  BTN_CANCEL_TIME_Click();
}

void FRM_EMPLOYEE_INOUT::BTN_CANCEL_TIME_Click()
{
  CLEAR_QUICK_ATTENDANCE();
  focus_later(TXT_ECODE);
}

// Undoes what show_employee set up. The constructor, CANCEL, APPLY and the pick callback all come
// through here, so a new field that shows employee data has to be reset here too.
void FRM_EMPLOYEE_INOUT::CLEAR_QUICK_ATTENDANCE()
{
  clear_picked();
  FRAM_EMP->setEnabled(true);
  show_post(nullptr, LBL_DESIGNATION, LBL_DEPARTMENT, LBL_CATEGORY);
  set_time(MTXT_INTIME, kNoTime);
  set_time(MTXT_OUTTIME, kNoTime);
  // Opened again because show_employee may have locked it for the previous employee.
  MTXT_INTIME->setEnabled(true);
  FRAM_TIME->setEnabled(false);
}
