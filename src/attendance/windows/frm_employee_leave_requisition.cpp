/*
 * Takes in leave applications and, under another window title, decides the pending ones. In
 * application mode a number or an employee is chosen, the leave fields open, and saving stores the
 * record, prints its slip and starts afresh. In approval mode a row of the pending list is loaded
 * into the same fields, which stay locked, and the decision group records the outcome and reloads
 * the list. Both modes load through open_application and show the employee through SHOW_APPLICANT.
 * The application number field carries the identity of the record between these steps, for saving
 * and for deciding alike.
 */
#include "attendance/windows/frm_employee_leave_requisition.h"

#include "attendance/attendance_log.h"
#include "attendance/leave_slip.h"
#include "attendance/marking_rules.h"
#include "attendance/windows/attendance_window_parts.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/windows/busy_wait.h"
#include "employees/employee.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kApplicationCaption = QStringLiteral("Leave Application Form");
const QString kNew = QStringLiteral("New");


} // namespace

FRM_EMPLOYEE_LEAVE_REQUISITION::FRM_EMPLOYEE_LEAVE_REQUISITION(AppContext& ctx)
  // One size for both modes: the menu names the mode only once the window is shown, and the
  // approval's pending list needs the height.
  : EmployeePickWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_LEAVE_REQUISITION"), kApplicationCaption, QString(),
                      {0, 0, 10300, 11310}})
{
  build();
  lay_out();
  guarded("Form_Load", [this] {
    // The leave types are kept beside the combo because open_application looks up a stored leave
    // code in types_ to find the item to select.
    types_ = list_application_leave_types(ctx_, CMB_LTYPE);
    list_employees(month_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT));
    const QDateTime now = attendance_now(ctx_);
    for (QDateEdit* d : DTP_DT)
      d->setDate(now.isValid() ? now.date() : ctx_.DTP_WRKDT);
  });
  CLEAR_APPLICATION();
  guarded("BTN_REFRESH_Click", [this] { BTN_REFRESH_Click(); });
  FRAM_APPROVE->hide();
  TXT_APL_NO->setText(kNew);
  // Applied by hand, since a title set while the base class is being constructed cannot reach this
  // class's changeEvent.
  apply_mode();
}

// Any title other than the application caption counts as approval, so a change to that caption on
// one side only would switch the mode.
bool FRM_EMPLOYEE_LEAVE_REQUISITION::approval_mode() const
{
  return windowTitle() != kApplicationCaption;
}

