#include "attendance/windows/frm_employee_inout.h"

#include "attendance/attendance_log.h"
#include "attendance/attendance_marking.h"
#include "attendance/windows/attendance_window_parts.h"
#include "common/app_context.h"
#include "payroll/engine_prepare.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kWorked = QStringLiteral("WRK");


} // namespace

FRM_EMPLOYEE_INOUT::FRM_EMPLOYEE_INOUT(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_INOUT"), QStringLiteral("Quick Attendence"),
                      QStringLiteral("Employee In / Out Time"), {0, 0, 6645, 11700}})
{
  build();
  lay_out();
  guarded("Form_Load", [this] {
    employees_ = month_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT, TimeSheets::OfUser,
                                 ctx_.DCMB_USERNAME);
    fill_employee_names(DC_NAME, employees_);
    const QDateTime now = attendance_now(ctx_);
    DTP_TIME->setDate(now.isValid() ? now.date() : ctx_.DTP_WRKDT);
  });
  CLEAR_QUICK_ATTENDANCE();
  TXT_ECODE->setFocus();
}

void FRM_EMPLOYEE_INOUT::build()
{
  LBL_HD = make_value_label(this, "LBL_HD");
  LBL_HD->setText(attendance_heading(ctx_.DTP_WRKDT));
  LBL_HD->setStyleSheet(QStringLiteral("font: bold 12pt;"));
  FRAM_EMP = new QGroupBox(this);
  FRAM_EMP->setObjectName(QStringLiteral("FRAM_EMP"));
  TXT_ECODE = text_field(QStringLiteral("TXT_ECODE"), 10, numbered_codes(ctx_) ? Field::Number : Field::Text);
  DC_NAME = list_field(QStringLiteral("DC_NAME"), {}, Field::DataList);
  DC_NAME->setMinimumContentsLength(30);
  LBL_DESIGNATION = make_value_label(this, "LBL_DESIGNATION");
  LBL_DEPARTMENT = make_value_label(this, "LBL_DEPARTMENT");
  LBL_CATEGORY = make_value_label(this, "LBL_CATEGORY");
  IMG_EMP = make_value_label(this, "IMG_EMP");
  IMG_EMP->setFixedSize(96, 112);
  IMG_EMP->setScaledContents(true);
  IMG_EMP->setFrameShape(QFrame::Box);
  FRAM_TIME = new QGroupBox(this);
  FRAM_TIME->setObjectName(QStringLiteral("FRAM_TIME"));
  DTP_TIME = date_field(QStringLiteral("DTP_TIME"));
  DTP_TIME->setEnabled(false);
  MTXT_INTIME = text_field(QStringLiteral("MTXT_INTIME"), 5, Field::Number);
  MTXT_OUTTIME = text_field(QStringLiteral("MTXT_OUTTIME"), 5, Field::Number);
  make_time_field(MTXT_INTIME);
  make_time_field(MTXT_OUTTIME);
  BTN_TIME = button(QStringLiteral("BTN_TIME"), QStringLiteral("APPLY"), &FRM_EMPLOYEE_INOUT::BTN_TIME_Click);
  BTN_CANCEL_TIME = button(QStringLiteral("BTN_CANCEL_TIME"), QStringLiteral("CANCEL"),
                           &FRM_EMPLOYEE_INOUT::BTN_CANCEL_TIME_Click);

  check_on_leave(TXT_ECODE, "TXT_ECODE_Validate", [this] { return TXT_ECODE_Validate(); });
  on(DC_NAME, &QComboBox::activated, "DC_NAME_Click", [this] { DC_NAME_Validate(); });
  check_on_leave(DC_NAME, "DC_NAME_Validate", [this] { return !FRAM_EMP->isEnabled() || DC_NAME_Validate(); });
  for (QLineEdit* field : {MTXT_INTIME, MTXT_OUTTIME})
    check_on_leave(field, field->objectName() + QStringLiteral("_Validate"), [this, field] { return check_time_field(ctx_, field); });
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
  auto* time = new QHBoxLayout(FRAM_TIME);
  time->addWidget(label(QStringLiteral("DATE OF THE MONTH"), DTP_TIME));
  time->addWidget(DTP_TIME);
  time->addWidget(label(QStringLiteral("IN TIME"), MTXT_INTIME));
  time->addWidget(MTXT_INTIME);
  time->addWidget(label(QStringLiteral("OUT TIME"), MTXT_OUTTIME));
  time->addWidget(MTXT_OUTTIME);
  time->addWidget(BTN_TIME);
  time->addWidget(BTN_CANCEL_TIME);
  time->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LBL_HD);
  layout->addWidget(FRAM_EMP);
  layout->addWidget(FRAM_TIME);
  layout->addStretch();
}

