/*
 * Shows the pending applications in a list and records a daily wage and an appointment period on
 * the one taken up. The constructor creates the fields, lays them out and then loads the leave
 * types, the employees and the applications. After that the window moves between browsing, with
 * the list enabled and the terms frame hidden, and entering terms, with the two reversed.
 * record_terms() leads back to browsing through reload(). A list row is also the index into
 * pending_, so the two are refilled together.
 */
#include "attendance/windows/frm_casual_worker_recruitment.h"

#include "attendance/windows/attendance_window_parts.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/windows/busy_wait.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

FRM_CASUAL_WORKER_RECRUITMENT::FRM_CASUAL_WORKER_RECRUITMENT(AppContext& ctx)
  : AttendanceWindow(ctx, {QStringLiteral("FRM_CASUAL_WORKER_RECRUITMENT"), QStringLiteral("Casual Worker Recruitment"),
                      QString(), {0, 0, 10125, 11055}})
{
  // The widget pointers have no initial value in the class, so build() has to run before lay_out()
  // uses them.
  build();
  lay_out();
  // load_row() looks up the leave type in types_ and the employee in employees_, so both are
  // filled before reload() puts rows in the list.
  guarded("Form_Load", [this] {
    types_ = list_application_leave_types(ctx_, CMB_LTYPE);
    employees_ = month_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT);
    fill_employee_names(DC_NAME, employees_);
    reload();
  });
}

void FRM_CASUAL_WORKER_RECRUITMENT::build()
{
  FRAM_CR = new QGroupBox(QStringLiteral("Casula Workers for the Day"), this);
  FRAM_CR->setObjectName(QStringLiteral("FRAM_CR"));
  DBG_CR = make_pending_list(this, QStringLiteral("DBG_CR"));
  // Adding, changing and removing workers are not offered yet.
  BTN_ADD = button(QStringLiteral("BTN_ADD"), QStringLiteral("Add Worker"), &FRM_CASUAL_WORKER_RECRUITMENT::no_action);
  BTN_MODIFY = button(QStringLiteral("BTN_MODIFY"), QStringLiteral("Modify"), &FRM_CASUAL_WORKER_RECRUITMENT::no_action);
  BTN_DELETE = button(QStringLiteral("BTN_DELETE"), QStringLiteral("Delete"), &FRM_CASUAL_WORKER_RECRUITMENT::no_action);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  FRAM_APPROVE = new QGroupBox(this);
  FRAM_APPROVE->setObjectName(QStringLiteral("FRAM_APPROVE"));
  TXT_ECODE = text_field(QStringLiteral("TXT_ECODE"), 10, numbered_codes(ctx_) ? Field::Number : Field::Text);
  DC_NAME = list_field(QStringLiteral("DC_NAME"), {}, Field::DataList);
  DC_NAME->setMinimumContentsLength(24);
  TXT_WAGE = text_field(QStringLiteral("TXT_WAGE"), 3, Field::AnyText);
  Combo1 = list_field(QStringLiteral("Combo1"));
  Combo2 = list_field(QStringLiteral("Combo2"));
  // All three dates start on the work date. load_row() overwrites only the first two, so choosing
  // another application leaves the recruitment date as it is.
  for (int i = 0; i < 3; ++i) {
    DTP_ALL_DT << date_field(QStringLiteral("DTP_ALL_DT_%1").arg(i));
    DTP_ALL_DT.last()->setDate(ctx_.DTP_WRKDT);
  }
  FRAM_ATTENDANCE = new QGroupBox(this);
  FRAM_ATTENDANCE->setObjectName(QStringLiteral("FRAM_ATTENDANCE"));
  TXT_APL_NO = text_field(QStringLiteral("TXT_APL_NO"), 8, Field::Number);
  LBL_DESIGNATION = make_value_label(this, "LBL_DESIGNATION");
  LBL_DEPARTMENT = make_value_label(this, "LBL_DEPARTMENT");
  LBL_CATEGORY = make_value_label(this, "LBL_CATEGORY");
  IMG_EMP = make_value_label(this, "IMG_EMP");
  IMG_EMP->setFixedSize(80, 96);
  IMG_EMP->setScaledContents(true);
  IMG_EMP->setFrameShape(QFrame::Box);
  CMB_LTYPE = list_field(QStringLiteral("CMB_LTYPE"));
  CMB_LTYPE->setMinimumContentsLength(36);
  for (int i = 0; i < 2; ++i)
    DTP_DT << date_field(QStringLiteral("DTP_DT_%1").arg(i));
  TXT_REASON = text_field(QStringLiteral("TXT_REASON"), kReasonWidth);

  // An end equal to the start passes as a one-day period: 05/03 to 05/03 is accepted, 05/03 to
  // 04/03 is not.
  check_on_leave(DTP_ALL_DT[1], "DTP_ALL_DT_Validate", [this] { return DTP_ALL_DT[1]->date() >= DTP_ALL_DT[0]->date(); });
  // Enter in the wage field is what commits the terms; none of the buttons calls record_terms().
  on_enter(TXT_WAGE, "TXT_WAGE_KeyPress", [this] { record_terms(); });
  on_pending_list(DBG_CR, FRAM_APPROVE, [this](int row) { load_row(row); }, [this](int row) { take_up(row); });
  // A blank code may be left as it is; anything else has to be found by employee_coded() among the
  // loaded employees.
  check_on_leave(TXT_ECODE, "TXT_ECODE_Validate", [this] {
    return TXT_ECODE->text().trimmed().isEmpty() || employee_coded(ctx_, TXT_ECODE->text(), employees_);
  });
  skips_checks(BTN_EXIT);
}