void FRM_EMPLOYEE_LEAVE_REQUISITION::build()
{
  LBL_HD = make_value_label(this, "LBL_HD");
  LBL_HD->setText(QStringLiteral("Employee Leave Application Form"));
  LBL_HD->setStyleSheet(QStringLiteral("font: bold 12pt;"));
  TXT_APL_NO = text_field(QStringLiteral("TXT_APL_NO"), 8, Field::Number);
  make_employee_fields({80, 96});
  LBL_DESIGNATION = make_value_label(this, "LBL_DESIGNATION");
  LBL_DEPARTMENT = make_value_label(this, "LBL_DEPARTMENT");
  LBL_CATEGORY = make_value_label(this, "LBL_CATEGORY");
  LBL_STATUS = make_value_label(this, "LBL_STATUS");
  LBL_STATUS->setStyleSheet(QStringLiteral("color: darkred; font-weight: bold;"));

  FRAM_TIME = new QGroupBox(this);
  FRAM_TIME->setObjectName(QStringLiteral("FRAM_TIME"));
  // An application being entered, or a decision being taken, is asked about before Escape closes.
  entry_part(FRAM_TIME);
  CMB_LTYPE = list_field(QStringLiteral("CMB_LTYPE"), {}, Field::DataList);
  CMB_LTYPE->setMinimumContentsLength(36);
  // Index 0 is the first day of the leave and index 1 the last; DTP_ALL_DT below follows the same
  // order for the allowed range.
  for (int i = 0; i < 2; ++i)
    DTP_DT << date_field(QStringLiteral("DTP_DT_%1").arg(i));
  TXT_REASON = text_field(QStringLiteral("TXT_REASON"), kReasonWidth);
  BTN_SAVE = button(QStringLiteral("BTN_SAVE"), QStringLiteral("Save"), &FRM_EMPLOYEE_LEAVE_REQUISITION::BTN_SAVE_Click);
  BTN_CANCEL_TIME = button(QStringLiteral("BTN_CANCEL_TIME"), QStringLiteral("Cancel"),
                           &FRM_EMPLOYEE_LEAVE_REQUISITION::BTN_CANCEL_TIME_Click);

  FRAM_PENDING = new QGroupBox(QStringLiteral("Pending Leave Applications"), this);
  FRAM_PENDING->setObjectName(QStringLiteral("FRAM_PENDING"));
  DBG_PENDING = make_pending_list(this, QStringLiteral("DBG_PENDING"));
  BTN_REFRESH = button(QStringLiteral("BTN_REFRESH"), QStringLiteral("Refresh List"),
                       &FRM_EMPLOYEE_LEAVE_REQUISITION::BTN_REFRESH_Click);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  FRAM_APPROVE = new QGroupBox(this);
  FRAM_APPROVE->setObjectName(QStringLiteral("FRAM_APPROVE"));
  entry_part(FRAM_APPROVE);
  // The order matters: OPT_YN[0] is read elsewhere as approval and OPT_YN[1] as refusal. The
  // object name uses the size after appending, less one, so the first button becomes OPT_YN_0.
  for (const QString& caption : {kApproved, kNotApproved}) {
    OPT_YN << new QRadioButton(caption, FRAM_APPROVE);
    OPT_YN.last()->setObjectName(QStringLiteral("OPT_YN_%1").arg(OPT_YN.size() - 1));
    install(OPT_YN.last(), Field::Check);
  }
  for (int i = 0; i < 2; ++i)
    DTP_ALL_DT << date_field(QStringLiteral("DTP_ALL_DT_%1").arg(i));
  TXT_REMARKS = text_field(QStringLiteral("TXT_REMARKS"), kReasonWidth);

  check_on_leave(TXT_APL_NO, "TXT_APL_NO_Validate", [this] { return TXT_APL_NO_Validate(); });
  pick_employee([this](const ListedEmployee& e) { SHOW_APPLICANT(e); }, [this] { CLEAR_APPLICATION(); });
  check_on_leave(CMB_LTYPE, "CMB_LTYPE_Validate", [this] { return CMB_LTYPE_Validate(); });
  check_on_leave(TXT_REASON, "TXT_REASON_Validate", [this] { return TXT_REASON_Validate(); });
  // A reversed range is put right instead of refused: with 12 as the first day and 5 as the last,
  // leaving the last day gives 5 to 12. The check therefore passes every time.
  check_on_leave(DTP_DT[1], "DTP_DT_Validate", [this] {
    if (DTP_DT[0]->date() > DTP_DT[1]->date()) {
      const QDate first = DTP_DT[1]->date();
      DTP_DT[1]->setDate(DTP_DT[0]->date());
      DTP_DT[0]->setDate(first);
    }
    return true;
  });
  // Unlike the requested range, a reversed allowed range is not swapped; the check fails until the
  // last day is on or after the first.
  check_on_leave(DTP_ALL_DT[1], "DTP_ALL_DT_Validate", [this] { return DTP_ALL_DT[1]->date() >= DTP_ALL_DT[0]->date(); });
  on_enter(TXT_REMARKS, "TXT_REMARKS_KeyPress", [this] { record_decision(); });
  // The two buttons share a parent, so Qt keeps them exclusive: choosing refusal unticks the
  // approval button, which fires this with false and locks the allowed dates.
  on(OPT_YN[0], &QRadioButton::toggled, "OPT_YN_Click", [this](bool approved) {
    for (QDateEdit* d : DTP_ALL_DT)
      d->setEnabled(approved);
  });
  on_pending_list(DBG_PENDING, FRAM_APPROVE, [this](int row) { LOAD_PENDING_APPLICATION(row); },
                  [this](int row) { take_up(row); });
  for (QPushButton* b : {BTN_CANCEL_TIME, BTN_EXIT})
    skips_checks(b);
}