bool FRM_EMPLOYEE_INOUT::TXT_ECODE_Validate()
{
  if (!FRAM_EMP->isEnabled() || TXT_ECODE->text().trimmed().isEmpty())
    return true;
  const ListedEmployee* e = employee_coded(ctx_, TXT_ECODE->text(), employees_);
  if (!e) {
    CLEAR_QUICK_ATTENDANCE();
    return false;
  }
  show_employee(*e);
  return true;
}

bool FRM_EMPLOYEE_INOUT::DC_NAME_Validate()
{
  if (DC_NAME->currentText().trimmed().isEmpty())
    return true;
  const ListedEmployee* e = employee_named(ctx_, DC_NAME, employees_);
  if (e)
    show_employee(*e);
  return e != nullptr;
}

void FRM_EMPLOYEE_INOUT::show_employee(const ListedEmployee& e)
{
  shown_ = &e;
  FRAM_EMP->setEnabled(false);
  FRAM_TIME->setEnabled(true);
  TXT_ECODE->setText(e.ecode);
  DC_NAME->setCurrentIndex(DC_NAME->findData(e.ecode));
  LBL_DESIGNATION->setText(e.designation);
  LBL_DEPARTMENT->setText(e.department);
  LBL_CATEGORY->setText(e.category);
  SET_EMPLOYEE_LEAVE(ctx_, e.ecode, ctx_.DTP_WRKDT, e.wdoff);
  const QDateTime now = attendance_now(ctx_);
  if (!now.isValid())
    return;
  DTP_TIME->setDate(now.date());
  const TimeFields f = quick_time_fields(load_day(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, e.ecode, ctx_.DTP_WRKDT),
                                         ctx_.DTP_WRKDT == now.date(), now.time().hour() * 60 + now.time().minute());
  set_time(MTXT_INTIME, f.intime);
  set_time(MTXT_OUTTIME, f.outtime);
  MTXT_INTIME->setEnabled(f.in_open);
  show_employee_photo(ctx_, IMG_EMP, e.ecode);
  focus_later(f.in_open ? MTXT_INTIME : MTXT_OUTTIME);
}

void FRM_EMPLOYEE_INOUT::BTN_TIME_Click()
{
  if (!shown_ || !check_time_field(ctx_, MTXT_INTIME) || !check_time_field(ctx_, MTXT_OUTTIME))
    return;
  const QDateTime now = attendance_now(ctx_);
  if (!now.isValid())
    return;
  // Today is booked, whatever the work month.
  const TimeBooking booking{shown_->ecode, now.date(), kWorked, MTXT_INTIME->displayText(),
                            MTXT_OUTTIME->displayText()};
  book_times(ctx_, kQuickAttendanceWindow, booking, now.date());
  BTN_CANCEL_TIME_Click();
}

void FRM_EMPLOYEE_INOUT::BTN_CANCEL_TIME_Click()
{
  CLEAR_QUICK_ATTENDANCE();
  focus_later(TXT_ECODE);
}

void FRM_EMPLOYEE_INOUT::CLEAR_QUICK_ATTENDANCE()
{
  shown_ = nullptr;
  IMG_EMP->clear();
  FRAM_EMP->setEnabled(true);
  TXT_ECODE->clear();
  DC_NAME->setCurrentIndex(-1);
  DC_NAME->setEditText(QString());
  for (QLabel* l : {LBL_DESIGNATION, LBL_DEPARTMENT, LBL_CATEGORY})
    l->clear();
  set_time(MTXT_INTIME, kNoTime);
  set_time(MTXT_OUTTIME, kNoTime);
  MTXT_INTIME->setEnabled(true);
  FRAM_TIME->setEnabled(false);
}

void FRM_EMPLOYEE_INOUT::keyPressEvent(QKeyEvent* event)
{
  if (escape_closes(event, focusWidget(), {TXT_ECODE, DC_NAME})) {
    close_window();
    return;
  }
  EntryWindow::keyPressEvent(event);
}