void FRM_CASUAL_WORKER_RECRUITMENT::lay_out()
{
  auto* terms = new QGridLayout(FRAM_APPROVE);
  add_captioned(terms, QStringLiteral("Code"), TXT_ECODE, 0, 0);
  add_captioned(terms, QStringLiteral("Name"), DC_NAME, 0, 2);
  add_captioned(terms, QStringLiteral("Daily Wage"), TXT_WAGE, 0, 4);
  add_captioned(terms, QStringLiteral("For Department"), Combo1, 1, 0);
  add_captioned(terms, QStringLiteral("For Location"), Combo2, 1, 2);
  add_captioned(terms, QStringLiteral("Appointment Period"), DTP_ALL_DT[0], 2, 0);
  terms->addWidget(label(QStringLiteral("To"), DTP_ALL_DT[1]), 2, 2);
  terms->addWidget(DTP_ALL_DT[1], 2, 3, Qt::AlignLeft);
  terms->setColumnStretch(6, 1);
  lay_out_pending(FRAM_CR, DBG_CR, FRAM_APPROVE, {BTN_ADD, BTN_MODIFY, BTN_DELETE, BTN_EXIT});

  auto* lower = new QGridLayout(FRAM_ATTENDANCE);
  lower->addWidget(label(QStringLiteral("Application No."), TXT_APL_NO), 0, 0);
  lower->addWidget(TXT_APL_NO, 0, 1, Qt::AlignLeft);
  lay_out_post(lower, 1, LBL_DESIGNATION, LBL_DEPARTMENT, LBL_CATEGORY);
  lay_out_request(lower, 3, CMB_LTYPE, DTP_DT, TXT_REASON);
  lower->addWidget(IMG_EMP, 0, 4, 4, 1);
  lower->setColumnStretch(3, 1);

  auto* heading = new QHBoxLayout;
  heading->addStretch();
  add_captioned(heading, QStringLiteral("Recruitment Date"), DTP_ALL_DT[2]);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(heading);
  layout->addWidget(FRAM_CR, 1);
  layout->addWidget(FRAM_ATTENDANCE);
}

// Returns to browsing, at the start and after terms are recorded. pending_ is replaced as a whole,
// so a reference into it must not be kept across this call.
void FRM_CASUAL_WORKER_RECRUITMENT::reload()
{
  FRAM_APPROVE->hide();
  FRAM_ATTENDANCE->setEnabled(false);
  DBG_CR->setEnabled(true);
  pending_ = pending_applications(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
  fill_pending_list(DBG_CR, pending_);
}

// Fills both frames from one application without changing which of them is shown. The range check
// also covers an empty list and a row of -1.
void FRM_CASUAL_WORKER_RECRUITMENT::load_row(int row)
{
  if (row < 0 || row >= pending_.size())
    return;
  const PendingApplication& p = pending_[row];
  TXT_APL_NO->setText(QString::number(p.rowpos));
  CMB_LTYPE->setCurrentIndex(types_.isEmpty() ? -1 : leave_item_index(types_, p.lcode));
  DTP_DT[0]->setDate(p.wef);
  DTP_DT[1]->setDate(p.wet);
  TXT_REASON->setText(p.reason);
  show_employee(p.ecode);
  // Each end falls back on its own to the requested leave. For leave from 03/06 to 07/06 with only
  // an appointment end of 05/06 stored, the fields show 03/06 to 05/06.
  DTP_ALL_DT[0]->setDate(p.all_wef.value_or(p.wef));
  DTP_ALL_DT[1]->setDate(p.all_wet.value_or(p.wet));
  TXT_WAGE->setText(p.daily_wage);
}

// An employee who is not among the listed ones gives a null `e`: the name is then left unselected,
// while the code and the photograph still follow `ecode`.
void FRM_CASUAL_WORKER_RECRUITMENT::show_employee(const QString& ecode)
{
  TXT_ECODE->setText(ecode);
  const ListedEmployee* e = find_listed(employees_, ecode);
  DC_NAME->setCurrentIndex(e ? DC_NAME->findData(e->ecode) : -1);
  show_post(e, LBL_DESIGNATION, LBL_DEPARTMENT, LBL_CATEGORY);
  show_employee_photo(ctx_, IMG_EMP, ecode);
}

void FRM_CASUAL_WORKER_RECRUITMENT::take_up(int row)
{
  if (row < 0 || row >= pending_.size())
    return;
  // Loaded again here so that the fields surely belong to the row taken up. The list is then
  // disabled, which keeps the row from changing while the terms are typed.
  load_row(row);
  DBG_CR->setEnabled(false);
  FRAM_APPROVE->show();
  focus_later(TXT_WAGE);
}

// The visible frame stands for "an application is taken up"; without one, Enter in the wage field
// does nothing. The application is identified by the number load_row() put in TXT_APL_NO, not by
// the list row, and the user cannot alter it because reload() disables the frame around it.
void FRM_CASUAL_WORKER_RECRUITMENT::record_terms()
{
  if (!FRAM_APPROVE->isVisible())
    return;
  run_tool(ctx_, QStringLiteral("Recording the terms"),
           another_workstation_message(QStringLiteral("the application of %1").arg(TXT_ECODE->text())),
           &record_casual_terms, TXT_APL_NO->text().toInt(), DTP_ALL_DT[0]->date(), DTP_ALL_DT[1]->date(),
           TXT_WAGE->text());
  reload();
  focus_later(DBG_CR);
}