void FRM_EMPLOYEE_LEAVE_REQUISITION::lay_out()
{
  auto* employee = new QGridLayout(FRAM_EMP);
  add_captioned(employee, {{QStringLiteral("Application No."), TXT_APL_NO, 0, 0, 1, Qt::AlignLeft}});
  employee->addWidget(LBL_STATUS, 0, 2, 1, 2);
  add_captioned(employee, {{QStringLiteral("Code"), TXT_ECODE, 1, 0, 1, Qt::AlignLeft},
                           {QStringLiteral("Name"), DC_NAME, 1, 2, 1, Qt::AlignLeft}});
  lay_out_post(employee, 2, LBL_DESIGNATION, LBL_DEPARTMENT, LBL_CATEGORY);
  employee->addWidget(IMG_EMP, 0, 4, 4, 1);
  employee->setColumnStretch(3, 1);

  auto* leave = new QGridLayout(FRAM_TIME);
  lay_out_request(leave, 0, CMB_LTYPE, DTP_DT, TXT_REASON);
  auto* save = new QHBoxLayout;
  save->addWidget(BTN_SAVE);
  save->addWidget(BTN_CANCEL_TIME);
  save->addStretch();
  leave->addLayout(save, 3, 0, 1, 4);
  leave->setColumnStretch(3, 1);

  auto* decision = new QHBoxLayout(FRAM_APPROVE);
  for (QRadioButton* o : OPT_YN)
    decision->addWidget(o);
  add_captioned(decision, QStringLiteral("Allowed From"), DTP_ALL_DT[0]);
  add_captioned(decision, QStringLiteral("To"), DTP_ALL_DT[1]);
  decision->addWidget(label(QStringLiteral("Remarks"), TXT_REMARKS));
  decision->addWidget(TXT_REMARKS, 1);
  lay_out_pending(FRAM_PENDING, DBG_PENDING, FRAM_APPROVE, {BTN_REFRESH, BTN_EXIT});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LBL_HD);
  layout->addWidget(FRAM_PENDING, 1);
  layout->addWidget(FRAM_EMP);
  layout->addWidget(FRAM_TIME);
  layout->addStretch();
}

// The title names the mode, so a change of title has to reset what is visible and enabled. The
// base class handles the event first.
void FRM_EMPLOYEE_LEAVE_REQUISITION::changeEvent(QEvent* event)
{
  EntryWindow::changeEvent(event);
  if (event->type() == QEvent::WindowTitleChange)
    apply_mode();
}

void FRM_EMPLOYEE_LEAVE_REQUISITION::apply_mode()
{
  const bool approval = approval_mode();
  FRAM_PENDING->setVisible(approval);
  // The approver only sees the application: the employee and leave areas show it.
  FRAM_EMP->setEnabled(!approval);
  // Closed in both modes; in application mode SHOW_APPLICANT opens it once there is an employee to
  // apply for.
  FRAM_TIME->setEnabled(false);
}

// Text that is no number converts to 0, so "New", an empty field and zero all mean a new
// application. It passes in every case and never holds the focus in the field.
bool FRM_EMPLOYEE_LEAVE_REQUISITION::TXT_APL_NO_Validate()
{
  const int number = TXT_APL_NO->text().toInt();
  if (number > 0)
    open_application(number);
  else
    TXT_APL_NO->setText(kNew);
  return true;
}

// Fills the form from a stored application. An unknown number turns back to "New" and leaves the
// other fields alone. A pending application stays open, while a decided one is shown during the
// message and then cleared.
void FRM_EMPLOYEE_LEAVE_REQUISITION::open_application(int number)
{
  const std::optional<LeaveApplication> a = load_application(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, number);
  if (!a) {
    TXT_APL_NO->setText(kNew);
    return;
  }
  TXT_APL_NO->setText(QString::number(a->rowpos));
  CMB_LTYPE->setCurrentIndex(leave_item_index(types_, a->lcode));
  DTP_DT[0]->setDate(a->wef);
  DTP_DT[1]->setDate(a->wet);
  TXT_REASON->setText(a->reason);
  // An employee who is not in the list loaded for the work month gets the code alone, without
  // name, post or photo from here.
  if (const ListedEmployee* e = find_listed(employees_, a->ecode))
    SHOW_APPLICANT(*e);
  else
    TXT_ECODE->setText(a->ecode);
  LBL_STATUS->setText(status_line(*a));
  if (a->pending())
    return;
  ctx_.ui->message_box(kStatusUpdated, msgbox::OkOnly, {});
  // The status line survives this, since CLEAR_APPLICATION does not touch it, and still tells how
  // the application was decided.
  CLEAR_APPLICATION();
  if (!approval_mode())
    focus_later(TXT_APL_NO);
}

// Accepts the beginning of an item in either case and selects the first item that matches, so the
// full text is in the field when the leave code is taken from it on saving. Empty text has to be
// excluded because every string starts with it.
bool FRM_EMPLOYEE_LEAVE_REQUISITION::CMB_LTYPE_Validate()
{
  const QString typed = CMB_LTYPE->currentText();
  for (int i = 0; i < CMB_LTYPE->count(); ++i)
    if (CMB_LTYPE->itemText(i).startsWith(typed, Qt::CaseInsensitive) && !typed.isEmpty()) {
      CMB_LTYPE->setCurrentIndex(i);
      return true;
    }
  ctx_.ui->message_box(QStringLiteral("Invalid Selection"), msgbox::OkOnly, {});
  return false;
}

// A reason made up of spaces counts as missing, though the text is saved as typed, without
// trimming.
bool FRM_EMPLOYEE_LEAVE_REQUISITION::TXT_REASON_Validate()
{
  if (!TXT_REASON->text().trimmed().isEmpty())
    return true;
  ctx_.ui->message_box(kGiveReason, msgbox::OkOnly, {});
  return false;
}

// Shared by picking an employee and by opening an application. In approval mode both groups stay
// locked and the focus is left where it is.
void FRM_EMPLOYEE_LEAVE_REQUISITION::SHOW_APPLICANT(const ListedEmployee& e)
{
  FRAM_EMP->setEnabled(false);
  FRAM_TIME->setEnabled(!approval_mode());
  show_picked(e);
  show_post(&e, LBL_DESIGNATION, LBL_DEPARTMENT, LBL_CATEGORY);
  show_employee_photo(ctx_, IMG_EMP, e.ecode);
  if (!approval_mode())
    focus_later(CMB_LTYPE);
}

// Clears the employee and the reason but leaves the number, status, leave type and dates. Callers
// that start a new application, such as BTN_CANCEL_TIME_Click, reset the number and status
// themselves.
void FRM_EMPLOYEE_LEAVE_REQUISITION::CLEAR_APPLICATION()
{
  clear_picked();
  FRAM_EMP->setEnabled(!approval_mode());
  show_post(nullptr, LBL_DESIGNATION, LBL_DEPARTMENT, LBL_CATEGORY);
  TXT_REASON->clear();
  FRAM_TIME->setEnabled(false);
}

void FRM_EMPLOYEE_LEAVE_REQUISITION::BTN_SAVE_Click()
{
  if (approval_mode() || !shown_)
    return;
  LeaveApplication a;
  // An existing application is read again and only the fields of this form are overwritten, so
  // whatever else the record holds is kept. "New" converts to 0, and when no record is found the
  // save starts from a blank one.
  if (const std::optional<LeaveApplication> saved =
        load_application(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, TXT_APL_NO->text().toInt()))
    a = *saved;
  a.ecode = shown_->ecode;
  a.lcode = leave_item_code(CMB_LTYPE->currentText());
  a.wef = DTP_DT[0]->date();
  a.wet = DTP_DT[1]->date();
  a.reason = TXT_REASON->text();
  // The outer optional is empty when run_tool gives no result, the inner one when save_application
  // returns false. Either way the form stays as typed and can be saved again.
  const std::optional<std::optional<LeaveApplication>> saved = run_tool(
    ctx_, QStringLiteral("Saving the application"),
    another_workstation_message(QStringLiteral("the application of %1").arg(a.ecode)),
    [](AppContext& own, LeaveApplication entry) {
      return save_application(own, entry) ? std::optional(entry) : std::nullopt;
    },
    a);
  if (!saved || !*saved)
    return;
  TXT_APL_NO->setText(QString::number((*saved)->rowpos));
  // Has to come before the cancel below, because the slip takes the name, post and leave
  // description from the form and not from the record.
  print_leave_slip_of(**saved);
  BTN_CANCEL_TIME_Click();
}

void FRM_EMPLOYEE_LEAVE_REQUISITION::print_leave_slip_of(const LeaveApplication& a)
{
  LeaveSlip slip{windowTitle(),
                 a.rowpos,
                 a.dated,
                 a.ecode,
                 DC_NAME->currentText(),
                 LBL_DESIGNATION->text(),
                 LBL_CATEGORY->text(),
                 LBL_DEPARTMENT->text(),
                 leave_item_description(CMB_LTYPE->currentText()),
                 a.reason,
                 a.wef,
                 a.wet};
  PRINT_LEAVE_SLIP(ctx_, slip);
}

// Also the last step of a successful save, leaving the form ready for the next application.
void FRM_EMPLOYEE_LEAVE_REQUISITION::BTN_CANCEL_TIME_Click()
{
  CLEAR_APPLICATION();
  LBL_STATUS->clear();
  TXT_APL_NO->setText(kNew);
  focus_later(TXT_APL_NO);
}

// Reloads pending_ and the table together. Rows of the table are used as indexes into pending_, so
// the two must not be changed separately.
void FRM_EMPLOYEE_LEAVE_REQUISITION::BTN_REFRESH_Click()
{
  CLEAR_APPLICATION();
  pending_ = pending_applications(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
  fill_pending_list(DBG_PENDING, pending_);
}

// Loads a pending row for viewing; the decision group is opened by take_up. Row numbers outside
// the list are ignored.
void FRM_EMPLOYEE_LEAVE_REQUISITION::LOAD_PENDING_APPLICATION(int row)
{
  if (!approval_mode() || row < 0 || row >= pending_.size())
    return;
  const PendingApplication& p = pending_[row];
  TXT_APL_NO->setText(QString::number(p.rowpos));
  open_application(p.rowpos);
  // A status beginning with "Not" preselects refusal, and any other status preselects approval.
  OPT_YN[p.status.startsWith(QLatin1String("Not")) ? 1 : 0]->setChecked(true);
  // Where no allowed date is stored the requested one is proposed: a request for the 3rd to the
  // 5th with no allowed dates starts as 3rd to 5th.
  DTP_ALL_DT[0]->setDate(p.all_wef.value_or(p.wef));
  DTP_ALL_DT[1]->setDate(p.all_wet.value_or(p.wet));
  TXT_REMARKS->clear();
}

void FRM_EMPLOYEE_LEAVE_REQUISITION::take_up(int row)
{
  if (!approval_mode())
    return;
  if (row < 0 || row >= pending_.size()) {
    ctx_.ui->message_box(QStringLiteral("No Data Found"), msgbox::OkOnly, {});
    return;
  }
  LOAD_PENDING_APPLICATION(row);
  // The list and its refresh stay closed until record_decision ends, so another row cannot replace
  // the application while it is being decided.
  DBG_PENDING->setEnabled(false);
  BTN_REFRESH->setEnabled(false);
  FRAM_APPROVE->show();
  focus_later(OPT_YN[0]);
}

void FRM_EMPLOYEE_LEAVE_REQUISITION::record_decision()
{
  // The group is hidden once a decision is done, so a further call cannot record it twice.
  if (!FRAM_APPROVE->isVisible())
    return;
  Decision d{OPT_YN[0]->isChecked(), DTP_ALL_DT[0]->date(), DTP_ALL_DT[1]->date(), TXT_REMARKS->text()};
  const int number = TXT_APL_NO->text().toInt();
  // The decision waits for whoever writes the employee's days meanwhile: another approval, a
  // marking, the month's salary run.
  const QString busy = another_workstation_message(QStringLiteral("the attendance of %1").arg(TXT_ECODE->text()));
  const std::optional<DecisionEnd> end = run_tool(ctx_, QStringLiteral("Recording the decision"), busy,
                                                  &decide_application, number, d);
  // An empty result is not equal to BeyondBalance, so the question is skipped when the tool did
  // not finish. The default button is No; only Yes sends the same decision again, now with
  // beyond_balance set.
  if (end == DecisionEnd::BeyondBalance
      && ctx_.ui->message_box(kBalanceQuestion, msgbox::YesNo | msgbox::Information | msgbox::DefaultButton2, {})
           == msgbox::Yes) {
    d.beyond_balance = true;
    run_tool(ctx_, QStringLiteral("Recording the decision"), busy, &decide_application, number, d);
  }
  // Reached whatever the outcome: the group closes and the list is read again, so it shows what is
  // stored and not what was attempted.
  FRAM_APPROVE->hide();
  DBG_PENDING->setEnabled(true);
  BTN_REFRESH->setEnabled(true);
  BTN_REFRESH_Click();
  focus_later(DBG_PENDING);
}
